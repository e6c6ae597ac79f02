#!/bin/bash
# What a refining C++ method, constructor or destructor may not do, and
# definitions after the class of methods that no layer declares: each row is
# a small product line with one such mistake, which must be an error naming
# the file and line (and the lower version's). The correct forms compose
# without a message, compile and run.
# Usage: mistakes_members.sh <mosa++> <fixtures-dir>
set -u
source "$(dirname "$0")/lib/args.bash" "$@"
source "$(dirname "$0")/lib/common.bash" "$1"
source "$(dirname "$0")/lib/mistakes.bash"

# A two-layer class S: the base layer has a constructor S(int), a
# destructor and some methods.
base_s() {
    put A/S.h <<'EOF2'
class S {
public:
    S(int x) : m(x) {}
    virtual ~S() {}
    virtual int get(int k = 1) { return m + k; }
    virtual int area() = 0;
    int size() { return 1; }
    static int count() { return 2; }
    int m;
protected:
    int step() { return 3; }
};
EOF2
}
refinement() {
    new_line
    base_s
    put B/S.h
}

# --- A parameter list the tool cannot split: a macro called in place of an
# unnamed parameter's type. The chained call would pass too few arguments. ---
new_line
put A/S.h <<'EOF2'
#define PARAM_OF(t) t
class S {
public:
    S(PARAM_OF(int), int b) : m(b) {}
    int m;
};
EOF2
put B/S.h <<'EOF2'
refines class S {
public:
    S(PARAM_OF(int), int b) { m += b; }
};
EOF2
mistake "a macro call as an unnamed parameter's type" "B/S.h(3)" "the parameters of S cannot be passed on to the version it refines: a macro call stands in place of a parameter's type or name; write the parameter out (type and name)"

