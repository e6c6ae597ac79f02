/*
 * Tests Token: how its constructor picks the stored type and text from the given type, language
 * and text; which types are kept; the static text of each type; copying; printing with line
 * continuations; linking into a Unit and editing there; and reuse of freed token memory. Texts are
 * interned, so tokens with the same text share one text entry. printed renders a token through
 * print, and texts joins all the texts of a unit in order.
 */
#include "scanner/Token.h"
#include "scanner/Unit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Lex; // the token kinds
using Lex::LanguageID;
using Lex::Token;

std::string printed(Token const& t)
{
    std::ostringstream os;
    t.print(os);
    return os.str();
}

TEST(Token, TextChoice)
{
    struct Case {
        int type;
        LanguageID lang;
        char const* text;
        int stored_type;
        char const* stored_text;
    } const cases[] = {
        {TOK_ID, Token::identifier_id, "counter", TOK_ID, "counter"},
        {TOK_AND_AND, Token::keyword_id, "and", TOK_AND_AND, "&&"},
        {TOK_OR, Token::keyword_id, "bitor", TOK_OR, "|"},
        {TOK_THROW, Token::keyword_id, "throws", TOK_THROW, "throw"},
        {TOK_BOOL_VAL, Token::keyword_id, "false", TOK_BOOL_VAL, "false"},
        {TOK_RESTRICT, Token::keyword_id, "__restrict", TOK_RESTRICT, "__restrict"},
        {PRE_INCLUDE, Token::pre_id, "#  include", PRE_INCLUDE, "#  include"},
        {DIR_PRAGMA, Token::dir_id, "pragma", DIR_PRAGMA, "pragma"},
        {TOK_UNKNOWN, nullptr, "$", TOK_UNKNOWN, ""},
        {TOK_OPEN_CURLY, Token::cpp_id, nullptr, TOK_OPEN_CURLY, "{"},
        {TOK_RESTRICT, Token::keyword_id, nullptr, TOK_RESTRICT, ""},
        {TOK_ID, Token::identifier_id, nullptr, TOK_ID, "<ID>"},
        {TOK_STRING_VAL, Token::cpp_id, "\"s\"", TOK_STRING_VAL, "\"s\""},
        {TOK_WHITESPACE, Token::white_id, " \n ", TOK_WHITESPACE, " \n "},
        {TOK_COMMENT_TEXT, Token::comment_id, " note ", TOK_COMMENT_TEXT, " note "},
        {TOK_COMMENT_LINE, Token::comment_id, "// x", TOK_COMMENT_LINE, "//"},
        {TOK_WC_FIRST, Token::wildcard_id, "\\and", TOK_NONE, "\\and"},
        {TOK_WC_LAST, Token::wildcard_id, "\\is-typedef", TOK_NONE, "\\is-typedef"},
        {141, Token::cpp_id, "x", 141, ""},
        {TOK_NONE, Token::cpp_id, "x", TOK_NONE, ""},
        {TOK_MACRO_HASH_HASH, Token::macro_op_id, "##", TOK_MACRO_HASH_HASH, "##"},
    };
    // Keyword types with a fixed spelling store that spelling, so and becomes &&, bitor becomes |
    // and throws becomes throw. Identifiers, pre_id, dir_id, whitespace and comment text keep what
    // was given, and a line comment keeps only "//". A null text falls back to the static text,
    // which is <ID> for identifiers. Wildcard types become TOK_NONE but keep their text. A null
    // language, or a cpp_id type with no static text, gives an empty text.
    for (auto const& c : cases) {
        SCOPED_TRACE(c.type);
        Token t(c.type, c.lang, c.text);
        EXPECT_EQ(c.stored_type, t.type);
        EXPECT_STREQ(c.stored_text, t.text->text);
        EXPECT_TRUE(t.language == c.lang);
        // flags is 1 exactly for comment_id tokens and 0 for every other language here.
        EXPECT_EQ(c.lang == Token::comment_id ? 1 : 0, t.flags);
        // A new token has no condition, no continuations and an empty location.
        EXPECT_EQ(nullptr, t.condition());
        EXPECT_EQ(0, t.get_continuations());
        EXPECT_TRUE(t.location.empty());
    }
}

