#!/bin/bash
# Appended and copied files that a run finds as the last run left them are
# not read again: after every kind of change below (edits with old times, of
# the same size, restored copies, outputs edited or removed by hand, layers
# reordered, other options, a damaged, cut or unfinished record) the output
# folder must hold what a run from scratch writes, with the same exit code.
# Usage: plain_kept.sh <mosa++> <fixtures-dir>
set -u
source "$(dirname "$0")/lib/args.bash" "$@"
source "$(dirname "$0")/lib/common.bash" "$1"

L="$WORK/line"
mkdir -p "$L/A" "$L/B" "$L/C"
printf 'A\nB\nC\n' >"$L/p.equation"
printf 'class Main {\npublic:\n  int f() { return 0; }\n};\n' >"$L/A/Main.h"
for l in A B C; do
    for i in 0 1 2; do printf 'int f%d_%s() { return %d; }\n' "$i" "$l" "$i" >"$L/$l/f$i.cpp"; done
done
printf 'binary1' >"$L/A/lib.dll"
printf 'binary2' >"$L/B/lib.dll"
printf 'x' >"$L/C/i.ICO"
touch -d '-1 day' "$L"/*/* "$L/p.equation"
O="$WORK/out"
R="$WORK/ref"

# Runs into O, then from scratch into R, and compares the two.
same_as_scratch() {
    local what=$1 rc
    run_in "$L" -o="$O" "${@:2}" p.equation
    rc=$RC
    rm -rf "$R"
    run_in "$L" -o="$R" "${@:2}" p.equation
    [ "$rc" = "$RC" ] || fail "$what: exit code $rc, from scratch $RC"
    diff -r -x mosac.log.xml -x mosac.record -x '*.dep' "$O" "$R" >"$WORK/diff" ||
        fail "$what: differs from a run from scratch: $(head -5 "$WORK/diff")"
}
# Writes text into a file and gives it an old time.
old_edit() { printf '%s' "$2" >"$1" && touch -d '-1 day' "$1"; }

same_as_scratch "first run"
same_as_scratch "no change"
old_edit "$L/B/f1.cpp" 'int g() { return 1; }'
same_as_scratch "edit with an old time"
old_edit "$L/B/f1.cpp" 'int g() { return 2; }'
same_as_scratch "edit of the same size with the same old time"
old_edit "$L/A/lib.dll" 'binary3'
same_as_scratch "copy replaced by a higher layer's, edited"
old_edit "$L/B/lib.dll" 'binary4'
same_as_scratch "copy edited, same size, old time"
cp -p "$L/A/f0.cpp" "$WORK/saved"
printf 'int f0_A() { return 7; }\n' >"$L/A/f0.cpp"
same_as_scratch "edit"
cp -p "$WORK/saved" "$L/A/f0.cpp"
same_as_scratch "older copy restored"
echo junk >>"$O/f0.cpp"
same_as_scratch "target edited by hand"
old_edit "$O/f2.cpp" 'hand'
same_as_scratch "target replaced by hand with an old time"
rm "$O/f1.cpp" "$O/lib.dll"
same_as_scratch "outputs removed"
old_edit "$O/lib.dll" 'binary4'
same_as_scratch "copy rewritten with its own bytes"
rm "$L/B/f2.cpp"
same_as_scratch "file to append removed"
old_edit "$L/B/f2.cpp" 'int n() { return 9; }'
same_as_scratch "file to append added with an old time"
old_edit "$L/C/f7.cpp" 'int k() { return 9; }'
same_as_scratch "new target"
printf 'B\nA\nC\n' >"$L/p.equation"
same_as_scratch "layers reordered"
printf 'A\nB\nC\n' >"$L/p.equation"
touch -d '-1 day' "$L/p.equation"
same_as_scratch "order back with an old time"
same_as_scratch "other options" -noline
same_as_scratch "options back"

# Records the last run left otherwise than whole: what they keep is not
# trusted, also where an output changed behind them.
same_as_scratch "before the records"
head -c 40 "$O/mosac.record" >"$WORK/r" && mv "$WORK/r" "$O/mosac.record"
echo junk >>"$O/f0.cpp"
same_as_scratch "record cut short"
sed -i 's/^kept [0-9]*/kept 1/' "$O/mosac.record"
same_as_scratch "kept stamp damaged"
sed -i '/^end$/d' "$O/mosac.record"
echo junk >>"$O/f1.cpp"
touch -d '-1 day' "$O/f1.cpp"
same_as_scratch "record without its end"
sed -i 's/^state complete/state running/' "$O/mosac.record"
old_edit "$L/C/f1.cpp" 'int f1_C() { return 8; }'
same_as_scratch "record of a killed run"
sed -i 's/^from /from x/' "$O/mosac.record"
same_as_scratch "source stamp damaged"
sed -i 's/^from /frm /' "$O/mosac.record"
same_as_scratch "unknown line"

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "all kept plain file checks passed"
