#include "base/Diagnostics.h"
#include "base/ErrorLog.h"
#include "base/RunState.h"

#include "../scanner/TempFolder.h"
#include "../Captured.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <thread>
#include <unistd.h>

namespace {

using testutil::ReadFile;

// The console writes standard output buffered and standard error at once:
// a text flushed before or after, or one whose standard output is flushed
// first, fixes where both streams meet. Written by a child process whose
// streams share one file.
TEST(Diagnostics, ConsoleKeepsTheInterleavingOfTheStreams)
{
    // The child writes into this test's folder: forked, not started afresh
    // (it runs none of the pool's jobs).
    GTEST_FLAG_SET(death_test_style, "fast");
    testutil::TempFolder tmp;
    std::string path = tmp.path("console.txt");
    EXPECT_EXIT(
        {
            if (!std::freopen(path.c_str(), "w", stdout) || dup2(fileno(stdout), 2) < 0)
                std::exit(1);
            Diagnostics::Report(DiagKind::Progress, DiagStream::Out, DiagFlush::None, "a\n");
            Diagnostics::Report(DiagKind::Error, DiagStream::Err, DiagFlush::OutBefore, "b\n");
            Diagnostics::Report(DiagKind::Progress, DiagStream::Out, DiagFlush::None, "c\n");
            Diagnostics::Report(DiagKind::Failure, DiagStream::Err, DiagFlush::None, "d\n");
            Diagnostics::Printf(DiagKind::Progress, DiagFlush::After, "%s %d\n", "e", 5);
            Diagnostics::Report(DiagKind::Listing, DiagStream::Err, DiagFlush::None, "f\n");
            Diagnostics::Report(DiagKind::Listing, DiagStream::Out, DiagFlush::None, "g\n");
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EQ("a\nb\nd\nc\ne 5\nf\ng\n", ReadFile(path));
}

TEST(Diagnostics, AFullConsoleFailsTheFlushedReport)
{
    EXPECT_EXIT(
        {
            if (!std::freopen("/dev/full", "w", stdout))
                std::exit(1);
            bool flushed = Diagnostics::Report(DiagKind::Info, DiagStream::Out, DiagFlush::After, "lost\n");
            std::exit(flushed ? 0 : 3);
        },
        testing::ExitedWithCode(3), "");
}

TEST(Diagnostics, CountsErrorsAndWarningsOnly)
{
    testutil::Captured captured;
    Diagnostics::ResetCounts();
    for (DiagKind kind : {DiagKind::Error, DiagKind::Warning, DiagKind::Warning, DiagKind::Recovered, DiagKind::Info,
                          DiagKind::Progress, DiagKind::Listing, DiagKind::Failure})
        Diagnostics::Report(kind, DiagStream::Out, DiagFlush::None, "x");
    Diagnostics::Count(DiagKind::Error);
    Diagnostics::Count(DiagKind::Info);
    EXPECT_EQ(2, Diagnostics::GetErrorCount());
    EXPECT_EQ(2, Diagnostics::GetWarningCount());
    EXPECT_TRUE(Diagnostics::HasErrors());
    Diagnostics::ResetCounts();
    EXPECT_EQ(0, Diagnostics::GetErrorCount());
    EXPECT_EQ(0, Diagnostics::GetWarningCount());
    EXPECT_FALSE(Diagnostics::HasErrors());
}

TEST(Diagnostics, CapturingKeepsKindStreamAndBytesInOrder)
{
    testutil::Captured captured;
    Diagnostics::Printf(DiagKind::Progress, DiagFlush::After, "%d files\n", 3);
    Diagnostics::Report(DiagKind::Error, DiagStream::Err, DiagFlush::OutBefore, std::string("n\0ul\n", 5));
    Diagnostics::Printf(DiagKind::Warning, DiagFlush::None, "%s", "");
    auto const& entries = captured.Consumer().Entries();
    ASSERT_EQ(3u, entries.size());
    EXPECT_EQ(DiagKind::Progress, entries[0].kind);
    EXPECT_EQ(DiagStream::Out, entries[0].stream);
    EXPECT_EQ(DiagKind::Error, entries[1].kind);
    EXPECT_EQ(DiagStream::Err, entries[1].stream);
    EXPECT_EQ(std::string("n\0ul\n", 5), entries[1].text);
    EXPECT_EQ(DiagKind::Warning, entries[2].kind);
    EXPECT_EQ("3 files\n", captured.Out());
    EXPECT_EQ(std::string("n\0ul\n", 5), captured.Err());
    EXPECT_EQ(std::string("3 files\nn\0ul\n", 13), captured.Consumer().All());
    captured.Clear();
    EXPECT_EQ("", captured.Consumer().All());
    Diagnostics::ResetCounts();
}

// Hands on nothing: a console that cannot be written.
struct FullConsole : DiagnosticConsumer {
    bool Handle(Diagnostic const&) override { return false; }
};

TEST(Diagnostics, ADeferringConsumerHandsOnInOrderWhenForwardedAndFailuresAtOnce)
{
    CapturingConsumer next;
    DeferringConsumer deferred(&next);
    {
        DiagnosticsGuard guard(deferred);
        Diagnostics::Printf(DiagKind::Progress, DiagFlush::After, "parsing..\n");
        Diagnostics::Report(DiagKind::Error, DiagStream::Err, DiagFlush::OutBefore, "e\n");
        Diagnostics::Report(DiagKind::Failure, DiagStream::Err, DiagFlush::None, "f\n");
    }
    EXPECT_EQ("f\n", next.All());
    EXPECT_TRUE(deferred.Forward());
    ASSERT_EQ(3u, next.Entries().size());
    EXPECT_EQ(DiagKind::Error, next.Entries()[2].kind);
    EXPECT_EQ("f\nparsing..\ne\n", next.All());
    // Forwarded once; dropped texts are never shown.
    EXPECT_TRUE(deferred.Forward());
    deferred.Handle(Diagnostic{DiagKind::Info, DiagStream::Out, DiagFlush::None, "dropped\n"});
    deferred.Drop();
    EXPECT_TRUE(deferred.Forward());
    EXPECT_EQ(3u, next.Entries().size());

    // Only a message that could not be written fails the forward.
    FullConsole full;
    DeferringConsumer lost(&full);
    lost.Handle(Diagnostic{DiagKind::Progress, DiagStream::Out, DiagFlush::After, "parsing..\n"});
    EXPECT_TRUE(lost.Forward());
    lost.Handle(Diagnostic{DiagKind::Warning, DiagStream::Err, DiagFlush::None, "w\n"});
    EXPECT_FALSE(lost.Forward());
    Diagnostics::ResetCounts();
}

TEST(Diagnostics, AGuardRestoresTheConsumerBefore)
{
    testutil::Captured outer;
    Diagnostics::Printf(DiagKind::Info, DiagFlush::None, "outer 1\n");
    {
        testutil::Captured inner;
        Diagnostics::Printf(DiagKind::Info, DiagFlush::None, "inner\n");
        EXPECT_EQ("inner\n", inner.Out());
    }
    Diagnostics::Printf(DiagKind::Info, DiagFlush::None, "outer 2\n");
    EXPECT_EQ("outer 1\nouter 2\n", outer.Out());

    // The console is what a guard over no installed consumer restores.
    DiagnosticConsumer* mine = Diagnostics::Install(nullptr);
    EXPECT_EQ(static_cast<DiagnosticConsumer const*>(&outer.Consumer()), mine);
    EXPECT_EQ(nullptr, Diagnostics::Install(mine));
}

} // namespace

TEST(Diagnostics, ALimitShowsTheFirstProblemsAndCountsTheRest)
{
    testutil::Captured captured;
    Diagnostics::ResetCounts();
    {
        DiagnosticsLimit limit("A.h", 2);
        for (int i = 0; i < 3; ++i)
            Diagnostics::Report(DiagKind::Error, DiagStream::Err, DiagFlush::None, "e" + std::to_string(i) + "\n");
        Diagnostics::Report(DiagKind::Warning, DiagStream::Err, DiagFlush::None, "w\n");
        // Progress is never held back.
        Diagnostics::Printf(DiagKind::Progress, DiagFlush::None, "p\n");
    }
    Diagnostics::Report(DiagKind::Error, DiagStream::Err, DiagFlush::None, "after\n");
    EXPECT_EQ("e0\ne1\nA.h : info: 2 more errors and warnings are not shown\nafter\n", captured.Err());
    EXPECT_EQ("p\n", captured.Out());
    // Hidden errors still fail the run.
    EXPECT_EQ(4, Diagnostics::GetErrorCount());
    EXPECT_EQ(1, Diagnostics::GetWarningCount());
    Diagnostics::ResetCounts();
}

// Of messages that differ only in what they quote, or in what follows their
// first ": ", the first is shown: the message that explains stays among the
// few shown.
TEST(Diagnostics, ALimitShowsOneMessageOfEachKind)
{
    testutil::Captured captured;
    Diagnostics::ResetCounts();
    {
        DiagnosticsLimit limit("A.h", 5);
        for (char const* byte : {"\\x01", "\\x02", "\\x01"}) {
            Diagnostics::Report(DiagKind::Error, DiagStream::Err, DiagFlush::None,
                                std::string("A.h(1) : error: Unknown token '") + byte + "'\n");
            Diagnostics::Report(DiagKind::Warning, DiagStream::Err, DiagFlush::None,
                                std::string("A.h(2) : warning: unhandled token: ") + byte + "\n");
        }
        Diagnostics::Report(DiagKind::Error, DiagStream::Err, DiagFlush::None,
                            "A.h(9) : error: class-name 'B' does not match module name 'A'\n");
        Diagnostics::Report(DiagKind::Error, DiagStream::Err, DiagFlush::None, "A.h(9) : error: unexpected end\n");
        // A message that begins with what it quotes is of its own kind.
        Diagnostics::Report(DiagKind::Error, DiagStream::Err, DiagFlush::None,
                            "A.h(10) : error: '}' closes nothing: remove it\n");
    }
    EXPECT_EQ("A.h(1) : error: Unknown token '\\x01'\n"
              "A.h(2) : warning: unhandled token: \\x01\n"
              "A.h(9) : error: class-name 'B' does not match module name 'A'\n"
              "A.h(9) : error: unexpected end\n"
              "A.h(10) : error: '}' closes nothing: remove it\n"
              "A.h : info: 4 more errors and warnings are not shown\n",
              captured.Err());
    EXPECT_EQ(6, Diagnostics::GetErrorCount());
    EXPECT_EQ(3, Diagnostics::GetWarningCount());
    Diagnostics::ResetCounts();
}

// Work done ahead of its turn keeps its reports and drops them: no text, no
// count, no log line, no "once" mark; it only learns that something was said.
TEST(Diagnostics, ADroppedBufferReportsNothingAndTellsThatSomethingWasSaid)
{
    testutil::Captured captured;
    Diagnostics::ResetCounts();
    {
        DiagnosticsBuffer quiet;
        DiagnosticsBuffer::Scope keep(quiet);
        Diagnostics::Printf(DiagKind::Progress, DiagFlush::None, "p\n");
        // Any text counts, progress too: the work is done again in order.
        EXPECT_TRUE(quiet.HasKept());
    }
    {
        DiagnosticsBuffer outer;
        DiagnosticsBuffer::Scope keepOuter(outer);
        {
            DiagnosticsBuffer inner;
            DiagnosticsBuffer::Scope keepInner(inner);
            Diagnostics::Count(DiagKind::Error);
            EXPECT_TRUE(inner.HasKept());
        }
        EXPECT_FALSE(outer.HasKept());
        ErrorLog::OnError("e", "A.h", 1);
        ErrorLog::OnErrorOnce("once", "A.h", 2);
        Diagnostics::Report(DiagKind::Warning, DiagStream::Err, DiagFlush::None, "w\n");
        EXPECT_TRUE(outer.HasKept());
    }
    EXPECT_EQ("", captured.All());
    EXPECT_EQ(0, Diagnostics::GetErrorCount());
    EXPECT_EQ(0, Diagnostics::GetWarningCount());
    // Outside a buffer the same message is reported, the first time too.
    ErrorLog::OnErrorOnce("once", "A.h", 2);
    ErrorLog::OnErrorOnce("once", "A.h", 2);
    EXPECT_EQ("A.h(2) : error: once\n", captured.Err());
    EXPECT_EQ(1, Diagnostics::GetErrorCount());
    Diagnostics::ResetCounts();
}

// A class composed on a helper thread keeps its messages; its own error
// count includes them, the run's does not until they are replayed, in order,
// with the log line and the console line of each.
TEST(Diagnostics, ABufferKeepsReportsForAReplayInOrder)
{
    testutil::Captured captured;
    Diagnostics::ResetCounts();
    DiagnosticsBuffer first, second;
    int seen = -1;
    RunState& run = RunState::Current();
    std::thread helper([&] {
        RunState::Scope scope(run, true);
        DiagnosticsBuffer::Scope keep(second);
        ErrorLog::OnWarning("w2", "B.h", 2);
        ErrorLog::OnError("e2", "B.h", 3);
        seen = Diagnostics::GetErrorCount();
    });
    helper.join();
    {
        DiagnosticsBuffer::Scope keep(first);
        Diagnostics::Printf(DiagKind::Progress, DiagFlush::None, "p1\n");
        ErrorLog::OnError("e1", "A.h", 1);
        EXPECT_EQ(1, Diagnostics::GetErrorCount());
    }
    EXPECT_EQ(1, seen);
    EXPECT_EQ("", captured.All());
    EXPECT_EQ(0, Diagnostics::GetErrorCount());
    first.Replay();
    second.Replay();
    EXPECT_EQ("p1\nA.h(1) : error: e1\nB.h(2) : warning: w2\nB.h(3) : error: e2\n", captured.All());
    EXPECT_EQ(2, Diagnostics::GetErrorCount());
    EXPECT_EQ(1, Diagnostics::GetWarningCount());
    // A replayed buffer is empty.
    first.Replay();
    EXPECT_EQ(2, Diagnostics::GetErrorCount());
    Diagnostics::ResetCounts();
}
