#include "scanner/CScanner.h"
#include "scanner/ErrorStream.h"
#include "scanner/FdSource.h"
#include "scanner/Token.h"
#include "scanner/Unit.h"

#include "MemorySource.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Lex; // the token kinds
using Lex::LanguageID;
using Lex::Token;

std::string const fixtures = std::string(MOSA_FIXTURES) + "/scanner/";
char const* const fixture_names[] = {"empty.h", "no_newline.h", "define.h", "u.h", "mixed.jak", "crlf.h"};

// A scanned token, as much of it as the tests look at.
struct Tok {
    int type;
    std::string text;
    LanguageID tag;
    int line;
    std::vector<int> cont;
};

bool operator==(Tok const& a, Tok const& b)
{
    return a.type == b.type && a.text == b.text && a.tag == b.tag && a.line == b.line && a.cont == b.cont;
}

std::ostream& operator<<(std::ostream& os, Tok const& t)
{
    os << t.type << " " << ::testing::PrintToString(t.text) << " [" << (t.tag.id() ? t.tag.id() : "none")
       << "] line " << t.line;
    for (int c : t.cont)
        os << " cont " << c;
    return os;
}

struct Switches {
    bool c = true, cpp = true, fop = true, aspect = true;
    bool quick = true; // the direct pass over common pieces
    bool java = false; // Java and C# words and literals
};

struct ScanText {
    std::vector<Tok> tokens;
    std::string messages;
    bool aborted = false;
};

// Runs a scanner with the given keyword sets; fill calls one of its fill_unit.
template <class Fill>
ScanText scanRun(Fill fill, char const* unit_name = nullptr, Switches sw = Switches())
{
    std::ostringstream out;
    Lex::ErrorStream errors(out);
    Lex::CScanner scanner(errors);
    scanner.c_keywords(sw.c);
    scanner.cpp_keywords(sw.cpp);
    scanner.fop_keywords(sw.fop);
    scanner.aspect_keywords(sw.aspect);
    scanner.quick_pieces(sw.quick);
    scanner.java_like(sw.java);
    Lex::Unit unit;
    if (unit_name)
        unit.name(unit_name);
    fill(scanner, unit);

    ScanText scan;
    for (Token* t = unit.first(); t; t = t->next()) {
        Tok tok{t->type, std::string(t->text->text, t->text->length), t->language, t->location.line(), {}};
        for (int i = 0; i < t->get_continuations(); ++i)
            tok.cont.push_back(int(t->get_continuation_piece(i)));
        scan.tokens.push_back(tok);
    }
    scan.messages = out.str();
    scan.aborted = scanner.aborted();
    return scan;
}

ScanText scan_string(std::string const& text, Switches sw = Switches())
{
    return scanRun([&](Lex::CScanner& s, Lex::Unit& u) { s.fill_unit(text.c_str(), u); }, "s.h", sw);
}

ScanText scan_source(Lex::Source& src, char const* unit_name = "s.h", Switches sw = Switches())
{
    return scanRun([&](Lex::CScanner& s, Lex::Unit& u) { s.fill_unit(src, u); }, unit_name, sw);
}

