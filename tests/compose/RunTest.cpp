#include "compose/Run.h"
#include "output/OutputDriver.h"

#include "../base/VirtualDisk.h"
#include "../scanner/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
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

// Composes the equation into the folder out in a run of this process, on
// the disk given (else the real one).
Composed ComposeInProcess(std::string const& equation, std::string const& out, DiskInterface* disk = nullptr)
{
    Run run;
    CapturingConsumer console;
    run.GetState().SetConsumer(&console);
    if (disk)
        run.GetState().SetDisk(disk);
    std::vector<std::string> args = {MOSA_TOOL, "-o=" + out, equation};
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(&arg[0]);
    argv.push_back(nullptr);
    int code = OutputDriver::Execute(run, static_cast<int>(args.size()), argv.data());
    return {code, console.Out(), console.Err()};
}

} // namespace

// Two product lines composed in this process, one after the other (and the
// first once more after the second) and side by side on two threads, write
// the files, console lines and exit codes that two runs of the tool write: a
// run sees nothing of another.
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

    // In turn: each line, then the first again after the second, which
    // finds nothing the runs before left behind.
    std::map<std::string, Composed> inTurn, again, sideBySide;
    for (std::string const& line : lines)
        inTurn[line] = ComposeInProcess(equation(line), work.path("turn-" + line));
    again[lines[0]] = ComposeInProcess(equation(lines[0]), work.path("again-" + lines[0]));
    std::vector<Composed> results(lines.size());
    std::vector<std::thread> threads;
    for (size_t i = 0; i < lines.size(); ++i)
        threads.emplace_back(
            [&, i] { results[i] = ComposeInProcess(equation(lines[i]), work.path("side-" + lines[i])); });
    for (std::thread& thread : threads)
        thread.join();
    for (size_t i = 0; i < lines.size(); ++i)
        sideBySide[lines[i]] = results[i];

    for (auto const& way :
         {std::make_pair("turn-", &inTurn), std::make_pair("again-", &again), std::make_pair("side-", &sideBySide)}) {
        for (std::string const& line : lines) {
            if (!way.second->count(line))
                continue;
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

// A product line that lives on the virtual disk alone is composed there; a
// second run with nothing changed writes nothing, and a module edited later
// by the disk's clock is composed again.
TEST(Runs, AProductLineComposesOnTheVirtualDiskAlone)
{
    // Times after the program's own, which the run compares with its outputs.
    long long const now = static_cast<long long>(std::time(nullptr));
    testutil::VirtualDisk disk;
    disk.AddFolder("/vd");
    disk.AddFolder("/vd/pl");
    for (char const* layer : {"base", "bounded", "logging"})
        disk.AddFolder(std::string("/vd/pl/") + layer);
    disk.AddFile("/vd/pl/pl.equation", "base\nbounded\nlogging\n", now - 100);
    disk.AddFile("/vd/pl/base/Stack.h",
                 "class Stack {\npublic:\n    void push(int x) { m_top = x; ++m_size; }\n"
                 "    int size() const { return m_size; }\n    int m_top = 0, m_size = 0;\n};\n",
                 now - 100);
    disk.AddFile("/vd/pl/bounded/Stack.h",
                 "refines class Stack {\npublic:\n    void push(int x) { if (size() < 4) super::push(x); }\n};\n",
                 now - 100);
    disk.AddFile("/vd/pl/logging/Stack.h", "refines class Stack {\npublic:\n    int logged = 0;\n};\n", now - 100);
    disk.SetClock(now);

    Composed first = ComposeInProcess("/vd/pl/pl.equation", "/vd/out", &disk);
    ASSERT_EQ(0, first.code) << first.out << first.err;
    std::string stack = disk.GetFile("/vd/out/Stack.h");
    for (char const* part : {"size() < 4", "m_top = x", "logged"})
        EXPECT_NE(std::string::npos, stack.find(part)) << part << "\n" << stack;
    EXPECT_FALSE(fs::exists("/vd")) << "nothing reaches the real disk";

    // The outputs by name with their times; the record and the log, which
    // every run writes, are left out.
    auto outputs = [&disk] {
        StringArray names;
        Array<bool> regular;
        EXPECT_TRUE(disk.ListFolder("/vd/out", names, regular));
        std::map<std::string, FileTimeNs> times;
        for (int i = 0; i < names.GetCount(); ++i)
            if (strncmp(names[i], "mosac.", 6) != 0)
                disk.GetMTime("/vd/out/" + names[i], times[names[i].GetBuffer()]);
        return times;
    };
    std::map<std::string, FileTimeNs> const written = outputs();
    EXPECT_EQ(now * 1000000000LL, written.at("Stack.h"));
    disk.SetClock(now + 10);
    Composed again = ComposeInProcess("/vd/pl/pl.equation", "/vd/out", &disk);
    EXPECT_EQ(0, again.code) << again.out << again.err;
    EXPECT_EQ(stack, disk.GetFile("/vd/out/Stack.h"));
    EXPECT_TRUE(written == outputs()) << again.out;

    disk.AddFile("/vd/pl/bounded/Stack.h",
                 "refines class Stack {\npublic:\n    void push(int x) { if (size() < 8) super::push(x); }\n};\n",
                 now + 20);
    disk.SetClock(now + 30);
    Composed changed = ComposeInProcess("/vd/pl/pl.equation", "/vd/out", &disk);
    EXPECT_EQ(0, changed.code) << changed.out << changed.err;
    EXPECT_NE(std::string::npos, disk.GetFile("/vd/out/Stack.h").find("size() < 8"));
    EXPECT_EQ((now + 30) * 1000000000LL, outputs().at("Stack.h"));
}

// A full rebuild whose classes cannot all be composed apart starts its run
// again: the second attempt reports on the same console, once, and writes
// to the same disk what a run that composes all classes at once writes.
TEST(Runs, ARunStartedAgainKeepsItsConsoleAndDisk)
{
    long long const now = static_cast<long long>(std::time(nullptr));
    testutil::VirtualDisk disk;
    for (char const* folder : {"/vd", "/vd/pl", "/vd/pl/base", "/vd/pl/more"})
        disk.AddFolder(folder);
    disk.AddFile("/vd/pl/pl.equation", "base\nmore\n", now - 100);
    for (char const* name : {"Alpha", "Beta", "Gamma"})
        disk.AddFile(std::string("/vd/pl/base/") + name + ".h",
                     std::string("class ") + name + " {\npublic:\n    int f() { return 1; }\n};\n", now - 100);
    disk.AddFile("/vd/pl/base/Delta.h", "class Delta {\n    int f() { return 1; }\n};\n", now - 100);
    disk.AddFile("/vd/pl/more/Delta.h", "refines class Delta {\n    int f() { return super::f(); }\n};\n", now - 100);
    disk.SetClock(now);

    Composed run = ComposeInProcess("/vd/pl/pl.equation", "/vd/out", &disk);
    EXPECT_EQ(1, run.code);
    EXPECT_NE(std::string::npos, run.err.find("Delta.h(2) : error: refinement of private method f")) << run.err;
    EXPECT_EQ(std::string::npos, run.out.find("parsing..", run.out.find("parsing..") + 1)) << "shown once";
    EXPECT_TRUE(disk.GetFile("/vd/out/Alpha.h").find("class Alpha") != std::string::npos);
    StringArray names;
    Array<bool> regular;
    ASSERT_TRUE(disk.ListFolder("/vd/out", names, regular));
    for (int i = 0; i < names.GetCount(); ++i)
        EXPECT_NE(0, strncmp(names[i], "Delta", 5)) << names[i];
    EXPECT_FALSE(fs::exists("/vd")) << "nothing reaches the real disk";
}
