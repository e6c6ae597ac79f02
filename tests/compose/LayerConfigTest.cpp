/*
 * Tests parsing of one equation-file line into a layer configuration. A line holds the layer name
 * (a folder path whose '/' becomes '.'), the keywords dynamicload, dynamiclink and bindingunit, an
 * optional run-time feature switch name, and a trailing comment. The first table expects silent
 * parsing and checks every getter. The second expects each malformed line to give exactly one
 * error, tagged with the file and line passed to the constructor, while the faulty word sets
 * nothing. The last test covers the static and dynamic setters and what a copy keeps.
 */
#include "compose/LayerConfig.h"

#include "base/ErrorLog.h"

#include "../Captured.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Expected result of one accepted line. Across the rows, the resolved unit name is "base" for a
// layer that is not dynamic, the layer name for a dynamic layer without an explicit unit, and
// otherwise the given unit with '/' turned into '.'.
struct LineCase {
    char const* line;
    char const* name;
    char const* bindingUnit;  // explicit unit
    char const* unitName;     // GetBindingUnitName()
    char const* ifConfig;
    bool linkDynamic;
    bool loadDynamic;
};

} // namespace

TEST(LayerConfig, LayerLinesTable)
{
    // Examples: "A bindingunit u/v" gives unit u.v and also makes the layer load-dynamic.
    // dynamiclink implies dynamicload. A comment marker counts only at the start of a word: "A#b"
    // is one name, while "A ;dynamicload" ends in a comment.
    LineCase const cases[] = {
        {"A", "A", "", "base", "", false, false},
        {"a/b/c dynamicload", "a.b.c", "", "a.b.c", "", false, true},
        {"A dynamiclink bindingunit U feat ; note", "A", "U", "U", "feat", true, true},
        {"A bindingunit u/v", "A", "u.v", "u.v", "", false, true},
        {"A bindingunit _u1.v2", "A", "_u1.v2", "_u1.v2", "", false, true},
        {"A // note", "A", "", "base", "", false, false},
        {"A # note dynamicload", "A", "", "base", "", false, false},
        {"A ;dynamicload", "A", "", "base", "", false, false},
        {"A#b", "A#b", "", "base", "", false, false},
        {"A\tfeat_x\t# other", "A", "", "base", "feat_x", false, false},
        {"A dynamicload bindingunit U", "A", "U", "U", "", false, true},
        {"gui/base dynamiclink", "gui.base", "", "gui.base", "", true, true},
        // Three letters from every keyword: a switch name.
        {"A dynamics", "A", "", "base", "dynamics", false, false},
    };
    for (LineCase const& c : cases) {
        SCOPED_TRACE(c.line);
        testutil::Captured captured;
        // This constructor takes no file or line, and for every accepted line the console must
        // stay empty.
        LayerConfig config{Str(c.line)};
        EXPECT_EQ("", captured.All());
        EXPECT_TRUE(config.HasPathName());
        EXPECT_STREQ(c.name, config.GetLayerName());
        EXPECT_STREQ(c.name, config.GetPlainName());
        EXPECT_STREQ(c.bindingUnit, config.GetBindingUnit());
        EXPECT_STREQ(c.unitName, config.GetBindingUnitName());
        EXPECT_STREQ(c.ifConfig, config.GetIfConfigName());
        EXPECT_EQ(c.linkDynamic, config.IsLinkDynamic());
        EXPECT_EQ(c.loadDynamic, config.IsLoadDynamic());
        // No row marks a layer static or derivative, and none sets an import prefix.
        EXPECT_FALSE(config.IsStatic());
        EXPECT_FALSE(config.IsDerivative());
        EXPECT_STREQ("", config.GetImportPrefix());
    }
}

