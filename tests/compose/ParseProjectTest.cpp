/*
 * Tests ParseProject and CppParseProject: finding the running program from the current folder or
 * PATH, Init and its arguments, listing files down through folders, the numbering of units when
 * modules are prepared ahead, and a whole plain parse that writes files.txt and answers class and
 * name queries. PathVar and testutil::CurrentFolder change process-wide state, PATH and the
 * working folder, for one scope and restore it when the scope ends.
 */
#include "compose/ParseProject.h"

#include "../Captured.h"
#include "../base/CurrentFolder.h"
#include "../scanner/TempFolder.h"

#include "compose/CppParseProject.h"
#include "compose/Module.h"
#include "compose/ParseUnitInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

using testutil::TempFolder;

namespace {

// Sets PATH for its lifetime and sets the old value back when destroyed. If PATH was unset before,
// it is restored as an empty string, not unset.
class PathVar {
public:
    explicit PathVar(std::string const& value)
    {
        char const* old = getenv("PATH");
        m_Old = old ? old : "";
        setenv("PATH", value.c_str(), 1);
    }
    ~PathVar() { setenv("PATH", m_Old.c_str(), 1); }

private:
    std::string m_Old;
};

} // namespace

TEST(ParseProject, GetAppPath)
{
    TempFolder tmp;
    tmp.folder("bin1");
    tmp.folder("bin2");
    tmp.file("bin2/tool");
    tmp.file("here");
    tmp.folder("tool"); // a folder of the program's name is passed over
    testutil::CurrentFolder inside(tmp.path());

    // A name found in the current folder is joined to that folder as written, so "./here" keeps
    // its "/./". An absolute path comes back unchanged.
    EXPECT_STREQ(tmp.path("here").c_str(), GetAppPath("here"));
    EXPECT_STREQ((tmp.path() + "/./here").c_str(), GetAppPath("./here"));
    EXPECT_STREQ(tmp.path("bin2/tool").c_str(), GetAppPath(tmp.path("bin2/tool").c_str()));
    {
        // Not in the current folder: the first PATH entry holding it.
        PathVar path(tmp.path("bin1") + ":" + tmp.path("bin2") + ":");
        // bin1 holds no tool, so the file in bin2 is chosen; the trailing ":" adds an empty entry
        // that is never reached.
        EXPECT_STREQ((tmp.path("bin2") + "/tool").c_str(), GetAppPath("tool"));
        EXPECT_STREQ("", GetAppPath("missing"));
    }
    {
        // An empty entry is "/" and the name, not the current folder.
        PathVar path("::" + tmp.path("bin1"));
        EXPECT_STREQ("", GetAppPath("tool"));
    }
    // A null or empty name yields "" and not a path.
    EXPECT_STREQ("", GetAppPath(nullptr));
    EXPECT_STREQ("", GetAppPath(""));
}

TEST(ParseProject, InitFindsTheProgramAndItsTime)
{
    TempFolder tmp;
    std::string tool = tmp.file("tool");
    std::ostringstream errors;
    {
        ParseProject project(errors);
        char arg0[4096];
        strcpy(arg0, tool.c_str());
        char* argv[] = {arg0, nullptr};
        testutil::Captured captured;
        // Init records argv[0]'s path and its modification time. HasApplicationChangedSince(t) is
        // true at t itself and false at t + 1, so it reports a change when the program's time is
        // not older than the one given.
        EXPECT_TRUE(project.Init(1, argv, false));
        EXPECT_EQ("", captured.All());
        EXPECT_STREQ(tool.c_str(), project.GetProgramPath());
        time_t t = project.GetProgramTime();
        EXPECT_NE(0, t);
        EXPECT_TRUE(project.HasApplicationChangedSince(t));
        EXPECT_FALSE(project.HasApplicationChangedSince(t + 1));
    }
    {
        ParseProject project(errors);
        char arg0[] = "/nowhere/tool";
        char gpp[] = "-gpp";
        char* argv[] = {arg0, gpp, nullptr};
        testutil::Captured captured;
        EXPECT_TRUE(project.Init(2, argv, false));
        // The program isn't found, so the warning names an empty path, and "-gpp" prints its own
        // line. With time 0, the project still reports a change even against the largest 32-bit
        // time.
        EXPECT_EQ("warning: unable to stat \nusing gpp settings\n", captured.All());
        EXPECT_EQ(0, project.GetProgramTime());
        EXPECT_TRUE(project.HasApplicationChangedSince(0x7fffffff));
    }
}

