#!/bin/bash
# Which class a C++ module holds and which class a refinement names: each
# row is a small product line whose module names another class than its
# own (qualified, specialized, in another letter case, with a specifier
# before `refines` or without a body), holds no class beside modules that
# do, holds the class twice or inside a linkage block, refines another
# class beside its own, introduces its class again (also in a mixin), or
# changes its class key from union to class or back. Each must be an error
# naming the module's file and line (and the other module where one is
# meant), never text pasted into the class. The correct forms compose
# without a message, compile and run.
# Usage: mistakes_class.sh <mosa++> <fixtures-dir>
set -u
source "$(dirname "$0")/lib/args.bash" "$@"
source "$(dirname "$0")/lib/common.bash" "$1"
source "$(dirname "$0")/lib/mistakes.bash"

# A two-layer class S: the base layer introduces it with a nested type;
# the module of the layer above comes from standard input.
refinement() {
    new_line
    put A/S.h <<'EOF'
class S {
public:
    struct Node { int v; };
    int get() const { return 1; }
};
EOF
    put B/S.h
}

# --- The refinement head names another class than its module's. ---
refinement <<<$'// the nested type\nrefines class S::Node {\n    int w;\n};'
mistake "a nested class" "B/S.h(2)" "'refines class S::Node' names its class with a qualified name: a refinement names the class of its own module by its plain name" S
refinement <<<$'namespace n { }\nrefines struct n::S {\n    int twice() const { return 2; }\n};'
mistake "a namespace-qualified class" "B/S.h(2)" "write 'refines struct S { ... };' in the module S, inside the namespace the class lies in" S
refinement <<<$'refines class ::S {\n};'
mistake "a class named from the global namespace" "B/S.h(1)" "'refines class ::S' names its class with a qualified name" S
refinement <<<$'\nrefines class S;'
mistake "no body" "B/S.h(2)" "'refines class S' without a body: a refinement adds the members of its body to the class; write 'refines class S { ... };'" S
refinement <<<$'refines class S : public Base;\nstruct Base { };'
mistake "a base list and no body" "B/S.h(1)" "'refines class S : public Base' without a body" S
for word in static typedef extern friend constexpr; do
    refinement <<<"$word"$' refines class S {\npublic:\n    int twice() const { return 2; }\n};'
    mistake "'$word' before refines" "B/S.h(1)" "'$word' before 'refines class S': a refinement adds members to its class and declares nothing else; write 'refines class S { ... };' without it" S
done
for attribute in '[[nodiscard]]' 'alignas(8)' 'API_EXPORT'; do
    refinement <<<$'\nrefines class '"$attribute"$' S {\npublic:\n    int twice() const { return 2; }\n};'
    mistake "$attribute in the head" "B/S.h(2)" "this refinement writes \`$attribute\` in the head of class S, but the composed class takes its head from $PL/A/S.h, which introduces it: write it there, or leave it out here" S
done
refinement <<<$'refines class s {\npublic:\n    int twice() const { return 2; }\n};'
mistake "the name in another letter case" "B/S.h(1)" "class-name 's' does not match module name 'S'" S

new_line
put A/Box.h <<<$'template <class T>\nclass Box {\npublic:\n    T get() const { return T(); }\n};'
put B/Box.h <<<$'template <class T>\nrefines class Box<T> {\npublic:\n    T twice() const { return get() + get(); }\n};'
mistake "template arguments" "B/Box.h(2)" "'refines class Box<T>' names template arguments: a refinement refines the class template as a whole; write 'template <...> refines class Box { ... };'" Box
put B/Box.h <<<$'refines class Box<int> {\npublic:\n    int twice() const { return 2 * get(); }\n};'
mistake "a specialization" "B/Box.h(1)" "'refines class Box<int>' names template arguments" Box
put B/Box.h <<<$'refines template <class T> class Box {\n};'
mistake "refines before the template head" "B/Box.h(1)" "'refines' is followed by 'template': the template head comes first; write 'template <...> refines class <Name> { ... };'" Box

# A refinement whose file and class are named in another letter case than
# the class's: no layer below introduces that class.
new_line
put A/Stack.h <<<$'class Stack {\npublic:\n    int size() const { return 0; }\n};'
put B/stack.h <<<$'refines class stack {\npublic:\n    bool empty() const { return size() == 0; }\n};'
mistake "file and class in another letter case" "B/stack.h(1)" "class stack is not composed: its lowest module B/stack.h refines it, and no layer below introduces it: $PL/A/Stack.h holds class Stack, whose name differs in letter case" stack
new_line 'B\nA'
put A/Stack.h <<<$'class Stack {\n};'
put B/Stack.h <<<$'refines class Stack {\npublic:\n    int size() const { return 0; }\n};'
mistake "the layers listed top first" "B/Stack.h(1)" "no layer below introduces it: $PL/A/Stack.h, in a layer above, introduces it; list the layers in the equation bottom first" Stack
new_line
put A/Other.h <<<$'class Other {\n};'
put B/Solo.h <<<$'refines class Solo {\n};'
mistake "a class no layer below introduces" "B/Solo.h(1)" "no layer below introduces it: write \`class Solo { ... };\` in it to introduce the class there" Solo

