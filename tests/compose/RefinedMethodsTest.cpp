#include "compose/RefinedMethods.h"

#include "ComposedLine.h"

#include "compose/FOPModule.h"
#include "compose/TransformedModule.h"

#include <gtest/gtest.h>

#include <string>

using testutil::ComposedLine;

// A refining method against the version it refines: what it may change, and
// what is an error at the refinement naming the lower version.
TEST(RefinedMethods, Table)
{
    struct Case {
        char const* lower;
        char const* upper;
        char const* message; // part of the output; "" when the refinement is accepted
    } const cases[] = {
        {"class S {\npublic:\n  int f();\n};\n", "refines class S {\npublic:\n  int f() { return 1; }\n};\n", ""},
        {"class S {\npublic:\n  int f() { return 1; }\n};\n",
         "refines class S {\npublic:\n  long f() { return 2; }\n};\n",
         "L2/S.h(3) : error: the refinement f() returns `long`, but the version it refines at "},
        // Specifiers and the const of a value are no part of the type.
        {"class S {\npublic:\n  virtual int f() { return 1; }\n};\n",
         "refines class S {\npublic:\n  inline const int f() { return 2; }\n};\n", ""},
        {"class S {\npublic:\n  int& f();\n};\n", "refines class S {\npublic:\n  const int& f();\n};\n",
         "returns `const int&`, but"},
        {"class S {\npublic:\n  static int f() { return 1; }\n};\n",
         "refines class S {\npublic:\n  int f() { return 2; }\n};\n", "is not static, but the version it refines"},
        {"class S {\npublic:\n  int f() { return 1; }\n};\n",
         "refines class S {\npublic:\n  static int f() { return 2; }\n};\n", "is static, but the version it refines"},
        // Widening is fine, narrowing is not.
        {"class S {\nprotected:\n  int f() { return 1; }\n};\n",
         "refines class S {\npublic:\n  int f() { return 2; }\n};\n", ""},
        {"class S {\npublic:\n  int f() { return 1; }\n};\n",
         "refines class S {\nprotected:\n  int f() { return 2; }\n};\n",
         "the refinement f() is protected, but the version it refines at "},
        // Members before the first label continue the part below in a
        // `refines class`, and are public in a `refines struct`.
        {"class S {\npublic:\n  int f() { return 1; }\n};\n", "refines class S {\n  int f() { return 2; }\n};\n", ""},
        {"class S {\npublic:\n  int f() { return 1; }\nprivate:\n  int m;\n};\n",
         "refines class S {\n  int f() { return 2; }\n};\n", "is private, but"},
        {"class S {\npublic:\n  int f() { return 1; }\nprivate:\n  int m;\n};\n",
         "refines struct S {\n  int f() { return 2; }\n};\n", ""},
        // A label of a nested class or a base list is none of the class.
        {"class S {\npublic:\n  int f() { return 1; }\n};\n",
         "refines class S {\n  struct N : private S { private: int k; };\n  int f() { return 2; }\n};\n", ""},
        // Default arguments.
        {"class S {\npublic:\n  int f(int a = 1, int b = 2);\n};\n",
         "refines class S {\npublic:\n  int f(int a = 1, int b) { return a + b; }\n};\n", ""},
        {"class S {\npublic:\n  int f(int a = 1, int b = g(1, 2));\n};\n",
         "refines class S {\npublic:\n  int f(int a, int b = g(1,  2)) { return a + b; }\n};\n", ""},
        {"class S {\npublic:\n  int f(int a, int b = 2);\n};\n",
         "refines class S {\npublic:\n  int f(int a = 0, int b = 3) { return a + b; }\n};\n",
         "L2/S.h(3) : error: parameter 2 of the refinement f(int, int) has the default argument `3`, but the lower "
         "version at "},
        // Calls of a lower version without body.
        {"class S {\npublic:\n  virtual int f() = 0;\n};\n",
         "refines class S {\npublic:\n  int f() { return 2; }\n};\n", ""},
        {"class S {\npublic:\n  virtual int f() = 0;\n};\n",
         "refines class S {\npublic:\n  int f() {\n    return super::f();\n  }\n};\n",
         "L2/S.h(4) : error: super::f(..) in f() calls the version at "},
        {"class S {\npublic:\n  int f();\n};\nint S::f() { return 1; }\n",
         "refines class S {\npublic:\n  int f() { return super::f(); }\n};\n", ""},
        {"class S {\npublic:\n  int f();\n};\n", "refines class S {\npublic:\n  int f() { return super::f(); }\n};\n",
         "which its layer only declares"},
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
