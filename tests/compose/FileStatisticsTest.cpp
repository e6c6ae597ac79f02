/*
 * Checks how a line counter sorts scanned tokens into code, preprocessor, comment and blank lines.
 * CountLines scans a text into a unit and passes every token to a counter bound to a local total.
 * It reads the per-kind counts as the change in the shared global statistics, because those totals
 * carry over between counters and tests. The table covers empty text, missing final line breaks,
 * trailing comments and block comments split at line breaks. Two more tests check that a null
 * total still feeds the globals and that a total keeps adding across counters.
 */
#include "compose/FileStatistics.h"

#include "scanner/CScanner.h"
#include "scanner/ErrorCollector.h"
#include "scanner/Token.h"
#include "scanner/Unit.h"

#include <gtest/gtest.h>

namespace {

// In every table row, lines equals the code plus preprocessor lines; blank and comment-only lines
// add nothing to the counter's own total.
struct LineCounts {
    int lines;
    int netto;
    int preproc;
    int comment;
    int blank;
};

// Feeds the scanned text through a counter bound to a total.
LineCounts CountLines(char const* text)
{
    Lex::Unit unit;
    unit.name("t.h");
    Lex::ErrorCollector errors;
    Lex::CScanner scanner(errors);
    scanner.fill_unit(text, unit);

    // The globals are copied before counting so that only this text's share is measured.
    CodeStatistic before = FileStatistics::GetGlobalStat();
    int total = 0;
    {
        // The inner scope destroys the counter before the globals are read. Destruction closes an
        // unfinished last line: "int a;" with no line break still counts 1.
        FileStatistics stats(&total);
        for (Lex::Token* t = unit.first(); t; t = t->next())
            stats.OnToken(*t);
    }
    CodeStatistic const& after = FileStatistics::GetGlobalStat();
    // Example: "#include <x.h>\nint a;\n" gives total 2, code delta 1 and preprocessor delta 1.
    return LineCounts{total, after.m_Netto - before.m_Netto, after.m_Preproc - before.m_Preproc,
                   after.m_Comment - before.m_Comment, after.m_Blank - before.m_Blank};
}

} // namespace

// In "int a;\n\n\n" the first break ends the code line and the next two are blank lines, so blank
// is 2. A comment after code leaves a code line, while a comment alone is a comment line.
TEST(FileStatistics, ClassifiesLines)
{
    struct Case {
        char const* text;
        LineCounts expected;
    } const cases[] = {
        {"", {0, 0, 0, 0, 0}},
        {"int a;\n\n\n", {1, 1, 0, 0, 2}},
        {"int a; // note\n", {1, 1, 0, 0, 0}},
        {"int a; /* note */\n", {1, 1, 0, 0, 0}},
        {"int a;", {1, 1, 0, 0, 0}},
        {"int a;\nint b;", {2, 2, 0, 0, 0}},
        {"/* note */\n", {0, 0, 0, 1, 0}},
        {"#include <x.h>\nint a;\n", {2, 1, 1, 0, 0}},
        {"#define N 1\n", {1, 0, 1, 0, 0}},
        {"#define N 1", {1, 0, 1, 0, 0}},
        {"#pragma once\n", {1, 0, 1, 0, 0}},
        {"#if X // c\n#endif\n", {2, 0, 2, 0, 0}},
        {"\n", {0, 0, 0, 0, 1}},
        {"   \n\t\n", {0, 0, 0, 0, 2}},
        // The scanner cuts a block comment at its line breaks: each line
        // of it alone is a comment line, after code a code line.
        {"/* a\n b */\n", {0, 0, 0, 2, 0}},
        {"int a; /* a\n b */ int b;\n", {2, 2, 0, 0, 0}},
    };
    for (Case const& c : cases) {
        LineCounts got = CountLines(c.text);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.expected.lines, got.lines);
        EXPECT_EQ(c.expected.netto, got.netto);
        EXPECT_EQ(c.expected.preproc, got.preproc);
        EXPECT_EQ(c.expected.comment, got.comment);
        EXPECT_EQ(c.expected.blank, got.blank);
    }
}

// The whitespace token "\n\n\n" after code ends the code line, then adds two blank lines. The
// globals therefore rise by 1 code line and 2 blank lines, even with no total to write to.
TEST(FileStatistics, NullTotalStillAddsToTheGlobalTotals)
{
    Lex::Token code(Lex::TOK_ID, Lex::Token::identifier_id, "a");
    Lex::Token lineEnd(Lex::TOK_WHITESPACE, Lex::Token::white_id, "\n\n\n");
    int before = FileStatistics::GetGlobalStat().m_Netto;
    int blank = FileStatistics::GetGlobalStat().m_Blank;
    {
        FileStatistics stats(nullptr);
        stats.OnToken(code);
        stats.OnToken(lineEnd);
        // This is read before destruction: the first line break has already closed the code line.
        EXPECT_EQ(1, stats.GetLines());
    }
    EXPECT_EQ(before + 1, FileStatistics::GetGlobalStat().m_Netto);
    EXPECT_EQ(blank + 2, FileStatistics::GetGlobalStat().m_Blank);
}

TEST(FileStatistics, TotalsAccumulateAcrossCounters)
{
    Lex::Token code(Lex::TOK_ID, Lex::Token::identifier_id, "a");
    // Starting at 5 shows the counter adds to the total rather than resetting it.
    int total = 5;
    {
        FileStatistics stats(&total);
        stats.OnToken(code);
    }
    {
        FileStatistics stats(&total);
        stats.OnToken(code);
        // Closing explicitly and then by destruction adds this line once, so the total goes 5 to 6
        // to 7.
        stats.OnLastToken(); // closing twice counts the line once
    }
    EXPECT_EQ(7, total);
}
