/*
 * Checks the scanner's message sinks: severity values and their order, how an ErrorStream turns a
 * location, a severity and pieces of text closed by endMessage into one printed line, and how an
 * ErrorCollector stores messages, drops repeats and replays them with Shift into another sink. An
 * ErrorStream remembers the highest severity across messages: clear drops only the open message,
 * and reset drops the remembered severity. Listeners, silent writing, the installed console output
 * and cap each change what reaches the listener or the output, and what severity is counted.
 */
#include "scanner/ErrorCollector.h"
#include "scanner/ErrorStream.h"
#include "scanner/MessageOutput.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using Lex::ErrorSeverity;
using Lex::Filename;
using Lex::Location;

TEST(ErrorSeverity, ConstantsAndComparisonByLevel)
{
    // Each case pairs a predefined severity with the level and text it must carry.
    struct Case { ErrorSeverity sev; unsigned level; char const* text; };
    Case const cases[] = {
        {Lex::sev_none, 0, "none"},       {Lex::sev_message, 100, "message"},
        {Lex::sev_warning, 200, "warning"}, {Lex::sev_error, 300, "error"},
        {Lex::sev_fatal, 400, "fatal"},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(c.level, c.sev.level);
        EXPECT_STREQ(c.text, c.sev.text);
    }
    // Equality compares the level only, so a severity with level 300 and another text equals
    // sev_error.
    ErrorSeverity renamed{300, "other"};
    EXPECT_TRUE(renamed == Lex::sev_error);
    // Ordering also goes by level: 200 < 300 holds, and 400 < 300 does not.
    EXPECT_TRUE(Lex::sev_warning < Lex::sev_error);
    EXPECT_FALSE(Lex::sev_fatal < Lex::sev_error);
}

// Anything that prints itself.
struct Named : Lex::Printable {
    // A fixed text, so the expected line "in b.h\n" can be spelled out.
    void print(std::ostream& os) const override { os << "b.h"; }
};

// One message written into a fresh stream, and what the stream printed.
struct StreamCase {
    char const* name;
    // Writes one message, or part of one, into the sink under test; the capture-less lambdas of
    // the table convert to this plain function pointer.
    void (*write)(Lex::ErrorSink&);
    // The exact text the stream must have printed, newline included; empty when nothing is
    // printed.
    char const* line;
};

TEST(ErrorStream, FormatsOneLinePerMessage)
{
    StreamCase const cases[] = {
        {"bare text", [](Lex::ErrorSink& s) { s << "plain" << Lex::endMessage; }, "plain\n"},
        {"severity only", [](Lex::ErrorSink& s) { s << Lex::sev_fatal << "x" << Lex::endMessage; },
         "fatal: x\n"},
        {"location without severity",
         [](Lex::ErrorSink& s) { s << Location(Filename("a.h"), 3) << "x" << Lex::endMessage; }, "a.h:3: x\n"},
        {"location and severity",
         [](Lex::ErrorSink& s) {
             // A location with a file name prints as "name:line: ", then the severity text and ":
             // ", then the pieces, with numbers formatted in place.
             s << Location(Filename("dir/a.h"), 12) << Lex::sev_error << "bad " << 7 << Lex::endMessage;
         },
         "dir/a.h:12: error: bad 7\n"},
        {"empty location", [](Lex::ErrorSink& s) { s << Location() << Lex::sev_warning << "w" << Lex::endMessage; },
         "warning: w\n"},
        {"location without file name",
         [](Lex::ErrorSink& s) { s << Location(Filename(), 4) << "x" << Lex::endMessage; }, "x\n"},
        {"empty file name counts as set",
         [](Lex::ErrorSink& s) { s << Location(Filename(""), 4) << "x" << Lex::endMessage; }, ":4: x\n"},
        {"last severity wins, raised",
         [](Lex::ErrorSink& s) { s << Lex::sev_warning << Lex::sev_error << "t" << Lex::endMessage; },
         "error: t\n"},
        {"last severity wins, lowered",
         [](Lex::ErrorSink& s) { s << Lex::sev_error << Lex::sev_warning << "t" << Lex::endMessage; },
         "warning: t\n"},
        {"numbers",
         [](Lex::ErrorSink& s) {
             // Long, unsigned, negative int, short and double each print in plain decimal, with
             // the char ' ' between them.
             s << 5L << ' ' << 7u << ' ' << -3 << ' ' << short(2) << ' ' << 1.5 << Lex::endMessage;
         },
         "5 7 -3 2 1.5\n"},
        {"null text", [](Lex::ErrorSink& s) { s << "a " << static_cast<char const*>(nullptr) << Lex::endMessage; },
         "a (null)\n"},
        {"printable", [](Lex::ErrorSink& s) { s << "in " << Named() << Lex::endMessage; }, "in b.h\n"},
        {"text ends at a NUL", [](Lex::ErrorSink& s) { s << "ab" << '\0' << "cd" << Lex::endMessage; }, "ab\n"},
        {"unclosed message prints nothing", [](Lex::ErrorSink& s) { s << Lex::sev_error << "open"; }, ""},
    };
    // Each case gets a fresh output and stream, so no severity or open message carries over
    // between cases.
    for (StreamCase const& c : cases) {
        std::ostringstream out;
        Lex::ErrorStream stream(out);
        c.write(stream);
        // The case name is streamed into the failure text to show which case broke.
        EXPECT_EQ(c.line, out.str()) << c.name;
    }
}