// Each mistaken line is one error at its file and line, and the word it
// concerns sets nothing.
TEST(LayerConfig, MistakenLinesAreErrorsAtTheirLine)
{
    // Each row gives a line, a fragment of its one expected error, and the switch name and
    // resolved unit left after parsing. For example, "A bindngunit U" reports the misspelling, and
    // the next word "U" becomes the switch name.
    struct {
        char const* line;
        char const* error;
        char const* ifConfig;
        char const* unitName;
    } const cases[] = {
        {"A dynamicloda", "'dynamicloda' for layer A is taken as the name of a run-time feature switch, not as the "
                          "keyword 'dynamicload': did you mean `dynamicload`?", "", "base"},
        {"A dynamicLoad", "not as the keyword 'dynamicload' (keywords are lower case): did you mean `dynamicload`?",
         "", "base"},
        {"A DYNAMICLINK", "did you mean `dynamiclink`?", "", "base"},
        {"A dynmiclnk", "did you mean `dynamiclink`?", "", "base"},
        {"A bindngunit U", "did you mean `bindingunit`?", "U", "base"},
        {"A dynamicload BindingUnit U", "did you mean `bindingunit`?", "U", "A"},
        {"A Undo dynamicLoad", "did you mean `dynamicload`?", "Undo", "base"},
        {"A bindingunit", "'bindingunit' names no binding unit for layer A and is taken as the name of a run-time "
                          "feature switch: write 'bindingunit <unit>'", "", "base"},
        {"A Undo Redo", "'Redo' for layer A means nothing: the layer's run-time feature switch is 'Undo', and a "
                        "layer has one", "Undo", "base"},
        {"A bindingunit .", "invalid binding unit '.' for layer A: a unit name is a C++ identifier", "", "A"},
        {"A bindingunit ..", "invalid binding unit '..'", "", "A"},
        {"A bindingunit /", "invalid binding unit '.'", "", "A"},
        {"A bindingunit #x", "invalid binding unit '#x'", "", "A"},
        {"A bindingunit 9x", "invalid binding unit '9x'", "", "A"},
        {"A bindingunit a-b", "invalid binding unit 'a-b'", "", "A"},
        {"A bindingunit a..b", "invalid binding unit 'a..b'", "", "A"},
        {"my-layer dynamicload", "the binding unit 'my-layer' of layer my-layer is not a C++ identifier; name a unit "
                                 "with 'bindingunit <unit>'", "", "my-layer"},
        {"A dynamicload dynamicload", "'dynamicload' is written twice for layer A: write it once", "", "A"},
        {"A dynamiclink dynamicload", "layer A is marked dynamiclink and dynamicload", "", "A"},
        {"A bindingunit u bindingunit v", "layer A names a second binding unit", "", "u"},
        {"A bindingunit dynamicload", "'bindingunit' names no binding unit for layer A: 'dynamicload' is a keyword",
         "", "A"},
        {"A bindingunit int", "invalid binding unit 'int' for layer A: 'int' is a C++ keyword", "", "A"},
        {"A bindingunit x.class", "'class' is a C++ keyword", "", "A"},
        {"new dynamicload", "the binding unit 'new' of layer new holds the C++ keyword 'new'", "", "new"},
        {"dynamicload A", "the line begins with the keyword 'dynamicload': the layer's name comes first and its "
                          "keywords after it (`A dynamicload`)", "", "base"},
        {"bindingunit u A", "(`A bindingunit u`)", "", "base"},
        {"A feat/x", "the run-time feature switch 'feat.x' of layer A is not a C++ identifier", "feat.x", "base"},
        {"A 1st", "the run-time feature switch '1st' of layer A is not a C++ identifier", "1st", "base"},
        {"../x", "'../x' is no layer name: a layer is a folder path below the source folder", "", "base"},
        {"/abs", "'/abs' is no layer name", "", "base"},
        {"x/", "'x/' is no layer name", "", "base"},
        {"a//b", "'a//b' is no layer name", "", "base"},
        {"/* old */", "'/*' is no layer name: a layer is a folder path below the source folder (comment lines "
                      "begin with #, ; or //)", "", "base"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.line);
        testutil::Captured captured;
        LayerConfig config(Str(c.line), "p.equation", 3);
        std::string out = captured.All();
        // find returning 0 means the output starts with that prefix.
        EXPECT_EQ(0u, out.find("p.equation(3) : error: ")) << out;
        EXPECT_NE(std::string::npos, out.find(c.error)) << out;
        // out.size() minus the position of the first '\n' is 1 only when that break is the last
        // character, so the output is a single one-line message.
        EXPECT_EQ(1u, out.size() - out.find('\n')) << "one message: " << out;
        EXPECT_STREQ(c.ifConfig, config.GetIfConfigName());
        EXPECT_STREQ(c.unitName, config.GetBindingUnitName());
        EXPECT_STREQ("p.equation", config.GetFile());
        EXPECT_EQ(3, config.GetLine());
    }
    // Clears the errors these rows recorded so later tests start with an empty log.
    ErrorLog::Reset();
}

TEST(LayerConfig, StaticAndDynamicMarksExcludeEachOther)
{
    // The two-argument form sets the layer name and the plain name separately.
    LayerConfig config(Str("X"), Str("Y"));
    EXPECT_STREQ("X", config.GetLayerName());
    EXPECT_STREQ("Y", config.GetPlainName());
    // A static layer binds to "base". Marking it link-dynamic then clears static, implies
    // load-dynamic and binds to the plain name "Y".
    config.SetStatic();
    EXPECT_STREQ("base", config.GetBindingUnitName());
    config.SetLinkDynamic();
    EXPECT_FALSE(config.IsStatic());
    EXPECT_TRUE(config.IsLoadDynamic());
    EXPECT_STREQ("Y", config.GetBindingUnitName());

    LayerConfig full(Str("X dynamiclink bindingunit U f"));
    full.SetDerivative();
    // This confirms the source holds switch "f", so the empty switch on the copy comes from
    // copying.
    ASSERT_STREQ("f", full.GetIfConfigName());
    // The copy keeps the name and link mode but drops the explicit binding unit, the switch name
    // and the derivative mark.
    LayerConfig copy(full);
    EXPECT_STREQ("X", copy.GetLayerName());
    EXPECT_TRUE(copy.IsLinkDynamic());
    EXPECT_STREQ("", copy.GetBindingUnit());
    EXPECT_STREQ("", copy.GetIfConfigName());
    EXPECT_FALSE(copy.IsDerivative());
}
