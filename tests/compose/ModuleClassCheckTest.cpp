#include "compose/ModuleClassCheck.h"

#include "../Captured.h"
#include "ComposedLine.h"

#include "compose/FOPModule.h"

#include <gtest/gtest.h>

#include <string>

using testutil::ComposedLine;

namespace {

// Validates the modules of the two-layer class S (lower in L1, upper in
// L2); what they reported.
std::string Validate(char const* file, char const* lower, char const* upper, bool& valid)
{
    ComposedLine line;
    Layer& l1 = line.AddLayer("L1");
    Layer& l2 = line.AddLayer("L2");
    FOPModule& bottom = line.AddModule(l1, file, lower);
    FOPModule& top = line.AddModule(l2, file, upper);
    EXPECT_TRUE(line.Parse("S")) << line.out;
    testutil::Captured captured;
    valid = bottom.ValidModule();
    valid = top.ValidModule() && valid;
    return captured.All();
}

} // namespace

// Each module of a class holds the class once; the lowest introduces it,
// the others refine it with a class key of the same meaning.
TEST(ModuleClassCheck, Table)
{
    struct Case {
        char const* lower;
        char const* upper;
        char const* message; // part of the console; "" when both are valid
    } const cases[] = {
        {"class S {\n};\n", "refines class S {\n};\n", ""},
        {"struct S {\n};\n", "refines class S {\n};\n", ""},
        {"class S {\n};\n", "refines struct S {\n};\n", ""},
        {"union S {\n  int i;\n};\n", "refines union S {\n};\n", ""},
        // Helpers beside the class: types, a nested class defined out of
        // it, a specialization, a class of the name in another namespace.
        {"class S {\n  struct N;\n};\nstruct S::N {\n};\ntemplate <class T> struct T2;\n", "refines class S {\n};\n",
         ""},
        {"template <class T>\nclass S {\n};\ntemplate <>\nclass S<int> {\n};\n", "refines class S {\n};\n", ""},
        {"class S {\n};\n", "class Other {\n};\nrefines class S {\n};\nnamespace n {\nstruct S {\n};\n}\n", ""},
        {"class S {\n};\nvoid f() {\n  struct S {\n  } s;\n}\n", "refines class S {\n};\n", ""},
        // Modules that hold no class of a class whose other modules do.
        {"class S {\n};\n", "\n#include <string>\ninline int helper() { return 1; }\n",
         "L2/S.h(3) : error: this module holds no class S, while "},
        {"class S {\n};\n", "// a note\n", "L2/S.h(1) : error: this module holds no class S"},
        {"enum S { a };\n", "refines class S {\n};\n", "L1/S.h(1) : error: this module holds no class S, while "},
        {"class S;\n", "class S {\n};\n", "L1/S.h(1) : error: this module holds no class S"},
        // A second definition of the class in one module.
        {"class S {\n};\n", "refines class S {\n};\nrefines class S {\n};\n",
         "L2/S.h(3) : error: class S is defined a second time in this module; line 1 defines it"},
        {"class S {\n};\n\nclass S : public B {\n};\n", "refines class S {\n};\n",
         "L1/S.h(4) : error: class S is defined a second time in this module; line 1 defines it"},
        // A refinement of another class, or of a nested one, beside the
        // class; one in a group the compiler never reads is text.
        {"class S {\n};\n", "refines class S {\n};\n\nrefines class T {\n};\n",
         "L2/S.h(4) : error: 'refines class T' in the module of class S: a module refines its own class only"},
        {"class S {\n};\n", "refines class S {\n  refines struct N {\n  };\n};\n",
         "L2/S.h(2) : error: 'refines struct N' in the module of class S"},
        {"class S {\n};\n", "#if 0\nrefines class T {\n};\n#endif\nrefines class S {\n};\n", ""},
        // A class introduced again.
        {"class S {\n};\n", "\nclass S : public B {\n};\n",
         "L2/S.h(2) : error: class S is introduced again here, while "},
        {"class S {\n};\n", "struct S {\n};\n", "write `refines struct S` to add to it, or remove the lower one"},
        {"class S {\n};\n", "class S::N {\n};\n", "L2/S.h(1) : error: the class of this module is written with a "
                                                  "qualified name"},
        // A linkage block around the class would lose its end; one beside
        // it stays.
        {"extern \"C\" {\nint f();\n}\nclass S {\n};\n", "\nextern \"C++\" {\nrefines class S {\n};\n}\n",
         "L2/S.h(2) : error: class S lies inside a linkage block `extern \"..\" { }`"},
        // A union refined as a class, or the reverse.
        {"union S {\n  int i;\n};\n", "refines class S {\n};\n",
         "L2/S.h(1) : error: this refinement declares S a class, but "},
        {"struct S {\n};\n", "refines union S {\n};\n", "introduces it as a struct: a union and a class differ in "
                                                       "meaning; write `refines struct S`"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.lower) + "|" + c.upper);
        bool valid = false;
        std::string out = Validate("S.h", c.lower, c.upper, valid);
        EXPECT_EQ(*c.message == 0, valid) << out;
        if (*c.message)
            EXPECT_NE(std::string::npos, out.find(c.message)) << out;
        else
            EXPECT_EQ("", out);
    }
}

