#!/bin/bash
# A plain file of a layer named like a file the composition writes is an
# error naming it, in any layer, on a first run and after a run that
# succeeded: the run exits 1, writes nothing, and leaves the layers' files
# and the output folder as they were. The names are taken from what a run
# writes (its record), with the files of the binding units, the factory
# class and the product-line interface. Plain files that only the layers
# write keep working: one name in two layers is appended (or copied from the
# highest layer), and the names of the generated classes are free in a
# product line without binding units.
# Usage: output_names.sh <mosa++> <fixtures-dir>
set -u
source "$(dirname "$0")/lib/args.bash" "$@"
source "$(dirname "$0")/lib/common.bash" "$1"
EXAMPLES=$(cd "$2/../../examples" && pwd)
MARK=planted_by_the_user

# The product line: the counter of the units example (the tracing layer a
# unit of its own), a class Stats whose static member gives it a .cpp, and
# plain files of the layers.
line() { # folder, tracing keyword
    rm -rf "$1"
    cp -r "$EXAMPLES/units" "$1"
    rm -f "$1/main.cpp"
    printf 'base\ntracing %s\nlimits\n' "$2" >"$1/units.equation"
    printf 'class Stats {\npublic:\n    static int count;\n};\nint Stats::count = 0;\n' >"$1/limits/Stats.h"
    printf 'int util();\n' >"$1/base/Util.h"
    printf 'int util() { return 1; }\n' >"$1/base/Util.cpp"
    printf 'lower\n' >"$1/base/notes.txt"
    printf 'upper\n' >"$1/limits/notes.txt"
    printf 'ICO lower' >"$1/base/app.ico"
    printf 'ICO upper' >"$1/limits/app.ico"
    find "$1" -exec touch -d '-2 hours' {} +
}

# A digest of every file of the layers: names, sizes and times (the tool
# never writes there, so no write can keep both).
layers_digest() { (cd "$1" && find . -path ./out -prune -o -type f -printf '%p %s %T@\n' | sort); }
# A digest of the output folder: its files but the log and the record
# (names, bytes and times), and the files the record names.
out_digest() {
    (cd "$1" && find . -type f ! -name mosac.log.xml ! -name mosac.record -printf '%p %T@\n' | sort &&
        find . -type f ! -name mosac.log.xml ! -name mosac.record -exec md5sum {} + | sort)
    grep '^file ' "$1/mosac.record"
}

