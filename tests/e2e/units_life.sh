#!/bin/bash
# Objects of classes composed per binding unit are made and destroyed as the
# static composition of the same layers makes and destroys them, with every
# unit set: member objects first (lowest unit first), then the constructor
# bodies of every layer bottom first, whichever unit holds them; destructor
# bodies highest layer first, then the member objects. A constructor that
# throws at any point destroys what was made and runs no destructor body.
# Objects that need the product line get it: locals and member objects of
# a class that makes per-unit objects, make_unique, make_shared and
# new (std::nothrow) of a per-unit class. Both products are built with the
# address, leak and undefined-behaviour checkers. What the scheme cannot
# keep is an error naming the file and line.
# Usage: units_life.sh <mosa++> <fixtures-dir>
set -u
source "$(dirname "$0")/lib/args.bash" "$@"
source "$(dirname "$0")/lib/units.bash" "$1" "$2"
export ASAN_OPTIONS=detect_leaks=1

# The parts every line shares: Setup (the units named as arguments, on the
# unit base), a member object that tells when it is made and dropped (or
# throws instead), and a main program that runs $1 with NEW(X) for
# `new X` and `spl.New_X`.
common() { # folder body-of-main
    mkdir -p "$1/base"
    cat >"$1/base/Setup.h" <<'EOF2'
#include "Feature.h"
class Setup {
public:
    static Feature* Layer(char const* name) { return PlCreate::CreateLayer(name); }
};
EOF2
    cat >"$1/base/Note.h" <<'EOF2'
#include <cstdio>
#include <stdexcept>
class Note {
public:
    Note(const char* name, bool fail = false) : m_name(name)
    {
        if (fail)
            throw std::runtime_error(name);
        std::printf("make %s\n", m_name);
    }
    ~Note() { std::printf("drop %s\n", m_name); }
    const char* m_name;
};
EOF2
    cat >"$1/main.cpp" <<EOF2
#include "A.h"
#include <cstdio>
#include <stdexcept>
#ifdef UNITS
#include "Setup.h"
#define NEW(T, ...) spl.New_##T(__VA_ARGS__)
#else
#define NEW(T, ...) new T(__VA_ARGS__)
#endif

int main(int argc, char** argv)
{
#ifdef UNITS
    Feature* layers[5] = {Setup::Layer("base")};
    int count = 1;
    for (int i = 1; i < argc && count < 5; ++i) {
        layers[count] = Setup::Layer(argv[i]);
        layers[count]->SetSuperLayer(layers[count - 1]);
        ++count;
    }
    pl& spl = static_cast<pl&>(*layers[count - 1]);
#else
    (void)argc;
    (void)argv;
#endif
$2
#ifdef UNITS
    while (count-- > 0)
        delete layers[count];
#endif
    return 0;
}
EOF2
}

# Composes $1/pl.equation once and compares its program, for each row
# "unit names|layers" of stdin, with the static composition of the layers.
compare() { # folder
    local dir=$1 units layers expected got
    find "$dir" -type f -exec touch -d '-10 seconds' {} +
    if compose "$dir" pl.equation units && ! grep -q "warning\|error" "$dir/units.console"; then
        pass
    else
        fail "composing with units:"$'\n'"$(cat "$dir/units.console")"
        return
    fi
    build "$dir" units units_prog -DUNITS || return
    while IFS='|' read -r units layers; do
        CASE="$(basename "$dir") units '$units'"
        printf '%s\n' $layers >"$dir/static.equation"
        rm -rf "$dir/static"
        compose "$dir" static.equation static || fail "static composition: $(cat "$dir/static.console")"
        build "$dir" static static_prog || continue
        expected=$("$dir/static_prog" 2>&1)
        got=$("$dir/units_prog" $units 2>&1)
        if [ "$got" = "$expected" ]; then
            pass
        else
            fail "the units print what the static composition does not:"$'\n'"$(diff <(echo "$expected") <(echo "$got"))"
        fi
    done
}

