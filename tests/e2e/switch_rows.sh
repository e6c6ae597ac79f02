#!/bin/bash
# Run-time feature switches keep their promise: with the switch of a layer
# off the program prints what the static composition without that layer
# prints, with it on what the one with it prints. The first product line
# holds one class per row in the layers base, "ext Ext" and top; it is
# composed with the switch, without switch words, and without ext, built with
# the sanitizers and run. Program lines that call what only ext has print
# "ext-only:" and are left out of the product without ext (there such a
# method throws "missing method implementation" while the switch is off, and
# a class ext introduces runs as written). The second line switches a
# binding unit of examples/units. Then the forms a switch cannot keep, each
# an error at its line.
# Usage: switch_rows.sh <mosa++> <fixtures-dir>
set -u
source "$(dirname "$0")/lib/args.bash" "$@"
source "$(dirname "$0")/lib/product.bash"
source "$(dirname "$0")/lib/common.bash" "$1"
source "$(dirname "$0")/lib/mistakes.bash"
EXAMPLES=$(cd "$2/../../examples" && pwd)
FLAGS="-std=c++17 $(checked -g -fsanitize=address,undefined -fno-sanitize-recover=all) -Wall -Wextra -Werror"

# Runs a built program with leak checks.
prog() { ASAN_OPTIONS=detect_leaks=1 "$@" 2>&1; }

# Composes the equation text $2 in $PL into $PL/$1 and builds $PL/$1/prog
# from $PL/main.cpp with the further compiler flags.
product() {
    local name=$1 lines=$2
    shift 2
    printf "$lines\n" >"$PL/$name.equation"
    run_in "$PL" -noline -o="$PL/$name" "$name.equation"
    # The reader warns of the function-try-block it does not parse (row
    # Trying); nothing else may get a message.
    if [ "$RC" != 0 ] || grep -v '/Trying\.h(.*warning: unhandled keyword: try\| : info: ' <<<"$OUT" |
        grep -q ' : warning: \| : error: \|^mosa++ : '; then
        fail "$name: exit code $RC; console:
$OUT"
        return 1
    fi
    if ! g++ $FLAGS -I"$PL/$name" -I"$EXAMPLES/switches/runtime" "$@" "$PL/main.cpp" \
        $(find "$PL/$name" -name '*.cpp' | sort) -o "$PL/$name/prog" 2>"$PL/$name/gcc"; then
        fail "$name: does not compile: $(head -20 "$PL/$name/gcc")"
        return 1
    fi
}

# same NAME REFERENCE GOT: the two outputs are the same.
same() {
    [ "$2" = "$3" ] || fail "$1:
$(diff <(echo "$2") <(echo "$3"))"
}

