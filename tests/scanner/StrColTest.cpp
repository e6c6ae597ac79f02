/*
 * Tests StrCol's static string helpers on small literal cases. dup returns a copy made with new[]
 * that the caller frees with delete[]. The whitespace checks show how null inputs are answered,
 * and buildString turns a Unit of tokens into text.
 */
#include "scanner/StrCol.h"
#include "scanner/Token.h"
#include "scanner/Unit.h"

#include <gtest/gtest.h>

namespace {

using Lex::StrCol;

TEST(StrCol, DupCopiesAtMostLenBytes)
{
    // dup copies at most the given number of bytes: 3 of "abcdef", but only the 2 of "ab" when 5
    // are allowed.
    char* a = StrCol::dup("abcdef", 3);
    EXPECT_STREQ("abc", a);
    char* b = StrCol::dup("ab", 5);
    EXPECT_STREQ("ab", b);
    char* c = StrCol::dup("xyz");
    EXPECT_STREQ("xyz", c);
    EXPECT_EQ(nullptr, StrCol::dup(nullptr));
    delete[] a;
    delete[] b;
    delete[] c;
}

TEST(StrCol, Spaces)
{
    EXPECT_TRUE(StrCol::onlySpaces(""));
    // Backspace counts as a space here too.
    EXPECT_TRUE(StrCol::onlySpaces(" \n\t\f\v\b\r"));
    EXPECT_FALSE(StrCol::onlySpaces(nullptr));
    EXPECT_FALSE(StrCol::onlySpaces(" x "));
}

TEST(StrCol, EffectivelyDifferent)
{
    struct Case {
        char const* a;
        char const* b;
        bool different;
    } const cases[] = {
        {"int x", "int x", false},
        {"  int\t\n x  ", "int x", false},
        {"int  x", "int x", false},
        {"intx", "int x", true},
        {"int x", "int y", true},
        {"int x;", "int x", true},
        {"", "   ", false},
        {nullptr, "a", true},
        {"a", nullptr, true},
    };
    for (auto const& c : cases)
        EXPECT_EQ(c.different, StrCol::effectivelyDifferent(c.a, c.b))
            << (c.a ? c.a : "(null)") << " / " << (c.b ? c.b : "(null)");
}

TEST(StrCol, BuildString)
{
    EXPECT_EQ(nullptr, StrCol::buildString(nullptr));
    Lex::Unit unit;
    unit.append(new Lex::Token(Lex::TOK_ID, Lex::Token::identifier_id, "int"));
    unit.append(new Lex::Token(Lex::TOK_WHITESPACE, Lex::Token::white_id, " "));
    // The token's text is "and", yet "&&" comes out, so the written text follows the TOK_AND_AND
    // kind.
    unit.append(new Lex::Token(Lex::TOK_AND_AND, Lex::Token::keyword_id, "and"));
    char* s = StrCol::buildString(&unit);
    EXPECT_STREQ("int &&", s);
    delete[] s;
}

} // namespace
