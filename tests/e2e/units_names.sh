#!/bin/bash
# Names the composition generates beside the user's: a refined method's
# lower version is renamed ("<layer>_add"), and a class composed per binding
# unit gets members, parameters and classes of the tool's. A user's own
# member, type or call of such a name keeps its meaning, in the static
# composition and with a unit loaded at run time (the renamed version takes
# another name), or is an error at the module's line where the generated
# name cannot be moved; so are a unit named like the namespace, plain files
# named like the generated files, and a class whose factory name another
# class's role takes. Layer names that are no identifiers, or that C++
# keeps for itself, still give renamed versions that compile, and the
# #line directives of a layer folder holding '"' do too; a layer name
# holding '\' is an error at its line.
# Usage: units_names.sh <mosa++> <fixtures-dir>
set -u
source "$(dirname "$0")/lib/args.bash" "$@"
source "$(dirname "$0")/lib/product.bash"
source "$(dirname "$0")/lib/common.bash" "$1"
source "$(dirname "$0")/lib/mistakes.bash"
RUNTIME=$(cd "$2/../../examples/units/runtime" && pwd)

# Compiles $PL/main.cpp with the sources of $PL/out and the runtime headers
# under address and undefined-behaviour checks, and checks what it prints.
runs() {
    local name=$1 expected=$2 got
    if ! g++ -std=c++17 -Wall -Wextra -Werror $(checked -fsanitize=address,undefined -fno-sanitize-recover=all) \
        -I"$PL/out" -I"$RUNTIME" "$PL/main.cpp" $(find "$PL/out" -name '*.cpp' | sort) -o "$PL/prog" 2>"$PL/gcc"; then
        fail "$name: the composed sources do not compile: $(head -20 "$PL/gcc")"
        return
    fi
    got=$(ASAN_OPTIONS=detect_leaks=1 "$PL/prog" 2>&1)
    [ "$got" = "$expected" ] || fail "$name: the program prints '$got', expected '$expected'"
}