# Plants file $2 (name only) in layer folder $1: a header is made a plain
# file by a .c of its name beside it. Prints the paths planted; nothing
# when the layer holds a file of that name already, or a header of its
# name (an implementation file beside it makes the pair the user's own
# plain files, which no other writer claims in that layer).
plant() { # layer folder, name
    local base=${2%.*} ext=${2##*.}
    [ -e "$1/$2" ] || [ -e "$1/$base.h" ] && return
    printf '// %s\nint %s_%s = 1;\n' "$MARK" "${base//[^A-Za-z0-9]/_}" "$ext" >"$1/$2"
    echo "$1/$2"
    if [ "$ext" = h ] && [ ! -e "$1/$base.cpp" ] && [ ! -e "$1/$base.c" ]; then
        printf 'int partner_%s = 2;\n' "${base//[^A-Za-z0-9]/_}" >"$1/$base.c"
        echo "$1/$base.c"
    fi
}

# What a row expects of a run with the plain file $2 planted: an error at
# it, exit 1, and the layers' files as they were; no output holds its code.
refused() { # case, planted path, layers digest before, out folder
    expect_rc "$1" 1
    grep -qF -- "$2(1) : error: " <<<"$OUT" || fail "$1: no error naming $2 in:
$OUT"
    [ "$(layers_digest "$L")" = "$3" ] || fail "$1: a file of the layers changed"
    grep -rlF "$MARK" "$4" >/dev/null 2>&1 && fail "$1: an output holds the planted code: $(grep -rlF "$MARK" "$4")"
}

# Every name that composing the line writes: the record's files but those
# the layers' plain files gave (the console of the run, $2, names them), and
# the files of the binding units, the factory class and the product-line
# interface. With "units" only the names written into a unit's folder.
output_names() { # out folder, console, which
    if [ "$3" = units ]; then
        sed -n 's|^file .*/||p' "$1/mosac.record"
        return
    fi
    {
        sed -n 's/^file //p' "$1/mosac.record" | sed 's|.*/||' |
            grep -vxFf <(sed -n 's|^appending file .*/||p; s|^copy file ||p' <<<"$2")
        printf '%s\n' base.h base.cpp tracing.h tracing.cpp PlCreate.h PlCreate.cpp units.h
    } | sort -u
}

# For every name the line writes (or those of "units", $3) a plain file of
# that name in the lowest, the middle and the top layer, each after a run
# that succeeded, and in the first layer that takes it also on a first run.
ROWS=0
table() { # case, tracing keyword, which names, option...
    local name=$1 keyword=$2 which=$3
    shift 3
    L="$WORK/$name"
    line "$L" "$keyword"
    run_in "$L" -o="$L/out" "$@" units.equation
    expect_rc "$name: the line without planted files" 0
    [ "$RC" = 0 ] || return
    [ "$(cat "$L/out/notes.txt")" = "$(printf 'lower\nupper')" ] || fail "$name: notes.txt is not appended from both layers"
    [ "$(cat "$L/out/app.ico")" = "ICO upper" ] || fail "$name: app.ico is not the highest layer's"
    local good="$WORK/$name.good"
    rm -rf "$good"
    cp -a "$L/out" "$good"
    local before good_digest
    before=$(layers_digest "$L")
    good_digest=$(out_digest "$good")
    local file layer planted first now case
    for file in $(output_names "$L/out" "$OUT" "$which"); do
        first=1
        for layer in base tracing limits; do
            planted=$(plant "$L/$layer" "$file")
            [ -n "$planted" ] || continue
            ROWS=$((ROWS + 1))
            case="$name: $layer/$file"
            touch -d '-1 hour' $planted
            now=$(layers_digest "$L")
            case $file in
            *.dep | *.xml)
                # No plain kind: passed over, the outputs stay.
                run_in "$L" -o="$L/out" "$@" units.equation
                expect_rc "$case" 0
                [ "$(out_digest "$L/out")" = "$good_digest" ] || fail "$case: the outputs changed"
                ;;
            *)
                if [ $first = 1 ]; then
                    rm -rf "$WORK/fresh"
                    run_in "$L" -o="$WORK/fresh" "$@" units.equation
                    refused "$case (first run)" "${planted%%$'\n'*}" "$now" "$WORK/fresh"
                    rm -rf "$WORK/fresh"
                fi
                run_in "$L" -o="$L/out" "$@" units.equation
                refused "$case (after a run)" "${planted%%$'\n'*}" "$now" "$L/out"
                [ "$(out_digest "$L/out")" = "$good_digest" ] ||
                    fail "$case (after a run): the outputs changed: $(diff <(echo "$good_digest") <(out_digest "$L/out"))"
                ;;
            esac
            first=0
            rm -f $planted
        done
    done
    # The planted files gone, the line composes as before.
    run_in "$L" -o="$L/out" "$@" units.equation
    expect_rc "$name: after the planted files" 0
    diff -r -x mosac.log.xml -x mosac.record "$L/out" "$good" >/dev/null ||
        fail "$name: the outputs differ from the first run's: $(diff -rq -x mosac.log.xml "$L/out" "$good")"
    [ "$(layers_digest "$L")" = "$before" ] || fail "$name: the layers' files changed"
}

table units dynamicload all
table units_linkdir dynamiclink units -linkdir

# Without binding units the names of the generated classes are the user's.
L="$WORK/static"
rm -rf "$L"
cp -r "$EXAMPLES/calc" "$L"
rm -f "$L/main.cpp"
for file in base.cpp base.h PlCreate.cpp PlCreate.h calc.h Stack__base.h Stack__base.cpp; do
    planted=$(plant "$L/logging" "$file")
    find "$L" -exec touch -d '-1 hour' {} +
    run_in "$L" -o="$L/out" calc.equation
    expect_rc "no units: $file" 0
    grep -qF "$MARK" "$L/out/$file" 2>/dev/null || fail "no units: $file is not appended"
    rm -f $planted
done

[ "$ROWS" -ge 40 ] || fail "only $ROWS planted rows: the names were not found"
[ "$FAILS" = 0 ] && echo "PASS ($ROWS rows)"
exit $((FAILS > 0))
