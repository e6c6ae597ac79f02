/*
 * Tests the C scanner's table-driven automata, keyword recognizers and comment recognizer by the
 * type and length of the first token each reads from a string buffer. A recognizer returns 1 with
 * a type and a length when it reads a token, 0 when it reads none and a negative value on a buffer
 * error. PieceScanner chains all recognizers one after another and splits whole inputs into raw
 * pieces. The round-trip test feeds it hundreds of generated inputs over string, whole-file and
 * one-byte pipe buffers, and the pieces must rebuild each input and match across the buffers. A
 * last test checks the switch defaults and the line and column after a scan.
 */
#include "scanner/CCommentRecognizer.h"
#include "scanner/CRecognizer.h"
#include "scanner/CTokens.h"
#include "scanner/KeywordRecognizer.h"
#include "scanner/ScanBuffer.h"

#include "MemorySource.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace Lex; // the token kinds
using Lex::CRecognizer;
using Lex::ScanBuffer;
using Lex::TableRecognizer;

// result is the recognizer's return value, and type and len stay 0 unless a token was read, so any
// miss equals none.
struct Match {
    int result;
    int type;
    int len;
};

bool operator==(Match const& a, Match const& b)
{
    return a.result == b.result && a.type == b.type && a.len == b.len;
}

std::ostream& operator<<(std::ostream& os, Match const& m)
{
    return os << "{result " << m.result << ", type " << m.type << ", len " << m.len << "}";
}

// The expectation for an input the automaton does not read.
Match const none = {0, 0, 0};

// Reads one token from the start of input. reset puts the buffer at its beginning, recognize
// reports the index of the matched expression, and type_of maps that index to a token kind.
Match first(TableRecognizer const& t, std::string const& input)
{
    Lex::SB_String b(input.data(), input.size());
    b.reset();
    int expr = 0, len = 0;
    int result = t.recognize(&b, expr, len);
    // On a miss or an error, expr and len carry nothing, so only the result is kept.
    if (result != 1)
        return {result, 0, 0};
    return {1, t.type_of(expr), len};
}

struct Case {
    TableRecognizer const* automaton;
    std::string input;
    Match expected;
};

void check(std::vector<Case> const& cases)
{
    for (Case const& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(c.expected, first(*c.automaton, c.input));
    }
}

TEST(CRecognizer, Numbers)
{
    // A number takes a suffix or an exponent only when it completes the number: "1e" alone gives
    // the 1 of length 1, while "1e10" gives a float of length 4.
    TableRecognizer const* core = &CRecognizer::core_recognizer();
    check({
        {core, "0", {1, TOK_ZERO_VAL, 1}},
        {core, "0;", {1, TOK_ZERO_VAL, 1}},
        {core, "0x", {1, TOK_ZERO_VAL, 1}},    // then the identifier x
        {core, "00", {1, TOK_INT_VAL, 2}},
        {core, "08", {1, TOK_INT_VAL, 2}},
        {core, "0x1F", {1, TOK_INT_VAL, 4}},
        {core, "0X1fUL", {1, TOK_INT_VAL, 6}},
        {core, "0UL", {1, TOK_INT_VAL, 3}},
        {core, "0x1e+5", {1, TOK_INT_VAL, 4}}, // no exponent in hexadecimal
        {core, "0e5", {1, TOK_INT_VAL, 3}},    // e is a hexadecimal digit after 0
        {core, "0f", {1, TOK_INT_VAL, 2}},
        {core, "0e+5", {1, TOK_FLT_VAL, 4}},
        {core, "08e-1", {1, TOK_FLT_VAL, 5}},
        {core, "123", {1, TOK_INT_VAL, 3}},
        {core, "12abc", {1, TOK_INT_VAL, 2}},
        {core, "1e", {1, TOK_INT_VAL, 1}},
        {core, "1u", {1, TOK_INT_VAL, 2}},
        {core, "1ULL", {1, TOK_INT_VAL, 4}},
        {core, "1lu", {1, TOK_INT_VAL, 3}},
        {core, "42LUL", {1, TOK_INT_VAL, 5}},
        {core, "7LLU", {1, TOK_INT_VAL, 4}},
        {core, "7ULU", {1, TOK_INT_VAL, 3}},
        {core, "1.5e+3f", {1, TOK_FLT_VAL, 7}},
        {core, "1.5E-3L", {1, TOK_FLT_VAL, 7}},
        {core, "1e10", {1, TOK_FLT_VAL, 4}},
        {core, "1f", {1, TOK_FLT_VAL, 2}},
        {core, "1.", {1, TOK_FLT_VAL, 2}},
        {core, "1.5", {1, TOK_FLT_VAL, 3}},
        {core, ".5", {1, TOK_FLT_VAL, 2}},
        {core, ".5e2f", {1, TOK_FLT_VAL, 5}},
    });
}

