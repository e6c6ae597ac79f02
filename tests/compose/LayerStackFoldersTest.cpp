/*
 * Tests how a layer stack loads an equation file and sets up its folders and layers. The fixture
 * builds a temporary source tree whose equation names four layers. Each test sets a process-wide
 * command line, builds a stack from a run configuration, and calls Load, which captures the
 * console and closes the log file. The tests cover default and option-given source and output
 * folders, and output folders that are refused. They also cover derived layers made from symbolic
 * links between layer folders, where new layers land and how m_pLayerBelow chains them, lookup by
 * full and plain name, dependents through a cycle, and derived configurations built from their
 * parents.
 */
#include "compose/LayerStack.h"

#include "base/Config.h"
#include "base/ErrorLog.h"
#include "compose/DerivativeLayers.h"
#include "compose/EquationFile.h"
#include "compose/Layer.h"
#include "compose/LayerConfig.h"
#include "compose/TransformedModule.h"

#include "../Captured.h"
#include "CommandLine.h"

#include "../base/CurrentFolder.h"
#include "../scanner/TempFolder.h"
#include "../RunConfig.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using testutil::SetCommandLine;

// Result of one load: the success flag and everything printed during it.
struct FoldersOutcome {
    bool ok;
    std::string out;
};

FoldersOutcome Load(LayerStack& stack, std::string const& equation)
{
    testutil::Captured captured;
    bool ok = stack.LoadEquation(equation.c_str());
    std::string out = captured.All();
    ErrorLog::CloseLogFile(); // the log must not outlive the test's folder
    return FoldersOutcome{ok, out};
}

// The folder of the running program, links resolved.
std::string Tool()
{
    // With a null buffer, realpath allocates the result, which is freed below. If resolution fails
    // the path is empty, rfind returns npos, and substr yields "".
    char* real = ::realpath("/proc/self/exe", nullptr);
    std::string path = real ? real : "";
    std::free(real);
    // Drops the last path component: "/x/bin/tool" gives "/x/bin".
    return path.substr(0, path.rfind('/'));
}

std::string FolderNames(LayerStack& stack)
{
    std::string text;
    for (int i = 0; i < stack.GetCount(); ++i) {
        if (i)
            text += " ";
        text += stack[i]->m_LayerName.GetBuffer();
    }
    return text;
}

// Every layer's m_pLayerBelow is the layer below it in the array.
void ExpectLinks(LayerStack& stack)
{
    // The lowest layer must have no layer below it, hence the comparison with nullptr at index 0.
    for (int i = 0; i < stack.GetCount(); ++i)
        EXPECT_EQ(i ? stack[i - 1] : nullptr, stack[i]->m_pLayerBelow) << stack[i]->m_LayerName.GetBuffer();
}

class LayerStackFolders : public testing::Test {
protected:
    void SetUp() override
    {
        // src holds folders A, B, gui/base and libDynConditionalConfig with a header. The equation
        // makes B dynamicload and gives gui/base the unit U and the switch feat.
        dir.folder("src");
        dir.folder("src/A");
        dir.folder("src/B");
        dir.folder("src/gui");
        dir.folder("src/gui/base");
        dir.folder("src/libDynConditionalConfig");
        dir.file("src/libDynConditionalConfig/DynamicFeatureConfig.h", "class DynamicFeatureConfig {};\n");
        dir.file("src/prod.equation", "A\nB dynamicload\ngui/base bindingunit U feat\nlibDynConditionalConfig\n");
    }
    // Puts back a one-argument command line so the next test does not inherit this test's options.
    void TearDown() override { SetCommandLine({"x"}); }

    testutil::TempFolder dir;
};

} // namespace

