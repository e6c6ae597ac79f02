/*
 * Checks how Application takes its program name from the first argument and how PrintUsage lays
 * out its text. A Captured object holds each run's console output so that it stays out of the
 * test's.
 */
#include "compose/Application.h"

#include "../Captured.h"
#include "../RunConfig.h"

#include <gtest/gtest.h>

#include <string>

TEST(Application, ProgramNameFromTheFirstArgument)
{
    // Each case pairs an argv[0] with the expected name: the text after the last '/' or '\\'. For
    // example, "mixed/dir\\tool" gives "tool", and "bin/" gives the empty name.
    struct Case {
        char const* first;
        char const* name;
    } const cases[] = {
        {"mosa++", "mosa++"},
        {"/usr/local/bin/mosa++", "mosa++"},
        {"C:\\tools\\mosa++.exe", "mosa++.exe"},
        {"mixed/dir\\tool", "tool"},
        {"bin/", ""},
        {"", ""},
        {nullptr, ""},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.first ? c.first : "(null)");
        // argv ends in nullptr like a real main's, and a null first entry must still give the
        // empty name.
        char* argv[] = {const_cast<char*>(c.first), nullptr};
        Application app{testutil::RunConfig()};
        app.SetArguments(1, argv);
        testutil::Captured captured;
        EXPECT_FALSE(app.Initialize()); // no equation: the usage is due
        EXPECT_STREQ(c.name, app.GetName());
    }
}

TEST(Application, UsageWithoutOptionsOrName)
{
    // An application whose option list is empty prints no options block.
    struct Bare : Application {
        Bare() : Application(testutil::RunConfig()) {}
        // Returning an empty Str leaves the option list empty, which the last check needs in order
        // to find no "Options" block.
        Str GetOptions() override { return Str(); }
    } app;
    char* argv[] = {const_cast<char*>("dir/"), nullptr};
    app.SetArguments(1, argv);
    testutil::Captured captured;
    app.Initialize();
    app.PrintUsage("other", "p q");
    std::string out = captured.All();
    // The name passed to PrintUsage, not the empty one from "dir/", opens the output at position
    // 0.
    EXPECT_EQ(0u, out.find("other - release (")) << out;
    EXPECT_NE(std::string::npos, out.find(")\nusage:  p q\n")) << out;
    EXPECT_EQ(std::string::npos, out.find("Options")) << out;
}