# saw NAME OUTPUT LINE: the output holds the line.
saw() { grep -qxF -- "$3" <<<"$2" || fail "$1: no line '$3' in:
$2"; }

new_line
cp -r "$EXAMPLES/switches/libDynConditionalConfig" "$PL/"

# Initializers: ext's constructor initializers and default member
# initializers (`=`, braces, a list) run only while its switch is on, also
# when its constructor's initializers move up to top's, which names the
# parameter otherwise.
put base/Init.h <<'EOF'
#include <cstdio>

inline int noisy(int v)
{
    std::printf("init %d\n", v);
    return v;
}

class Init {
public:
    Init(int x) : m_x(noisy(x)) { std::printf("base ctor\n"); }
    virtual ~Init() { std::printf("base dtor\n"); }
    int get() const { return m_x; }

protected:
    int m_x;
};
EOF
put ext/Init.h <<'EOF'
#include <cstdio>
#include <map>
#include <string>
#include <vector>

refines class Init {
public:
    Init(int x) : m_y(noisy(x + 10)), m_name{"ext"} { std::printf("ext ctor\n"); }
    ~Init() { std::printf("ext dtor\n"); }
    int get() const { return super::get() + m_y + m_c + m_k + int(m_list.size() + m_name.size() + m_map.size()); }

private:
    int m_y;
    int m_c = noisy(3), m_d{noisy(4)};
    int const m_k = noisy(7);
    std::map<int, int> m_map = std::map<int, int>{{noisy(8), 9}}, m_more{};
    std::vector<int> m_list{noisy(5), 6};
    std::string m_name;
};
EOF
put top/Init.h <<'EOF'
#include <cstdio>

refines class Init {
public:
    Init(int v) : m_z(noisy(v + 20)) { std::printf("top ctor\n"); }
    int get() const { return super::get() + m_z; }

private:
    int m_z;
};
EOF

# Parameters: a switched-off method passes move-only values, rvalue
# references and packs on, names the template arguments a call cannot
# deduce, and keeps overloads (also by ref-qualifier), default arguments,
# statics, references and void apart; a pure lower version is not called.
put base/Params.h <<'EOF'
#include <cstdio>
#include <memory>
#include <string>

class Params {
public:
    virtual ~Params() {}
    int take(std::unique_ptr<int> p) { return *p; }
    int rv(std::string&& s) { return int(s.size()); }
    template <class... Ts> int count(Ts&&... ts) { return int(sizeof...(ts)); }
    template <class T> T make() { return T(1); }
    template <class... Ts> int kinds(Ts...) { return int(sizeof...(Ts)); }
    static int twice(int x) { return 2 * x; }
    int over(int x) { return x; }
    double over(double x) { return x / 2; }
    int def(int x = 5) const { return x; }
    int& ref() { return m_v; }
    void act() { std::printf("base act\n"); }
    int nx() noexcept { return 1; }
    virtual int virt() const { return 10; }
    int q() && { return 1; }
    int q() const& { return 2; }
    virtual int pure() const = 0;
    int m_v = 0;
};

class Derived : public Params {
public:
    int pure() const override { return 3; }
};
EOF
put ext/Params.h <<'EOF'
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

refines class Params {
public:
    int take(std::unique_ptr<int> p) { return super::take(std::move(p)) + 100; }
    int rv(std::string&& s) { return super::rv(std::move(s)) + 100; }
    template <class... Ts> int count(Ts&&... ts) { return super::count(std::forward<Ts>(ts)...) + 100; }
    template <class T> T make() { return super::make<T>() + 100; }
    template <class... Ts> int kinds(Ts...) { return 100; }
    static int twice(int x) { return super::twice(x) + 100; }
    int over(int x) { return super::over(x) + 100; }
    double over(double x) { return super::over(x) + 100; }
    int def(int x = 5) const { return super::def(x) + 100; }
    int& ref() { std::printf("ext ref\n"); return super::ref(); }
    void act() { std::printf("ext act\n"); super::act(); }
    int nx() noexcept { return super::nx() + 100; }
    int virt() const override { return super::virt() + 100; }
    int q() && { return super::q() + 100; }
    int q() const& { return super::q() + 100; }
    int pure() const { return 4; }
    int added() noexcept(false) { return 7; }
};
EOF

# A method that overrides a base class's and calls it through `super`
# calls the base class's version while the switch is off (also a noexcept
# one, which could not throw).
put base/Shape.h <<'EOF'
struct Figure {
    virtual ~Figure() {}
    virtual int sides() const { return 0; }
    virtual char const* name() const noexcept { return "figure"; }
};

class Shape : public Figure {};
EOF
put ext/Shape.h <<'EOF'
refines class Shape {
public:
    int sides() const override { return super::sides() + 4; }
    char const* name() const noexcept override { return sides() ? "square" : super::name(); }
};
EOF
put top/Shape.h <<'EOF'
refines class Shape {
public:
    int sides() const override { return super::sides() * 10; }
};
EOF

# A function-try-block catches what the lower version throws only while
# the switch is on.
put base/Trying.h <<'EOF'
#include <stdexcept>

class Trying {
public:
    virtual ~Trying() {}
    int f(int v)
    {
        if (v < 0)
            throw std::runtime_error("negative");
        return v;
    }
};
EOF
put ext/Trying.h <<'EOF'
#include <cstdio>
#include <stdexcept>

refines class Trying {
public:
    int f(int v);
};

inline int Trying::f(int v) try {
    return super::f(v) + 1;
} catch (std::exception const& e) {
    std::printf("ext caught %s\n", e.what());
    return -1;
}
EOF

# A class template with member templates (defined after the class too),
# and a class that ext introduces: it has no lower
# version, so it runs as written (also its noexcept and constexpr methods).
put base/Box.h <<'EOF'
template <class T>
class Box {
public:
    virtual ~Box() {}
    T get() const { return m_v; }
    static int kind() { return 1; }
    void set(T v) { m_v = v; }
    template <class U, int N = 3> U scaled() const { return U(N); }
    template <class U> U conv(U u) const;

protected:
    T m_v{};
};

template <class T> template <class U> U Box<T>::conv(U u) const { return u; }
EOF
put ext/Box.h <<'EOF'
template <class T>
refines class Box {
public:
    T get() const { return super::get() + m_add; }
    static int kind() { return super::kind() + 10; }
    template <class U> void setAs(U u) { set(T(u)); }
    template <class U, int N = 3> U scaled() const { return super::scaled<U, N>() + 100; }
    template <class U> U conv(U u) const;

private:
    T m_add = T(100);
};

template <class T> template <class U> U Box<T>::conv(U u) const { return super::conv(u) + 100; }
EOF
put ext/Note.h <<'EOF'
#include <cstdio>

class Note {
public:
    Note() { std::printf("ext-only: note made\n"); }
    int size() const noexcept { return 3; }
    constexpr int limit() const { return 4; }
};
EOF

put main.cpp <<'EOF'
#ifdef SWITCHED
#include "Config.h"
#endif
#include "Box.h"
#include "Init.h"
#ifndef WITHOUT
#include "Note.h"
#endif
#include "Params.h"
#include "Shape.h"
#include "Trying.h"

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

int main(int argc, char** argv)
{
#ifdef SWITCHED
    for (int i = 1; i < argc; ++i)
        Config::GetInstance().SetFeatureActive(argv[i], true);
#else
    (void)argc;
    (void)argv;
#endif
    {
        Init init(1);
        std::printf("init get %d\n", init.get());
    }
    Derived p;
    std::printf("take %d\n", p.take(std::make_unique<int>(3)));
    std::printf("rv %d\n", p.rv(std::string("abc")));
    std::unique_ptr<int> u(new int(4));
    std::string s("xy");
    std::printf("count %d\n", p.count(1, u, std::move(s), 2.0));
    std::printf("make %d kinds %d\n", p.make<int>(), p.kinds(1, 'a', 2.0));
    std::printf("twice %d\n", Params::twice(3));
    std::printf("q %d %d pure %d\n", Derived().q(), p.q(), static_cast<Params&>(p).pure());
    std::printf("over %d %g\n", p.over(1), p.over(3.0));
    std::printf("def %d\n", p.def());
    p.ref() = 7;
    std::printf("ref %d\n", p.m_v);
    p.act();
    std::printf("nx %d virt %d\n", p.nx(), static_cast<Params const&>(p).virt());
#ifndef WITHOUT
    try {
        std::printf("ext-only: added %d\n", p.added());
    } catch (char const* text) {
        std::printf("ext-only: %s\n", text);
    }
#endif
    Shape shape;
    Figure const& figure = shape;
    std::printf("shape %d %s\n", figure.sides(), figure.name());
    Trying t;
    std::printf("try %d %d\n", t.f(2), [&] {
        try {
            return t.f(-2);
        } catch (std::exception const&) {
            std::printf("main caught\n");
            return -9;
        }
    }());
    Box<int> box;
    box.set(2);
    std::printf("box %d kind %d scaled %d %d conv %d\n", box.get(), Box<int>::kind(), box.scaled<int>(),
                box.scaled<int, 5>(), box.conv(2));
#ifndef WITHOUT
    try {
        box.setAs(7.5);
    } catch (char const* text) {
        std::printf("ext-only: %s\n", text);
    }
    Note note;
    std::printf("ext-only: note %d %d\n", note.size(), note.limit());
#endif
    return 0;
}
EOF
find "$PL" -type f -exec touch -d '-1 minute' {} +
if product switched 'libDynConditionalConfig\nbase\next Ext\ntop' -DSWITCHED &&
    product with 'base\next\ntop' && product without 'base\ntop' -DWITHOUT; then
    with=$(prog "$PL/with/prog")
    without=$(prog "$PL/without/prog")
    on=$(prog "$PL/switched/prog" Ext)
    off=$(prog "$PL/switched/prog")
    same "switch on: the static composition with ext (<) and the switched one (>) differ" "$with" "$on"
    same "switch off: the static composition without ext (<) and the switched one (>) differ" \
        "$without" "$(grep -v '^ext-only:' <<<"$off")"
    saw "switch off" "$off" "ext-only: missing method implementation: added"
    saw "switch off" "$off" "ext-only: missing method implementation: setAs"
    saw "switch off" "$off" "ext-only: note 3 4"
    saw "switch on" "$on" "ext caught negative"
    saw "switch on" "$on" "count 104"
fi

# --- A switched binding unit: the tracing unit of examples/units. ---
new_line
cp -r "$EXAMPLES/units/"{base,limits} "$EXAMPLES/switches/libDynConditionalConfig" "$PL/"
mkdir -p "$PL/runtime"
cp "$EXAMPLES/units/runtime/"* "$EXAMPLES/switches/runtime/Config.h" "$PL/runtime/"
put tracing/Counter.h <<'EOF'
#include <cstdio>

inline int traced(int v)
{
    std::printf("traced %d\n", v);
    return v;
}

// Prints every addition and the value after it.
refines class Counter {
public:
    Counter() : m_calls(traced(0)) { std::printf("tracing ctor\n"); }
    ~Counter() { std::printf("tracing dtor %d\n", m_calls); }
    void add(int n)
    {
        ++m_calls;
        std::printf("add %d\n", n);
        super::add(n);
        report();
    }
    void report() const { std::printf("value %d\n", value()); }

private:
    int m_calls;
    int m_more = traced(1);
};
EOF
put main.cpp <<'EOF'
#include "Counter.h"
#ifdef UNITS
#include "Config.h"
#include "Setup.h"
#endif

#include <cstdio>

int main(int argc, char** argv)
{
#ifdef UNITS
    for (int i = 1; i < argc; ++i)
        Config::GetInstance().SetFeatureActive(argv[i], true);
    Feature* layer = Setup::Build(true);
    Counter* counter = static_cast<switched&>(*layer).New_Counter();
#else
    (void)argc;
    (void)argv;
    Counter* counter = new Counter;
#endif
    counter->add(3);
    counter->add(4);
    counter->add(5);
    std::printf("total %d\n", counter->value());
    delete counter;
#ifdef UNITS
    while (layer) {
        Feature* below = layer->GetSuperLayer();
        delete layer;
        layer = below;
    }
#endif
    return 0;
}
EOF
find "$PL" -type f -exec touch -d '-1 minute' {} +
if product switched 'libDynConditionalConfig\nbase\ntracing dynamicload Trace\nlimits' -DUNITS -I"$PL/runtime" &&
    product with 'base\ntracing\nlimits' -I"$PL/runtime" && product without 'base\nlimits' -I"$PL/runtime"; then
    same "unit switch on: the static composition with tracing (<) and the switched one (>) differ" \
        "$(prog "$PL/with/prog")" "$(prog "$PL/switched/prog" Trace)"
    same "unit switch off: the static composition without tracing (<) and the switched one (>) differ" \
        "$(prog "$PL/without/prog")" "$(prog "$PL/switched/prog")"
fi

# --- What a switch cannot keep: an error at its line. ---
# Class K of base, refined by the switched layer ext with the module text.
switched_line() {
    new_line "${2:-libDynConditionalConfig\nbase\next Ext}"
    cp -r "$EXAMPLES/switches/libDynConditionalConfig" "$PL/"
    put base/K.h <<'EOF'
class K {
public:
    K() {}
    virtual ~K() {}
    constexpr int f() const { return 1; }
};
EOF
    put ext/K.h <<<"$1"
}

switched_line 'refines class K {
public:
    constexpr int f() const { return super::f() + 1; }
};'
mistake "constexpr method" "ext/K.h(3)" "f is constexpr, but layer ext has a run-time feature switch" K