# --- A call of the lower constructor or destructor, which is chained. ---
chained="calls the lower constructor, which is chained already: its initializers and body run by themselves before this body, with the arguments of this constructor; remove the call"
refinement <<<$'refines class S {\npublic:\n    S(int x) : super::S(x) { }\n};'
mistake "super::S(x) as an initializer" "B/S.h(3)" "super::S(..) in constructor S(int) $chained" S
refinement <<<$'refines class S {\npublic:\n    S(int x)\n        : m(1), super::S(x + 1) { }\n};'
mistake "super::S(x + 1) after another initializer" "B/S.h(4)" "super::S(..) in constructor S(int) $chained" S
refinement <<<$'refines class S {\npublic:\n    S(int x) {\n        m = 2;\n        super::S(x);\n    }\n};'
mistake "super::S(x) in the body" "B/S.h(5)" "super::S(..) in constructor S(int) $chained" S
refinement <<<$'refines class S {\npublic:\n    S(int x) { super::S::S(x); }\n};'
mistake "super::S::S(x) in the body" "B/S.h(3)" "super::S(..) in constructor S(int) $chained" S
refinement <<<$'refines class S {\npublic:\n    S(int x);\n};\ninline S::S(int x) : super::S::S(x) { }'
mistake "super::S::S(x) in a definition after the class" "B/S.h(5)" "super::S(..) in constructor S(int) $chained" S
refinement <<<$'refines class S {\npublic:\n    ~S() { super::~S(); }\n};'
mistake "super::~S()" "B/S.h(3)" "super::~S() in destructor ~S calls the lower destructor, which is chained already: it runs by itself after this body; remove the call" S
refinement <<<$'refines class S {\npublic:\n    ~S() { super::S::~S(); }\n};'
mistake "super::S::~S()" "B/S.h(3)" "super::~S() in destructor ~S calls the lower destructor" S
refinement <<<$'refines class S {\npublic:\n    S(int x) : super(x + 1) { }\n};'
mistake "super(..) with other arguments" "B/S.h(3)" "super(x + 1) in constructor S(int): the lower constructor is chained already and runs with the arguments of this constructor, not with those of super(..); write super(x), or leave it out" S
refinement <<<$'refines class S {\npublic:\n    S(int x) : super{x + 1} { }\n};'
mistake "super{..} with other arguments" "B/S.h(3)" "super{x + 1} in constructor S(int): the lower constructor is chained already and runs with the arguments of this constructor, not with those of super(..); write super(x), or leave it out" S
refinement <<<$'refines class S {\npublic:\n    S(long x) : super{x} { }\n};'
mistake "super{x} in a constructor that refines none" "B/S.h(3)" "super(..) in constructor S(long) calls no lower constructor" S
refinement <<<$'refines class S {\npublic:\n    S(int x) : S::S(x) { }\n};'
mistake "S::S(x) as an initializer" "B/S.h(3)" "S(..) in constructor S(int) calls the lower constructor, which is chained already: its initializers and body run by themselves before this body, with the arguments of this constructor (here it would delegate to this constructor itself); remove the call" S
refinement <<<$'refines class S {\npublic:\n    S(int x);\n};\ninline S::S(int x) : S{x} { }'
mistake "S{x} in a definition after the class" "B/S.h(5)" "S(..) in constructor S(int) calls the lower constructor, which is chained already" S
refinement <<<$'refines class S {\npublic:\n    S(int x) : S(x + 1) { }\n};'
mistake "a delegation beside the lower initializers" "B/S.h(3)" "S(..) in constructor S(int) delegates to another constructor, but the member initializers of the constructor it refines move to this one, and a delegating constructor takes no other initializer" S
new_line 'A\nB\nC'
base_s
put B/S.h <<<$'refines class S {\npublic:\n    S(int x) { }\n};'
put C/S.h <<<$'refines class S {\npublic:\n    S(int x)\n        : m(x * 2) { }\n};'
mistake "a member the lower constructor initializes" "C/S.h(4)" "m is initialized here and by the constructor this one refines, at $PL/A/S.h:3: the initializers of all layers run, and each initializes a member or base once; initialize it in one layer, or assign it in this constructor's body" S
refinement <<<$'refines class S {\npublic:\n    S(int x) { super(x); }\n};'
mistake "super(x) in the body" "B/S.h(3)" "super(..) in constructor S(int) $chained" S
refinement <<<$'refines class S {\npublic:\n    S(long x) : super(x) { m = 1; }\n};'
mistake "super(x) in a constructor that refines none" "B/S.h(3)" "super(..) in constructor S(long) calls no lower constructor, since no layer below has one with these parameter types" S
refinement <<<$'refines class S {\npublic:\n    ~S() { super(); }\n};'
mistake "super() in a destructor" "B/S.h(3)" "super(..) in destructor ~S calls the lower destructor, which is chained already: it runs by itself after this body; remove the call" S
new_line
put A/T.h <<<$'template <class V>\nclass T {\npublic:\n    T(V v) : m(v) {}\n    V m;\n};'
put B/T.h <<<$'template <class V>\nrefines class T {\npublic:\n    T(V v) { super::T<V>::T(v); }\n};'
mistake "template class: super::T<V>::T(v)" "B/T.h(4)" "super::T(..) in constructor T(V) calls the lower constructor, which is chained already" T

# Per binding unit (examples/units: the tracing layer is a unit of its own),
# the lower unit's part is made with the same arguments.
new_line
cp -r "$(cd "$2/../../examples/units" && pwd)"/. "$PL/"
cp "$PL/units.equation" "$PL/p.equation"
sed -i 's/^public:$/public:\n    Counter() : super(1) { }/' "$PL/tracing/Counter.h"
mistake "per unit: super(..) with other arguments" "tracing/Counter.h(6)" "super(1) in constructor Counter(): the lower constructor is chained already and runs with the arguments of this constructor, not with those of super(..); write super(), or leave it out" Counter
sed -i 's/super(1)/super()/' "$PL/tracing/Counter.h"
compose_line
[ "$RC" = 0 ] || fail "per unit: super(): exit code $RC; console: $OUT"
grep -q 'super()' "$PL/out/Counter__tracing.h" && fail "per unit: super() is left in Counter__tracing.h"
g++ -std=c++17 -fsyntax-only -Wall -Werror -I"$PL/out" -I"$PL/runtime" -x c++ "$PL/out/Counter__tracing.h" 2>"$PL/gxx" ||
    fail "per unit: Counter__tracing.h does not compile: $(head -20 "$PL/gxx")"
