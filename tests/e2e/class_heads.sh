#!/bin/bash
# Class heads, base lists and namespace wrappings from a grammar
# (scripts/classheads.py): one case of every form beside random ones, each a
# class introduced and refined through super calls in two or three layers,
# composed into one line whose program must print what the layers mean; the
# forms the tool refuses end in a located error at the module that holds
# them. Beside it, a function whose head is a macro call (`HELPER(x) {`)
# stays a function, while a block a macro opens around a class is the
# class's namespace. scripts/classheads.sh runs many more cases.
# Usage: class_heads.sh <mosa++> <fixtures-dir>
set -u
source "$(dirname "$0")/lib/args.bash" "$@"
GEN="$(dirname "$0")/../../scripts/classheads.py"
status=0
python3 "$GEN" "$1" --all --seed 1 || status=1
python3 "$GEN" "$1" --count 30 --seed 5 || status=1

. "$(dirname "$0")/lib/common.bash"
D=$WORK/fn
mkdir -p "$D/base" "$D/ext"
printf 'base\next\n' >"$D/p.equation"
cat >"$D/base/Buf.h" <<'EOT'
#include <cstdio>
#define HELPER_FN(n) void n()
#define LIB_BEGIN(n) namespace n
LIB_BEGIN(lib) {
class Buf {
public:
    int f() { return 1; }
};
}

HELPER_FN(helper) {
    struct Local { int v = 3; };
    std::printf("helper %d\n", Local{}.v);
}
EOT
cat >"$D/ext/Buf.h" <<'EOT'
LIB_BEGIN(lib) {
refines class Buf {
public:
    int f() { return super::f() + 1; }
};
}
EOT
cat >"$D/main.cpp" <<'EOT'
#include "Buf.h"
int main() { helper(); lib::Buf b; std::printf("%d\n", b.f()); }
EOT
find "$D" -type f -exec touch -d '-10 seconds' {} +
run_in "$D" -o=out p.equation
expect_rc "macro function" 0
lacks "macro function" "warning"
if g++ -std=c++20 -Wall -Wextra -Werror -I"$D/out" "$D/main.cpp" $(find "$D/out" -name '*.cpp') -o "$D/prog" 2>"$WORK/gcc"; then
    got=$("$D/prog")
    [ "$got" = "helper 3
2" ] || fail "macro function: the program printed '$got'"
else
    fail "macro function: the product does not compile"
    cat "$WORK/gcc"
fi
[ $FAILS = 0 ] || status=1
exit $status
