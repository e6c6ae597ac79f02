#include "compose/ParseProject.h"

#include "../Captured.h"
#include "../base/CurrentFolder.h"
#include "../scanner/TempFolder.h"

#include "compose/Module.h"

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

    EXPECT_STREQ(tmp.path("here").c_str(), GetAppPath("here"));
    EXPECT_STREQ((tmp.path() + "/./here").c_str(), GetAppPath("./here"));
    EXPECT_STREQ(tmp.path("bin2/tool").c_str(), GetAppPath(tmp.path("bin2/tool").c_str()));
    {
        // Not in the current folder: the first PATH entry holding it.
        PathVar path(tmp.path("bin1") + ":" + tmp.path("bin2") + ":");
        EXPECT_STREQ((tmp.path("bin2") + "/tool").c_str(), GetAppPath("tool"));
        EXPECT_STREQ("", GetAppPath("missing"));
    }
    {
        // An empty entry is "/" and the name, not the current folder.
        PathVar path("::" + tmp.path("bin1"));
        EXPECT_STREQ("", GetAppPath("tool"));
    }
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
        EXPECT_EQ("warning: unable to stat \nusing gpp settings\n", captured.All());
        EXPECT_EQ(0, project.GetProgramTime());
        EXPECT_TRUE(project.HasApplicationChangedSince(0x7fffffff));
    }
}
