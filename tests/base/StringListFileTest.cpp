/*
 * Checks StringListFile, which loads a text list given by path with or without the extension
 * passed to its constructor. Each kept line is trimmed and stored with its line number in the
 * file, and a further Load appends. The tests also cover path, folder and name resolution, failing
 * loads, and HasChangedSince against file times on a testutil::VirtualDisk; with a CurrentFolder
 * set, relative paths are expected to resolve inside the temporary folder.
 */
#include "base/StringListFile.h"

#include "../scanner/TempFolder.h"
#include "CurrentFolder.h"
#include "VirtualDisk.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Entries(StringListFile const& list)
{
    // Copied into std::string so whole lists compare with EXPECT_EQ.
    std::vector<std::string> result;
    for (int i = 0; i < list.GetList().GetCount(); ++i)
        result.push_back(list.GetList()[i].GetBuffer());
    return result;
}

TEST(StringListFile, DropsCommentsAndBlankLines)
{
    testutil::TempFolder tmp;
    tmp.file("list.equation",
             "  # hash comment\n"
             " ; semicolon comment\n"
             "   // slash comment\n"
             "\n"
             "   \r\n"
             "\tentry \r\n"
             "a//b");
    StringListFile list("equation");
    ASSERT_TRUE(list.Load(tmp.path("list").c_str()));
    EXPECT_EQ((std::vector<std::string>{"entry", "a//b"}), Entries(list));
    // Dropped lines still count for the line numbers of the entries.
    EXPECT_EQ(6, list.GetLineNumber(0));
    EXPECT_EQ(7, list.GetLineNumber(1));
    // An index past the last entry gives 0.
    EXPECT_EQ(0, list.GetLineNumber(2));

    // A second load appends.
    ASSERT_TRUE(list.Load(tmp.path("list.equation").c_str()));
    EXPECT_EQ(4, list.GetList().GetCount());
    EXPECT_EQ(7, list.GetLineNumber(3));

    StringArray copy;
    copy.Add("gone");
    // GetStrings replaces the array's content, dropping "gone".
    list.GetStrings(copy);
    EXPECT_EQ(4, copy.GetCount());
    EXPECT_STREQ("entry", copy[0]);
}

TEST(StringListFile, ByteOrderMarkIsNoPartOfTheFirstLine)
{
    testutil::TempFolder tmp;
    tmp.file("marked.equation", "\xEF\xBB\xBF" "base\r\next\n");
    StringListFile list("equation");
    ASSERT_TRUE(list.Load(tmp.path("marked").c_str()));
    // The three UTF-8 byte order mark bytes are skipped and the CR of the CRLF ending removed.
    EXPECT_EQ((std::vector<std::string>{"base", "ext"}), Entries(list));
}

TEST(StringListFile, ResolvesFolderNameAndExtension)
{
    testutil::TempFolder tmp;
    tmp.folder("config");
    tmp.file("config/main.equation", "layer\n");
    tmp.file("main.EQUATION.equation", "upper\n");
    tmp.folder("equations");
    tmp.file("equations/main.EQUATION", "mixed\n");
    testutil::CurrentFolder inside(tmp.path());

    struct Case {
        char const* given;
        std::string path, dir, name, entry;
    };
    // For "main.EQUATION" only the file with ".equation" added exists and the name keeps
    // ".EQUATION"; for "equations/main.EQUATION" the file itself is used and the name drops the
    // upper-case extension.
    Case const cases[] = {
        {"config/main", tmp.path("config/main.equation"), tmp.path("config"), "main", "layer"},
        {"main.EQUATION", tmp.path("main.EQUATION.equation"), tmp.path(), "main.EQUATION", "upper"},
        {"equations/main.EQUATION", tmp.path("equations/main.EQUATION"), tmp.path("equations"), "main", "mixed"},
    };
    for (Case const& c : cases) {
        StringListFile list("equation");
        ASSERT_TRUE(list.Load(c.given)) << c.given;
        EXPECT_EQ(c.path, list.GetPath().GetBuffer()) << c.given;
        EXPECT_EQ(c.dir, list.GetDir().GetBuffer()) << c.given;
        EXPECT_EQ(c.name, list.GetName().GetBuffer()) << c.given;
        EXPECT_EQ(std::vector<std::string>{c.entry}, Entries(list)) << c.given;
    }
}

TEST(StringListFile, UnreadableFilesAndFolders)
{
    testutil::TempFolder tmp;
    tmp.folder("dir.equation");
    tmp.file("x.equation", "here\n");
    testutil::CurrentFolder inside(tmp.path());

    StringListFile folderFile("equation");
    EXPECT_FALSE(folderFile.Load("dir.equation"));

    // A folder that cannot be entered fails, rather than looking elsewhere.
    StringListFile missingFolder("equation");
    EXPECT_FALSE(missingFolder.Load("missing/x"));
    // The folder stays empty when the given one cannot be entered.
    EXPECT_STREQ("", missingFolder.GetDir());
    EXPECT_EQ(0, missingFolder.GetList().GetCount());

    // The only "/" leading: the folder is the root.
    StringListFile rooted("equation");
    EXPECT_FALSE(rooted.Load("/mosa-no-such-list.equation"));
    // Folder, path and name are filled even though the file is missing.
    EXPECT_STREQ("/", rooted.GetDir());
    EXPECT_STREQ("/mosa-no-such-list.equation", rooted.GetPath());
    EXPECT_STREQ("mosa-no-such-list", rooted.GetName());
}

// Decided entirely on the virtual disk: the folder, the list and its time
// live in memory only.
TEST(StringListFile, HasChangedSince)
{
    testutil::VirtualDisk disk;
    disk.AddFolder("/virtual");
    std::string path = "/virtual/t.equation";
    disk.AddFile(path, "A\n# note\nB\n", 0);
    // 5000.25 s: times are compared to the nanosecond.
    FileTimeNs t = 5000250000000LL;
    disk.SetTime(path, t);

    StringListFile list("equation");
    // Before any load the list counts as changed.
    EXPECT_TRUE(list.HasChangedSince(0)) << "nothing loaded yet";
    ASSERT_TRUE(list.Load("/virtual/t"));
    EXPECT_STREQ("/virtual", list.GetDir());
    ASSERT_EQ(2, list.GetList().GetCount());
    EXPECT_STREQ("B", list.GetList()[1]);
    // True while the given time is not after the file time; t + 1 and 5000.5 s are after it.
    EXPECT_TRUE(list.HasChangedSince(t - 1));
    EXPECT_TRUE(list.HasChangedSince(t));
    EXPECT_FALSE(list.HasChangedSince(t + 1));
    EXPECT_FALSE(list.HasChangedSince(5000500000000LL)) << "later in the same second";

    ASSERT_TRUE(DiskInterface::Get().RemoveFile(path.c_str()));
    // A removed file counts as changed, and loading it fails.
    EXPECT_TRUE(list.HasChangedSince(t + 1));
    EXPECT_FALSE(list.Load("/virtual/t"));
}

} // namespace
