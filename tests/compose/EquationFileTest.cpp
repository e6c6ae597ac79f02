/*
 * Exercises EquationFile, which loads an equation file (layer lines, imports and "compose static"
 * markers) into an ordered list of LayerConfig entries and then answers questions about that list.
 * Each test writes files into a TempFolder and loads them through LoadCapturing, so that all
 * console output of the load can be compared exactly, and renders the result with Describe. Errors
 * go both to the console and to the process-wide ErrorLog, so tests that cause them call
 * ErrorLog::Reset afterwards; otherwise later tests would see a stale error state. Some tests then
 * call CheckSwitches, FindSwitchWithoutConfiguration or the list operations on an already loaded
 * equation.
 */
#include "compose/EquationFile.h"
#include "base/ErrorLog.h"
#include "compose/LayerConfig.h"

#include "../Captured.h"
#include "../base/CurrentFolder.h"
#include "../scanner/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// The outcome of one load: LoadFile's return value and every line written to the console while it
// ran.
struct Loaded {
    bool ok;
    std::string out;
};

// The Captured object exists before LoadFile starts and is read after it returns, so output
// printed while nested imports are read is caught too.
Loaded LoadCapturing(EquationFile& equation, std::string const& path)
{
    testutil::Captured captured;
    bool ok = equation.LoadFile(Str(path.c_str()));
    return Loaded{ok, captured.All()};
}

// "name[prefix]{S|D|L}" per configuration: S static, D load-dynamic,
// L link-dynamic.
std::string Describe(EquationFile const& equation)
{
    std::string text;
    // Configurations come in list order, which is the order the loader met them, with imported
    // ones in place of their import line.
    for (int i = 0; i < equation.GetLayerConfigs().GetCount(); ++i) {
        LayerConfig const& c = *equation.GetLayerConfigs()[i];
        // A space goes only between entries, so an empty list gives "".
        if (i)
            text += " ";
        text += c.GetLayerName().GetBuffer();
        // Layers of the root file have no prefix and show only their name, e.g. "A"; an imported
        // one shows as "sub.X[sub.]".
        if (!c.GetImportPrefix().IsEmpty())
            text += std::string("[") + c.GetImportPrefix().GetBuffer() + "]";
        // S can join one of the dynamic letters; link-dynamic is tested first, so a config that is
        // both link- and load-dynamic shows only L.
        if (c.IsStatic())
            text += "S";
        if (c.IsLinkDynamic())
            text += "L";
        else if (c.IsLoadDynamic())
            text += "D";
    }
    return text;
}

} // namespace

TEST(EquationFile, LinesCommentsAndTheScopeOfComposeStatic)
{
    testutil::TempFolder dir;
    dir.folder("p");
    // Trace of the expected list: the three comment styles and the blank line add nothing, and "
    // A   \r\n" is trimmed to A. The import brings sub's X and Y with the prefix "sub.", Y already
    // static by sub's own marker. Main's "compose static" then marks B, C, D, importX and
    // composed, and the last two are read as layer names, not as an import or a marker.
    dir.file("p/main.equation",
             "# comment\n"
             "; comment\n"
             "// comment\n"
             "\n"
             "  A   \r\n"
             "import sub\n"
             "compose static\n"
             "B\n"
             "C dynamicload\n"
             "D dynamiclink\n"
             "importX\n"
             "composed\n");
    dir.file("p/sub.equation", "X\ncompose static\nY\n");
    EquationFile equation;
    Loaded r = LoadCapturing(equation, dir.path("p/main"));
    ASSERT_TRUE(r.ok) << r.out;
    EXPECT_EQ("A sub.X[sub.] sub.Y[sub.]S BS CD DL importXS composedS", Describe(equation));
    // The name drops both the folder and the ending; GetDir is the folder holding the file.
    EXPECT_STREQ("main", equation.GetName());
    EXPECT_STREQ(dir.path("p").c_str(), equation.GetDir());
    // True because of C (dynamicload) and D (dynamiclink).
    EXPECT_TRUE(equation.HasDynamicLayer());
    EXPECT_EQ("", r.out);
    // The imported file's static marker does not reach the importer.
    EquationFile second;
    dir.file("p/two.equation", "import sub\nZ\n");
    // The explicit ".equation" ending loads the file just as a bare name does.
    ASSERT_TRUE(LoadCapturing(second, dir.path("p/two.equation")).ok);
    EXPECT_EQ("sub.X[sub.] sub.Y[sub.]S Z", Describe(second));
}

