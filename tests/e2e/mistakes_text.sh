#!/bin/bash
# What stands after a class's '}' and what a module's text must balance.
# Declarators and attributes after a refinement's '}' (which the composed
# class, ending with the introduction's '}', cannot take), a ';' missing
# after a class, a nested class, an enum or a last member, a 'template <'
# left open, a preprocessor conditional that does not close in its module or
# crosses the class's braces, a malformed '#include' and a declaration the
# end of the file cuts off: each fails the module with an error at its line,
# exit 1, and nothing of the class is written. What C++ allows there (an
# introduction's declarators and attributes, code and types after the class
# in every layer, an extra ';', balanced conditionals in bodies) composes,
# compiles and runs with nothing of it lost.
# Usage: mistakes_text.sh <mosa++> <fixtures-dir>
set -u
source "$(dirname "$0")/lib/args.bash" "$@"
source "$(dirname "$0")/lib/common.bash" "$1"
source "$(dirname "$0")/lib/mistakes.bash"

# A product line whose base layer A introduces Stack with f; the module of
# layer B (file $1, default B/Stack.h) comes from standard input.
cpp_line() {
    new_line
    put A/Stack.h <<'EOF'
#include <cstdio>
class Stack {
public:
    void f() { std::puts("A.f"); }
};
EOF
    put main.cpp <<'EOF'
#include "Stack.h"
int main() { Stack s; s.f(); }
EOF
    put "${1:-B/Stack.h}"
}

# ---- After the '}' of a refinement: nothing between '}' and ';' ----

cpp_line <<'EOF'
refines class Stack {
public:
    void f() { super::f(); }
} spare;
EOF
mistake "an object after a refinement's '}'" "B/Stack.h(4)" \
    "'spare' after the '}' of the refinement of Stack is not composed: a refinement declares no objects after its '}'; end the class with '};' and declare them after it ('Stack spare;')" Stack

cpp_line <<'EOF'
refines class Stack {
public:
    void f() { super::f(); }
}
*top, all[2];
EOF
mistake "declarators on the line after a refinement's '}'" "B/Stack.h(5)" \
    "'*top, all[2]' after the '}' of the refinement of Stack is not composed" Stack

for attribute in '__attribute__((aligned(8)))' 'alignas(8)' '[[deprecated]]'; do
    cpp_line <<EOF
refines class Stack {
public:
    void f() { super::f(); }
} $attribute;
EOF
    mistake "'$attribute' after a refinement's '}'" "B/Stack.h(4)" \
        "'$attribute' after the '}' of the refinement of Stack is not composed: the composed class ends with the '}' of the module that introduces it; write the attribute into that module's class head ('class $attribute Stack {')" Stack
done

# ---- A ';' missing ----

cpp_line <<'EOF'
#include <cstdio>
refines class Stack {
public:
    void f() { super::f(); }
}

inline void helper() { std::puts("helper"); }
EOF
mistake "';' missing after a refinement, a function after it" "B/Stack.h(5)" \
    "';' expected after the '}' that closes class Stack, before 'inline void helper() { std::puts(\"helper\" ...' on line 7: add the ';' after the '}'" Stack

cpp_line <<'EOF'
refines class Stack {
public:
    void f() { super::f(); }
}
EOF
mistake "';' missing at the end of the file" "B/Stack.h(4)" \
    "';' expected after the '}' that closes class Stack: the file ends first; add the ';' after the '}'" Stack

new_line 'A'
put A/Stack.h <<'EOF'
class Stack {
public:
    int f() { return 1; }
}
struct Helper { int h; };
EOF
mistake "';' missing after an introduction, a struct after it" "A/Stack.h(4)" \
    "';' expected after the '}' that closes class Stack, before 'struct Helper { int h; };' on line 5: add the ';' after the '}'" Stack

