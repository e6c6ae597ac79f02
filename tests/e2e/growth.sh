#!/bin/bash
# Growth: in each shape of product line, four times the input costs at most
# eight times the processor time and the peak memory, composed from scratch,
# again with no change, and again after one module was saved. The shapes are
# those of the shapes benchmark (tests/e2e/lib/shapes.bash); the sizes are
# small enough for a test and large enough that a quadratic path shows.
# Usage: growth.sh <mosa++> <fixtures-dir>
# ctest: plain
set -u
source "$(dirname "$0")/lib/args.bash" "$@"
source "$(dirname "$0")/lib/common.bash" "$1"
source "$(dirname "$0")/lib/shapes.bash"

# shape small [mode...]: composes the shape at `small` and four times that,
# in each mode (full, rerun, touch, remove; default the shape's own). A run ends
# with its summary, or with a located error where the shape's input is no
# C++.
grows() {
    local shape=$1 small=$2 n mode what dir cpu mem
    shift 2
    local modes=("$@")
    for n in "$small" $((small * 4)); do
        mkdir -p "$WORK/$shape-$n"
        what=$(shape_"$shape" "$WORK/$shape-$n" "$n")
    done
    [ ${#modes[@]} -gt 0 ] || modes=("$what")
    for mode in "${modes[@]}"; do
        cpu=() mem=()
        for n in "$small" $((small * 4)); do
            dir=$WORK/$shape-$n
            what=$mode
            [ "$mode" = touch ] && what="touch $(shape_touched "$shape" "$n")"
            [ "$mode" = remove ] && what="remove $(shape_removed "$shape")"
            read -r _ c m < <(shape_measure "$dir" "$what")
            cpu+=("$c") mem+=("$m")
            grep -q '^[0-9]* files generated' "$dir/console" || grep -q "^$dir/.*([0-9]*) : error: " "$dir/console" ||
                fail "$shape $n $mode: the run ends with neither its summary nor a located error: $(tail -3 "$dir/console")"
        done
        echo "$shape $mode: ${cpu[0]}s ${mem[0]}KB at $small, ${cpu[1]}s ${mem[1]}KB at $((small * 4))"
        awk -v s="${cpu[0]}" -v l="${cpu[1]}" 'BEGIN { exit !(l <= 8 * s + 0.05) }' ||
            fail "$shape $mode: ${cpu[1]}s at $((small * 4)), more than eight times the ${cpu[0]}s at $small"
        # Peak memory (where measured) starts from a few megabytes for any
        # input: the bound allows for that much.
        awk -v s="${mem[0]}" -v l="${mem[1]}" 'BEGIN { exit !(l <= 8 * s + 4096) }' ||
            fail "$shape $mode: ${mem[1]} KB at $((small * 4)), more than eight times the ${mem[0]} KB at $small"
    done
}

grows chain 1000 rerun touch
grows chainbase 200 rerun
grows fanin 300 touch
grows graph 300 rerun
grows layers 100
grows noise 100
grows methods 3000
grows overloads 500
grows members 1000
grows statement 3000
grows mixins 150 full
grows appended 300 rerun
# Binding units: a class composed per unit is left as it was when nothing
# of it changed.
grows units 12 full rerun touch
grows flat 300 remove
grows inclchain 150 rerun touch
grows includes 300 rerun
grows nested 500
grows friends 500
grows literals 64
grows longbody 1000
grows java 500
grows namespaces 1000
grows depth 500
grows mixinmany 150 full
grows braces 10000

# One warning, one error, one small class taken as a mixin, or one module
# that stops the parse, in a line composed from scratch costs what one plain
# class costs: the classes are still composed a part at a time, the message
# is shown where a whole composition shows it, and a class with an error is
# the only one not written (a module that stops the parse, the last class
# parsed, leaves no class written). extra KIND: the line with one more of
# plain, warning, error, mixin or parse; prints the peak memory.
extra() {
    local dir=$WORK/extra-$1 f last=
    mkdir -p "$dir/L"
    echo L >"$dir/p.equation"
    # The class parsed last in the plain line.
    [ "$1" = parse ] && last=$(grep -o '^L/C[0-9]*' "$WORK/extra-plain/console" | tail -1 | cut -c3-)
    awk -v dir="$dir/L" -v kind="$1" -v last="$last" 'BEGIN {
        for (i = 0; i < 1200; i++) {
            f = sprintf("%s/C%d.h", dir, i)
            if (kind == "warning" && i == 7) printf "namespace inner {\n" >f
            printf "class C%d%s {\npublic:\n", i, kind == "mixin" && i == 7 ? " : mixin Mix" : "" >f
            for (m = 0; m < 8; m++) printf "  int f%d(int x) { int y = x * %d; return y + %d; }\n", m, m + 1, i >f
            if (kind == "error" && i == 7) print "  int g(int x) { return super::g(x); }" >f
            if (kind == "parse" && "C" i == last) print "  int g(int x) { return x;" >f
            print "};" >f
            if (kind == "warning" && i == 7) print "}" >f
            close(f)
        }
        f = dir "/Mix.h"
        printf "class Mix {\npublic:\n  int twice(int x) { return 2 * %s; }\n};\n", kind == "mixin" ? "f0(x)" : "x" >f
    }'
    local want=0 rc=0
    [ "$1" = error ] || [ "$1" = parse ] && want=1
    (cd "$dir" && /usr/bin/time -f %M -o "$dir/mem" "$TOOL" -namespace=outer -o="$dir/out" p.equation >"$dir/console" 2>&1) ||
        rc=$?
    [ "$rc" = "$want" ] || fail "extra $1: exit code $rc: $(tail -3 "$dir/console")"
    tail -1 "$dir/mem"
}
if [ -x /usr/bin/time ]; then
    plain=$(extra plain)
    for kind in warning error mixin parse; do
        with=$(extra $kind)
        echo "one $kind: ${with} KB, one plain class: ${plain} KB"
        awk -v p="$plain" -v w="$with" 'BEGIN { exit !(w <= 1.2 * p) }' ||
            fail "one $kind: ${with} KB, more than 1.2 times the ${plain} KB of the same line with a plain class"
    done
    grep -q "C7.h(1) : warning: class C7 is inside namespace inner" "$WORK/extra-warning/console" ||
        fail "warning: no warning: $(head -3 "$WORK/extra-warning/console")"
    grep -q "C7.h(.*) : error: " "$WORK/extra-error/console" && [ ! -e "$WORK/extra-error/out/C7.h" ] &&
        [ -f "$WORK/extra-error/out/C8.h" ] ||
        fail "error: no error, or C7 written, or C8 not: $(head -3 "$WORK/extra-error/console")"
    [ -f "$WORK/extra-mixin/out/C7.h" ] && [ ! -e "$WORK/extra-mixin/out/Mix.h" ] ||
        fail "mixin: the class that takes it, or the mixin's class: $(ls "$WORK/extra-mixin/out" | head -5)"
    grep -q "C[0-9]*.h(.*) : error: " "$WORK/extra-parse/console" && ! ls "$WORK/extra-parse/out" | grep -q '^C' ||
        fail "parse: no error, or classes written: $(ls "$WORK/extra-parse/out" | head -3)"
fi

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "growth: every shape grows at most eight times for four times the input"
