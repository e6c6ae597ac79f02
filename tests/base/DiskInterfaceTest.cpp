#include "base/DiskInterface.h"

#include "base/Directory.h"
#include "base/TextFile.h"
#include "scanner/ErrorCollector.h"
#include "scanner/PathManager.h"

#include "../scanner/TempFolder.h"
#include "VirtualDisk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <sstream>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

TEST(DiskInterface, TheRealDiskAnswersUntilAnotherIsInstalledAndAfterItGoes)
{
    testutil::TempFolder tmp;
    std::string path = tmp.file("A.h", "a");
    struct stat record;
    ASSERT_EQ(0, ::stat(path.c_str(), &record));
    FileTimeNs real = MTimeNs(record);

    FileTimeNs t = 0;
    ASSERT_TRUE(DiskInterface::Get().GetMTime(path.c_str(), t));
    EXPECT_EQ(real, t);
    EXPECT_FALSE(DiskInterface::Get().GetMTime(tmp.path("Missing.h").c_str(), t));
    EXPECT_FALSE(DiskInterface::Get().GetMTime(nullptr, t));
    {
        testutil::VirtualDisk disk;
        disk.SetTime(path, 5000250000000LL);
        disk.SetSeconds(tmp.path("Missing.h"), 7);
        ASSERT_TRUE(DiskInterface::Get().GetMTime(path.c_str(), t));
        EXPECT_EQ(5000250000000LL, t);
        Lex::FileInfo info;
        ASSERT_TRUE(DiskInterface::Get().Stat(path.c_str(), info, nullptr));
        EXPECT_FALSE(info.is_folder()) << "the rest of the status is the file's";
        Str content;
        Lex::ErrorCollector errors;
        ASSERT_EQ(ModuleRead::Read, DiskInterface::Get().ReadModule(path.c_str(), content, info, errors));
        EXPECT_EQ(5000250000000LL, info.mod_time_ns()) << "a module read has the time set";
        EXPECT_STREQ("a", content);
        EXPECT_FALSE(DiskInterface::Get().GetMTime(tmp.path("Missing.h").c_str(), t))
            << "a time does not make a file";
    }
    ASSERT_TRUE(DiskInterface::Get().GetMTime(path.c_str(), t));
    EXPECT_EQ(real, t);
}

// PathManager lists folders as the run's disk does: a folder's entries are
// the same, and a missing folder lists nothing.
TEST(DiskInterface, TheRealDiskAndPathManagerListAFolderAlike)
{
    testutil::TempFolder tmp;
    tmp.folder("d");
    tmp.file("d/b.h");
    tmp.file("d/a.cpp");
    tmp.folder("d/x");
    tmp.file("d/x/y.h");
    tmp.link("d/l.h", "b.h");
    std::string const d = tmp.path("d");

    RealDiskInterface disk;
    StringArray names;
    Array<bool> regular;
    ASSERT_TRUE(disk.ListFolder(d.c_str(), names, regular));
    ASSERT_EQ(names.GetCount(), regular.GetCount());
    std::vector<std::string> listed;
    for (int i = 0; i < names.GetCount(); ++i)
        listed.push_back(d + "/" + names[i].GetBuffer() + (regular[i] ? "" : "*"));
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ((std::vector<std::string>{d + "/a.cpp", d + "/b.h", d + "/l.h*", d + "/x*"}), listed);

    std::ostringstream out;
    Lex::ErrorStream err(out);
    Lex::PathManager pm(err);
    pm.addPath(d.c_str(), nullptr, false, false);
    std::vector<std::string> found;
    Lex::PathIterator it(".*");
    while (char const* name = pm.iterate(it))
        found.push_back(name);
    while (char const* name = pm.iterate_dirs(it))
        found.push_back(name);
    std::sort(found.begin(), found.end());
    EXPECT_EQ((std::vector<std::string>{d + "/a.cpp", d + "/b.h", d + "/l.h", d + "/x"}), found);
    EXPECT_EQ("", out.str());

    EXPECT_FALSE(disk.ListFolder(tmp.path("missing").c_str(), names, regular));
}

