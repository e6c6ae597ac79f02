#!/bin/bash
# ctest: slow
# Slips in Java-like modules (.jak, .java, .cs): a constructor that calls
# the lower constructor itself, a refinement of another kind of type or a
# class introduced twice, a module without its class, a refined method with
# another return type, `static` or a narrower access, `super` to an abstract
# version, annotations on a refinement, a type declared beside the class by
# two layers, and unbalanced text. Each row must be an error at the line of
# the slip. What a module holds besides its class (package, imports,
# annotations, comments, further types before and after it) is kept: those
# product lines compile with javac or mcs and run. A short mutation round
# over a Java line closes the script.
# Usage: mistakes_java.sh <mosa++> <fixtures-dir>
set -u
source "$(dirname "$0")/lib/args.bash" "$@"
source "$(dirname "$0")/lib/common.bash" "$1"
source "$(dirname "$0")/lib/mistakes.bash"

HAVE_JAVA=0
command -v javac >/dev/null && command -v java >/dev/null && HAVE_JAVA=1
HAVE_CS=0
command -v mcs >/dev/null && command -v mono >/dev/null && HAVE_CS=1
[ "$HAVE_JAVA" = 1 ] || echo "SKIP: javac and java are not installed; the Java lines are composed but not compiled"
[ "$HAVE_CS" = 1 ] || echo "SKIP: mcs and mono are not installed; the C# lines are composed but not compiled"

