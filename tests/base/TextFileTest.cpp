/*
 * Checks TextFile against real files in a temporary folder. Load and GetFileContent must read
 * every byte, and a failed load must leave the earlier content alone. Save must follow its flags
 * and replace the whole file, and GetFileContent must split a file into lines after the lines
 * already held. Write puts exact bytes on disk, and Lines turns a StringArray into a vector for
 * comparison.
 */
#include "base/TextFile.h"

#include "../scanner/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using testutil::ReadFile;

void Write(std::string const& path, std::string const& bytes)
{
    // Binary mode, so NULs and line ends reach the file unchanged; the temporary stream closes at
    // the end of the statement.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> Lines(StringArray const& lines)
{
    std::vector<std::string> result;
    for (int i = 0; i < lines.GetCount(); ++i)
        result.push_back(lines[i].GetBuffer());
    return result;
}

TEST(TextFile, LoadKeepsEveryByteOfALargeFile)
{
    testutil::TempFolder tmp;
    std::string bytes;
    // The values 0 to 250 repeat, so the content holds NULs and high bytes, and the length check
    // catches a read that stops at the first NUL.
    for (int i = 0; i < 200000; ++i)
        bytes += static_cast<char>(i % 251);
    std::string path = tmp.path("big.bin");
    Write(path, bytes);

    TextFile file(path.c_str());
    ASSERT_TRUE(file.Load());
    ASSERT_EQ(bytes.size(), file.GetContent().GetLength());
    // Compared by length, because the buffer holds NULs.
    EXPECT_EQ(bytes, std::string(file.GetContent().GetBuffer(), file.GetContent().GetLength()));

    Str content("old");
    // The old text "old" must give way to all 200000 bytes.
    EXPECT_TRUE(TextFile::GetFileContent(path.c_str(), content));
    EXPECT_EQ(bytes.size(), content.GetLength());
}

TEST(TextFile, FailedLoadsLeaveTheContent)
{
    testutil::TempFolder tmp;
    std::string folder = tmp.folder("dir");
    TextFile file;
    // The failed Save still leaves "kept" as the content, which each failed load below must not
    // change.
    EXPECT_FALSE(file.Save("kept", true, true)) << "no file name";
    EXPECT_FALSE(file.Load(tmp.path("missing").c_str()));
    EXPECT_STREQ("kept", file.GetContent());
    // A folder, a pipe without a writer and an endless device are no plain
    // files: false at once, not a wait or an endless read.
    ASSERT_EQ(0, ::mkfifo(tmp.path("pipe").c_str(), 0666));
    for (std::string const& path : {folder, tmp.path("pipe"), std::string("/dev/zero")}) {
        EXPECT_FALSE(file.Load(path.c_str())) << path;
        EXPECT_STREQ("kept", file.GetContent());
    }

    Str content("unchanged");
    StringArray lines;
    // Both forms of GetFileContent, string and lines, leave their output untouched for a missing
    // path or a folder.
    EXPECT_FALSE(TextFile::GetFileContent(tmp.path("missing").c_str(), content));
    EXPECT_FALSE(TextFile::GetFileContent(folder.c_str(), content));
    EXPECT_FALSE(TextFile::GetFileContent(folder.c_str(), lines));
    EXPECT_STREQ("unchanged", content);
    EXPECT_EQ(0, lines.GetCount());

    Write(tmp.path("empty"), "");
    // An empty file is a success with empty content, unlike a missing one.
    EXPECT_TRUE(TextFile::GetFileContent(tmp.path("empty").c_str(), content));
    EXPECT_TRUE(content.IsEmpty());
}

TEST(TextFile, SaveFlags)
{
    testutil::TempFolder tmp;
    std::string path = tmp.path("out.txt");
    TextFile file(path.c_str());

    EXPECT_FALSE(file.Save("x", false, true)) << "missing file without create";
    // With the second flag true, even an empty text makes the file, with no bytes.
    EXPECT_TRUE(file.Save("", true, true));
    EXPECT_EQ("", ReadFile(path));

    // A save always replaces the whole file; no old tail survives.
    EXPECT_TRUE(file.Save("long old text", true, true));
    EXPECT_TRUE(file.Save("NEW", false, false));
    EXPECT_EQ("NEW", ReadFile(path));
    EXPECT_TRUE(file.Save("NEW", true, false));
    EXPECT_EQ("NEW", ReadFile(path));

    // A device without room takes nothing: the save fails.
    TextFile full("/dev/full");
    EXPECT_FALSE(full.Save("text", false, true));
    // 64 KiB of text, so the failure also shows on a large write, not only on a small one.
    Str text64k(std::string(65536, 'x').c_str());
    EXPECT_FALSE(TextFile::WriteFileContent("/dev/full", text64k));

    Str text("whole");
    EXPECT_TRUE(TextFile::WriteFileContent(path.c_str(), text));
    EXPECT_EQ("whole", ReadFile(path));

    TextFile lines;
    lines.AddLine("a");
    lines.AddLine("b");
    // AddLine builds the content in memory, ending each line with "\n".
    EXPECT_STREQ("a\nb\n", lines.GetContent());
}

TEST(TextFile, GetLines)
{
    struct Case { std::string content; std::vector<std::string> lines; };
    // "\r\n" and "\n" end lines, and a final line end leaves an empty last line. A lone "\r" at
    // the end stays in the text, and "\r\r\n" counts as one line end. Reading stops at a NUL byte,
    // so "c" and "d" are lost.
    Case const cases[] = {
        {"a\r\nb\n", {"a", "b", ""}},
        {"a\nb\r", {"a", "b\r"}},
        {"a\r\r\n\nb", {"a", "", "b"}},
        {"", {""}},
        {std::string("a\nb\0c\nd", 7), {"a", "b"}},
    };
    testutil::TempFolder tmp;
    for (Case const& c : cases) {
        std::string path = tmp.path("lines");
        Write(path, c.content);
        StringArray lines;
        // The file's lines must follow "before", so GetFileContent appends rather than replaces.
        lines.Add("before");
        ASSERT_TRUE(TextFile::GetFileContent(path.c_str(), lines));
        std::vector<std::string> expected = {"before"};
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        EXPECT_EQ(expected, Lines(lines)) << c.content;
    }
}

} // namespace