# A static method has no unit object to call through: refining one of
# another unit would leave the lower unit's calls (Counter() calls limit())
# on the lower version, and super:: with no object below.
for body in 'return super::limit() - 5;' 'return 3;'; do
    cp "$2/../../examples/units/tracing/Counter.h" "$PL/tracing/Counter.h"
    sed -i "s/^public:\$/public:\n    static int limit() { $body }/" "$PL/tracing/Counter.h"
    mistake "per unit: a static method refined in another unit ($body)" "tracing/Counter.h(6)" "static method Counter::limit refines the one of binding unit base, but a static method is called without the chain of unit objects: the calls in unit base would run the lower version, and super:: has no object below; refine it in a layer of binding unit base, or make the method non-static in every layer" Counter
done

# --- What a refinement may not change. ---
refinement <<<$'refines class S {\npublic:\n    long size() { return super::size(); }\n};'
mistake "another return type" "B/S.h(3)" "the refinement size() returns \`long\`, but the version it refines at $PL/A/S.h:7 returns \`int\`: the callers of either would get another type; write the return type of the refined version" S
refinement <<<$'refines class S {\npublic:\n    unsigned size() { return super::size(); }\n};'
mistake "unsigned for int" "B/S.h(3)" "the refinement size() returns \`unsigned\`, but the version it refines at $PL/A/S.h:7 returns \`int\`" S
refinement <<<$'refines class S {\npublic:\n    template <class T = int>\n    int size() { return super::size(); }\n};'
mistake "a member template for a method" "B/S.h(4)" "super::size(..) in size() [template<class T>int] refines no lower version, since none has its parameter types, template head, const and reference qualifiers; the layers below have size() at $PL/A/S.h:7" S
refinement <<<$'refines class S {\npublic:\n    int count() { return super::count(); }\n};'
mistake "static dropped" "B/S.h(3)" "the refinement count() is not static, but the version it refines at $PL/A/S.h:8 is: a refinement cannot add or drop \`static\`; write \`static\` here too" S
refinement <<<$'refines class S {\npublic:\n    static int size() { return 4; }\n};'
mistake "static added" "B/S.h(3)" "the refinement size() is static, but the version it refines at $PL/A/S.h:7 is not: a refinement cannot add or drop \`static\`; leave out \`static\` here" S
refinement <<<$'refines class S {\nprivate:\n    int size() { return super::size(); }\n};'
mistake "public narrowed to private" "B/S.h(3)" "the refinement size() is private, but the version it refines at $PL/A/S.h:7 is public: the lower version stays callable as it was, so a refinement cannot narrow the access; declare it public here, or narrow it in the lower layer" S
refinement <<<$'refines class S {\nprotected:\n    int size() { return super::size(); }\n};'
mistake "public narrowed to protected" "B/S.h(3)" "the refinement size() is protected, but the version it refines at $PL/A/S.h:7 is public" S
# Members before the first label of a `refines class` continue the part
# below, which ends protected here.
new_line 'A\nB\nC'
base_s
put B/S.h <<<$'refines class S {\npublic:\n    int twice() { return 2; }\nprivate:\n    int hidden() { return 5; }\n};'
put C/S.h <<<$'refines class S {\n    int twice() { return super::twice(); }\n};'
mistake "a refines class that continues a private part" "C/S.h(2)" "the refinement twice() is private, but the version it refines at $PL/B/S.h:3 is public" S
refinement <<<$'refines class S {\npublic:\n    int get(int k = 2) { return super::get(k); }\n};'
mistake "another default argument" "B/S.h(3)" "parameter 1 of the refinement get(int) has the default argument \`2\`, but the lower version at $PL/A/S.h:5 has \`1\`: the composed method would take this one in silence; give the default argument in one layer only" S
new_line 'A\nB\nC'
base_s
put B/S.h <<<$'refines class S {\npublic:\n    int get(int k) { return super::get(k); }\n};'
put C/S.h <<<$'refines class S {\npublic:\n    int get(int k = 1 + 1) { return super::get(k); }\n};'
mistake "another default argument two layers up" "C/S.h(3)" "parameter 1 of the refinement get(int) has the default argument \`1+1\`, but the lower version at $PL/A/S.h:5 has \`1\`" S
new_line
put A/S.h <<<$'class S {\npublic:\n    int get(int k) const;\n};\ninline int S::get(int k = 1) const { return k; }'
put B/S.h <<<$'refines class S {\npublic:\n    int get(int k) const { return super::get(k) + 1; }\n};'
mistake "a default argument on a lower definition after the class" "A/S.h(5)" "parameter 1 of get(int) const has the default argument \`1\` on its definition after the class, while the version at $PL/B/S.h:3 refines it: the composed method takes its default arguments from the declarations in the class, and this one would be lost; write it on the declaration at $PL/A/S.h:3 instead" S
refinement <<<$'refines class S {\npublic:\n    int get(int k);\n};\ninline int S::get(int k = 2) { return super::get(k); }'
mistake "a default argument on a refinement's definition after the class" "B/S.h(5)" "parameter 1 of get(int) has the default argument \`2\` on its definition after the class, while it refines the version at $PL/A/S.h:5" S
refinement <<<$'refines class S {\npublic:\n    int area() {\n        return super::area() + 1;\n    }\n};'
mistake "super of a pure virtual version" "B/S.h(4)" "super::area(..) in area() calls the version at $PL/A/S.h:6, which is pure virtual: it has no body to run; remove the call" S

