/*
 * Tests TableRecognizer, which runs a scanner automaton stored as comb-vector tables over a scan
 * buffer. On a match recognize returns 1 with an expression index and a length; it returns 0 when
 * nothing matches and -1 when the buffer is in its error state. type_of turns the expression index
 * into a token type. One test writes the tables by hand, another builds them from a StateGraph
 * with pack, and the last checks the error result for the keyword recognizer too.
 */
#include "scanner/CTokens.h"
#include "scanner/KeywordRecognizer.h"
#include "scanner/ScanBuffer.h"
#include "scanner/StateGraph.h"
#include "scanner/TableRecognizer.h"

#include "MemorySource.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The comment-start automaton written out as tables by hand: "//" and "/*".
Lex::TableRecognizer hand_made_comment_start()
{
    Lex::TableRecognizer t;
    // map gives each byte its character class: space 0, '/' 1 and '*' 2.
    t.map[' '] = 0;
    t.map['/'] = 1;
    t.map['*'] = 2;
    t.start = 2;
    t.states = {{1, 0, 0, 0}, {1, 0, 1, 0}, {0, 0, 0, -1}, {0, 0, 0, 0}};
    t.next = {3, 0, 1};
    t.control = {2, 3, 3};
    t.n = 3;
    // expr_map turns expression 0 into a line comment and expression 1 into the start of a block
    // comment.
    t.expr_map = {Lex::TOK_COMMENT_LINE, Lex::TOK_COMMENT_BEGIN};
    return t;
}

// Wraps the input in a string buffer, resets it to its start and runs one recognition. expr starts
// at -7 and is read only after a match; otherwise type is set to 0.
int run(Lex::TableRecognizer const& t, std::string const& input, int& type, int& len)
{
    Lex::SB_String b(input.data(), input.size());
    b.reset();
    int expr = -7;
    int result = t.recognize(&b, expr, len);
    type = result == 1 ? t.type_of(expr) : 0;
    return result;
}

TEST(TableRecognizer, FollowsTheCombVector)
{
    Lex::TableRecognizer t = hand_made_comment_start();
    int type = 0, len = 0;
    EXPECT_EQ(1, run(t, "/*x", type, len));
    EXPECT_EQ(Lex::TOK_COMMENT_BEGIN, type);
    EXPECT_EQ(2, len);
    EXPECT_EQ(1, run(t, "//", type, len));
    EXPECT_EQ(Lex::TOK_COMMENT_LINE, type);
    // A space between the two characters breaks the match.
    EXPECT_EQ(0, run(t, "/ *", type, len));
    EXPECT_EQ(0, run(t, "x", type, len));
    EXPECT_EQ(0, run(t, "", type, len));
}

TEST(TableRecognizer, KindTwoReportsTheLengthAtTheLastMark)
{
    // "a" then any number of "b": the match reaches only up to the last "a".
    Lex::StateGraph g;
    int start = g.add_state();
    // State a accepts expression 0 and is the marked state. State b accepts expression 1 but
    // reports the length recorded at the last mark.
    int a = g.add_state(Lex::TableState::accepting, 0, true);
    int b = g.add_state(Lex::TableState::accepting_to_mark, 1);
    g.edge(start, 'a', a);
    g.edge(a, 'a', a);
    g.edge(a, 'b', b);
    g.edge(b, 'b', b);
    g.edge(b, 'a', a);
    Lex::TableRecognizer t = g.pack(start, {10, 11});
    int type = 0, len = 0;
    // For aabbb the run ends in b, and the last mark was set at length 2 by the second a, so the
    // type is 11 (expression 1) and the length is 2. In abab the last a sets the mark at 3.
    EXPECT_EQ(1, run(t, "aabbb", type, len));
    EXPECT_EQ(11, type);
    EXPECT_EQ(2, len);
    EXPECT_EQ(1, run(t, "abab", type, len));
    EXPECT_EQ(3, len);
    EXPECT_EQ(1, run(t, "aa", type, len));
    EXPECT_EQ(10, type);
    EXPECT_EQ(2, len);
}

TEST(TableRecognizer, ABufferInItsErrorStateGivesMinusOne)
{
    MemorySource src("int");
    // failing_at(0) makes the source fail from its first byte, which leaves the whole-file buffer
    // in its error state.
    src.failing_at(0);
    Lex::SB_WholeFile b;
    b.load(src, src.size());
    int expr = 0, len = 0;
    EXPECT_EQ(-1, hand_made_comment_start().recognize(&b, expr, len));
    Lex::CKeywordRecognizer keywords;
    EXPECT_EQ(-1, keywords.recognize(&b, expr, len));
}

} // namespace
