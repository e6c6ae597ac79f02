#!/bin/bash
# C++ forms in a class composed per binding unit. Forms the chain of unit
# objects cannot keep must be an error naming the file and line, with
# nothing of the class left; forms it keeps but that the tool warns about
# (member templates, function-try-blocks of methods) must print what the
# static composition of the same layers prints, under the sanitizers.
# Usage: units_forms.sh <mosa++> <fixtures-dir>
set -u
source "$(dirname "$0")/lib/args.bash" "$@"
source "$(dirname "$0")/lib/product.bash"
source "$(dirname "$0")/lib/common.bash" "$1"
source "$(dirname "$0")/lib/mistakes.bash"
RUNTIME=$(cd "$2/../../examples/units/runtime" && pwd)

# Class K introduced in A with the body given on stdin (the lines between
# the braces, a destructor included), refined in the dynamically loaded B.
k_line() {
    new_line 'A\nB dynamicload'
    mkdir -p "$PL/A"
    {
        echo '#include <memory>'
        echo 'class K {'
        echo 'public:'
        echo '    virtual ~K() {}'
        cat
        echo '};'
    } >"$PL/A/K.h"
    put B/K.h <<'EOF'
refines class K {
public:
    int f() { return super::f() + 1; }
};
EOF
}

# --- Member variables of another unit, however named. ---
for form in 'this->m_v' 'K::m_v' '(*this).m_v' '(s > m_v)' '(2 * m_v)' '(s & m_v)'; do
    new_line 'A\nB dynamicload'
    put A/K.h <<'EOF'
class K {
public:
    virtual ~K() {}
    int f() { return m_v; }
protected:
    int m_v = 3;
};
EOF
    put B/K.h <<EOF
refines class K {
public:
    int f() { int s = 5; return super::f() + $form + s; }
};
EOF
    mistake "member variable of another unit as $form" "B/K.h(3)" \
        "m_v is a member variable of K in another binding unit: code of binding unit B cannot reach it" K
done

# --- Forms the unit objects cannot hold. ---
k_line <<'EOF'
    int f() { auto g = [*this] { return 1; }; return g(); }
EOF
mistake "a lambda copying the object" "A/K.h(5)" "[*this] copies the object" K

k_line <<'EOF'
    K(int v) : m_v(v) {}
    K() : K(7) {}
    int f() { return m_v; }
    int m_v;
EOF
mistake "a delegating constructor" "A/K.h(6)" \
    "constructor K() delegates to another constructor of K, which is composed per binding unit" K

k_line <<'EOF'
    struct Opt { int k; };
    explicit K(Opt o) : m_v(o.k) {}
    int f() { return m_v; }
    int m_v;
EOF
mistake "a constructor parameter of a nested type" "A/K.h(6)" \
    "constructor K(Opt) names Opt, which is declared inside K; K is composed per binding unit, and the product line's factories, declared before the class, cannot name it; declare Opt in a header of its own" K

k_line <<'EOF'
    enum Mode { Low, High };
    K(int v, int m = High) : m_v(v + m) {}
    int f() { return m_v; }
    int m_v;
EOF
mistake "a default argument naming a nested enumerator" "A/K.h(6)" "names High, which is declared inside K" K

k_line <<'EOF'
    using Level = int;
    static int scale(Level l) { return l * 2; }
    int f() { return scale(2); }
EOF
mistake "a static method naming a nested type" "A/K.h(6)" \
    "static method scale(Level) names Level, which is declared inside K" K

k_line <<'EOF'
    explicit K(std::unique_ptr<int> p) : m_v(*p) {}
    int f() { return m_v; }
    int m_v;
EOF
mistake "a move-only constructor parameter" "A/K.h(5)" \
    "constructor K(std::unique_ptr<int>) takes a parameter that can only be moved (a std::unique_ptr)" K

k_line <<'EOF'
    K(const std::unique_ptr<int>& p, int&& k) : m_v(*p + k) {}
    int f() { return m_v; }
    int m_v;
EOF
mistake "an rvalue-reference constructor parameter" "A/K.h(5)" "takes a parameter that can only be moved (an rvalue reference)" K

k_line <<'EOF'
    K(int v) try : m_v(v) {} catch (...) { throw; }
    int f() { return m_v; }
    int m_v;
EOF
mistake "a constructor's function-try-block" "A/K.h(5)" \
    "function-try-block of K in class K, which is composed per binding unit" K

k_line <<'EOF'
    int f() { return m_v; }
    friend int peek(const K& k) { return k.m_v; }
    int m_v = 1;
EOF
mistake "a friend naming a member variable" "A/K.h(6)" \
    "friend function of K names the member variable m_v of an object of it" K

new_line 'A\nB dynamicload'
put A/K.h <<'EOF'
class K {
public:
    virtual ~K() {}
    int f() { return m_v; }
    friend int peek(const K& k);
    int m_v = 1;
};

int peek(const K& k) { return k.m_v; }
EOF
put B/K.h <<'EOF'
refines class K {
public:
    int f() { return super::f() + 1; }
};
EOF
mistake "a function after the class naming a member variable" "A/K.h(9)" \
    "this function after class K names the member variable m_v of an object of it" K

new_line 'A\nB dynamicload'
put A/K.h <<'EOF'
class K {
public:
    virtual ~K() {}
    template <typename T> T twice(T t) const { return t + t; }
    int f() { return twice(1); }
};
EOF
put B/K.h <<'EOF'
refines class K {
public:
    int f() { return super::f() + twice(2); }
};
EOF
mistake "a member template of another unit" "B/K.h(3)" \
    "twice is a member template of K in another binding unit: a member template gets no interface method" K

