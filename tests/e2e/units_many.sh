#!/bin/bash
# Product lines of many binding units: the class Trail has one version of f
# per layer of a layout, each in the binding unit the layout names, and each
# version prints its number after its `super` call. A layout the chain of
# unit objects runs in layer order with every set of units composes, and the
# dynamic product, built with address and undefined-behaviour checks and
# run with some units left out, prints what the static composition of the
# loaded units' layers prints; any other layout is an error at the version
# the chain misplaces, listing the units bottom first and naming the unit to
# put the layer into. Composing four times the units costs at most eight
# times as much.
# Usage: units_many.sh <mosa++> <fixtures-dir>
set -u
source "$(dirname "$0")/lib/args.bash" "$@"
source "$(dirname "$0")/lib/product.bash"
source "$(dirname "$0")/lib/common.bash" "$1"
RUNTIME=$(cd "$2/../../examples/units/runtime" && pwd)

cat >"$WORK/main.cpp" <<'EOF'
#include "Trail.h"
#ifdef UNITS
#include "Setup.h"
#endif
#include <cstdio>

// The arguments name the units to stack on the base unit, bottom first.
int main(int argc, char** argv)
{
#ifdef UNITS
    Feature* layer = Setup::Build(argc, argv);
    Trail* t = static_cast<pl&>(*layer).New_Trail();
#else
    (void)argc;
    (void)argv;
    Trail* t = new Trail;
#endif
    t->f();
    std::printf("\n");
    delete t;
#ifdef UNITS
    while (layer) {
        Feature* below = layer->GetSuperLayer();
        delete layer;
        layer = below;
    }
#endif
    return 0;
}
EOF