# Four layers in three units, one block each: member objects in every layer,
# bodies that call a method a higher unit refines, and a throw at every
# point of the making (the argument `fail` says where).
CASE=blocks
DIR=$WORK/blocks
common "$DIR" '    for (int fail = 0; fail <= 8; ++fail) {
        std::printf("-- fail %d\n", fail);
        try {
            A* a = NEW(A, 2, fail);
            A* b = NEW(A);
            std::printf("made %d %d\n", a->x(), b->x());
            delete b;
            delete a;
        } catch (std::exception const& e) {
            std::printf("caught %s\n", e.what());
        }
    }'
mkdir -p "$DIR/mid" "$DIR/trace" "$DIR/audit"
cat >"$DIR/base/A.h" <<'EOF2'
#include <cstdio>
#include <stdexcept>
#include "Note.h"
class A {
public:
    A() : m_b("base0"), m_x(0) { std::printf("base ctor0 %s\n", who()); }
    A(int x, int fail = 0) : m_b("base", fail == 1), m_x(x)
    {
        std::printf("base ctor %d %s\n", x, who());
        if (fail == 5)
            throw std::runtime_error("base body");
    }
    virtual ~A() { std::printf("base dtor %s\n", who()); }
    virtual const char* who() const { return "base"; }
    int x() const { return m_x; }
private:
    Note m_b;
    int m_x;
};
EOF2
cat >"$DIR/mid/A.h" <<'EOF2'
refines class A {
public:
    A(int y, int f) : m_m("mid", f == 2)
    {
        std::printf("mid ctor %d %s\n", y, this->who());
        if (f == 6)
            throw std::runtime_error("mid body");
    }
    ~A() { std::printf("mid dtor %s\n", this->who()); }
private:
    Note m_m{"mid0"};
};
EOF2
cat >"$DIR/trace/A.h" <<'EOF2'
refines class A {
public:
    A(int x, int fail) : m_t("trace", fail == 3)
    {
        std::printf("trace ctor %d %s\n", x, who());
        if (fail == 7)
            throw std::runtime_error("trace body");
    }
    ~A() { std::printf("trace dtor %s\n", who()); }
    const char* who() const { return "trace"; }
private:
    Note m_t{"trace0"};
};
EOF2
cat >"$DIR/audit/A.h" <<'EOF2'
refines class A {
public:
    A(int x, int fail) : m_a("audit", fail == 4)
    {
        std::printf("audit ctor %d %s\n", x, who());
        if (fail == 8)
            throw std::runtime_error("audit body");
    }
    ~A() = default;
private:
    Note m_a{"audit0"};
};
EOF2
printf 'base\nmid\ntrace dynamicload\naudit bindingunit audit\n' >"$DIR/pl.equation"
compare "$DIR" <<'EOF2'
|base mid
trace|base mid trace
audit|base mid audit
trace audit|base mid trace audit
EOF2

# The README's layout: the unit base holds the layers below and above the
# dynamically loaded unit trace, and audit is a unit of two layers around
# nothing. The bodies still run in layer order; constructors and
# destructors are written in and outside the class, defaulted between two
# layers' versions, or left out.
CASE=around
DIR=$WORK/around
common "$DIR" '    for (int fail = 0; fail <= 3; ++fail) {
        std::printf("-- fail %d\n", fail);
        try {
            A* a = NEW(A, fail);
            A* b = NEW(A);
            std::printf("made %d %d\n", a->x(), b->x());
            delete b;
            delete a;
        } catch (std::exception const& e) {
            std::printf("caught %s\n", e.what());
        }
    }'