TEST_F(LayerStackFolders, DefaultFoldersAndLayers)
{
    // The equation is given without its .equation extension, and the load still finds
    // src/prod.equation.
    SetCommandLine({dir.path("src/prod")});
    LayerStack stack{testutil::RunConfig()};
    FoldersOutcome r = Load(stack, dir.path("src/prod"));
    ASSERT_TRUE(r.ok) << r.out;
    EXPECT_EQ("", r.out);
    // By default the source folder is the equation's folder, the output folder is ".output." plus
    // the product name inside it, and the product name comes from the file name.
    EXPECT_STREQ(dir.path("src").c_str(), stack.GetSourceDir());
    EXPECT_STREQ(dir.path("src/.output.prod").c_str(), stack.GetOutDir());
    EXPECT_STREQ("prod", stack.GetProductLineName());
    EXPECT_FALSE(testutil::CurrentFolder::Get().empty());
    struct stat record;
    EXPECT_NE(0, ::stat(stack.GetOutDir(), &record)); // not created here, so no log either

    // The folder path gui/base becomes gui.base, and lookup accepts only the dotted form.
    EXPECT_EQ("A B gui.base libDynConditionalConfig", FolderNames(stack));
    ExpectLinks(stack);
    // B's dynamicload is enough to make the stack dynamic.
    EXPECT_TRUE(stack.HasDynamicLayer());
    EXPECT_STREQ(dir.path("src/gui/base").c_str(), stack[2]->m_Dir);
    // A is not dynamic and binds to "base". B is dynamicload without a unit and binds to its own
    // name. gui.base binds to its explicit unit U.
    EXPECT_STREQ("base", stack[0]->GetBindingName());
    EXPECT_STREQ("B", stack[1]->GetBindingName());
    EXPECT_STREQ("U", stack[2]->GetBindingName());
    EXPECT_STREQ("feat", stack[2]->m_IfConfigName);
    EXPECT_EQ(stack[2], stack.FindLayer("gui.base"));
    EXPECT_EQ(nullptr, stack.FindLayer("gui/base"));
}

TEST_F(LayerStackFolders, OutputFolderForms)
{
    dir.folder("w");
    dir.folder("w/sub");
    // Relative -o paths resolve from this working folder, and a backslash is read as a folder
    // separator, so "a\\b" gives w/sub/a/b.
    testutil::CurrentFolder here(dir.path("w/sub"));
    struct Case {
        char const* option;
        std::string expected;
    } const cases[] = {
        {"-o=./out", dir.path("w/sub/out")},
        {"-o=../out", dir.path("w/out")},
        {"-o=out", dir.path("w/sub/out")},
        {"-o=a\\b", dir.path("w/sub/a/b")},
        {"-o=x/y/z", dir.path("w/sub/x/y/z")},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.option);
        SetCommandLine({c.option, dir.path("src/prod")});
        LayerStack stack{testutil::RunConfig()};
        FoldersOutcome r = Load(stack, dir.path("src/prod"));
        ASSERT_TRUE(r.ok) << r.out;
        EXPECT_EQ(c.expected, stack.GetOutDir().GetBuffer());
        // Unlike the default case, a given output folder is created and holds a log that starts
        // with "<log>".
        EXPECT_TRUE(testutil::ReadFile(c.expected + "/mosac.log.xml").find("<log>") == 0);
    }
}

TEST_F(LayerStackFolders, SourceFolderOption)
{
    dir.folder("eq");
    dir.file("eq/prod.equation", "A\n");
    // -s separates the source folder from the equation's folder. Layers are then found in src, and
    // the default output goes under src rather than eq.
    SetCommandLine({"-s=" + dir.path("src"), dir.path("eq/prod")});
    LayerStack stack{testutil::RunConfig()};
    FoldersOutcome r = Load(stack, dir.path("eq/prod"));
    ASSERT_TRUE(r.ok) << r.out;
    EXPECT_STREQ(dir.path("src").c_str(), stack.GetSourceDir());
    EXPECT_STREQ(dir.path("src/A").c_str(), stack[0]->m_Dir);
    EXPECT_STREQ(dir.path("src/.output.prod").c_str(), stack.GetOutDir());
}

