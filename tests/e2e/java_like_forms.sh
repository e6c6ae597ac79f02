#!/bin/bash
# Java-like and aspect forms beyond the plain class: generic classes (.jak,
# .java and .cs), C# classes in a namespace with `internal` methods and
# methods without an access word, refined over three layers, are composed,
# compiled with javac or mcs and run; an aspect's pointcut refined over three
# layers, its members without an access word and its advices compose; super
# in a member class, `S.super.f()` and `super::f` keep Java's senses; sealed
# classes and annotations (attributes) with array values compose; C#
# expression bodies and `where` constraints compose; a backslash at a line
# end inside a text block or a verbatim string stays; a C++
# header parsed after a Java-like module is read with C++ rules; and what
# cannot be composed is an error at its line: type parameters that differ, a
# run-time feature switch on a layer with Java-like modules, and an import
# whose layers would lie outside the source folder.
# Usage: java_like_forms.sh <mosa++> <fixtures-dir>
set -u
source "$(dirname "$0")/lib/args.bash" "$@"
source "$(dirname "$0")/lib/common.bash" "$1"
source "$(dirname "$0")/lib/mistakes.bash"

# Composes $PL, checks that it gives no message, compiles the output with
# $1 ("javac" or "mcs") and checks what the program prints against $2.
compose_and_run() {
    local name=$1 compiler=$2 expected=$3 got
    compose_line
    [ "$RC" = 0 ] || { fail "$name: exit code $RC: $OUT"; return; }
    grep -qE 'error|warning' <<<"$OUT" && fail "$name: a message: $OUT"
    if [ "$compiler" = javac ]; then
        command -v javac >/dev/null || { echo "SKIP: $name: javac is not installed"; return; }
        javac -d "$PL/classes" "$PL"/out/*.java >"$WORK/compiler" 2>&1 &&
            got=$(java -cp "$PL/classes" Main 2>&1)
    else
        command -v mcs >/dev/null && command -v mono >/dev/null ||
            { echo "SKIP: $name: mcs and mono are not installed"; return; }
        mcs -out:"$PL/a.exe" "$PL"/out/*.cs >"$WORK/compiler" 2>&1 && got=$(mono "$PL/a.exe" 2>&1)
    fi || { fail "$name: $compiler refuses the composed sources"; head -20 "$WORK/compiler"; return; }
    [ "$got" = "$expected" ] || { fail "$name: the program prints"; diff <(echo "$expected") <(echo "$got"); }
}

# --- Generic classes: the refinements repeat the type parameters, or
# write none; a generic method is refined too. ---
for ext in jak java; do
    new_line 'base\nmid\ntop'
    put base/Box.$ext <<'EOF'
import java.util.*;

class Box<T extends Comparable<T>> implements Iterable<T> {
    List<T> items = new ArrayList<T>();
    Box(T first) { items.add(first); }
    T max() { return Collections.max(items); }
    public Iterator<T> iterator() { return items.iterator(); }
    <U> List<U> map(java.util.function.Function<T, U> f) {
        List<U> r = new ArrayList<U>();
        for (T t : items) r.add(f.apply(t));
        return r;
    }
}
EOF
    put mid/Box.$ext <<'EOF'
import java.util.*;

refines class Box<T extends Comparable<T>> {
    void add(T t) { items.add(t); }
    T max() { return super.max(); }
    <U> List<U> map(java.util.function.Function<T, U> f) { List<U> r = super.map(f); Collections.reverse(r); return r; }
}
EOF
    put top/Box.$ext <<'EOF'
refines class Box {
    Box(T first) { add(first); }
    String show() { return max() + " " + map(t -> t + "!"); }
}
EOF
    put base/Main.$ext <<'EOF'
public class Main {
    public static void main(String[] args) {
        Box<String> b = new Box<String>("b");
        b.add("c");
        System.out.println(b.show() + " " + b.items);
    }
}
EOF
    compose_and_run "$ext: generic class" javac 'c [c!, b!, b!] [b, b, c]'
done

# --- C#: a generic class and a class inside a namespace, whose `internal`
# methods and methods without an access word are refined over three layers;
# the using directives of all layers come before the namespace. ---
new_line 'base\nmid\ntop'
put base/Account.cs <<'EOF'
using System;

namespace Bank {
class Account {
    int balance;
    internal int Fee() { return 1; }
    int Bonus() { return 0; }
    public void Deposit(int x) { balance += x - Fee() + Bonus(); }
    public static void Main() {
        Account a = new Account();
        a.Deposit(10);
        Pair<string> p = new Pair<string>("x", "y");
        Console.WriteLine(a.balance + " " + p.Show());
    }
}
}
EOF
put mid/Account.cs <<'EOF'
using System;
using System.Text;

namespace Bank {
refines class Account {
    internal int Fee() { return super.Fee() + 1; }
    int Bonus() { return super.Bonus() + new StringBuilder("12345").Length; }
}
}
EOF
put top/Account.cs <<'EOF'
namespace Bank {
refines class Account {
    internal int Fee() { return super.Fee() * 10; }
}
}
EOF
put base/Pair.cs <<'EOF'
class Pair<T> {
    public T a, b;
    public Pair(T a, T b) { this.a = a; this.b = b; }
    public string Show() { return a + "," + b; }
}
EOF
put top/Pair.cs <<'EOF'
refines class Pair<T> {
    public string Show() { return "(" + super.Show() + ")"; }
}
EOF
compose_and_run "cs: namespace, internal and generic" mcs '-5 (x,y)'
[ "$(tail -2 "$PL/out/Account.cs")" = '}
} // namespace Bank' ] || fail "cs: the namespace is not closed once: $(tail -4 "$PL/out/Account.cs")"

# --- super in Java's own senses beside the refinement's: a member class
# (inner or static nested) of a refinement calls its own base; `S.super.f()`
# names the base of S; `super::f` is the lower version as a method
# reference, `super::toString` the root class's. ---
for ext in jak java; do
    new_line 'base\nmid'
    put base/S.$ext <<'EOF'
import java.util.function.*;

public class S extends Root {
    static class Base { int f() { return 50; } }
    int f() { return 1; }
    static int st() { return 3; }
    <T> T id(T t) { return t; }
    static <T> String twice(T t) { return "" + t + t; }
}
class Root { int f() { return 700; } }
EOF
    put base/Main.$ext <<<$'public class Main {\n    public static void main(String[] args) { System.out.println(new S().f() + " " + S.st() + " " + new S().id("x") + " " + S.twice(4)); }\n}'
    put mid/S.$ext <<'EOF'
import java.util.function.*;

refines class S {
    class Inner extends Base { int f() { return super.f() + 3 + S.super.f(); } }
    static class Nested extends Base { int f() { return super.f() + 4; } }
    int f() {
        IntSupplier lower = super::f;
        Supplier<String> text = super::toString;
        return lower.getAsInt() * 10000 + new Inner().f() + new Nested().f() + (text.get().startsWith("S@") ? 5 : 0);
    }
    static int st() { IntSupplier lower = super::st; return lower.getAsInt() + 1; }
    <T> T id(T t) { return super.<T>id(t); }
    static <T> String twice(T t) { return super.<T>twice(t) + "!"; }
}
EOF
    compose_and_run "$ext: super of member classes, qualified, as a method reference, with type arguments" javac '10812 4 x 44!'
done

# --- Java's sealed classes: `permits` and `non-sealed` in the heads of the
# class and of the types beside it. ---
new_line
put A/S.java <<'EOF'
public abstract sealed class S permits S.T, U {
    static final class T extends S { int f() { return 2; } }
    abstract int f();
}
non-sealed class U extends S { int f() { return 1; } }
class Main {
    public static void main(String[] args) { System.out.println(new S.T().f() + new U().f() + new U().g()); }
}
EOF
put B/S.java <<<$'refines class S {\n    int g() { return 5; }\n}'
compose_and_run "java: a sealed class" javac '8'

# --- C#: expression-bodied methods, constructors and operators, and
# methods and classes with `where` constraints, refined over three layers;
# expression-bodied properties, indexers and lambdas in fields stay as they
# are. ---
new_line 'base\nmid\ntop'
put base/S.cs <<'EOF'
using System;
using System.Collections.Generic;

public class S {
    int m;
    public Func<int, int> Square = x => x * x;
    public Func<int, int> Cube = (x) => x * x * x;
    public int Next => m + 1;
    public int this[int i] => i * m;
    public S(int k) => m = k;
    public void Bump() => m++;
    public static S operator +(S a, S b) => new S(a.m + b.m);
    public static implicit operator int(S s) => s.m;
    public T Max<T>(T a, T b) where T : IComparable<T> => a.CompareTo(b) > 0 ? a : b;
    public U Pick<U>(U a, U b) where U : class { return a ?? b; }
    static int Twice(int x) => 2 * x;
    public static void Main() {
        var s = new S(3);
        s.Bump();
        int sum = s + new S(10);
        Console.WriteLine(sum + " " + s.Next + " " + s[2] + " " + s.Square(3) + " " + s.Cube(2) + " " +
                          s.Max(4, 9) + " " + s.Pick<string>(null, "b") + " " + Twice(4) + " " + new Box<int>(5).Get());
    }
}
EOF
put mid/S.cs <<'EOF'
refines class S {
    public S(int k) => m += 100;
    public void Bump() { super.Bump(); m *= 2; }
    public T Max<T>(T a, T b) where T : IComparable<T> => super.Max(b, a);
    public U Pick<U>(U a, U b) where U : class => super.Pick(b, a);
}
EOF
put top/S.cs <<'EOF'
refines class S {
    static int Twice(int x) => super.Twice(x) + 1;
    public void Bump() => super.Bump();
}
EOF
put base/Box.cs <<'EOF'
public class Box<T> where T : struct {
    T v;
    public Box(T v) => this.v = v;
    public T Get() => v;
}
EOF
put mid/Box.cs <<'EOF'
refines class Box<T> where T : struct {
    public T Get() { System.Console.Write("box "); return super.Get(); }
}
EOF
compose_and_run "cs: expression bodies and where constraints" mcs 'box 418 209 416 9 8 9 b 9 5'

# --- A backslash before a line end inside a text block or a verbatim
# string belongs to the literal, and stays. ---
new_line
put A/S.java <<'EOF'
public class S {
    String t() { return """
        one \
        two"""; }
    public static void main(String[] args) { System.out.println(new S().t()); }
}
class Main {
    public static void main(String[] args) { S.main(args); }
}
EOF
put B/S.java <<<$'refines class S {\n    String t() { return super.t() + "!"; }\n}'
compose_and_run "java: a text block with an escaped line end" javac 'one two!'
new_line
put A/S.cs <<<$'public class S {\n    public string T() { return @"dir\\\nfile"; }\n    public static void Main() { System.Console.WriteLine(new S().T()); }\n}'
put B/S.cs <<<$'refines class S {\n    public string T() { return super.T().Replace("\\n", "+"); }\n}'
compose_and_run "cs: a verbatim string with a backslash at a line end" mcs 'dir\+file'

# --- Annotations and attributes whose arguments hold braces (array
# values), on the class, its methods and a type beside it. ---
new_line
put A/S.java <<'EOF'
import java.lang.annotation.*;

@Retention(RetentionPolicy.RUNTIME) @Target({ElementType.METHOD, ElementType.TYPE}) @interface Tag { String value() default ""; int n() default 0; }
@SuppressWarnings({"unchecked", "rawtypes"})
public class S {
    @Tag(value = "a", n = 2) public String f() { return "a"; }
    @SuppressWarnings({"unchecked", "rawtypes"}) java.util.List g() { return new java.util.ArrayList(); }
}
class Main {
    public static void main(String[] a) throws Exception { System.out.println(new S().f() + new S().g().size() + S.class.getMethod("f").getAnnotation(Tag.class).n()); }
}
EOF
put B/S.java <<'EOF'
refines class S {
    @Tag(value = "b", n = 3) public String f() { return super.f() + "b"; }
    @SuppressWarnings({"unchecked", "rawtypes"}) java.util.List g() { java.util.List l = super.g(); l.add(1); return l; }
}
EOF
compose_and_run "java: annotations with array values" javac 'ab13'
new_line
put A/S.cs <<'EOF'
using System;
[AttributeUsage(AttributeTargets.All)] public class Ints : Attribute { public Ints(int[] v) { } }
[Ints(new[] { 1, 2 })]
public class S {
    [Ints(new int[] { 3 })] public int F() { return 1; }
    public static void Main() { Console.WriteLine(new S().F()); }
}
EOF
put B/S.cs <<<$'refines class S {\n    [Ints(new int[] { 4 })] public int F() { return super.F() + 1; }\n}'
compose_and_run "cs: attributes with array values" mcs '2'

# --- Aspects: a pointcut refined over three layers calls the one below
# through super, members without an access word are refined, and every
# layer's advice keeps the name of the pointcut it applies to. ---
new_line 'base\nmid\ntop'
put base/Trace.ah <<'EOF'
aspect Trace {
    pointcut calls() = execution("% C::f(...)");
    advice calls() : before() { log("base"); }
    advice execution("% C::g(...)") : after() { log("g"); }
    int count;
    void log(const char* s) { ++count; }
};
EOF
put mid/Trace.ah <<'EOF'
refines aspect Trace {
    pointcut calls() = super::calls() || execution("% C::g(...)");
    advice calls() : before() { log("mid"); }
    void log(const char* s) { super::log(s); }
};
EOF
put top/Trace.ah <<'EOF'
refines aspect Trace {
    pointcut calls() = super::calls() || execution("% C::h(...)");
    advice execution("% C::g(...)") : after() { log("g2"); }
    void log(const char* s) { super.log(s); ++count; }
};
EOF
compose_line
expect_rc "aspect: compose" 0
lacks "aspect: no message" "error"
for line in 'pointcut base_calls() = execution("% C::f(...)");' \
    'pointcut mid_calls() = base_calls() || execution("% C::g(...)");' \
    'pointcut calls() = mid_calls() || execution("% C::h(...)");' \
    'advice calls() : before() { log("base"); }' \
    'advice calls() : before() { log("mid"); }' \
    'advice execution("% C::g(...)") : after() { log("g"); }' \
    'advice execution("% C::g(...)") : after() { log("g2"); }' \
    'void base_log(const char* s) { ++count; }' \
    'void mid_log(const char* s) { base_log(s); }' \
    'void log(const char* s) { mid_log(s); ++count; }'; do
    grep -qF -- "    $line" "$PL/out/Trace.ah" || fail "aspect: no line '$line' in: $(cat "$PL/out/Trace.ah")"
done

# --- A C++ header parsed after a Java-like module keeps C++ rules: its
# private method cannot be refined, on one thread as on many. ---
for threads in 1 4; do
    new_line
    # Parsed before and after the header, whatever the order of classes.
    put A/Alpha.jak <<<'class Alpha { int f() { return 1; } }'
    put A/Zed.jak <<<'class Zed { int f() { return 1; } }'
    put A/Stack.h <<'EOF'
class Stack {
    int f() { return 1; }
public:
    int g() { return f(); }
};
EOF
    put B/Stack.h <<'EOF'
refines class Stack {
    int f() { return super::f() + 1; }
};
EOF
    MOSA_THREADS=$threads mistake "C++ after Java-like ($threads threads)" "B/Stack.h(2)" \
        "refinement of private method f. see declaration of refined method: $PL/A/Stack.h:2" Stack
done

# --- What cannot be composed is an error at its line. ---
new_line
put A/Box.jak <<<'class Box<T> { T v; }'
put B/Box.jak <<<'refines class Box<E> { E get() { return v; } }'
mistake "other type parameters" "B/Box.jak(1)" \
    "the type parameters \`<E>\` of this refinement differ from \`<T>\` in $PL/A/Box.jak" Box

new_line 'cfgDynConditionalConfig\nA\nB Undo'
mkdir -p "$PL/cfgDynConditionalConfig"
put A/Counter.java <<<'class Counter { int f() { return 1; } }'
put B/Counter.java <<<'refines class Counter { int f() { return super.f() + 1; } }'
mistake "switch on a Java-like layer" "p.equation(3)" \
    "layer B holds the Java-like module $PL/B/Counter.java, and a run-time feature switch guards C++ methods only" \
    Counter

new_line 'A\nimport ../lib'
put A/Counter.jak <<<'class Counter { int f() { return 1; } }'
printf 'A\n' >"$WORK/lib.equation"
mkdir -p "$WORK/lib/A" "$PL/lib/A"
echo 'refines class Counter { int f() { return 3; } }' >"$WORK/lib/A/Counter.jak"
echo 'refines class Counter { int f() { return 2; } }' >"$PL/lib/A/Counter.jak"
mistake "import outside the source folder" "p.equation(2)" \
    "the layers of '../lib' would lie in '../lib', which is no folder below the source folder: write 'import ../lib as <prefix>'" \
    Counter

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "all Java-like form rows passed"
