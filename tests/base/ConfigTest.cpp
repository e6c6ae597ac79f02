/*
 * Drives Config::Init with command lines and checks what it accepts, what it prints through the
 * captured diagnostics and which option values it leaves behind. Parse puts the program name in
 * front, builds a null-terminated argv over the strings' own storage and returns Init's result
 * together with the captured text. The table in CommandLines covers help requests, options written
 * with '=', misspellings that get a suggestion, refusals with a reason, repeated options and
 * namespace checks. Later tests check the option listing and the settings text, that a second Init
 * starts from defaults, and that each run state has its own Config.
 */
#include "base/Config.h"
#include "base/RunState.h"

#include "../Captured.h"
#include "../RunConfig.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Init's return value and every text the diagnostics printed while Init ran.
struct Outcome {
    bool result;
    std::string printed;
};

// args is taken by value, so the program name can be inserted and argv can point into its strings;
// those pointers stay valid for the Init call because args outlives it.
Outcome Parse(Config& config, std::vector<std::string> args)
{
    args.insert(args.begin(), "mosa++");
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(&arg[0]);
    // argv ends with a null pointer after argc entries, as main receives it.
    argv.push_back(nullptr);
    // Captured only for the length of Init, so printed holds what this one call said.
    testutil::Captured captured;
    bool result = config.Init(static_cast<int>(args.size()), argv.data());
    return {result, captured.All()};
}