std::string read_file(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

ScanText scan_fixture(char const* name, char const* unit_name = "s.h")
{
    int fd = ::open((fixtures + name).c_str(), O_RDONLY);
    EXPECT_GE(fd, 0) << name;
    Lex::FileSource src(fd);
    return scan_source(src, unit_name);
}

// Type, text and tag of the tokens that are not white space.
struct Sig {
    int type;
    std::string text;
    LanguageID tag;
};

bool operator==(Sig const& a, Sig const& b)
{
    return a.type == b.type && a.text == b.text && a.tag == b.tag;
}

std::ostream& operator<<(std::ostream& os, Sig const& s)
{
    return os << s.type << " " << ::testing::PrintToString(s.text) << " [" << (s.tag.id() ? s.tag.id() : "none")
              << "]";
}

std::vector<Sig> significant(ScanText const& scan, bool keep_white = false)
{
    std::vector<Sig> out;
    for (Tok const& t : scan.tokens)
        if (keep_white || t.type != Lex::TOK_WHITESPACE)
            out.push_back({t.type, t.text, t.tag});
    return out;
}

LanguageID const id = Token::identifier_id;
LanguageID const kw = Token::keyword_id;
LanguageID const cpp = Token::cpp_id;
LanguageID const white = Token::white_id;
LanguageID const comment = Token::comment_id;
LanguageID const pre = Token::pre_id;
LanguageID const dir = Token::dir_id;
LanguageID const macro = Token::macro_op_id;
LanguageID const noLanguage;

struct ScannerCase {
    std::string input;
    std::vector<Sig> expected;
    bool keep_white;
    Switches sw;
};

void checkScanner(std::vector<ScannerCase> const& cases)
{
    for (ScannerCase const& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.input));
        ScanText scan = scan_string(c.input, c.sw);
        EXPECT_EQ(c.expected, significant(scan, c.keep_white));
        EXPECT_FALSE(scan.aborted);
    }
}

TEST(CScanner, NumbersOperatorsAndLiterals)
{
    checkScanner({
        {"0 00 08 0x1F 0X1fUL 0UL 1.5e+3f 1e10 1f",
         {{TOK_ZERO_VAL, "0", cpp}, {TOK_INT_VAL, "00", cpp}, {TOK_INT_VAL, "08", cpp}, {TOK_INT_VAL, "0x1F", cpp},
          {TOK_INT_VAL, "0X1fUL", cpp}, {TOK_INT_VAL, "0UL", cpp}, {TOK_FLT_VAL, "1.5e+3f", cpp},
          {TOK_FLT_VAL, "1e10", cpp}, {TOK_FLT_VAL, "1f", cpp}}, false, {}},
        {"1e 12abc 0x",
         {{TOK_INT_VAL, "1", cpp}, {TOK_ID, "e", id}, {TOK_INT_VAL, "12", cpp}, {TOK_ID, "abc", id},
          {TOK_ZERO_VAL, "0", cpp}, {TOK_ID, "x", id}},
         false, {}},
        {"a->*b...<<=..->",
         {{TOK_ID, "a", id}, {TOK_PTS_STAR, "->*", cpp}, {TOK_ID, "b", id}, {TOK_ELLIPSIS, "...", cpp},
          {TOK_LSH_ASSIGN, "<<=", cpp}, {TOK_DOT, ".", cpp}, {TOK_DOT, ".", cpp}, {TOK_PTS, "->", cpp}}, false, {}},
        {"L'a' L\"s\" L x", {{TOK_CHAR_VAL, "L'a'", cpp}, {TOK_STRING_VAL, "L\"s\"", cpp}, {TOK_ID, "L", id},
                             {TOK_ID, "x", id}}, false, {}},
        // The tags of round brackets and commas come from the core automaton only.
        {"f(a,b) \"(,)\"",
         {{TOK_ID, "f", id}, {TOK_OPEN_ROUND, "(", Token::open_id}, {TOK_ID, "a", id},
          {TOK_COMMA, ",", Token::comma_id}, {TOK_ID, "b", id}, {TOK_CLOSE_ROUND, ")", Token::close_id},
          {TOK_STRING_VAL, "\"(,)\"", cpp}}, false, {}},
    });
}