new_line 'A'
put A/Stack.h <<'EOF'
class Stack {
public:
    int f() { return 1; }
}
Helper make();
EOF
mistake "';' missing after an introduction, a declaration with a type name after it" "A/Stack.h(4)" \
    "';' expected after the '}' that closes class Stack, before 'Helper make();' on line 5" Stack

cpp_line <<'EOF'
refines class Stack {
public:
    struct Item { int v; }
    void f() { super::f(); }
};
EOF
mistake "';' missing after a nested class" "B/Stack.h(3)" \
    "';' expected after the '}' that closes class Item, before 'void f() { super::f(); }' on line 4: add the ';' after the '}'" Stack

cpp_line <<'EOF'
refines class Stack {
public:
    enum Mode { fast, slow }
    void f() { super::f(); }
};
EOF
mistake "';' missing after an enum" "B/Stack.h(3)" \
    "';' expected after the '}' that closes the enum, before 'void f() { super::f(); }' on line 4: add the ';' after the '}'" Stack

cpp_line <<'EOF'
refines class Stack {
public:
    void f() { super::f(); }
    int m_count = 0
};
EOF
mistake "';' missing after the last member" "B/Stack.h(4)" \
    "';' expected at the end of the member declaration 'int m_count = 0' before the '}' that closes class Stack: add the ';'" Stack

new_line 'A'
put A/Stack.h <<'EOF'
template <class T>
class Stack {
public:
    T f() { return T(); }
} ints;
EOF
mistake "an object after a class template's '}'" "A/Stack.h(5)" \
    "'ints' after the '}' of the class template Stack: a class template declares no objects; end the class with '};' and declare them after it with the template arguments ('Stack<...> ints;')" Stack

cpp_line <<'EOF'
#include <cstdio>
int calls = 0
refines class Stack {
public:
    void f() { ++calls; super::f(); }
};
EOF
mistake "';' missing before the refinement, after an initializer" "B/Stack.h(3)" \
    "';' expected before 'refines': the declaration with the initializer on line 2 has no end; end it with ';'" Stack

cpp_line <<'EOF'
void trace(char const* text)
refines class Stack {
public:
    void f() { super::f(); }
};
EOF
mistake "';' missing before the refinement, after a function declaration" "B/Stack.h(1)" \
    "'void' before 'refines' on line 2: a declaration before the refinement has no ';'; end it with ';'" Stack

# ---- Text the end of the file cuts off ----

cpp_line <<'EOF'
refines class Stack {
public:
    void f() { super::f(); }
};
int calls
EOF
mistake "a declaration without ';' at the end of the file" "B/Stack.h(5)" \
    "unexpected end of file: the declaration 'int calls' that starts here has no end; end it with ';' (or remove it)" Stack

cpp_line <<'EOF'
refines class Stack {
public:
    void f() { super::f(); }
};

template <class T>
EOF
mistake "a lone template head at the end of the file" "B/Stack.h(6)" \
    "unexpected end of file: the declaration 'template <class T>' that starts here has no end" Stack

# ---- Unbalanced text ----

cpp_line <<'EOF'
template <class T
refines class Stack {
public:
    void f() { super::f(); }
};
EOF
mistake "an unclosed 'template <' before 'refines'" "B/Stack.h(1)" \
    "the '<' of this 'template <' is never closed: the '{' on line 2 comes first; add the '>' that ends the template parameters" Stack

cpp_line <<'EOF'
refines class Stack {
public:
    template <class T void g(T) { }
    void f() { super::f(); }
};
EOF
mistake "an unclosed 'template <' of a member" "B/Stack.h(3)" \
    "the '<' of this 'template <' is never closed: the '{' on line 3 comes first" Stack

cpp_line <<'EOF'
refines class Stack {
public:
    void f() { super::f(); }
};
#endif
EOF
mistake "a stray '#endif' after the class" "B/Stack.h(5)" \
    "'#endif' without an '#if' before it in this file: remove it, or add the '#if' it belongs to; each module opens and closes its own conditionals" Stack

