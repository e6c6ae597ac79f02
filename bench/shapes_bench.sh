#!/usr/bin/env bash
# Shapes benchmark: how composing grows in every shape of product line, not
# only the benchmark line's. Each shape is written at sizes N and 4N (N per
# shape, scaled by -x) and composed three ways: from scratch (full), again
# with no change (rerun) and again after one module was saved (touch). For
# each it prints the wall seconds, processor seconds and peak memory at both
# sizes and how much each grew; a linear tool grows about 4 x. A growth over
# 8 x is marked with '*'.
#
#   bash bench/shapes_bench.sh [options] [shape...]
#     -t PATH   the tool (default build/mosa++, as built by scripts/build.sh)
#     -x F      multiply every size by F (default 1)
#     -r N      tries per run, the least figures count (default 3)
#     -m MODES  the runs to make, of full, rerun, walk, touch and remove
#               (default all; walk times `find -newer` over the line, what a
#               rerun is held to; remove runs after half the classes of the
#               shapes with many were taken away)
#     -d DIR    where to work (default /dev/shm when there, else $TMPDIR or /tmp)
#     -k        keep the work folder
#
# Shapes (tests/e2e/lib/shapes.bash writes them): chain (classes holding the
# next by value), chainptr (by pointer), chainbase (derived from the next),
# fanin (every class holds one hub class), fanout (one class holds all
# others), graph (a random graph of classes held by value), methods (one class
# of many methods), overloads, layers (one class refined by many layers),
# members, bodies (long method bodies), noise (a module of random bytes),
# statement (a long enum and macro table), mixins (every class takes a mixin),
# mixinmany (one class takes many mixins), appended (plain files appended over
# three layers), units (ten classes over layers that are binding units each;
# -x leaves their count), flat (classes of one layer), folders (a class per
# layer), imports (a class per imported equation), links (layers linked to
# their folders), namespaces (one class in nested namespaces), nested (many
# nested classes), friends (friends, typedefs and using), bases (a long base
# list), templates (template parameters and member templates), ifs (macros and
# an #if/#elif chain), literals (a long comment, string and raw string),
# longline (one long line, and super calls in one line), includes (many
# includes in one module), header (classes including one header), inclchain (a
# chain of included headers), longbody (one long body, many super calls), java
# (a Java-like class of many members), depth (classes, blocks, brackets and
# template arguments nested deep), ctors (many constructors with initializers,
# refined), braces (braces nested on one line, and a long line of blocks
# one of which is never closed).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
TOOL=$ROOT/build/mosa++
SCALE=1
BASE=
KEEP=0
MODES="full rerun walk touch remove"
export SHAPE_REPEAT=3
while getopts 't:x:r:m:d:kh' opt; do
    case $opt in
    t) TOOL=$OPTARG ;;
    x) SCALE=$OPTARG ;;
    r) SHAPE_REPEAT=$OPTARG ;;
    m) MODES=$OPTARG ;;
    d) BASE=$OPTARG ;;
    k) KEEP=1 ;;
    *) sed -n '2,42s/^# \{0,1\}//p' "$0"; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
[ -x "$TOOL" ] || { echo "no tool at $TOOL: build it first (bash scripts/build.sh)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time for the peak memory" >&2; exit 2; }
TOOL=$(cd "$(dirname "$TOOL")" && pwd)/$(basename "$TOOL")
if [ -z "$BASE" ]; then
    if [ -d /dev/shm ] && [ -w /dev/shm ]; then BASE=/dev/shm; else BASE=${TMPDIR:-/tmp}; fi
fi
WORK=$(mktemp -d "$BASE/shapes.XXXXXX")
[ "$KEEP" = 1 ] && echo "work folder: $WORK" || trap 'rm -rf "$WORK"' EXIT
. "$ROOT/tests/e2e/lib/shapes.bash"

