#include "base/DiskInterface.h"

#include "base/Directory.h"
#include "base/TextFile.h"
#include "scanner/ErrorCollector.h"

#include "../scanner/TempFolder.h"
#include "VirtualDisk.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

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

// Folders made, files replaced, read, renamed and removed below a folder of
// the virtual disk stay in memory.
TEST(DiskInterface, TheVirtualDiskKeepsWhatIsWrittenInItsFolders)
{
    testutil::VirtualDisk disk;
    disk.AddFolder("/virtual");
    EXPECT_STREQ("/virtual/out/sub", Directory::MakeFolder("/virtual/out/sub"));
    DiskInterface& run = DiskInterface::Get();
    ASSERT_TRUE(run.ReplaceFile("/virtual/out/sub/A.h", "a\0b", 3, 0666));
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