TEST(CScanner, KeywordSetsOnAndOff)
{
    Switches all;
    Switches no_aspect;
    no_aspect.aspect = false;
    Switches c_only;
    c_only.cpp = c_only.fop = c_only.aspect = false;
    Switches nothing;
    nothing.c = nothing.cpp = nothing.fop = nothing.aspect = false;
    Switches aspect_only = nothing;
    aspect_only.aspect = true;
    checkScanner({
        // Alternative spellings and "throws" keep their spelling; the type
        // tells what they mean.
        {"int throws refines advice __unknown_t __inline__ and bitor not_eq true",
         {{TOK_INT, "int", kw}, {TOK_THROW, "throws", kw}, {TOK_REFINES, "refines", kw}, {TOK_ADVICE, "advice", kw},
          {TOK_UNKNOWN_T, "__unknown_t", kw}, {TOK_INLINE, "__inline__", kw}, {TOK_AND_AND, "and", kw},
          {TOK_OR, "bitor", kw}, {TOK_NEQ, "not_eq", kw}, {TOK_BOOL_VAL, "true", kw}}, false, all},
        {"advice pointcut throws", {{TOK_ID, "advice", id}, {TOK_ID, "pointcut", id},
                                    {TOK_THROW, "throws", kw}}, false, no_aspect},
        {"int and class throws", {{TOK_INT, "int", kw}, {TOK_ID, "and", id}, {TOK_ID, "class", id},
                                  {TOK_ID, "throws", id}}, false, c_only},
        {"int and", {{TOK_ID, "int", id}, {TOK_ID, "and", id}}, false, nothing},
        // The aspect set brings the C and C++ sets along, not the feature set.
        {"int class aspect throws",
         {{TOK_INT, "int", kw}, {TOK_CLASS, "class", kw}, {TOK_ASPECT, "aspect", kw},
          {TOK_ID, "throws", id}}, false, aspect_only},
        {"int64 int\xe9", {{TOK_ID, "int64", id}, {TOK_ID, "int", id}, {TOK_UNKNOWN, "\xe9", noLanguage}}, false, all},
    });
}

TEST(CScanner, DirectiveLines)
{
    checkScanner({
        {"#  include <a.h>\n",
         {{PRE_INCLUDE, "#  include", pre}, {TOK_WHITESPACE, " ", white}, {TOK_LESS, "<", cpp}, {TOK_ID, "a", id},
          {TOK_DOT, ".", cpp}, {TOK_ID, "h", id}, {TOK_GREATER, ">", cpp}, {TOK_WHITESPACE, "\n", white}}, true, {}},
        // Every token of a pragma line, its newline included, is tagged as directive.
        {"#pragma once\nx",
         {{DIR_PRAGMA, "#pragma", dir}, {TOK_WHITESPACE, " ", dir}, {TOK_ID, "once", dir},
          {TOK_WHITESPACE, "\n", dir}, {TOK_ID, "x", id}}, true, {}},
        {"# \n", {{DIR_HASH, "# ", dir}, {TOK_WHITESPACE, "\n", dir}}, true, {}},
        {"  #line 3 $", {{DIR_LINE, "  #line", dir}, {TOK_INT_VAL, "3", dir}, {TOK_UNKNOWN, "$", dir}}, false, {}},
        // On a preprocessor line "#" and "##" are macro operators; tags stay.
        {"#define S(x) #x ## y\n#x",
         {{PRE_DEFINE, "#define", pre}, {TOK_ID, "S", id}, {TOK_OPEN_ROUND, "(", Token::open_id}, {TOK_ID, "x", id},
          {TOK_CLOSE_ROUND, ")", Token::close_id}, {TOK_MACRO_HASH, "#", macro}, {TOK_ID, "x", id},
          {TOK_MACRO_HASH_HASH, "##", macro}, {TOK_ID, "y", id}, {DIR_HASH, "#", dir},
          {TOK_ID, "x", dir}}, false, {}},
        // Elsewhere a "#" is no token.
        {"a # b", {{TOK_ID, "a", id}, {TOK_UNKNOWN, "#", noLanguage}, {TOK_ID, "b", id}}, false, {}},
        {"/* c */ #ifdef X", {{TOK_COMMENT_BEGIN, "/*", comment}, {TOK_COMMENT_TEXT, " c ", comment},
                              {TOK_COMMENT_END, "*/", comment}, {PRE_IFDEF, " #ifdef", pre},
                              {TOK_ID, "X", id}}, false, {}},
    });
}