# composed NAME EXPECTED: composes $PL without a message (with -noline
# unless NOLINE is set empty) and runs it.
composed() {
    compose_line ${NOLINE--noline}
    [ "$RC" = 0 ] || { fail "$1: exit code $RC; console:
$OUT"; return; }
    grep -q 'warning\|error' <<<"$OUT" && fail "$1: messages in:
$OUT"
    runs "$@"
}

# Class A: base introduces it with the user's member $1, mid refines add,
# calling $2, and the constructor and destructor, top refines add again.
# With $3 = dynamic, top is loaded at run time and main.cpp builds the units.
user_line() {
    local member=$1 use=$2 how=$3
    if [ "$how" = dynamic ]; then
        new_line 'base\nmid\ntop dynamicload'
        put_setup base/Setup.h top
        put main.cpp <<'EOF'
#include <cstdio>
#include "A.h"
#include "Setup.h"
int main()
{
    Feature* top = Setup::Build();
    A* a = static_cast<p&>(*top).New_A();
    std::printf("%d\n", a->add(1));
    delete a;
    delete top->GetSuperLayer();
    delete top;
}
EOF
    else
        new_line 'base\nmid\ntop'
        put main.cpp <<'EOF'
#include <cstdio>
#include "A.h"
int main()
{
    A* a = new A;
    std::printf("%d\n", a->add(1));
    delete a;
}
EOF
    fi
    put base/A.h <<EOF
#include <cstdio>
class A {
public:
    A() { std::printf("A "); }
    virtual ~A() { std::printf("~A\n"); }
    int add(int x) { return x + 1; }
    $member
};
EOF
    put mid/A.h <<EOF
refines class A {
public:
    A() { std::printf("mid "); }
    ~A() { std::printf("~mid "); }
    int add(int x) { return super::add(x) * 10 + ($use); }
};
EOF
    put top/A.h <<'EOF'
refines class A {
public:
    int add(int x) { return super::add(x) + 1000; }
};
EOF
}

# --- A user's name that a renamed lower version would take. ---
while IFS='|' read -r member use value; do
    for how in static dynamic; do
        user_line "$member" "$use" $how
        composed "user's $member beside the renamed versions ($how)" "A mid $((1020 + value))
~mid ~A"
    done
done <<'EOF'
int base_add(long x) { return int(x) * 100; }|base_add(2)|200
int base_add(int x) { return x * 100; }|base_add(3)|300
int base_add = 400;|base_add|400
struct base_add { int v = 500; };|base_add().v|500
int base_A() { return 600; }|base_A()|600
int base_dtor_A() { return 700; }|base_dtor_A()|700
int mid_add(long x) { return int(x) * 8; }|mid_add(100)|800
EOF

# The same in a Java line.
if command -v javac >/dev/null && command -v java >/dev/null; then
    new_line 'base\ntop'
    put base/A.java <<'EOF'
public class A {
    int add(int x) { return x + 1; }
    int base_add(long x) { return (int) x * 100; }
}
EOF
    put top/A.java <<'EOF'
refines class A {
    int add(int x) { return super.add(x) + base_add(2); }
}
EOF
    compose_line -noline
    expect_rc "Java: user's base_add beside the renamed version" 0
    cat >"$PL/out/Main.java" <<'EOF'
public class Main { public static void main(String[] a) { System.out.println(new A().add(1)); } }
EOF
    if (cd "$PL/out" && javac -Werror A.java Main.java 2>"$PL/javac"); then
        got=$(cd "$PL/out" && java Main)
        [ "$got" = 202 ] || fail "Java: user's base_add beside the renamed version prints '$got', expected 202"
    else
        fail "Java: user's base_add beside the renamed version does not compile: $(cat "$PL/javac")"
    fi
fi

# --- Layers whose names give the same or no identifier. ---
while IFS='|' read -r equation expected; do
    new_line "$equation"
    first=1
    for layer in $(printf "$equation"); do
        if [ $first = 1 ]; then
            put "$layer/A.h" <<'EOF'
#include <cstdio>
class A {
public:
    A() { std::printf("A "); }
    int add(int x) { return x + 1; }
};
EOF
        else
            put "$layer/A.h" <<'EOF'
refines class A {
public:
    A() { std::printf("A "); }
    int add(int x) { return super::add(x) * 10; }
};
EOF
        fi
        first=0
    done
    put main.cpp <<'EOF'
#include <cstdio>
#include "A.h"
int main() { A a; std::printf("%d\n", a.add(1)); }
EOF
    NOLINE= composed "layers $equation" "$expected"
done <<'EOF'
2fast\ntop|A A 20
base\nspell-check\nspell_check\ntop|A A A A 2000
__x\n_Upper\nclass|A A A 200
base\n1\n2|A A A 200
base\na"b\ntop|A A A 200
EOF

new_line 'A\nb\\c'
put A/K.h <<'EOF'
class K {};
EOF
put 'b\c/K.h' <<'EOF'
refines class K {};
EOF
mistake "layer name holding a backslash" "p.equation(2)" "'b\\c' is no layer name: '\\' separates no folders of a layer" K

# --- Names of the composition per binding unit in the user's modules. ---
# Class K of layer A with the member $1 at line 4, refined in the
# dynamically loaded layer B.
unit_line() {
    new_line 'A\nB dynamicload'
    put A/K.h <<EOF
class K {
public:
    virtual ~K() {}
    $1
    int f() { return 1; }
};
EOF
    put B/K.h <<'EOF'
refines class K {
public:
    int f() { return super::f() * 10 + 1; }
};
EOF
}
while IFS='|' read -r member word; do
    unit_line "$member"
    mistake "per-unit class writing $word" "A/K.h(4)" \
        "the name $word clashes with" K
done <<'EOF'
K* final = nullptr;|final
int SetFinal(K*) { return 0; }|SetFinal
void SetSuper(int) {}|SetSuper
int GetSPL() const { return 0; }|GetSPL
void SetSplPtr(int) {}|SetSplPtr
int __SPL_PTR = 0;|__SPL_PTR
void Construct__() {}|Construct__
int GetSuper_K() const { return 0; }|GetSuper_K
struct K__Decorator {};|K__Decorator
K(int spl) {}|spl
K* pFinal = nullptr;|pFinal
int p() { return 0; }|p
EOF

# A class that holds the product-line pointer gets a constructor parameter
# spl: a user's spl in it is an error only then.
unit_line ''
put A/Holder.h <<'EOF'
#include "K.h"
class Holder {
public:
    Holder(int spl) : m_n(spl) {}
    int f() { K* k = new K; int v = k->f() + m_n; delete k; return v; }
    int m_n;
};
EOF
mistake "spl in a class that needs the product line" "A/Holder.h(4)" \
    "the name spl clashes with the parameter that hands the product line to every constructor of Holder" Holder

# A unit's layer class named like the namespace the classes are written in.
for space in app::B base; do
    unit_line ''
    run_in "$PL" -namespace=$space -o="$PL/out" p.equation
    where=$([ $space = base ] && echo 1 || echo 2)
    check_mistake "unit named like the namespace $space" "$PL/p.equation($where)" \
        "names its layer class ${space#app::} like the namespace $space the classes are written in (-namespace)" K
done

# Plain files named like the files of the generated classes.
for file in B.cpp PlCreate.cpp base.cpp; do
    unit_line ''
    put "A/$file" <<'EOF'
int helper() { return 3; }
EOF
    mistake "plain file $file" "A/$file(1)" \
        "not appended: $file of the output is the file of the"
done

# The product line makes K in its role as New_K_Role(), the factory name
# of a class K_Role composed per unit too.
unit_line ''
put A/K_Role.h <<'EOF'
class K_Role {
public:
    virtual ~K_Role() {}
    int f() { return 2; }
};
EOF
put B/K_Role.h <<'EOF'
refines class K_Role {
public:
    int f() { return super::f() + 1; }
};
EOF
mistake "class named like the role factory of another" "A/K_Role.h(1)" \
    "class K_Role is composed per binding unit, and its factory New_K_Role() would clash with the one that makes class K in its role" K_Role

# `final` as a specifier, and parameters named like the locals and
# parameters of the generated forwarders and factories, are the user's own.
unit_line 'virtual int g(int below) final { return below; }
    static int h(int spl, int below) { return spl + below; }'
put B/K.h <<'EOF'
refines class K {
public:
    int f() { return super::f() * 10 + g(2) + h(30, 400); }
};
EOF
put_setup A/Setup.h B
put main.cpp <<'EOF'
#include <cstdio>
#include "K.h"
#include "Setup.h"
int main()
{
    Feature* top = Setup::Build();
    K* k = static_cast<p&>(*top).New_K(5);
    std::printf("%d\n", k->f());
    delete k;
    delete top->GetSuperLayer();
    delete top;
}
EOF
mistake "spl of a static method of a per-unit class" "A/K.h(5)" "the name spl clashes with" K
put A/K.h <<'EOF'
class K {
public:
    K(int outer, int upper = 2, int object = 0, int below = 0) : m(outer + upper + object + below) {}
    virtual ~K() {}
    virtual int g(int below) final { return below; }
    static int h(int count, int below) { return count + below; }
    int f() { return m; }
    int m;
};
EOF
composed "final specifier and parameters named like the generated ones" 502

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "user names beside generated ones keep their meaning"