TEST(Config, CommandLines)
{
    // The expected outcome of one command line: Init's result, the printed text, and the equation,
    // output directory, namespace and noline values afterwards.
    struct Case {
        std::vector<std::string> args;
        bool result;
        char const* printed;
        char const* equation;
        char const* out;
        char const* nameSpace;
        bool noline;
    };
    // Values are checked on failures too: options read before the refused argument stay set, so
    // "-noline -foo" keeps noline and "-o=a -o=b" keeps out at a; the equation stays empty in
    // every row where Init fails.
    Case const cases[] = {
        {{}, false, "", "", "", "", false},
        {{"--help"}, false, "", "", "", "", false},
        {{"-help"}, false, "", "", "", "", false},
        {{"--help", "x.equation"}, false, "", "", "", "", false},
        {{"x.equation", "--help"}, false, "", "", "", "", false},
        {{"-o=out", "x.equation"}, true, "", "x.equation", "out", "", false},
        {{"x.equation"}, true, "", "x.equation", "", "", false},
        {{"-namespace", "x"}, true, "", "x", "", "main", false},
        {{"-namespace=ns", "x"}, true, "", "x", "", "ns", false},
        {{"-o=a=b", "x"}, true, "", "x", "a=b", "", false},
        {{"-noline", "-foo", "x"}, false, "mosa++ : error: unknown option: -foo\n", "", "", "", true},
        // A slip near an option names it: another letter case, a second
        // '-', a letter or two off; a short unknown name names none.
        {{"-gppx"}, false, "mosa++ : error: unknown option: -gppx; did you mean -gpp?\n", "", "", "", false},
        {{"-O=out", "x"}, false, "mosa++ : error: unknown option: -O=out; did you mean -o=out?\n", "", "", "", false},
        {{"--o=out", "x"}, false, "mosa++ : error: unknown option: --o=out; did you mean -o=out?\n", "", "", "", false},
        {{"-noLine", "x"}, false, "mosa++ : error: unknown option: -noLine; did you mean -noline?\n", "", "", "", false},
        {{"-no-line", "x"}, false, "mosa++ : error: unknown option: -no-line; did you mean -noline?\n", "", "", "",
         false},
        {{"-nameSpace=ns", "x"}, false, "mosa++ : error: unknown option: -nameSpace=ns; did you mean -namespace=ns?\n",
         "", "", "", false},
        {{"-=x"}, false, "mosa++ : error: unknown option: -=x\n", "", "", "", false},
        {{"-x=1"}, false, "mosa++ : error: unknown option: -x=1\n", "", "", "", false},
        {{"-equation=a"}, false, "mosa++ : error: unknown option: -equation=a\n", "", "", "", false},
        // Command lines that would run otherwise than written are refused
        // with the reason.
        {{"-o", "out", "x"}, false, "mosa++ : error: options take '=': -o=out\n", "", "", "", false},
        {{"-s", "src", "x"}, false, "mosa++ : error: options take '=': -s=src\n", "", "", "", false},
        {{"-namespace", "ns", "x"}, false, "mosa++ : error: options take '=': -namespace=ns\n", "", "", "main", false},
        {{"-o", "x"}, false, "mosa++ : error: -o names no folder: write -o=<folder>\n", "", "", "", false},
        {{"-o=", "x"}, false, "mosa++ : error: -o names no folder: write -o=<folder>\n", "", "", "", false},
        {{"-s=", "x"}, false, "mosa++ : error: -s names no folder: write -s=<folder>\n", "", "", "", false},
        {{"-namespace=", "x"}, false,
         "mosa++ : error: -namespace= names no namespace: write -namespace=<name>, or -namespace alone for the "
         "equation's name\n",
         "", "", "main", false},
        {{"a.equation", "-noline", "b.equation"}, false,
         "mosa++ : error: options go before the equation: -noline follows 'a.equation'\n", "", "", "", false},
        {{"a.equation", "-noline"}, false,
         "mosa++ : error: options go before the equation: -noline follows 'a.equation'\n", "", "", "", false},
        {{"-noline", "a.equation", "b.equation"}, false,
         "mosa++ : error: one equation per run: 'b.equation' follows the equation 'a.equation'\n", "", "", "", true},
        {{"-eq=1", "x"}, false, "mosa++ : error: the switch -eq takes no value: write -eq\n", "", "", "", false},
        {{"-gpp"}, false, "mosa++ : error: no equation given: write the equation file after the options\n", "", "",
         "", false},
        // An option with a value given twice would drop one of them.
        {{"-o=a", "-o=b", "x"}, false, "mosa++ : error: -o is given twice (-o=a and -o=b): write it once\n", "", "a",
         "", false},
        {{"-namespace", "-namespace=n", "x"}, false,
         "mosa++ : error: -namespace is given twice (-namespace and -namespace=n): write it once\n", "", "", "main",
         false},
        {{"-noline", "-noline", "x"}, true, "", "x", "", "", true},
        {{"-eq", "-eqonly", "x"}, false,
         "mosa++ : error: -eq and -eqonly exclude each other: -eq composes the product with the layers' equation "
         "files, -eqonly only joins those files; write one of them\n",
         "", "", "", false},
        // A namespace is written as given: identifiers joined by "::", no keyword.
        {{"-namespace=a::b", "x"}, true, "", "x", "", "a::b", false},
        {{"-namespace=class", "x"}, false,
         "mosa++ : error: -namespace=class names no namespace: 'class' is a C++ keyword; write -namespace=<name>\n",
         "", "", "class", false},
        {{"-namespace=a::int", "x"}, false,
         "mosa++ : error: -namespace=a::int names no namespace: 'int' is a C++ keyword; write -namespace=<name>\n",
         "", "", "a::int", false},
        {{"-namespace=9x", "x"}, false,
         "mosa++ : error: -namespace=9x names no namespace: a namespace name is a C++ identifier, nested ones joined "
         "by ::; write -namespace=<name>\n",
         "", "", "9x", false},
        {{"-namespace=a::", "x"}, false,
         "mosa++ : error: -namespace=a:: names no namespace: a namespace name is a C++ identifier, nested ones joined "
         "by ::; write -namespace=<name>\n",
         "", "", "a::", false},
    };
    for (Case const& c : cases) {
        // The arguments joined with spaces, printed with each failing expectation so that the row
        // can be found.
        std::string label;
        for (std::string const& arg : c.args)
            label += arg + " ";
        Config config;
        // A bare -namespace takes this name, which is why those rows expect "main"; without it the
        // namespace stays empty, as NameSpaceWithoutEquationSource shows.
        config.SetEquationName("main");
        Outcome run = Parse(config, c.args);
        EXPECT_EQ(c.result, run.result) << label;
        EXPECT_EQ(c.printed, run.printed) << label;
        EXPECT_STREQ(c.equation, config.GetEquation()) << label;
        EXPECT_STREQ(c.out, config.GetOutDir()) << label;
        // No row gives -s a value, so the source directory stays empty throughout.
        EXPECT_STREQ("", config.GetSourceDir()) << label;
        EXPECT_STREQ(c.nameSpace, config.GetNameSpace()) << label;
        EXPECT_EQ(c.noline, config.GetNoLine()) << label;
        // -gpp is on in every row, whether given or not; the option list marks it (+) by default.
        EXPECT_TRUE(config.GetGpp()) << label;
        // The count of known options is 8 whatever the command line was.
        EXPECT_EQ(8, config.GetOptionCount()) << label;
        // An unknown option is told with the usage; a refusal alone.
        bool unknown = run.printed.find("unknown option") != std::string::npos;
        EXPECT_EQ(run.printed.find("mosa++ : error: ") == 0 && !unknown, config.IsRefused()) << label;
        // Help counts as asked exactly in the rows whose arguments contain help, even when an
        // equation is given too.
        EXPECT_EQ(label.find("help") != std::string::npos, config.IsHelpAsked()) << label;
    }
}

