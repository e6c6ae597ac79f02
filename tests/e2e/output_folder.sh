#!/bin/bash
# The output folder is the tool's alone: nothing is written, touched or
# removed through a link planted in it (the log, a -linkdir folder, an
# implementation file); a file the tool did not write is never replaced nor
# removed; a record that cannot be marked running stops the run before it
# writes; a stale output that cannot be removed stays an error; a pipe in
# the place of an output is an error and stays; one run at a time writes
# into a folder. Also the messages and counts of failed writes.
# Usage: output_folder.sh <mosa++> <fixtures-dir>
set -u
source "$(dirname "$0")/lib/args.bash" "$@"
source "$(dirname "$0")/lib/common.bash" "$1"

# Kinds, link targets, contents and times of every file below a folder, or
# of one file.
tree() { # folder or file
    if [ -d "$1" ]; then
        (cd "$1" && find . -mindepth 1 -printf '%p %y %l %T@\n' | sort && find . -type f -exec sha1sum {} + | sort)
    else
        stat -c '%F %y' "$1" && sha1sum <"$1"
    fi
}
in_record() { grep -qxF "file $2" "$1/mosac.record"; }

# Product line: Z is introduced by A and refined by B, X holds a Z and has
# an implementation file.
make_line() { # folder
    mkdir -p "$1/A" "$1/B"
    printf 'A\nB\n' >"$1/prod.equation"
    printf 'class Z {\npublic:\n  int z() { return 1; }\n};\n' >"$1/A/Z.h"
    printf 'refines class Z {\npublic:\n  int z() { return super::z() + 1; }\n};\n' >"$1/B/Z.h"
    printf 'class X {\npublic:\n  Z m;\n  int x();\n};\nint X::x() { return m.z(); }\n' >"$1/A/X.h"
    find "$1" -type f -exec touch -d '-20 seconds' {} +
}

# --- Links planted in the folder are replaced or refused, never followed. ---
P=$WORK/links
O=$P/.output.prod
make_line "$P"
run_in "$P" prod
expect_rc "links: first run" 0
echo "the user's" >"$WORK/outside.txt"
touch -d '-1 hour' "$WORK/outside.txt"
KEEP=$(tree "$WORK/outside.txt")
# The log as a symbolic and as a hard link, on a run with no change.
for kind in -s ""; do
    rm -f "$O/mosac.log.xml"
    ln $kind "$WORK/outside.txt" "$O/mosac.log.xml"
    run_in "$P" prod
    expect_rc "log link ($kind)" 0
    contains "log link ($kind)" "0 files generated (0 + 0 dependent)"
    [ "$(tree "$WORK/outside.txt")" = "$KEEP" ] || fail "log link ($kind): the outside file changed"
    grep -q '^<log>' "$O/mosac.log.xml" || fail "log link ($kind): no log written in its place"
