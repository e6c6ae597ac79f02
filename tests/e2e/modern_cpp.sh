#!/bin/bash
# ctest: slow
# Modules written in today's C++ through the whole tool. Each row is a class
# with a base module and a refining module (methods refined through super
# calls) plus a small program that uses it. The checked rows form one
# two-layer product line: it must compose without messages, every row's
# program must compile (g++ -std=c++17 -Wall -Werror) and print what it
# should, and the same line composed with its refining layer loaded
# dynamically (one class per binding unit, joined through an interface) must
# give headers that compile. Rows listed in PENDING are tried one by one and
# only reported.
# Usage: modern_cpp.sh <mosa++> <fixtures-dir>
#        ROWS="row ..." modern_cpp.sh ... checks only the given rows.
set -u
source "$(dirname "$0")/lib/args.bash" "$@"
WORK=$(cd "$(mktemp -d)" && pwd -P)
trap 'rm -rf "$WORK"' EXIT
TOOL=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
RUNTIME=$(cd "$2/../../examples/units/runtime" && pwd)
. "$(dirname "$0")/lib/rows.bash"

# Rows that do not compose right yet; each is tried alone and reported.
# PENDING rows stay out of both compositions, PENDING_DYNAMIC rows only out
# of the dynamic one.
PENDING=""
PENDING_DYNAMIC=""

# --- The rows. Each writes its modules below $PL, its program to
# $PL/main_<row>.cpp and its expected output to $PL/expect_<row>. ---

# noexcept, noexcept(expr), override, final, const and trailing return types
# on refined methods.
row_qualifiers() {
    module base/Meter.h <<'EOF'
class Meter {
public:
    virtual ~Meter() {}
    virtual int read() const { return 1; }
};
EOF
    module base/Gauge.h <<'EOF'
#include <cstdio>
#include "Meter.h"

class Gauge : public Meter {
public:
    int add(int x) noexcept { m_sum += x; return m_sum; }
    int sub(int x) noexcept(noexcept(x - 1)) { m_sum -= x; return m_sum; }
    int read() const override { return m_sum + Meter::read(); }
    auto scaled(int k) const -> long { return m_sum * k; }
    virtual int last() const final { return m_sum; }
    int m_sum = 0;
};
EOF
    module ext/Gauge.h <<'EOF'
refines class Gauge {
public:
    int add(int x) noexcept { return super::add(x) + 1000; }
    int sub(int x) noexcept(noexcept(x - 1)) { return super::sub(x) - 1000; }
    int read() const override { return super::read() * 10; }
    auto scaled(int k) const -> long { return super::scaled(k) + 7; }
};
EOF
    program qualifiers '1005 -997 40 10 3' <<'EOF'
#include "Gauge.h"
int main()
{
    Gauge g;
    int a = g.add(5);
    int b = g.sub(2);
    const Meter& d = g;
    std::printf("%d %d %d %ld %d\n", a, b, d.read(), g.scaled(1), g.last());
    static_assert(noexcept(g.add(1)), "add stays noexcept");
    return 0;
}
EOF
}

# Operators and a conversion operator beside refined methods.
row_operators() {
    module base/Grid.h <<'EOF'
#include <cstddef>
#include <cstdio>
#include <new>

class Grid {
public:
    int operator()(int x) const;
    int& operator[](int i) { return m_cells[i]; }
    Grid* operator->() { return this; }
    Grid& operator=(const Grid& o) { m_cells[0] = o(0) + 100; return *this; }
    static void* operator new(std::size_t n) { std::printf("new\n"); return ::operator new(n); }
    static void operator delete(void* p) { ::operator delete(p); }
    explicit operator bool() const { return m_cells[1] != 0; }
    int size() const { return 2; }
    int m_cells[2] = {1, 0};
};

int Grid::operator()(int x) const
{
    return x + m_cells[0];
}
EOF
    module ext/Grid.h <<'EOF'
refines class Grid {
public:
    int size() const { return super::size() * 3; }
};
EOF
    program operators 'new
11 6 7 1 105' <<'EOF'
#include "Grid.h"
int main()
{
    Grid* g = new Grid;
    (*g)[1] = 7;
    Grid h;
    h[0] = 5;
    *g = h;
    std::printf("%d %d %d %d %d\n", (*g)(-94), g->size(), (*g)[1], bool(*g) ? 1 : 0, (*g)[0]);
    delete g;
    return 0;
}
EOF
}