cpp_line <<'EOF'
#else
refines class Stack {
public:
    void f() { super::f(); }
};
EOF
mistake "a stray '#else' before the class" "B/Stack.h(1)" "'#else' without an '#if' before it in this file" Stack

cpp_line <<'EOF'
refines class Stack {
public:
    void f()
    {
#if VERBOSE
        std::puts("B.f");
        super::f();
    }
};
EOF
mistake "an '#if' without '#endif' in a method body" "B/Stack.h(5)" \
    "'#if' never closed: the file ends before its '#endif'; add the '#endif' where the conditional ends, in this file" Stack

cpp_line <<'EOF'
#ifndef B_STACK_H
#define B_STACK_H
refines class Stack {
public:
    void f() { super::f(); }
};
EOF
mistake "an include guard without its '#endif'" "B/Stack.h(1)" "'#ifndef' never closed" Stack

cpp_line <<'EOF'
refines class Stack {
public:
#if 1
    void f() { super::f(); }
#else
    void f() { }
#else
#endif
};
EOF
mistake "an '#else' after an '#else'" "B/Stack.h(7)" \
    "'#else' after the '#else' of line 5: the '#else' is the last branch of its conditional" Stack

cpp_line <<'EOF'
refines class Stack {
public:
#ifdef VERBOSE
    void f() { super::f(); }
};
#endif
EOF
mistake "a conditional that opens in the body and closes after it" "B/Stack.h(3)" \
    "this '#ifdef' in the body of class Stack is not closed before the '}' that ends the body (line 5); the composed class cannot follow it: add the '#endif' inside the class body" Stack

cpp_line <<'EOF'
#include <cstdio>
refines class Stack {
public:
    void f() { super::f(); }
#ifdef EXTRA
    void g() { }
};
#endif
EOF
mistake "the class's '}' inside a conditional of the body" "B/Stack.h(5)" \
    "this '#ifdef' in the body of class Stack is not closed before the '}' that ends the body (line 7)" Stack

cpp_line <<'EOF'
#ifndef B_STACK_H
#define B_STACK_H
refines class Stack {
public:
    void f() { super::f(); }
};
#endif
inline int helper() { return 1; }
EOF
mistake "code after the '#endif' of an include guard" "B/Stack.h(1)" \
    "(an include guard wraps the whole module: move the text after its '#endif' before it)" Stack

cpp_line <<'EOF'
#ifndef B_STACK_H
#define B_STACK_HH
refines class Stack {
public:
    void f() { super::f(); }
};
#endif
EOF
mistake "an include guard that defines another name" "B/Stack.h(1)" \
    "(as an include guard, the '#define' on line 2 names 'B_STACK_HH', not 'B_STACK_H': write the same name)" Stack

cpp_line <<'EOF'
#include <cstdio
refines class Stack {
public:
    void f() { super::f(); }
};
EOF
mistake "an '#include' without its '>'" "B/Stack.h(1)" \
    "malformed '#include': write the file name as '<file>' or '\"file\"'" Stack

cpp_line <<'EOF'
struct Base { };
refines class Stack : public Base< {
public:
    void f() { super::f(); }
};
EOF
mistake "a base class's template arguments without their '>'" "B/Stack.h(2)" \
    "the '<' of the template arguments of base class 'Base' is never closed: the '{' on line 2 comes first; add the '>' that ends the arguments" Stack

cpp_line <<'EOF'
refines class Stack {
public:
    void f() super::f(); }
};
EOF
mistake "the '{' of a method body dropped" "B/Stack.h(4)" "'}' closes nothing" Stack

# ---- What C++ allows there composes, compiles and runs ----

