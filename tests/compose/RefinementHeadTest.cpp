/*
 * Checks RefinementHead::Check, which compares a refining module's class head and its new members
 * with the class as the layers below and its mixins declare it. Each test builds a two-layer line
 * with ComposedLine, parses class S, then calls Check on the top module alone while Captured
 * collects what it prints. A case passes only when the returned flag and the printed text both
 * agree with the expectation. An accepted refinement must print nothing at all, and members a
 * mixin already declares must be blamed on that mixin rather than on a lower layer.
 */
#include "compose/RefinementHead.h"

#include "../Captured.h"
#include "ComposedLine.h"

#include "compose/FOPModule.h"

#include <gtest/gtest.h>

#include <string>

using testutil::ComposedLine;

// A refinement's class head against the class's: what it may add, and what
// is an error naming both modules.
TEST(RefinementHead, Table)
{
    // One row per head. Both layers use the same file name, so the upper module refines the lower
    // one. The S.jak rows write their heads with extends and implements instead of a C++ base
    // list.
    struct Case {
        char const* file;
        char const* lower;
        char const* upper;
        // Matched as a substring, so a row may pin a whole line with its place and layer, or only
        // a fragment that tells the errors apart.
        char const* message; // part of the console; "" when the refinement is accepted
    } const cases[] = {
        {"S.h", "class S {\n  int m;\n};\n", "refines class S {\n  int n;\n  int f() { return m; }\n};\n", ""},
        {"S.h", "class S {\n  int m;\n};\n", "refines class S {\n  int x, m;\n};\n",
         "L2/S.h(2) : error: data member m of class S is declared again; "},
        {"S.h", "class S {\n  static int s;\n};\nint S::s = 0;\n", "refines class S {\n  void f() { s = 1; }\n};\n", ""},
        {"S.h", "class S {\n  enum E { a };\n};\n", "refines class S {\n  enum class E { b };\n};\n",
         "L2/S.h(2) : error: nested type E of class S is declared again; "},
        {"S.h", "class S {\n  using T = int;\n};\n", "refines class S {\n  using T = long;\n};\n",
         "error: nested type T of class S"},
        // Forward declarations, friends and members of nested types are no
        // new nested types.
        {"S.h", "class S {\n  struct N { int v; };\n  friend class F;\n};\n",
         "refines class S {\n  struct N;\n  friend class F;\n  int v;\n};\n", ""},
        {"S.h", "template <class T>\nclass S {\n};\n", "template <class T>\nrefines class S {\n};\n", ""},
        {"S.h", "template <class T>\nclass S {\n};\n", "refines class S {\n};\n", ""},
        {"S.h", "template <class T>\nclass S {\n};\n", "template <typename T>\nrefines class S {\n};\n",
         "L2/S.h(1) : error: the template head `template<typename T>` of this refinement differs"},
        {"S.h", "class S {\n};\n", "template <class T>\nrefines class S {\n};\n", "differs from none in"},
        // Default arguments stand on the introduction: a refinement may repeat
        // them or leave them out, but not give others.
        {"S.h", "template <class T, int N = (1 > 0), class A = std::pair<T, int>>\nclass S {\n};\n",
         "template <class T, int N, class A>\nrefines class S {\n};\n", ""},
        {"S.h", "template <class T, int N = 2>\nclass S {\n};\n", "template <class T, int N = 2>\nrefines class S {\n};\n",
         ""},
        {"S.h", "template <class T, int N = 2>\nclass S {\n};\n", "template <class T, int N = 3>\nrefines class S {\n};\n",
         "the template head `template<class T,int N=3>` of this refinement differs"},
        {"S.h", "template <class T, int N = 2>\nclass S {\n};\n", "template <class T, int M>\nrefines class S {\n};\n",
         "differs"},
        {"S.h", "class S : public B {\n};\n", "refines class S : public B, public C {\n};\n", ""},
        {"S.h", "class S : public B {\n};\n", "refines class S : protected B {\n};\n",
         "L2/S.h(1) : error: this refinement names the base class B with another access than"},
        {"S.jak", "class S implements I {\n}\n", "refines class S implements I {\n}\n", ""},
        {"S.jak", "class S extends B {\n}\n", "refines class S {\n  int k;\n}\n", ""},
        {"S.jak", "class S extends B {\n}\n", "refines class S extends C {\n}\n",
         "says `extends C`, but"},
    };
    // Each row gets a fresh line, so no module, class or message carries over from the row before.
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.lower) + "|" + c.upper);
        ComposedLine line;
        Layer& l1 = line.AddLayer("L1");
        Layer& l2 = line.AddLayer("L2");
        line.AddModule(l1, c.file, c.lower);
        // Only the upper module is kept, because Check is called on the refinement, not on the
        // class it refines.
        FOPModule& top = line.AddModule(l2, c.file, c.upper);
        // Parse must succeed before Check runs, so a failing row points at the head check rather
        // than at parsing.
        ASSERT_TRUE(line.Parse("S"));
        // Created after Parse, so out holds what Check prints and nothing from parsing.
        testutil::Captured captured;
        bool ok = RefinementHead::Check(top);
        std::string out = captured.All();
        // The flag must be true exactly when the row expects no message.
        EXPECT_EQ(*c.message == 0, ok) << out;
        if (*c.message)
            EXPECT_NE(std::string::npos, out.find(c.message)) << out;
        else
            EXPECT_EQ("", out);
    }
}

// A mixin's members become the class's: the class does not declare them
// again, and the message names the mixin rather than a lower layer.
TEST(RefinementHead, MixinMembersAreNotDeclaredAgain)
{
    ComposedLine line;
    Layer& l1 = line.AddLayer("L1");
    Layer& l2 = line.AddLayer("L2");
    line.AddModule(l1, "M.h", "class M {\npublic:\n  int x;\n  enum E { e };\n};\n");
    line.AddModule(l1, "S.h", "class S {\n  int a;\n};\n");
    // The refinement names M as its mixin and declares M's field x and nested type E again, while
    // y is new to the class.
    FOPModule& top = line.AddModule(l2, "S.h", "refines class S : mixin M {\n  int x;\n  int y;\n  enum E { f };\n};\n");
    ASSERT_TRUE(line.Parse("S"));
    testutil::Captured captured;
    EXPECT_FALSE(RefinementHead::Check(top));
    std::string out = captured.All();
    EXPECT_NE(std::string::npos, out.find("S.h(2) : error: data member x of class S is declared by its mixin M already"))
        << out;
    EXPECT_NE(std::string::npos, out.find("S.h(4) : error: nested type E of class S is declared by its mixin M already"))
        << out;
    // No message may speak of a lower version, and the new member y draws none; the spaces around
    // y keep words that merely contain the letter from matching.
    EXPECT_EQ(std::string::npos, out.find("lower")) << out;
    EXPECT_EQ(std::string::npos, out.find(" y ")) << out;
}