// Headers of a name that holds no class in any layer are composed as
// written; a module of only white space is told of when it is read.
TEST(ModuleClassCheck, ModulesWithoutAnyClassAreValid)
{
    bool valid = false;
    EXPECT_EQ("", Validate("S.h", "inline int f() { return 1; }\n", "inline int g() { return 2; }\n", valid));
    EXPECT_TRUE(valid);
    ComposedLine line;
    line.AddModule(line.AddLayer("L1"), "S.h", "class S {\n};\n");
    line.AddModule(line.AddLayer("L2"), "S.h", "\n\n");
    EXPECT_FALSE(line.Parse("S"));
    EXPECT_NE(std::string::npos, line.out.find("S.h(1) : error: the module holds only white space (2 bytes)"))
        << line.out;
}

// A mixin copy below a module is the mixin's class, not a second
// introduction of the class.
TEST(ModuleClassCheck, MixinCopiesIntroduceNothing)
{
    ComposedLine line;
    Layer& l1 = line.AddLayer("L1");
    Layer& l2 = line.AddLayer("L2");
    line.AddModule(l1, "M.h", "class M {\npublic:\n  int m() { return 1; }\n};\n");
    line.AddModule(l1, "S.h", "class S : mixin M {\n};\n");
    line.AddModule(l2, "S.h", "refines class S : mixin M {\n};\n");
    ASSERT_TRUE(line.Parse("S"));
    testutil::Captured captured;
    for (int i = 0; i < line.Class("S")->GetModules().GetCount(); ++i)
        EXPECT_TRUE(line.Class("S")->GetModules()[i]->ValidModule());
    EXPECT_EQ("", captured.All());
}

// The copies of a mixin are checked as the mixin's modules: a mixin
// introduced again fails each class that takes it, with one message.
TEST(ModuleClassCheck, MixinCopiesAreTheMixinsModules)
{
    ComposedLine line;
    Layer& l1 = line.AddLayer("L1");
    Layer& l2 = line.AddLayer("L2");
    line.AddModule(l1, "M.h", "class M {\n};\n");
    line.AddModule(l2, "M.h", "\nclass M {\n};\n");
    line.AddModule(l2, "S.h", "class S : mixin M {\n};\n");
    line.AddModule(l2, "T.h", "class T : mixin M {\n};\n");
    ASSERT_TRUE(line.Parse("S"));
    ASSERT_TRUE(line.Parse("T"));
    testutil::Captured captured;
    for (char const* name : {"S", "T"}) {
        bool valid = true;
        for (int i = 0; i < line.Class(name)->GetModules().GetCount(); ++i)
            valid = line.Class(name)->GetModules()[i]->ValidModule() && valid;
        EXPECT_FALSE(valid) << name;
        EXPECT_TRUE(line.Class(name)->HasError()) << name;
    }
    std::string out = captured.All();
    std::string message = "L2/M.h(2) : error: class M is introduced again here, while ";
    EXPECT_NE(std::string::npos, out.find(message)) << out;
    EXPECT_EQ(out.find(message), out.rfind(message)) << out;
}
