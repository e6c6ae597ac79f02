/*
 * Tests a check that compares each refinement in a composed Java-like module with the version it
 * refines. Each table row builds a two-layer line with one module per layer under the same file
 * name, and parses class S. It then checks the lower and the upper module in composition order
 * while capturing console output. A row with an empty message expects both checks to pass and
 * nothing printed. Otherwise the combined result must be false and the output must contain the
 * message, which names the upper module's file and line. A second test shows that a C++ header
 * module passes silently.
 */
#include "compose/JavaModuleCheck.h"

#include "../Captured.h"
#include "ComposedLine.h"

#include "compose/FOPModule.h"

#include <gtest/gtest.h>

#include <string>

using testutil::ComposedLine;

// A two-layer Java-like class: the modules are checked lowest first, as they
// are composed; a message names the upper module's line.
TEST(JavaModuleCheck, Table)
{
    // Rows vary the file extension among .java, .jak and .cs, and use the same file name for both
    // layers. The rows cover method heads, constructor chaining, the kind of type refined and
    // declarations beside the class.
    struct Case {
        char const* file;
        char const* lower;
        char const* upper;
        char const* message; // part of the console; "" when both are accepted
    } const cases[] = {
        {"S.java", "class S {\n  int f() { return 1; }\n}\n", "refines class S {\n  int f() { return super.f(); }\n}\n",
         ""},
        // The head of a refined method.
        {"S.java", "class S {\n  public int f() { return 1; }\n}\n",
         "refines class S {\n  @Override public final int f() { return 2; }\n}\n", ""},
        {"S.java", "class S {\n  int g;\n  public int f() { return 1; }\n}\n",
         "refines class S {\n  @SuppressWarnings({\"a\", \"b\"})\n  public int f() { return 2; }\n}\n", ""},
        {"S.java", "class S {\n  <T> java.util.List<T> f() { return null; }\n}\n",
         "refines class S {\n  <T> java.util.List<T> f() { return super.f(); }\n}\n", ""},
        {"S.java", "class S {\n  int f() { return 1; }\n}\n", "refines class S {\n  public int f() { return 2; }\n}\n",
         ""},
        {"S.java", "class S {\n  int[] f() { return null; }\n}\n", "refines class S {\n  int f() { return 2; }\n}\n",
         "L2/S.java(2) : error: method f returns `int` here, but `int[]` in the version it refines at"},
        {"S.jak", "class S {\n  static void f() { }\n}\n", "refines class S {\n  void f() { }\n}\n",
         "L2/S.jak(2) : error: method f is not static here, but static"},
        {"S.cs", "class S {\n  protected internal int F() { return 1; }\n}\n",
         "refines class S {\n  protected int F() { return 2; }\n}\n",
         "L2/S.cs(2) : error: method F is declared `protected` here, but `protected internal`"},
        {"S.cs", "class S {\n  public int F(int a, int b = 1) { return a; }\n}\n",
         "refines class S {\n  public int F(int a, int b = 2) { return super.F(a, b); }\n}\n",
         "L2/S.cs(2) : error: parameter b of method F has a default argument here and in the version it refines"},
        {"S.java", "interface S {\n  int f();\n}\n",
         "refines interface S {\n  default int f() { return super.f(); }\n}\n",
         "L2/S.java(2) : error: super.f(..) calls the version of f at"},
        // Constructors are chained.
        {"S.jak", "class S {\n  S() { }\n}\n", "refines class S {\n  S() { Super(); }\n}\n",
         "L2/S.jak(2) : error: Super(..) in constructor S calls no lower constructor"},
        {"S.java", "class S extends B {\n  S(int x) { }\n}\n", "refines class S {\n  S(int x) { super(x); }\n}\n", ""},
        {"S.java", "class S {\n  S(int x) { }\n}\n", "refines class S {\n  S(int x) { super(); }\n}\n", ""},
        // Which type is refined.
        {"S.cs", "interface S {\n}\n", "refines interface S {\n  int F();\n}\n", ""},
        {"S.java", "public abstract class S {\n}\n", "public refines class S {\n}\n", ""},
        {"S.java", "class S {\n}\n", "final refines class S {\n}\n",
         "L2/S.java(1) : error: this refinement declares S `final`, but"},
        {"S.cs", "class S {\n}\n", "refines struct S {\n}\n",
         "L2/S.cs(1) : error: this module refines S as `refines struct`, but"},
        {"S.java", "class S {\n}\n", "/** again */\nclass S {\n}\n", "L2/S.java(2) : error: class S is introduced again"},
        {"S.java", "class S {\n}\n", "refines class S.N {\n}\n", "L2/S.java(1) : error: `class S.N` names a class nested"},
        {"S.java", "class S {\n}\n", "// nothing\n", "L2/S.java(1) : error: this module holds no class"},
        // Beside the class.
        {"S.java", "package p;\nimport java.util.List;\n@Deprecated\nclass S {\n}\n;\n@interface A { }\n",
         "package p;\nrefines class S {\n}\nstatic int x = 1;\n",
         "L2/S.java(4) : error: `static` stands outside every class"},
        {"S.cs", "using System;\nnamespace N {\n  [Serializable]\n  public sealed class S {\n  }\n  delegate int D(int x);\n}\n",
         "namespace N {\n  refines class S {\n  }\n}\nint counter;\n", "L2/S.cs(5) : error: `int` stands outside"},
        {"S.java", "class S {\n}\nclass H { }\n", "refines class S {\n}\ninterface I { }\n", ""},
        {"S.cs", "namespace N {\nclass S {\n}\nclass H { }\n}\n",
         "namespace N {\nrefines class S {\n}\nenum H { A }\n}\n",
         "L2/S.cs(4) : error: type H is declared again"},
        {"S.cs", "class S {\n}\n", "[Serializable]\nrefines class S {\n}\n",
         "L2/S.cs(1) : error: the annotations of class S stand on its introduction"},
    };
    // Each row builds a fresh line, so modules and output from one row never reach the next.
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.lower) + "|" + c.upper);
        ComposedLine line;
        Layer& l1 = line.AddLayer("L1");
        Layer& l2 = line.AddLayer("L2");
        FOPModule& low = line.AddModule(l1, c.file, c.lower);
        FOPModule& top = line.AddModule(l2, c.file, c.upper);
        // A row that fails to parse stops the whole test here, so the check is only ever run on a
        // parsed line.
        ASSERT_TRUE(line.Parse("S"));
        testutil::Captured captured;
        // The lower module is checked first, as it is composed.
        bool ok = JavaModuleCheck::Check(low);
        // The upper check is evaluated before "&& ok", so it runs even after the lower one failed,
        // and messages from both reach the output.
        ok = JavaModuleCheck::Check(top) && ok;
        std::string out = captured.All();
        // Success is expected exactly when the message is the empty string. For example, the int[]
        // versus int row expects false and "L2/S.java(2) : error: method f returns ...".
        EXPECT_EQ(*c.message == 0, ok) << out;
        // A substring search, since the rows give only the leading part of a message. With no
        // message, the output must be entirely empty, warnings included.
        if (*c.message)
            EXPECT_NE(std::string::npos, out.find(c.message)) << out;
        else
            EXPECT_EQ("", out);
    }
}

// C++ modules are not checked here.
TEST(JavaModuleCheck, OtherKindsPass)
{
    ComposedLine line;
    Layer& l1 = line.AddLayer("L1");
    // One layer holding a header with a C++ declaration.
    FOPModule& module = line.AddModule(l1, "S.h", "int f();\n");
    ASSERT_TRUE(line.Parse("S"));
    testutil::Captured captured;
    EXPECT_TRUE(JavaModuleCheck::Check(module));
    EXPECT_EQ("", captured.All());
}
