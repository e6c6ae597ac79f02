/*
 * Tests the process-wide error log. Each message goes to the console and, while a log file is
 * open, becomes an escaped MSG element inside a <log> wrapper. Messages also feed the run's error
 * and warning counts, and a failed console or log write marks the run failed. The log is shared
 * static state, so the fixture closes any open log around each test, and tests that exit or must
 * fail writes do so in forked children. The file also checks Escape, PrintStream flush failures
 * and XmlString building and searching.
 */
#include "base/ErrorLog.h"
#include "base/PrintStream.h"
#include "base/XmlString.h"
#include "scanner/ErrorSink.h"
#include "scanner/Token.h"

#include "../Captured.h"
#include "../scanner/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using testutil::ReadFile;

// Each test owns the log it opens.
class ErrorLogTest : public testing::Test {
protected:
    // Closing first keeps a log left open by an earlier test from taking this test's messages;
    // closing in TearDown writes out a log a failed assertion left open.
    void SetUp() override { ErrorLog::CloseLogFile(); }
    void TearDown() override { ErrorLog::CloseLogFile(); }

    // Console output and log element of one message.
    template <class Issue>
    std::pair<std::string, std::string> Message(Issue issue)
    {
        std::string path = m_folder.path("mosac.log.xml");
        ErrorLog::InitLogFile(path.c_str());
        testutil::Captured captured;
        issue();
        std::string console = captured.All();
        ErrorLog::CloseLogFile();
        std::string log = ReadFile(path);
        // rfind starting at position 0 can only match at the very start, so this checks that the
        // file begins with the opening tag.
        EXPECT_EQ(0u, log.rfind("<log>\n", 0));
        EXPECT_EQ(log.size() - 7, log.rfind("</log>\n"));
        // The opening tag takes 6 characters and the closing one 7, so starting at 6 and taking
        // size minus 13 leaves only the elements; a 50-byte file yields the 37 bytes between the
        // tags.
        return {console, log.substr(6, log.size() - 13)};
    }

    testutil::TempFolder m_folder;
};

TEST_F(ErrorLogTest, ConsoleLineAndElement)
{
    struct Case {
        void (*issue)();
        char const* console;
        char const* element;
    };
    // The console line takes the form file(line) : type: text. A null file prints the program
    // name, a line of 0 is left off the console but kept in an error element, and OnInfo prints
    // nothing on the console. Only the log's attribute values and text are XML-encoded, while
    // control bytes are escaped in both.
    Case const cases[] = {
        {[] { ErrorLog::OnError("x", "a.h", 12); },
         "a.h(12) : error: x\n", "<MSG type=\"error\" file=\"a.h\" line=\"12\" >x</MSG>\n"},
        {[] { ErrorLog::OnUserInfo("x", nullptr, 0); },
         "mosa++ : info: x\n", "<MSG type=\"info\" file=\"\" >x</MSG>\n"},
        {[] { ErrorLog::OnInfo("x"); },
         "", "<MSG type=\"info_ext\" file=\"\" >x</MSG>\n"},
        {[] { ErrorLog::OnWarning("w", "b.cpp", -3); },
         "b.cpp(-3) : warning: w\n", "<MSG type=\"warning\" file=\"b.cpp\" line=\"-3\" >w</MSG>\n"},
        {[] { ErrorLog::OnError("e", "", 0); },
         " : error: e\n", "<MSG type=\"error\" file=\"\" line=\"0\" >e</MSG>\n"},
        {[] { ErrorLog::OnError("e", "", 4); },
         "(4) : error: e\n", "<MSG type=\"error\" file=\"\" line=\"4\" >e</MSG>\n"},
        {[] { ErrorLog::PrintMsg("info", "<CLASS_NAME /> & \"q\"", "a<b>&\".h", 1); },
         "a<b>&\".h(1) : info: <CLASS_NAME /> & \"q\"\n",
         "<MSG type=\"info\" file=\"a&lt;b&gt;&amp;&quot;.h\" line=\"1\" >"
         "&lt;CLASS_NAME /&gt; &amp; &quot;q&quot;</MSG>\n"},
        // Control bytes in names stay on the one line, in the log as well.
        {[] { ErrorLog::OnError("module 'a\tb' of layer 'L\x7f'", "L/a\nb.h", 2); },
         "L/a\\nb.h(2) : error: module 'a\\tb' of layer 'L\\x7f'\n",
         "<MSG type=\"error\" file=\"L/a\\nb.h\" line=\"2\" >module 'a\\tb' of layer 'L\\x7f'</MSG>\n"},
        {[] { ErrorLog::PrintMsg(nullptr, nullptr, nullptr, 0); },
         "mosa++ : info: \n", "<MSG type=\"info\" file=\"\" ></MSG>\n"},
    };
    // Message opens a fresh log for every case, so each result holds exactly one element.
    for (Case const& c : cases) {
        auto result = Message(c.issue);
        EXPECT_EQ(c.console, result.first);
        EXPECT_EQ(c.element, result.second);
    }
}