TEST_F(LayerStackFolders, UnusableFoldersFailTheLoad)
{
    dir.file("plain", "a file where a folder should be");
    dir.folder("above");
    dir.folder("lib");
    dir.file("lib/lib.equation", "");
    // This equation imports lib's equation, so an output folder holding that imported file is
    // refused too.
    dir.file("src/prod.equation", "A\nimport ../lib/lib.equation\n");
    struct Case {
        std::vector<std::string> args;
        std::string message;
    } const cases[] = {
        {{"-s=" + dir.path("nowhere")}, "error: source folder '" + dir.path("nowhere") + "' not found"},
        {{"-s=" + dir.path("plain")}, "error: source folder '" + dir.path("plain") + "' is a file, not a folder"},
        {{"-o=" + dir.path("plain")}, "error: cannot create output folder '" + dir.path("plain") + "'"},
        {{"-o=" + dir.path("plain/sub")}, "error: cannot create output folder '" + dir.path("plain/sub") + "'"},
        {{"-o=" + dir.path("src")}, "error: output folder '" + dir.path("src") + "' contains sources"},
        {{"-o=" + dir.path("src/A")}, "error: output folder '" + dir.path("src/A") + "' contains sources"},
        {{"-o=" + dir.path("")}, "error: output folder '" + dir.path() + "' contains sources"},
        {{"-o=/"}, "error: output folder '/' is the file-system root; refusing to use it"},
        {{"-s=" + dir.path("above"), "-o=" + dir.path("src")},
         "contains the equation file '" + dir.path("src/prod.equation") + "'"},
        {{"-o=" + dir.path("lib")}, "contains the equation file '" + dir.path("lib/lib.equation") + "'"}, // imported
        {{"-o=" + Tool() + "/sub/out"}, "lies in the folder of mosa++ '" + Tool() + "'"},
        {{"-o=" + Tool() + "/.."}, "contains the folder of mosa++ '" + Tool() + "'"},
    };
    // Each case's options come before the equation path appended below. Output folders are refused
    // when they are a file, contain sources or an equation, are the root, or lie in or contain the
    // running program's folder.
    for (Case const& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::string> args = c.args;
        args.push_back(dir.path("src/prod"));
        SetCommandLine(args);
        LayerStack stack{testutil::RunConfig()};
        FoldersOutcome r = Load(stack, dir.path("src/prod"));
        EXPECT_FALSE(r.ok);
        EXPECT_NE(std::string::npos, r.out.find(c.message)) << r.out;
        // A refused load writes no log into the source folder.
        EXPECT_EQ("", testutil::ReadFile(dir.path("src/mosac.log.xml")));
        struct stat record;
        EXPECT_NE(0, ::stat((Tool() + "/sub").c_str(), &record)) << "a refused folder is not made";
    }
}

TEST_F(LayerStackFolders, TheHomeFolderAndTheFoldersAboveItAreNoOutputFolders)
{
    // The HOME value is saved because setenv changes the whole process's environment, and it is
    // restored after the loop.
    char const* old = getenv("HOME");
    std::string saved = old ? old : "";
    dir.folder("w");
    dir.folder("w/sub");
    struct Case {
        std::string home;
        std::string message;
    } const cases[] = {
        {dir.path("w"), "output folder '" + dir.path("w") + "' is the home folder"},
        {dir.path("w/sub"), "output folder '" + dir.path("w") + "' contains the home folder '" + dir.path("w/sub") + "'"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.home);
        // With HOME at w, output folder w is the home folder. With HOME at w/sub, w contains it,
        // and both are refused.
        setenv("HOME", c.home.c_str(), 1);
        SetCommandLine({"-o=" + dir.path("w"), dir.path("src/prod")});
        LayerStack stack{testutil::RunConfig()};
        FoldersOutcome r = Load(stack, dir.path("src/prod"));
        EXPECT_FALSE(r.ok);
        EXPECT_NE(std::string::npos, r.out.find(c.message)) << r.out;
    }
    if (old)
        setenv("HOME", saved.c_str(), 1);
    else
        unsetenv("HOME");
}