// Mistaken lines are errors at their own file and line, imported files'
// too; the load goes on, so that every mistake is told at once.
TEST(EquationFile, MistakenLinesAreErrorsAtTheirFileAndLine)
{
    testutil::TempFolder dir;
    dir.file("main.equation", "# comment\n\nA\nimport sub\nB dynamicLoad\nimport\ncompose statc\n../up\nC\n");
    dir.file("sub.equation", "\nX BindingUnit\n");
    EquationFile equation;
    Loaded r = LoadCapturing(equation, dir.path("main"));
    // The mistakes are reported, yet LoadFile returns true. B stays as a layer whose switch is
    // "dynamicLoad", while the bad import, marker and path add nothing.
    EXPECT_TRUE(r.ok) << r.out;
    std::string const main = dir.path("main.equation");
    EXPECT_EQ(dir.path("sub.equation") + "(2) : error: 'BindingUnit' for layer X is taken as the name of a run-time "
                  "feature switch, not as the keyword 'bindingunit' (keywords are lower case): did you mean "
                  "`bindingunit`?\n" +
                  main + "(5) : error: 'dynamicLoad' for layer B is taken as the name of a run-time feature switch, "
                         "not as the keyword 'dynamicload' (keywords are lower case): did you mean `dynamicload`?\n" +
                  main + "(6) : error: 'import' names no equation file: write 'import <file> [as <prefix>]'\n" +
                  main + "(7) : error: 'compose statc' is no layer line: did you mean `compose static`?\n" +
                  main + "(8) : error: '../up' is no layer name: a layer is a folder path below the source folder\n",
              r.out);
    EXPECT_EQ("A sub.X[sub.] B C", Describe(equation));
    // Index 2 is B. Each config keeps the file and line it came from, and the imported X keeps
    // those of sub.equation.
    EXPECT_STREQ(main.c_str(), equation.GetLayerConfigs()[2]->GetFile());
    EXPECT_EQ(5, equation.GetLayerConfigs()[2]->GetLine());
    EXPECT_STREQ(dir.path("sub.equation").c_str(), equation.GetLayerConfigs()[1]->GetFile());
    EXPECT_EQ(2, equation.GetLayerConfigs()[1]->GetLine());
    // ErrorLog keeps the reported errors for the whole process; resetting keeps them out of later
    // tests.
    ErrorLog::Reset();
}

TEST(EquationFile, ASwitchNeedsAConfigurationLayer)
{
    struct Case {
        char const* lines;
        int line; // of the switch reported; 0 for none
    } const cases[] = {
        {"A\nB Undo\nC Log\n", 2},
        {"A\nB\n", 0},
        {"libDynConditionalConfig\nB Undo\n", 0},
        {"B Undo\nlib/DynConditionalConfig\n", 0},
        {"B Undo\nDynConditionalConfigs\n", 1},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.lines);
        testutil::TempFolder dir;
        dir.file("main.equation", c.lines);
        EquationFile equation;
        ASSERT_TRUE(LoadCapturing(equation, dir.path("main")).ok);
        LayerConfig* found = equation.FindSwitchWithoutConfiguration();
        EXPECT_EQ(c.line, found ? found->GetLine() : 0);
    }
}

// What makes the switches unusable is an error at the line of the layer.
// "compose static" marks the layer lines after it in its own file; one that
// marks none is an error at its line.
TEST(EquationFile, ComposeStaticThatMarksNoLayer)
{
    testutil::TempFolder dir;
    dir.file("sub.equation", "X\n");
    for (char const* lines : {"A\ncompose static\n", "A\ncompose static\nimport sub\n",
                              "compose static\nA\ncompose static # again\n"}) {
        SCOPED_TRACE(lines);
        dir.file("main.equation", lines);
        EquationFile equation;
        Loaded r = LoadCapturing(equation, dir.path("main"));
        int const line = lines[0] == 'A' ? 2 : 3;
        // find returning 0 means the error, with the main file's path, is the first thing printed.
        EXPECT_EQ(0u, r.out.find(dir.path("main.equation") + "(" + std::to_string(line) +
                                 ") : error: 'compose static' marks no layer"))
            << r.out;
        ErrorLog::Reset();
    }
}