TEST(CRecognizer, OperatorsAndPunctuators)
{
    // Operators are read longest first, so ->* wins over -> and ... over a dot, while two dots
    // give one dot; $, ` and # are not operators here.
    TableRecognizer const* core = &CRecognizer::core_recognizer();
    check({
        {core, "->*", {1, TOK_PTS_STAR, 3}},
        {core, "->", {1, TOK_PTS, 2}},
        {core, "-", {1, TOK_MINUS, 1}},
        {core, "...", {1, TOK_ELLIPSIS, 3}},
        {core, "..", {1, TOK_DOT, 1}},
        {core, ".*", {1, TOK_DOT_STAR, 2}},
        {core, "<<=", {1, TOK_LSH_ASSIGN, 3}},
        {core, ">>=", {1, TOK_RSH_ASSIGN, 3}},
        {core, "::", {1, TOK_COLON_COLON, 2}},
        {core, "|=", {1, TOK_OR_ASSIGN, 2}},
        {core, "||", {1, TOK_OR_OR, 2}},
        {core, "^=", {1, TOK_XOR_ASSIGN, 2}},
        {core, "@", {1, TOK_AT, 1}},
        {core, "(", {1, TOK_OPEN_ROUND, 1}},
        {core, ",", {1, TOK_COMMA, 1}},
        {core, ")", {1, TOK_CLOSE_ROUND, 1}},
        {core, "$", none},
        {core, "`", none},
        {core, "#", none},
    });
}

TEST(CRecognizer, LiteralsWhiteSpaceAndIdentifiers)
{
    // A literal needs its closing quote on the same line, so an unclosed quote, an empty char
    // literal and a lone L read nothing. White space runs across newlines and form feeds, and an
    // identifier stops before a byte above 127.
    TableRecognizer const* lit = &CRecognizer::string_recognizer();
    TableRecognizer const* white = &CRecognizer::whitespace_recognizer();
    TableRecognizer const* id = &CRecognizer::identifier_recognizer();
    check({
        {lit, "\"ab\" x", {1, TOK_STRING_VAL, 4}},
        {lit, "L\"ab\"", {1, TOK_STRING_VAL, 5}},
        {lit, "L'a'", {1, TOK_CHAR_VAL, 4}},
        {lit, "'\\''", {1, TOK_CHAR_VAL, 4}},
        {lit, "\"a\\\"b\"", {1, TOK_STRING_VAL, 6}},
        // A literal ends on its line.
        {lit, "\"a\nb\"", none},
        {lit, "'\n'", none},
        {lit, std::string("\"\0\xff\"", 4), {1, TOK_STRING_VAL, 4}},
        {lit, "\"", none},
        {lit, "\"abc", none},
        {lit, "''", none},
        {lit, "L", none},
        {white, " \t\n\f\rx", {1, TOK_WHITESPACE, 5}},
        {white, "\v", {1, TOK_WHITESPACE, 1}},
        {id, "_a1 b", {1, TOK_ID, 3}},
        {id, "a\xe9", {1, TOK_ID, 1}},
        {id, "9a", none},
        {id, "\xe9", none},
    });
}

TEST(CRecognizer, DirectivesMacroOperatorsAndWildcards)
{
    TableRecognizer const* pre = &CRecognizer::pre_dir_recognizer();
    TableRecognizer const* dir = &CRecognizer::dir_recognizer();
    TableRecognizer const* macro = &CRecognizer::pre_token_recognizer();
    // A wildcard starts with a backslash and must be whole, so \do- reads nothing.
    TableRecognizer const* wild = &CRecognizer::wildcard_recognizer();
    check({
        {pre, "#  include <a.h>", {1, PRE_INCLUDE, 10}},
        {pre, "#import", {1, PRE_INCLUDE, 7}},
        {pre, "#include_next", {1, PRE_INCLUDE_NEXT, 13}},
        {pre, " \t#\tdefine X", {1, PRE_DEFINE, 10}},
        {pre, "#ifdefX", {1, PRE_IFDEF, 6}}, // no word boundary
        {pre, "#warning", {1, PRE_WARNING, 8}},
        {pre, "#pragma", none},
        {pre, "x#define", none},
        {dir, "#pragma once", {1, DIR_PRAGMA, 7}},
        {dir, "#line 3", {1, DIR_LINE, 5}},
        {dir, "#  ident", {1, DIR_IDENT, 8}},
        {dir, "# ", {1, DIR_HASH, 2}},
        {dir, "#", {1, DIR_HASH, 1}},
        {macro, "#x", {1, TOK_MACRO_HASH, 1}},
        {macro, "###", {1, TOK_MACRO_HASH_HASH, 2}},
        {wild, "\\and", {1, TOK_WC_FIRST, 4}},
        {wild, "\\andx", {1, TOK_WC_FIRST, 4}},
        {wild, "\\do-expression-list", {1, TOK_WC_FIRST + 17, 19}},
        {wild, "\\is-typedef", {1, TOK_WC_LAST, 11}},
        {wild, "\\do-", none},
        {wild, "and", none},
    });
}

