/*
 * Tests the template store. The fixture points a Templates object at a fresh codetemplates folder
 * with a general subfolder. Each test writes template files there, calls LoadFolder, and fetches
 * templates by name through Get, which also collects whatever the store printed to the console.
 * The tests cover how a line marker turns into a #line directive, which files count as templates
 * and which variant wins, how a missing template is reported, which lines TrimContent keeps, and
 * where the default template folder lies.
 */
#include "output/Templates.h"

#include "../Captured.h"
#include "OptionGuard.h"
#include "../scanner/TempFolder.h"
#include "../RunConfig.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>

namespace {

class TemplatesTest : public testing::Test {
protected:
    // m_folder is declared before m_general, so the temporary folder already exists when this
    // initializer asks it for the codetemplates path.
    TemplatesTest() : m_general(m_folder.folder("codetemplates") + "/general")
    {
        m_folder.folder("codetemplates/general");
        // The store reads from the folder set here; every test writes its files before calling
        // LoadFolder, so LoadFolder sees them.
        m_store.SetTemplateFolder((m_folder.path() + "/codetemplates").c_str());
    }

    // Captures the console only while GetTemplate runs and appends it to m_console, so a test can
    // check the messages of all its requests together.
    std::string Get(char const* name)
    {
        testutil::Captured captured;
        Str text = m_store.GetTemplate(name);
        m_console += captured.All();
        return text.GetBuffer();
    }

    testutil::TempFolder m_folder;
    std::string m_general;
    Templates m_store{testutil::RunConfig()};
    std::string m_console;
};

TEST_F(TemplatesTest, LineMarkerBecomesDirectiveNamingTheTemplateFile)
{
    std::string path = m_folder.file("codetemplates/general/fwdDecl.templ.h",
                                     "//<META /> what it is for\nclass <NAME />;\n//<LINE>\nint x;");
    {
        // With false as the first option, the expected text below keeps a #line directive; the
        // second store loads under true and drops it.
        testutil::OptionGuard options(false, nullptr);
        m_store.LoadFolder();
    }
    EXPECT_EQ("class <NAME />;\n#line 4 \"" + path + "\"\nint x;\n", Get("fwdDecl"));
    EXPECT_EQ("", m_console);

    // A second store over the same folder, loaded under the other option value.
    Templates noLine{testutil::RunConfig()};
    noLine.SetTemplateFolder(m_store.GetTemplateFolder());
    testutil::OptionGuard options(true, nullptr);
    noLine.LoadFolder();
    EXPECT_EQ("class <NAME />;\nint x;\n", std::string(noLine.GetTemplate("fwdDecl").GetBuffer()));
}

TEST_F(TemplatesTest, HeaderVariantWinsAndOnlyTemplateFilesCount)
{
    m_folder.file("codetemplates/general/A.templ.cpp", "cpp");
    m_folder.file("codetemplates/general/A.templ.h", "header\n");
    m_folder.file("codetemplates/general/B.templ.cpp", "b");
    m_folder.file("codetemplates/general/C.templ.h~", "backup");
    m_folder.file("codetemplates/general/D.templ", "no kind");
    m_folder.folder("codetemplates/general/E.templ.h");
    m_store.LoadFolder();

    // The header variant wins over A.templ.cpp. Its text "header\n" splits into "header" and an
    // empty line, and each gets a newline, giving "header\n\n"; "b" becomes "b\n".
    EXPECT_EQ("header\n\n", Get("A"));
    EXPECT_EQ("b\n", Get("B"));
    EXPECT_EQ("", m_console);
    // A backup name ending in '~', a name without a kind after .templ, and a folder named like a
    // header all yield no template.
    EXPECT_EQ("", Get("C"));
    EXPECT_EQ("", Get("D"));
    EXPECT_EQ("", Get("E"));
}

TEST_F(TemplatesTest, MissingTemplateIsReportedAtEveryRequest)
{
    m_store.LoadFolder();
    EXPECT_EQ("", Get("layerImpl"));
    EXPECT_EQ("", Get("layerImpl"));
    // No template was written, so each of the two requests prints the same error line.
    std::string line = "mosa++ : error: template file 'layerImpl' not found in folder " + m_folder.path() +
                       "/codetemplates\n";
    EXPECT_EQ(line + line, m_console);
}

TEST_F(TemplatesTest, TrimContentKeepsTextWithContentOnly)
{
    struct Case {
        std::vector<char const*> lines;
        char const* text;
    } cases[] = {
        {{"#line 1 \"x.h\"", "", "int a;"}, "#line 1 \"x.h\"\n\nint a;\n"},
        {{"#line 1 \"x.h\"", "", "int a;", ""}, "#line 1 \"x.h\"\n\nint a;\n\n"},
        {{"#line 1 \"x.h\"", " \t", "  #line 9"}, ""},
        {{}, ""},
        {{"#lin"}, "#lin\n"},
    };
    // Each kept line gets a newline. A text whose only lines are #line directives and blanks, an
    // indented one included, becomes empty, while "#lin" is no directive and is kept.
    for (Case const& c : cases) {
        StringArray lines;
        for (char const* line : c.lines)
            lines.Add(line);
        Str text;
        m_store.TrimContent(lines, text);
        EXPECT_STREQ(c.text, text.GetBuffer());
    }
}

TEST_F(TemplatesTest, ProgramFolderIsTheExecutablesFolder)
{
    // realpath allocates the resolved path of the running executable with malloc, so it is
    // released with free.
    char* exe = realpath("/proc/self/exe", nullptr);
    ASSERT_TRUE(exe);
    std::string folder(exe);
    free(exe);
    folder = folder.substr(0, folder.rfind('/')) + "/codetemplates";
    // The argument given here does not decide the result: the folder expected is codetemplates
    // beside the test executable.
    m_store.InitTemplateFolder("elsewhere/tool");
    EXPECT_EQ(folder, m_store.GetTemplateFolder().GetBuffer());
}

} // namespace
