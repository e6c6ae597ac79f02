/*
 * Tests ScannerMessages, which sends what the Lex scanner writes, through its ErrorStream and its
 * message_output, into the Diagnostics engine. Each test installs it, collects the engine's
 * entries through Captured, and resets the error and warning counts before and after, because
 * those counts are shared with every other test. The first test checks the kind, stream and text
 * of each severity. The second checks a message that carries a file location.
 */
#include "compose/ScannerMessages.h"

#include "../Captured.h"
#include "scanner/ErrorStream.h"

#include <gtest/gtest.h>

namespace {

// The scanner's console lines reach the engine for standard error, of the
// kind their severity gives, counted like the log's own messages; its last
// words and notes keep their streams.
TEST(ScannerMessages, ForwardsIntoTheEngine)
{
    // Both tests call Install, so neither relies on the other having run first.
    ScannerMessages::Install();
    testutil::Captured captured;
    Diagnostics::ResetCounts();
    Lex::ErrorStream console;
    console << Lex::sev_fatal << "f" << Lex::endMessage;
    console << Lex::sev_error << "e" << Lex::endMessage;
    console << Lex::sev_warning << "w" << Lex::endMessage;
    console << Lex::sev_message << "m" << Lex::endMessage;
    console << "n" << Lex::endMessage;
    Lex::message_output().failure("out of memory\n");
    Lex::message_output().note("utime 5 failed: 1\n");

    struct Expected {
        DiagKind kind;
        DiagStream stream;
        char const* text;
    };
    // Fatal and error both become Error entries, which is why the error count below is two.
    // Message and the line without a severity become Info, failure goes to standard error, and
    // note goes to standard output.
    Expected const expected[] = {
        {DiagKind::Error, DiagStream::Err, "fatal: f\n"},   {DiagKind::Error, DiagStream::Err, "error: e\n"},
        {DiagKind::Warning, DiagStream::Err, "warning: w\n"}, {DiagKind::Info, DiagStream::Err, "message: m\n"},
        {DiagKind::Info, DiagStream::Err, "n\n"},           {DiagKind::Failure, DiagStream::Err, "out of memory\n"},
        {DiagKind::Info, DiagStream::Out, "utime 5 failed: 1\n"},
    };
    auto const& entries = captured.Consumer().Entries();
    ASSERT_EQ(std::size(expected), entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(expected[i].kind, entries[i].kind) << i;
        EXPECT_EQ(expected[i].stream, entries[i].stream) << i;
        EXPECT_EQ(expected[i].text, entries[i].text) << i;
    }
    EXPECT_EQ(2, Diagnostics::GetErrorCount());
    EXPECT_EQ(1, Diagnostics::GetWarningCount());
    Diagnostics::ResetCounts();
}

// A message about a place in a file reads like the tool's own messages.
TEST(ScannerMessages, LocatedMessagesReadLikeTheLogs)
{
    ScannerMessages::Install();
    testutil::Captured captured;
    Diagnostics::ResetCounts();
    Lex::ErrorStream console;
    // The Location is written before the text as m.h(3), the same form the tool's own messages
    // use.
    console << Lex::sev_error << Lex::Location(Lex::Filename("m.h"), 3) << "Unknown token '`'" << Lex::endMessage;
    auto const& entries = captured.Consumer().Entries();
    ASSERT_EQ(1u, entries.size());
    EXPECT_EQ(DiagKind::Error, entries[0].kind);
    EXPECT_EQ(DiagStream::Err, entries[0].stream);
    EXPECT_EQ("m.h(3) : error: Unknown token '`'\n", entries[0].text);
    EXPECT_EQ(1, Diagnostics::GetErrorCount());
    Diagnostics::ResetCounts();
}

} // namespace