// A keyword recognizer reports the token kind itself in type, so no type_of lookup is needed, and
// each call uses a new recognizer.
template <class R>
Match keyword(std::string const& input)
{
    Lex::SB_String b(input.data(), input.size());
    b.reset();
    int type = 0, len = 0;
    int result = R().recognize(&b, type, len);
    return result == 1 ? Match{1, type, len} : Match{result, 0, 0};
}

TEST(KeywordRecognizer, WordsOfEachSetEndAtAWordBoundary)
{
    struct KeywordCase {
        Match (*recognize)(std::string const&);
        std::string input;
        Match expected;
    };
    // Each set becomes a pointer to keyword<R>, so one table holds cases for all four sets.
    auto c = &keyword<Lex::CKeywordRecognizer>;
    auto cc = &keyword<Lex::CCKeywordRecognizer>;
    auto fop = &keyword<Lex::FOPKeywordRecognizer>;
    auto aspect = &keyword<Lex::AspectKeywordRecognizer>;
    // A keyword counts only where the input ends or the next byte cannot go on a word; a digit, an
    // underscore or a byte above 127 goes on it. Some words belong to certain sets only, and the
    // same kind can come from different texts: TOK_THROW comes from throw in the C++ set and from
    // throws in the FOP set.
    KeywordCase const cases[] = {
        {c, "int(", {1, TOK_INT, 3}},
        {c, "int", {1, TOK_INT, 3}},     // at the very end of the input
        {c, "int64", none},
        {c, "int_", none},
        {c, "int\xe9", none}, // a byte above 127 may go on the word (a UTF-8 letter)
        {c, "int\xff", none},
        {c, "__inline__ f", {1, TOK_INLINE, 10}},
        {c, "__inline__x", none},
        {c, "_Bool", {1, TOK_BOOL, 5}},
        {c, "__if_not_exists", {1, TOK_IF_NOT_EXISTS, 15}},
        {c, "and", none},
        {cc, "and", {1, TOK_AND_AND, 3}},
        {cc, "bitor", {1, TOK_OR, 5}},
        {cc, "false", {1, TOK_BOOL_VAL, 5}},
        {cc, "throw;", {1, TOK_THROW, 5}},
        {cc, "throws", none},
        {cc, "refines", none},
        {fop, "throws", {1, TOK_THROW, 6}},
        {fop, "refines class", {1, TOK_REFINES, 7}},
        {fop, "import", {1, TOK_IMPORT, 6}},
        {fop, "super.f", {1, TOK_SUPER, 5}},
        {aspect, "__unknown_t", {1, TOK_UNKNOWN_T, 11}},
        {aspect, "pointcut", {1, TOK_POINTCUT, 8}},
        {aspect, "advice(", {1, TOK_ADVICE, 6}},
        {aspect, "aspects", none},
    };
    for (KeywordCase const& k : cases) {
        SCOPED_TRACE(k.input);
        EXPECT_EQ(k.expected, k.recognize(k.input));
    }
}