TEST(Token, TypeClamp)
{
    struct Case {
        int type, stored;
    } const cases[] = {
        {-5, 0},   {-4, -4},   {-1, -1},   {0, 0},     {1, 1},     {139, 139},
        {140, 140}, {141, 141}, {142, 0},   {199, 0},   {200, 200}, {201, 0},
        {255, 0},  {256, 256}, {259, 259}, {260, 0},   {300, 0},   {499, 0},
        {500, 500}, {501, 501}, {502, 0},  {-100000, 0},
    };
    // The constructor and SetType clamp in the same way. Values outside the kept ranges, such as
    // -5, 142, 201, 260 or 502, are stored as 0.
    for (auto const& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(c.stored, Token(c.type, Token::cpp_id, "x").type);
        Token t(TOK_ID, Token::identifier_id, "id");
        t.SetType(c.type);
        EXPECT_EQ(c.stored, t.type);
        EXPECT_STREQ("id", t.text->text); // SetType keeps the text
    }
}

TEST(Token, StaticTexts)
{
    struct Case {
        int type;
        char const* text;
    } const cases[] = {
        {TOK_PLUS_ASSIGN, "+="},      {TOK_CLOSE_CURLY, "}"},           {TOK_OR_ASSIGN, "|="},       {TOK_OR, "|"},
        {TOK_OR_OR, "||"},     {TOK_RESTRICT, ""},            {TOK_SIGNED, ""},         {TOK_ZERO_VAL, "0"},
        {TOK_FASTCALL, ""},      {TOK_IMPORT, "import"},     {140, ""},        {TOK_WHITESPACE, "<white_space>"},
        {TOK_COMMENT_END, "*/"},    {TOK_WC_FIRST, "\\and"},      {TOK_WC_FIRST + 16, "\\do-expression"},
        {TOK_WC_LAST, "\\is-typedef"}, {359, ""},    {TOK_MACRO_HASH, "#"},       {TOK_MACRO_HASH_HASH, "##"},
        {502, ""},      {TOK_EOF, ""},            {TOK_NONE, ""},
    };
    // Types with no fixed spelling, such as TOK_RESTRICT or numbers like 140 and 359, give an
    // empty text rather than null.
    for (auto const& c : cases)
        EXPECT_STREQ(c.text, Token::get_static_text(c.type)) << c.type;
}

TEST(Token, HasStaticText)
{
    Token id(TOK_ID, Token::identifier_id, "x");
    // With no argument the token's own type is checked, and TOK_ID has no static text.
    EXPECT_FALSE(id.has_static_text());    // own type
    EXPECT_TRUE(id.has_static_text(TOK_OPEN_CURLY));
    EXPECT_FALSE(id.has_static_text(TOK_COMMENT_TEXT));
    Token pre(TOK_OPEN_CURLY, Token::pre_id, "x");
    EXPECT_FALSE(pre.has_static_text(TOK_OPEN_CURLY)); // pre_id and dir_id keep their text
}

TEST(Token, CopyAndDuplicate)
{
    Lex::Unit unit;
    Token* orig = new Token(TOK_COMMENT_TEXT, Token::comment_id, "ab\\\ncd");
    unit.append(*orig);
    orig->location.setup(Lex::Filename("a.h"), 4);
    orig->add_continuation(1, false);
    char flag = 1;
    orig->set_condition(&flag);

    // Both the copy and the duplicate drop the list links and the condition but keep the type,
    // text entry, language, flags, location and continuations.
    Token copy(*orig);
    Token* dup = orig->duplicate();
    for (Token const* t : std::initializer_list<Token const*>{&copy, dup}) {
        EXPECT_EQ(nullptr, t->list());
        EXPECT_EQ(nullptr, t->next());
        EXPECT_EQ(nullptr, t->prev());
        EXPECT_EQ(nullptr, t->condition());
        EXPECT_EQ(orig->type, t->type);
        EXPECT_EQ(orig->text, t->text);
        EXPECT_TRUE(orig->language == t->language);
        EXPECT_EQ(1, t->flags);
        EXPECT_TRUE(t->location == orig->location);
        ASSERT_EQ(1, t->get_continuations());
        EXPECT_EQ(1u, t->get_continuation_piece(0));
        EXPECT_FALSE(t->is_crlf_continuation(0));
    }
    // Each copy has continuations of its own.
    orig->add_continuation(0, true);
    EXPECT_EQ(1, copy.get_continuations());
    EXPECT_EQ(1, dup->get_continuations());
    // dup was made on the heap by duplicate and is deleted here; copy ends with the scope.
    delete dup;
}