TEST(EquationFile, SwitchesThatCannotBeListed)
{
    struct Case {
        char const* lines;
        char const* error; // "" for none
    } const cases[] = {
        {"libDynConditionalConfig\nB Undo\nC Log\n", ""},
        {"A\nB Undo\n", "(2) : error: the run-time feature switch 'Undo' of layer B needs a configuration layer"},
        {"libDynConditionalConfig\nB Undo\nC Undo\n",
         "(3) : error: the run-time feature switch 'Undo' of layer C is the switch of layer B already (line 2 of "},
        {"libDynConditionalConfig Cfg\nB Undo\n",
         "(1) : error: the configuration layer libDynConditionalConfig cannot have the run-time feature switch 'Cfg'"},
        {"B Undo\nlib/DynConditionalConfig Undo\n",
         "(2) : error: the configuration layer lib.DynConditionalConfig cannot have"},
    };
    // Cases in turn: switches with a configuration layer pass, and a switch without one fails at
    // its line. The same switch on a second layer fails at the later line and names the first; the
    // rest of that message holds the temp path, so the expected text stops at "of ". A
    // configuration layer may carry no switch of its own, and its name is shown with dots for
    // slashes.
    for (Case const& c : cases) {
        SCOPED_TRACE(c.lines);
        testutil::TempFolder dir;
        dir.file("main.equation", c.lines);
        EquationFile equation;
        ASSERT_TRUE(LoadCapturing(equation, dir.path("main")).ok);
        // Capturing starts after the load, so only CheckSwitches' output is compared.
        testutil::Captured captured;
        bool ok = equation.CheckSwitches();
        std::string out = captured.All();
        // CheckSwitches succeeds exactly when the case expects no error.
        EXPECT_EQ(!*c.error, ok);
        if (*c.error)
            EXPECT_EQ(0u, out.find(dir.path("main.equation") + c.error)) << out;
        else
            EXPECT_EQ("", out);
        ErrorLog::Reset();
    }
}

TEST(EquationFile, ImportPrefixes)
{
    struct Case {
        char const* importText;
        char const* expected;
    } const cases[] = {
        {"sub", "sub.X[sub.]"},
        {"sub as lib", "lib.X[lib.]"},
        {"sub as .", "X"},
        {"sub\tas\tlib # comment", "lib.X[lib.]"},
        {"sub.equation as lib", "lib.X[lib.]"},
        {"sub.equation", "sub.X[sub.]"},
        {"dir/sub as d", "d.Y[d.]"},
        {"dir/sub", "dir/sub.Y[dir/sub.]"},
    };
    testutil::TempFolder dir;
    dir.folder("p");
    dir.folder("p/dir");
    dir.file("p/sub.equation", "X\n");
    dir.file("p/dir/sub.equation", "Y\n");
    // The default prefix is the import text without the ".equation" ending, plus a dot, so
    // "dir/sub" keeps its slash. "as ." gives no prefix, tabs may separate the words, and a
    // trailing comment is ignored.
    for (Case const& c : cases) {
        SCOPED_TRACE(c.importText);
        dir.file("p/main.equation", std::string("import ") + c.importText + "\n");
        EquationFile equation;
        Loaded r = LoadCapturing(equation, dir.path("p/main"));
        ASSERT_TRUE(r.ok) << r.out;
        EXPECT_EQ(c.expected, Describe(equation));
        ASSERT_EQ(1, equation.GetLayerConfigs().GetCount());
        // GetPlainName drops the prefix; the texts starting with 'd' import dir/sub, whose only
        // layer is Y.
        EXPECT_STREQ(c.importText[0] == 'd' ? "Y" : "X", equation.GetLayerConfigs()[0]->GetPlainName());
    }
}

TEST(EquationFile, WordsAnImportDoesNotUnderstandAreErrorsAtItsLine)
{
    struct Case {
        char const* importText;
        char const* error;
    } const cases[] = {
        {"sub as", "'as' names no prefix: write 'import sub as <prefix>' ('as .' for none)"},
        {"sub as # c", "'as' names no prefix"},
        {"sub xyz", "'xyz' in the import of 'sub' means nothing: write 'import sub [as <prefix>]'"},
        {"sub as lib extra", "'extra' in the import of 'sub' means nothing"},
    };
    testutil::TempFolder dir;
    dir.file("sub.equation", "X\n");
    for (Case const& c : cases) {
        SCOPED_TRACE(c.importText);
        dir.file("main.equation", std::string("A\nimport ") + c.importText + "\n");
        EquationFile equation;
        Loaded r = LoadCapturing(equation, dir.path("main"));
        EXPECT_FALSE(r.ok);
        EXPECT_NE(std::string::npos, r.out.find(dir.path("main.equation") + "(2) : error: " + c.error)) << r.out;
        ErrorLog::Reset();
    }
}

