#!/bin/bash
# Forms met in real headers, reduced to small product lines: a skipped
# conditional group closed by a directive with a comment, and C++20 function
# heads (trailing requires-clauses, a bracketed name, `operator,`, `&&` in a
# trailing return type) whose members a higher layer refines through super
# calls, and macros without `;` around the class and in its head. Each line must compose without warnings, print back its modules
# unchanged where the tool copies them, compile with g++ -Wall -Wextra
# -Werror and print what the layers say.
# Usage: real_headers.sh <mosa++> <fixtures-dir>
set -u
source "$(dirname "$0")/lib/args.bash" "$@"
. "$(dirname "$0")/lib/common.bash"

# Composes the line in $1 (equation p.equation), compiles $1/main.cpp with
# the standard $2 and checks the program's output against $3.
check_line() {
    local name=$1 dir=$WORK/$1 std=$2 expected=$3
    find "$dir" -type f -exec touch -d '-10 seconds' {} +
    run_in "$dir" -o=out p.equation
    expect_rc "$name" 0
    lacks "$name" "warning"
    lacks "$name" "error"
    if ! g++ -std="$std" -Wall -Wextra -Werror -I"$dir/out" "$dir/main.cpp" $(find "$dir/out" -name '*.cpp') \
        -o "$dir/prog" 2>"$WORK/gcc"; then
        fail "$name: the product does not compile"
        cat "$WORK/gcc"
        return
    fi
    local got
    got=$("$dir/prog")
    [ "$got" = "$expected" ] || fail "$name: the program printed '$got', expected '$expected'"
    grep -q "super::" "$dir/out/"*.h && fail "$name: a super call is left in the product"
}

# A skipped group closed by `#endif // ...`, `#else` with a comment after
# `#if 1`, and a comment on the line after the `#endif`.
D=$WORK/skipped
mkdir -p "$D/base" "$D/ext"
cat >"$D/base/Gate.h" <<'EOF'
#include <cstdio>
#if 0
int unfinished(
#endif // disabled
class Gate {
public:
#if 1
    int open() const { return 1; }
#else // the old way
    int open() const { return 2; }
#endif
// the next member
    int close() const { return 3; }
};
EOF
cat >"$D/ext/Gate.h" <<'EOF'
#if 0
}
#endif /* no brace */
refines class Gate {
public:
    int close() const { return super::close() + 10; }
};
EOF
printf 'base\next\n' >"$D/p.equation"
cat >"$D/main.cpp" <<'EOF'
#include "Gate.h"
int main() { Gate g; std::printf("%d %d\n", g.open(), g.close()); }
EOF
check_line skipped c++17 "1 13"
# The lines around the class are copied as they were written.
grep -qxF "#endif // disabled" "$D/out/Gate.h" || fail "skipped: the closing directive is not in the product"

# C++20 function heads whose bodies follow their constraints; a constructor's
# initializer list after its requires-clause, which names a parameter.
D=$WORK/heads
mkdir -p "$D/base" "$D/ext"
cat >"$D/base/Range.h" <<'EOF'
#include <type_traits>

template <class T>
class Range {
public:
    T m_v{};
    Range() = default;
    explicit Range(T v) noexcept requires (sizeof(T) > 1) && requires { v + 1; } : m_v(v) {}
    int size() const requires requires { m_v + 1; } { return 1; }
    int front() const noexcept requires (sizeof(T) > 1) { return 2; }
    int back() requires std::is_integral_v<T> || requires(T i) { i.x; } { return 3; }
    Range& (min)() { return *this; }
    int operator,(int k) const { return k + 4; }
    template <class U>
    auto at(U u) -> std::enable_if_t<std::is_integral_v<U> && !std::is_same_v<U, bool>, int> { return int(u) + 5; }
    int last() const { return 6; }
};
EOF
cat >"$D/ext/Range.h" <<'EOF'
template <class T>
refines class Range {
public:
    explicit Range(T v) noexcept requires (sizeof(T) > 1) && requires { v + 1; } { m_v *= 10; }
    int size() const requires requires { m_v + 1; } { return super::size() * 10; }
    int front() const noexcept requires (sizeof(T) > 1) { return super::front() * 10; }
    int back() requires std::is_integral_v<T> || requires(T i) { i.x; } { return super::back() * 10; }
    Range& (min)() { m_v += 1; return super::min(); }
    template <class U>
    auto at(U u) -> std::enable_if_t<std::is_integral_v<U> && !std::is_same_v<U, bool>, int> { return super::at<U>(u) * 10; }
    int last() const { return super::last() * 10; }
};
EOF
printf 'base\next\n' >"$D/p.equation"
cat >"$D/main.cpp" <<'EOF'
#include "Range.h"
#include <cstdio>
int main()
{
    Range<long> r;
    int comma = (r, 1);
    int same = &r.min() == &r;
    std::printf("%d %d %d %d %d %d %d %ld %ld\n", r.size(), r.front(), r.back(), comma, r.at(2), r.last(), same, r.m_v,
                Range<long>(3).m_v);
}
EOF
check_line heads c++20 "10 20 30 5 70 60 1 1 30"

