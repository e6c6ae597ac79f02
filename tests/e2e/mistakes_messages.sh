#!/bin/bash
# A class whose composition reports an error is not written, its earlier
# outputs go, and every run fails again until the mistake is mended; the
# messages stand on standard error with file and line, one mistake gives a
# few lines, and the log holds what the console shows.
# Usage: mistakes_messages.sh <mosa++> <fixtures-dir>
set -u
source "$(dirname "$0")/lib/args.bash" "$@"
source "$(dirname "$0")/lib/common.bash" "$1"
source "$(dirname "$0")/lib/mistakes.bash"

stack_base() {
    put A/Stack.h <<'EOF'
class Stack {
public:
    int f() { return 1; }
    int g() { return 2; }
};
EOF
    put A/Plain.h <<'EOF'
class Plain {
public:
    int h() { return 3; }
};
EOF
    put main.cpp <<'EOF'
#include "Plain.h"
#include "Stack.h"
#include <cstdio>
int main() { Stack s; Plain p; std::printf("%d %d\n", s.f(), p.h()); }
EOF
}

# --- A composed class that gets a mistake loses its outputs; the other
# class is still written; mending it brings the class back. ---
new_line
stack_base
put B/Stack.h <<'EOF'
refines class Stack {
public:
    int f() { return super::f() + 10; }
};
EOF
accepted "before the mistake" "11 3"
put B/Stack.h <<'EOF'
refines class Stack {
public:
    int f() { return super::g() + 10; }
};
EOF
mistake "a mistake after a good run" "B/Stack.h(3)" "invalid call to super::g" Stack
[ -f "$PL/out/Plain.h" ] || fail "the class without a mistake was not written"
put B/Stack.h <<'EOF'
refines class Stack {
public:
    int f() { return super::f() + 20; }
};
EOF
accepted "mended" "21 3"
# A module that fails to parse ends the run; its class's outputs go too.
: >"$PL/B/Stack.h"
mistake "a module that fails to parse" "B/Stack.h(1)" "the module is empty (0 bytes)" Stack

