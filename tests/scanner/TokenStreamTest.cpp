/*
 * Tests the scanner's token sources. UnitTokenSrc walks one Unit's token list. TokenStream stacks
 * such sources and reads from the last one pushed until it runs dry. TokenProvider keeps the
 * tokens of a source in buckets so a caller can start again from the first token. fill appends
 * heap tokens named prefix0, prefix1 and so on to a unit, and CountingSource wraps a UnitTokenSrc
 * to count how often the provider asks its source.
 */
#include "scanner/TokenProvider.h"
#include "scanner/TokenStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lex::Token;
using Lex::Unit;

void fill(Unit& u, char const* prefix, int count)
{
    for (int i = 0; i < count; ++i)
        u.append(new Token(Lex::TOK_ID, Token::identifier_id, (prefix + std::to_string(i)).c_str()));
}

TEST(UnitTokenSrc, EmptyUnitGivesNullForever)
{
    Unit u;
    Lex::UnitTokenSrc src(u);
    EXPECT_EQ(nullptr, src.next());
    EXPECT_EQ(nullptr, src.next());
}

TEST(TokenStream, LastPushedUnitComesFirst)
{
    Unit a, b;
    fill(a, "a", 2);
    fill(b, "b", 1);
    Lex::TokenStream stream;
    EXPECT_EQ(nullptr, stream.top());
    stream.push(&a);
    // A null push is ignored: top still reports b, and the order below is unaffected.
    stream.push(nullptr);
    stream.push(&b);
    EXPECT_EQ(&b, stream.top());

    std::string order;
    while (Token* t = stream.next())
        order += std::string(t->text->text) + " ";
    // b is read first. Once it is empty the stream drops it and goes on with a; when both are
    // gone, top is null and the count is 0.
    EXPECT_EQ("b0 a0 a1 ", order);
    EXPECT_EQ(nullptr, stream.next());
    EXPECT_EQ(nullptr, stream.top());
    EXPECT_EQ(0, stream.GetCount());
}

TEST(TokenStream, SourcesLeftOnTheStackGoWithIt)
{
    Unit a;
    fill(a, "a", 3);
    {
        Lex::TokenStream stream;
        stream.push(&a);
        stream.push(&a);
        EXPECT_NE(nullptr, stream.next());
    }
    // Destroying the stream with sources still pushed leaves all three of the unit's tokens in
    // place.
    EXPECT_EQ(3, [&] { int n = 0; for (Token* t = a.first(); t; t = t->next()) ++n; return n; }());
}

// A source over a unit that counts how often it is asked.
class CountingSource : public Lex::LexTokenSource {
public:
    explicit CountingSource(Unit& u) : src(u) {}
    Token* next() override
    {
        ++calls;
        return src.next();
    }
    Lex::UnitTokenSrc src;
    int calls = 0;
};

TEST(TokenProvider, WalksAcrossBucketsAndRewinds)
{
    Unit u;
    // Two whole buckets plus three more tokens, so the walk crosses two bucket boundaries.
    int const total = 2 * Lex::TokenProvider::bucket_size + 3;
    fill(u, "t", total);
    CountingSource source(u);
    Lex::TokenProvider provider(source);
    EXPECT_EQ(nullptr, provider.current());

    Token* expected = u.first();
    EXPECT_EQ(expected, provider.start());
    EXPECT_EQ(expected, provider.current());
    int seen = 1;
    while (Token* t = provider.forward()) {
        expected = expected->next();
        ASSERT_EQ(expected, t);
        ++seen;
    }
    EXPECT_EQ(total, seen);
    // Past the last token current is null, and forward keeps returning null.
    EXPECT_EQ(nullptr, provider.current());
    EXPECT_EQ(nullptr, provider.forward());
    int calls = source.calls;

    // Rewinding walks the buffered tokens without asking the source again.
    EXPECT_EQ(u.first(), provider.start());
    for (int i = 1; i < total; ++i)
        provider.forward();
    EXPECT_EQ(u.last(), provider.current());
    // calls is unchanged, so the rewound walk read only the tokens already held.
    EXPECT_EQ(calls, source.calls);
}

TEST(TokenProvider, OverAStreamOfAnEmptyUnit)
{
    Unit u;
    Lex::TokenStream stream;
    stream.push(&u);
    Lex::TokenProvider provider(stream);
    EXPECT_EQ(nullptr, provider.start());
    EXPECT_EQ(nullptr, provider.current());
    EXPECT_EQ(nullptr, provider.forward());
}

TEST(TokenProvider, ForwardBeforeStartStarts)
{
    Unit u;
    fill(u, "t", 2);
    Lex::TokenStream stream;
    stream.push(&u);
    Lex::TokenProvider provider(stream);
    // forward with no earlier start gives the first token, just as start would.
    EXPECT_EQ(u.first(), provider.forward());
    EXPECT_EQ(u.last(), provider.forward());
    EXPECT_EQ(nullptr, provider.forward());
}

} // namespace
