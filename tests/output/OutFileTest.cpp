/*
 * Tests OutFile. It holds generated text until Close and then compares it with what the file
 * already contains. The tests cover getting back the old modification time after an identical
 * regeneration, a file that is closed twice and grows, byte-exact comparison, creating folders,
 * reading backslashes as slashes, and reporting write failures. The later tests check how
 * SaveTokens emits line directives and applies start and stop texts, write conditions, Java-like
 * suffixes, includes inside an open namespace and carriage returns. Each fixture test gets its own
 * temp folder, and an OptionGuard member restores the options afterwards.
 */
#include "output/OutFile.h"

#include "base/Diagnostics.h"
#include "compose/SourceFiles.h"
#include "output/CppFile.h"

#include "../Captured.h"
#include "OptionGuard.h"
#include "../parser/Scanned.h"
#include "../scanner/TempFolder.h"
#include "../RunConfig.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <sys/stat.h>
#include <utime.h>

namespace {

using testutil::ReadFile;
using testutil::MTime;

// Sets both the access time and the modification time of the path to t; a failed ASSERT returns
// only from this helper, not from the calling test.
void SetMTime(std::string const& path, time_t t)
{
    struct utimbuf times = {t, t};
    ASSERT_EQ(0, ::utime(path.c_str(), &times));
}

// The text one SaveTokens call writes over the whole scanned unit (or from
// the first token with the given text).
std::string Written(std::string const& path, Scanned const& source, char const* startAfter = nullptr,
                    char const* stopAt = nullptr, Lex::Token* first = nullptr)
{
    // Each call opens, writes and closes a new OutFile for the path, so the text read back holds
    // only this call's output.
    OutFile file(path.c_str(), testutil::RunConfig());
    file.SaveTokens(first ? first : source.unit.first(), nullptr, startAfter, stopAt);
    file.Close();
    return ReadFile(path);
}

class OutFileTest : public testing::Test {
protected:
    testutil::TempFolder m_folder;
    // false keeps line directives on unless a test sets its own guard; nullptr leaves the
    // namespace option as it is.
    testutil::OptionGuard m_options{false, nullptr};
};

TEST_F(OutFileTest, IdenticalRegenerationGetsTheOldTimeBack)
{
    std::string path = m_folder.file("X.h", "int a;\n");
    // Going 100 seconds back lets the check tell a restored time apart from the current time.
    time_t old = time(nullptr) - 100;
    SetMTime(path, old);
    OutFile same(path.c_str(), testutil::RunConfig());
    same.SaveString("int a;\n");
    same.Close();
    EXPECT_FALSE(same.HasDataChanged());
    EXPECT_TRUE(same.RestoreMTime());
    EXPECT_EQ(old, MTime(path));

    OutFile changed(path.c_str(), testutil::RunConfig());
    changed.SaveString("int b;\n");
    changed.Close();
    EXPECT_TRUE(changed.HasDataChanged());
    EXPECT_EQ("int b;\n", ReadFile(path));

    // A file that did not exist before counts as changed and has no old time to restore.
    OutFile fresh(m_folder.path("New.h").c_str(), testutil::RunConfig());
    fresh.SaveString("x");
    fresh.Close();
    EXPECT_TRUE(fresh.HasDataChanged());
    EXPECT_FALSE(fresh.RestoreMTime());

    // Neither saved to nor closed: it reports no change, nothing is restored, and MTime gives 0
    // for the missing path.
    OutFile untouched(m_folder.path("Never.h").c_str(), testutil::RunConfig());
    EXPECT_FALSE(untouched.HasDataChanged());
    EXPECT_FALSE(untouched.RestoreMTime());
    EXPECT_EQ(0, MTime(m_folder.path("Never.h")));
}

TEST_F(OutFileTest, AFileOpenedAgainGrowsAndIsWrittenWhole)
{
    // Written at once, and held back in a buffer until it is replayed: each
    // closing writes what the file held then, and the last one everything.
    for (bool held : {false, true}) {
        SCOPED_TRACE(held ? "held back" : "at once");
        std::string path = m_folder.path(held ? "Held.h" : "Now.h");
        OutFile file(path.c_str(), testutil::RunConfig());
        DiagnosticsBuffer kept(true);
        {
            std::unique_ptr<DiagnosticsBuffer::Scope> keep;
            // While the Scope holds kept, output is kept back until Replay; without it, each Close
            // writes at once.
            if (held)
                keep = std::make_unique<DiagnosticsBuffer::Scope>(kept);
            file.SaveString("int a;\n");
            file.Close();
            if (!held) {
                EXPECT_EQ("int a;\n", ReadFile(path));
            }
            file.SaveString("int b;\n");
            file.Close();
        }
        kept.Replay();
        // Both closes leave the file holding both strings, so the second Close wrote the whole
        // accumulated text, not just what came after the first.
        EXPECT_EQ("int a;\nint b;\n", ReadFile(path));
    }
}

TEST_F(OutFileTest, ComparisonSeesBytesBehindANul)
{
    std::string path = m_folder.path("Bin.h");
    // Five bytes with a NUL in the middle; only the last byte differs from what is written next,
    // so a comparison that stopped at the NUL would find no change.
    std::ofstream(path, std::ios::binary).write("ab\0cd", 5);
    OutFile file(path.c_str(), testutil::RunConfig());
    file.GetStream()->write("ab\0ce", 5);
    file.Close();
    EXPECT_TRUE(file.HasDataChanged());
}

TEST_F(OutFileTest, MissingFoldersAreCreatedAndBackslashesReadAsSlashes)
{
    OutFile deep(m_folder.path("a/b/c/X.h").c_str(), testutil::RunConfig());
    deep.SaveString("x");
    deep.Close();
    EXPECT_EQ("x", ReadFile(m_folder.path("a/b/c/X.h")));

    std::string windows = m_folder.path("d\\e\\Y.h");
    OutFile back(windows.c_str(), testutil::RunConfig());
    back.SaveString("y");
    back.Close();
    EXPECT_EQ("y", ReadFile(m_folder.path("d/e/Y.h")));

    OutFileList list{testutil::RunConfig()};
    // Backslashes and slashes name the same file object in the list; GetOpenFile returns null for
    // a path never requested, and CloseAll empties the list.
    OutFile* first = list.GetFileObject(m_folder.path("out\\X.h").c_str());
    EXPECT_EQ(first, list.GetFileObject(m_folder.path("out/X.h").c_str()));
    EXPECT_EQ(first, list.GetOpenFile(m_folder.path("out\\X.h").c_str()));
    EXPECT_EQ(nullptr, list.GetOpenFile(m_folder.path("out/Y.h").c_str()));
    list.CloseAll();
    EXPECT_EQ(0, list.GetCount());
}

TEST_F(OutFileTest, UnwritableFileIsAnErrorAndNeverUnchanged)
{
    // A plain file stands where a folder must be, so the write fails with "Not a directory"; the
    // two saves still produce a single error line.
    m_folder.file("plain", "a file where a folder should be");
    OutFile file(m_folder.path("plain/X.h").c_str(), testutil::RunConfig());
    testutil::Captured captured;
    file.SaveString("x");
    file.SaveString("y");
    file.Close();
    std::string console = captured.All();
    EXPECT_EQ("mosa++ : error: cannot write file " + m_folder.path("plain/X.h") + ": Not a directory\n", console);
    EXPECT_TRUE(file.HasDataChanged());
    EXPECT_FALSE(file.RestoreMTime());
}

TEST_F(OutFileTest, AFailedWriteKeepsTheOldFileAndLeavesNoTemporary)
{
    // A folder standing at the temporary name makes the write fail after
    // the old content was read.
    std::string path = m_folder.file("X.h", "old content\n");
    m_folder.folder(".X.h.mosa-new");
    m_folder.file(".X.h.mosa-new/blocker");
    OutFile file(path.c_str(), testutil::RunConfig());
    testutil::Captured captured;
    file.SaveString("new content\n");
    EXPECT_EQ("old content\n", testutil::ReadFile(path)) << "nothing lands before the file is closed";
    file.Close();
    std::string console = captured.All();
    EXPECT_NE(std::string::npos, console.find("error: cannot write file " + path)) << console;
    EXPECT_EQ("old content\n", testutil::ReadFile(path));
    EXPECT_TRUE(file.HasDataChanged());
}

TEST_F(OutFileTest, SourceFileOfTheRunIsNeverOverwritten)
{
    std::string source = m_folder.file("Foo.h", "class Foo {};\n");
    // With Foo.h registered as a source of the run, writing to "./Foo.h" fails, because that form
    // still names the same file; the list is cleared right after the capture.
    SourceFiles::Current().Add(source.c_str());
    OutFile file(m_folder.path("./Foo.h").c_str(), testutil::RunConfig());
    testutil::Captured captured;
    file.SaveString("overwritten");
    file.Close();
    std::string console = captured.All();
    SourceFiles::Current().Clear();
    EXPECT_NE(std::string::npos, console.find("error: cannot write file")) << console;
    EXPECT_EQ("class Foo {};\n", ReadFile(source));
    EXPECT_TRUE(file.HasDataChanged());
}

TEST_F(OutFileTest, DirectivesStartEachRangeAndFollowLineJumps)
{
    Scanned source("int x;\nint gone;\nint y;\n", "m/t.h");
    // Remove "\nint gone;": the line break of line 2 follows "x;" directly.
    Lex::Token* end = source("gone")->next()->next();
    for (Lex::Token* t = source(";")->next(); t != end;) {
        Lex::Token* next = t->next();
        t->delete_token();
        t = next;
    }
    std::string path = m_folder.path("X.h");
    EXPECT_EQ("\n#line 1 \"m/t.h\"\nint x;\n#line 2 \"m/t.h\"\n\nint y;\n", Written(path, source));

    // A token without source position in between: the next module token
    // gets a directive again.
    Lex::Token* inserted = new Lex::Token(Lex::TOK_STRING_VAL, Lex::Token::cpp_id, "/*new*/");
    source("x")->AddTokenAfter(*inserted);
    EXPECT_EQ("\n#line 1 \"m/t.h\"\nint x/*new*/\n#line 1 \"m/t.h\"\n;\n#line 2 \"m/t.h\"\n\nint y;\n",
              Written(path, source));

    testutil::OptionGuard noLine(true, nullptr);
    // With no-line set, no directives are written and the empty line left by the deletion is gone
    // as well.
    EXPECT_EQ("int x/*new*/;\nint y;\n", Written(path, source));
}

TEST_F(OutFileTest, StartAfterAndStopAtTexts)
{
    testutil::OptionGuard noLine(true, nullptr);
    Scanned source("class A {} ; int z; int w;");
    std::string path = m_folder.file("X.h", "old");
    // A start text that never occurs writes nothing. With ";" as the start text, everything after
    // the first ";" is written. Starting at "}" and stopping at ";" writes "} ;", so the stop
    // token itself is included.
    EXPECT_EQ("", Written(path, source, "no such text"));
    EXPECT_EQ("} ;", Written(path, source, nullptr, ";", source("}")));
    EXPECT_EQ(" int z; int w;", Written(path, source, ";"));
}

TEST_F(OutFileTest, TokensWithAClearedWriteConditionAreLeftOut)
{
    testutil::OptionGuard noLine(true, nullptr);
    Scanned source("int a; int b;");
    char off = 0, on = 1;
    // A condition pointing at 0 drops that token ("a"), one pointing at 1 keeps it ("b").
    source("a")->set_condition(&off);
    source("b")->set_condition(&on);
    EXPECT_EQ("int ; int b;", Written(m_folder.path("X.h"), source));
}

TEST_F(OutFileTest, JavaLikeFileCommentsOutTheLayerLineAndKeepsThrowAsWritten)
{
    Scanned source("layer foo;\nvoid f() throws E { throw new E(); }\n", "F.jak");
    // ".JAVA", matched whatever its case, comments out both the directive and the layer line,
    // ".cs" only the layer line and ".h" neither; "throws" and "throw new" stay as written in all
    // three.
    EXPECT_EQ("\n//#line 1 \"F.jak\"\n//layer foo;\nvoid f() throws E { throw new E(); }\n",
              Written(m_folder.path("F.JAVA"), source));
    EXPECT_EQ("\n#line 1 \"F.jak\"\n//layer foo;\nvoid f() throws E { throw new E(); }\n",
              Written(m_folder.path("F.cs"), source));
    EXPECT_EQ("\n#line 1 \"F.jak\"\nlayer foo;\nvoid f() throws E { throw new E(); }\n",
              Written(m_folder.path("F.h"), source));
}

TEST_F(OutFileTest, IncludeInsideAnOpenNamespaceIsMovedOut)
{
    testutil::OptionGuard options(true, "N");
    Scanned source("int a;\n#include \"b.h\"\nint c;\n");
    std::string path = m_folder.path("X.h");
    {
        OutFile file(path.c_str(), testutil::RunConfig());
        CppFile frame(&file);
        // While namespace N is open, the include is written after the namespace is closed, and the
        // namespace is opened again before "int c;".
        frame.OpenNS();
        file.SaveTokens(source.unit.first(), nullptr, nullptr, nullptr);
        frame.CloseNS();
    }
    EXPECT_EQ("namespace N{\nint a;\n\n\n} //end namespace N\n#include \"b.h\"\nnamespace N{\nint c;\n"
              "\n\n} //end namespace N\n",
              ReadFile(path));

    // No namespace open: the include stays where it is.
    EXPECT_EQ("int a;\n#include \"b.h\"\nint c;\n", Written(path, source));
}

TEST_F(OutFileTest, CarriageReturnsStayWhereTheModuleHasThem)
{
    testutil::OptionGuard noLine(true, nullptr);
    Scanned source("int a;\r\n/* x\r\ny */ \rint b; \\\r\n\r\n");
    // "\r\n", a lone "\r" and a backslash followed by CR LF all come back byte for byte.
    EXPECT_EQ("int a;\r\n/* x\r\ny */ \rint b; \\\r\n\r\n", Written(m_folder.path("X.h"), source));
}

} // namespace