mkdir -p "$DIR/trace" "$DIR/limits" "$DIR/audit" "$DIR/top"
cat >"$DIR/base/A.h" <<'EOF2'
#include <cstdio>
#include <stdexcept>
#include "Note.h"
class A {
public:
    A() = default;
    A(int x, int y = 5);
    virtual ~A();
    virtual int step() const { return 1; }
    int x() const { return m_x; }
private:
    Note m_b{"base"};
    int m_x = 0;
};
A::A(int x, int y) : m_x(x + y) { std::printf("base ctor %d step %d\n", x, step()); }
A::~A() { std::printf("base dtor step %d\n", step()); }
EOF2
cat >"$DIR/trace/A.h" <<'EOF2'
refines class A {
public:
    A(int x, int y);
    ~A() { std::printf("trace dtor\n"); }
    int step() const { return super::step() * 10; }
};
A::A(int x, int y)
{
    std::printf("trace ctor %d %d\n", x, y);
    if (x == 1)
        throw std::runtime_error("trace body");
}
EOF2
cat >"$DIR/limits/A.h" <<'EOF2'
refines class A {
public:
    A() { std::printf("limits ctor0 step %d\n", step()); }
    A(int x, int y)
    {
        std::printf("limits ctor %d %d step %d\n", x, y, step());
        if (x == 2)
            throw std::runtime_error("limits body");
    }
    ~A() = default;
    int step() const { return super::step() + 2; }
private:
    Note m_l{"limits"};
};
EOF2
cat >"$DIR/audit/A.h" <<'EOF2'
refines class A {
public:
    ~A() { std::printf("audit dtor step %d\n", step()); }
};
EOF2
cat >"$DIR/top/A.h" <<'EOF2'
refines class A {
public:
    A(int x, int y)
    {
        std::printf("top ctor %d %d\n", x, y);
        if (x == 3)
            throw std::runtime_error("top body");
    }
    ~A() { std::printf("top dtor step %d\n", step()); }
};
EOF2
printf 'base\ntrace dynamicload\nlimits\naudit bindingunit audit\ntop bindingunit audit\n' >"$DIR/pl.equation"
compare "$DIR" <<'EOF2'
|base limits
trace|base trace limits
audit|base limits audit top
trace audit|base trace limits audit top
EOF2

# Objects that need the product line: a class of one unit (Maker) makes
# objects of the per-unit class A, by make_unique, make_shared and
# new (std::nothrow); per-unit B and one-unit Holder hold Maker objects as
# locals, braced locals and member objects, in methods and constructor
# bodies.
CASE=needs
DIR=$WORK/needs
common "$DIR" '    B* b = NEW(B);
    std::printf("g %d\n", b->g(1));
    delete b;'
sed -i 's/#include "A.h"/#include "B.h"/' "$DIR/main.cpp"
mkdir -p "$DIR/trace"
cat >"$DIR/base/A.h" <<'EOF2'
#include <cstdio>
class A {
public:
    A(int v = 1) : m_v(v) { std::printf("A %d\n", v); }
    virtual ~A() { std::printf("A dtor %d\n", m_v); }
    int f(int x) { return x + m_v; }
protected:
    int m_v;
};
EOF2
cat >"$DIR/trace/A.h" <<'EOF2'
refines class A {
public:
    int f(int x) { return super::f(x) * 10; }
};
EOF2
cat >"$DIR/base/Maker.h" <<'EOF2'
#include "A.h"
#include <memory>
#include <new>
class Maker {
public:
    Maker(int k) : m_k(k) {}
    int make(int x)
    {
        std::unique_ptr<A> u = std::make_unique<A>(m_k);
        std::shared_ptr<A> s = std::make_shared<A>();
        A* n = new (std::nothrow) A(7);
        int r = u->f(x) + s->f(x) + n->f(x);
        delete n;
        return r;
    }
private:
    int m_k;
};
EOF2
cat >"$DIR/base/Holder.h" <<'EOF2'
#include "Maker.h"
class Holder {
public:
    Holder() : m_maker(3) {}
    int run() { return m_maker.make(1); }
private:
    Maker m_maker;
};
EOF2
cat >"$DIR/base/B.h" <<'EOF2'
#include <cstdio>
#include "Holder.h"
class B {
public:
    B() : m_maker(4)
    {
        Maker m(2);
        std::printf("B ctor %d\n", m.make(0));
    }
    virtual ~B() {}
    int g(int x)
    {
        Maker m(x);
        Maker n{x + 1};
        Holder h;
        Holder* p = new Holder;
        int r = m.make(x) + n.make(x) + h.run() + p->run() + m_maker.make(x);
        delete p;
        return r;
    }
private:
    Maker m_maker;
};
EOF2
cat >"$DIR/trace/B.h" <<'EOF2'
refines class B {
public:
    int g(int x)
    {
        std::printf("B.g trace\n");
        return super::g(x);
    }
};
EOF2
printf 'base\ntrace dynamicload\n' >"$DIR/pl.equation"
compare "$DIR" <<'EOF2'
|base
trace|base trace
EOF2