// The operator automaton and the keyword sets are built from the kinds'
// texts: each text is read whole and as its own kind, none shadowed by
// another kind or a number rule.
TEST(CRecognizer, EveryKindIsReadByItsTextInItsWordSet)
{
    for (TokenKind const& kind : token_kinds) {
        SCOPED_TRACE(kind.text);
        std::string const text = kind.text;
        Match const expected = {1, kind.type, static_cast<int>(text.size())};
        // Kinds marked None have no set to check here. Every other kind must come back from its
        // set as exactly its own kind and its full length.
        switch (kind.words) {
        case Words::None:
            break;
        case Words::Operators:
            EXPECT_EQ(expected, first(CRecognizer::core_recognizer(), text));
            break;
        case Words::C:
            EXPECT_EQ(expected, keyword<CKeywordRecognizer>(text));
            break;
        case Words::Cpp:
            EXPECT_EQ(expected, keyword<CCKeywordRecognizer>(text));
            break;
        case Words::Fop:
            EXPECT_EQ(expected, keyword<FOPKeywordRecognizer>(text));
            break;
        case Words::Aspect:
            EXPECT_EQ(expected, keyword<AspectKeywordRecognizer>(text));
            break;
        }
    }
}

struct Piece {
    int type;
    std::string text;
    bool operator==(Piece const& o) const { return type == o.type && text == o.text; }
};

std::ostream& operator<<(std::ostream& os, Piece const& p)
{
    return os << p.type << ":\"" << p.text << "\"";
}

// Comment pieces from the start of the input until the recognizer finds none.
std::vector<Piece> comment_pieces(std::string const& input, int& mode)
{
    Lex::SB_String b(input.data(), input.size());
    b.reset();
    Lex::CCommentRecognizer comments;
    std::vector<Piece> pieces;
    int type = 0, len = 0;
    // Stops when the buffer is used up or a call returns anything but 1, and each accepted piece
    // moves the buffer's start past it.
    while (b.state() == ScanBuffer::has_more && comments.recognize(&b, type, len) == 1) {
        pieces.push_back({type, std::string(b.token(), static_cast<size_t>(len))});
        b.accept(len);
    }
    // The cases expect mode 0 once every comment has closed and 2 when the input ends inside a
    // block comment.
    mode = comments.mode;
    return pieces;
}

TEST(CCommentRecognizer, SplitsCommentsIntoPieces)
{
    struct CommentCase {
        std::string input;
        std::vector<Piece> pieces;
        int mode_after;
    };
    // A block comment comes as begin, text and end pieces, and its text splits after each newline.
    // A star followed by another star is a piece of its own, while a star before any other byte
    // stays in the text. A line comment stops before its newline.
    CommentCase const cases[] = {
        {"/* x */", {{TOK_COMMENT_BEGIN, "/*"}, {TOK_COMMENT_TEXT, " x "}, {TOK_COMMENT_END, "*/"}}, 0},
        {"/**/", {{TOK_COMMENT_BEGIN, "/*"}, {TOK_COMMENT_END, "*/"}}, 0},
        {"/* ab\n cd */x", {{TOK_COMMENT_BEGIN, "/*"}, {TOK_COMMENT_TEXT, " ab\n"}, {TOK_COMMENT_TEXT, " cd "},
                            {TOK_COMMENT_END, "*/"}}, 0},
        {"/***/", {{TOK_COMMENT_BEGIN, "/*"}, {TOK_COMMENT_TEXT, "*"}, {TOK_COMMENT_END, "*/"}}, 0},
        {"/* a**/", {{TOK_COMMENT_BEGIN, "/*"}, {TOK_COMMENT_TEXT, " a"}, {TOK_COMMENT_TEXT, "*"},
                     {TOK_COMMENT_END, "*/"}}, 0},
        {"/* a*b/ */", {{TOK_COMMENT_BEGIN, "/*"}, {TOK_COMMENT_TEXT, " a*b/ "}, {TOK_COMMENT_END, "*/"}}, 0},
        {"/*/ x */", {{TOK_COMMENT_BEGIN, "/*"}, {TOK_COMMENT_TEXT, "/ x "}, {TOK_COMMENT_END, "*/"}}, 0},
        {"/*\n\n*/", {{TOK_COMMENT_BEGIN, "/*"}, {TOK_COMMENT_TEXT, "\n"}, {TOK_COMMENT_TEXT, "\n"},
                      {TOK_COMMENT_END, "*/"}}, 0},
        {std::string("/* \0\xff */", 8), {{TOK_COMMENT_BEGIN, "/*"}, {TOK_COMMENT_TEXT, std::string(" \0\xff ", 4)},
                                          {TOK_COMMENT_END, "*/"}}, 0},
        {"// a\nb", {{TOK_COMMENT_LINE, "//"}, {TOK_COMMENT_TEXT, " a"}}, 0},
        {"//\n", {{TOK_COMMENT_LINE, "//"}}, 0},
        {std::string("// \0\xff", 5), {{TOK_COMMENT_LINE, "//"}, {TOK_COMMENT_TEXT, std::string(" \0\xff", 3)}}, 0},
        {"/ x", {}, 0},
        // Left open by the end of the input: the rest of its line is one piece.
        {"/* open", {{TOK_COMMENT_BEGIN, "/*"}, {TOK_COMMENT_TEXT, " open"}}, 2},
        {"/* open\n", {{TOK_COMMENT_BEGIN, "/*"}, {TOK_COMMENT_TEXT, " open\n"}}, 2},
        {"/* open*", {{TOK_COMMENT_BEGIN, "/*"}, {TOK_COMMENT_TEXT, " open*"}}, 2},
        {"/* open**", {{TOK_COMMENT_BEGIN, "/*"}, {TOK_COMMENT_TEXT, " open**"}}, 2},
        {"/*\n*", {{TOK_COMMENT_BEGIN, "/*"}, {TOK_COMMENT_TEXT, "\n"}, {TOK_COMMENT_TEXT, "*"}}, 2},
        {"/*", {{TOK_COMMENT_BEGIN, "/*"}}, 2},
    };
    for (CommentCase const& c : cases) {
        SCOPED_TRACE(c.input);
        // mode starts at -1, so the check fails if comment_pieces never set it.
        int mode = -1;
        EXPECT_EQ(c.pieces, comment_pieces(c.input, mode));
        EXPECT_EQ(c.mode_after, mode);
    }
}