# Constructors with brace-initialised members and bases in both layers.
row_ctor_braces() {
    module base/Pack.h <<'EOF'
#include <cstdio>
#include <utility>
#include <vector>

class Pack : public std::pair<int, int> {
public:
    Pack() : std::pair<int, int>{4, 5}, m_items{1, 2}, m_width(3) { std::printf("base Pack %zu\n", m_items.size()); }
    Pack(int n) : std::pair<int, int>{n, n}, m_items{n}, m_width{n} { std::printf("base Pack(int)\n"); }
    ~Pack() { std::printf("base ~Pack\n"); }
    std::vector<int> m_items;
    int m_width;
};
EOF
    module ext/Pack.h <<'EOF'
#include <cstdio>

refines class Pack {
public:
    Pack() : m_extra{10, 20} { std::printf("ext Pack %d\n", m_extra[1]); }
    Pack(int n) : m_extra{n, n} { std::printf("ext Pack(int) %d\n", m_extra[0]); }
    ~Pack() { std::printf("ext ~Pack\n"); }
    int m_extra[2];
};
EOF
    program ctor_braces 'base Pack 2
ext Pack 20
4 3 10
base Pack(int)
ext Pack(int) 6
6 6 1
ext ~Pack
base ~Pack
ext ~Pack
base ~Pack
ext ~Pack
base ~Pack' <<'EOF'
#include "Pack.h"
int main()
{
    Pack p;
    std::printf("%d %d %d\n", p.first, p.m_width, p.m_extra[0]);
    Pack q(6);
    Pack r(q);
    std::printf("%d %d %zu\n", r.second, r.m_width, r.m_items.size());
    return 0;
}
EOF
}

# Defaulted and deleted special members and a constexpr method beside a
# refined method (in a class composed per binding unit every method is
# virtual, and a constexpr one needs C++20 there).
row_special() {
    module base/Slot.h <<'EOF'
#include <cstdio>
#include <type_traits>

class Slot {
public:
    Slot() = default;
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;
    Slot(Slot&&) noexcept = default;
    ~Slot() = default;
    int get() const { return m_v; }
    constexpr int limit() const { return 100; }
    int m_v = 4;
};
EOF
    module ext/Slot.h <<'EOF'
refines class Slot {
public:
    int get() const { return super::get() + 1; }
    constexpr int limit() const { return super::limit() + 1; }
};
EOF
    program special '5 0 101' <<'EOF'
#include "Slot.h"
#include <utility>
int main()
{
    Slot a;
    Slot b(std::move(a));
    static_assert(Slot().limit() == 101, "limit stays constexpr");
    std::printf("%d %d %d\n", b.get(), int(std::is_copy_constructible<Slot>::value), b.limit());
    return 0;
}
EOF
}