# Objects and attributes after the introduction's '}', code, types and
# comments after the class in both layers, an extra ';', and balanced
# conditionals in the class body and a method body.
new_line
put A/Stack.h <<'EOF'
#include <cstdio>
#ifndef STACK_H
#define STACK_H
#endif
class Stack {
public:
    void f() { std::puts("A.f"); }
#if 0
    void never();
#else
    int m_n = 1;
#endif
} __attribute__((aligned(16))) first, *last = &first;;
// A helper after the introduction.
struct Helper { int h = 2; };
inline int twice(int x) { return 2 * x; }
EOF
put B/Stack.h <<'EOF'
#include <cstdio>
refines class Stack {
public:
    void f()
    {
#ifdef NEVER_DEFINED
        std::puts("never");
#elif 1
        std::puts("B.f");
#endif
        super::f();
    }
    enum Mode { fast, slow } m_mode = fast;
};;
/* a comment after the refinement */
enum class Colour { red, green };
inline int thrice(int x) { return 3 * x; }
EOF
put main.cpp <<'EOF'
#include "Stack.h"
#include <cstdio>
int main()
{
    first.f();
    Helper h;
    std::printf("%d %d %d %d %d\n", twice(h.h), thrice(first.m_n), last == &first, int(alignof(Stack)),
                int(Colour::green) + int(first.m_mode));
}
EOF
accepted "declarators, attributes and code after the class" 'B.f
A.f
4 3 1 16 1'
# The objects are declared in the header and defined once, in Stack.cpp.
for text in '/\* a comment after the refinement \*/' 'struct Helper' 'enum class Colour' 'inline int thrice' \
    'inline int twice' '} __attribute__((aligned(16)))' 'extern Stack first, \*last;'; do
    grep -q -- "$text" "$PL/out/Stack.h" || fail "declarators, attributes and code after the class: '$text' is not in the composed header"
done
grep -q 'first, \*last = &first;' "$PL/out/Stack.cpp" ||
    fail "declarators after the class: the objects are not defined in Stack.cpp"

# Static data members and variables defined after the class, used by a
# second translation unit: each is defined once, in Stack.cpp, and the header
# declares what is no constant ('const char* names[]' points to constants).
# A comment between a refinement's '}' and ';' stays.
new_line
put A/Stack.h <<'EOF'
#include <cstdio>
#include <utility>
class Stack {
public:
    void f() { std::printf("A %d %d %d\n", s_n, s_a[1], s_b); }
    static int s_n;
    static int s_a[2];
    static int s_b;
};
int Stack::s_n;
int Stack::s_a[2] = {1, 2};
int Stack::s_b{3};
const char* names[] = {"x", "y"};
std::pair<const int, int>* pairs = nullptr;
int base = 4;
const int& baseRef = base;
char const* const fixedNames[] = {"z"};
EOF
put B/Stack.h <<'EOF'
refines class Stack {
public:
    void f() { super::f(); }
    static const int s_k = 5;
} // the end of the refinement
;
const int Stack::s_k;
EOF
put B/other.cpp <<'EOF'
#include "Stack.h"
int other() { return Stack::s_k + baseRef + (names[0] != fixedNames[0]) + (pairs != nullptr); }
EOF
put main.cpp <<'EOF'
#include "Stack.h"
int other();
int main()
{
    Stack s;
    s.f();
    return other() == 10 ? 0 : 1;
}
EOF
accepted "static members and variables after the class, defined once" 'A 0 2 3'
grep -q '// the end of the refinement' "$PL/out/Stack.h" ||
    fail "a comment between a refinement's '}' and ';' is not in the composed header"

# An include guard whose '#define' gives the symbol a value that the code
# uses: the guard is the module's own, the value stays.
new_line 'A'
put A/Stack.h <<'EOF'
#if !defined(STACK_VERSION)
#define STACK_VERSION 3
#include <cstdio>
class Stack {
public:
    void f() { std::printf("A %d\n", STACK_VERSION); }
};
#endif
EOF
put main.cpp <<'EOF'
#include "Stack.h"
int main() { Stack s; s.f(); }
EOF
accepted "an include guard's symbol with a value" 'A 3'