TEST_F(LayerStackFolders, ADerivedLayerInsideTheOutputFolderIsRefused)
{
    dir.folder("out");
    dir.folder("out/F");
    // A link named after partner layer A inside B's folder makes the derived layer A/B, whose
    // folder here lies inside the output folder.
    dir.link("src/B/A", dir.path("out/F"));
    dir.file("src/prod.equation", "A\nB\n");
    SetCommandLine({"-o=" + dir.path("out"), dir.path("src/prod")});
    LayerStack stack{testutil::RunConfig()};
    FoldersOutcome r = Load(stack, dir.path("src/prod"));
    EXPECT_FALSE(r.ok);
    // The load fails, but the derived layer has already been added to the stack.
    EXPECT_EQ("A B A/B", FolderNames(stack));
    EXPECT_NE(std::string::npos, r.out.find("error: output folder '" + dir.path("out") + "' contains sources")) << r.out;
}

TEST_F(LayerStackFolders, DerivedLayerFromALink)
{
    dir.folder("F");
    // Both links point to the same folder F outside src, and only one derived layer results.
    dir.link("src/B/A", dir.path("F"));
    dir.link("src/A/B", dir.path("F")); // the partner's link makes no second layer
    dir.file("src/prod.equation", "A\nB dynamicload\nC\n");
    dir.folder("src/C");
    SetCommandLine({dir.path("src/prod")});
    LayerStack stack{testutil::RunConfig()};
    FoldersOutcome r = Load(stack, dir.path("src/prod"));
    ASSERT_TRUE(r.ok) << r.out;
    // A/B is placed right after B, its upper parent, and below C.
    EXPECT_EQ("A B A/B C", FolderNames(stack));
    ExpectLinks(stack);
    Layer& derived = *stack[2];
    EXPECT_TRUE(derived.m_bDerived);
    EXPECT_STREQ("A/B", derived.m_PlainName);
    EXPECT_STREQ(dir.path("F").c_str(), derived.m_Dir);
    EXPECT_EQ(2, derived.m_BaseLayers.GetCount());
    // The derived configuration is also put into the equation at index 2. It inherits load-dynamic
    // mode and unit B from its dynamicload parent.
    ASSERT_EQ(4, stack.GetEquation().GetLayerConfigs().GetCount());
    LayerConfig& config = *stack.GetEquation().GetLayerConfigs()[2];
    EXPECT_TRUE(config.IsDerivative());
    EXPECT_TRUE(config.IsLoadDynamic());
    EXPECT_STREQ("B", config.GetBindingUnitName());
    EXPECT_EQ(&derived, stack.FindLayer("A/B"));
    EXPECT_EQ(-1, stack.CompareLayerNames("A/B", "A/C"));
}