refinement <<<$'refines class S {\npublic:\n    int size();\n};'
mistake "a refinement only declared" "B/S.h(3)" "the refinement size() is only declared, and no layer defines it, while the version it refines at $PL/A/S.h:7 has a body: the composed method would have none; give it a body that calls super::size(..), define it after the class, or leave the declaration out" S

new_line
put A/S.h <<<$'class S {\npublic:\n    int size();\n};'
put B/S.h <<<$'refines class S {\npublic:\n    int size() { return super::size() + 1; }\n};'
mistake "super of a version only declared" "B/S.h(3)" "super::size(..) in size() calls the version at $PL/A/S.h:3, which its layer only declares: it has no body to run; remove the call, or define that version in its layer" S

new_line
put A/S.h <<<$'struct S {\n    S& operator+=(int) { return *this; }\n};'
put B/S.h <<<$'refines struct S {\n    S& operator+=(int k) { return super::operator+=(k); }\n};'
mistake "an operator refined" "B/S.h(2)" "cannot refine operator function operator +=: it refines the one at $PL/A/S.h:2, and an operator keeps its name, so the lower version cannot be kept beside it; define the operator in one layer only, and let it call a named method that the layers refine" S

# --- Definitions after the class of methods no layer declares. ---
new_line A
put A/D.h <<<$'class D {\npublic:\n    int f(int x);\n};\ninline void D::g() { }\ninline int D::f(int x) { return x; }'
mistake "no layer declares it" "A/D.h(5)" "definition of ::D::g without declaration: no layer declares g() in class D; declare it in the class of this module or of a higher layer" D
new_line A
put A/D.h <<<$'class D {\npublic:\n    int f(int x);\n};\nint D::f(long x) { return x; }'
mistake "other parameter types" "A/D.h(5)" "definition of ::D::f without declaration: no layer declares f(long) in class D; declare it in the class of this module or of a higher layer, or give the definition the parameter types and qualifiers of a declared version: f(int) at $PL/A/D.h:3" D
new_line A
put A/D.h <<<$'class D {\npublic:\n    int f() const;\n};\ninline int D::f() { return 1; }'
mistake "const left out" "A/D.h(5)" "definition of ::D::f without declaration: no layer declares f() in class D" D
new_line A
put A/D.h <<<$'class D {\npublic:\n};\ninline D::D(int) { }'
mistake "a constructor" "A/D.h(4)" "definition of ::D::D without declaration: no layer declares D(int) in class D" D
refinement <<<$'refines class S {\npublic:\n};\ninline S::S(int x) { }'
mistake "a refinement defines the lower constructor again" "B/S.h(4)" "definition of ::S::S without declaration: $PL/A/S.h:3 declares S(int) and defines it already; to refine it, declare it in this module's class too: the lower constructor runs by itself before it" S
lacks "a refinement defines the lower constructor again" "refines no lower constructor"
new_line A
put A/D.h <<<$'class D {\npublic:\n};\ntemplate <class T>\nT D::f(T x) { return x; }'
mistake "a member template" "A/D.h(5)" "definition of ::D::f without declaration: no layer declares f(T) in class D" D
# In a mixin, once for all the classes that take it, by the mixin's name.
new_line A
put A/M.h <<<$'class M {\npublic:\n    int m1() const;\n};\ninline int M::m1() const { return 1; }\ninline int M::m2() const { return 2; }'
put A/D.h <<<$'class D : mixin M {\n};'
put A/E.h <<<$'class E : mixin M {\n};'
mistake "in a mixin" "A/M.h(6)" "definition of ::M::m2 without declaration: no layer declares m2() const in mixin M; declare it in the class of this module or of a higher layer" D E
[ "$(grep -c 'definition of ::M::m2' <<<"$OUT")" = 1 ] || fail "in a mixin: the message is not shown once: $OUT"
new_line
put A/D.h <<<$'class D {\npublic:\n    int f();\n};\ninline int D::f() { return 1; }'
put B/D.h <<<$'refines class D {\npublic:\n    int g() { return 2; }\n};\ninline int D::f() { return 3; }'
mistake "a refinement defines a lower method again" "B/D.h(5)" "definition of ::D::f without declaration: $PL/A/D.h:3 declares f() and defines it already; to refine it, declare it in this module's class too, and call the lower version with super::f(..)" D
refinement <<<$'refines class S {\npublic:\n};\ninline S::~S() { }'
mistake "a refinement defines the lower destructor again" "B/S.h(4)" "definition of ::S::~S without declaration: $PL/A/S.h:4 declares ~S() and defines it already; to refine it, declare it in this module's class too: the lower destructor runs by itself after it" S
new_line 'A\nB\nC'
put A/D.h <<<$'class D {\npublic:\n    int f();\n};'
put B/D.h <<<$'refines class D {\npublic:\n    int g() { return 2; }\n};\ninline int D::f() { return 3; }'
put C/D.h <<<$'refines class D {\npublic:\n    int h() { return 2; }\n};\ninline int D::f() { return 4; }'
mistake "two layers define a method only declared" "C/D.h(5)" "definition of ::D::f without declaration: f() is defined after the class already at $PL/B/D.h:5; define it once, or declare it in this module's class to refine it" D
new_line 'A\nB\nC'
put A/D.h <<<$'class D {\npublic:\n    int f();\n};'
put B/D.h <<<$'refines class D {\npublic:\n    int f() { return 2; }\n};'
put C/D.h <<<$'refines class D {\npublic:\n    int h() { return 2; }\n};\ninline int D::f() { return 4; }'
mistake "a definition after the class of a method a middle layer defines" "C/D.h(5)" "definition of ::D::f without declaration: $PL/B/D.h:3 declares f() and defines it already" D