TEST(CScanner, CommentPieces)
{
    checkScanner({
        {"/* x */", {{TOK_COMMENT_BEGIN, "/*", comment}, {TOK_COMMENT_TEXT, " x ", comment},
                     {TOK_COMMENT_END, "*/", comment}}, true, {}},
        {"/**/", {{TOK_COMMENT_BEGIN, "/*", comment}, {TOK_COMMENT_END, "*/", comment}}, true, {}},
        {"//\nx", {{TOK_COMMENT_LINE, "//", comment}, {TOK_WHITESPACE, "\n", white}, {TOK_ID, "x", id}}, true, {}},
        {"// a $\n", {{TOK_COMMENT_LINE, "//", comment}, {TOK_COMMENT_TEXT, " a $", comment},
                      {TOK_WHITESPACE, "\n", white}}, true, {}},
        {"/* a\n b */", {{TOK_COMMENT_BEGIN, "/*", comment}, {TOK_COMMENT_TEXT, " a\n", comment},
                         {TOK_COMMENT_TEXT, " b ", comment}, {TOK_COMMENT_END, "*/", comment}},
         true, {}},
        // Left open at the end of the input: the scan ends normally.
        {"x /* open", {{TOK_ID, "x", id}, {TOK_WHITESPACE, " ", white}, {TOK_COMMENT_BEGIN, "/*", comment},
                       {TOK_COMMENT_TEXT, " open", comment}}, true, {}},
        {"/* open\n", {{TOK_COMMENT_BEGIN, "/*", comment}, {TOK_COMMENT_TEXT, " open\n", comment}}, true, {}},
        {"/* open*", {{TOK_COMMENT_BEGIN, "/*", comment}, {TOK_COMMENT_TEXT, " open*", comment}}, true, {}},
    });
    ScanText open = scan_string("x /* open");
    EXPECT_EQ("", open.messages);
}

TEST(CScanner, LinesAndContinuations)
{
    // A token carries the line it ends on: a newline token the next line.
    ScanText scan = scan_string("a;\nb\\\ncd\n\n/* x\ny */ z");
    std::vector<Tok> const expected = {
        {TOK_ID, "a", id, 1, {}}, {TOK_SEMI_COLON, ";", cpp, 1, {}}, {TOK_WHITESPACE, "\n", white, 2, {}},
        {TOK_ID, "bcd", id, 3, {1}}, {TOK_WHITESPACE, "\n\n", white, 5, {}},
        {TOK_COMMENT_BEGIN, "/*", comment, 5, {}}, {TOK_COMMENT_TEXT, " x\n", comment, 6, {}},
        {TOK_COMMENT_TEXT, "y ", comment, 6, {}},
        {TOK_COMMENT_END, "*/", comment, 6, {}}, {TOK_WHITESPACE, " ", white, 6, {}}, {TOK_ID, "z", id, 6, {}},
    };
    EXPECT_EQ(expected, scan.tokens);

    struct LineCase {
        std::string input;
        std::vector<Tok> expected;
    };
    LineCase const cases[] = {
        {"int\\\n", {{TOK_INT, "int", kw, 2, {3}}}},
        {"ab\\\r\ncd", {{TOK_ID, "abcd", id, 2, {2}}}},
        // Only continuations: the bytes stay in the unit as white space.
        {"\\\n\\\n", {{TOK_WHITESPACE, "", white, 3, {0, 0}}}},
        {"\\\nx", {{TOK_ID, "x", id, 2, {0}}}},
        // An unknown byte keeps the continuation behind it.
        {"$\\\nx", {{TOK_UNKNOWN, "$", noLanguage, 2, {1}}, {TOK_ID, "x", id, 2, {}}}},
    };
    for (LineCase const& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.input));
        EXPECT_EQ(c.expected, scan_string(c.input).tokens);
    }
}