TEST(ErrorStream, MessagesStartFreshAndHighestSeverityAccumulates)
{
    std::ostringstream out;
    Lex::ErrorStream stream(out);
    // Location and severity belong to one message only: the second and third messages print
    // without the a.h:1 prefix and without "error".
    stream << Location(Filename("a.h"), 1) << Lex::sev_error << "first" << Lex::endMessage;
    stream << Lex::sev_warning << "second" << Lex::endMessage;
    stream << "third" << Lex::endMessage;
    EXPECT_EQ("a.h:1: error: first\nwarning: second\nthird\n", out.str());
    // severity() reports the highest level seen so far, error (300), not that of the last message,
    // which had none.
    EXPECT_EQ(Lex::sev_error, stream.severity());
    EXPECT_STREQ("error", stream.severity().text);

    // clear drops the open message but keeps the highest severity.
    stream << Lex::sev_fatal << "dropped";
    // The open "dropped" message is discarded unprinted, yet the fatal given to it is still
    // counted below.
    stream.clear();
    stream << "after" << Lex::endMessage;
    EXPECT_EQ("a.h:1: error: first\nwarning: second\nthird\nafter\n", out.str());
    EXPECT_EQ(Lex::sev_fatal, stream.severity());

    // reset clears the remembered severity but leaves what was already printed.
    stream.reset();
    EXPECT_EQ(Lex::sev_none, stream.severity());
    EXPECT_EQ("a.h:1: error: first\nwarning: second\nthird\nafter\n", out.str());
}

TEST(ErrorStream, SilentStreamTracksSeverityWithoutPrinting)
{
    std::ostringstream out;
    Lex::ErrorStream stream(out);
    // Through silent() a message prints nothing yet still raises the remembered severity; through
    // loud() messages print again.
    stream.silent() << Lex::sev_error << "hidden" << Lex::endMessage;
    EXPECT_EQ("", out.str());
    EXPECT_EQ(Lex::sev_error, stream.severity());
    stream.loud() << Lex::sev_message << "shown" << Lex::endMessage;
    EXPECT_EQ("message: shown\n", out.str());
}

// The severity levels the listener handed to the streams was told.
std::vector<unsigned> g_heard;
// Listener for the streams below: appends each level it is told about to g_heard, in order.
void Hear(ErrorSeverity const& severity)
{
    g_heard.push_back(severity.level);
}