# The smaller size of each shape.
declare -A SIZE=([chain]=2000 [chainptr]=2000 [chainbase]=1000 [fanin]=2000 [fanout]=2000 [graph]=2000
    [methods]=6000 [overloads]=2000 [layers]=400 [members]=1000 [bodies]=4000 [noise]=256 [statement]=8000
    [mixins]=1000 [mixinmany]=500 [appended]=2000 [units]=6 [flat]=2000 [folders]=500 [imports]=500 [links]=500
    [namespaces]=1000 [nested]=2000 [friends]=2000 [bases]=500 [templates]=1000 [ifs]=2000 [literals]=256
    [longline]=4000 [includes]=1000 [header]=2000 [inclchain]=500 [longbody]=4000 [java]=2000 [depth]=500 [ctors]=500 [braces]=50000)
SHAPES=("$@")
[ ${#SHAPES[@]} -gt 0 ] || SHAPES=(chain chainptr chainbase fanin fanout graph methods overloads layers members
    bodies noise statement mixins mixinmany appended units flat folders imports links namespaces nested friends bases
    templates ifs literals longline includes header inclchain longbody java depth ctors)

# The least wall and processor seconds of $SHAPE_REPEAT walks over the line
# in DIR (sources and outputs) for files newer than its log, and no memory.
walk_measure() {
    local dir=$1 k
    [ -d "$dir/out" ] || (cd "$dir" && "$TOOL" -o="$dir/out" p.equation >/dev/null 2>&1 || true)
    for ((k = 0; k < SHAPE_REPEAT; ++k)); do
        /usr/bin/time -f '%e %U %S 0' -o "$dir/time" find "$dir" -newer "$dir/out/mosac.log.xml" >/dev/null
        tail -1 "$dir/time"
    done | awk 'NR == 1 || $1 < w { w = $1 } NR == 1 || $2 + $3 < c { c = $2 + $3 } END { printf "%.3f %.3f 0\n", w, c }'
}

printf '%-10s %-6s %8s | %8s %8s %8s | %8s %8s %8s | %6s %6s %6s\n' shape run N wall cpu MB wall cpu MB \
    'wall x' 'cpu x' 'MB x'
for shape in "${SHAPES[@]}"; do
    [ -n "${SIZE[$shape]:-}" ] || { echo "unknown shape: $shape" >&2; exit 2; }
    # Binding units grow from a fixed count: their cost once grew
    # exponentially.
    n=$(awk -v s="${SIZE[$shape]}" -v x="$([ "$shape" = units ] && echo 1 || echo "$SCALE")" \
        'BEGIN { printf "%d", s * x }')
    for k in 1 4; do
        mkdir -p "$WORK/$shape-$((n * k))"
        shape_"$shape" "$WORK/$shape-$((n * k))" $((n * k)) >/dev/null
    done
    for mode in $MODES; do
        # Removing classes is timed where a shape has many to remove.
        [ "$mode" != remove ] || [ -n "$(shape_removed "$shape")" ] || continue
        figures=()
        for k in 1 4; do
            dir=$WORK/$shape-$((n * k))
            what=$mode
            [ "$mode" = touch ] && what="touch $(shape_touched "$shape" $((n * k)))"
            [ "$mode" = remove ] && what="remove $(shape_removed "$shape")"
            if [ "$mode" = walk ]; then
                # What a no-change run is held to: a walk that finds the
                # files newer than the last run's outputs.
                figures+=($(walk_measure "$dir"))
            else
                figures+=($(shape_measure "$dir" "$what"))
            fi
        done
        awk -v s="$shape" -v r="$mode" -v n="$n" -v w1="${figures[0]}" -v c1="${figures[1]}" -v m1="${figures[2]}" \
            -v w4="${figures[3]}" -v c4="${figures[4]}" -v m4="${figures[5]}" 'function g(a, b,   x) {
                x = a > 0.005 ? b / a : 0
                return sprintf("%5.1f%s", x, x > 8 && b > 0.05 ? "*" : " ")
            }
            BEGIN {
                printf "%-10s %-6s %8d | %8.3f %8.3f %8.1f | %8.3f %8.3f %8.1f | %6s %6s %6s\n", s, r, n,
                    w1, c1, m1 / 1024, w4, c4, m4 / 1024, g(w1, w4), g(c1, c4), g(m1, m4)
            }'
    done
done
