#!/bin/bash
# Reduced real-library forms of definitions after the class and of class
# heads in namespaces, each composed, compiled with a second unit that
# includes the header too, and run; or refused at the file and line of the
# form. A row: name, expected exit, the line of the error (for exit 1),
# then the modules as `--- layer/File.h` sections and a `--- main` section.
# Usage: real_heads_after.sh <mosa++>
source "$(dirname "$0")/lib/args.bash" "$@"
set -u
. "$(dirname "$0")/lib/common.bash"

row() {
    local name=$1 want=$2 line=$3 dir="$WORK/$1" file=
    mkdir -p "$dir"
    : >"$dir/p.equation"
    while IFS= read -r text; do
        if [[ $text == "--- "* ]]; then
            file=${text#--- }
            if [ "$file" != main ]; then
                mkdir -p "$dir/$(dirname "$file")"
                # outside/: a header on the compiler's path, in no layer.
                [ "$(dirname "$file")" = outside ] || grep -qx "$(dirname "$file")" "$dir/p.equation" ||
                    dirname "$file" >>"$dir/p.equation"
                : >"$dir/$file"
            else
                : >"$dir/main.cpp"
            fi
            continue
        fi
        if [ "$file" = main ]; then echo "$text" >>"$dir/main.cpp"; else echo "$text" >>"$dir/$file"; fi
    done
    find "$dir" -type f -exec touch -d '-1 day' {} +
    run_in "$dir" -noline -o=out p.equation
    expect_rc "$name" "$want"
    if [ "$want" = 1 ]; then
        grep -q "($line) : error: " <<<"$OUT" || fail "$name: no error at line $line: $OUT"
        return
    fi
    local header
    header=$(ls "$dir/out"/*.h | head -1)
    printf '#include "%s"\nint other() { return 0; }\n' "$(basename "$header")" >"$dir/other.cpp"
    if ! g++ -std=c++20 -w -I "$dir/out" -I "$dir/outside" "$dir/main.cpp" "$dir/other.cpp" $(ls "$dir/out"/*.cpp 2>/dev/null) \
        -o "$dir/prog" 2>"$WORK/gxx"; then
        fail "$name: the product does not build: $(head -5 "$WORK/gxx")"
        return
    fi
    "$dir/prog" || fail "$name: the program returns $?"
}

row macro_inline 0 0 <<'EOT'
--- l0/L.h
#define SPDLOG_INLINE inline
class L {
public:
    int level() const;
    int other() const;
};
SPDLOG_INLINE int L::level() const { return 3; }
int L::other() const { return 2; }
--- main
#include "L.h"
int main() { return L().level() + L().other() - 5; }
EOT

row macro_empty_moves 0 0 <<'EOT'
--- l0/L.h
#define LIB_API
#define LIB_USED __attribute__((used))
class L {
public:
    int level() const;
    static int count;
};
LIB_API int L::level() const { return 3; }
LIB_USED int L::count = 2;
--- main
#include "L.h"
int main() { return L().level() + L::count - 5; }
EOT

row macro_defined_above 0 0 <<'EOT'
--- l0/L.h
class L {
public:
    int level() const;
};
--- l1/L.h
#define LIB_INLINE inline
refines class L {
public:
    int level() const;
};
LIB_INLINE int L::level() const { return 3; }
--- main
#include "L.h"
int main() { return L().level() - 3; }
EOT

row macro_unseen 1 6 <<'EOT'
--- l0/L.h
#include "lib/common.h"
class L {
public:
    int level() const;
};
SPDLOG_INLINE int L::level() const { return 3; }
EOT

row macro_both_ways 1 10 <<'EOT'
--- l0/L.h
#ifdef HEADER_ONLY
#define SPDLOG_INLINE inline
#else
#define SPDLOG_INLINE
#endif
class L {
public:
    L();
};
SPDLOG_INLINE L::L() {}
EOT

row operator_then_more 0 0 <<'EOT'
--- l0/A.h
class A {
public:
    int h() const;
    A& operator=(const A& rhs);
    bool operator==(const A&) const;
    int g() const;
    struct R { int v; };
    R r() const;
};
int A::h() const { return 2; }
inline A& A::operator=(const A&) { return *this; }
int A::g() const { return 1; }
bool A::operator==(const A&) const { return true; }
struct A::R A::r() const { return {4}; }
--- main
#include "A.h"
int main() { A a, b; a = b; return a.g() + a.h() + (a == b) + a.r().v - 8; }
EOT

row operator_in_namespace 0 0 <<'EOT'
--- l0/A.h
namespace ns {
class A {
public:
    int g() const;
    A& operator=(const A& rhs);
};
int A::g() const { return 1; }
inline A& A::operator=(const A&) { return *this; }
}  // namespace ns
--- main
#include "A.h"
int main() { ns::A a, b; a = b; return a.g() - 1; }
EOT

row define_inline_before_namespace 0 0 <<'EOT'
--- l0/S.h
#define MY_INLINE inline
namespace ns {
class S {
public:
    int f() { return 1; }
};
}
--- l1/S.h
namespace ns {
refines class S {
public:
    int g() { return 2; }
};
}
--- main
#include "S.h"
int main() { ns::S s; return s.f() + s.g() - 3; }
EOT

row template_head_macro_line 0 0 <<'EOT'
--- l0/B.h
#define TPL_DECL template <typename S>
namespace ns {
TPL_DECL
[[nodiscard]]
class B {
public:
    S f() { return S(1); }
};
}
--- l1/B.h
namespace ns {
TPL_DECL
refines class B {
public:
    S g() { return f() + 1; }
};
}
--- l2/B.h
namespace ns {
refines class B {
public:
    S h() { return g() + 1; }
};
}
--- main
#include "B.h"
int main() { return ns::B<int>().h() - 3; }
EOT

row head_words_before_key 0 0 <<'EOT'
--- l0/B.h
#define PUSH_WARNINGS
#define API
#define ALIGNED(n) alignas(n)
namespace ns {
PUSH_WARNINGS
API
struct ALIGNED(8) B {
    int f() { return 1; }
};
}
--- l1/B.h
namespace ns {
refines struct B {
    int g() { return f() + 1; }
};
}
--- main
#include "B.h"
int main() { return ns::B().g() - 2; }
EOT

# A macro in capitals after the class's name (OpenCV's `CV_FINAL`) was
# taken for the name: the module's class went unseen and the run stopped.
row macro_after_class_name 0 0 <<'EOT'
--- l0/Kalman.h
#define CV_EXPORTS_W
#define CV_FINAL final
struct Algo { virtual ~Algo() {} virtual int f() const { return 1; } };
namespace cv {
class CV_EXPORTS_W Kalman CV_FINAL : public Algo {
public:
    int f() const override { return 2; }
};
}
--- l1/Kalman.h
namespace cv {
refines class Kalman {
public:
    int f() const override { return super::f() + 1; }
};
}
--- main
#include "Kalman.h"
int main() { cv::Kalman k; Algo& a = k; return a.f() - 3; }
EOT

# A macro named like the implementation's (`__` and a capital: oneTBB's
# `__TBB_requires(..)`) before a refined constructor template was read as
# its return type: the renamed lower version lost the word and kept its
# arguments (exit 0, a product that does not compile).
row reserved_macro_before_ctor 0 0 <<'EOT'
--- l0/Queue.h
#include <concepts>
#define __LIB_requires(...) requires __VA_ARGS__
template <class T>
class Queue {
public:
    template <class It>
        __LIB_requires(std::integral<It>)
    Queue(It a, It b) : n(int(b - a)) {}
    int n;
};
--- l1/Queue.h
template <class T>
refines class Queue {
public:
    template <class It>
        __LIB_requires(std::integral<It>)
    Queue(It a, It b) { n += 10; }
};
--- main
#include "Queue.h"
int main() { return Queue<int>(2, 5).n - 13; }
EOT

# A macro the module defines as `explicit` before a refined constructor
# (glm's GLM_EXPLICIT) stayed on the renamed lower version, a method, which
# the compiler rejects; a macro for `constexpr` stays on it.
row explicit_macro_before_ctor 0 0 <<'EOT'
--- l0/Vec.h
#define GLM_EXPLICIT explicit
#define GLM_CONSTEXPR constexpr
struct Vec {
    GLM_CONSTEXPR GLM_EXPLICIT Vec(int a) : x(a) {}
    int x;
};
--- l1/Vec.h
refines struct Vec {
    GLM_CONSTEXPR GLM_EXPLICIT Vec(int a) { x += 2; }
};
--- main
#include "Vec.h"
#include <type_traits>
static_assert(!std::is_convertible_v<int, Vec>);
constexpr Vec v(3);
int main() { return v.x - 5; }
EOT

row refinement_words_not_in_head 1 2 <<'EOT'
--- l0/B.h
namespace ns {
class B {
public:
    int f() { return 1; }
};
}
--- l1/B.h
namespace ns {
EXTRA_API
refines class B {
public:
    int g() { return 2; }
};
}
EOT


# Macro invocations alone on their lines before an access label (Qt's
# `Q_OBJECT` then `Q_PROPERTY(..)`) are members of their own: read with the
# constructor after the label, one was taken for a constructor, and the
# renamed lower constructor lost its initializers.
row macros_before_label 0 0 <<'EOT'
--- l0/W.h
#define Q_OBJECT
#define Q_PROPERTY(...)
class W {
    Q_OBJECT
    Q_PROPERTY(int value READ value)
    Q_PROPERTY(int other READ value)
public:
    W(int p) : m(p) {}
    int m;
};
--- l1/W.h
refines class W {
public:
    W(int p) { m += p; }
};
--- main
#include "W.h"
int main() { return W(3).m - 6; }
EOT

# A macro the module defines as `override` after a refined method's or
# destructor's parameters (Qt's Q_DECL_OVERRIDE) comes off the renamed lower
# version, which overrides nothing.
row override_macro 0 0 <<'EOT'
--- l0/W.h
#define Q_DECL_OVERRIDE override
#define MY_FINAL final
struct B { virtual ~B() {} virtual int f() const { return 0; } virtual int g() { return 0; } };
class W : public B {
public:
    ~W() Q_DECL_OVERRIDE { }
    int f() const Q_DECL_OVERRIDE { return 1; }
    int g() Q_DECL_OVERRIDE MY_FINAL { return 2; }
};
--- l1/W.h
refines class W {
public:
    ~W() { }
    int f() const { return super::f() + 1; }
    int g() { return super::g() + 1; }
};
--- main
#include "W.h"
int main() { W w; B& b = w; return b.f() + b.g() - 5; }
EOT

# Macros that only a header outside the layers defines, after the
# parameters of refined members of a class with a base: the name (`..OVERRIDE`,
# `..FINAL`), a qualifier or `noexcept` before the macro, or `override`
# beside it tells whether the renamed lower version drops or keeps it.
row outside_macros 0 0 <<'EOT'
--- outside/ext.h
#define EXT_OVERRIDE override
#define EXT_FINAL final
#define XH_OVR override
#define XH_CONST const
#define XH_NOEX noexcept
#define XH_EMPTY
--- l0/W.h
#include <ext.h>
struct B { virtual ~B() {} virtual int f() const { return 0; } virtual int g() { return 0; } virtual int h() const { return 0; } };
class W : public B {
public:
    int f() const XH_OVR { return 1; }
    int g() EXT_OVERRIDE { return 2; }
    int h() XH_CONST XH_NOEX override { return 3; }
    virtual long k() XH_CONST XH_NOEX EXT_FINAL { return 4; }
    long n() XH_CONST noexcept XH_EMPTY { return 5; }
};
--- l1/W.h
refines class W {
public:
    int f() const XH_OVR { return super::f() + 10; }
    int g() EXT_OVERRIDE { return super::g() + 10; }
    int h() XH_CONST XH_NOEX override { return super::h() + 10; }
    virtual long k() XH_CONST XH_NOEX EXT_FINAL { return super::k() + 10; }
    long n() XH_CONST noexcept XH_EMPTY { return super::n() + 10; }
};
--- main
#include "W.h"
int main() { W w; B& b = w; W const& c = w; return b.f() + b.g() + b.h() + c.k() + c.n() - 65; }
EOT

# Such a macro where it may stand for `const` as well as for `override`:
# the renamed lower version could neither keep nor drop it.
row outside_macro_const_or_override 1 3 <<'EOT'
--- outside/ext.h
#define XH_CONST const
--- l0/W.h
#include <ext.h>
struct B { virtual ~B() {} };
class W : public B {
public:
    long k() XH_CONST { return 4; }
};
--- l1/W.h
refines class W {
public:
    long k() XH_CONST { return super::k() + 1; }
};
--- main
int main() { return 0; }
EOT

[ "$FAILS" = 0 ] || { echo "$FAILS failures"; exit 1; }