// A cascade reduced to what round trips need: every recognizer in turn
// through the filter chain, an unrecognized byte as a piece of its own.
class PieceScanner : public CRecognizer {
public:
    // The raw texts of the pieces; stops at the end or on a buffer error.
    std::vector<std::string> pieces(ScanBuffer& b)
    {
        // Pieces are read from cont_lines after setup over b. As the continuation test shows, a
        // backslash-newline stays in the raw text of the piece it falls in.
        setup(b);
        std::vector<std::string> out;
        // These automata are tried after the comment recognizer, in this order, and the first
        // nonzero result wins. So a directive is read before a macro hash, and operators and
        // numbers before keywords.
        TableRecognizer const* automata[] = {
            &pre_dir_recognizer(), &dir_recognizer(), &whitespace_recognizer(), &string_recognizer(),
            &pre_token_recognizer(), &wildcard_recognizer(), &core_recognizer(),
        };
        // The guard turns a loop that stops advancing into a test failure instead of a hang.
        size_t guard = 0;
        while (cont_lines.state() == ScanBuffer::has_more) {
            if (++guard > 100000) {
                ADD_FAILURE() << "no progress";
                break;
            }
            int type = 0, len = 0;
            int result = comment_recognizer.recognize(&cont_lines, type, len);
            for (TableRecognizer const* t : automata) {
                if (result != 0)
                    break;
                // Each attempt starts with retry, so every recognizer reads from the same start as
                // the one before it.
                cont_lines.retry();
                result = t->recognize(&cont_lines, type, len);
            }
            if (result == 0) {
                cont_lines.retry();
                // Keywords come after all automata and before identifiers, so int is a keyword
                // piece and int64 an identifier. The C++ and aspect sets are not tried.
                result = c_keyword_recognizer.recognize(&cont_lines, type, len);
            }
            if (result == 0) {
                cont_lines.retry();
                result = fop_keyword_recognizer.recognize(&cont_lines, type, len);
            }
            if (result == 0) {
                cont_lines.retry();
                result = identifier_recognizer().recognize(&cont_lines, type, len);
            }
            // A negative result is a buffer error and ends the split.
            if (result < 0)
                break;
            // When no recognizer reads anything, the next byte alone becomes a piece, so input
            // such as $ still moves forward.
            if (result == 0) {
                cont_lines.retry();
                cont_lines.next();
                len = cont_lines.len();
            }
            EXPECT_GT(len, 0);
            out.push_back(std::string(cont_lines.token(), static_cast<size_t>(len)));
            cont_lines.accept(len);
        }
        // An input made only of continuations ends before any piece.
        if (cont_lines.len() > 0)
            out.push_back(std::string(cont_lines.token(), static_cast<size_t>(cont_lines.len())));
        return out;
    }
};

std::string joined(std::vector<std::string> const& pieces)
{
    std::string all;
    for (std::string const& p : pieces)
        all += p;
    return all;
}