# What the scheme cannot keep: each case writes base/Use.h (a class that
# uses A of the line "needs", composed per binding unit, and Maker, which
# needs the product line) and expects one error at the line named.
CASE=refused
DIR=$WORK/needs
rm -f "$DIR/main.cpp"
# text of base/Use.h | line | message
while IFS='|' read -r text at message; do
    rm -rf "$DIR/units"
    printf '%b' "$text" >"$DIR/base/Use.h"
    touch -d '-5 seconds' "$DIR/base/Use.h"
    compose "$DIR" pl.equation units
    rc=$?
    expected="$DIR/base/Use.h($at) : error: $message"
    if [ "$rc" = 1 ] && grep -qF -- "$expected" "$DIR/units.console"; then
        pass
    else
        fail "exit code $rc, expected '$expected' in:"$'\n'"$(cat "$DIR/units.console")"
    fi
done <<'EOF2'
#include "Maker.h"\nclass Use {\n    A m_a;\n};\n|3|m_a holds an object of A by value, but A is composed per binding unit: its objects are made by the product line; hold a pointer (A* m_a) made with new A(..)
#include "Maker.h"\nclass Use {\n    A m_a[2];\n};\n|3|m_a holds an object of A by value, but A is composed per binding unit
#include "Maker.h"\nclass Use {\npublic:\n    int f()\n    {\n        A a(2);\n        return a.f(1);\n    }\n};\n|6|A a holds an object of A by value, but A is composed per binding unit: its objects are made by the product line; write A* a = new A(..) and delete it
#include "Maker.h"\nclass Use {\npublic:\n    int f() { A all[3]; return 0; }\n};\n|4|A all holds an object of A by value, but A is composed per binding unit
#include "Maker.h"\nclass Use {\npublic:\n    int f(A a) { return a.f(1); }\n};\n|4|f takes or returns A by value, but A is composed per binding unit: its objects are made by the product line and never copied; take and return A* (or A&) instead
#include "Maker.h"\nclass Use {\npublic:\n    A make(int v);\n};\n|4|make takes or returns A by value, but A is composed per binding unit
#include "Maker.h"\nclass Use {\npublic:\n    A* f() { return new A[3]; }\n};\n|4|new A[..] makes an array of A, which is composed per binding unit: each object is made by the product line; hold pointers (A* items[..]) made one by one with new A(..)
#include "Maker.h"\nclass Use {\npublic:\n    A* f(void* at) { return new (at) A(1); }\n};\n|4|placement new of A, which is composed per binding unit: its objects are made by the product line in storage of its own; write new A(..)
#include "Maker.h"\nclass Use {\npublic:\n    static int f()\n    {\n        return std::make_unique<A>()->f(1);\n    }\n};\n|6|static method f cannot create A: A is made by the product line
#include "Maker.h"\nclass Use {\n    Maker m_maker{2};\n};\n|3|m_maker needs the product line, as Maker makes objects of classes composed per binding unit, but a default member initializer cannot pass it; initialize it in the constructors' initializer lists (`: m_maker(..)`)
#include "Maker.h"\nclass Use {\n    Maker m_makers[2];\n};\n|3|m_makers needs the product line, as Maker makes objects of classes composed per binding unit, but the elements of an array member do not get it
#include "Maker.h"\nclass Use {\npublic:\n    int f()\n    {\n        Maker all[2] = {Maker(1), Maker(2)};\n        return 0;\n    }\n};\n|6|all needs the product line, as Maker makes objects of classes composed per binding unit, but the elements of an array do not get it
#include "Maker.h"\nclass Use {\npublic:\n    Maker* f() { return new Maker[2]; }\n};\n|4|new Maker[..] makes an array of Maker, which needs the product line, as it makes objects of classes composed per binding unit, but the elements of an array do not get it
#include "Maker.h"\nclass Use {\npublic:\n    static int f()\n    {\n        Maker m(1);\n        return m.make(1);\n    }\n};\n|6|m needs the product line, as Maker makes objects of classes composed per binding unit, but a static method has no product line to give it
EOF2

echo "units_life: $PASSES passed, $FAILS failed"
[ "$FAILS" -eq 0 ]