# --- A module that holds no class of its name, beside modules that do. ---
for text in $'#include <string>\ninline int helper() { return 3; }' $'#include <string>\nint counter = 0;' \
    $'#include <string>\nenum S { a, b };' $'#include <string>\nusing S = int;' $'\n// nothing but a note'; do
    refinement <<<"$text"
    holds_no_class="this module holds no class S, while $PL/A/S.h:1 holds it: every module of class S holds the class"
    mistake "no class: ${text#*$'\n'}" "B/S.h(2)" "$holds_no_class" S
done
# A class of another name with helpers: the module's class is that one.
refinement <<<$'inline int helper() { return 3; }\nclass Helper {\npublic:\n    int f() { return helper(); }\n};'
mistake "a class of another name with helpers" "B/S.h(2)" "class-name 'Helper' does not match module name 'S'" S
# The lowest module holds no class: the class head of the one above would
# be lost.
new_line
put A/S.h <<<$'\ninline int helper() { return 3; }'
put B/S.h <<<$'class S {\npublic:\n    int f() { return helper(); }\n};'
mistake "the lowest module holds no class" "A/S.h(2)" "this module holds no class S, while $PL/B/S.h:1 holds it" S
put B/S.h <<<$'refines class S {\npublic:\n    int f() { return helper(); }\n};'
mistake "the lowest module holds no class, a refinement above" "A/S.h(2)" "this module holds no class S, while $PL/B/S.h:1 holds it" S
lacks "the lowest module holds no class, a refinement above" "refinement-name"
put A/S.h <<<$'class S;\nenum class Kind { a };'
mistake "the lowest module declares the class only" "A/S.h(1)" "this module holds no class S" S

# --- The class twice in one module, or introduced again. ---
refinement <<<$'refines class S {\npublic:\n    int f() const { return 2; }\n};\n\nrefines class S {\npublic:\n    int g() const { return 3; }\n};'
mistake "two refinements in one module" "B/S.h(6)" "class S is defined a second time in this module; line 1 defines it: a module holds its class once; join the two into one" S
refinement <<<$'refines class S {\n};\nrefines class Other {\npublic:\n    int f() const { return 3; }\n};'
mistake "a refinement of another class beside the class" "B/S.h(3)" "'refines class Other' in the module of class S: a module refines its own class only" S
refinement <<<$'refines class S {\npublic:\n    refines struct Node {\n        int w;\n    };\n};'
mistake "a nested refinement" "B/S.h(3)" "'refines struct Node' in the module of class S" S
new_line
put A/S.h <<<$'class S {\npublic:\n    int f() const { return 1; }\n};\nclass S : public Other {\n};'
put B/S.h <<<$'refines class S {\n};'
mistake "the class defined twice in its introduction" "A/S.h(5)" "class S is defined a second time in this module; line 1 defines it" S
for head in 'class S' 'struct S' 'class S : public Base' 'class S final'; do
    new_line
    put A/Base.h <<<'struct Base { };'
    put A/S.h <<<$'#include "Base.h"\nclass S {\npublic:\n    int get() const { return 1; }\n};'
    put B/S.h <<<$'// again\n'"$head"$' {\npublic:\n    int twice() const { return 2; }\n};'
    key=${head%% *}
    mistake "introduced again: $head" "B/S.h(2)" "class S is introduced again here, while $PL/A/S.h:2 introduces it already: write \`refines $key S\` to add to it, or remove the lower one" S
done
new_line 'A\nB\nC'
put A/S.h <<<$'class S {\n};'
put B/S.h <<<$'refines class S {\npublic:\n    int f() { return 1; }\n};'
put C/S.h <<<$'class S {\npublic:\n    int g() { return 1; }\n};'
mistake "introduced again two layers up" "C/S.h(1)" "class S is introduced again here, while $PL/A/S.h:1 introduces it already" S
new_line A
put A/S.h <<<$'namespace n { class S; }\nclass n::S {\npublic:\n    int f() { return 1; }\n};'
mistake "an introduction with a qualified name" "A/S.h(2)" "class-name 'n' does not match module name 'S'" S

refinement <<<$'#include <string>\nextern "C++" {\nrefines class S {\n};\n}'
mistake "a refinement in a linkage block" "B/S.h(2)" "class S lies inside a linkage block \`extern \"..\" { }\`, whose end the composed class cannot keep: write the class outside the block" S

