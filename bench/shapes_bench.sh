#!/usr/bin/env bash
# Shapes benchmark: how composing grows in every shape of product line, not
# only the benchmark line's. For each shape it composes sizes N, 2N and 4N
# (N per shape, scaled by -x) and prints the processor seconds of the timed
# run, the ratio to the smallest, and the peak memory. A linear tool doubles
# its time per doubling of the input.
#
#   bash bench/shapes_bench.sh [options] [shape...]
#     -t PATH   the tool (default build/mosa++, as built by scripts/build.sh)
#     -x F      multiply every size by F (default 1)
#     -r N      tries per size, the least time counts (default 3)
#     -d DIR    where to work (default /dev/shm when there, else $TMPDIR or /tmp)
#     -k        keep the work folder
#
# Shapes (tests/e2e/lib/shapes.bash writes them): chain (a no-change re-run
# of classes holding the next by value), chain-touch (the same after the
# last class's module is saved again), methods, overloads, layers, members,
# noise (a module of random bytes), statement (a long enum and macro table),
# units (ten classes over layers that are binding units each; -x leaves
# their count).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
TOOL=$ROOT/build/mosa++
SCALE=1
BASE=
KEEP=0
export SHAPE_REPEAT=3
while getopts 't:x:r:d:kh' opt; do
    case $opt in
    t) TOOL=$OPTARG ;;
    x) SCALE=$OPTARG ;;
    r) SHAPE_REPEAT=$OPTARG ;;
    d) BASE=$OPTARG ;;
    k) KEEP=1 ;;
    *) sed -n '2,20s/^# \{0,1\}//p' "$0"; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
[ -x "$TOOL" ] || { echo "no tool at $TOOL: build it first (bash scripts/build.sh)" >&2; exit 2; }
TOOL=$(cd "$(dirname "$TOOL")" && pwd)/$(basename "$TOOL")
if [ -z "$BASE" ]; then
    if [ -d /dev/shm ] && [ -w /dev/shm ]; then BASE=/dev/shm; else BASE=${TMPDIR:-/tmp}; fi
fi
WORK=$(mktemp -d "$BASE/shapes.XXXXXX")
[ "$KEEP" = 1 ] && echo "work folder: $WORK" || trap 'rm -rf "$WORK"' EXIT
. "$ROOT/tests/e2e/lib/shapes.bash"

# The smallest size of each shape.
declare -A SIZE=([chain]=2000 [chain-touch]=2000 [methods]=6000 [overloads]=2000 [layers]=400
    [members]=1000 [noise]=256 [statement]=8000 [units]=6)
SHAPES=("$@")
[ ${#SHAPES[@]} -gt 0 ] || SHAPES=(chain chain-touch methods overloads layers members noise statement units)

for shape in "${SHAPES[@]}"; do
    [ -n "${SIZE[$shape]:-}" ] || { echo "unknown shape: $shape" >&2; exit 2; }
    echo "$shape"
    first=
    for k in 1 2 4; do
        # Binding units double from a fixed count: their cost once grew
        # exponentially.
        n=$(awk -v s="${SIZE[$shape]}" -v x="$([ "$shape" = units ] && echo 1 || echo "$SCALE")" -v k="$k" \
            'BEGIN { printf "%d", s * x * k }')
        dir=$WORK/$shape-$n
        mkdir -p "$dir"
        what=$(shape_"${shape%-touch}" "$dir" "$n")
        [ "$shape" = chain-touch ] && what="touch L/C$((n - 1)).h"
        t=$(shape_cost "$dir" "$what")
        case $what in full) rm -rf "$dir/out" ;; touch\ *) touch "$dir/${what#touch }" ;; esac
        mem=$( { /usr/bin/time -f '%M' bash -c "cd '$dir' && '$TOOL' -o='$dir/out' p.equation >/dev/null 2>&1 || true"; } 2>&1 | tail -1)
        [ -n "$first" ] || first=$t
        awk -v n="$n" -v t="$t" -v f="$first" -v m="$mem" \
            'BEGIN { printf "  %-8d %9.3f s  %6.2f x  %8.1f MB\n", n, t, (f > 0 ? t / f : 0), m / 1024 }'
    done
done