switched_line 'refines class K {
public:
    int g() const noexcept { return 2; }
};'
mistake "noexcept method without lower version" "ext/K.h(3)" "g is noexcept, but no lower layer has a body for it" K

new_line 'libDynConditionalConfig\nbase\next Ext'
cp -r "$EXAMPLES/switches/libDynConditionalConfig" "$PL/"
put base/K.h <<'EOF'
#include <cstdarg>
#include <cstdio>

class K {
public:
    virtual ~K() {}
    void log(char const* format, ...)
    {
        va_list args;
        va_start(args, format);
        std::vprintf(format, args);
        va_end(args);
    }
};
EOF
put ext/K.h <<'EOF'
refines class K {
public:
    void log(char const* format, ...) {}
};
EOF
mistake "C variadic method" "ext/K.h(3)" "log takes \`...\`, whose arguments cannot be passed on" K

new_line 'libDynConditionalConfig\nbase\next Ext'
cp -r "$EXAMPLES/switches/libDynConditionalConfig" "$PL/"
put base/K.h <<'EOF'
class K {
public:
    virtual ~K() {}
    int apply(int (*f)(int)) { return f(1); }
};
EOF
put ext/K.h <<'EOF'
refines class K {
public:
    int apply(int (*)(int)) { return 2; }
};
EOF
# An unnamed function pointer parameter is named inside its brackets.
put main.cpp <<<$'#include "K.h"\nint main() { return 0; }'
product unnamed 'libDynConditionalConfig\nbase\next Ext'
grep -q 'apply(int (\* *mosa_param1)(int))' "$PL/unnamed/K.h" ||
    fail "unnamed function pointer parameter: not named in: $(grep apply "$PL/unnamed/K.h")"