TEST(ErrorStream, ListenerHearsEveryPrintedMessage)
{
    // g_heard is shared between tests, so it is emptied first.
    g_heard.clear();
    std::ostringstream out;
    // Both streams share one output and one listener; unheard has no listener.
    Lex::ErrorStream first(out, &Hear);
    Lex::ErrorStream second(out, &Hear);
    Lex::ErrorStream unheard(out);
    first << Lex::sev_fatal << "a" << Lex::endMessage;
    second << "plain" << Lex::endMessage;
    first.silent() << Lex::sev_error << "hidden" << Lex::endMessage;
    first << Lex::sev_error << "open";
    first.clear();
    second << Lex::sev_warning << "w" << Lex::endMessage;
    unheard << Lex::sev_error << "unheard" << Lex::endMessage;
    EXPECT_EQ("fatal: a\nplain\nwarning: w\nerror: unheard\n", out.str());
    // Only the three printed messages of the heard streams reach the listener, and a message
    // without severity gives 0. The silent message, the cleared open one and the unheard stream's
    // message give nothing.
    EXPECT_EQ((std::vector<unsigned>{400, 0, 200}), g_heard);
}

// Lines of a console stream go to the installed output with their severity.
TEST(ErrorStream, ConsoleLinesGoToTheInstalledOutput)
{
    // Records what the installed output receives: each message line with its severity level, and
    // any failure or note calls in rest.
    struct Recorder : Lex::MessageOutput {
        std::vector<std::pair<unsigned, std::string>> lines;
        std::string rest;
        void message(ErrorSeverity const& severity, std::string const& line) override
        {
            lines.push_back({severity.level, line});
        }
        void failure(std::string const& text) override { rest += "failure " + text; }
        void note(std::string const& text) override { rest += "note " + text; }
    } recorder;
    // Installs recorder as the global output, which a default-constructed ErrorStream writes to;
    // it is uninstalled again before the checks.
    Lex::message_output(&recorder);
    Lex::ErrorStream console;
    console.cap(Lex::sev_error);
    // Under the cap, the fatal message arrives as level 300 with "error:", and the newline in the
    // file name arrives escaped as backslash-n.
    console << Location(Filename("a\nb.h"), 3) << Lex::sev_fatal << "gone" << Lex::endMessage;
    // The text ends at the NUL, so "cut" never reaches the output.
    console << "plain" << '\0' << "cut" << Lex::endMessage;
    console.silent() << Lex::sev_warning << "hidden" << Lex::endMessage;
    Lex::message_output(nullptr);
    EXPECT_EQ((std::vector<std::pair<unsigned, std::string>>{{300, "a\\nb.h:3: error: gone\n"}, {0, "plain\n"}}),
              recorder.lines);
    EXPECT_EQ("", recorder.rest);
    // The remembered severity is the capped one, error, not fatal.
    EXPECT_EQ(Lex::sev_error, console.severity());
}

TEST(ErrorStream, CapLowersTheSeveritiesAboveIt)
{
    g_heard.clear();
    std::ostringstream out;
    Lex::ErrorStream stream(out, &Hear);
    // cap lowers every later severity above error to error, both in the printed text and for the
    // listener; lower severities pass unchanged.
    stream.cap(Lex::sev_error);
    stream << Location(Filename("a.h"), 2) << Lex::sev_fatal << "loop" << Lex::endMessage;
    stream << Lex::sev_warning << "w" << Lex::endMessage;
    EXPECT_EQ("a.h:2: error: loop\nwarning: w\n", out.str());
    EXPECT_EQ((std::vector<unsigned>{300, 200}), g_heard);
    EXPECT_EQ(Lex::sev_error, stream.severity());

    // cap returns something that takes <<, so raising the cap to fatal and writing a fatal message
    // chain together; this time fatal counts.
    stream.cap(Lex::sev_fatal) << Lex::sev_fatal << "fatal again" << Lex::endMessage;
    EXPECT_EQ(Lex::sev_fatal, stream.severity());
}

TEST(ErrorCollector, MessageKeepsHighestSeverityGiven)
{
    // Unlike ErrorStream, where the last severity given to a message wins, the collector keeps the
    // highest one.
    Lex::ErrorCollector raised, lowered;
    raised << Lex::sev_warning << Lex::sev_error << "t" << Lex::endMessage;
    lowered << Lex::sev_error << Lex::sev_warning << "t" << Lex::endMessage;
    EXPECT_STREQ("error", raised.severity().text);
    EXPECT_STREQ("error", lowered.severity().text);
    // A fresh collector reports sev_none.
    EXPECT_EQ(Lex::sev_none, Lex::ErrorCollector().severity());
}

