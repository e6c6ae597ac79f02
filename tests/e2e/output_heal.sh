#!/bin/bash
# A folder whose record was lost or damaged, or whose outputs were deleted,
# heals in one run: it ends as a run from scratch ends, and every later run
# works. A file at an output's temporary name is the user's unless a
# stopped run left it. An output whose bytes stay keeps its time.
# Usage: output_heal.sh <mosa++> <fixtures-dir>
set -u
source "$(dirname "$0")/lib/args.bash" "$@"
source "$(dirname "$0")/lib/common.bash" "$1"
EXAMPLES=$(cd "$2/../../examples" && pwd)

# The outputs of folder $1 against those of a run from scratch into $2:
# same files, same bytes, same recorded names.
same_as_scratch() { # case, folder, equation
    local ref="$WORK/ref"
    rm -rf "$ref"
    (cd "$WORK" && "$TOOL" "-o=$ref" "$3" >/dev/null 2>&1) || fail "$1: the run from scratch failed"
    diff -r -x mosac.log.xml -x mosac.record "$2" "$ref" >/dev/null ||
        fail "$1: the folder differs from a run from scratch: $(diff -rq -x mosac.log.xml -x mosac.record "$2" "$ref")"
    diff <(grep '^file ' "$2/mosac.record") <(grep '^file ' "$ref/mosac.record") >/dev/null ||
        fail "$1: the record differs from a run from scratch"
}

# Composes example $1 into a fresh folder, damages it with command $2 (run
# in the output folder), runs again, then edits a module and runs once more:
# both runs exit 0 and end as a run from scratch.
heal() { # example, equation, damage, module to edit
    local pl="$WORK/$1" out="$WORK/$1/out"
    rm -rf "$pl"
    cp -r "$EXAMPLES/$1" "$pl"
    find "$pl" -exec touch -d '-1 day' {} +
    (cd "$WORK" && "$TOOL" "-o=$out" "$pl/$2" >/dev/null 2>&1)
    (cd "$out" && eval "$3")
    run_in "$WORK" "-o=$out" "$pl/$2"
    expect_rc "$1 [$3]" 0
    same_as_scratch "$1 [$3]" "$out" "$pl/$2"
    echo "// edited" >>"$pl/$4"
    run_in "$WORK" "-o=$out" "$pl/$2"
    expect_rc "$1 [$3] then an edit" 0
    same_as_scratch "$1 [$3] then an edit" "$out" "$pl/$2"
}

while IFS='|' read -r example equation damage module; do
    [ -n "$example" ] && heal "$example" "$equation" "$damage" "$module"
done <<'TABLE'
calc|calc.equation|rm mosac.record|logging/Stack.h
calc|calc.equation|: >mosac.record|logging/Stack.h
calc|calc.equation|sed -i 's/$/\r/' mosac.record|logging/Stack.h
calc|calc.equation|truncate -s -1 mosac.record|base/Calc.h
calc|calc.equation|truncate -s 30 mosac.record|base/Calc.h
calc|calc.equation|rm Calc.cpp|logging/Stack.h
calc|calc.equation|rm Stack.h Stack.dep|base/Calc.h
units|units.equation|rm PlCreate.h|limits/Counter.h
units|units.equation|rm PlCreate.cpp mosac.record|limits/Counter.h
units|units.equation|rm base.cpp Counter__tracing.h|base/Setup.h
TABLE

# A factory no module names any more goes.
pl=$WORK/units
sed -i 's/PlCreate::CreateLayer/(Feature*)0; \/\/ /' "$pl/base/Setup.h"
run_in "$WORK" "-o=$pl/out" "$pl/units.equation"
expect_rc "factory no longer named" 0
same_as_scratch "factory no longer named" "$pl/out" "$pl/units.equation"

# A file or folder at an output's temporary name: left as it is, and the
# message names it; after a stopped run a file there was the tool's.
pl=$WORK/calc
for kind in file folder; do
    rm -rf "$pl/out"
    (cd "$WORK" && "$TOOL" "-o=$pl/out" "$pl/calc.equation" >/dev/null 2>&1)
    if [ $kind = file ]; then echo mine >"$pl/out/.Stack.h.mosa-new"; else mkdir "$pl/out/.Stack.h.mosa-new"; fi
    echo "// $kind" >>"$pl/logging/Stack.h"
    run_in "$WORK" "-o=$pl/out" "$pl/calc.equation"
    expect_rc "a $kind at the temporary name" 1
    contains "a $kind at the temporary name" "mosa++ : error: cannot write file $pl/out/Stack.h: a $kind that mosa++ did not make has its temporary name $pl/out/.Stack.h.mosa-new; move it away"
    [ -e "$pl/out/.Stack.h.mosa-new" ] || fail "a $kind at the temporary name was removed"
    [ $kind = file ] && [ "$(cat "$pl/out/.Stack.h.mosa-new")" != mine ] && fail "the user's file was written over"
    rm -rf "$pl/out/.Stack.h.mosa-new"
    run_in "$WORK" "-o=$pl/out" "$pl/calc.equation"
    expect_rc "a $kind at the temporary name, moved away" 0
    same_as_scratch "a $kind at the temporary name, moved away" "$pl/out" "$pl/calc.equation"
