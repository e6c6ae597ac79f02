#include "compose/Run.h"
#include "output/OutputDriver.h"

#include "../scanner/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Every file below the folder by its path there, with its content; the log
// and the record hold paths and times and are left out.
std::map<std::string, std::string> Outputs(std::string const& folder)
{
    std::map<std::string, std::string> files;
    for (auto const& entry : fs::recursive_directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && name != "mosac.log.xml" && name != "mosac.record")
            files[fs::relative(entry.path(), folder).string()] = testutil::ReadFile(entry.path().string());
    }
    return files;
}

// The text with every occurrence of from replaced by to.
std::string Replaced(std::string text, std::string const& from, std::string const& to)
{
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

struct Composed {
    int code;
    std::string out, err;
};

// Composes the equation into the folder out in a run of this process.
Composed ComposeInProcess(std::string const& equation, std::string const& out)
{
    Run run;
    CapturingConsumer console;
    run.GetState().m_pConsumer = &console;
    std::vector<std::string> args = {MOSA_TOOL, "-o=" + out, equation};
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(&arg[0]);
    argv.push_back(nullptr);
    int code = OutputDriver::Execute(run, static_cast<int>(args.size()), argv.data());
    return {code, console.Out(), console.Err()};
}

} // namespace

// Two product lines composed in this process, one after the other and side
// by side on two threads, write the files, console lines and exit codes that
// two runs of the tool write: a run sees nothing of another.
TEST(Runs, TwoProductLinesInOneProcessWriteWhatTwoProcessesWrite)
{
    testutil::TempFolder work;
    std::string const examples = std::string(MOSA_FIXTURES) + "/../../examples";
    std::vector<std::string> const lines = {"calc", "units"};
    for (std::string const& line : lines)
        fs::copy(examples + "/" + line, work.path(line), fs::copy_options::recursive);
    // Sources older than the program, as a checkout is.
    ASSERT_EQ(0, std::system(("find " + work.path() + " -exec touch -d '-1 hour' {} +").c_str()));
    auto equation = [&](std::string const& line) { return work.path(line + "/" + line + ".equation"); };

    std::map<std::string, Composed> tool;
    for (std::string const& line : lines) {
        std::string out = work.path("tool-" + line);
        std::string command = std::string(MOSA_TOOL) + " -o=" + out + " " + equation(line) + " >" + out + ".out 2>" +
            out + ".err";
        int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << command;
        tool[line] = {WEXITSTATUS(status), testutil::ReadFile(out + ".out"), testutil::ReadFile(out + ".err")};
        EXPECT_EQ(0, tool[line].code) << tool[line].out << tool[line].err;
    }

    std::map<std::string, Composed> inTurn, sideBySide;
    for (std::string const& line : lines)
        inTurn[line] = ComposeInProcess(equation(line), work.path("turn-" + line));
    std::vector<Composed> results(lines.size());
    std::vector<std::thread> threads;
    for (size_t i = 0; i < lines.size(); ++i)
        threads.emplace_back(
            [&, i] { results[i] = ComposeInProcess(equation(lines[i]), work.path("side-" + lines[i])); });
    for (std::thread& thread : threads)
        thread.join();
    for (size_t i = 0; i < lines.size(); ++i)
        sideBySide[lines[i]] = results[i];

    for (auto const& way : {std::make_pair("turn-", &inTurn), std::make_pair("side-", &sideBySide)}) {
        for (std::string const& line : lines) {
            SCOPED_TRACE(way.first + line);
            std::string const toolOut = work.path("tool-" + line), runOut = work.path(way.first + line);
            Composed const& run = (*way.second)[line];
            EXPECT_EQ(tool[line].code, run.code);
            EXPECT_EQ(Replaced(tool[line].out, toolOut, "OUT"), Replaced(run.out, runOut, "OUT"));
            EXPECT_EQ(Replaced(tool[line].err, toolOut, "OUT"), Replaced(run.err, runOut, "OUT"));
            std::map<std::string, std::string> written = Outputs(toolOut);
            EXPECT_FALSE(written.empty());
            EXPECT_TRUE(written == Outputs(runOut));
        }
    }
}
