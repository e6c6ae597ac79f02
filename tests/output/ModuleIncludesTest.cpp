/*
 * Tests how ModuleIncludes sorts class names into header includes, forward declarations and
 * implementation-file includes, and how it writes them. The first test passes three name sets and
 * a layer stack to InitIncludesAndForwards and checks which set wins for a name found in several.
 * The second writes a header and an implementation file through OutFile and compares the exact
 * text, including the namespace set by the option guard. The third composes real modules and
 * checks whether inline code in a class body makes the header include another class or only
 * declare it ahead.
 */
#include "output/ModuleIncludes.h"

#include "compose/LayerStack.h"
#include "output/OutFile.h"

#include "OptionGuard.h"
#include "../compose/ComposedLine.h"
#include "../scanner/TempFolder.h"
#include "../RunConfig.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testutil::ReadFile;

// Joins the names with single blanks and no blank at either end, so {"B", "F"} reads "B F" and an
// empty list reads "".
std::string Joined(StringArray const& list)
{
    std::string text;
    for (int i = 0; i < list.GetCount(); ++i)
        text += std::string(i ? " " : "") + list[i].GetBuffer();
    return text;
}

// Adds each name to the set in the order given.
void Fill(StringSet& set, std::initializer_list<char const*> names)
{
    for (char const* name : names)
        set.Add(name);
}

TEST(ModuleIncludesTest, IncludeWinsOverForwardAndForwardOverOther)
{
    LayerStack stack{testutil::RunConfig()};
    StringSet other, forward, include;
    Fill(include, {"C"});
    Fill(forward, {"B", "C"});
    Fill(other, {"B", "C", "F"});
    ModuleIncludes includes;
    // "C" is in all three sets but ends only among the header includes; "B" is in forward and
    // other and ends as a forward and also as an implementation include; "F", only in other, ends
    // among the implementation includes.
    includes.InitIncludesAndForwards(other, forward, include, stack);
    EXPECT_EQ("C", Joined(includes.GetHeaderIncludes()));
    EXPECT_EQ("B", Joined(includes.GetForwards()));
    EXPECT_EQ("B F", Joined(includes.GetCppIncludes()));
    EXPECT_EQ(&stack, includes.GetLayerStack());

    // Adding "C" a second time still leaves one "C", and "D" is appended after it.
    includes.AddHeaderInclude("C");
    includes.AddHeaderInclude("D");
    EXPECT_EQ("C D", Joined(includes.GetHeaderIncludes()));
}

TEST(ModuleIncludesTest, HeaderAndImplementationFrames)
{
    testutil::TempFolder folder;
    // With the namespace option "N", the header opens namespace N after its includes, and the
    // implementation file gets "using namespace N;".
    testutil::OptionGuard options(false, "N");
    LayerStack stack{testutil::RunConfig()};
    ModuleIncludes includes;
    includes.AddHeaderInclude("Base");
    includes.AddHeaderInclude("Types.h");
    includes.AddForward("Other");
    includes.AddCppInclude("Other");

    std::string header = folder.path("X.h");
    {
        OutFile file(header.c_str(), testutil::RunConfig());
        includes.WriteIncludes(file, includes.GetHeaderIncludes()); // no layer stack yet: nothing
        StringSet none;
        // Empty sets keep the names added by hand and only hand over the stack; in the output
        // "Base" becomes "Base.h" while "Types.h" keeps its suffix.
        includes.InitIncludesAndForwards(none, none, none, stack);
        includes.WriteHeaderIncludes(file);
        EXPECT_TRUE(file.IsNameSpaceOpen());
    }
    // Includes come first, then the namespace, then the forward declaration inside it; the
    // namespace is left open for what follows.
    EXPECT_EQ("#include \"Base.h\"\n#include \"Types.h\"\nnamespace N{\nclass Other;\n", ReadFile(header));

    std::string impl = folder.path("X.cpp");
    {
        OutFile file(impl.c_str(), testutil::RunConfig());
        // "Other" was both forwarded and added as an implementation include, so the implementation
        // file includes Other.h, followed by the using directive.
        includes.WriteCppIncludes(file);
    }
    EXPECT_EQ("#include \"Other.h\"\nusing namespace N;\n", ReadFile(impl));
}

// A class named in the code inside the class body other than as a pointer
// or reference type, or whose members that code reaches through a pointer or
// reference, is included by the header; else it is declared ahead.
TEST(ModuleIncludesTest, InlineCodeThatNeedsTheClassIncludesIt)
{
    struct Case {
        char const* body;
        bool included;
    } const cases[] = {
        {"  B* p;\n  int f() { return p->g(); }\n", true},
        {"  int f(B& b) { return b.g(); }\n", true},
        {"  int f(const B* b) { return b->g(); }\n", true},
        {"  int f() { return B::s(); }\n", true},
        {"  B* p;\n  void f(int* q) { use(p); q->x(); }\n", false},
        {"  B* make() { return nullptr; }\n", false},
        {"  void f(B* b) { B* c = b; use(c); }\n", false},
        {"  B* p;\n  int f();\n", false},
    };
    // Each case composes a fresh line with B.h and a Foo.h whose class body is the case's text;
    // the output header must hold exactly one of the include of B.h and the declaration "class
    // B;".
    for (Case const& c : cases) {
        SCOPED_TRACE(c.body);
        testutil::ComposedLine line;
        Layer& l1 = line.AddLayer("L1");
        // B has an inline member g and a static s, so a call through a B pointer or reference, or
        // through B::, needs B's full definition.
        line.AddModule(l1, "B.h", "class B {\npublic:\n  int g() { return 1; }\n  static int s() { return 2; }\n};\n");
        line.AddModule(l1, "Foo.h", std::string("class Foo {\npublic:\n") + c.body + "};\n");
        ASSERT_TRUE(line.Run()) << line.out;
        std::string header = ReadFile(line.tmp.path("out/Foo.h"));
        EXPECT_EQ(c.included, header.find("#include \"B.h\"") != std::string::npos) << header;
        EXPECT_EQ(!c.included, header.find("class B;") != std::string::npos) << header;
    }
}

} // namespace