# line DIR LAYOUT...: writes the line into DIR/src. Layer a<k> comes first
# for every unit k, so that the units lie in the chain in the order of their
# numbers (0 is the base unit); layer v<i> holds version i of f in unit
# LAYOUT[i]. DIR/src/pl.equation composes it per unit.
line() {
    local dir=$1 src=$1/src units=0 i u k
    shift
    local layout=("$@")
    for u in "${layout[@]}"; do [ "$u" -ge "$units" ] && units=$((u + 1)); done
    rm -rf "$dir"
    mkdir -p "$src/a0" "$src/v0"
    {
        echo a0
        for ((k = 1; k < units; ++k)); do echo "a$k bindingunit u$k"; done
        for ((i = 0; i < ${#layout[@]}; ++i)); do
            u=${layout[i]}
            if [ "$u" = 0 ]; then echo "v$i"; else echo "v$i bindingunit u$u"; fi
        done
    } >"$src/pl.equation"
    echo "${layout[*]}" >"$dir/layout"
    echo "$units" >"$dir/count"
    for ((k = 1; k < units; ++k)); do
        mkdir -p "$src/a$k"
        echo "unit $k" >"$src/a$k/unit$k.txt"
    done
    cat >"$src/a0/Setup.h" <<'EOF'
#include "Feature.h"

class Setup {
public:
    static Feature* Build(int argc, char** argv)
    {
        Feature* layer = PlCreate::CreateLayer("base");
        for (int i = 1; i < argc; ++i) {
            Feature* top = PlCreate::CreateLayer(argv[i]);
            top->SetSuperLayer(layer);
            layer = top;
        }
        return layer;
    }
};
EOF
    cat >"$src/v0/Trail.h" <<'EOF'
#include "Class.h"
#include <cstdio>

class Trail {
public:
    virtual ~Trail() {}
    void f() { std::printf("0"); }
};
EOF
    for ((i = 1; i < ${#layout[@]}; ++i)); do
        mkdir -p "$src/v$i"
        printf 'refines class Trail {\npublic:\n    void f()\n    {\n        super::f();\n        std::printf(" %%d", %d);\n    }\n};\n' \
            "$i" >"$src/v$i/Trail.h"
    done
    find "$src" -type f -exec touch -d '-1 minute' {} +
}

# build DIR NAME EQUATION [DEFINE]: composes DIR/src/EQUATION into DIR/NAME
# and compiles the program into DIR/NAME/prog.
build() {
    local dir=$1 name=$2 equation=$3 define=${4:-}
    run_in "$dir/src" -o="$dir/$name" "$equation"
    [ "$RC" = 0 ] || { fail "$dir $name: exit code $RC: $OUT"; return 1; }
    grep -q 'warning\|error' <<<"$OUT" && fail "$dir $name: messages: $OUT"
    g++ -std=c++17 -Wall -Wextra $(checked -g -fsanitize=address,undefined -fno-sanitize-recover=all) $define \
        -I"$dir/$name" -I"$RUNTIME" "$WORK/main.cpp" $(find "$dir/$name" -name '*.cpp' | sort) \
        -o "$dir/$name/prog" 2>"$dir/$name.gcc" ||
        { fail "$dir $name does not compile: $(head -20 "$dir/$name.gcc")"; return 1; }
}

# runs DIR LEFT...: the dynamic product of DIR with the units LEFT left out
# prints what the static composition of the other units' layers prints,
# which is the numbers of their versions, bottom first.
runs() {
    local dir=$1 name got expected wanted="" i k
    shift
    local left=" $* " layout=() args=()
    read -r -a layout <"$dir/layout"
    name=static$(printf '_%s' "$@")
    {
        echo a0
        for ((k = 1; k < $(cat "$dir/count"); ++k)); do
            [[ $left == *" $k "* ]] && continue
            echo "a$k"
            args+=("u$k")
        done
        for ((i = 0; i < ${#layout[@]}; ++i)); do
            [[ $left == *" ${layout[i]} "* ]] && continue
            echo "v$i"
            wanted+=" $i"
        done
    } >"$dir/src/$name.equation"
    build "$dir" "$name" "$name.equation" || return
    got=$("$dir/units/prog" "${args[@]}" 2>&1)
    expected=$("$dir/$name/prog" 2>&1)
    [ "$expected" = "${wanted# }" ] || fail "$dir: the static composition without units '$*' prints '$expected'"
    [ "$got" = "$expected" ] || fail "$dir: with units '$*' left out the dynamic product prints
$got
the static composition prints
$expected"
}

# accepted DIR LAYOUT...: the layout composes; the runs follow.
accepted() {
    line "$@"
    build "$1" units pl.equation -DUNITS
}

# refused DIR VERSION UNIT LEFT LAYOUT...: the layout is an error at version
# VERSION, put into UNIT, shown with the units LEFT (a text) left out.
refused() {
    local dir=$1 version=$2 into=$3 left=$4 units="" u before=
    shift 4
    line "$dir" "$@"
    # The units of the versions, one for consecutive versions of a unit.
    for u in "$@"; do
        [ "$u" = "$before" ] && continue
        before=$u
        [ "$u" = 0 ] && units+=", base" || units+=", u$u"
    done
    run_in "$dir/src" -o="$dir/units" pl.equation
    expect_rc "$dir" 1
    contains "$dir" "$dir/src/v$version/Trail.h(3) : error: Trail::f cannot be composed per binding unit: its versions lie, bottom first, in the binding units ${units#, }, and the chain of unit objects does not run this one in layer order$left; put this layer into binding unit $into"
    compgen -G "$dir/units/Trail*" >/dev/null && fail "$dir: an output of Trail is left: $(ls "$dir/units")"
}

# --- Accepted: runs of units ever higher between the base unit's versions. ---
# Fifteen units, the base unit's versions around the others.
L=$WORK/fifteen
if accepted "$L" 0 1 2 3 4 5 6 7 8 9 10 11 12 13 0 14; then
    runs "$L"
    runs "$L" 13
    runs "$L" 1 2 3 4 5 6 7 8 9 10 11 12 13 14
    runs "$L" 2 5 11 14
fi
# Twenty units: a unit above a later segment's, two versions of the top unit.
L=$WORK/twenty
if accepted "$L" 0 3 0 1 2 0 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 0 19 19; then
    runs "$L"
    runs "$L" 3
    runs "$L" 18 19
    runs "$L" 1 4 7 10 13 16 19
fi

# --- Refused. ---
# The fourteenth unit's version never runs without the thirteenth unit.
refused "$WORK/r14" 14 u13 " while binding unit u13 is left out" 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 13
# Two versions of one unit before a version of the base unit.
refused "$WORK/r20run" 21 u19 "" 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 19 0
# A unit below the one before it.
refused "$WORK/r20down" 19 u19 "" 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 19 18 0

# --- Growth: four times the units cost at most eight times as much. ---
# compose_cost UNITS: the least processor time of three fresh compositions
# of a line whose base unit's versions alternate with one of each unit.
compose_cost() {
    local dir=$WORK/grow$1 layout=(0) k best= t
    for ((k = 1; k < $1; ++k)); do layout+=("$k" 0); done
    line "$dir" "${layout[@]}"
    for k in 1 2 3; do
        rm -rf "$dir/out"
        t=$( { TIMEFORMAT='%3U %3S'; time (cd "$dir/src" && "$TOOL" -o="$dir/out" pl.equation >/dev/null 2>&1); } 2>&1 |
            awk '{ print $1 + $2 }')
        [ -n "$best" ] && awk -v a="$t" -v b="$best" 'BEGIN { exit !(a >= b) }' || best=$t
    done
    echo "$best"
}
SMALL=$(compose_cost 40)
LARGE=$(compose_cost 160)
for k in 40 160; do
    [ -f "$WORK/grow$k/out/Trail.h" ] || fail "growth: the line of $k units does not compose"
done
echo "composing 40 units: ${SMALL}s, 160 units: ${LARGE}s"
awk -v s="$SMALL" -v l="$LARGE" 'BEGIN { exit !(l <= 8 * s + 0.05) }' ||
    fail "growth: 160 units cost ${LARGE}s, more than eight times the ${SMALL}s of 40"

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "many units: the accepted layouts run as composed statically, the others are refused"
