# Forms of real C++ modules: overloads told apart by unnamed parameters,
# definitions after the class, constructor forms and module shapes.

# Overloads that differ in an unnamed parameter (a tag type, `char const*`)
# are different methods: a refinement replaces only the one with its
# parameter types. An unnamed parameter that is passed on to the lower
# version gets a name of the tool's, also where a lower initializer uses it
# and where the default argument of a lower version moves up to it.
row_unnamed_params() {
    module base/Caliper.h <<'EOF'
#include <iostream>

struct GaugeTag {
    int v = 100;
};

class Caliper {
public:
    Caliper(int c) : m_c(c) {}
    Caliper(int c, GaugeTag t) : m_c(c + t.v) {}
    Caliper(const char* s, int k = 3) : m_c(s[0] + k) {}
    int f(int c) { return c; }
    int f(int c, GaugeTag) { return c + 1; }
    int g(const char*) { return 7; }
    int g(char const*, int k) { return 8 + k; }
    int h(GaugeTag, int k = 2) { return k; }
    int m_c;
};
EOF
    module ext/Caliper.h <<'EOF'
refines class Caliper {
public:
    Caliper(int c, GaugeTag) { std::cout << "ext tag " << c << "\n"; }
    Caliper(const char*, int) { std::cout << "ext str\n"; }
    int f(int c, GaugeTag t) { return super::f(c, t) + 10; }
    int g(char const*, int k) { return super::g("x", k) + 20; }
    int h(GaugeTag, int k) { return super::h(GaugeTag(), k) * 3; }
};
EOF
    module top/Caliper.h <<'EOF'
refines class Caliper {
public:
    Caliper(const char* s, int) { std::cout << "top " << s << "\n"; }
    int h(GaugeTag t, int) { return super::h(t, 5) + 1; }
};
EOF
    program unnamed_params 'ext tag 2
ext str
top a
1 102 100 1 12 7 29 16' <<'EOF'
#include "Caliper.h"
int main()
{
    Caliper a(1);
    Caliper b(2, GaugeTag());
    Caliper d("a");
    std::cout << a.m_c << " " << b.m_c << " " << d.m_c << " " << a.f(1) << " " << a.f(1, GaugeTag()) << " "
              << a.g("s") << " " << a.g("s", 1) << " " << a.h(GaugeTag()) << "\n";
    return 0;
}
EOF
}

# Definitions after the class of methods that only a higher layer declares
# define the composed methods (explicit specializations of a member template
# too); explicit specializations of a member template that a higher layer
# refines stay with their layer's version; a refined method whose head
# begins with an attribute macro.
row_outside_defs() {
    module base/Codec.h <<'EOF'
#include <iostream>
#define CODEC_NODISCARD [[nodiscard]]

class Codec {
public:
    CODEC_NODISCARD const char *data() const { return "d"; }
    template <class T> int kind(T) const { return 0; }
};

template <> inline int Codec::kind<int>(int) const { return 1; }
template <> inline int Codec::kind(char) const { return 2; }

template <> inline int Codec::conv<int>(int) const { return 1; }
template <> inline int Codec::conv<char>(char) const { return 2; }
template <> inline int Codec::conv<long>(long) const { return 3; }
inline int Codec::late() const { return 9; }
EOF
    module ext/Codec.h <<'EOF'
refines class Codec {
public:
    template <class T> int conv(T) const;
    int late() const;
    CODEC_NODISCARD const char *data() const { return super::data(); }
    template <class T> int kind(T t) const { return super::kind<T>(t) * 10; }
};
EOF
    program outside_defs '1239d 10 20 0' <<'EOF'
#include "Codec.h"
int main()
{
    Codec c;
    std::cout << c.conv(1) << c.conv('c') << c.conv(1L) << c.late() << c.data() << " " << c.kind(1) << " "
              << c.kind('c') << " " << c.kind(1.0) << "\n";
    return 0;
}
EOF
}
check_outside_defs() {
    ! grep -q 'base_late\|base_conv\|inline CODEC' "$1/Codec.h" || { echo "Codec.h renames a definition or adds inline"; return 1; }
}