// A token's location supplies the file and line. A token without one falls back to the program
// name on the console, and to an empty file with no line attribute in the log.
TEST_F(ErrorLogTest, TokenPositions)
{
    Lex::Token placed(Lex::TOK_ID, Lex::Token::identifier_id, "x");
    placed.location = Lex::Location(Lex::Filename("a.h"), 12);
    auto result = Message([&] { ErrorLog::OnError("bad", placed); });
    EXPECT_EQ("a.h(12) : error: bad\n", result.first);

    // Tokens inserted by the code model have no position.
    Lex::Token inserted(Lex::TOK_STRING_VAL, Lex::Token::cpp_id, "inline");
    result = Message([&] { ErrorLog::OnWarning("odd", inserted); });
    EXPECT_EQ("mosa++ : warning: odd\n", result.first);
    EXPECT_EQ("<MSG type=\"warning\" file=\"\" >odd</MSG>\n", result.second);

    // The test expects DebugMsg to print nothing to the console, even for a token that has a
    // position.
    testutil::Captured captured;
    ErrorLog::DebugMsg("quiet", placed);
    EXPECT_EQ("", captured.All());
}

// A second InitLogFile while a log is open is ignored: the path stays the first one and the second
// file is never created. Messages before opening or after closing reach only the console, and
// GetLogPath is empty whenever no log is open.
TEST_F(ErrorLogTest, OpeningAndClosing)
{
    std::string first = m_folder.path("first.xml");
    std::string second = m_folder.path("second.xml");
    EXPECT_STREQ("", ErrorLog::GetLogPath());
    testutil::Captured captured;
    ErrorLog::OnError("before");
    ErrorLog::InitLogFile(first.c_str());
    ErrorLog::InitLogFile(second.c_str());
    EXPECT_EQ(first, ErrorLog::GetLogPath().GetBuffer());
    ErrorLog::OnError("during");
    ErrorLog::CloseLogFile();
    ErrorLog::OnError("after");
    EXPECT_STREQ("", ErrorLog::GetLogPath());
    EXPECT_EQ("<log>\n<MSG type=\"error\" file=\"\" >during</MSG>\n</log>\n", ReadFile(first));
    EXPECT_FALSE(std::ifstream(second).good());

    // A path whose folder does not exist leaves no log open; Reset then clears the counts that the
    // errors above added.
    std::string missing = m_folder.path("no/such/folder/log.xml");
    ErrorLog::InitLogFile(missing.c_str());
    EXPECT_STREQ("", ErrorLog::GetLogPath());
    ErrorLog::Reset();
}