# accepted_like NAME MAIN EXPECTED: composes $PL without a message, compiles
# the composed sources (javac for .java outputs, where MAIN names the class
# to run; mcs otherwise) and checks what the program prints.
accepted_like() {
    local name=$1 main=$2 expected=$3 got
    compose_line
    [ "$RC" = 0 ] || { fail "$name: exit code $RC; console:
$OUT"; return; }
    grep -q 'warning\|error' <<<"$OUT" && fail "$name: messages in:
$OUT"
    if compgen -G "$PL/out/*.java" >/dev/null; then
        [ "$HAVE_JAVA" = 1 ] || return
        javac -d "$PL/classes" "$PL"/out/*.java 2>"$PL/javac" ||
            { fail "$name: javac refuses the composed sources: $(head -20 "$PL/javac")"; return; }
        got=$(java -cp "$PL/classes" "$main" 2>&1)
    else
        [ "$HAVE_CS" = 1 ] || return
        mcs -out:"$PL/a.exe" "$PL"/out/*.cs >"$PL/mcs" 2>&1 ||
            { fail "$name: mcs refuses the composed sources: $(head -20 "$PL/mcs")"; return; }
        got=$(mono "$PL/a.exe" 2>&1)
    fi
    [ "$got" = "$expected" ] || fail "$name: the program prints '$got', expected '$expected'"
}

# keeps NAME FILE TEXT...: each TEXT is a line of the composed FILE (below
# $PL/out).
keeps() {
    local name=$1 file=$2 text
    shift 2
    for text in "$@"; do
        grep -qxF -- "$text" "$PL/out/$file" || fail "$name: '$text' is not in $file:
$(cat "$PL/out/$file")"
    done
}

# A two-layer class S of the extension $1 whose base layer has a field, a
# constructor S(int) and f(); the refinement is read from stdin.
refine_s() {
    new_line
    case $1 in
    cs) put A/S.cs <<<$'class S {\n    public int m;\n    public S(int x) { m = x; }\n    public int f() { return m; }\n}' ;;
    *) put A/S.$1 <<<$'class S {\n    int m;\n    S(int x) { m = x; }\n    int f() { return m; }\n}' ;;
    esac
    put B/S.$1
}

# --- A constructor that calls the lower constructor: the layers' constructors are chained. ---
chained() { echo "calls no lower constructor: the constructor this one refines ($PL/A/S"; }
refine_s jak <<<$'refines class S {\n    S(int x) {\n        Super(x);\n        m += 1;\n    }\n}'
mistake "jak: Super(x) in a constructor" "B/S.jak(3)" "Super(..) in constructor S $(chained).jak:3) runs already, before this body" S
refine_s jak <<<$'refines class S {\n    S(int x) { Super(int)(x); m += 1; }\n}'
mistake "jak: Super(int)(x)" "B/S.jak(2)" "Super(..) in constructor S $(chained).jak:3)" S
refine_s jak <<<$'refines class S {\n    S(int x) { Super().S(x); }\n}'
mistake "jak: Super().S(x)" "B/S.jak(2)" "Super(..) in constructor S $(chained).jak:3)" S
refine_s jak <<<$'refines class S {\n    S(int x) { Super.S(x); }\n}'
mistake "jak: Super.S(x)" "B/S.jak(2)" "Super(..) in constructor S $(chained).jak:3)" S
refine_s jak <<<$'refines class S {\n    int f() {\n        return Super.f() + 1;\n    }\n}'
mistake "jak: Super.f() in a method" "B/S.jak(3)" "Super.f(..) calls the lower version in AHEAD's Jak, not here: write super.f(..)" S
# In a .java module Super may be a class of the user's.
new_line
put A/S.java <<<$'class S {\n    int f() { return 1; }\n    public static void main(String[] a) { System.out.println(new S().f()); }\n}'
put B/S.java <<<$'refines class S {\n    int f() { return Super.f() + super.f(); }\n}\nclass Super { static int f() { return 5; } }'
accepted_like "java: a class named Super" S "6"
# super.f() inside an anonymous or local class of a refining method calls
# that class's base; only the method's own super.f() calls the lower version.
new_line
put A/S.java <<<$'class S {\n    static class Base { int f() { return 50; } }\n    int f() { return 1; }\n    public static void main(String[] a) { System.out.println(new S().f()); }\n}'
put B/S.java <<'EOF'
refines class S {
    int f() {
        class L extends Base implements Runnable { public void run() { } int f() { return super.f() + 2; } }
        java.util.function.IntSupplier g = () -> super.f() * 1000;
        Base b = new S.Base() { int f() { return super.f() + 1; } };
        Object o = new java.util.ArrayList<java.util.List<String>>() { public int size() { return super.size() + 3; } };
        return b.f() + super.f() + new L().f() + g.getAsInt() + ((java.util.List<?>) o).size() * 10000;
    }
}
EOF
accepted_like "java: super inside an anonymous or local class" S "31104"
refine_s jak <<<$'refines class S {\n    refines S(int x) { m++; }\n}'
mistake "jak: AHEAD's refines S(..)" "B/S.jak(2)" "'refines S(..)' marks a refined constructor or method in AHEAD's Jak, not here: write it without 'refines'" S
refine_s cs <<<$'refines class S {\n    public S(int x) { base.S(x); }\n}'
mistake "cs: base.S(x)" "B/S.cs(2)" "base.S(..) in constructor S $(chained).cs:3)" S
refine_s java <<<$'refines class S {\n    S(int x) { super.S(x); m++; }\n}'
mistake "java: super.S(x)" "B/S.java(2)" "super.S(..) in constructor S $(chained).java:3)" S
refine_s cs <<<$'refines class S {\n    public S(int x) { super.S(x); m++; }\n}'
mistake "cs: super.S(x)" "B/S.cs(2)" "super.S(..) in constructor S $(chained).cs:3)" S
refine_s java <<<$'refines class S {\n    S(int x) {\n        super(x);\n    }\n}'
mistake "java: super(x) without a base class" "B/S.java(3)" "super(..) in constructor S calls the constructor of the base class, but class S extends no class: the constructor this one refines ($PL/A/S.java:3) runs already" S
refine_s cs <<<$'refines class S {\n    public S(int x) : base(x) { m++; }\n}'
mistake "cs: : base(x) without a base class" "B/S.cs(2)" "base(..) in constructor S calls the constructor of the base class, but class S extends no class" S
new_line
put A/S.jak <<<$'class S {\n    int m;\n}'
put B/S.jak <<<$'refines class S {\n    S() { Super(); m = 1; }\n}'
mistake "jak: Super() with no lower constructor" "B/S.jak(2)" "Super(..) in constructor S calls no lower constructor: the constructors of the layers are chained by themselves" S

# super in Java's other senses, where it cannot stand: the base class's
# method by a method reference or by `S.super` in a class without a base
# class, and Jak's Super(..) inside an anonymous class; in C#, super inside
# an interpolated string (one token) or in a nested class's method.
refine_s java <<<$'refines class S {\n    int f() {\n        java.util.function.IntSupplier g = super::hashCode;\n        java.util.function.IntSupplier h = super::size;\n        return g.getAsInt();\n    }\n}'
mistake "java: super::g of a class without a base class" "B/S.java(4)" "invalid method reference super::size in f(): it names the base class's size, as Java has it, but class S has no base class; to name the method size of this class, write this::size" S
refine_s java <<<$'refines class S {\n    int f() { return S.super.f() + 1; }\n}'
mistake "java: S.super.f() of a class without a base class" "B/S.java(2)" "invalid call to S.super.f(..) in f(): it calls the base class's f, as Java has it, but class S has no base class; to call the lower layer's version of f, write super.f(..)" S
refine_s jak <<<$'refines class S {\n    int f() {\n        Object o = new Object() {\n            public int hashCode() { return Super().f(); }\n        };\n        return o.hashCode();\n    }\n}'
mistake "jak: Super().f() inside an anonymous class" "B/S.jak(4)" "Super(..).f(..) calls the lower version in AHEAD's Jak, not here: write super.f(..) in the refining method itself, outside the nested class" S
refine_s cs <<<$'refines class S {\n    public int f() {\n        System.Console.Write($"{m} {super.f()}");\n        return 0;\n    }\n}'
mistake "cs: super.f() inside an interpolated string" "B/S.cs(3)" "super.f(..) inside an interpolated string is not composed: call it before the string (\`var lower = super.f(..);\`) and write \`{lower}\` in the string" S
refine_s cs <<<$'refines class S {\n    class Inner : Helper {\n        public override int g() { return super.g() + 1; }\n    }\n}\nclass Helper { public virtual int g() { return 1; } }'
mistake "cs: super.g() in a nested class" "B/S.cs(3)" "super.g(..) in a method of a nested class: super calls the lower layer's version of a method of the module's class only; to call the nested class's base, write base.g(..)" S
refine_s cs <<<$'refines class S {\n    public int f() { System.Func<int> lower = super::f; return lower(); }\n}'
mistake "cs: super::f as a method reference" "B/S.cs(2)" "super::f(..) is no call of a lower version in a Java-like module: write super.f(..)" S

# super outside a method (a field's initializer, an initializer block) is
# Java's call of the base class's method; C# has no such super.
refine_s java <<<$'refines class S {\n    java.util.List<String> l = new java.util.ArrayList<String>() { public int size() { return super.size() + 1; } };\n    { int k = super.hashCode(); }\n    int n = super.f();\n}'
mistake "java: super.f() in a field's initializer" "B/S.java(4)" "super.f(..) outside a method calls the base class's f, as Java has it, but class S has no base class; call f(..) itself here for the composed method" S
refine_s cs <<<$'refines class S {\n    System.Func<int> lower = () => super.f();\n}'
mistake "cs: super.f() in a field's initializer" "B/S.cs(2)" "super.f(..) stands outside a method (in a property's accessor or a field's initializer): super calls the lower version of the method it stands in; call f(..) itself here, or base.f(..) for the base class's" S
refine_s cs <<<$'refines class S {\n    public int P { get { return 1; } }\n    public int Q => super.f() * 100;\n}'
mistake "cs: super.f() in a property" "B/S.cs(3)" "super.f(..) stands outside a method (in a property's accessor" S
new_line
put A/S.java <<<$'public class S extends Base {\n    int f() { return 1; }\n    public static void main(String[] a) { System.out.println(new S().f() + " " + new S().g); }\n}\nclass Base { int f() { return 40; } }'
put B/S.java <<<$'refines class S {\n    int g = super.f();\n}'
accepted_like "java: super.f() in a field's initializer of a class with a base" S "1 40"

# C#'s base.f(..) in a refinement of f passes over the lower versions.
new_line 'A\nB\nC'
put A/S.cs <<<$'class Root { public virtual int f() { return 1000; } }\nclass S : Root {\n    public override int f() { return base.f() + 1; }\n}'
put B/S.cs <<<$'refines class S {\n    public override int f() { return super.f() + 10; }\n}'
put C/S.cs <<<$'refines class S {\n    public override int f() {\n        return base.f() + 100;\n    }\n}'
mistake "cs: base.f() in a refinement of f" "C/S.cs(3)" "base.f(..) in a refinement of f calls the base class's f, past the version it refines at $PL/B/S.cs:2, which then never runs: write super.f(..)" S
# With super.f(..) every layer's f runs, over the base class's; a `: this(..)`
# chain and a `using` alias of a higher layer stay.
sed -i 's/base\.f() + 100/super.f() + 100/' "$PL/C/S.cs"
put B/S.cs <<<$'using L = System.Collections.Generic.List<int>;\nrefines class S {\n    public S() : this(5) { m += 1; }\n    public S(int k) { m = k; }\n    public int m;\n    public override int f() { var l = new L(); l.Add(m); return super.f() + 10 * l.Count; }\n}'
put C/S.cs <<<$'refines class S {\n    public S(int k) { m *= 2; }\n    public override int f() { return super.f() + 100; }\n    public static void Main() { var s = new S(); System.Console.WriteLine(s.f() + " " + s.m); }\n}'
accepted_like "cs: super.f() over three layers and a base class" x "1111 11"

# A file-scoped namespace is written once (C# allows one), and the layers
# name the same one. mcs does not read file-scoped namespaces: the product
# is not compiled.
new_line 'A\nB\nC'
put A/S.cs <<<$'namespace N.M;\nusing System;\npublic class S {\n    public virtual string F() { return "A"; }\n}'
put B/S.cs <<<$'namespace N.M;\nrefines class S {\n    public override string F() { return super.F() + "B"; }\n}'
put C/S.cs <<<$'namespace N.M;\nusing System.Linq;\nrefines class S {\n    public override string F() { return super.F() + "C"; }\n}'
compose_line
[ "$RC" = 0 ] || fail "cs: a file-scoped namespace in three layers: exit $RC: $OUT"
keeps "cs: a file-scoped namespace in three layers" S.cs "namespace N.M;" "using System;" "using System.Linq;"
[ "$(grep -c '^namespace' "$PL/out/S.cs")" = 1 ] || fail "cs: the file-scoped namespace is not written once: $(cat "$PL/out/S.cs")"
sed -i 's/^namespace N.M;/namespace N.X;/' "$PL/C/S.cs"
mistake "cs: file-scoped namespaces differ" "C/S.cs(1)" "this module declares file-scoped namespace N.X, but $PL/A/S.cs declares file-scoped namespace N.M: the modules of a class must be in one namespace; write the same \`namespace N.M;\` line in each module" S
sed -i '1d' "$PL/C/S.cs"
mistake "cs: a layer without the file-scoped namespace" "C/S.cs(2)" "this module declares no file-scoped namespace, but $PL/A/S.cs declares file-scoped namespace N.M" S

# A virtual method refined with override over three layers: the top version
# becomes the virtual one.
new_line 'A\nB\nC'
put A/S.cs <<<$'public class S {\n    public virtual string F() { return "A"; }\n    public static void Main() { System.Console.WriteLine(new S().F()); }\n}'
put B/S.cs <<<$'refines class S {\n    public override string F() { return super.F() + "B"; }\n}'
put C/S.cs <<<$'refines class S {\n    public override string F() { return super.F() + "C"; }\n}'
accepted_like "cs: virtual, override, override" x "ABC"

# super(x) to a real base class stays Java's.
new_line
put A/Entity.java <<<$'class Entity {\n    int key;\n    Entity(int k) { key = k; }\n}'
put A/S.java <<<$'class S extends Entity {\n    int m;\n    S(int x) { super(x * 10); m = x; }\n}'
put B/S.java <<<$'refines class S {\n    S(int x) { m += 1; }\n}'
put B/Main.java <<<$'public class Main {\n    public static void main(String[] a) { S s = new S(4); System.out.println(s.key + " " + s.m); }\n}'
accepted_like "java: super(..) of the base class in the lowest layer" Main "40 5"

# A lower constructor's body keeps its parameter names where the refining
# constructor names them otherwise (javac then quotes the user's words);
# swapped names are renamed, over three layers and with C#'s `: base(..)`.
new_line 'A\nB\nC'
put A/S.java <<<$'import java.util.*;\npublic class S {\n    final int m; List<String> l; int d;\n    S(final int x, List<String> names, String... rest) { m = x + rest.length; l = names; }\n    S(int p, int q) { d = p - q; m = 0; }\n    public static void main(String[] a) { S s = new S(3, new ArrayList<String>(), "p", "q"); System.out.println(s.m + " " + s.l + " " + new S(5, 2).d); }\n}'
put B/S.java <<<$'refines class S {\n    S(final int y, List<String> ns, String... more) { ns.add("B" + y + more.length); }\n    S(int q, int p) { d = d * 10 + p; }\n}'
put C/S.java <<<$'refines class S {\n    S(int z, List<String> list, String... extra) { list.add("C" + z); }\n}'
accepted_like "java: constructor parameters named otherwise" S "5 [B32, C3] 32"
grep -qF ' m = x + rest.length; l = names; }' "$PL/out/S.java" ||
    fail "java: the lower constructor's body is not as written: $(cat "$PL/out/S.java")"
new_line
put A/S.cs <<<$'class Base { public int b; public Base(int x) { b = x; } }\nclass S : Base {\n    readonly int m;\n    public S(int x, params int[] xs) : base(x * 10) { m = x + xs.Length; }\n    public static void Main() { var s = new S(3, 1, 2); System.Console.WriteLine(s.b + " " + s.m + " " + s.k); }\n}'
put B/S.cs <<<$'refines class S {\n    public int k;\n    public S(int y, params int[] ys) { k = y + 1; }\n}'
accepted_like "cs: constructor parameters named otherwise" x "30 5 4"
grep -qF ' m = x + xs.Length; }' "$PL/out/S.cs" ||
    fail "cs: the lower constructor's body is not as written: $(cat "$PL/out/S.cs")"

# The renamed lower version of a method overrides nothing: its @Override
# goes, the top version keeps its own.
new_line 'A\nB\nC'
put A/S.jak <<<$'public class S {\n    @Override public String toString() { return "A"; }\n    @java.lang.Override\n    public int hashCode() { return 1; }\n    public static void main(String[] a) { System.out.println(new S() + " " + new S().hashCode()); }\n}'
put B/S.jak <<<$'refines class S {\n    @Override public String toString() { return "B" + super.toString(); }\n}'
put C/S.jak <<<$'refines class S {\n    @Override public String toString() { return "C" + super.toString(); }\n    @Override public int hashCode() { return super.hashCode() + 1; }\n}'
accepted_like "jak: @Override on refined methods" S "CBA 2"
new_line
put A/S.java <<<$'public class S {\n    @Override() public String toString() { return "A"; }\n    @ Override\n    // the hash\n    public int hashCode() { return 1; }\n    @Deprecated @Override public boolean equals(Object o) { return false; }\n    public static void main(String[] a) { System.out.println(new S() + " " + new S().hashCode() + " " + new S().equals(null)); }\n}'
put B/S.java <<<$'refines class S {\n    @Override() public String toString() { return "B" + super.toString(); }\n    @Override public int hashCode() { return super.hashCode() + 1; }\n    @Override public boolean equals(Object o) { return !super.equals(o); }\n}'
accepted_like "java: @Override written otherwise" S "BA 2 true"
keeps "java: other annotations stay" S.java "    @Deprecated  public boolean A_equals(Object o) { return false; }"
new_line
put A/S.cs <<<$'abstract class Base { public abstract int F(); public virtual int G() { return 1; } }\nclass S : Base {\n    public override int F() { return 1; }\n    public sealed override int G() { return 2; }\n    public static void Main() { var s = new S(); System.Console.WriteLine(s.F() + " " + s.G()); }\n}'
put B/S.cs <<<$'refines class S {\n    public override int F() { return super.F() + 10; }\n    public sealed override int G() { return super.G() + 20; }\n}'
accepted_like "cs: override and sealed override refined" x "11 22"

# --- Which class is refined. ---
new_line
put A/S.jak <<<$'interface S {\n    int f();\n}'
put B/S.jak <<<$'refines class S {\n    int g() { return 1; }\n}'
mistake "jak: refines class over an interface" "B/S.jak(1)" "this module refines S as \`refines class\`, but $PL/A/S.jak:1 introduces it as interface: write \`refines interface S\`" S
new_line
put A/S.java <<<$'public class S {\n    int f() { return 1; }\n}'
put B/S.java <<<$'refines interface S {\n    int g();\n}'
mistake "java: refines interface over a class" "B/S.java(1)" "introduces it as class: write \`refines class S\`" S
new_line
put A/S.cs <<<$'struct S {\n    public int F() { return 1; }\n}'
put B/S.cs <<<$'refines class S {\n    public int G() { return 2; }\n}'
mistake "cs: refines class over a struct" "B/S.cs(1)" "introduces it as struct: write \`refines struct S\`" S
new_line
put A/S.java <<<$'class S {\n    int f() { return 1; }\n}'
put B/S.java <<<$'// the next layer\nclass S {\n    int g() { return 2; }\n}'
mistake "java: the class introduced again" "B/S.java(2)" "class S is introduced again: $PL/A/S.java introduces it below this layer; write \`refines class S { .. }\` to add to it" S
new_line
put A/S.cs <<<$'class S {\n    public int F() { return 1; }\n}'
put B/S.cs <<<$'partial class S : System.Object {\n    public int G() { return 2; }\n}'
mistake "cs: the class introduced again with a base" "B/S.cs(1)" "class S is introduced again" S
new_line
put A/S.jak <<<$'class S {\n    int f() { return 1; }\n}'
put B/S.jak <<<$'import java.util.List;\n// f is refined elsewhere\n'
mistake "jak: a module without its class" "B/S.jak(1)" "this module holds no class, interface or enum named S: a module introduces or refines the class it is named after; write its members inside \`class S { .. }\` or \`refines class S { .. }\`" S
new_line A
put A/S.java <<<$'package p;\n\nimport java.util.List;'
mistake "java: a single module without its class" "A/S.java(1)" "this module holds no class, interface or enum named S" S
new_line
put A/S.java <<<$'class S {\n    int f() { return 1; }\n}'
put B/S.java <<<$'enum S { X, Y }'
mistake "java: an enum over a class" "B/S.java(1)" "this module holds enum S, but $PL/A/S.java introduces class S: a higher layer adds to it with \`refines class S { .. }\`" S
new_line
put A/S.java <<<$'class S {\n    int f() { return 1; }\n}'
put B/S.java <<<$'refines class S.Inner {\n    int g() { return 1; }\n}'
mistake "java: refines a nested class" "B/S.java(1)" "\`class S.Inner\` names a class nested in another: a module refines the class it is named after, with its nested classes inside it; write \`refines class S { .. }\`" S
new_line
put A/S.jak <<<$'public class S {\n    int f() { return 1; }\n}'
put B/S.jak <<<$'public final refines class S {\n    int g() { return 1; }\n}'
mistake "jak: a modifier only on the refinement" "B/S.jak(1)" "this refinement declares S \`final\`, but $PL/A/S.jak, which introduces it, does not: the composed class takes its head from there" S
new_line
put A/Box.cs <<<$'public class Box<T> where T : System.IComparable<T> {\n    public T V;\n}'
put B/Box.cs <<<$'refines class Box<T>\n    where T : class, new() {\n    public T Get() { return V; }\n}'
mistake "cs: other where constraints on a refinement" "B/Box.cs(2)" "\`where T : class, new()\` of this refinement differs from \`where T : System.IComparable<T>\` in $PL/A/Box.cs, which introduces Box: the composed class takes its head from there; write the same, or none" Box
new_line
put A/S.java <<<$'sealed class S permits T { }\nfinal class T extends S { }'
put B/S.java <<<$'refines class S permits T, U {\n    int g() { return 5; }\n}'
mistake "java: other permits on a refinement" "B/S.java(1)" "\`permits T, U\` of this refinement differs from \`permits T\`" S
new_line
put A/S.jak <<<$'class S {\n    int f() { return 1; }\n}'
put B/S.jak <<<$'\nrefines class S;'
mistake "jak: refines class S; without a body" "B/S.jak(2)" "'refines class S' without a body: a refinement adds the members of its body to the class; write 'refines class S { ... }'" S
new_line
put A/S.java <<<$'enum S { X, Y }'
put B/S.java <<<$'refines class S {\n    int g() { return 1; }\n}'
mistake "java: a refinement over an enum" "B/S.java(1)" "this module refines class S, but $PL/A/S.java holds enum S: only a class or interface is refined" S
new_line
put A/S.java <<<$'enum S { X, Y }'
put B/S.java <<<$'refines enum S {\n    Z;\n}'
mistake "java: refines enum" "B/S.java(1)" "'refines enum': an enum is not refined, it stands alone in its module; write all of it in the module that introduces it" S
new_line
put A/S.java <<<$'public enum S { X, Y }'
put B/S.java <<<$'refines class S {\n    int g() { return 1; }\n}'
mistake "java: a refinement over a public enum" "B/S.java(1)" "this module refines class S, but $PL/A/S.java holds enum S: only a class or interface is refined" S
grep -q "beside class" <<<"$OUT" && fail "java: a refinement over a public enum: the enum is told as a type beside a class: $OUT"

new_line A
put A/S.java <<<$'package p;\n\nrecord S(int x) {\n    int twice() { return 2 * x; }\n}'
mistake "java: a record" "A/S.java(3)" "record S is not read by this tool: write it as a class" S
new_line A
put A/S.cs <<<$'public record class S(int X) {\n    public int Twice() => 2 * X;\n}'
mistake "cs: a record class" "A/S.cs(1)" "record S is not read by this tool: write it as a class" S

# --- What a refinement keeps of a method. ---
jak_s() {
    new_line
    put A/S.$1 <<<$'abstract class S {\n    public int f() { return 1; }\n    static int g() { return 2; }\n    protected int h() { return 3; }\n    abstract int k();\n    java.util.List<String> l() { return null; }\n}'
    put B/S.$1
}
jak_s java <<<$'refines class S {\n    public long f() { return super.f(); }\n}'
mistake "java: another return type" "B/S.java(2)" "method f returns \`long\` here, but \`int\` in the version it refines at $PL/A/S.java:2: a refinement keeps the return type; write \`int\`" S
jak_s jak <<<$'refines class S {\n    public java.util.List<Integer> l() { return null; }\n}'
mistake "jak: another type argument" "B/S.jak(2)" "method l returns \`java.util.List<Integer>\` here, but \`java.util.List<String>\`" S
jak_s java <<<$'refines class S {\n    int g() { return super.g() + 1; }\n}'
mistake "java: static dropped" "B/S.java(2)" "method g is not static here, but static in the version it refines at $PL/A/S.java:3: a refinement keeps \`static\` as the class's introduction of the method has it; write \`static\`" S
jak_s jak <<<$'refines class S {\n    public static int f() { return 5; }\n}'
mistake "jak: static added" "B/S.jak(2)" "method f is static here, but not static in the version it refines at $PL/A/S.jak:2" S
jak_s java <<<$'refines class S {\n    int f() { return super.f() + 1; }\n}'
mistake "java: public narrowed to none" "B/S.java(2)" "method f is declared without an access word here, but \`public\` in the version it refines at $PL/A/S.java:2: a refinement cannot narrow the access of a method" S
jak_s java <<<$'refines class S {\n    private int h() { return super.h(); }\n}'
mistake "java: protected narrowed to private" "B/S.java(2)" "method h is declared \`private\` here, but \`protected\`" S
jak_s jak <<<$'refines class S {\n    int k() {\n        return super.k() + 1;\n    }\n}'
mistake "jak: super to an abstract version" "B/S.jak(3)" "super.k(..) calls the version of k at $PL/A/S.jak:5, which is abstract and has no body: implement k here without super.k(..)" S
jak_s java <<<$'refines class S {\n    int k() {\n        java.util.function.IntSupplier lower = super::k;\n        return lower.getAsInt();\n    }\n}'
mistake "java: super::k to an abstract version" "B/S.java(3)" "super::k names the version of k at $PL/A/S.java:5, which is abstract and has no body: implement k here without super::k" S
new_line
put A/S.cs <<<$'class S {\n    public int F() { return 1; }\n}'
put B/S.cs <<<$'refines class S {\n    internal int F() { return super.F() + 1; }\n}'
mistake "cs: public narrowed to internal" "B/S.cs(2)" "method F is declared \`internal\` here, but \`public\`" S

new_line
put A/S.cs <<<$'class S {\n    public int F(int x = 1) { return x; }\n}'
put B/S.cs <<<$'refines class S {\n    public int F(int x = 2) { return super.F(x) + 10; }\n}'
mistake "cs: a second default argument" "B/S.cs(2)" "parameter x of method F has a default argument here and in the version it refines at $PL/A/S.cs:2: write default arguments once, on the lowest declaration" S

# C# properties and indexers: read without a word, refined only through the
# methods their accessors call; declared again they are an error.
cs_props() {
    new_line
    put A/S.cs <<<$'class S {\n    int m = 2;\n    public int Value() { return m; }\n    public int M { get { return Value(); } set { m = value; } }\n    public int this[int i] { get { return i + m; } }\n    public static void Main() { var s = new S(); s.M = 3; System.Console.WriteLine(s.M + " " + s[1] + " " + s.N); }\n}'
    put B/S.cs
}
cs_props <<<$'refines class S {\n    public int Value() { return super.Value() + 10; }\n    public int N { get { return Value() * 2; } }\n}'
accepted_like "cs: properties and an indexer beside a refined method" x "13 4 26"
cs_props <<<$'refines class S {\n    public int N => 1;\n    public int M { get { return 5; } }\n}'
mistake "cs: a property declared again" "B/S.cs(3)" "property M of class S is declared again: $PL/A/S.cs:4 declares it, and a property is not refined; remove it here" S
cs_props <<<$'refines class S {\n    public int N => 1;\n\n    public int this[int k] { get { return k; } }\n}'
mistake "cs: an indexer declared again" "B/S.cs(4)" "the indexer of class S is declared again: $PL/A/S.cs:5 declares it" S
cs_props <<<$'refines class S {\n    public int M => 7;\n}'
mistake "cs: a property declared again with an expression body" "B/S.cs(2)" "property M of class S is declared again: $PL/A/S.cs:4 declares it" S
cs_props <<<$'refines class S {\n    public int this[int k] => k;\n}'
mistake "cs: an indexer declared again with an expression body" "B/S.cs(2)" "the indexer of class S is declared again: $PL/A/S.cs:5 declares it" S

# The same heads, and a wider access, compose.
new_line
put A/S.java <<<$'abstract class S {\n    int f() { return 1; }\n    static int g() { return 2; }\n    abstract int k();\n    java.util.List<String> l() { return new java.util.ArrayList<String>(); }\n}'
put B/S.java <<<$'refines class S {\n    public int f() { return super.f() + 10; }\n    static int g() { return super.g() + 20; }\n    int k() { return 7; }\n    java.util.List<String> l() { java.util.List<String> r = super.l(); r.add("x"); return r; }\n}'
put B/Main.java <<<$'public class Main {\n    public static void main(String[] a) {\n        S s = new S() { };\n        System.out.println(s.f() + " " + S.g() + " " + s.k() + " " + s.l());\n    }\n}'
accepted_like "java: refinements that keep their heads" Main "11 22 7 [x]"
# A body given to the class's own abstract method overrides nothing: its
# @Override (C#'s override) goes; one that the abstract version had stays.
new_line
put A/S.java <<<$'abstract class S implements Runnable {\n    abstract int k();\n    public abstract void run();\n    @Override public abstract String toString();\n}'
put B/S.java <<<$'refines class S {\n    @Override int k() { return 7; }\n    @Override public void run() { }\n    @Override public String toString() { return "s" + k(); }\n}\nclass Main { public static void main(String[] a) { System.out.println(new S() { }); } }'
accepted_like "java: @Override on the body of an abstract method" Main "s7"
new_line
put A/S.cs <<<$'public abstract class S {\n    public abstract int F();\n    public static void Main() { System.Console.WriteLine(new T().F()); }\n}\npublic class T : S { public override int F() { return base.F() + 100; } }'
put B/S.cs <<<$'refines class S {\n    public override int F() { return 7; }\n}'
accepted_like "cs: override on the body of an abstract method" x "107"

# --- Text before and after the class is kept. ---
new_line
put A/S.java <<'EOF'
// The account of a bank.
package bank;

import java.util.ArrayList;

/** The class itself. */
@SuppressWarnings("unchecked")
public class S {
    ArrayList<Object> items = new ArrayList<Object>();
    int f() { return new Helper().h() + Kind.B.ordinal(); }
    public static void main(String[] args) { System.out.println(new S().f() + " " + new Twice().of(3)); }
}

// A helper of the base layer.
class Helper { int h() { return 1; } }
interface Doubler { int of(int x); }
enum Kind { A, B }
EOF
put B/S.java <<'EOF'
package bank;

import java.util.HashMap;

refines class S {
    HashMap<String, Integer> map = new HashMap<String, Integer>();
    int f() { return super.f() * 10; }
}

class Twice implements Doubler { public int of(int x) { return 2 * x; } }
// the end of the upper layer
EOF
accepted_like "java: package, imports, annotation, types after the class" bank.S "20 6"
keeps "java: text kept" S.java "// The account of a bank." "/** The class itself. */" '@SuppressWarnings("unchecked")' \
    "// A helper of the base layer." "enum Kind { A, B }" "// the end of the upper layer" "import java.util.HashMap;"

new_line
put A/S.jak <<'EOF'
layer A;
package shop;

/* helpers before the class */
interface Priced { int price(); }

class S implements Priced {
    public int price() { return new Tax().of(100); }
    public static void main(String[] args) { System.out.println(new S().price()); }
}
class Tax { int of(int x) { return x / 10; } }
EOF
put B/S.jak <<'EOF'
layer B;
package shop;

refines class S {
    public int price() { return super.price() + new Fee().get(); }
}
/* a fee */
class Fee { int get() { return 5; } }
EOF
accepted_like "jak: types before and after the class in both layers" shop.S "15"
keeps "jak: text kept" S.java "/* helpers before the class */" "class Tax { int of(int x) { return x / 10; } }" "/* a fee */"

new_line
put A/S.cs <<'EOF'
using System;

namespace Shop {
    // The class.
    [Serializable]
    public class S {
        public int Price() { return new Tax().Of(100); }
        public static void Main() { Console.WriteLine(new S().Price()); }
    }
    class Tax { public int Of(int x) { return x / 10; } }
    enum Kind { A, B }
}
// after the namespace
EOF
put B/S.cs <<'EOF'
using System.Text;

namespace Shop {
    refines class S {
        public int Price() { return super.Price() + new Fee().Get(); }
    }
    class Fee { public int Get() { return new StringBuilder("abcde").Length; } }
}
EOF
accepted_like "cs: attribute, types after the class inside the namespace" x "15"
keeps "cs: text kept" S.cs "    [Serializable]" "    enum Kind { A, B }" "// after the namespace"

# `using` directives inside the namespace block hold for the composed class.
new_line
put A/S.cs <<'EOF'
namespace Shop {
    using System;
    /// The class.
    public class S {
        public static void Main() { Console.WriteLine(new S().Price()); }
        public int Price() { return 1; }
    }
}
EOF
put B/S.cs <<'EOF'
namespace Shop {
    using System.Text;
    refines class S {
        public int Price() { return super.Price() + new StringBuilder("ab").Length; }
    }
}
EOF
accepted_like "cs: using directives inside the namespace" x "3"

new_line
put A/S.java <<<$'class S {\n    int f() { return 1; }\n}'
put B/S.java <<<$'refines class S {\n    int f() { return 2; }\n}\n\nstatic int counter = 0;'
mistake "java: a field after the class" "B/S.java(5)" "\`static\` stands outside every class: a Java module holds only types at its top level (after its package and import lines); move it into the class body" S
new_line A
put A/S.cs <<<$'namespace N {\n    class S { }\n}\nint counter = 1;'
mistake "cs: a field after the namespace" "A/S.cs(4)" "\`int\` stands outside every class: a C# module holds only types" S

new_line
put A/S.java <<<$'class S {\n    int f() { return 1; }\n}'
put B/S.java <<<$'@Deprecated\nrefines class S {\n    int f() { return 2; }\n}'
mistake "java: annotation on a refinement" "B/S.java(1)" "the annotations of class S stand on its introduction, whose head the composed class has: move them to $PL/A/S.java" S
new_line
put A/S.java <<<$'class S {\n    int f() { return 1; }\n}\nclass Helper { }'
put B/S.java <<<$'refines class S {\n    int f() { return 2; }\n}\n\nclass Helper { int x; }'
mistake "java: a helper type declared by two layers" "B/S.java(5)" "type Helper is declared again: $PL/A/S.java:4 declares it beside class S, and the text of every layer beside the class goes into one composed file" S

# Literals of Java and C# that C++ has not: `$` in a Java name, a text
# block, C#'s interpolated and verbatim strings (braces and quotes inside).
new_line
put A/S.java <<<$'public class S {\n    int a$b = 4;\n    String f() { return """\n        one } "two" \\""" three\n        """; }\n    public static void main(String[] a) { System.out.println(new S().f().trim() + new S().$g()); }\n}'
put B/S.java <<<$'refines class S {\n    int $g() { return a$b + 1; }\n}'
accepted_like "java: \$ in names, a text block" S $'one } "two" """ three5'
new_line
put A/S.cs <<<$'class S {\n    int m = 2;\n    public string F() { return $"{{m}} is {m} " + @"a ""quoted"" } c:\\" + $@"{(m > 1 ? "big" : "small")}"; }\n    public static void Main() { System.Console.WriteLine(new S().F()); }\n}'
put B/S.cs <<<$'refines class S {\n    public string F() { return super.F() + $"{"}"}" + \'}\'; }\n}'
accepted_like "cs: interpolated and verbatim strings" x '{m} is 2 a "quoted" } c:\big}}'

new_line
put A/S.java <<<$'public class S {\n    public static void main(String[] a) { System.out.println(new Helper().h()); }\n}'
put B/S.java <<<$'refines class S {\n    int k() { return 1; }\n}\n@Deprecated public final class Helper { int h() { return 7; } }'
mistake "java: a public type beside the class" "B/S.java(4)" "type Helper is public, but it stands beside class S in the composed file S.java, and javac takes a public type only in a file of its name; remove \`public\`" S
new_line
put A/S.cs <<<$'class S {\n    public int m;\n    public S(int x = 5) { m = x; }\n}'
put B/S.cs <<<$'refines class S {\n    public S(int y = 6) { m += y; }\n}'
mistake "cs: a second default argument of a constructor" "B/S.cs(2)" "parameter y of constructor S has a default argument here and in the constructor it refines at $PL/A/S.cs:3: write default arguments once" S

# --- A Java-like class with modules in more than one binding unit is an
# error at its lowest module, however the units are made; one in a single
# unit is composed as Java or C#. ---
for ext in jak java cs; do
    for units in 'A\nB dynamicload' 'A bindingunit x\nB bindingunit y' 'A\nB dynamiclink' \
        'A bindingunit x\nM bindingunit y\nB bindingunit x\nC bindingunit y'; do
        new_line "$units"
        put M/Q.h <<<'class Q { };'
        put A/S.$ext <<<$'public class S {\n    public int f() { return 1; }\n}'
        put B/S.$ext <<<$'refines class S {\n    public int f() { return super.f() + 1; }\n}'
        [[ $units == *C* ]] && put C/S.$ext <<<$'refines class S {\n    public int f() { return super.f() + 2; }\n}'
        mistake "$ext: a class in two binding units ($units)" "A/S.$ext(1)" \
            "class S has modules in more than one binding unit, and only C++ classes can be composed per binding unit: put the layers of its modules into one binding unit" S
    done
    new_line 'A\nM dynamicload\nB'
    put M/Q.h <<<'class Q { };'
    put A/S.$ext <<<$'public class S {\n    public int f() { return 1; }\n}'
    put B/S.$ext <<<$'refines class S {\n    public int f() { return super.f() + 1; }\n}'
    compose_line
    [ "$RC" = 0 ] && [ -e "$PL/out/S.${ext/jak/java}" ] ||
        fail "$ext: a class in the lowest unit around another unit: exit $RC: $OUT"
done

# A Java-like class beside a C++ class composed per binding unit names its
# own classes: it needs no product line, and holds no C++.
new_line 'A\nB dynamicload'
put A/Counter.h <<<$'class Counter {\npublic:\n    int f() { return 1; }\n};'
put B/Counter.h <<<$'refines class Counter {\npublic:\n    int f() { return super::f() + 1; }\n};'
put A/Main.java <<<$'public class Main {\n    Counter c = new Counter();\n    static int g() { return new Counter().f() + Counter.h(); }\n    public static void main(String[] a) { System.out.println(g()); }\n}\nclass Counter {\n    int f() { return 5; }\n    static int h() { return 2; }\n}'
accepted_like "java: a class named like a C++ class composed per unit" Main "7"

# --- Unbalanced text. ---
new_line
put A/S.java <<<$'class S {\n    int f() { return 1; }\n}'
put B/S.java <<<$'refines class S {\n    int f() {\n        return super.f();\n}'
mistake "java: a '}' missing" "B/S.java(1)" "'{' never closed: the file ends first" S
new_line A
put A/S.jak <<<$'class S {\n    int f() { return 1; }\n}\n}'
mistake "jak: a '}' too many" "A/S.jak(4)" "'}' closes nothing" S
new_line A
put A/S.cs <<<$'class S {\n    int F() { return (1; }\n}'
mistake "cs: a '(' never closed" "A/S.cs(2)" "'(' never closed" S
new_line A
put A/S.java <<<$'class S {\n    /* f is\n    int f() { return 1; }\n}'
mistake "java: a comment never closed" "A/S.java(2)" "unterminated comment: this '/*' has no '*/'" S

# C# conditionals balance inside the module and enclose neither the class
# head nor its braces; Java has none.
cs_line() {
    new_line
    put A/S.cs <<<$'class S {\n    public int F() { return 1; }\n    public static void Main() { System.Console.WriteLine(new S().F()); }\n}'
    put B/S.cs
}
cs_line <<<$'refines class S {\n#if DEBUG\n    public int F() { return super.F() + 1; }\n}'
mistake "cs: #if open at the class end" "B/S.cs(2)" "'#if' never closed: the file ends before its '#endif'; add the '#endif' where the conditional ends, in this file" S
cs_line <<<$'refines class S {\n    public int F() { return super.F() + 1; }\n#endif\n}'
mistake "cs: a stray #endif" "B/S.cs(3)" "'#endif' without an '#if' before it in this file: remove it, or add the '#if' it belongs to" S
cs_line <<<$'#if DEBUG\nrefines class S {\n    public int G() { return 1; }\n}\n#endif'
mistake "cs: the refinement inside #if" "B/S.cs(1)" "#if is still open at line 2, where the class starts" S
cs_line <<<$'refines class S {\n    public int G() { return 1; }\n}\n#if DEBUG\nclass H { }'
mistake "cs: #if without #endif after the class" "B/S.cs(4)" "'#if' never closed: the file ends before its '#endif'" S
cs_line <<<$'#if DEBUG\nusing System.Text;\n#endif\nrefines class S {\n#if DEBUG\n    public int G() { return 1; }\n#else\n    public int G() { return 2; }\n#endif\n}'
accepted_like "cs: balanced conditionals" x "1"
# A member without its ';' before the next one would be read into that
# one's head, and lost with it.
cs_line <<<$'refines class S {\n    public int n\n    public int G() { return n; }\n}'
mistake "cs: ';' missing after a field" "B/S.cs(2)" "';' expected after 'n': the declaration it ends has no ';' before the next member; add the ';'" S
new_line A
put A/S.java <<<$'class S {\n    private int n\n    @Override public synchronized String toString() { return "s"; }\n}'
mistake "java: ';' missing after a field" "A/S.java(2)" "';' expected after 'n'" S
new_line
put A/S.jak <<<$'class S {\n    int f() { return 1; }\n}'
put B/S.jak <<<$'refines class S {\n    int k\n    public S(int x) { }\n}'
mistake "jak: ';' missing before a constructor" "B/S.jak(2)" "';' expected after 'k'" S
new_line A
put A/S.jak <<<$'class S {\n#ifdef X\n    int f() { return 1; }\n#endif\n}'
mistake "jak: a preprocessor line" "A/S.jak(2)" "#ifdef is no Java: Java has no preprocessor; remove the line" S

# --- A short mutation round over a three-layer Java line: each mutant of
# the module language must be an error at a line of a module, each addition
# beside the class must compose into sources javac takes that still hold it.
mutation_base() {
    new_line 'A\nB\nC'
    put A/S.java <<'EOF'
package bank;

import java.util.ArrayList;

public class S {
    int m;
    ArrayList<String> log = new ArrayList<String>();
    S(int x) { m = x; }
    public int f() { return m; }
    static int g() { return 2; }
    public static void main(String[] args) { System.out.println(new S(3).f() + " " + g()); }
}
EOF
    put B/S.java <<'EOF'
package bank;

refines class S {
    int n;
    S(int x) { n = x + 1; }
    public int f() { return super.f() + n; }
}
EOF
    put C/S.java <<'EOF'
package bank;

refines class S {
    static int g() { return super.g() * 10; }
}
EOF
}
# mutate MODULE SED-SCRIPT: the base line with one module changed; false
# when the script changes nothing.
mutate() {
    mutation_base
    cp "$PL/$1" "$PL/original"
    sed -i "$2" "$PL/$1"
    ! cmp -s "$PL/$1" "$PL/original" && rm "$PL/original"
}
for module in B/S.java C/S.java; do
    for op in 's/^refines class/class/' 's/^refines class S {/refines class S {{/' 's/^}$//' \
        's/public int f()/public long f()/' 's/public int f()/int f()/' 's/static int g()/int g()/' \
        's/^refines/@Deprecated\nrefines/' 's/^package bank;/package bank.other;/'; do
        mutate "$module" "$op" || continue
        compose_line
        [ "$RC" = 1 ] && grep -q "^$PL/[ABC]/S.java([0-9]*) : error: " <<<"$OUT" ||
            fail "mutant $module $op: exit $RC without an error at a module's line: $OUT"
    done
done
for module in A/S.java B/S.java C/S.java; do
    tag=${module%%/*}
    # Each operator with the text the product must hold after it.
    for op in "\$a class Extra$tag { }|class Extra$tag { }" "\$a enum Kind$tag { X }|enum Kind$tag { X }" \
        "\$a interface Face$tag { }|interface Face$tag { }" "\$a // tail $tag|// tail $tag" \
        "1i /* head $tag */|/* head $tag */" "s/^package bank;/package bank;\nimport java.util.Map;/|import java.util.Map;"; do
        mutate "$module" "${op%%|*}" || continue
        accepted_like "mutant $module ${op%%|*}" bank.S "7 20"
        grep -qxF -- "${op#*|}" "$PL/out/S.java" || fail "mutant $module ${op%%|*}: '${op#*|}' is not in the product"
    done
done

[ "$FAILS" = 0 ] || { echo "$FAILS failure(s)"; exit 1; }
echo "all Java-like mistake rows passed"
