#!/usr/bin/env bash
# Composes the same product lines with two builds of the tool and compares
# what they give: the exit code, standard output and standard error, and the
# output folder byte for byte (not the files' times). A change to how the
# classes are composed (windows, threads) must not show here.
#
#   bash scripts/pipeline_compare.sh [-x F] [-k] [-o RE] REFERENCE_TOOL TOOL
#     -x F   multiply the sizes of the generated shapes by F (default 1)
#     -k     keep the work folder
#     -o RE  only the lines whose folder names match RE (e.g. mix-)
#
# The lines: the examples, every shape of tests/e2e/lib/shapes.bash, the
# rows of tests/e2e/everyday, and lines of mixins written here (mixins of
# mixins, a mixin named with "::" or behind a comment, a mixin also used as a
# class, mixin mistakes), and lines with errors in classes of different
# windows. Each is composed from scratch on one thread and on three.
set -uo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
SCALE=1
KEEP=0
ONLY=
while getopts 'x:o:kh' opt; do
    case $opt in
    x) SCALE=$OPTARG ;;
    k) KEEP=1 ;;
    o) ONLY=$OPTARG ;;
    *) sed -n '2,16s/^# \{0,1\}//p' "$0"; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
[ $# = 2 ] || { sed -n '2,16s/^# \{0,1\}//p' "$0"; exit 2; }
WORK=$(mktemp -d)
[ "$KEEP" = 1 ] && echo "work folder: $WORK" || trap 'rm -rf "$WORK"' EXIT

# Private copies of both tools with their code templates.
for side in ref new; do
    tool=$([ $side = ref ] && echo "$1" || echo "$2")
    mkdir -p "$WORK/bin-$side"
    cp "$tool" "$WORK/bin-$side/mosa++"
    [ -d "$(dirname "$tool")/codetemplates" ] && cp -r "$(dirname "$tool")/codetemplates" "$WORK/bin-$side/"
done
DIFFS=0
CASES=0

# Composes equation $2 in folder $1 with both tools and compares.
compare() {
    local dir=$1 eq=$2 threads side
    [[ $(basename "$dir") =~ $ONLY ]] || return 0
    for threads in 1 3; do
        CASES=$((CASES + 1))
        for side in ref new; do
            rm -rf "$dir/out"
            (cd "$dir" && MOSA_THREADS=$threads "$WORK/bin-$side/mosa++" -o="$dir/out" "$eq" \
                >"$dir/stdout-$side" 2>"$dir/stderr-$side")
            echo $? >"$dir/rc-$side"
            rm -rf "$dir/out-$side"
            [ -d "$dir/out" ] && mv "$dir/out" "$dir/out-$side"
        done
        local what="$dir $eq ($threads threads)" bad=0
        for f in rc stdout stderr; do
            if ! cmp -s "$dir/$f-ref" "$dir/$f-new"; then
                echo "DIFF $what: $f"
                diff "$dir/$f-ref" "$dir/$f-new" | head -10
                bad=1
            fi
        done
        if [ -d "$dir/out-ref" ] || [ -d "$dir/out-new" ]; then
            # The output folder names itself in nothing, so the two compare
            # as they are.
            if ! diff -r "$dir/out-ref" "$dir/out-new" >"$dir/outdiff" 2>&1; then
                echo "DIFF $what: output folder"
                head -10 "$dir/outdiff"
                bad=1
            fi
        fi
        DIFFS=$((DIFFS + bad))
    done
}

# The examples.
for ex in "$ROOT"/examples/*/; do
    name=$(basename "$ex")
    [[ ex-$name =~ $ONLY ]] || continue
    cp -r "$ex" "$WORK/ex-$name"
    for eq in "$WORK/ex-$name"/*.equation; do
        compare "$WORK/ex-$name" "$(basename "$eq")"
    done
done

# The shapes, at sizes that give several windows where the shape is wide.
. "$ROOT/tests/e2e/lib/shapes.bash"
declare -A SIZE=([chain]=300 [chainptr]=300 [chainbase]=200 [fanin]=300 [fanout]=300 [graph]=300
    [methods]=500 [overloads]=200 [layers]=40 [members]=100 [bodies]=200 [noise]=8 [statement]=500
    [mixins]=2500 [appended]=200 [units]=3)
for shape in "${!SIZE[@]}"; do
    [[ shape-$shape =~ $ONLY ]] || continue
    n=$(awk -v n="${SIZE[$shape]}" -v x="$SCALE" 'BEGIN { n = int(n * x); print n < 1 ? 1 : n }')
    [ "$shape" = units ] && n=${SIZE[$shape]}
    shape_"$shape" "$WORK/shape-$shape" "$n" >/dev/null
    compare "$WORK/shape-$shape" p.equation
done

# The everyday rows, each file's rows in one line.
for rows in "$ROOT"/tests/e2e/everyday/*.bash; do
    name=$(basename "$rows" .bash)
    [[ rows-$name =~ $ONLY ]] || continue
    (
        . "$ROOT/tests/e2e/lib/rows.bash"
        . "$rows"
        write_rows "$WORK/rows-$name" $(declare -F | awk '{ print $3 }' | sed -n 's/^row_//p')
    ) >/dev/null 2>&1
    compare "$WORK/rows-$name" p.equation
done

# Lines of mixins: a line per case, mixed into many plain classes so that the
# mixins' users fall into several windows.
mixin_line() { # folder, then the files as name=text pairs
    local dir=$1 i count
    shift
    [[ $(basename "$dir") =~ $ONLY ]] || return 0
    mkdir -p "$dir/A" "$dir/B"
    printf 'A\nB\n' >"$dir/p.equation"
    # -x may be a fraction: the count is worked out as the shapes' sizes are.
    count=$(awk -v x="$SCALE" 'BEGIN { n = int(1500 * x); print n < 1 ? 1 : n }')
    for ((i = 0; i < count; ++i)); do
        printf 'class P%d {\npublic:\n  int f() { return %d; }\n  // %s\n};\n' "$i" "$i" \
            "$(printf '%0100d' 0)" >"$dir/A/P$i.h"
    done
    for pair in "$@"; do
        mkdir -p "$(dirname "$dir/${pair%%=*}")"
        printf '%b' "${pair#*=}" >"$dir/${pair%%=*}"
    done
}
mixin_line "$WORK/mix-nested" \
    'A/M1.h=class M1 {\npublic:\n  int one() { return 1; }\n};\n' \
    'A/M2.h=class M2 : mixin M1 {\npublic:\n  int two() { return one() + 1; }\n};\n' \
    'B/P0.h=refines class P0 : mixin M2 {\npublic:\n  int g() { return two(); }\n};\n' \
    'B/P1400.h=refines class P1400 : mixin M1 {\npublic:\n  int g() { return one(); }\n};\n'
mixin_line "$WORK/mix-used" \
    'A/M.h=class M {\npublic:\n  int one() { return 1; }\n};\n' \
    'B/P3.h=refines class P3 : mixin M {\npublic:\n  int g() { return one(); }\n};\n' \
    'B/P1200.h=refines class P1200 {\npublic:\n  M m;\n  int g() { return m.one(); }\n};\n'
mixin_line "$WORK/mix-scoped" \
    'A/M.h=class M {\npublic:\n  static int one() { return 1; }\n};\n' \
    'B/P3.h=refines class P3 : mixin M {\npublic:\n  int g() { return one(); }\n};\n' \
    'B/P900.h=refines class P900 {\npublic:\n  int g() { return M::one(); }\n};\n'
mixin_line "$WORK/mix-comment" \
    'A/M.h=class M {\npublic:\n  int one() { return 1; }\n};\n' \
    'B/P3.h=refines class P3 : mixin /* the counter */ M {\npublic:\n  int g() { return one(); }\n};\n' \
    'B/P1300.h=refines class P1300 : mixin\n  M {\npublic:\n  int h() { return one(); }\n};\n'
mixin_line "$WORK/mix-hidden" \
    'A/Aaa.h=class Aaa {\npublic:\n  int one() { return 1; }\n};\n' \
    'A/Zzz.h=class Zzz {\npublic:\n  int two() { return 2; }\n};\n' \
    'B/P3.h=refines class P3 : mixin // the first\n  Aaa {\npublic:\n  int g() { return one(); }\n};\n' \
    'B/P1300.h=refines class P1300 : mixin // the last\n  Zzz {\npublic:\n  int h() { return two(); }\n};\n'
mixin_line "$WORK/mix-late" \
    'B/M.h=class M {\npublic:\n  int one() { return 1; }\n};\n' \
    'A/Z.h=class Z : mixin M {\npublic:\n  int g() { return one(); }\n};\n'
mixin_line "$WORK/mix-wrong" \
    'A/M.h=class M : mixin N {\npublic:\n  int one() { return 1; }\n};\n' \
    'A/N.h=class N : mixin M {\npublic:\n  int two() { return 2; }\n};\n' \
    'B/P3.h=refines class P3 : mixin M {\npublic:\n  int g() { return one(); }\n};\n' \
    'B/P4.h=refines class P4 : mixin Nowhere {\npublic:\n  int g() { return 1; }\n};\n'
mixin_line "$WORK/mix-expects" \
    'A/M.h=class M {\npublic:\n  int f();\n  int twice() { return 2 * f(); }\n};\n' \
    'B/P5.h=refines class P5 : mixin M {\npublic:\n  int g() { return twice(); }\n};\n' \
    'B/P1499.h=refines class P1499 : mixin M {\npublic:\n  int g() { return twice(); }\n};\n'
# Lines with errors, in the same padding: a class failing alone, one that
# classes of earlier and later windows include, several in different
# windows, one with a warning beside it, and a module that stops the parse.
mixin_line "$WORK/err-alone" \
    'B/P700.h=refines class P700 {\npublic:\n  int g() { return super::g(); }\n};\n'
mixin_line "$WORK/err-included" \
    'B/P700.h=refines class P700 {\npublic:\n  int g() { return super::g(); }\n};\n' \
    'B/P2.h=refines class P2 {\npublic:\n  P700* other;\n  int g() { return other->f(); }\n};\n' \
    'B/P1450.h=refines class P1450 {\npublic:\n  P700* other;\n  int g() { return other->f(); }\n};\n'
mixin_line "$WORK/err-several" \
    'B/P10.h=refines class P10 {\npublic:\n  int g() { return super::g(); }\n};\n' \
    'B/P800.h=refines class P800 {\npublic:\n  void f() {}\n};\n' \
    'B/P1490.h=refines class Q1490 {\npublic:\n  int g() { return 1; }\n};\n' \
    'B/P1200.h=namespace inner {\nrefines class P1200 {\npublic:\n  int g() { return 1; }\n};\n}\n'
mixin_line "$WORK/err-parse" \
    'B/P600.h=refines class P600 {\npublic:\n  int g() { return 1; \n};\n' \
    'B/P20.h=refines class P20 {\npublic:\n  int g() { return super::g(); }\n};\n'
for dir in "$WORK"/mix-* "$WORK"/err-*; do
    compare "$dir" p.equation
done

echo "$CASES runs compared, $DIFFS differ"
[ "$DIFFS" = 0 ]
