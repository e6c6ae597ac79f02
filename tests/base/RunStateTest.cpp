/*
 * Checks what a RunState keeps apart per run: parts made on demand by Get, interned names and
 * error counts, and the model arena that a ModelWindow swaps in for a while. A Scope makes a run
 * the one RunState::Current() returns, and the tests expect ThreadPool::ForEach helpers to see
 * that same run. Destructors record into g_Destroyed and g_Gone, which each test resets first.
 */
#include "base/RunState.h"
#include "base/ThreadPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

namespace {

std::vector<std::string> g_Destroyed;

template <int N>
struct Recorded : RunState::Part {
    // The expected list has no "a second part" entry, so while a run is torn down Current() must
    // return that run and Get must hand back the part being destroyed rather than make a new one.
    ~Recorded() override
    {
        g_Destroyed.push_back("part " + std::to_string(N));
        // What a part destroys may still ask the run for it.
        if (&RunState::Current().Get<Recorded<N>>() != this)
            g_Destroyed.push_back("a second part " + std::to_string(N));
    }
};

} // namespace

TEST(RunState, PartsAreMadeOncePerRunAndGoLatestFirst)
{
    g_Destroyed.clear();
    {
        RunState run;
        RunState::Scope scope(run);
        Recorded<1>& first = run.Get<Recorded<1>>();
        run.Get<Recorded<2>>();
        EXPECT_EQ(&first, &run.Get<Recorded<1>>());

        RunState other;
        EXPECT_NE(&first, &other.Get<Recorded<1>>());
        // Cleared just before the block closes: other goes first, being declared last, then run's
        // parts in reverse order of making.
        g_Destroyed.clear();
    }
    // The other run's part went with it; then this run's, latest first.
    EXPECT_EQ((std::vector<std::string>{"part 1", "part 2", "part 1"}), g_Destroyed);
}

TEST(RunState, NamesAndMessagesStayWithTheirRunAlsoOnThePoolsHelpers)
{
    Name* here = Name::GetName("RunStateName");
    int errors = Diagnostics::GetErrorCount();
    RunState other;
    {
        RunState::Scope scope(other);
        CapturingConsumer console;
        DiagnosticsGuard guard(console);
        // The helpers only look names up: a run interns on one thread.
        std::atomic<int> known{0};
        // Each of the eight tasks looks the name up in the run current on its thread and reports
        // one error.
        ThreadPool::ForEach(8, [&](size_t) {
            if (Name::Registry().Find("RunStateName"))
                ++known;
            Diagnostics::Report(DiagKind::Error, DiagStream::Err, DiagFlush::None, "e\n");
        });
        // No hits, so the helpers saw other's registry, where the name was never interned.
        EXPECT_EQ(0, known.load());
        EXPECT_EQ(8, Diagnostics::GetErrorCount());
        EXPECT_EQ(8u, console.Entries().size());
        EXPECT_NE(here, Name::GetName("RunStateName"));
    }
    // Leaving the scope brings back the outer run with its own Name and unchanged error count.
    EXPECT_EQ(here, Name::GetName("RunStateName"));
    EXPECT_EQ(errors, Diagnostics::GetErrorCount());
}

namespace {

std::atomic<int> g_Gone{0};

struct CountedObject {
    ~CountedObject() { ++g_Gone; }
};

void MakeCounted()
{
    // Places the object in the current run's model arena; the counts below expect
    // Arena::Destroy<CountedObject> to run its destructor when that arena goes.
    new (RunState::Current().GetModel().Alloc(sizeof(CountedObject), Arena::Destroy<CountedObject>)) CountedObject;
}

} // namespace

TEST(RunState, AModelWindowTakesWhatItsRunAndTheHelpersMadeInItAndNothingElse)
{
    g_Gone = 0;
    {
        RunState run;
        RunState::Scope scope(run);
        Arena* before = &run.GetModel();
        MakeCounted();
        ThreadPool::ForEach(4, [](size_t) { MakeCounted(); });
        {
            RunState::ModelWindow window(run);
            EXPECT_NE(before, &run.GetModel());
            MakeCounted();
            ThreadPool::ForEach(16, [](size_t) { MakeCounted(); });
        }
        // The window's objects went with it, on whichever thread made them.
        EXPECT_EQ(17, g_Gone.load());
        EXPECT_EQ(before, &run.GetModel());
        // A second window after the first starts empty.
        {
            RunState::ModelWindow window(run);
            ThreadPool::ForEach(2, [](size_t) { MakeCounted(); });
        }
        EXPECT_EQ(19, g_Gone.load());
    }
    // Run teardown adds the five made before any window: 19 + 5 = 24.
    EXPECT_EQ(24, g_Gone.load());
}
