#include "compose/UndeclaredDefinitions.h"

#include "ComposedLine.h"

#include "compose/FOPModule.h"
#include "compose/TransformedModule.h"

#include <gtest/gtest.h>

#include <string>

using testutil::ComposedLine;

// Definitions after the class of methods the module's class does not
// declare: the body of a version another layer declares without one, an
// error when none does or every version has a body already.
TEST(UndeclaredDefinitions, Table)
{
    struct Case {
        char const* lower;
        char const* upper;
        char const* message; // part of the output; "" when the definitions are accepted
    } const cases[] = {
        {"class S {\npublic:\n};\nint S::f() { return 1; }\n", "refines class S {\npublic:\n  int f();\n};\n", ""},
        {"class S {\npublic:\n};\nint S::f() { return 1; }\n", "refines class S {\npublic:\n  int g();\n};\n",
         "L1/S.h(4) : error: definition of ::S::f without declaration: no layer declares f() in class S; declare it "
         "in the class of this module or of a higher layer\n"},
        {"class S {\npublic:\n  int f(int);\n};\nint S::f(long) { return 1; }\n", "refines class S {\n};\n",
         "or give the definition the parameter types and qualifiers of a declared version: f(int) at "},
        {"class S {\npublic:\n};\n", "refines class S {\n};\nS::S(int) { }\n",
         "L2/S.h(3) : error: definition of ::S::S without declaration: no layer declares S(int) in class S"},
        // Defined after a higher layer's class only.
        {"class S {\npublic:\n  int f();\n};\n", "refines class S {\n};\nint S::f() { return 1; }\n", ""},
        {"class S {\npublic:\n  int f() { return 1; }\n};\n", "refines class S {\n};\nint S::f() { return 2; }\n",
         "L2/S.h(3) : error: definition of ::S::f without declaration: "},
        // Members of nested classes, explicit specializations and static
        // data are no methods of the class.
        {"class S {\npublic:\n  struct N { void g(); };\n  template <class T> T f(T);\n  static int s;\n};\n"
         "void S::N::g() { }\ntemplate <>\nint S::f<int>(int x) { return x; }\nint S::s = 1;\n",
         "refines class S {\n};\n", ""},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.lower) + "|" + c.upper);
        ComposedLine line;
        Layer& l1 = line.AddLayer("L1");
        Layer& l2 = line.AddLayer("L2");
        line.AddModule(l1, "S.h", c.lower);
        line.AddModule(l2, "S.h", c.upper);
        line.Parse("S");
        TransformedModule* cls = line.Class("S");
        ASSERT_TRUE(cls);
        if (*c.message) {
            EXPECT_NE(std::string::npos, line.out.find(c.message)) << line.out;
            EXPECT_TRUE(cls->HasError());
        } else {
            EXPECT_EQ(std::string::npos, line.out.find("error")) << line.out;
            EXPECT_FALSE(cls->HasError());
        }
    }
}