done
# An implementation file as a symbolic or hard link: touch-dep leaves what
# it points to.
for kind in -s ""; do
    rm "$O/X.cpp"
    ln $kind "$WORK/outside.txt" "$O/X.cpp"
    touch -d '-10 seconds' "$O"/*.h "$O"/*.dep
    printf 'refines class Z {\npublic:\n  int z() { return super::z() + 2; }\n  int more%s;\n};\n' "$kind" >"$P/B/Z.h"
    run_in "$P" prod
    contains "linked X.cpp ($kind)" "touch-dep: $O/X (X)"
    [ "$(tree "$WORK/outside.txt")" = "$KEEP" ] || fail "linked X.cpp ($kind): touch-dep changed the outside file"
done

# A -linkdir folder of a library that is a link: the files of the folder it
# points to are neither written nor, when the layer goes, removed.
L=$WORK/linkdir
mkdir -p "$L/base" "$L/trace"
printf 'base\ntrace dynamiclink\n' >"$L/pl.equation"
printf 'class Counter {\npublic:\n  virtual ~Counter() {}\n  virtual int Get() { return 1; }\n};\n' >"$L/base/Counter.h"
printf 'refines class Counter {\npublic:\n  int Get() { return super::Get() + 1; }\n};\n' >"$L/trace/Counter.h"
find "$L" -type f -exec touch -d '-20 seconds' {} +
run_in "$L" -linkdir "-o=$L/out" pl
expect_rc "linkdir: first run" 0
[ -f "$L/out/trace/trace.h" ] || fail "linkdir: no library folder: $(cd "$L/out" && find .)"
mv "$L/out/trace" "$WORK/library"
ln -s "$WORK/library" "$L/out/trace"
LIBRARY=$(tree "$WORK/library")
touch -d '-5 seconds' "$L/trace/Counter.h"
run_in "$L" -linkdir "-o=$L/out" pl
expect_rc "linkdir: linked folder" 1
contains "linkdir: linked folder" \
    "mosa++ : error: cannot write into folder $L/out/trace: it is a symbolic link, which mosa++ does not follow"
[ "$(tree "$WORK/library")" = "$LIBRARY" ] || fail "linkdir: the linked folder's files changed"
printf 'base\n' >"$L/pl.equation"
run_in "$L" -linkdir "-o=$L/out" pl
expect_rc "linkdir: layer gone" 0
[ "$(tree "$WORK/library")" = "$LIBRARY" ] || fail "linkdir: the layer's going removed the linked folder's files"

# --- A file the tool did not write is never replaced nor removed: the
# output it stands for is an error naming it. ---
U=$WORK/user
O=$U/out
make_line "$U"
mkdir -p "$O"
echo "mine" >"$O/Z.h" # a first run into a folder the tool never wrote
run_in "$U" "-o=$O" prod
expect_rc "user file, first run" 1
contains "user file, first run" \
    "mosa++ : error: cannot write file $O/Z.h: a file that mosa++ did not write has its name; it is left as it is"
[ "$(cat "$O/Z.h")" = mine ] || fail "user file, first run: Z.h replaced"
in_record "$O" Z.h && fail "user file, first run: Z.h entered into the record"
contains "user file, first run" "1 files generated (1 + 0 dependent)" # X only
rm "$O/Z.h"
run_in "$U" "-o=$O" prod
expect_rc "user file moved away" 0
# Files that layers start to give later: an appended file, a class, an
# equation file of -eqonly.
echo "mine" >"$O/README.txt"
echo "mine" >"$O/New.h"
echo "mine" >"$O/sub.equation"
PLANTED=$(tree "$O" | grep -e README -e New.h -e sub.equation)
echo "text" >"$U/A/README.txt"
printf 'class New {\npublic:\n  int n() { return 3; }\n};\n' >"$U/B/New.h"
echo "A" >"$U/A/sub.equation"
run_in "$U" "-o=$O" prod
expect_rc "user files" 1
for f in README.txt New.h; do
    contains "user files" "mosa++ : error: cannot write file $O/$f: a file that mosa++ did not write has its name; it is left as it is"
done
run_in "$U" -eqonly "-o=$O" prod
expect_rc "user equation file" 1
contains "user equation file" "mosa++ : error: cannot write file $O/sub.equation: a file that mosa++ did not write has its name; it is left as it is"
rm "$U/A/README.txt" "$U/B/New.h" "$U/A/sub.equation"
run_in "$U" "-o=$O" prod
[ "$(tree "$O" | grep -e README -e New.h -e sub.equation)" = "$PLANTED" ] ||
    fail "user files: changed or removed: $(tree "$O" | grep -e README -e New.h -e sub.equation)"
for f in README.txt New.h sub.equation; do
    in_record "$O" "$f" && fail "user files: $f entered into the record"
done

# --- A record that cannot be marked running: nothing is written, and the
# next run with the old options trusts the old outputs rightly. ---
R=$WORK/record
O=$R/out
make_line "$R"
run_in "$R" "-o=$O" prod
expect_rc "record: first run" 0
mv "$O/mosac.record" "$WORK/saved.record"
mkdir "$O/mosac.record"
BEFORE=$(tree "$O")
run_in "$R" -noline "-o=$O" prod
expect_rc "record: cannot be written" 1
contains "record: cannot be written" "mosa++ : error: cannot write file $O/mosac.record: Is a directory"
[ "$(tree "$O")" = "$BEFORE" ] || fail "record: outputs written: $(diff <(echo "$BEFORE") <(tree "$O") | head -5)"
rmdir "$O/mosac.record"
mv "$WORK/saved.record" "$O/mosac.record"
run_in "$R" "-o=$O" prod
contains "record: old options again" "0 files generated (0 + 0 dependent)"
grep -q '#line' "$O/Z.h" || fail "record: Z.h lost its line directives"

# A stale output that cannot be removed is an error every run and stays in
# the record.
echo "text" >"$R/A/notes.txt"
run_in "$R" "-o=$O" prod
rm "$O/notes.txt" "$R/A/notes.txt"
mkdir -p "$O/notes.txt/inside"
for round in first rebuild; do
    [ $round = rebuild ] && touch "$R/prod.equation"
    run_in "$R" "-o=$O" prod
    expect_rc "stale output, $round" 1
    contains "stale output, $round" "mosa++ : error: cannot remove file $O/notes.txt: Is a directory"
    [ "$(grep -c 'cannot remove' <<<"$OUT")" = 1 ] || fail "stale output, $round: not told once: $OUT"
    in_record "$O" notes.txt || fail "stale output, $round: dropped from the record"
done
rm -r "$O/notes.txt"
run_in "$R" "-o=$O" prod
expect_rc "stale output gone" 0

# A .dep file that cannot be written names the reason; the class whose
# file failed is not counted as generated.
rm "$O/X.dep"
mkdir "$O/X.dep"
touch -d '-5 seconds' "$R/A/X.h"
run_in "$R" "-o=$O" prod
expect_rc ".dep folder" 1
contains ".dep folder" "mosa++ : error: cannot write file $O/X.dep: Is a directory"
contains ".dep folder" "0 files generated (0 + 0 dependent)"
rmdir "$O/X.dep"

# A pipe in the place of an output, on a run that composes its class and on
# a full rebuild: an error naming it, and it is neither read (which would
# wait for a writer), written nor removed.
for f in X.cpp X.dep; do
    rm "$O/$f"
    mkfifo "$O/$f"
    for round in recomposed rebuild; do
        if [ $round = rebuild ]; then touch "$R/prod.equation"; else touch "$R/A/X.h"; fi
        (cd "$R" && timeout 60 "$TOOL" "-o=$O" prod >"$WORK/console" 2>&1)
        RC=$?
        OUT=$(cat "$WORK/console")
        expect_rc "pipe $f, $round" 1
        contains "pipe $f, $round" "mosa++ : error: cannot write file $O/$f: it is no plain file"
        [ -p "$O/$f" ] || fail "pipe $f, $round: the pipe was replaced or removed"
    done
    rm "$O/$f"
done

# --- A class name as long as a file name may be: its temporary name fits.
N=$(printf 'C%.0s' $(seq 250))
mkdir -p "$WORK/long/A"
printf 'A\n' >"$WORK/long/p.equation"
printf 'class %s {\npublic:\n  int f() { return 1; }\n};\n' "$N" >"$WORK/long/A/$N.h"
run_in "$WORK/long" -o=out p
expect_rc "long name" 0
grep -q "class $N" "$WORK/long/out/$N.h" || fail "long name: header not written"

# --- One run at a time: a run waits for the one that holds the folder,
# touching nothing meanwhile. ---
K=$WORK/lock
O=$K/out
make_line "$K"
run_in "$K" "-o=$O" prod
BEFORE=$(tree "$O")
touch -d '-5 seconds' "$K/prod.equation"
exec 9<"$O"
flock 9
# The run gets no copy of the descriptor that holds the lock.
(cd "$K" && exec timeout 60 "$TOOL" -noline "-o=$O" prod >"$WORK/waiting" 2>&1 9<&-) &
WAITER=$!
for _ in $(seq 200); do
    grep -q "waiting" "$WORK/waiting" && break
    sleep 0.05
done
contains_file() { grep -qxF -- "$2" "$WORK/waiting" || fail "$1: no line '$2' in: $(cat "$WORK/waiting")"; }
contains_file "lock held" "waiting for another run of mosa++ to finish writing into $O"
[ "$(tree "$O")" = "$BEFORE" ] || fail "lock held: the waiting run wrote"
exec 9<&-
wait "$WAITER"
[ $? = 0 ] || fail "lock released: the waiting run failed: $(cat "$WORK/waiting")"
grep -q '#line' "$O/Z.h" && fail "lock released: the waiting run did not compose"

# Two runs with other options at once: both finish, and the folder holds
# what a run from scratch with the options of the last one writes.
for i in $(seq 60); do
    printf 'class C%d {\npublic:\n  Z m;\n  int c();\n};\nint C%d::c() { return m.z() + %d; }\n' $i $i $i >"$K/A/C$i.h"
done
touch -d '-5 seconds' "$K/prod.equation"
(cd "$K" && exec "$TOOL" -noline "-o=$O" prod >"$WORK/first" 2>&1) &
FIRST=$!
(cd "$K" && exec "$TOOL" -namespace=ns "-o=$O" prod >"$WORK/second" 2>&1) &
SECOND=$!
wait "$FIRST" || fail "concurrent runs: -noline failed: $(cat "$WORK/first")"
wait "$SECOND" || fail "concurrent runs: -namespace failed: $(cat "$WORK/second")"
LAST=$(grep '^options ' "$O/mosac.record")
case $LAST in
*noline=1*) OPTS=-noline ;;
*) OPTS=-namespace=ns ;;
esac
grep -qx 'state complete' "$O/mosac.record" || fail "concurrent runs: record not complete"
run_in "$K" $OPTS "-o=$WORK/scratch" prod
diff -r -x mosac.log.xml -x mosac.record "$WORK/scratch" "$O" >/dev/null ||
    fail "concurrent runs: the folder differs from a run from scratch with $OPTS"

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "output folder: all passed"
