/*
 * Tests the File helpers that split a path into folder and name, record and restore a file's
 * modification time, and set that time, plus FileStat clearing its record when a stat fails. The
 * time tests work on files in a fresh temporary folder.
 */
#include "base/File.h"
#include "base/FileStat.h"

#include "../Captured.h"
#include "../scanner/TempFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <sys/stat.h>
#include <utime.h>

namespace {

// Returns -1 when the file cannot be stat'ed, a value none of the times set in these tests equals.
time_t ModTime(std::string const& path)
{
    struct stat record;
    return ::stat(path.c_str(), &record) == 0 ? record.st_mtime : -1;
}

void SetTime(std::string const& path, time_t t)
{
    // utime takes both the access and the modification time; both get t.
    utimbuf times{t, t};
    ASSERT_EQ(0, ::utime(path.c_str(), &times));
}

TEST(File, ExtractPathAndName)
{
    struct Case { char const* path; char const* folder; char const* name; };
    // Both slash kinds separate folder from name. A trailing separator gives an empty name, and a
    // single leading one gives an empty folder.
    Case const cases[] = {
        {"/x", "", "x"},
        {"a/b/c", "a/b", "c"},
        {"a/b/", "a/b", ""},
        {"abc", "", "abc"},
        {"a\\b/c\\d", "a\\b/c", "d"},
        {"a/b\\c", "a/b", "c"},
        {"", "", ""},
    };
    for (Case const& c : cases) {
        EXPECT_STREQ(c.folder, File::ExtractFilePath(c.path)) << c.path;
        EXPECT_STREQ(c.name, File::ExtractFileName(c.path)) << c.path;
    }
}

TEST(File, RestoresTheRecordedModificationTime)
{
    testutil::TempFolder tmp;
    std::string path = tmp.file("append.txt", "old");
    SetTime(path, 1000000);

    File file(path.c_str());
    EXPECT_FALSE(file.RestoreMTime()) << "no time recorded yet";
    ASSERT_TRUE(file.ReadTime());
    EXPECT_EQ(1000000, file.GetStat().st_mtime);

    // Rewriting the file and moving its time to 2000000 leaves the record alone, so RestoreMTime
    // puts back 1000000.
    tmp.file("append.txt", "new");
    SetTime(path, 2000000);
    EXPECT_TRUE(file.RestoreMTime());
    EXPECT_EQ(1000000, ModTime(path));

    EXPECT_FALSE(File().ReadTime());
    EXPECT_FALSE(File(tmp.path("missing").c_str()).ReadTime());
}

TEST(File, SetMTimeReportsFailures)
{
    testutil::TempFolder tmp;
    std::string path = tmp.file("f", "");
    EXPECT_TRUE(File::SetMTime(path.c_str(), FileTime(1234567)));
    EXPECT_EQ(1234567, ModTime(path));

    std::string missing = tmp.path("missing");
    testutil::Captured captured;
    // On a missing file utime fails with ENOENT, whose value 2 ends the printed report.
    EXPECT_FALSE(File::SetMTime(missing.c_str(), FileTime(0)));
    // A time that ctime cannot render must not crash the report.
    EXPECT_FALSE(File::SetMTime(missing.c_str(), FileTime(LLONG_MAX)));
    std::string out = captured.All();
    EXPECT_EQ(0u, out.find("utime ")) << out;
    EXPECT_NE(std::string::npos, out.find("failed: 2\n")) << out;
}

TEST(FileStat, ClearsTheRecordOnFailure)
{
    testutil::TempFolder tmp;
    FileStat record;
    EXPECT_TRUE(File::stat(tmp.path().c_str(), record));
    EXPECT_TRUE(record.is_dir());
    // A failed stat resets the record, so the folder flag and time from the earlier call do not
    // linger.
    EXPECT_FALSE(record.stat(tmp.path("missing").c_str()));
    EXPECT_FALSE(record.is_dir());
    EXPECT_EQ(0, record.st_mtime);
    EXPECT_TRUE(record.stat(tmp.file("f").c_str()));
    EXPECT_FALSE(record.is_dir());
}

} // namespace