TEST(LayerStack, DerivedLayerPlacement)
{
    testutil::Captured captured; // folders that do not exist are reported
    LayerStack stack{testutil::RunConfig()};
    // Paths under /none do not exist; Captured swallows the resulting reports.
    LayerConfig a(Str("A")), b(Str("B")), c(Str("C")), d(Str("D")), ac(Str("AC")), ab(Str("AB")), abc(Str("ABC"));
    Layer* la = stack.NewLayer(a, "/none/A", nullptr);
    Layer* lb = stack.NewLayer(b, "/none/B", nullptr);
    Layer* lc = stack.NewLayer(c, "/none/C", nullptr);
    Layer* ld = stack.NewLayer(d, "/none/D", nullptr);
    Set<Layer*, Layer*> setAC, setAB, setABC, setNone;
    setAC.Add(la);
    setAC.Add(lc);
    setAB.Add(la);
    setAB.Add(lb);
    setABC.Add(la);
    setABC.Add(lb);
    setABC.Add(lc);
    // With parent set A and C, the derived layer AC lands after C and before D.
    stack.NewLayer(ac, "/none/AC", &setAC);
    EXPECT_EQ("A B C AC D", FolderNames(stack));
    stack.NewLayer(ab, "/none/AB", &setAB);
    EXPECT_EQ("A B AB C AC D", FolderNames(stack));
    // ABC lands after AC rather than right after C, so a new derived layer follows those already
    // placed after its highest parent.
    stack.NewLayer(abc, "/none/ABC", &setABC);
    EXPECT_EQ("A B AB C AC ABC D", FolderNames(stack));
    ExpectLinks(stack);
    EXPECT_EQ(lc, stack.FindLayer("C"));
    EXPECT_EQ(ld, stack[6]);

    // Parents that are not in the stack: appended at the top.
    LayerStack other{testutil::RunConfig()};
    LayerConfig x(Str("X")), xy(Str("XY"));
    other.NewLayer(x, "/none/X", nullptr);
    stack.FindLayer("A"); // unrelated stack
    Set<Layer*, Layer*> foreign;
    foreign.Add(la);
    foreign.Add(lb);
    other.NewLayer(xy, "/none/XY", &foreign);
    EXPECT_EQ("X XY", FolderNames(other));
    ExpectLinks(other);
}

TEST(LayerStack, FindLayerByFullAndPlainName)
{
    testutil::Captured captured;
    LayerStack stack{testutil::RunConfig()};
    LayerConfig imported(Str("A")), own(Str("B")), plainA(Str("A"));
    // The import prefix makes the full name "lib.A", while the plain name stays "A".
    imported.SetImportPrefix("lib");
    Layer* low = stack.NewLayer(imported, "/none/lib/A", nullptr);
    Layer* mid = stack.NewLayer(own, "/none/B", nullptr);
    Layer* high = stack.NewLayer(plainA, "/none/A", nullptr);
    // The lookup of "A" matches the plain name of the imported layer below, even though a higher
    // layer's full name is exactly A. Matching is case-sensitive, and the prefix alone names no
    // layer.
    EXPECT_EQ(low, stack.FindLayer("A")); // the lowest match wins
    EXPECT_EQ(low, stack.FindLayer("lib.A"));
    EXPECT_EQ(mid, stack.FindLayer("B"));
    EXPECT_EQ(nullptr, stack.FindLayer("a"));
    EXPECT_EQ(nullptr, stack.FindLayer("lib"));
    EXPECT_NE(high, nullptr);
}

TEST(LayerStack, DependingClassesDirectAndThroughACycle)
{
    LayerStack stack{testutil::RunConfig()};
    TransformedModule x(stack), y(stack), z(stack);
    stack.AddComposedClass("X", x);
    stack.AddComposedClass("Y", y);
    stack.AddComposedClass("Z", z);
    // Y depends on X, Z on Y, and X on Z, which closes a cycle. Both declaration and
    // implementation dependencies count.
    y.GetDependencies().GetDeclDependencyNames().Add("X");
    z.GetDependencies().GetImplDependencyNames().Add("Y");
    x.GetDependencies().GetDeclDependencyNames().Add("Z");

    Set<TransformedModule*, TransformedModule*> direct;
    // With false, only direct dependents of X are collected: just Y.
    stack.GetDependingFiles("X", direct, false);
    EXPECT_EQ(1, direct.GetCount());
    EXPECT_TRUE(direct.Contains(&y));

    Set<TransformedModule*, TransformedModule*> all;
    // With true, dependents are followed onward, which reaches all three modules, X itself
    // included through the cycle.
    stack.GetDependingFiles("X", all, true);
    EXPECT_EQ(3, all.GetCount());
}