TEST(Config, SwitchesAndValues)
{
    Config config;
    // -eqonly leaves -eq off, and -s=src fills the source directory while the output directory
    // stays empty.
    EXPECT_TRUE(Parse(config, {"-gpp", "-linkdir", "-eqonly", "-s=src", "x"}).result);
    EXPECT_FALSE(config.GetEq());
    EXPECT_TRUE(config.GetGpp());
    EXPECT_TRUE(config.GetLinkDir());
    EXPECT_TRUE(config.GetEqOnly());
    EXPECT_STREQ("src", config.GetSourceDir());
    EXPECT_STREQ("", config.GetOutDir());
}

TEST(Config, OptionList)
{
    Config config;
    EXPECT_FALSE(Parse(config, {}).result);
    // GetParams names the positional argument that follows the options.
    EXPECT_STREQ("equation", config.GetParams());
    // Each line pads the option name to a fixed column, then gives its description and (+) or (-);
    // the last line ends without a newline.
    EXPECT_STREQ("  -linkdir            generate one directory for each link lib (-)\n"
                 "  -gpp                generate g++ output (+)\n"
                 "  -noline             do not create line directives (-)\n"
                 "  -eq                 compose equations (-)\n"
                 "  -eqonly             only compose equation files (-)\n"
                 "  -namespace          create namespace, defaults to equation (-)\n"
                 "  -s                  source directory (-)\n"
                 "  -o                  output directory (-)",
                 config.GetOptions());

    // A bare -namespace puts the target on its default, which the list
    // shows as +.
    Config bare;
    Parse(bare, {"-namespace", "x"});
    EXPECT_NE(nullptr, strstr(bare.GetOptions(), "  -namespace          create namespace, defaults to equation (+)"));
    Config given;
    Parse(given, {"-o=out", "x"});
    // A valued option keeps (-) in the list even when given; its value shows only in GetSettings.
    EXPECT_NE(nullptr, strstr(given.GetOptions(), "  -o                  output directory (-)"));
    // Switches read true or false; valued options that were not given read undefined; -o reads its
    // value.
    EXPECT_STREQ("-linkdir:\tfalse (generate one directory for each link lib)\n"
                 "-gpp:\ttrue (generate g++ output)\n"
                 "-noline:\tfalse (do not create line directives)\n"
                 "-eq:\tfalse (compose equations)\n"
                 "-eqonly:\tfalse (only compose equation files)\n"
                 "-namespace:\tundefined (create namespace, defaults to equation)\n"
                 "-s:\tundefined (source directory)\n"
                 "-o:\tout (output directory)",
                 given.GetSettings());
    // bare had no equation name set, so its active namespace carries no value.
    EXPECT_NE(nullptr, strstr(bare.GetSettings(), "-namespace:\tactive, value = NULL (create namespace"));
}

TEST(Config, SecondInitStartsAfresh)
{
    Config config;
    // The option list of a Config parsed once with a plain command line, as the reference for the
    // one parsed twice.
    Str const options = [] {
        Config once;
        Parse(once, {"x"});
        return once.GetOptions();
    }();
    EXPECT_TRUE(Parse(config, {"-noline", "-o=out", "a.equation"}).result);
    // The second Init clears noline and the output directory from the first, and it neither
    // duplicates options nor changes the list.
    EXPECT_TRUE(Parse(config, {"b.equation"}).result);
    EXPECT_EQ(8, config.GetOptionCount());
    EXPECT_STREQ("equation", config.GetParams());
    EXPECT_STREQ(options, config.GetOptions());
    EXPECT_FALSE(config.GetNoLine());
    EXPECT_STREQ("", config.GetOutDir());
    EXPECT_STREQ("b.equation", config.GetEquation());
}

TEST(Config, NameSpaceWithoutEquationSource)
{
    Config config;
    Parse(config, {"-namespace", "x"});
    // No equation name was set, so a bare -namespace has nothing to take and the namespace reads
    // empty.
    EXPECT_STREQ("", config.GetNameSpace());
}

TEST(Config, OneObjectPerRun)
{
    // RunConfig gives the Config of the current run state, the same object on each call.
    Config* first = &testutil::RunConfig();
    EXPECT_EQ(first, &testutil::RunConfig());
    RunState other;
    // While scope lives, other is the current run, so RunConfig returns other's Config rather than
    // the one installed for this test.
    RunState::Scope scope(other);
    EXPECT_EQ(&other.GetConfig(), &testutil::RunConfig());
    EXPECT_NE(first, &testutil::RunConfig());
}

} // namespace
