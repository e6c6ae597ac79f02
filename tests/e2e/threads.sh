#!/bin/bash
# A run on several threads writes the same files and prints the same console
# as a run on one: a generated product line and the bundled examples are
# composed both ways (from scratch and again unchanged) and compared, and so
# are lines whose modules fail to parse, where files parsed ahead on other
# threads must not show their messages before the run reaches them.
# Usage: threads.sh <mosa++> <fixtures-dir>
set -u
source "$(dirname "$0")/lib/args.bash" "$@"
source "$(dirname "$0")/lib/common.bash" "$1"
SAME=$(cd "$(dirname "$0")/../../bench" && pwd)/same_outputs.sh
bash "$SAME" --threads "$1" 150 || fail "the outputs differ with the number of threads"

# Composes $WORK/pl on 1 and on 4 threads; the consoles and logs (the
# output folder's name aside), exit codes and outputs must be the same. $PREPARE,
# when set, is called with each output folder before the run.
same_on_threads() { # what
    local t rc
    for t in 1 4; do
        rm -rf "$WORK/out$t"
        [ -z "${PREPARE:-}" ] || "$PREPARE" "$WORK/out$t"
        (cd "$WORK/pl" && MOSA_THREADS=$t "$TOOL" -o="$WORK/out$t" p.equation >"$WORK/console$t" 2>&1)
        rc=$?
        sed -i "s|$WORK/out$t|OUT|g" "$WORK/console$t"
        echo "rc $rc" >>"$WORK/console$t"
    done
    diff "$WORK/console1" "$WORK/console4" >/dev/null ||
        { fail "$1: the console differs"; diff "$WORK/console1" "$WORK/console4"; }
    diff -r -x mosac.log.xml -x mosac.record "$WORK/out1" "$WORK/out4" >/dev/null ||
        fail "$1: the outputs differ"
    # The log names the output folder; else it is the same.
    for t in 1 4; do
        [ ! -f "$WORK/out$t/mosac.log.xml" ] || sed "s|$WORK/out$t|OUT|g" "$WORK/out$t/mosac.log.xml" >"$WORK/log$t"
    done
    [ ! -f "$WORK/log1" ] || diff "$WORK/log1" "$WORK/log4" >/dev/null || fail "$1: the logs differ"
    rm -f "$WORK/log1" "$WORK/log4"
}

# Classes named so that the failing ones are parsed between good ones.
mistakes_line() { # text of the module of Beta in layer A
    rm -rf "$WORK/pl"
    mkdir -p "$WORK/pl/A" "$WORK/pl/B"
    printf 'A\nB\n' >"$WORK/pl/p.equation"
    local c
    for c in Alpha Delta Gamma Omega; do
        echo "class $c { public: int f() { return 1; } };" >"$WORK/pl/A/$c.h"
        echo "refines class $c { public: int f() { return super::f() + 1; } };" >"$WORK/pl/B/$c.h"
    done
    cat >"$WORK/pl/A/Beta.h"
    echo 'class Zeta { public: int g() { return 2; } ' >"$WORK/pl/A/Zeta.h"
    find "$WORK/pl" -exec touch -d '-1 hour' {} +
}

mistakes_line <<<'class Beta { public: int f() { return 1; } } int x;'
same_on_threads "a missing semicolon and an open brace"
grep -q 'rc 1' "$WORK/console1" || fail "a module that fails to parse did not fail the run"
mistakes_line <<<'class Beta { public: int f() { return 1; } }; )'
same_on_threads "a bracket that closes nothing and an open brace"

# Mistakes found while classes are composed side by side: each failing
# class reports at its place in class order, and the good ones are written.
mistakes_line <<<'class Beta { int f() { return 1; } public: int g() { return f(); } };'
echo 'refines class Beta { int f() { return super::f() + 1; } };' >"$WORK/pl/B/Beta.h"
echo 'class Zeta { int f() { return 1; } public: int g() { return f(); } };' >"$WORK/pl/A/Zeta.h"
echo 'refines class Zeta { int f() { return super::f() + 1; } };' >"$WORK/pl/B/Zeta.h"
find "$WORK/pl" -exec touch -d '-1 hour' {} +
same_on_threads "refinements of private methods in two classes"
grep -q 'Zeta.h(1) : error' "$WORK/console4" || fail "the second failing class was not reported"
[ -f "$WORK/out4/Omega.h" ] || fail "a good class beside failing ones was not written"