// The configuration of a derived layer from its parents, in equation
// order: its name, mode and combined binding unit, with the messages.
TEST(LayerStack, DerivedConfigurationFromItsParents)
{
    struct Case {
        // Parent lines are listed lowest first. Examples: a dynamicload parent below a plain one
        // gives the new unit "B.base" with a warning. A static parent below a non-static one gives
        // an error naming the non-static parent.
        std::vector<char const*> lines; // "static " in front marks a static layer
        char const* mode;               // "static", "load", "link" or "plain"
        char const* unit;
        char const* messages;
    } const cases[] = {
        {{"A", "B dynamicload"}, "load", "B", ""},
        {{"B dynamicload", "A"}, "load", "B.base", "mosa++ : warning: creating new binding unit: B.base\n"},
        {{"A dynamicload", "B dynamiclink bindingunit U"}, "link", "A.U",
         "mosa++ : warning: creating new binding unit: A.U\n"},
        {{"B dynamicload bindingunit U", "A dynamicload bindingunit U"}, "load", "U", ""},
        {{"static S", "P"}, "static", "base",
         "mosa++ : error: cannot compose derivatives of static and non-static modules: P\n"},
        {{"P", "static S"}, "static", "base", ""},
        {{"static S", "MetaX"}, "static", "base", ""},
        {{"MetaX", "P"}, "static", "base",
         "mosa++ : error: cannot compose derivatives of static and non-static modules: P\n"},
        {{"A", "B"}, "plain", "base", ""},
    };
    for (Case const& c : cases) {
        std::string trace;
        for (char const* line : c.lines)
            trace += std::string(line) + "; ";
        SCOPED_TRACE(trace);
        ErrorLog::Reset(); // each case is a run of its own
        LayerStack stack{testutil::RunConfig()};
        StringSet parents;
        std::string name, plain;
        for (char const* line : c.lines) {
            std::string text = line;
            // "static " is 7 characters long and is stripped before the line is parsed.
            bool isStatic = text.compare(0, 7, "static ") == 0;
            auto config = std::make_unique<LayerConfig>(Str(text.substr(isStatic ? 7 : 0).c_str()));
            if (isStatic)
                config->SetStatic();
            parents.Add(config->GetLayerName());
            // The expected derived name joins the parent names with '/' in equation order, e.g.
            // "A/B".
            name += (name.empty() ? "" : "/") + std::string(config->GetLayerName().GetBuffer());
            stack.GetEquation().AddLayer(std::move(config));
        }
        // Top sits above the parents so that placement below it can be checked.
        stack.GetEquation().AddLayer(std::make_unique<LayerConfig>(Str("Top")));
        testutil::Captured captured;
        LayerConfig* derived = DerivativeLayers::CreateDerivateConfig(stack, parents);
        EXPECT_EQ(c.messages, captured.All());
        ASSERT_NE(nullptr, derived);
        EXPECT_STREQ(name.c_str(), derived->GetLayerName());
        EXPECT_TRUE(derived->IsDerivative());
        // Link is tested before load because a link-dynamic layer is also load-dynamic.
        std::string mode = derived->IsLinkDynamic() ? "link"
                           : derived->IsLoadDynamic() ? "load"
                           : derived->IsStatic()     ? "static"
                                                    : "plain";
        EXPECT_EQ(c.mode, mode);
        EXPECT_STREQ(c.unit, derived->GetBindingUnitName());
        // Placed directly after its last parent, below the top layer.
        auto const& configs = stack.GetEquation().GetLayerConfigs();
        // Two parents, the derived configuration and Top make 4 entries, with the derived one at
        // index 2.
        ASSERT_EQ(4, configs.GetCount());
        EXPECT_EQ(derived, configs[2]);
    }

    // Parents missing from the equation: no configuration.
    LayerStack stack{testutil::RunConfig()};
    stack.GetEquation().AddLayer(std::make_unique<LayerConfig>(Str("A")));
    StringSet strangers;
    strangers.Add("X");
    strangers.Add("Y");
    // The equation holds only A, so parents X and Y are not found: nothing is created and the
    // count stays at 1.
    EXPECT_EQ(nullptr, DerivativeLayers::CreateDerivateConfig(stack, strangers));
    EXPECT_EQ(1, stack.GetEquation().GetLayerConfigs().GetCount());
}