done
sed -i 's/^state complete/state running/' "$pl/out/mosac.record"
echo half >"$pl/out/.Stack.h.mosa-new"
run_in "$WORK" "-o=$pl/out" "$pl/calc.equation"
expect_rc "a temporary left by a stopped run" 0
[ -e "$pl/out/.Stack.h.mosa-new" ] && fail "a temporary left by a stopped run stayed"
same_as_scratch "a temporary left by a stopped run" "$pl/out" "$pl/calc.equation"

# An empty file ending in ".link" that names no layer is the user's.
: >"$pl/base/notes.link"
run_in "$WORK" "-o=$pl/out" "$pl/calc.equation"
expect_rc "an empty .link file of no layer" 0
[ -e "$pl/base/notes.link" ] || fail "an empty .link file that names no layer was removed"

# Outputs whose bytes stay keep their times: after a comment in the
# equation (a full rebuild), a newer tool, and a run of a line with binding
# units, whose per-unit classes are composed in every run.
times() { (cd "$1" && find . -type f ! -name mosac.log.xml ! -name mosac.record -printf '%p %T@\n' | sort); }
for example in calc units; do
    pl=$WORK/$example
    rm -rf "$pl"
    cp -r "$EXAMPLES/$example" "$pl"
    find "$pl" -exec touch -d '-1 day' {} +
    (cd "$WORK" && "$TOOL" "-o=$pl/out" "$pl/$example.equation" >/dev/null 2>&1)
    find "$pl/out" -exec touch -d '-1 hour' {} +
    before=$(times "$pl/out")
    echo "# a comment" >>"$pl/$example.equation"
    run_in "$WORK" "-o=$pl/out" "$pl/$example.equation"
    expect_rc "$example: equation comment" 0
    contains "$example: equation comment" "equation file $pl/$example.equation changed since the last run.. rebuilding complete sources"
    [ "$(times "$pl/out")" = "$before" ] || fail "$example: equation comment: outputs got new times: $(diff <(echo "$before") <(times "$pl/out"))"
    touch "$TOOL"
    run_in "$WORK" "-o=$pl/out" "$pl/$example.equation"
    touch -d '-1 hour' "$TOOL"
    contains "$example: newer tool" "mosa++ changed since the last run.. rebuilding complete sources"
    run_in "$WORK" "-o=$pl/out" "$pl/$example.equation"
    lacks "$example: run after the rebuilds" "rebuilding complete sources"
    [ "$(times "$pl/out")" = "$before" ] || fail "$example: outputs got new times: $(diff <(echo "$before") <(times "$pl/out"))"
done

# A run that stops before it composes (a module beside a .cpp of its name
# is refused) leaves the rebuild that a newer equation asks for to the next
# run: the equation, touched after the last run began, still counts as newer.
pl=$WORK/stopped
rm -rf "$pl"
cp -r "$EXAMPLES/calc" "$pl"
find "$pl" -exec touch -d '-1 day' {} +
(cd "$WORK" && "$TOOL" "-o=$pl/out" "$pl/calc.equation" >/dev/null 2>&1) || fail "stopped run: the first run failed"
began=$(stat -c %.9Y "$pl/out/mosac.record")
s=${began%.*} ns=$((10#${began#*.} + 1))
[ "$ns" -lt 1000000000 ] || { s=$((s + 1)); ns=0; }
touch -d "@$s.$(printf %09d "$ns")" "$pl/calc.equation"
echo '// plain' >"$pl/bounded/Stack.cpp"
run_in "$WORK" "-o=$pl/out" "$pl/calc.equation"
expect_rc "stopped run: a .cpp beside a refined module" 1
rm "$pl/bounded/Stack.cpp"
run_in "$WORK" "-o=$pl/out" "$pl/calc.equation"
expect_rc "stopped run: the run after" 0
contains "stopped run: the run after" "equation file $pl/calc.equation changed since the last run.. rebuilding complete sources"

[ "$FAILS" -eq 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "output_heal: all passed"