# Class heads with an attribute, an alignment, final and an export macro.
row_heads() {
    module base/Token.h <<'EOF'
class [[nodiscard]] Token {
public:
    int kind() const { return 1; }
};
EOF
    module ext/Token.h <<'EOF'
refines class Token {
public:
    int kind() const { return super::kind() + 1; }
};
EOF
    module base/Cell.h <<'EOF'
struct alignas(16) Cell {
    int value() const { return 3; }
    char c = 0;
};
EOF
    module ext/Cell.h <<'EOF'
refines struct Cell {
    int value() const { return super::value() * 2; }
};
EOF
    module base/Node.h <<'EOF'
struct Node { int depth() const { return 5; } };
EOF
    module base/Leaf.h <<'EOF'
#include "Node.h"

class Leaf final : public Node {
public:
    int weight() const { return depth() + 1; }
};
EOF
    module ext/Leaf.h <<'EOF'
refines class Leaf {
public:
    int weight() const { return super::weight() * 100; }
};
EOF
    module base/Host.h <<'EOF'
struct Host { int port() const { return 80; } };
EOF
    module base/Plugin.h <<'EOF'
#define PLUGIN_API __attribute__((visibility("default")))
#include "Host.h"

class PLUGIN_API Plugin : public Host {
public:
    int load() { return port(); }
};
EOF
    module ext/Plugin.h <<'EOF'
refines class Plugin {
public:
    int load() { return super::load() + 8000; }
};
EOF
    program heads '2 6 16 600 8080' <<'EOF'
#include "Token.h"
#include "Cell.h"
#include "Leaf.h"
#include "Plugin.h"
#include <cstdio>
int main()
{
    Plugin p;
    std::printf("%d %d %zu %d %d\n", Token().kind(), Cell().value(), alignof(Cell), Leaf().weight(), p.load());
    return 0;
}
EOF
}

# enum class beside the class and inside it, nested namespaces beside it.
row_scopes() {
    module base/Lamp.h <<'EOF'
#include <cstdio>

enum class Power : int { Off, On };

namespace lamp::detail {
inline int glow(int x) { return 2 * x; }
}

class Lamp {
public:
    enum class Color { Red, Green };
    enum class Level : unsigned char { Low = 1, High = 9 };
    int light(Power p) const { return p == Power::On ? lamp::detail::glow(int(m_level)) : 0; }
    Level m_level = Level::High;
    Color m_color = Color::Green;
};
EOF
    module ext/Lamp.h <<'EOF'
enum class Beam { Narrow, Wide };

refines class Lamp {
public:
    int light(Power p) const { return super::light(p) + (m_beam == Beam::Wide ? 1 : 0); }
    Beam m_beam = Beam::Wide;
};
EOF
    program scopes '19 1 1' <<'EOF'
#include "Lamp.h"
int main()
{
    Lamp l;
    std::printf("%d %d %d\n", l.light(Power::On), l.light(Power::Off), int(l.m_color));
    return 0;
}
EOF
}

# Template and virtual bases, one of them added by the refining layer.
row_bases() {
    module base/Holder.h <<'EOF'
#include <vector>

template <class T, class U = std::vector<T> >
struct Holder {
    struct Inner { int held = 7; };
};
EOF
    module base/Box.h <<'EOF'
template <typename T = long>
struct Box { T boxed = 3; };
EOF
    module base/Root.h <<'EOF'
struct Root { int root = 1; };
EOF
    module base/Side.h <<'EOF'
#include "Root.h"
struct Side : virtual Root { };
EOF
    module base/Shelf.h <<'EOF'
#include "Box.h"
#include "Holder.h"
#include "Side.h"

class Shelf : public Holder<int>::Inner, virtual public Root, public Box<> {
public:
    int count() const { return held + root + int(boxed); }
};
EOF
    module ext/Shelf.h <<'EOF'
#include <vector>

refines class Shelf : public Side, public std::vector<int> {
public:
    int count() const { return super::count() + int(size()); }
};
EOF
    program bases '13' <<'EOF'
#include "Shelf.h"
#include <cstdio>
int main()
{
    Shelf s;
    s.push_back(1);
    s.push_back(1);
    std::printf("%d\n", s.count());
    return 0;
}
EOF
}