TEST(ParseProject, GetFilesWalksFoldersRecursively)
{
    TempFolder tmp;
    tmp.folder("a");
    tmp.folder("a/b");
    tmp.file("top");
    tmp.file("a/one");
    tmp.file("a/b/two");
    StringArray files;
    files.Add("kept");
    // GetFiles appends to the array, keeping "kept". It collects files at every depth but no
    // folders, in an order that isn't fixed, so the list is sorted before comparing.
    ParseProject::GetFiles(tmp.path().c_str(), files);
    std::vector<std::string> found;
    for (int i = 0; i < files.GetCount(); ++i)
        found.push_back(files[i].GetBuffer());
    std::sort(found.begin(), found.end());
    EXPECT_EQ((std::vector<std::string>{tmp.path("a/b/two"), tmp.path("a/one"), tmp.path("top"), "kept"}), found);

    StringArray none;
    ParseProject::GetFiles(tmp.path("missing").c_str(), none);
    EXPECT_EQ(0, none.GetCount());
}

TEST(ParseProject, ModulesMadeAheadAreNumberedAsTheyAreEntered)
{
    // Made in any order (as on several threads), entered in file order: the
    // ids are those of adding the files one by one, and a second file of a
    // module joins the module entered first.
    TempFolder tmp;
    CppParseProject project;
    std::vector<std::string> paths = {tmp.path("A.h"), tmp.path("B.h"), tmp.path("A.cpp")};
    std::vector<ParseProject::PreparedFile> prepared(paths.size());
    // The files are prepared in reverse order, so the IDs checked below can only come from the
    // order of AddFile.
    for (size_t i = paths.size(); i-- > 0;)
        project.PrepareFile(paths[i].c_str(), true, prepared[i]);
    Module* a = project.AddFile(prepared[0]);
    Module* b = project.AddFile(prepared[1]);
    EXPECT_EQ(a, project.AddFile(prepared[2]));
    // Each module takes two consecutive IDs, declaration then implementation, in the order modules
    // are entered. B gets 3 and 4 though it has no implementation file.
    EXPECT_EQ(a->GetDecl().GetID() + 1, a->GetImpl().GetID());
    EXPECT_EQ(a->GetImpl().GetID() + 1, b->GetDecl().GetID());
    EXPECT_EQ(b->GetDecl().GetID() + 1, b->GetImpl().GetID());
    EXPECT_EQ(paths[2], a->GetImpl().GetPath().GetBuffer());
    Module* c = project.AddFile(tmp.path("C.h").c_str());
    EXPECT_EQ(b->GetImpl().GetID() + 1, c->GetDecl().GetID());
    EXPECT_EQ(3, project.GetModules().GetCount());
}

TEST(ParseProject, PlainParseWritesTheRecords)
{
    TempFolder tmp;
    tmp.file("A.h", "namespace n { class A { void f(); }; }\n");
    tmp.file("B.h", "class B { };\n");
    // A longer old file: the records replace it whole.
    tmp.file("files.txt", std::string(4096, 'x'));
    testutil::CurrentFolder inside(tmp.path());

    std::ostringstream errors;
    CppParseProject project;
    Module* a = project.AddFile(tmp.path("A.h").c_str());
    Module* b = project.AddFile(tmp.path("B.h").c_str());
    testutil::Captured captured;
    project.Parse();
    std::string out = captured.All();
    EXPECT_FALSE(project.Error());
    // The console lists each file parsed and then the counts, here 1 namespace and 2 classes.
    EXPECT_NE(std::string::npos, out.find("A.h\nB.h\n1 namespaces\n2 classes\n")) << out;

    int fd = ::open("files.txt", O_RDONLY);
    ASSERT_GE(fd, 0);
    ParseUnitInfo first, second, third;
    EXPECT_TRUE(first.LoadFromFile(fd));
    EXPECT_TRUE(second.LoadFromFile(fd));
    // Only two records follow, so a third load fails at the end of the file.
    EXPECT_FALSE(third.LoadFromFile(fd));
    ::close(fd);
    EXPECT_EQ(a->GetDecl().GetID(), first.m_ID);
    EXPECT_EQ(0, first.m_Time);
    EXPECT_STREQ(tmp.path("A.h").c_str(), first.m_Path);
    EXPECT_EQ(b->GetDecl().GetID(), second.m_ID);
    // Each record takes 12 bytes plus its path, so two records add up to 24 bytes plus both path
    // lengths.
    EXPECT_EQ(12 + tmp.path("A.h").size() + 12 + tmp.path("B.h").size(), testutil::ReadFile("files.txt").size());

    const char** names = nullptr;
    int count = 0;
    // With the last argument true, "a" finds the one class A; "" with false lists both classes.
    EXPECT_TRUE(project.GetClasses("a", names, count, true));
    ASSERT_EQ(1, count);
    EXPECT_STREQ("A", names[0]);
    EXPECT_TRUE(project.GetClasses("", names, count, false));
    EXPECT_EQ(2, count);
    EXPECT_TRUE(project.GetAllNames("A", names, count));
    // GetAllNames reports false for a name that no parsed file declares.
    EXPECT_FALSE(project.GetAllNames("NoSuchNameAnywhere", names, count));
}

TEST(ParseProject, PlainParseWithoutModulesFails)
{
    CppParseProject project;
    // A parse with no modules added sets the project's error flag.
    project.Parse();
    EXPECT_TRUE(project.Error());
}