TEST(ErrorCollector, DropsRepeatsAndKeepsDistinctMessages)
{
    Filename a("a.h");
    Lex::ErrorCollector c;
    c << Location(a, 3) << Lex::sev_error << "dup" << Lex::endMessage;
    c << Location(a, 3) << Lex::sev_error << "dup" << Lex::endMessage;         // same: dropped
    // Repeats are judged by location, severity level and text. This message differs only in its
    // severity text and in a separate Filename of the same name, so it is still dropped.
    c << Location(Filename("a.h"), 3) << ErrorSeverity{300, "other"} << "dup" << Lex::endMessage; // same level
    // index() is the number of stored messages.
    EXPECT_EQ(1, c.index());
    c << Location(a, 4) << Lex::sev_error << "dup" << Lex::endMessage;         // other line
    c << Lex::sev_error << "dup" << Lex::endMessage;                           // no location
    c << Lex::sev_error << "dup" << Lex::endMessage;                           // repeat of that
    c << Location(a, 3) << Lex::sev_warning << "dup" << Lex::endMessage;       // other level
    c << Location(a, 3) << Lex::sev_error << "dup2" << Lex::endMessage;        // other text
    // The first message plus four distinct ones gives 5; the repeat without a location was
    // dropped.
    EXPECT_EQ(5, c.index());
}

TEST(ErrorCollector, ShiftReplaysInOrderAndEmpties)
{
    Lex::ErrorCollector c;
    c << Lex::sev_warning << "a long first message" << Lex::endMessage;
    c << Location(Filename("x.h"), 9) << Lex::sev_fatal << "short" << Lex::endMessage;
    c << "bare " << 42 << Lex::endMessage;
    c << Location() << Lex::sev_error << "no file" << Lex::endMessage;
    // The unclosed message is discarded by clear, which leaves four stored.
    c << Lex::sev_error << "unclosed";
    c.clear();
    EXPECT_EQ(4, c.index());
    // The collector's severity is the highest one stored, fatal.
    EXPECT_STREQ("fatal", c.severity().text);

    std::ostringstream out;
    Lex::ErrorStream stream(out);
    // Shift writes the stored messages to the sink in the order they were stored, with their
    // locations and severities. It then empties the collector and resets its severity.
    c.Shift(stream);
    EXPECT_EQ("warning: a long first message\n"
              "x.h:9: fatal: short\n"
              "bare 42\n"
              "error: no file\n",
              out.str());
    EXPECT_EQ(0, c.index());
    EXPECT_EQ(Lex::sev_none, c.severity());
    // The replay raises the receiving stream's severity to fatal.
    EXPECT_EQ(Lex::sev_fatal, stream.severity());
}

TEST(ErrorCollector, ShiftIntoAnotherCollectorDeduplicates)
{
    Lex::ErrorCollector from, into;
    into << Lex::sev_error << "held" << Lex::endMessage;
    from << Lex::sev_error << "held" << Lex::endMessage;
    from << Location(Filename("y.h"), 2) << Lex::sev_message << "new" << Lex::endMessage;
    // Shifting into a collector applies its repeat check: "held" is already there, so only "new"
    // is added, which gives 2.
    from.Shift(into);
    EXPECT_EQ(2, into.index());

    std::ostringstream out;
    Lex::ErrorStream stream(out);
    into.Shift(stream);
    EXPECT_EQ("error: held\ny.h:2: message: new\n", out.str());
}

TEST(ErrorCollector, SeverityIsFirstOfHighestAndIndexTrimsFromEnd)
{
    Lex::ErrorCollector c;
    c << Lex::sev_warning << "1" << Lex::endMessage;
    // It has the same level as sev_error but is stored first, so severity() returns this one
    // below.
    c << ErrorSeverity{300, "first"} << "2" << Lex::endMessage;
    c << Lex::sev_error << "3" << Lex::endMessage;
    EXPECT_STREQ("first", c.severity().text);
    // Asking for more messages than are stored changes nothing. Asking for fewer drops messages
    // from the end, and severity() then reflects only what remains.
    c.index(5);
    EXPECT_EQ(3, c.index());
    c.index(1);
    EXPECT_EQ(1, c.index());
    EXPECT_STREQ("warning", c.severity().text);
}

} // namespace