# Multi-word and template parameter types, overloads that differ only in
# template arguments, unnamed parameters, out-of-class definitions.
row_types() {
    module base/Ledger.h <<'EOF'
#include <cstdio>
#ifdef LEDGER_NEVER
#include "no_such_header.h"
#endif
#include <map>
#include <string>
#include <vector>

class Ledger {
public:
    unsigned long total(unsigned long a, long long b, unsigned int c, const std::string& s);
    std::vector<int> keys(const std::map<int, std::string>& m) const;
    int sum(const std::vector<int>& v) { int r = 0; for (int x : v) r += x; return r; }
    int sum(const std::vector<long>& v) { return int(v.size()) * 1000; }
    int tag(int);
};

unsigned long Ledger::total(unsigned long a, long long b, unsigned int c, const std::string& s)
{
    return a + b + c + s.size();
}

std::vector<int> Ledger::keys(const std::map<int, std::string>& m) const
{
    std::vector<int> r;
    for (const auto& e : m)
        r.push_back(e.first);
    return r;
}

int Ledger::tag(int c)
{
    return c + 1;
}
EOF
    module ext/Ledger.h <<'EOF'
#include <map>
#include <string>
#include <vector>

refines class Ledger {
public:
    unsigned long total(unsigned long a, long long b, unsigned int c, const std::string& s);
    std::vector<int> keys(const std::map<int, std::string>& m) const;
    int sum(const std::vector<int>& v) { return super::sum(v) + 1; }
    int sum(const std::vector<long>& v) { return super::sum(v) + 2; }
    int tag(int c);
};

unsigned long Ledger::total(unsigned long a, long long b, unsigned int c, const std::string& s)
{
    return super::total(a, b, c, s) * 10;
}

std::vector<int> Ledger::keys(const std::map<int, std::string>& m) const
{
    std::vector<int> r = super::keys(m);
    r.push_back(99);
    return r;
}

int Ledger::tag(int c)
{
    return super::tag(c) * 2;
}
EOF
    program types '100 4 5 99 8 3002 12' <<'EOF'
#include "Ledger.h"
int main()
{
    Ledger l;
    std::map<int, std::string> m{{4, "a"}, {5, "b"}};
    std::vector<int> k = l.keys(m);
    std::printf("%lu %d %d %d %d %d %d\n", l.total(1, 2, 3, "abcd"), k[0], k[1], k[2],
                l.sum(std::vector<int>{3, 4}), l.sum(std::vector<long>{3, 4, 5}), l.tag(5));
    return 0;
}
EOF
}

# Default member initializers and default arguments do not swallow what
# follows them.
row_initializers() {
    module base/Dial.h <<'EOF'
#include <cstdio>
#include <functional>
#include <vector>

class Dial {
public:
    static int pick() { return 1; }
    int m_step{5};
    int m_mode = pick() ? 1 : 2;
    std::function<int(int)> m_fn = [](int v) { return v + 1; };
    int turn(std::vector<int> v = {}, int k = sizeof(int) > 1 ? 3 : 4) { return int(v.size()) + k + m_step; }
    int m_after = 7;
};
EOF
    module ext/Dial.h <<'EOF'
#include <vector>

refines class Dial {
public:
    int m_extra{2 * 5};
    int turn(std::vector<int> v = {}, int k = sizeof(int) > 1 ? 3 : 4) { return super::turn(v, k) + m_extra + 1; }
};
EOF
    program initializers '19 22 1 7' <<'EOF'
#include "Dial.h"
int main()
{
    Dial d;
    std::printf("%d %d %d %d\n", d.turn(), d.turn({1, 2, 3}), d.m_mode, d.m_after);
    return 0;
}
EOF
}

# Member variables of every shape; aliases inside the class.
row_members() {
    module base/Frame.h <<'EOF'
#include <cstdio>

class Frame {
public:
    typedef int Count;
    using Width = unsigned;
    int m_arr[4] = {1, 2, 3, 4};
    unsigned m_bits : 3;
    unsigned m_more : 5;
    void (*m_cb)(int) = nullptr;
    int m_a = 1, *m_b = nullptr;
    Count count() const { return m_arr[3] + m_a; }
};
EOF
    module ext/Frame.h <<'EOF'
refines class Frame {
public:
    Width m_wide = 2;
    Count count() const { return super::count() * 10 + Count(m_wide); }
};
EOF
    program members '52 6' <<'EOF'
#include "Frame.h"
static int seen = 0;
static void note(int v) { seen = v; }
int main()
{
    Frame f;
    f.m_bits = 6;
    f.m_cb = note;
    f.m_cb(int(f.m_bits));
    std::printf("%d %d\n", f.count(), seen);
    return 0;
}
EOF
}