switched_line 'refines class K {
public:
    K& operator=(K const&) { return *this; }
};'
mistake "copy assignment without lower version" "ext/K.h(3)" "this copy or move assignment stands for the one the compiler gives the layers below" K

switched_line 'refines class K {
public:
    K() try { m_n = 1; } catch (...) {}
    int m_n = 0;
};'
mistake "constructor's function-try-block" "ext/K.h(3)" "the function-try-block of K would catch" K

new_line 'libDynConditionalConfig\nbase\next Ext'
cp -r "$EXAMPLES/switches/libDynConditionalConfig" "$PL/"
put base/K.h <<'EOF'
class K {
public:
    K() {}
    virtual ~K() {}
    int m_n = 1;
};
EOF
put ext/K.h <<'EOF'
refines class K {
public:
    K() : m_n(2) {}
};
EOF
mistake "initializer of a lower member with a default" "ext/K.h(3)" \
    "m_n is initialized here, in layer ext with a run-time feature switch, and by its default member initializer in layer base" K

switched_line 'refines class K {};' 'libDynConditionalConfig\nbase\next Ext\nlog ext # a comment'
put log/K.h <<<'refines class K {};'
mistake "switch names in another letter case" "p.equation(4)" \
    "the run-time feature switch 'ext' of layer log differs only in letter case from the switch 'Ext' of layer ext"

# A second configuration layer whose DynamicFeatureConfig holds the markers
# again.
switched_line 'refines class K {};' 'libDynConditionalConfig\nlib2DynConditionalConfig\nbase\next Ext'
put lib2DynConditionalConfig/DynamicFeatureConfig.h <<'EOF'
refines class DynamicFeatureConfig {
public:
    enum More {
        // <ADD_FEATURES />
        more_count
    };
};
EOF
mistake "markers in two configuration layers" "lib2DynConditionalConfig/DynamicFeatureConfig.h(4)" \
    "a second comment <ADD_FEATURES /> in DynamicFeatureConfig: the run-time feature switches are inserted after the one in layer libDynConditionalConfig already" DynamicFeatureConfig

[ "$FAILS" -eq 0 ] || { echo "$FAILS failed"; exit 1; }
echo "all passed"