# --- Streams: errors and warnings on standard error, progress on standard
# output, each progress line whole. ---
new_line
stack_base
put B/Stack.h <<'EOF'
refines class Stack {
public:
    int f() { return super::g(); }
EOF
find "$PL" -type f -exec touch -d '-1 minute' {} +
(cd "$PL" && "$TOOL" -o="$PL/out" p.equation >"$WORK/stdout" 2>"$WORK/stderr")
grep -q 'error\|warning' "$WORK/stdout" && fail "streams: a message on standard output: $(cat "$WORK/stdout")"
# The module fails to parse: its progress line ends without a line count.
grep -qx 'B/Stack' "$WORK/stdout" || fail "streams: no whole progress line: $(cat "$WORK/stdout")"
grep -q "^$PL/B/Stack.h([0-9]*) : error: unexpected end of file" "$WORK/stderr" ||
    fail "streams: no located message on standard error: $(cat "$WORK/stderr")"
grep -vq ' : \(error\|warning\|info\): ' "$WORK/stderr" && fail "streams: other text on standard error: $(cat "$WORK/stderr")"

# --- The log holds the messages with the lines the console shows. ---
console_lines=$(grep ' : \(error\|warning\): ' "$WORK/stderr" | sed 's/^\(.*\)(\([0-9]*\)) : \([a-z]*\): .*/\1 \2 \3/' | sort)
log_lines=$(grep '<MSG type="\(error\|warning\)"' "$PL/out/mosac.log.xml" |
    sed 's/.*type="\([a-z]*\)" file="\([^"]*\)" line="\([0-9]*\)".*/\2 \3 \1/' | sort)
[ -n "$console_lines" ] && [ "$console_lines" = "$log_lines" ] ||
    fail "log: its messages differ from the console's: console '$console_lines', log '$log_lines'"

# --- Messages about a module name its line. ---
new_line
stack_base
put B/Stack.h <<'EOF'
// a comment

refines class Pair {
};
EOF
mistake "class name" "B/Stack.h(3)" "class-name 'Pair' does not match module name 'Stack'" Stack
new_line 'A'
put A/Ring.h <<'EOF'
class Ring : mixin Ring {
};
EOF
mistake "recursive mixin" "A/Ring.h(1)" "recursive mixin Ring" Ring

# --- A binary file gives a few lines, not thousands. ---
new_line
stack_base
mkdir -p "$PL/B"
yes $'\x01 x \x02 y \x7f' | head -c 4096 >"$PL/B/Stack.h"
compose_line
[ "$RC" = 1 ] || fail "binary module: exit code $RC"
lines=$(wc -l <<<"$OUT")
[ "$lines" -le 40 ] || fail "binary module: $lines lines of console"
grep -q "^$PL/B/Stack.h : info: [0-9]* more errors and warnings are not shown" <<<"$OUT" ||
    fail "binary module: the hidden messages are not counted: $OUT"
# The scanner's messages read as the others do, and the log holds them.
grep -qxF "$PL/B/Stack.h(1) : error: Unknown token '\x01'" <<<"$OUT" ||
    fail "binary module: the first byte is not told as the others' messages are: $OUT"
grep -qF "<MSG type=\"error\" file=\"$PL/B/Stack.h\" line=\"1\" >Unknown token '\x01'</MSG>" "$PL/out/mosac.log.xml" ||
    fail "binary module: the log lacks the scanner's message: $(head -5 "$PL/out/mosac.log.xml")"

# --- What a file holds that is no module text is said, escaped. ---
new_line
stack_base
printf '  \n\t\n' | put B/Stack.h
mistake "a module of only white space" "B/Stack.h(1)" "the module holds only white space (5 bytes)" Stack
# A Latin-1 byte is shown as its code, once, and so in the log.
put B/Stack.h <<<$'refines class Stack {\n    int k() { return 1; } // caf\xe9\n    \xe9 int h();\n};'
mistake "a Latin-1 byte" "B/Stack.h(3)" "Unknown token '\\xe9'" Stack
[ "$(grep -c 'xe9' <<<"$OUT")" = 1 ] || fail "Latin-1 byte: not told once: $OUT"
grep -qF "line=\"3\" >Unknown token '\\xe9'</MSG>" "$PL/out/mosac.log.xml" ||
    fail "Latin-1 byte: the log lacks the escaped byte: $(cat "$PL/out/mosac.log.xml")"
# A module named unlike its class, by a Latin-1 byte in its name.
rm "$PL/B/Stack.h"
put B/Stack$'\xe9'.h <<<'refines class Stack { };'
mistake "a Latin-1 byte in a module's name" 'B/Stack\xe9.h(1)' \
    "does not match module name 'Stack\\xe9': a module holds the class it is named after; name the file after the class"

# --- An equation's file-wide faults name its first line. ---
new_line
stack_base
printf '\xff\xfeA\0\n\0' >"$PL/p.equation"
mistake "a UTF-16 equation" "p.equation(1)" "the file is UTF-16 (little-endian) text; save it as UTF-8 or ASCII"
printf '// nothing\n' >"$PL/p.equation"
mistake "an equation of no layer" "p.equation(1)" "the equation names no layers"
printf 'A\n\xe9B\n' >"$PL/p.equation"
mistake "a Latin-1 byte in an equation" "p.equation(2)" "for feature \\xe9B does not exist"

# --- A module the run may not read is told at its first line. ---
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null; then
    new_line
    stack_base
    put B/Stack.h <<<'refines class Stack { };'
    chmod 755 "$WORK" "$WORK/bin" 2>/dev/null
    chmod -R a+rwX "$PL"
    chmod 000 "$PL/B/Stack.h"
    (cd "$PL" && setpriv --reuid=65534 --regid=65534 --clear-groups "$TOOL" -o="$PL/out" p.equation >"$WORK/console" 2>&1)
    RC=$? OUT=$(cat "$WORK/console")
    check_mistake "an unreadable module" "$PL/B/Stack.h(1)" "the file cannot be read: permission denied"
    chmod 000 "$PL/p.equation"
    (cd "$PL" && setpriv --reuid=65534 --regid=65534 --clear-groups "$TOOL" -o="$PL/out" p.equation >"$WORK/console" 2>&1)
    RC=$? OUT=$(cat "$WORK/console")
    check_mistake "an unreadable equation" "mosa++" "cannot be read (Permission denied); give the user of the run read permission on it"
    grep -q 'does not exist\|fatal\|SysCall' <<<"$OUT" && fail "unreadable: another form: $OUT"
fi

# --- A run on all cores tells what a run on one thread tells, in the same
# order, in console and log: faults found while classes are matched before
# a class that fails to parse, and the cap of a binary module. ---
new_line
for i in $(seq 1 30); do
    put A/C$i.h <<<"class C$i { public: int f() { return $i; } };"
    [ $((i % 2)) = 1 ] && printf 'refines class C%d {\n    long f() { return 2; }\n};\n' $i | put B/C$i.h
done
put B/C20.h <<<$'refines class C20 {\n    int g() { return 2; }\n}'
yes $'\x01 x \x02 y \x7f' | head -c 2000 | put B/C22.h
for threads in 1 8; do
    (cd "$PL" && MOSA_THREADS=$threads "$TOOL" -o="$PL/out$threads" p.equation >"$WORK/out$threads" 2>"$WORK/err$threads")
    echo $? >"$WORK/rc$threads"
done
[ "$(cat "$WORK/rc1") $(cat "$WORK/rc8")" = "1 1" ] || fail "threads: exit codes $(cat "$WORK/rc1") $(cat "$WORK/rc8")"
grep -q "B/C3.h(2) : error: the refinement f() returns" "$WORK/err1" || fail "threads: no fault before the parse: $(cat "$WORK/err1")"
cmp -s "$WORK/err1" "$WORK/err8" || fail "threads: the messages differ: $(diff "$WORK/err1" "$WORK/err8")"
cmp -s "$WORK/out1" "$WORK/out8" || fail "threads: the progress differs: $(diff "$WORK/out1" "$WORK/out8")"
cmp -s <(grep '<MSG' "$PL/out1/mosac.log.xml") <(grep '<MSG' "$PL/out8/mosac.log.xml") ||
    fail "threads: the logs differ: $(diff <(grep '<MSG' "$PL/out1/mosac.log.xml") <(grep '<MSG' "$PL/out8/mosac.log.xml") | head)"

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "mistakes_messages: all passed"