# A mixin's modules hold its class as a class's do: each class that takes
# the mixin fails, and the message stands once.
new_line
put A/M.h <<<$'class M {\npublic:\n    int m1() const { return 1; }\n};'
put B/M.h <<<$'\nclass M {\npublic:\n    int m2() const { return 2; }\n};'
put B/S.h <<<$'class S : mixin M {\n};'
put B/T.h <<<$'class T : mixin M {\n};'
mistake "a mixin introduced again" "B/M.h(2)" "class M is introduced again here, while $PL/A/M.h:1 introduces it already" S T M
[ "$(grep -c 'class M is introduced again' <<<"$OUT")" = 1 ] || fail "a mixin introduced again: the message is not shown once: $OUT"
put B/M.h <<<$'inline int m2() { return 2; }'
mistake "a mixin module without the class" "B/M.h(1)" "this module holds no class M, while $PL/A/M.h:1 holds it" S T M
# The mixin's members become the class's: a class or refinement that takes
# it declares none of them again.
new_line
put A/M.h <<<$'class M {\npublic:\n    int v = 1;\n    enum E { X };\n};'
put A/S.h <<<$'class S : mixin M {\npublic:\n    int v = 2;\n};'
put B/S.h <<<$'refines class S {\n};'
mistake "a data member of the mixin declared again" "A/S.h(3)" "data member v of class S is declared by its mixin M already, at $PL/A/M.h:3: the mixin's members become the class's; remove this declaration, or rename one of them" S
put A/S.h <<<$'class S {\n};'
put B/S.h <<<$'refines class S : mixin M {\npublic:\n    enum E { Y };\n};'
mistake "a nested type of the mixin declared again by a refinement" "B/S.h(3)" "nested type E of class S is declared by its mixin M already, at $PL/A/M.h:4" S
put A/S.h <<<$'class S {\npublic:\n    int v = 2;\n};'
put B/S.h <<<$'refines class S : mixin M {\n};'
mistake "a mixin taken by a refinement declares a member of the class" "B/S.h(1)" "the mixin M declares data member v at $PL/A/M.h:3, which $PL/A/S.h:3 declares already for class S: the mixin's members become the class's; rename one of them" S

# --- A class key that changes the meaning: union against class or struct. ---
new_line
put A/U.h <<<$'union U {\n    int i;\n    float f;\n};'
put B/U.h <<<$'refines class U {\npublic:\n    int get() const { return i; }\n};'
mistake "a union refined as a class" "B/U.h(1)" "this refinement declares U a class, but $PL/A/U.h:1 introduces it as a union: a union and a class differ in meaning; write \`refines union U\`" U
put B/U.h <<<$'refines struct U {\n    int get() const { return i; }\n};'
mistake "a union refined as a struct" "B/U.h(1)" "this refinement declares U a struct, but $PL/A/U.h:1 introduces it as a union" U
put A/U.h <<<$'struct U {\n    int i;\n};'
put B/U.h <<<$'refines union U {\n    float f;\n};'
mistake "a struct refined as a union" "B/U.h(1)" "this refinement declares U a union, but $PL/A/U.h:1 introduces it as a struct: a union and a class differ in meaning; write \`refines struct U\`" U

# --- The correct forms compose, compile and run. ---
# Forward declarations before the class, helper types, a nested class
# defined out of the class, a specialization after a class template, a
# class of the name in another namespace, a union refined as a union,
# `refines struct` and `refines class` over either key, an export macro
# written in the head of each layer, and a header that
# holds no class in any layer (its layers' texts are joined).
new_line
put A/S.h <<'EOF'
class S;
struct Help { int h = 4; };
class S {
public:
    struct Node;
    int get() const { return 1; }
};
struct S::Node { int v = 5; };
namespace other { struct S { int o = 6; }; }
EOF
put B/S.h <<'EOF'
class S;
enum class Mode { on };
refines struct S {
    int twice() const { return 2 * get(); }
};
EOF
put A/Box.h <<<$'template <class T>\nstruct Box {\n    T get() const { return T(1); }\n};\ntemplate <>\nstruct Box<char> {\n    char get() const { return \'c\'; }\n};'
put B/Box.h <<<$'template <class T>\nrefines class Box {\npublic:\n    T twice() const { return get() + get(); }\n};'
put A/U.h <<<$'#define U_API\nunion U_API U {\n    int i;\n    float f;\n};'
put B/U.h <<<$'refines union U_API U {\n    int get() const { return i; }\n};'
put A/Tools.h <<<$'inline int one() { return 1; }'
put B/Tools.h <<<$'inline int two() { return one() + 1; }'
put main.cpp <<'EOF'
#include "Box.h"
#include "S.h"
#include "Tools.h"
#include "U.h"
#include <cstdio>
int main()
{
    S s;
    S::Node n;
    U u;
    u.i = 9;
    std::printf("%d %d %d %d %d %c %d %d\n", s.twice(), n.v, Help().h, other::S().o, Box<int>().twice(),
                Box<char>().get(), u.get(), two());
}
EOF
accepted "classes, helpers and keys that compose" "2 5 4 6 2 c 9 2"

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "a module holds its class once, and a refinement names it as it is"