TEST(CScanner, FixturesOfEdgeCases)
{
    ScanText empty = scan_fixture("empty.h");
    EXPECT_TRUE(empty.tokens.empty());
    EXPECT_EQ("", empty.messages);
    EXPECT_FALSE(empty.aborted);

    // The last line has no newline; a keyword at the very end is a keyword.
    ScanText last = scan_fixture("no_newline.h");
    ASSERT_FALSE(last.tokens.empty());
    EXPECT_EQ((Tok{TOK_RETURN, "return", kw, 2, {}}), last.tokens.back());
    EXPECT_EQ(6u, last.tokens.size());

    // "#define" is one token, the white space around the continuation is one
    // token, and the continued definition stays one preprocessor line.
    ScanText def = scan_fixture("define.h");
    ASSERT_GE(def.tokens.size(), 11u);
    EXPECT_EQ((Tok{PRE_DEFINE, "#define", pre, 1, {}}), def.tokens[0]);
    EXPECT_EQ((Tok{TOK_WHITESPACE, "   ", white, 2, {1}}), def.tokens[9]);
    EXPECT_EQ((Tok{TOK_OPEN_ROUND, "(", Token::open_id, 2, {}}), def.tokens[10]);
    std::vector<Tok> ops;
    for (Tok const& t : def.tokens)
        if (t.tag == macro)
            ops.push_back(t);
    EXPECT_EQ((std::vector<Tok>{{TOK_MACRO_HASH, "#", macro, 3, {}},
                                {TOK_MACRO_HASH_HASH, "##", macro, 4, {}}}), ops);
    EXPECT_EQ((Tok{TOK_WHITESPACE, "\n", white, 6, {}}), def.tokens.back());
    EXPECT_EQ("", def.messages);

    // Carriage returns stay in the white space; a continuation may end in one.
    ScanText crlf = scan_fixture("crlf.h");
    ASSERT_EQ(18u, crlf.tokens.size());
    EXPECT_EQ((Tok{TOK_WHITESPACE, "\r\n", white, 2, {}}), crlf.tokens[4]);
    EXPECT_EQ((Tok{TOK_WHITESPACE, "  ", white, 3, {1}}), crlf.tokens[12]);
    EXPECT_EQ((Tok{TOK_PLUS, "+", cpp, 3, {}}), crlf.tokens[13]);
}

TEST(CScanner, JavaLikeWordsAndLiterals)
{
    Switches java;
    java.java = true;
    // Each text is one literal, braces and quotes inside included.
    for (std::string const text : {"\"\"\"\n  one } \"two\" \\\"\"\" three\n  \"\"\"", "$\"{{m}} is {m} {d[\"a\"]}\"",
                                   "@\"a \"\"quoted\"\" } c:\\\"", "$@\"{(m > 1 ? \"}\" : \"{\")}\\\"",
                                   // A backslash before a line end is the literal's own: a text
                                   // block's escape, a verbatim string's character.
                                   "\"\"\"\n  one \\\n  two\"\"\"", "@\"dir\\\r\nfile\""}) {
        ScanText scan = scan_string(text + " x", java);
        EXPECT_EQ("", scan.messages) << text;
        EXPECT_EQ((std::vector<Sig>{{TOK_STRING_VAL, text, cpp}, {TOK_ID, "x", id}}), significant(scan)) << text;
        EXPECT_EQ(0u, scan.tokens.front().cont.size()) << text;
    }
    ScanText names = scan_string("a$b $c $ \"s\"", java);
    EXPECT_EQ("", names.messages);
    EXPECT_EQ((std::vector<Sig>{{TOK_ID, "a$b", id}, {TOK_ID, "$c", id}, {TOK_ID, "$", id},
                                {TOK_STRING_VAL, "\"s\"", cpp}}), significant(names));
    // Off, `$` stays unknown and an unclosed interpolated string is not read on.
    ScanText off = scan_string("a$b");
    EXPECT_EQ((std::vector<Sig>{{TOK_ID, "a", id}, {TOK_UNKNOWN, "$", noLanguage}, {TOK_ID, "b", id}}), significant(off));
}

TEST(CScanner, UnknownByteIsReportedAndKept)
{
    ScanText scan = scan_fixture("u.h", "u.h");
    EXPECT_EQ("u.h:1: error: Unknown token '$'\n", scan.messages);
    EXPECT_EQ((std::vector<Sig>{{TOK_ID, "a", id}, {TOK_UNKNOWN, "$", noLanguage}, {TOK_ID, "b", id}}), significant(scan));
    EXPECT_FALSE(scan.aborted);

    // Without a unit name the messages name the unit as anonymous.
    ScanText anonymous = scanRun([](Lex::CScanner& s, Lex::Unit& u) { s.fill_unit("\n`", u); });
    EXPECT_EQ("<anonymous unit>:2: error: Unknown token '`'\n", anonymous.messages);
}