TEST(EquationFile, NestedImportsKeepBothPrefixesInTheName)
{
    testutil::TempFolder dir;
    dir.folder("q");
    dir.file("main.equation", "import q/a as x\n");
    dir.file("q/a.equation", "import b as y\nW dynamicload\n");
    dir.file("q/b.equation", "Z\n");
    EquationFile equation;
    Loaded r = LoadCapturing(equation, dir.path("main.equation"));
    ASSERT_TRUE(r.ok) << r.out;
    // Prefixes stack from the outside in: a.equation, imported as x, imports b as y, so Z becomes
    // x.y.Z, while the recorded import prefix is only the outer "x.". W, written directly in a,
    // becomes x.W and is load-dynamic.
    EXPECT_EQ("x.y.Z[x.] x.W[x.]D", Describe(equation));
    // The binding unit name is the layer name without any prefix.
    EXPECT_STREQ("W", equation.GetLayerConfigs()[1]->GetBindingUnitName());
}

TEST(EquationFile, AnEquationWithoutFolderImportsFromTheCurrentFolder)
{
    testutil::TempFolder dir;
    dir.file("main.equation", "import sub as .\n");
    dir.file("sub.equation", "X\n");
    // The current folder is set to the temp folder while `here` lives, so the bare "main" and its
    // import resolve there and GetDir reports that folder.
    testutil::CurrentFolder here(dir.path());
    EquationFile equation;
    ASSERT_TRUE(LoadCapturing(equation, "main").ok);
    EXPECT_EQ("X", Describe(equation));
    EXPECT_STREQ(dir.path().c_str(), equation.GetDir());
}

TEST(EquationFile, OnlyTheFileNameDecidesAboutTheEnding)
{
    testutil::TempFolder dir;
    dir.folder("equations");
    dir.file("equations/prod.equation", "A\n");
    EquationFile equation;
    // The folder is named "equations"; only the last path part, "prod", gets the ending appended
    // and gives the name.
    Loaded r = LoadCapturing(equation, dir.path("equations/prod"));
    ASSERT_TRUE(r.ok) << r.out;
    EXPECT_STREQ("prod", equation.GetName());
    EXPECT_EQ("A", Describe(equation));
}

TEST(EquationFile, FailedLoadsAreReported)
{
    testutil::TempFolder dir;
    {
        EquationFile equation;
        // A missing root file is reported under the tool's name, without file and line, naming
        // both the path as given and the path with ".equation" appended.
        Loaded r = LoadCapturing(equation, dir.path("none"));
        EXPECT_FALSE(r.ok);
        EXPECT_EQ("mosa++ : error: failed to load equation file '" + dir.path("none") + "': " +
                      dir.path("none.equation") + " does not exist\n",
                  r.out);
    }
    {
        dir.file("main.equation", "A\nimport missing\nB\n");
        EquationFile equation;
        Loaded r = LoadCapturing(equation, dir.path("main.equation"));
        EXPECT_FALSE(r.ok);
        // A missing import is reported at the import's line in the importing file and fails the
        // whole load. Reading stops there, so B, after the import, is not listed.
        EXPECT_EQ(dir.path("main.equation") + "(2) : error: failed to load equation file '" + dir.path("missing") +
                      "': " + dir.path("missing.equation") + " does not exist\n",
                  r.out);
        EXPECT_EQ("A", Describe(equation)); // what came before the import stays
    }
}