// Folders made, files replaced, read, renamed and removed below a folder of
// the virtual disk stay in memory.
TEST(DiskInterface, TheVirtualDiskKeepsWhatIsWrittenInItsFolders)
{
    testutil::VirtualDisk disk;
    disk.AddFolder("/virtual");
    EXPECT_STREQ("/virtual/out/sub", Directory::MakeFolder("/virtual/out/sub"));
    DiskInterface& run = DiskInterface::Get();
    ASSERT_TRUE(run.ReplaceFile("/virtual/out/sub/A.h", "a\0b", 3, 0666, nullptr));
    Str content;
    ASSERT_TRUE(TextFile::GetFileContent("/virtual/out/sub/A.h", content));
    EXPECT_EQ(std::string("a\0b", 3), std::string(content.GetBuffer(), content.GetLength()));
    EXPECT_FALSE(TextFile::GetFileContent("/virtual/out/sub", content)) << "a folder is not read";

    ASSERT_TRUE(run.Rename("/virtual/out/sub/A.h", "/virtual/out/B.h"));
    EXPECT_FALSE(disk.HasFile("/virtual/out/sub/A.h"));
    EXPECT_EQ(std::string("a\0b", 3), disk.GetFile("/virtual/out/B.h"));
    ASSERT_TRUE(run.RemoveFile("/virtual/out/B.h"));
    EXPECT_FALSE(run.RemoveFile("/virtual/out/B.h"));
    EXPECT_EQ(ENOENT, errno);
    EXPECT_EQ(1, disk.GetWrites());
    EXPECT_TRUE(Directory::MakeAbsPath(Str("/virtual/none")).IsEmpty());
}

// A file at the temporary name of a replaced file is left for the caller
// to judge. The log, created anew, takes the place of what stands at its
// name; a folder there is not removed, and the name that could not be made
// is what fails.
TEST(DiskInterface, ATemporaryNameInUseIsNotWrittenOver)
{
    testutil::TempFolder tmp;
    DiskInterface& disk = DiskInterface::Get();
    std::string path = tmp.path("A.h");
    tmp.file("A.h", "old");
    tmp.file(".A.h.mosa-new", "the user's");
    EXPECT_FALSE(disk.ReplaceFile(path.c_str(), "new", 3, 0666, nullptr));
    EXPECT_EQ(EEXIST, errno);
    EXPECT_EQ("old", testutil::ReadFile(path));
    EXPECT_EQ("the user's", testutil::ReadFile(tmp.path(".A.h.mosa-new"))) << "only the caller may remove it";

    std::string log = tmp.file("log.xml", "stale");
    std::unique_ptr<DiskWriter> writer = disk.CreateAnew(log.c_str());
    ASSERT_TRUE(writer);
    ASSERT_TRUE(writer->Write("fresh", 5));
    ASSERT_TRUE(writer->Close());
    EXPECT_EQ("fresh", testutil::ReadFile(log));

    std::string folder = tmp.folder("taken");
    tmp.file("taken/inside", "");
    EXPECT_FALSE(disk.CreateAnew(folder.c_str()));
    EXPECT_EQ(EEXIST, errno);
}

// A file that is not there yet is written whole under its own name, with
// the mode asked for, and no temporary is left; one that is there is
// replaced and keeps its mode.
TEST(DiskInterface, ANewFileIsWrittenWholeAndAnOldOneReplaced)
{
    testutil::TempFolder tmp;
    DiskInterface& disk = DiskInterface::Get();
    std::string path = tmp.path("A.h");
    mode_t const mask = umask(022);
    ASSERT_TRUE(disk.ReplaceFile(path.c_str(), "one", 3, 0750, nullptr));
    EXPECT_EQ("one", testutil::ReadFile(path));
    struct stat record;
    ASSERT_EQ(0, stat(path.c_str(), &record));
    EXPECT_EQ(0750u, record.st_mode & 07777);
    EXPECT_NE(0, access(tmp.path(".A.h.mosa-new").c_str(), F_OK));

    ASSERT_EQ(0, chmod(path.c_str(), 0640));
    ASSERT_TRUE(disk.ReplaceFile(path.c_str(), "two", 3, 0666, nullptr));
    EXPECT_EQ("two", testutil::ReadFile(path));
    ASSERT_EQ(0, stat(path.c_str(), &record));
    EXPECT_EQ(0640u, record.st_mode & 07777);
    umask(mask);
}
