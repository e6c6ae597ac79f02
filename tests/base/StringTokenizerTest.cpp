/*
 * Checks how StringTokenizer splits text by one separator character or by a set of them. It also
 * checks how the tokenizer hands out a token by pointer and length and what text is left after it.
 * The last two tests cover how StrConvert::ToStringArray and StringArray::AppendFromString split
 * comma lists. Table cases go through Tokens, which drains a tokenizer into a vector for
 * comparison.
 */
#include "base/StrConvert.h"
#include "base/StringTokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Calls GetNextToken until HasMoreTokens turns false, so the tokenizer is left at its end and a
// test can check what one more call gives.
std::vector<std::string> Tokens(StringTokenizer& tokens)
{
    std::vector<std::string> result;
    while (tokens.HasMoreTokens())
        result.push_back(tokens.GetNextToken().GetBuffer());
    return result;
}

using Pieces = std::vector<std::string>;

TEST(StringTokenizer, CharacterMode)
{
    struct Case { char const* text; Pieces tokens; };
    // Only one separator at each end is skipped, and each further separator makes an empty token.
    // So "//a" gives "" then "a", "a//" gives "a" then "", and "/" gives nothing.
    Case const cases[] = {
        {"a//b", {"a", "", "b"}},
        {"/a/", {"a"}},
        {"/", {}},
        {"", {}},
        {"a", {"a"}},
        {"//a", {"", "a"}},
        {"a/b/", {"a", "b"}},
        {"a//", {"a", ""}},
    };
    for (Case const& c : cases) {
        StringTokenizer tokens(c.text, '/');
        EXPECT_EQ(c.tokens, Tokens(tokens)) << c.text;
        // Past the last token, GetNextToken goes on giving an empty string.
        EXPECT_STREQ("", tokens.GetNextToken());
    }
}

TEST(StringTokenizer, SetMode)
{
    struct Case { char const* text; char const* set; Pieces tokens; };
    // A run of any characters from the set counts as one separator, and runs at either end are
    // skipped, so no empty token ever appears: ":::" gives none.
    Case const cases[] = {
        {"::A::B", ":", {"A", "B"}},
        {"A::", ":", {"A"}},
        {":::", ":", {}},
        {"", ":", {}},
        {"  layer\tstatic  x ", " \t", {"layer", "static", "x"}},
        {"f(int a, char b)", "(), ", {"f", "int", "a", "char", "b"}},
    };
    for (Case const& c : cases) {
        StringTokenizer tokens(c.text, Str(c.set));
        EXPECT_EQ(c.tokens, Tokens(tokens)) << c.text;
    }
}

TEST(StringTokenizer, PointerTokensAndRemainder)
{
    StringTokenizer tokens("one/two/three", '/');
    char* token = nullptr;
    int length = 0;
    // The pointer form gives a start and a length, so the token is read by length here.
    ASSERT_TRUE(tokens.GetNextToken(token, length));
    EXPECT_EQ("one", std::string(token, static_cast<size_t>(length)));
    // The remainder is the text after the separator that ended the last token, and it is empty
    // once all tokens are taken.
    EXPECT_STREQ("two/three", tokens.GetRemainingString());
    EXPECT_STREQ("two", tokens.GetNextToken());
    EXPECT_STREQ("three", tokens.GetRemainingString());
    EXPECT_STREQ("three", tokens.GetNextToken());
    EXPECT_FALSE(tokens.GetNextToken(token, length));
    EXPECT_STREQ("", tokens.GetRemainingString());

    // SetString restarts an exhausted tokenizer on new text.
    tokens.SetString("again");
    EXPECT_EQ(Pieces{"again"}, Tokens(tokens));
}

TEST(StrConvert, ToStringArray)
{
    struct Case { char const* text; int start; bool trim; Pieces pieces; };
    // Empty pieces stay, but one trailing empty piece is dropped, so ",a,,b," gives the same four
    // pieces as ",a,,b". Start is where the search for commas begins: from 2 in "a,b,c" the comma
    // at 1 is passed over, giving "a,b" and "c". A start past the end leaves one piece.
    Case const cases[] = {
        {",a,,b", 0, true, {"", "a", "", "b"}},
        {",a,,b,", 0, true, {"", "a", "", "b"}},
        {" x ,\ty\r\n", 0, true, {"x", "y"}},
        {" x , y", 0, false, {" x ", " y"}},
        {"abc", 0, true, {"abc"}},
        {"a,b,c", 2, true, {"a,b", "c"}},
        {"a,b", 9, true, {"a,b"}},
    };
    for (Case const& c : cases) {
        StringArray pieces;
        EXPECT_TRUE(StrConvert::ToStringArray(c.text, c.start, pieces, ',', c.trim));
        Pieces got;
        for (int i = 0; i < pieces.GetCount(); ++i)
            got.push_back(pieces[i].GetBuffer());
        EXPECT_EQ(c.pieces, got) << c.text;
    }
}

TEST(StringArray, AppendFromStringSplitsAndTrimsAfterExistingItems)
{
    StringArray items;
    items.Add("first");
    // The pieces come after the items already there, and they are trimmed, so " a " becomes "a".
    items.AppendFromString(" a ,b", ',');
    ASSERT_EQ(3, items.GetCount());
    EXPECT_STREQ("a", items[1].GetBuffer());
    EXPECT_STREQ("b", items[2].GetBuffer());
}

} // namespace