TEST_F(ErrorLogTest, ClosedAtProcessExit)
{
    // The child writes into this test's folder: forked, not started afresh
    // (it runs none of the pool's jobs).
    GTEST_FLAG_SET(death_test_style, "fast");
    std::string path = m_folder.path("exit.xml");
    // The child never calls CloseLogFile, so the closing tag the parent reads back must come from
    // the handlers that std::exit runs.
    EXPECT_EXIT(
        {
            ErrorLog::InitLogFile(path.c_str());
            ErrorLog::OnInfo("last");
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EQ("<log>\n<MSG type=\"info_ext\" file=\"\" >last</MSG>\n</log>\n", ReadFile(path));
}

TEST_F(ErrorLogTest, InfoExtIsKnownByItsText)
{
    // A copy of the type text goes to the log only, as the constant does.
    std::string type = "info_ext";
    // The std::string copy has a different address from the InfoExt constant, so a match here
    // shows that the type is compared by text and not by pointer.
    auto result = Message([&] { ErrorLog::PrintMsg(type.c_str(), "quiet", nullptr, 0); });
    EXPECT_EQ("", result.first);
    EXPECT_EQ("<MSG type=\"info_ext\" file=\"\" >quiet</MSG>\n", result.second);
}

TEST_F(ErrorLogTest, CountsTheErrorsAndWarningsOfARun)
{
    struct Case {
        char const* name;
        void (*issue)();
        int errors;
        int warnings;
    };
    Case const cases[] = {
        {"error", [] { ErrorLog::OnError("e"); }, 1, 0},
        {"error at a token",
         [] {
             Lex::Token placed(Lex::TOK_ID, Lex::Token::identifier_id, "x");
             ErrorLog::OnError("e", placed);
         },
         1, 0},
        {"copy of the error type", [] { ErrorLog::PrintMsg(std::string("error").c_str(), "e", nullptr, 0); }, 1, 0},
        {"warning", [] { ErrorLog::OnWarning("w", "a.h", 3); }, 0, 1},
        {"infos", [] { ErrorLog::OnUserInfo("i"); ErrorLog::OnInfo("x"); ErrorLog::PrintMsg(nullptr, "n", nullptr, 0); },
         0, 0},
        {"stream fatal, error, warning, message",
         [] {
             ErrorLog::OnReported(Lex::sev_fatal);
             ErrorLog::OnReported(Lex::sev_error);
             ErrorLog::OnReported(Lex::sev_warning);
             ErrorLog::OnReported(Lex::sev_message);
             ErrorLog::OnReported(Lex::sev_none);
         },
         2, 1},
    };
    // Each case runs its issue twice after Reset, so the expected counts are doubled. In the
    // stream case, fatal and error each count as an error and warning counts as a warning, giving
    // 4 errors and 2 warnings; message and none add nothing.
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ErrorLog::Reset();
        testutil::Captured captured;
        c.issue();
        c.issue();
        EXPECT_EQ(2 * c.errors, ErrorLog::GetErrorCount());
        EXPECT_EQ(2 * c.warnings, ErrorLog::GetWarningCount());
        // HasErrors follows the error count alone; warnings never set it.
        EXPECT_EQ(c.errors > 0, ErrorLog::HasErrors());
    }
    ErrorLog::Reset();
    EXPECT_FALSE(ErrorLog::HasErrors());
    EXPECT_EQ(0, ErrorLog::GetWarningCount());
}

TEST_F(ErrorLogTest, AnErrorFoundAgainIsReportedOncePerRun)
{
    ErrorLog::Reset();
    testutil::Captured captured;
    // A repeat is a call with the same text, file and line. Of these seven calls the second and
    // sixth repeat earlier ones, leaving five printed lines and five counted errors. An empty file
    // and a null file are different keys: the first prints as (2), the second with the program
    // name.
    ErrorLog::OnErrorOnce("again", "a.h", 2);
    ErrorLog::OnErrorOnce("again", "a.h", 2);
    ErrorLog::OnErrorOnce("again", "a.h", 3);
    ErrorLog::OnErrorOnce("again", "", 2);
    ErrorLog::OnErrorOnce("again", nullptr, 2);
    ErrorLog::OnErrorOnce("again", nullptr, 2);
    ErrorLog::OnErrorOnce("other", "a.h", 2);
    EXPECT_EQ("a.h(2) : error: again\na.h(3) : error: again\n(2) : error: again\nmosa++(2) : error: again\n"
              "a.h(2) : error: other\n",
              captured.All());
    EXPECT_EQ(5, ErrorLog::GetErrorCount());

    // The next run reports it anew.
    ErrorLog::Reset();
    // Clear drops the console text gathered so far, so only the next line is compared.
    captured.Clear();
    ErrorLog::OnErrorOnce("again", "a.h", 2);
    EXPECT_EQ("a.h(2) : error: again\n", captured.All());
    EXPECT_EQ(1, ErrorLog::GetErrorCount());
    ErrorLog::Reset();
}

// Writing fails in a child process, so that the failure stays out of this
// process's record; the exit code tells what the child observed.
TEST_F(ErrorLogTest, FailedWritesAreReportedAndMakeTheRunFail)
{
    // The children write into this test's folder: forked, not started
    // afresh (they run none of the pool's jobs).
    GTEST_FLAG_SET(death_test_style, "fast");
    // The flag is clear before any child runs, and failures inside forked children cannot set it
    // in this process.
    EXPECT_FALSE(ErrorLog::HasFailed());
    // A folder in the log's place: the log written under its temporary name
    // cannot replace it.
    std::string taken = m_folder.folder("taken.xml");
    // PrintMsg still reports success here. The failure appears only when CloseLogFile tries to put
    // the log in place of the folder: it returns false, marks the run failed and prints one line
    // on standard error, which the anchored pattern matches whole.
    EXPECT_EXIT(
        {
            ErrorLog::InitLogFile(taken.c_str());
            bool printed = ErrorLog::PrintMsg(ErrorLog::InfoExt, "lost", nullptr, 0);
            bool closed = ErrorLog::CloseLogFile();
            std::exit(printed && !closed && ErrorLog::HasFailed() ? 3 : 0);
        },
        testing::ExitedWithCode(3), "^mosa\\+\\+: cannot write the log file " + taken + ": Is a directory\n$");
    // After the child has exited, the parent checks that nothing is left under the log's dotted
    // temporary name.
    EXPECT_FALSE(std::ifstream(m_folder.path(".taken.xml.mosa-new")).good()) << "no temporary stays";
    // A device is not replaced, and a log that cannot be opened fails the run.
    EXPECT_EXIT(
        {
            ErrorLog::InitLogFile("/dev/null");
            ErrorLog::InitLogFile(m_folder.path("no/such/folder/log.xml").c_str());
            std::exit(ErrorLog::GetLogPath().IsEmpty() && ErrorLog::HasFailed() ? 3 : 0);
        },
        testing::ExitedWithCode(3), "cannot write file /dev/null: it is no plain file");

    // A console that takes nothing fails the run too, for errors on standard
    // error and information on standard output; the log is untouched.
    struct Console {
        char const* type;
        FILE* stream;
    };
    // Errors are written to standard error and info to standard output, so each stream in turn is
    // pointed at /dev/full, where every write fails.
    Console const consoles[] = {{ErrorLog::Error, stderr}, {ErrorLog::Info, stdout}};
    for (Console const& console : consoles) {
        std::string path = m_folder.path("kept.xml");
        // The console write fails, so PrintMsg returns false. The log itself closes normally and
        // still holds the message, which the parent reads back.
        EXPECT_EXIT(
            {
                if (!std::freopen("/dev/full", "w", console.stream))
                    std::exit(1);
                ErrorLog::InitLogFile(path.c_str());
                bool printed = ErrorLog::PrintMsg(console.type, "unseen", nullptr, 0);
                bool closed = ErrorLog::CloseLogFile();
                std::exit(!printed && closed && ErrorLog::HasFailed() ? 3 : 0);
            },
            testing::ExitedWithCode(3), "")
            << console.type;
        EXPECT_EQ(std::string("<log>\n<MSG type=\"") + console.type + "\" file=\"\" >unseen</MSG>\n</log>\n",
                  ReadFile(path))
            << console.type;
    }
}

// Escape keeps printable bytes and well-formed UTF-8 sequences as they are. Every other byte
// becomes a backslash escape: n, r and t for those controls, otherwise x and two lowercase hex
// digits. A null text gives an empty string.
TEST(ErrorLog, EscapeShowsControlBytesOnly)
{
    struct Case {
        char const* text;
        char const* shown;
    };
    Case const cases[] = {
        {"plain name_1.h", "plain name_1.h"},
        // Backslashes, quotes and UTF-8 characters are printable as they are;
        // a byte that is no part of a UTF-8 character is not (Latin-1 text).
        {"C:\\dir\\x.h \"q\" \xC3\xA4\xE2\x82\xAC \xFF", "C:\\dir\\x.h \"q\" \xC3\xA4\xE2\x82\xAC \\xff"},
        {"caf\xE9 \xC3 \xE2\x82 \xF0\x9F\x98\x80 \xED\xA0\x80", "caf\\xe9 \\xc3 \\xe2\\x82 \xF0\x9F\x98\x80 \\xed\\xa0\\x80"},
        {"\xEF\xBB\xBF" "B \xC2\x85 \xC2\xA0", "\\xef\\xbb\\xbf" "B \\xc2\\x85 \xC2\xA0"},
        {"a\nb\rc\td", "a\\nb\\rc\\td"},
        {"\x01\x1b[0m\x1f\x7f end", "\\x01\\x1b[0m\\x1f\\x7f end"},
        {"\n", "\\n"},
        {"", ""},
    };
    for (Case const& c : cases)
        EXPECT_STREQ(c.shown, ErrorLog::Escape(c.text).GetBuffer()) << c.text;
    EXPECT_STREQ("", ErrorLog::Escape(nullptr).GetBuffer());
}

TEST(PrintStream, AFailedFlushIsReported)
{
    // With standard output on /dev/full every flush fails, so both calls return false and the
    // stream keeps the failure in HasFailed.
    EXPECT_EXIT(
        {
            if (!std::freopen("/dev/full", "w", stdout))
                std::exit(1);
            PrintStream stream;
            bool first = stream.print("text");
            bool second = stream.println("line");
            std::exit(!first && !second && stream.HasFailed() ? 3 : 0);
        },
        testing::ExitedWithCode(3), "");
    // On a working standard output both calls return true, and println of empty text adds only the
    // newline.
    PrintStream fine;
    testutil::Captured captured;
    EXPECT_TRUE(fine.print("ok"));
    EXPECT_TRUE(fine.println(""));
    EXPECT_EQ("ok\n", captured.All());
    EXPECT_FALSE(fine.HasFailed());
}

TEST(XmlString, EncodeText)
{
    // Every ampersand is encoded, even one that already begins an entity, so &amp; becomes
    // &amp;amp;. Double quotes and angle brackets are encoded, and single quotes are kept.
    EXPECT_STREQ("a &amp;amp; &quot;b&quot; &lt;c&gt; 'd'", XmlString::EncodeText("a &amp; \"b\" <c> 'd'"));
}

TEST(XmlString, Builders)
{
    XmlString xml;
    // Each call returns the builder, so calls chain. Attribute text is inserted raw, Add puts its
    // content in unencoded (<t> stays <t>), AddText encodes, and Close writes just the end tag it
    // is given.
    xml.Open("a").Open("b", "k=\"v\"").AddSimple("c").Add("d", "<t>").Add("e", "x=\"1\"", "u").AddText("<&>").Close("a");
    EXPECT_STREQ("<a><b k=\"v\"><c /><d><t></d><e x=\"1\">u</e>&lt;&amp;&gt;</a>", xml);
}

TEST(XmlString, FindXml)
{
    XmlString xml;
    xml += "<r><item>one</item><empty /></r>";
    Str content;
    // The result is the offset of the tag's '<'. <r> takes 3 characters, so <item> starts at 3;
    // <r><item>one</item> takes 19, so <empty /> starts at 19.
    EXPECT_EQ(3, xml.FindXml("item", 0));
    EXPECT_EQ(19, xml.FindXml("empty", 0));
    // This overload answers 0 when there is no match or the start lies past the end, and -1 when
    // the name only begins a longer tag.
    EXPECT_EQ(0, xml.FindXml("none", 0));
    EXPECT_EQ(0, xml.FindXml("item", 99));
    EXPECT_EQ(-1, xml.FindXml("it", 0)); // "<it" occurs, but neither <it> nor <it />
    // The overload with content answers where the text begins (3 plus the 6 characters of <item>,
    // so 9) and fills content. A self-closing element answers 19, and no match answers -1.
    EXPECT_EQ(9, xml.FindXml("item", content, 0));
    EXPECT_STREQ("one", content);
    EXPECT_EQ(19, xml.FindXml("empty", content, 0));
    EXPECT_EQ(-1, xml.FindXml("none", content, 0));
}

} // namespace