# --- The correct forms compose, compile and run. ---
new_line 'A\nB\nC'
put A/S.h <<'EOF2'
#include <cstdio>
class S {
public:
    S(int x) : m(x) { std::printf("A%d ", x); }
    virtual ~S() { std::printf("~A "); }
    virtual int get(int k = 1) { return m + k; }
    virtual int area() = 0;
    int size() const;
    static int count() { return 2; }
    unsigned int wide() const { return 5; }
    long int longer() const { return 6; }
    using value_type = int;
    int m;
protected:
    int step() { return 3; }
};
inline int S::size() const { return 1; }
inline int S::area() { return 6; }
EOF2
# The same default argument again, the same return type (also spelled
# otherwise: `unsigned` for `unsigned int`, an alias of the class for its
# type) and `static`, a wider access, `super(x)` with the constructor's own
# parameter, a pure virtual with a body after the class refined with super,
# and a method only a higher layer declares defined after the class.
put B/S.h <<'EOF2'
refines class S {
public:
    S(int x) : super(x) { std::printf("B%d ", x); }
    ~S() { std::printf("~B "); }
    int get(int k = 1) { return super::get(k) * 10; }
    int area() { return super::area() + 1; }
    value_type size() const { return super::size() + 1; }
    static int count() { return super::count() + 1; }
    int step() { return super::step() + 1; }
    unsigned wide() const { return super::wide(); }
    long longer() const { return super::longer(); }
};
inline int S::twice() const { return 2 * m; }
EOF2
put C/S.h <<'EOF2'
refines class S {
    int twice() const;
};
EOF2
put main.cpp <<'EOF2'
#include "S.h"
#include <cstdio>
int main()
{
    {
        S s(4);
        std::printf("%d %d %d %d %d %d %u %ld\n", s.get(), s.area(), s.size(), S::count(), s.step(), s.twice(),
                    s.wide(), s.longer());
    }
    std::printf("\n");
}
EOF2
accepted "refinements that keep the lower versions' heads" "A4 B4 50 7 2 3 4 8 5 6
~B ~A "

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "all member mistakes are errors, and the correct forms compose"