TEST(Token, PrintWithContinuationsAndCarriageReturns)
{
    struct Case {
        char const* text;
        std::vector<int> cont; // empty: no continuations
        char const* out;
    } const cases[] = {
        // Each continuation is written back with its backslash.
        {"abcd", {2}, "ab\\\ncd"},
        {"abcd", {1, 1}, "a\\\nb\\\ncd"},
        {"abcd", {4}, "abcd\\\n"},
        // Lengths beyond the text stop at its end.
        {"ab", {5}, "ab\\\n"},
        {"ab", {1, 3, 2}, "a\\\nb\\\n\\\n"},
        // Carriage returns are written as they were read.
        {"a\rb\r", {2}, "a\r\\\nb\r"},
        {"a\r\nb", {}, "a\r\nb"},
        {"\r\r", {}, "\r\r"},
        {"plain", {}, "plain"},
        // Each continuation keeps its own line end; negative lengths stand
        // for a carriage return and a newline.
        {"abc", {-1, 1}, "a\\\r\nb\\\nc"},
        {"abc", {1, -1}, "a\\\nb\\\r\nc"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        Token t(TOK_COMMENT_TEXT, Token::comment_id, c.text);
        for (int n : c.cont)
            t.add_continuation(size_t(n < 0 ? -n : n), n < 0);
        EXPECT_EQ(c.out, printed(t));
    }

    std::string longText;
    for (int i = 0; i < 3000; ++i)
        longText += (i % 7 == 0) ? '\r' : char('a' + i % 26);
    EXPECT_EQ(longText, printed(Token(TOK_COMMENT_TEXT, Token::comment_id, longText.c_str())));
}

TEST(Token, LineBreaks)
{
    EXPECT_EQ(0, Token(TOK_WHITESPACE, Token::white_id, " ").get_line_breaks());
    // A CRLF pair counts as one break, so "\n" plus "\r\n" gives 2.
    EXPECT_EQ(2, Token(TOK_WHITESPACE, Token::white_id, "\n \r\n").get_line_breaks());
}

std::string texts(Lex::Unit const& u)
{
    std::string s;
    for (Token* t = u.first(); t; t = t->next())
        s += t->text->text;
    return s;
}

TEST(Token, Editing)
{
    Lex::Unit unit;
    Token* a = new Token(TOK_ID, Token::identifier_id, "a");
    Token* b = new Token(TOK_ID, Token::identifier_id, "b");
    unit.append(*a);
    unit.append(*b);

    Token* x = new Token(TOK_ID, Token::identifier_id, "x");
    // AddTokenBefore returns the inserted token, which becomes the unit's first and has no prev.
    EXPECT_EQ(x, &a->AddTokenBefore(*x));
    EXPECT_EQ(x, unit.first());
    EXPECT_EQ(nullptr, x->prev());

    // This overload builds the new token from a text, a type and a language and returns a pointer
    // to it.
    Token* semi = b->AddTokenAfter(";", TOK_SEMI_COLON, Token::cpp_id);
    EXPECT_EQ(semi, unit.last());
    EXPECT_EQ(TOK_SEMI_COLON, semi->type);

    // The whitespace goes between a and b, and the joined text shows it as a single space.
    Token* blank = b->AddWhitespaceBefore();
    EXPECT_EQ(TOK_WHITESPACE, blank->type);
    EXPECT_TRUE(blank->language == Token::white_id);
    EXPECT_EQ("xa b;", texts(unit));

    Token* y = new Token(TOK_ID, Token::identifier_id, "y");
    a->AddTokenAfter(*y);
    EXPECT_EQ("xay b;", texts(unit));

    // Deleting unlinks; the token itself stays usable.
    a->delete_token();
    EXPECT_EQ("xy b;", texts(unit));
    EXPECT_EQ(nullptr, a->list());
    EXPECT_EQ(nullptr, a->next());
    EXPECT_STREQ("a", a->text->text);
    EXPECT_EQ(y, x->next());
    EXPECT_EQ(x, y->prev());

    // Editing a token in no list links nothing.
    Token z(TOK_ID, Token::identifier_id, "z");
    EXPECT_EQ(&z, &a->AddTokenAfter(z));
    EXPECT_EQ(&z, &a->AddTokenBefore(z));
    EXPECT_EQ(nullptr, z.list());
    a->delete_token();
    delete a;
}

TEST(Token, DestroyedWhileLinkedLeavesItsList)
{
    Lex::Unit unit;
    Token* a = new Token(TOK_ID, Token::identifier_id, "a");
    Token* b = new Token(TOK_ID, Token::identifier_id, "b");
    Token* c = new Token(TOK_ID, Token::identifier_id, "c");
    unit.append(*a);
    unit.append(*b);
    unit.append(*c);
    // Deleting a linked token first joins its neighbours; deleting the last token moves the unit's
    // last back to a.
    delete b;
    EXPECT_EQ("ac", texts(unit));
    EXPECT_EQ(c, a->next());
    EXPECT_EQ(a, c->prev());
    delete c;
    EXPECT_EQ(a, unit.last());
}

TEST(Token, TokensMadeAfterDeletionsAreWhole)
{
    std::vector<Token*> tokens;
    for (int i = 0; i < 10; ++i)
        tokens.push_back(new Token(TOK_ID, Token::identifier_id, "a"));
    for (Token* t : tokens)
        delete t;
    // New tokens may reuse the freed blocks, so each must come out fully set up: static text, no
    // list and no continuations.
    for (int i = 0; i < 10; ++i) {
        Token* again = new Token(TOK_OPEN_CURLY, Token::cpp_id, nullptr);
        EXPECT_STREQ("{", again->text->text);
        EXPECT_EQ(nullptr, again->list());
        EXPECT_EQ(0, again->get_continuations());
        delete again;
    }
}

// A freed token's block waits in the pool for the next token: the
// sanitizer reports a read of it.
TEST(TokenDeathTest, SanitizerReportsAReadOfADeletedToken)
{
#ifndef LEX_ADDRESS_SANITIZER
    // Without the sanitizer the read gives no report, so the test is skipped.
    GTEST_SKIP() << "the report comes from the address sanitizer";
#endif
    Token* token = new Token(TOK_ID, Token::identifier_id, "gone");
    delete token;
    // The volatile pointer and the volatile read make the access to the freed token really happen,
    // so the sanitizer sees it.
    Token* volatile dangling = token;
    EXPECT_DEATH(
        {
            volatile int type = dangling->type;
            (void)type;
        },
        "use-after-poison");
}

TEST(Token, ResetKeepsLocationAndAddsFlags)
{
    Token t(TOK_COMMENT_TEXT, Token::comment_id, "c");
    t.location.setup(Lex::Filename("a.h"), 9);
    t.add_continuation(1, false);
    // reset maps the keyword spelling and to &&, drops the continuations and leaves the location
    // as it was.
    t.reset(3, "and", Token::keyword_id);
    EXPECT_EQ(3, t.type);
    EXPECT_STREQ("&&", t.text->text);
    EXPECT_TRUE(t.language == Token::keyword_id);
    EXPECT_EQ(1, t.flags); // never cleared
    EXPECT_EQ(0, t.get_continuations());
    EXPECT_EQ(9, t.location.line());
    // 600 is outside the kept types, so it becomes 0 and the text is empty.
    t.reset(600, "w", Token::identifier_id);
    EXPECT_EQ(0, t.type);
    EXPECT_STREQ("", t.text->text);
}

} // namespace