# Code after the class that cannot be composed, in two classes.
mistakes_line <<<'class Beta { public: int f() { return 1; } }; auto b = 1;'
echo 'class Zeta { public: int f() { return 1; } }; auto z = 2;' >"$WORK/pl/A/Zeta.h"
find "$WORK/pl" -exec touch -d '-1 hour' {} +
same_on_threads "variables declared with auto after two classes"
grep -q 'Zeta.h(1) : error' "$WORK/console4" || fail "the code after the second class was not reported"

# A class with a mixin among classes whose modules are parsed ahead: the
# mixin is expanded in class order, and a module after it still fails at
# its place; without that module the run writes the class with the mixin.
mistakes_line <<<'class Beta : mixin Gamma { public: int h() { return 3; } };'
same_on_threads "a mixin among classes parsed ahead, and a module that fails"
grep -q 'rc 1' "$WORK/console1" || fail "a module that fails to parse after a mixin did not fail the run"
echo 'class Zeta { public: int g() { return 2; } };' >"$WORK/pl/A/Zeta.h"
find "$WORK/pl" -exec touch -d '-1 hour' {} +
same_on_threads "a mixin among classes parsed ahead"
grep -q 'rc 0' "$WORK/console4" && grep -q 'int h()' "$WORK/out4/Beta.h" && grep -q 'int f()' "$WORK/out4/Beta.h" ||
    fail "the class with a mixin was not written with the mixin's members"

# Outputs that cannot be written, of two classes written side by side:
# each failure is reported at its class's place.
foreign_outputs() { # output folder
    mkdir -p "$1/Omega.h"
    echo 'int old;' >"$1/Delta.h"
}
mistakes_line <<<'class Beta { public: int f() { return 1; } };'
rm "$WORK/pl/A/Zeta.h"
PREPARE=foreign_outputs same_on_threads "outputs that cannot be written"
[ "$(grep -c 'cannot write file' "$WORK/console4")" = 2 ] || fail "not both outputs were reported"

# A mistake in the class composed last of a line large enough to be composed
# a part at a time: what the earlier parts wrote must not stay behind when
# the run composes the line anew, all at once.
GEN=$(dirname "$(realpath "$1")")/bench/ProductLineGen
rm -rf "$WORK/gen" "$WORK/pl"
"$GEN" "$WORK/gen" 150 >/dev/null || fail "the product line was not generated"
mv "$WORK/gen/layers" "$WORK/pl"
mv "$WORK/pl/pl.equation" "$WORK/pl/p.equation"
last=$(cd "$WORK/pl" && "$TOOL" -o="$WORK/out0" p.equation | sed -n 's|^F5/\(C[0-9]*\) .*|\1|p' | tail -1)
[ -n "$last" ] || fail "the class composed last was not found"
cp "$WORK/pl/F5/$last.h" "$WORK/good.h"
sed -i 's/^};$/} int broken;/' "$WORK/pl/F5/$last.h"
find "$WORK/pl" -exec touch -d '-1 hour' {} +
same_on_threads "a module that fails to parse in the class composed last"
grep -q 'rc 1' "$WORK/console4" || fail "the module that fails to parse did not fail the run"
cp "$WORK/good.h" "$WORK/pl/F5/$last.h"
sed -i '0,/^public:$/s//private:/' "$WORK/pl/Base/$last.h"
find "$WORK/pl" -exec touch -d '-1 hour' {} +
same_on_threads "refinements of private methods in the class composed last"
grep -q 'rc 1' "$WORK/console4" && [ -f "$WORK/out4/C00000.h" ] ||
    fail "the good classes beside a failing one were not written"

[ "$FAILS" = 0 ] && echo "PASS" || exit 1