// Inputs made of the fragments that trouble scanners most.
std::vector<std::string> awkward_inputs()
{
    // Joined at random, these cut tokens across one another. They include comment markers,
    // continuations with either line end, unclosed quotes, partial numbers and operators,
    // keywords, bytes 0 and above 127, and partial wildcards.
    std::vector<std::string> const fragments = {
        "/*", "*/", "//", "*", "/", "\\\n", "\\\r\n", "\\", "\n", "\r", " ", "\t",
        "\"", "'", "L", "\\\"", "#", "##", "# define", "0", "0x", "1e", "e+", ".",
        "...", "->*", "int", "throws", "__inline__", "and", "x", "$", "`", "@",
        std::string(1, '\0'), "\xff", "\xe9", "\\and", "\\do-",
    };
    // Fixed inputs come first, among them the empty input and inputs that end right after an
    // opening marker or a continuation.
    std::vector<std::string> inputs = {
        "", "/*", "/* a*", "/* a\n", "\"", "'", "\\", "\\\r", "#", "L", "0x", "//",
        "int", "int\\\n", "\\\n", "a\\\nb", std::string(1, '\0'), "\xff",
    };
    // The fixed seed gives the same 400 inputs on every run, each made of 0 to 29 fragments.
    std::mt19937 random(4711);
    for (int i = 0; i < 400; ++i) {
        std::string input;
        int n = static_cast<int>(random() % 30);
        for (int k = 0; k < n; ++k)
            input += fragments[random() % fragments.size()];
        inputs.push_back(input);
    }
    return inputs;
}

TEST(CRecognizer, EveryInputSplitsIntoPiecesThatRebuildIt)
{
    PieceScanner scanner;
    for (std::string const& input : awkward_inputs()) {
        SCOPED_TRACE(::testing::PrintToString(input));
        Lex::SB_String text(input.data(), input.size());
        // The string buffer's pieces are the reference: joined, they must give back the input, and
        // the other two buffers must split the input the same way.
        std::vector<std::string> const pieces = scanner.pieces(text);
        EXPECT_EQ(input, joined(pieces));

        // A whole-file buffer holds exactly the input, so reading past it
        // shows under the address sanitizer; a pipe gives the same pieces.
        MemorySource file(input);
        Lex::SB_WholeFile whole;
        ASSERT_EQ(Lex::SB_WholeFile::loaded, whole.load(file, file.size()));
        EXPECT_EQ(pieces, scanner.pieces(whole));
        MemorySource pipe(input);
        // Chunks of one byte make the pipe buffer put each longer piece together across several
        // reads.
        pipe.chunks_of(1);
        Lex::SB_Sequential sequential(pipe);
        EXPECT_EQ(pieces, scanner.pieces(sequential));
    }
}

TEST(CRecognizer, AKeywordTakesTheContinuationBehindIt)
{
    PieceScanner scanner;
    std::string input = "int\\\n x";
    Lex::SB_String b(input.data(), input.size());
    // A continuation right behind a keyword stays in the keyword's piece, and one inside the word
    // does not split it, so each input gives three pieces.
    EXPECT_EQ((std::vector<std::string>{"int\\\n", " ", "x"}), scanner.pieces(b));
    input = "in\\\nt x";
    Lex::SB_String c(input.data(), input.size());
    EXPECT_EQ((std::vector<std::string>{"in\\\nt", " ", "x"}), scanner.pieces(c));
}

TEST(CRecognizer, SetupStartsAtTheFirstLineAndSwitchesHaveTheirDefaults)
{
    PieceScanner scanner;
    // A new scanner has C, C++ and FOP keywords on, and aspect keywords, wildcards and macro-token
    // mode off.
    EXPECT_TRUE(scanner.c_keywords());
    EXPECT_TRUE(scanner.cpp_keywords());
    EXPECT_TRUE(scanner.fop_keywords());
    EXPECT_FALSE(scanner.aspect_keywords());
    EXPECT_FALSE(scanner.wildcards());
    EXPECT_FALSE(scanner.pre_token_mode());
    scanner.aspect_keywords(true);
    EXPECT_TRUE(scanner.aspect_keywords());

    std::string const input = "a\nb\\\nc\nd";
    Lex::SB_String b(input.data(), input.size());
    scanner.pieces(b);
    long line = 0, column = 0;
    scanner.location(line, column);
    EXPECT_EQ(4, line);
    EXPECT_EQ(2, column);
    Lex::SB_String again(input.data(), 1);
    scanner.pieces(again);
    scanner.location(line, column);
    EXPECT_EQ(1, line);
    EXPECT_EQ(2, column);
}

} // namespace