TEST(CScanner, PipeGivesTheTokensOfTheWholeFile)
{
    for (char const* name : fixture_names) {
        SCOPED_TRACE(name);
        std::string const content = read_file(fixtures + name);
        int fds[2];
        ASSERT_EQ(0, ::pipe(fds));
        ASSERT_EQ(static_cast<ssize_t>(content.size()), ::write(fds[1], content.data(), content.size()));
        ::close(fds[1]);
        Lex::FileSource pipe(fds[0]);
        ASSERT_LT(pipe.size(), 1); // read byte by byte
        ScanText piped = scan_source(pipe);
        ScanText whole = scan_fixture(name);
        EXPECT_EQ(whole.tokens, piped.tokens);
        EXPECT_EQ(whole.messages, piped.messages);
    }
}

TEST(CScanner, LoadFailuresLeaveTheUnitEmptyAndAbortTheScan)
{
    struct FailCase {
        char const* what;
        MemorySource src;
        std::string messages;
    };
    FailCase cases[] = {
        {"read error", MemorySource("int x;").failing_at(0), "error: can't load input file\n"},
        {"file shrank", MemorySource("int x;").reporting_size(10), "error: can't load input file\n"},
    };
    for (FailCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScanText scan = scan_source(c.src);
        EXPECT_TRUE(scan.tokens.empty());
        EXPECT_EQ(c.messages + "error: Error while scanning tokens\n", scan.messages);
        EXPECT_TRUE(scan.aborted);
    }

    // A descriptor that cannot be read (a folder) fails the same way.
    Lex::FileSource folder(::open(fixtures.c_str(), O_RDONLY));
    ScanText scan = scan_source(folder);
    EXPECT_TRUE(scan.tokens.empty());
    EXPECT_NE(std::string::npos, scan.messages.find("error: Error while scanning tokens\n"));
    EXPECT_TRUE(scan.aborted);
}

TEST(CScanner, FileThatGrowsIsReadUpToItsSize)
{
    // The size is asked once; bytes beyond it are not read.
    MemorySource grown = MemorySource("int x; int y;").reporting_size(6).chunks_of(4);
    ScanText scan = scan_source(grown);
    EXPECT_EQ((std::vector<Sig>{{TOK_INT, "int", kw}, {TOK_ID, "x", id},
                                {TOK_SEMI_COLON, ";", cpp}}), significant(scan));
    EXPECT_EQ(6, grown.position());
    EXPECT_FALSE(scan.aborted);
}

TEST(CScanner, OverlongTokenFromAPipeAbortsTheScan)
{
    std::string text = "a \"" + std::string(2000, 'x') + "\" b";
    MemorySource src = MemorySource(text).reporting_size(-1);
    std::ostringstream out;
    Lex::ErrorStream errors(out);
    Lex::CScanner scanner(errors);
    Lex::Unit unit;
    scanner.fill_unit(src, unit);
    EXPECT_TRUE(scanner.aborted());
    EXPECT_EQ("error: Error while scanning tokens\n", out.str());
    ASSERT_NE(nullptr, unit.first());
    EXPECT_EQ(std::string("a"), unit.first()->text->text);

    // The next scan starts afresh.
    scanner.fill_unit("b", unit);
    EXPECT_FALSE(scanner.aborted());
}

// ---- Round trip

// The input as the recognizers see it: a backslash before a line end (LF,
// CRLF or CR alone) removed with it.
std::string without_continuations(std::string const& s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == '\n') {
            ++i;
            continue;
        }
        if (s[i] == '\\' && i + 2 < s.size() && s[i + 1] == '\r' && s[i + 2] == '\n') {
            i += 2;
            continue;
        }
        // A CR alone ends a line as well.
        if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == '\r') {
            ++i;
            continue;
        }
        out += s[i];
    }
    return out;
}