# A braced default argument, a move-only parameter that no layer reads after
# its initializer, and a constructor defaulted after the class.
row_ctor_forms() {
    module base/Slot.h <<'EOF'
#include <iostream>
#include <memory>
#include <utility>

class Slot {
public:
    Slot(int n = {}) : m_n(n) {}
    Slot(std::unique_ptr<int> p, int k) : m_n(k), m_p(std::move(p)) {}
    int m_n;
    std::unique_ptr<int> m_p;
};
EOF
    module ext/Slot.h <<'EOF'
refines class Slot {
public:
    Slot(int n) { std::cout << "ext " << n << "\n"; }
    Slot(std::unique_ptr<int> q, int k) { std::cout << "ext " << k << " " << *m_p << "\n"; }
};
EOF
    module base/Plain.h <<'EOF'
#include <iostream>

class Plain {
public:
    Plain();
    ~Plain();
    int m_v = 4;
};

inline Plain::Plain() = default;
inline Plain::~Plain() = default;
EOF
    module ext/Plain.h <<'EOF'
refines class Plain {
public:
    Plain() { std::cout << "ext Plain\n"; }
    ~Plain() { std::cout << "ext ~Plain\n"; }
};
EOF
    program ctor_forms 'ext 0
ext 3
ext 2 9
0 3 2 9
ext Plain
4
ext ~Plain' <<'EOF'
#include "Plain.h"
#include "Slot.h"
int main()
{
    Slot a;
    Slot b(3);
    Slot c(std::make_unique<int>(9), 2);
    std::cout << a.m_n << " " << b.m_n << " " << c.m_n << " " << *c.m_p << "\n";
    Plain p;
    std::cout << p.m_v << "\n";
    return 0;
}
EOF
}

# A mixin with code after its class, taken by two classes that one file
# includes; a union module; a class in an unnamed namespace; a class with an
# anonymous union member.
row_module_shapes() {
    module base/Counted.h <<'EOF'
class Counted {
public:
    int twice() const { return 2 * value(); }
};
int counted_base() { return 40; }
inline int counted_extra = 1;
EOF
    module base/Apple.h <<'EOF'
class Apple : mixin Counted {
public:
    int value() const { return 1; }
};
EOF
    module base/Pear.h <<'EOF'
class Pear : mixin Counted {
public:
    int value() const { return 2; }
};
EOF
    module base/Bits.h <<'EOF'
union Bits {
    int i;
    float f;
    int get() const { return i; }
};
EOF
    module ext/Bits.h <<'EOF'
refines union Bits {
    int get() const { return super::get() + 1; }
};
EOF
    module base/Hidden.h <<'EOF'
namespace {
class Hidden {
public:
    int f() const { return 1; }
};
}
EOF
    module ext/Hidden.h <<'EOF'
namespace {
refines class Hidden {
public:
    int f() const { return super::f() + 1; }
};
}
EOF
    module base/Variant.h <<'EOF'
class Variant {
public:
    union {
        int m_i;
        float m_f;
    };
    int get() const { return m_i; }
};
EOF
    module ext/Variant.h <<'EOF'
refines class Variant {
public:
    int get() const { return super::get() * 2; }
};
EOF
    program module_shapes '2 4 4 2 6 41' <<'EOF'
#include "Apple.h"
#include "Bits.h"
#include "Hidden.h"
#include "Pear.h"
#include "Variant.h"
#include <iostream>
int main()
{
    Apple a;
    Pear p;
    Bits b;
    b.i = 3;
    Variant v;
    v.m_i = 3;
    std::cout << a.twice() << " " << p.twice() << " " << b.get() << " " << Hidden().f() << " " << v.get() << " "
              << counted_base() + counted_extra << "\n";
    return 0;
}
EOF
}

# A move-only parameter that a layer reads after an initializer moved it
# cannot be composed: the error names the initializer's line.
case_move_only_read_after() {
    local dir=$WORK/moveonly
    mkdir -p "$dir/base" "$dir/ext"
    cat >"$dir/base/Sink.h" <<'EOF'
#include <memory>
#include <utility>
class Sink {
public:
    Sink(std::unique_ptr<int> p) : m_p(std::move(p)) {}
    std::unique_ptr<int> m_p;
};
EOF
    cat >"$dir/ext/Sink.h" <<'EOF'
refines class Sink {
public:
    Sink(std::unique_ptr<int> p) { m_seen = p != nullptr; }
    bool m_seen;
};
EOF
    printf 'base\next\n' >"$dir/p.equation"
    find "$dir" -type f -exec touch -d '-10 seconds' {} +
    (cd "$dir" && "$TOOL" -o="$dir/out" p.equation >"$dir/console" 2>&1)
    local rc=$?
    if [ "$rc" != 1 ]; then
        fail "exit code $rc"
    elif ! grep -q "base/Sink.h(5) : error: parameter p is moved away here" "$dir/console"; then
        fail "no located error:"$'\n'"$(cat "$dir/console")"
    elif [ -e "$dir/out/Sink.h" ]; then
        fail "Sink.h was written"
    else
        pass
    fi
}
