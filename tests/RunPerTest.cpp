// Every test is a run of its own: it starts with a fresh run state (names,
// messages, configuration, disk), installed before the test and taken away
// after it, so that tests repeat and shuffle without depending on each
// other. The tests compose with the tool's own transformation units, as the
// output driver gives them to a run.
#include "base/RunState.h"
#include "output/OutputDriver.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class RunPerTest : public testing::EmptyTestEventListener {
public:
    void OnTestStart(testing::TestInfo const&) override
    {
        m_Runs.push_back(std::make_unique<RunState>());
        m_pScope = std::make_unique<RunState::Scope>(*m_Runs.back());
        OutputDriver::Prepare(*m_Runs.back());
    }
    // The run ends: its log is closed and its output folder released.
    void OnTestEnd(testing::TestInfo const&) override
    {
        ErrorLog::CloseLogFile();
        OutputRecord::Reset();
        m_pScope.reset();
    }

private:
    // Kept to the end of the program: a suite's shared fixture may still
    // hold names of an earlier test's run.
    std::vector<std::unique_ptr<RunState>> m_Runs;
    std::unique_ptr<RunState::Scope> m_pScope;
};

struct InstallRunPerTest {
    InstallRunPerTest()
    {
        testing::UnitTest::GetInstance()->listeners().Append(new RunPerTest);
    }
} g_Install;

} // namespace