// Checks that the token texts spell the input (continuations removed) and
// that each token's line is the line on which its raw text ends.
void expect_round_trip(std::string const& input, ScanText const& scan)
{
    std::string const text = without_continuations(input);
    size_t pos = 0;
    int line = 1;
    for (Tok const& t : scan.tokens) {
        SCOPED_TRACE(::testing::PrintToString(t));
        size_t width = std::string::npos;
        if (text.compare(pos, t.text.size(), t.text) == 0)
            width = t.text.size();
        ASSERT_NE(std::string::npos, width) << "at " << pos << " of " << ::testing::PrintToString(text);
        pos += width;
        // A CR ends a line, alone or before its LF.
        for (size_t i = 0; i < t.text.size(); ++i)
            line += t.text[i] == '\r' || (t.text[i] == '\n' && (i == 0 || t.text[i - 1] != '\r'));
        line += static_cast<int>(t.cont.size());
        EXPECT_EQ(line, t.line);
        EXPECT_NE(0, static_cast<int>(width + t.cont.size())) << "empty token";
    }
    EXPECT_EQ(text.size(), pos);
}

std::vector<std::string> generated_inputs()
{
    std::vector<std::string> const fragments = {
        "/*", "*/", "//", "*", "/", "\\\n", "\\\r\n", "\\", "\n", "\r\n", " ", "\t", "\"", "'", "L",
        "\\\"", "#", "##", "# define", "#pragma", "0", "0x", "1e", "e+", ".", "...", "->*", "(", ",",
        ")", "int", "throws", "and", "not_eq", "compl", "__inline__", "refines", "advice", "x", "$",
        "`", "@", std::string(1, '\0'), "\xff", "\xe9", "{", "}", "[", "]", ";", "?", "~", "u8", "R",
        "_x9", "int64", "\f", "\v", "\r", "0'1",
    };
    std::vector<std::string> inputs;
    std::mt19937 random(1105);
    for (int i = 0; i < 500; ++i) {
        std::string input;
        int n = static_cast<int>(random() % 40);
        for (int k = 0; k < n; ++k)
            input += fragments[random() % fragments.size()];
        inputs.push_back(input);
    }
    return inputs;
}

TEST(CScanner, TokenTextsRebuildTheInput)
{
    std::vector<std::string> inputs;
    for (char const* name : fixture_names)
        inputs.push_back(read_file(fixtures + name));
    for (std::string const& g : generated_inputs())
        inputs.push_back(g);
    // Skipped conditional groups and raw strings, with continuations where
    // a piece starts.
    inputs.insert(inputs.end(), {
        "#if 0\nint 'x; /* a\n*/ \\\n#endif\n",
        "#if 1\na\n#elif 0\nb \\\n\"c\n#else\nd // e \\\n f\n#endif\n",
        "R\"d(raw \\\n text)d\" R\"(open",
        "\\\n\\\r\n#define X \\\n 1\n\\",
        "/* a **\\\n/ b */ // c \\\r\n d\n",
    });

    for (std::string const& input : inputs) {
        SCOPED_TRACE(::testing::PrintToString(input));
        MemorySource whole(input);
        ScanText scan = scan_source(whole);
        EXPECT_FALSE(scan.aborted);
        expect_round_trip(input, scan);

        // Read byte by byte (through the buffer chain rather than from the
        // whole file in memory), the same tokens come out.
        MemorySource sequential = MemorySource(input).reporting_size(-1);
        EXPECT_EQ(scan.tokens, scan_source(sequential).tokens);

        // So they do, with the same messages, where the automata read every
        // piece, with and without the keyword sets.
        for (bool keywords : {true, false}) {
            Switches automata;
            automata.quick = false;
            Switches quick;
            automata.c = automata.cpp = automata.fop = automata.aspect = keywords;
            quick.c = quick.cpp = quick.fop = quick.aspect = keywords;
            MemorySource again(input);
            ScanText slow = scan_source(again, "s.h", automata);
            MemorySource once_more(input);
            ScanText fast = scan_source(once_more, "s.h", quick);
            EXPECT_EQ(slow.tokens, fast.tokens);
            EXPECT_EQ(slow.messages, fast.messages);
        }
    }
}

} // namespace