# Methods of a C++ module named like words of the Java-like modules are
# methods as any other: refined, renamed and called through super.
new_line
put A/Stack.h <<'EOF'
#include <cstdio>
class Stack {
public:
    int layer() const { return 1; }
    int import(int x) { return x; }
    int override(int x) { return x; }
    int mixin(int x) { return x; }
    int interface = 2;
};
EOF
put B/Stack.h <<'EOF'
refines class Stack {
public:
    int layer() const { return super::layer() + 10; }
    int import(int x) { return super::import(x) + 20; }
    int override(int x) { return super::override(x) + 30; }
    int mixin(int x) { return super::mixin(x) + 40; }
    int extends(int implements) { return implements + interface; }
};
EOF
put main.cpp <<'EOF'
#include "Stack.h"
#include <cstdio>
int main()
{
    Stack s;
    std::printf("%d %d %d %d %d\n", s.layer(), s.import(1), s.override(1), s.mixin(1), s.extends(1));
}
EOF
accepted "methods named 'layer', 'import', 'override', 'mixin', 'extends'" '11 21 31 41 3'

# A macro defined after the class for the definitions that follow it, and
# undefined after them: a definition that goes to the class's .cpp file sees
# it there as it did in the module.
new_line
put A/Stack.h <<'EOF'
class Stack {
public:
    int f();
};
#define ONE 1
int Stack::f() { return ONE; }
#undef ONE
EOF
put B/Stack.h <<'EOF'
refines class Stack {
public:
    int f();
};
#define TWICE(x) ((x) * 2)
int Stack::f() { return TWICE(super::f()); }
#undef TWICE
inline int twice_used() { return 0; }
EOF
put main.cpp <<'EOF'
#include "Stack.h"
#include <cstdio>
#ifdef TWICE
#error the header leaves TWICE defined
#endif
int main() { Stack s; std::printf("%d\n", s.f() + twice_used()); }
EOF
accepted "'#define' and '#undef' around definitions after the class" '2'

# A '#pragma' around definitions after the class holds for them in the .cpp
# file too, also where the class takes them from a mixin; '#pragma once'
# stays the header's.
new_line
put A/Stack.h <<'EOF'
class Stack {
public:
    int f();
};
int Stack::f() { return 1; }
EOF
put A/Counted.h <<'EOF'
class Counted {
public:
    int count();
};
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define COUNT_BASE 40
int Counted::count() { auto l = [](int unused) { return COUNT_BASE; }; return l(0); }
#undef COUNT_BASE
#pragma GCC diagnostic pop
EOF
put B/Stack.h <<'EOF'
#pragma once
refines class Stack : mixin Counted {
public:
    int f();
};
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
int Stack::f() { auto l = [this](int unused) { return super::f() + count(); }; return l(0); }
#pragma GCC diagnostic pop
EOF
put main.cpp <<'EOF'
#include "Stack.h"
#include <cstdio>
int main() { Stack s; std::printf("%d\n", s.f()); }
EOF
accepted "'#pragma' around definitions after the class, in a mixin" '41'
grep -q 'pragma once' "$PL/out/Stack.cpp" && fail "'#pragma once' is copied into Stack.cpp"

# 'this->super::f()' calls the lower version as 'super::f()' does; the
# address of 'super::f' is none: an error says to call it in a lambda.
cpp_line <<'EOF'
#include <cstdio>
refines class Stack {
public:
    void f() { this->super::f(); std::puts("B.f"); }
};
EOF
accepted "'this->super::f()' in a refinement" 'A.f
B.f'

cpp_line <<'EOF'
#include <functional>
refines class Stack {
public:
    void f() {
        std::function<void(Stack*)> lower = &super::f;
        lower(this);
    }
};
EOF
mistake "the address of super::f" "B/Stack.h(5)" \
    "super::f without a call: super:: calls the lower version of f, it names no function whose address can be taken; call it instead, in a lambda where a function is wanted ('[this](..) { return super::f(..); }')" Stack

[ $FAILS = 0 ] && echo "mistakes_text: all passed"
exit $((FAILS > 0))