new_line 'A\nB dynamicload'
put A/K.h <<'EOF'
template <typename T>
class K {
public:
    virtual ~K() {}
    T f() { return T(); }
};
EOF
put B/K.h <<'EOF'
template <typename T>
refines class K {
public:
    T f() { return super::f() + 1; }
};
EOF
mistake "a class template in two units" "A/K.h(1)" \
    "class template K has modules in more than one binding unit, and a class template cannot be composed per binding unit" K

# A type declared before the class, named by a method of the interface.
new_line 'A\nB dynamicload'
put A/K.h <<'EOF'
enum Color { Red, Green };
class K {
public:
    virtual ~K() {}
    int f() { return 1; }
    int paint(Color c = Green) { return c; }
};
EOF
put B/K.h <<'EOF'
refines class K {
public:
    int f() { return super::f() + 1; }
};
EOF
mistake "a method naming a type declared before the class" "A/K.h(6)" \
    "method paint(Color) names Color, which a module of K declares before the class" K

# Code after the class that users would need from a header.
for after in 'inline int twice(int x) { return 2 * x; }' 'struct Point { int x; };' 'using Size = int;' \
    'template <typename T> T one() { return T(1); }' 'constexpr int limit = 3;'; do
    new_line 'A\nB dynamicload'
    put A/K.h <<EOF
class K {
public:
    virtual ~K() {}
    int f() { return 1; }
};

$after
EOF
    put B/K.h <<'EOF'
refines class K {
public:
    int f() { return super::f() + 1; }
};
EOF
    mistake "after the class: $after" "A/K.h(7)" "this declaration after class K defines no member of it" K
done

# --- Forms kept with a warning: the dynamic product prints what the
# static one does. main.cpp makes objects with NEW(K). ---
same_as_static() { # NAME EXPECTED
    local name=$1 expected=$2 mode got
    printf 'A\nB\n' >"$PL/s.equation"
    find "$PL" -type f -exec touch -d '-1 minute' {} +
    for mode in s p; do
        run_in "$PL" -noline -o="$PL/out-$mode" $mode.equation
        [ "$RC" = 0 ] || { fail "$name ($mode): exit code $RC; console:
$OUT"; return; }
        local flags=""
        [ $mode = p ] && flags="-DUNITS -I$RUNTIME"
        if ! g++ -std=c++17 -Wall -Wextra $(checked -g -fsanitize=address,undefined) $flags -I"$PL/out-$mode" "$PL/main.cpp" \
            $(find "$PL/out-$mode" -name '*.cpp' | sort) -o "$PL/prog-$mode" 2>"$PL/gcc"; then
            fail "$name ($mode): the composed sources do not compile: $(head -20 "$PL/gcc")"
            return
        fi
        got=$(ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1 "$PL/prog-$mode" 2>&1)
        [ "$got" = "$expected" ] || fail "$name ($mode): the program prints '$got', expected '$expected'"
    done
}

main_with_units() {
    put_setup A/Setup.h B
    put main.cpp <<'EOF'
#include "K.h"
#include <cstdio>
#ifdef UNITS
#include "Setup.h"
#else
class Feature;
#endif
int main()
{
#ifdef UNITS
    Feature* top = Setup::Build();
    K* k = static_cast<p&>(*top).New_K();
#else
    K* k = new K;
#endif
    std::printf("%d\n", k->f());
    delete k;
#ifdef UNITS
    while (top) {
        Feature* below = top->GetSuperLayer();
        delete top;
        top = below;
    }
#endif
    return 0;
}
EOF
}

new_line 'A\nB dynamicload'
put A/K.h <<'EOF'
class K {
public:
    virtual ~K() {}
    template <typename T> T twice(T t) const { return t + t; }
    int f() { return twice(3) + this->twice(1); }
};
EOF
put B/K.h <<'EOF'
refines class K {
public:
    int f() { return super::f() * 10; }
};
EOF
main_with_units
same_as_static "a member template called in its own unit" 80

new_line 'A\nB dynamicload'
put A/K.h <<'EOF'
#include <stdexcept>
class K {
public:
    virtual ~K() {}
    virtual int g(int x) { if (x < 0) throw std::logic_error("negative"); return x; }
    int f()
    try {
        return g(-1);
    } catch (std::logic_error const&) {
        return 7;
    }
};
EOF
put B/K.h <<'EOF'
refines class K {
public:
    int f() { return super::f() * 10; }
};
EOF
main_with_units
same_as_static "a method's function-try-block" 70

# Member objects of a unit's layers on both sides of another unit's layer
# that holds member objects: the parts cannot make them in layer order.
new_line 'A\nT dynamicload\nL'
put A/Probe.h <<'EOF'
#include <cstdio>
struct Probe {
    explicit Probe(char const* n) : m_n(n) { std::printf("make %s\\n", n); }
    char const* m_n;
};
EOF
put A/K.h <<'EOF'
#include "Probe.h"
class K {
public:
    K() : m_a("A") {}
    virtual ~K() {}
    Probe m_a;
};
EOF
put T/K.h <<'EOF'
refines class K {
public:
    K() : m_t("T") {}
    Probe m_t;
};
EOF
put L/K.h <<'EOF'
refines class K {
public:
    K() : m_l("L") {}
    Probe m_l;
};
EOF
mistake "member objects on both sides of another unit's layer" "L/K.h(4)" \
    "m_l is a member object of K in binding unit base, whose part makes the member objects of all its layers at once: it would be made before those of layer T of binding unit T below it" K

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "all per-unit forms hold or are errors"