// The file is read by its bytes: a NUL byte refuses its own line only, and a
// UTF-16 file is told as such once.
TEST(EquationFile, ReadAsBytes)
{
    std::string const nulLine = "(%) : error: the line holds a NUL byte and is not read; save the file as UTF-8 or "
                                "ASCII text\n";
    std::string const little = "(1) : error: the file is UTF-16 (little-endian) text; save it as UTF-8 or ASCII\n";
    std::string const big = "(1) : error: the file is UTF-16 (big-endian) text; save it as UTF-8 or ASCII\n";
    struct Case {
        char const* name;
        std::string bytes;
        bool ok;
        char const* layers;
        // Console lines, each after the file's path; "%" stands for the
        // line number that follows in lines.
        std::vector<std::string> messages;
        std::vector<int> lines;
    };
    using namespace std::string_literals;
    Case const cases[] = {
        {"NUL in a layer line", "A\nB\0x\nC\n"s, true, "A C", {nulLine}, {2}},
        {"NUL in a comment line", "# note\0\nA\nB"s, true, "A B", {nulLine}, {1}},
        {"NUL in the last line", "A\nB\nC\0"s, true, "A B", {nulLine}, {3}},
        {"a line of NULs only", "A\n\0\0\0\nB\n"s, true, "A B", {nulLine}, {2}},
        {"stray NULs are no UTF-16", "layer\0one\nB\nC\0\n"s, true, "B", {nulLine, nulLine}, {1, 3}},
        {"NUL after a UTF-8 mark", "\xEF\xBB\xBF\0A\nB\n"s, true, "B", {nulLine}, {1}},
        {"UTF-8 mark", "\xEF\xBB\xBF" "A\r\nB\r\n"s, true, "A B", {}, {}},
        {"UTF-16 LE with mark", "\xFF\xFE" "A\0\n\0B\0\n\0"s, false, "", {little}, {}},
        {"UTF-16 LE without mark", "A\0\n\0B\0\n\0"s, false, "", {little}, {}},
        {"UTF-16 LE with mark, one character", "\xFF\xFE" "A\0"s, false, "", {little}, {}},
        {"UTF-16 BE with mark", "\xFE\xFF\0A\0\n\0B\0\n"s, false, "", {big}, {}},
        {"UTF-16 BE without mark", "\0A\0\n\0B\0\n"s, false, "", {big}, {}},
        {"UTF-16 LE with a non-ASCII character", "\xE4\x4E\n\0A\0\n\0B\0\n\0"s, false, "", {little}, {}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        testutil::TempFolder dir;
        std::string path = dir.path("main.equation");
        // Binary mode writes the bytes as they are. The "s" literals keep their embedded NULs,
        // where a plain C string would end at the first one.
        std::ofstream(path, std::ios::binary) << c.bytes;
        EquationFile equation;
        // Reset before each load, since HasErrors below must reflect this case alone.
        ErrorLog::Reset();
        Loaded r = LoadCapturing(equation, path);
        EXPECT_EQ(c.ok, r.ok);
        EXPECT_EQ(c.layers, Describe(equation));
        std::string expected;
        for (size_t i = 0; i < c.messages.size(); ++i) {
            std::string line = path + c.messages[i];
            // The UTF-16 messages carry a fixed "(1)" and no "%", so their cases list no line
            // numbers and nothing is replaced.
            if (i < c.lines.size())
                line.replace(line.find('%'), 1, std::to_string(c.lines[i]));
            expected += line;
        }
        EXPECT_EQ(expected, r.out);
        // An error is logged exactly when something is printed.
        EXPECT_EQ(!c.messages.empty(), ErrorLog::HasErrors());
    }
    ErrorLog::Reset();
}

// An imported file is read the same way: its NUL line is told with its own
// path, and the importing file goes on.
TEST(EquationFile, ANulInAnImportedFileNamesThatFile)
{
    testutil::TempFolder dir;
    dir.file("main.equation", "A\nimport sub\nC\n");
    std::ofstream(dir.path("sub.equation"), std::ios::binary) << std::string("X\n\0Y\nZ\n", 7);
    EquationFile equation;
    Loaded r = LoadCapturing(equation, dir.path("main"));
    EXPECT_TRUE(r.ok);
    // X and Z of the import survive around the refused line, and C after the import is still read.
    EXPECT_EQ("A sub.X[sub.] sub.Z[sub.] C", Describe(equation));
    EXPECT_EQ(dir.path("sub.equation") +
                  "(2) : error: the line holds a NUL byte and is not read; save the file as UTF-8 or ASCII text\n",
              r.out);
    ErrorLog::Reset();
}

TEST(EquationFile, ImportCyclesAreRefused)
{
    testutil::TempFolder dir;
    dir.file("self.equation", "A\nimport self\n");
    dir.file("a.equation", "import b\nA\n");
    dir.file("b.equation", "B\nimport c\n");
    dir.file("c.equation", "import a\n");
    // alias.equation is a link to self.equation, so loading it follows the same self-import.
    dir.link("alias.equation", dir.path("self.equation"));
    dir.file("twice.equation", "import a2\nimport a2\n"); // twice is no cycle
    dir.file("a2.equation", "X\n");
    for (char const* file : {"self", "a", "alias"}) {
        SCOPED_TRACE(file);
        EquationFile equation;
        Loaded r = LoadCapturing(equation, dir.path(file));
        EXPECT_FALSE(r.ok);
        EXPECT_NE(std::string::npos, r.out.find("error: recursive import of equation file '")) << r.out;
        // Output that starts with the temp folder's path places the message at the importing file,
        // not under the tool's name.
        EXPECT_EQ(0u, r.out.find(dir.path("")) ) << "names the importing file: " << r.out;
    }
    EquationFile equation;
    Loaded r = LoadCapturing(equation, dir.path("twice"));
    // twice imports a2 twice in sequence; the first import is finished before the second begins,
    // so there is no cycle and X is listed once per import.
    EXPECT_TRUE(r.ok) << r.out;
    EXPECT_EQ("a2.X[a2.] a2.X[a2.]", Describe(equation));
}

TEST(EquationFile, MetaFlagsOnlyForTheExactName)
{
    struct Case {
        char const* lines;
        bool metaInfo;
        bool runtimeAdapt;
    } const cases[] = {
        {"MetaLevelProgram/MOP/Info\n", true, false},
        {"MetaLevelProgram.MOP.RuntimeAdapt\n", false, true},
        {"import meta\n", false, false},
        {"import meta as .\n", true, false},
        {"MetaLevelProgram.MOP.Infos\n", false, false},
    };
    testutil::TempFolder dir;
    dir.file("meta.equation", "MetaLevelProgram/MOP/Info\n");
    // The meta flags look at full layer names. The slash form is read as the dotted name, and an
    // import with the default prefix turns the name into meta.MetaLevelProgram.MOP.Info and clears
    // the flag. "as ." keeps it, and "Infos" is another name.
    for (Case const& c : cases) {
        SCOPED_TRACE(c.lines);
        dir.file("main.equation", c.lines);
        EquationFile equation;
        ASSERT_TRUE(LoadCapturing(equation, dir.path("main")).ok);
        EXPECT_EQ(c.metaInfo, equation.HasMetaInfo());
        EXPECT_EQ(c.runtimeAdapt, equation.HasRuntimeAdapt());
        EXPECT_FALSE(equation.HasDynamicLayer());
    }
}

TEST(EquationFile, ListOperations)
{
    EquationFile equation;
    // AddLayer returns the listed config. LayerConfig parses its constructor text like a layer
    // line, so "B feat" is B with the switch feat.
    LayerConfig& a = equation.AddLayer(std::make_unique<LayerConfig>(Str("A")));
    equation.AddLayer(std::make_unique<LayerConfig>(Str("B feat")));
    LayerConfig stranger(Str("S dynamicload"));
    // Not listed: nothing happens.
    EXPECT_EQ(nullptr, equation.InsertLayer(std::make_unique<LayerConfig>(Str("D dynamicload")), stranger));
    EXPECT_EQ(2, equation.GetLayerConfigs().GetCount());
    EXPECT_FALSE(equation.HasDynamicLayer());
    // Given a listed config, InsertLayer puts the new one right after it, returns it and makes
    // HasDynamicLayer true.
    LayerConfig* d = equation.InsertLayer(std::make_unique<LayerConfig>(Str("D dynamicload")), a);
    ASSERT_NE(nullptr, d);
    EXPECT_EQ("A DD B", Describe(equation));
    EXPECT_TRUE(equation.HasDynamicLayer());
    d->SetDerivative();
    auto e = std::make_unique<LayerConfig>(Str("E"));
    e->SetDerivative();
    // E is marked derivative before it is inserted; DeleteDerivatives later removes it together
    // with D.
    equation.InsertLayer(std::move(e), 0);
    EXPECT_TRUE(equation.HasLayer("D"));
    // HasLayer compares names case-sensitively.
    EXPECT_FALSE(equation.HasLayer("d"));
    // CompareLayers gives -1 when the first name comes earlier in the list and 1 when it comes
    // later. A listed name ranks before an unlisted one, and two unlisted or equal names give 0.
    EXPECT_EQ(-1, equation.CompareLayers("A", "B"));
    EXPECT_EQ(1, equation.CompareLayers("B", "A"));
    EXPECT_EQ(-1, equation.CompareLayers("A", "none"));
    EXPECT_EQ(0, equation.CompareLayers("x", "y"));
    EXPECT_EQ(0, equation.CompareLayers("B", "B"));
    StringArray names;
    // Of the listed configs only B has a switch, and its switch name, feat, is what is collected.
    equation.GetDynJampackLayers(names);
    ASSERT_EQ(1, names.GetCount());
    EXPECT_STREQ("feat", names[0]);
    equation.DeleteDerivatives();
    EXPECT_EQ("A B", Describe(equation));
    EXPECT_TRUE(equation.HasDynamicLayer()); // flags are never cleared
}