# Macros around the class: warning push and pop invocations without `;`
# before the namespace and after it, a pair inside the namespace, a
# declaring macro after the class, and a class head with several export and
# attribute macros among standard attributes. The refinement has its own
# pair around it.
D=$WORK/macros
mkdir -p "$D/base" "$D/ext"
cat >"$D/base/W.h" <<'EOF'
#include <cstdio>
#define LIB_PUSH_WARNINGS_(n) _Pragma("GCC diagnostic push")
#define LIB_POP_WARNINGS_() _Pragma("GCC diagnostic pop")
#define LIB_EXPORT [[gnu::visibility("default")]]
#define LIB_GSL_POINTER
#define LIB_NODISCARD [[nodiscard]]
#define BEGIN_QUIET _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wshadow\"")
#define END_QUIET _Pragma("GCC diagnostic pop")
#define DECLARE_TRAIT(T) template <> struct Trait<T> { static constexpr int value = 7; };
template <class T> struct Trait;

LIB_PUSH_WARNINGS_(4251 4275)
namespace ns {
BEGIN_QUIET
class LIB_EXPORT LIB_GSL_POINTER [[maybe_unused]] alignas(8) LIB_NODISCARD W final {
public:
    int f() const { return 1; }
};
END_QUIET
inline int twice(W const& w) { return 2 * w.f(); }
class Helper {
public:
    int g() const { return 5; }
};
} // namespace ns
DECLARE_TRAIT(ns::W)
LIB_POP_WARNINGS_() // 4251 4275
EOF
cat >"$D/ext/W.h" <<'EOF'
LIB_PUSH_WARNINGS_(4251)
namespace ns {
refines class W {
public:
    int f() const { return super::f() + 10; }
};
}
LIB_POP_WARNINGS_()
EOF
printf 'base\next\n' >"$D/p.equation"
cat >"$D/main.cpp" <<'EOF'
#include "W.h"
int main()
{
    ns::W w;
    std::printf("%d %d %d %d %zu\n", w.f(), ns::twice(w), ns::Helper().g(), Trait<ns::W>::value, alignof(ns::W));
}
EOF
check_line macros c++17 "11 22 5 7 8"
grep -qF "class LIB_EXPORT LIB_GSL_POINTER [[maybe_unused]] alignas(8) LIB_NODISCARD W final {" "$D/out/W.h" ||
    fail "macros: the class head lost its macros"
[ -e "$D/out/W.cpp" ] && fail "macros: code after the class was moved into W.cpp"

# A macro that opens a namespace is text to the tool: written in the module
# that introduces the class, with the refinement at file scope, the class
# and the code after it land in that namespace. A definition that the class's
# .cpp file would get, away from the macro, is an error at its line.
D=$WORK/nsmacro
mkdir -p "$D/base" "$D/ext"
cat >"$D/base/Box.h" <<'EOF'
#include <cstdio>
#define BEGIN_NS(n) namespace n {
#define END_NS }
BEGIN_NS(lib)
class Box {
public:
    int get() const { return 1; }
};
inline int peek(Box const& b) { return b.get() * 100; }
END_NS
EOF
cat >"$D/ext/Box.h" <<'EOF'
refines class Box {
public:
    int get() const { return super::get() + 1; }
};
EOF
printf 'base\next\n' >"$D/p.equation"
cat >"$D/main.cpp" <<'EOF'
#include "Box.h"
int main() { lib::Box b; std::printf("%d %d\n", b.get(), lib::peek(b)); }
EOF
check_line nsmacro c++17 "2 200"
sed -i 's/^inline int peek/int peek/' "$D/base/Box.h"
touch -d '-5 seconds' "$D/base/Box.h"
run_in "$D" -o=out p.equation
expect_rc "nsmacro: a definition for Box.cpp" 1
grep -qF "$D/base/Box.h(9) : error: this definition after the class goes to the class's .cpp file, which lacks the macro invocation 'BEGIN_NS' (line 4)" <<<"$OUT" ||
    fail "nsmacro: no located error for the definition after the macro: $OUT"
[ -e "$D/out/Box.h" ] && fail "nsmacro: the class was written in spite of the error"

echo "real_headers: $FAILS failed"
[ "$FAILS" = 0 ]