# Raw strings, digit separators, line continuations and an apostrophe in a
# directive's text, in the text before the class and in bodies.
row_literals() {
    module base/Quote.h <<'EOF'
#include <cstdio>
#include <cstring>


class Quote {
public:
    const char* text() const { return R"(a"}b)"; }
    const char* tagged() const { return u8R"x(q)"})x"; }
    long big() const { return 1'000'000 + 0x1'0; }
};
EOF
    module ext/Quote.h <<'EOF'
#include <cstring>
#define QUOTE_SUM(a, b) \
    ((a) + (b))

refines class Quote {
public:
    const char* text() const { return std::strlen(super::text()) == 4 ? R"(}{)" : "?"; }
    long big() const { return QUOTE_SUM(super::big(), 1'0); }
};
EOF
    program literals '}{ q)"} 1000026' <<'EOF'
#include "Quote.h"
int main()
{
    Quote q;
    std::printf("%s %s %ld\n", q.text(), q.tagged(), q.big());
    return 0;
}
EOF
}

# Long parameter lists, names that hold keywords, member templates, a
# friend function.
row_functions() {
    module base/Panel.h <<'EOF'
#include <cstdio>

class Panel {
public:
    int wide(int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8, int a9, int a10,
             int a11, int a12, int a13, int a14, int a15, int a16, int a17, int a18, int a19, int a20,
             int a21, int a22)
    {
        return a1 + a2 + a3 + a4 + a5 + a6 + a7 + a8 + a9 + a10 + a11 + a12 + a13 + a14 + a15 + a16
            + a17 + a18 + a19 + a20 + a21 + a22;
    }
    int virtualize() { return 1; }
    int staticCount(int inlineX) { return inlineX; }
    template <class T> T twice(T t) const { return t + t; }
    int secret() const { return m_secret; }
    friend int peek(const Panel& p) { return p.secret(); }
    int m_secret = 42;
};
EOF
    module ext/Panel.h <<'EOF'
refines class Panel {
public:
    int wide(int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8, int a9, int a10,
             int a11, int a12, int a13, int a14, int a15, int a16, int a17, int a18, int a19, int a20,
             int a21, int a22)
    {
        return super::wide(a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16,
                           a17, a18, a19, a20, a21, a22) + 1000;
    }
    int virtualize() { return super::virtualize() + 1; }
    int staticCount(int inlineX) { return super::staticCount(inlineX) * 3; }
};
EOF
    program functions '1253 2 6 2.5 42' <<'EOF'
#include "Panel.h"
int main()
{
    Panel p;
    std::printf("%d %d %d %g %d\n", p.wide(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22),
                p.virtualize(), p.staticCount(2), p.twice(1.25), peek(p));
    return 0;
}
EOF
}

# Classes written inside namespace blocks of their modules: nested blocks,
# a nested name, inline and unnamed namespaces, code before the class inside the namespace (it stays
# in the header), out-of-class definitions and code after the namespace
# (they go into the class's .cpp).
row_namespaces() {
    module base/Rack.h <<'EOF'
#include <cstdio>

namespace store {
namespace inner {
inline int twice(int x) { return 2 * x; }

class Rack {
public:
    int count() const;
    int size() const { return twice(m_n); }
    int m_n = 3;
};

int Rack::count() const
{
    return m_n + 1;
}
} // namespace inner
} // namespace store

int rackTotal(const store::inner::Rack& s)
{
    return s.count() + s.size();
}
EOF
    module ext/Rack.h <<'EOF'
namespace store { namespace inner {
refines class Rack {
public:
    int count() const;
    int size() const { return super::size() + 100; }
};

int Rack::count() const
{
    return super::count() * 10;
}
} }
EOF
    module base/Crate.h <<'EOF'
namespace store::crates {
constexpr int crateBase = 7;

class Crate {
public:
    explicit Crate(int n);
    int weight() const;
    int m_n;
};

Crate::Crate(int n) : m_n(n) {}

int Crate::weight() const
{
    return m_n * crateBase;
}
}
EOF
    module ext/Crate.h <<'EOF'
namespace store::crates {
refines class Crate {
public:
    int weight() const;
};

int Crate::weight() const
{
    return super::weight() + 1;
}
} // namespace store::crates
EOF
    module base/Tag.h <<'EOF'
namespace store {
inline namespace v2 {
namespace {
inline int seed() { return 5; }
}

class Tag {
public:
    int id() const { return seed(); }
};
}
}
EOF
    module ext/Tag.h <<'EOF'
namespace store { inline namespace v2 {
refines class Tag {
public:
    int id() const { return super::id() + 10; }
};
} }
EOF
    program namespaces '40 106 29 146 7 15 15' <<'EOF'
#include "Rack.h"
#include "Crate.h"
#include "Tag.h"
int rackTotal(const store::inner::Rack& s);
int main()
{
    store::inner::Rack s;
    store::crates::Crate c(4);
    std::printf("%d %d %d %d %d %d %d\n", s.count(), s.size(), c.weight(), rackTotal(s), store::crates::crateBase,
                store::Tag().id(), store::v2::Tag().id());
    return 0;
}
EOF
}

# A class of one layer is written as it stands: without the lines the tool
# adds (guard, banners) its header is the module, line for line.
row_verbatim() {
    module base/Verbatim.h <<'EOF'
#include <cstdio>

#if 0
#error it's not for this compiler
#warning don't
#endif
#define VERBATIM_TWICE(a) \
    (2 * (a))
// a comment that goes on \
   in the next line
static const char* const verbatimText = "ab\
cd";

class Verbatim {
public:
    const char* raw() const { return R"x(a"}b)x"; }
    long big() const { return VERBATIM_TWICE(1'000) + 0x1'0; }
    const char* text() const { return verbatimText; }
    int count = sizeof(R"(})") + sizeof(u8R"y()")y");
};
EOF
    program verbatim 'a"}b 2016 abcd 5' <<'EOF'
#include "Verbatim.h"
int main()
{
    Verbatim v;
    std::printf("%s %ld %s %d\n", v.raw(), v.big(), v.text(), v.count);
    return 0;
}
EOF
}
check_verbatim() { # out dir
    local frame='^#ifndef Verbatim_h__included$|^#define Verbatim_h__included$|^#endif //Verbatim_h__included$|^//Layer |^//\*\*\*\* Layer |^$'
    if ! diff <(grep -Ev "$frame" "$PL/base/Verbatim.h") <(grep -Ev "$frame" "$1/Verbatim.h"); then
        echo "Verbatim.h is not the module"
        return 1
    fi
}

ALL_ROWS="verbatim qualifiers operators ctor_braces special heads scopes bases types initializers members literals functions namespaces"

# Rows left out of the dynamic composition: a class composed per binding unit
# is reached through an interface header that does not see the types declared
# beside the class in its module (scopes), and whose virtual methods cannot be
# constexpr before C++20 (special), and it derives from no composed class
# with member variables (bases); the verbatim module warns on purpose.
NOT_DYNAMIC="verbatim special scopes bases"

# Compiler options of a row's program: g++ warns about the apostrophe in a
# skipped #error and about the continued comment of the verbatim module,
# which are there on purpose.
FLAGS_verbatim="-Wall"

# --- Running rows. ---

# Every header composed with the refining layer loaded dynamically compiles.
dynamic_compiles() { # dir
    local f why=""
    for f in "$1"/out-dyn/*.h; do
        [ -f "$f" ] || continue
        if ! g++ -std=c++17 -fsyntax-only -Wall -Werror -Wno-unused-parameter -I"$1/out-dyn" -I"$RUNTIME" \
            -x c++ "$f" 2>"$1/gxx"; then
            why+="$(basename "$f") does not compile:"$'\n'"$(head -20 "$1/gxx")"$'\n'
        fi
    done
    [ -z "$why" ] || { printf '%s' "$why"; return 1; }
}

if [ -n "${ROWS:-}" ]; then
    CHECKED=$ROWS
    DYNAMIC=$(without "$ROWS" "$NOT_DYNAMIC")
    TRY=""
    TRY_DYNAMIC=""
else
    CHECKED=$(without "$ALL_ROWS" "$PENDING")
    DYNAMIC=$(without "$CHECKED" "$NOT_DYNAMIC $PENDING_DYNAMIC")
    TRY=$PENDING
    TRY_DYNAMIC=$(without "$PENDING_DYNAMIC" "$NOT_DYNAMIC")
fi

# The checked rows as one product line, composed by jampack.
CASE=jampack
DIR=$WORK/line
write_rows "$DIR" $CHECKED
compose "$DIR" p
if [ "$RC" = 0 ]; then pass; else fail "exit code $RC"; fi
if quiet "$DIR/console-p"; then pass; else fail "messages:"; grep 'warning\|error' "$DIR/console-p"; fi
for row in $CHECKED; do
    CASE=$row
    if why=$(run_row "$DIR" "$row"); then pass; else fail "$why"; fi
done

# The same rows with the refining layer in a binding unit of its own.
CASE=dynamic
DIR=$WORK/dynamic
write_rows "$DIR" $DYNAMIC
compose "$DIR" dyn
if [ "$RC" = 0 ]; then pass; else fail "exit code $RC"; fi
if why=$(dynamic_compiles "$DIR"); then pass; else fail "$why"; fi
# A member template cannot be virtual: it gets no interface method, and the
# user is told.
case " $DYNAMIC " in
*" functions "*)
    if grep -qF "Panel.h(14) : warning: member template twice: no interface method is generated for it" \
        "$DIR/console-dyn"; then pass; else fail "no warning about the member template twice"; fi
    ;;
esac

# A class in a namespace composed per binding unit: its interface stands in
# the namespace too, without a warning.
case " $DYNAMIC " in
*" namespaces "*)
    if grep -q "^namespace store" "$DIR/out-dyn/Rack.h" && ! grep -q "Rack.*warning\|warning.*Rack" "$DIR/console-dyn"
    then pass; else fail "the interface of Rack is not in its namespace"; fi
    ;;
esac

# Modules of one class that disagree on its namespace do not compose into
# one class; the user is told.
CASE=namespace_mismatch
DIR=$WORK/mismatch
mkdir -p "$DIR/base" "$DIR/ext"
printf 'namespace a {\nclass K { public: int f() const { return 1; } };\n}\n' >"$DIR/base/K.h"
printf 'namespace b::c {\nrefines class K { public: int f() const { return super::f() + 1; } };\n}\n' >"$DIR/ext/K.h"
printf 'base\next\n' >"$DIR/p.equation"
find "$DIR" -type f -exec touch -d '-10 seconds' {} +
compose "$DIR" p
if [ "$RC" = 1 ] && grep -qF "K.h(1) : error: class K is inside namespace b::c in this module but inside namespace a in $DIR/base/K.h; the modules of a class must use the same namespace" "$DIR/console-p" &&
    [ ! -e "$DIR/out-p/K.h" ]
then pass; else fail "no error about the namespaces of K:"; cat "$DIR/console-p"; fi

# Pending rows: each alone, reported only.
for row in $TRY; do
    DIR=$WORK/pending_$row
    write_rows "$DIR" "$row"
    compose "$DIR" p
    if [ "$RC" = 0 ] && quiet "$DIR/console-p" && run_row "$DIR" "$row" >/dev/null; then
        echo "PENDING [$row]: composes right now; move it to the checked rows"
    else
        echo "PENDING [$row]: still fails"
    fi
done
for row in $TRY_DYNAMIC; do
    DIR=$WORK/pending_dynamic_$row
    write_rows "$DIR" "$row"
    compose "$DIR" dyn
    if [ "$RC" = 0 ] && dynamic_compiles "$DIR" >/dev/null; then
        echo "PENDING [$row]: composes per binding unit right now; take it out of PENDING_DYNAMIC"
    else
        echo "PENDING [$row]: still fails when composed per binding unit"
    fi
done

echo "modern_cpp: $PASSES passed, $FAILS failed"
[ "$FAILS" = 0 ]
