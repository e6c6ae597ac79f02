// Today's C++ literals, directive text and the byte-exact print-back of a
// module through the unit and through the tool's output files.
#include "scanner/CScanner.h"
#include "scanner/ErrorStream.h"
#include "scanner/Token.h"
#include "scanner/Unit.h"

#include "output/OutFile.h"

#include "../output/OptionGuard.h"
#include "../parser/Parsed.h"
#include "MemorySource.h"
#include "TempFolder.h"
#include "../RunConfig.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Lex::Token;

// A token as these tests look at it: type and text.
struct Lexeme {
    int type;
    std::string text;
};

bool operator==(Lexeme const& a, Lexeme const& b)
{
    return a.type == b.type && a.text == b.text;
}

std::ostream& operator<<(std::ostream& os, Lexeme const& p)
{
    return os << p.type << " " << ::testing::PrintToString(p.text);
}

struct ModernScan {
    std::vector<Lexeme> lexemes; // without white space and comments
    std::string messages;
    std::string printed;       // the unit printed back
    Lex::Unit unit;
};

void ScanText(std::string const& text, ModernScan& scan)
{
    std::ostringstream messages;
    Lex::ErrorStream errors(messages);
    Lex::CScanner scanner(errors);
    scanner.aspect_keywords(true);
    scan.unit.name("m.h");
    MemorySource source(text); // NUL bytes included
    scanner.fill_unit(source, scan.unit);
    for (Token* t = scan.unit.first(); t; t = t->next())
        if (t->type != Lex::TOK_WHITESPACE && t->language != Token::comment_id)
            scan.lexemes.push_back({t->type, std::string(t->text->text, t->text->length)});
    scan.messages = messages.str();
    std::ostringstream printed;
    scan.unit.print(printed);
    scan.printed = printed.str();
}

int const idKind = Lex::TOK_ID;
int const str = Lex::TOK_STRING_VAL;
int const chr = Lex::TOK_CHAR_VAL;
int const num = Lex::TOK_INT_VAL;
int const flt = Lex::TOK_FLT_VAL;
int const semi = Lex::TOK_SEMI_COLON;

struct ModernScanCase {
    std::string input;
    std::vector<Lexeme> expected;
    std::string messages;
};

void Check(std::vector<ModernScanCase> const& cases)
{
    for (ModernScanCase const& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.input));
        ModernScan scan;
        ScanText(c.input, scan);
        EXPECT_EQ(c.expected, scan.lexemes);
        EXPECT_EQ(c.messages, scan.messages);
        EXPECT_EQ(c.input, scan.printed);
    }
}

TEST(ModernScan, RawStringsAreOneLiteral)
{
    Check({
        {"R\"(a\"}b)\";", {{str, "R\"(a\"}b)\""}, {semi, ";"}}, ""},
        {"u8R\"x(a)\"b)x\" LR\"(l)\" uR\"(u)\" UR\"(U)\"",
         {{str, "u8R\"x(a)\"b)x\""}, {str, "LR\"(l)\""}, {str, "uR\"(u)\""}, {str, "UR\"(U)\""}}, ""},
        // Empty, with escapes that mean nothing, over several lines.
        {"R\"()\" R\"(\\)\" R\"--(a\n)-\"\n)--\"",
         {{str, "R\"()\""}, {str, "R\"(\\)\""}, {str, "R\"--(a\n)-\"\n)--\""}}, ""},
        // A name ending in R before a literal is a name.
        {"FOOR\"(x)\" uR", {{idKind, "FOOR"}, {str, "\"(x)\""}, {idKind, "uR"}}, ""},
        // A delimiter of 17 characters makes no raw string.
        {"R\"12345678901234567(x)12345678901234567\"",
         {{idKind, "R"}, {str, "\"12345678901234567(x)12345678901234567\""}}, ""},
        // The head of a raw string that is never closed is an unknown token
        // (the parser names it); the text after it is read as code.
        {"R\"(never closed\nx", {{Lex::TOK_UNKNOWN, "R\"("}, {idKind, "never"}, {idKind, "closed"}, {idKind, "x"}},
         "m.h:1: error: Unknown token 'R\"('\n"},
        {"u8R\"ab(x)\"; y", {{Lex::TOK_UNKNOWN, "u8R\"ab("}, {idKind, "x"}, {Lex::TOK_CLOSE_ROUND, ")"},
                               {Lex::TOK_UNKNOWN, "\""}, {semi, ";"}, {idKind, "y"}},
         "m.h:1: error: Unknown token 'u8R\"ab('\nm.h:1: error: Unknown token '\"'\n"},
    });
}

TEST(ModernScan, EncodingPrefixesAndDigitSeparators)
{
    Check({
        {"u8\"a\" u\"b\" U\"c\" L\"d\" u8'e' u'f' U'g' L'h'",
         {{str, "u8\"a\""}, {str, "u\"b\""}, {str, "U\"c\""}, {str, "L\"d\""},
          {chr, "u8'e'"}, {chr, "u'f'"}, {chr, "U'g'"}, {chr, "L'h'"}}, ""},
        {"1'000'000 0x1'0 0b1010'1010 0'7 1'000ULL",
         {{num, "1'000'000"}, {num, "0x1'0"}, {num, "0b1010'1010"}, {num, "0'7"}, {num, "1'000ULL"}}, ""},
        {"1'000.5'5e1'0f .5'5 1'0e+3 0x1.8p3 0x.8p-2L 0x1p1'0",
         {{flt, "1'000.5'5e1'0f"}, {flt, ".5'5"}, {flt, "1'0e+3"}, {flt, "0x1.8p3"}, {flt, "0x.8p-2L"},
          {flt, "0x1p1'0"}}, ""},
        // A separator stands between digits only: the quotes after it stay a
        // character literal.
        {"int a = 1'000; char c = 'x';",
         {{Lex::TOK_INT, "int"}, {idKind, "a"}, {Lex::TOK_ASSIGN, "="}, {num, "1'000"}, {semi, ";"},
          {Lex::TOK_CHAR, "char"}, {idKind, "c"}, {Lex::TOK_ASSIGN, "="}, {chr, "'x'"}, {semi, ";"}}, ""},
        {"f(1,'a') 1'a'", {{idKind, "f"}, {Lex::TOK_OPEN_ROUND, "("}, {num, "1"}, {Lex::TOK_COMMA, ","},
                           {chr, "'a'"}, {Lex::TOK_CLOSE_ROUND, ")"}, {num, "1"}, {chr, "'a'"}}, ""},
    });
}

TEST(ModernScan, RawStringsFromAPipeAreReadAsFromAFile)
{
    // A source of unknown size is read through a window of limited size: a
    // raw string that is never closed must not end the scan there.
    std::string filler;
    for (int i = 0; i < 60; ++i)
        filler += std::string(49, 'x') + "\n";
    std::string const text = "a = R\"(one)\";\nb = R\"(" + filler + "\n;\n";
    auto scan = [](Lex::Source& source, std::string& messages) {
        std::ostringstream out;
        Lex::ErrorStream errors(out);
        Lex::CScanner scanner(errors);
        Lex::Unit unit;
        scanner.fill_unit(source, unit);
        EXPECT_FALSE(scanner.aborted());
        messages = out.str();
        std::vector<std::string> texts;
        for (Token* t = unit.first(); t; t = t->next())
            texts.push_back(t->text->text);
        return texts;
    };
    MemorySource file(text);
    MemorySource pipe = MemorySource(text).reporting_size(-1);
    std::string from_file, from_pipe;
    std::vector<std::string> const tokens = scan(file, from_file);
    EXPECT_EQ(tokens, scan(pipe, from_pipe));
    EXPECT_EQ(from_file, from_pipe);
    ASSERT_GE(tokens.size(), 5u);
    EXPECT_EQ("R\"(one)\"", tokens[4]);
}

TEST(ModernScan, QuotesEndOnTheirLine)
{
    Check({
        // The apostrophe of a directive's text opens no literal that would
        // swallow the code after it.
        {"#error don't\n#warning it's \"odd\n#define Q '\nclass A {};\nchar c = 'x';\n",
         {{Lex::PRE_ERROR, "#error"}, {idKind, "don"}, {chr, "'"}, {idKind, "t"},
          {Lex::PRE_WARNING, "#warning"}, {idKind, "it"}, {chr, "'"}, {idKind, "s"}, {str, "\""}, {idKind, "odd"},
          {Lex::PRE_DEFINE, "#define"}, {idKind, "Q"}, {chr, "'"},
          {Lex::TOK_CLASS, "class"}, {idKind, "A"}, {Lex::TOK_OPEN_CURLY, "{"}, {Lex::TOK_CLOSE_CURLY, "}"},
          {semi, ";"}, {Lex::TOK_CHAR, "char"}, {idKind, "c"}, {Lex::TOK_ASSIGN, "="}, {chr, "'x'"}, {semi, ";"}},
         ""},
        // In code a lone quote is reported, and the next line is read as code.
        {"a ' b\nint c = 'x';",
         {{idKind, "a"}, {Lex::TOK_UNKNOWN, "'"}, {idKind, "b"}, {Lex::TOK_INT, "int"}, {idKind, "c"},
          {Lex::TOK_ASSIGN, "="}, {chr, "'x'"}, {semi, ";"}},
         "m.h:1: error: Unknown token '''\n"},
        // A continued line is still one line.
        {"\"ab\\\ncd\" 'a\\\n'", {{str, "\"abcd\""}, {chr, "'a'"}}, ""},
    });
}

TEST(ModernScan, ContinuationsPrintBackWithTheirBackslash)
{
    std::string const text = "#define M(a) \\\n  f(a); \\\r\n  g(a)\n"
                             "// note \\\n   still the note\n"
                             "char const* s = \"ab\\\ncd\";\n";
    ModernScan scan;
    ScanText(text, scan);
    EXPECT_EQ(text, scan.printed);

    // A module with CR-LF line ends prints back with them, those of its
    // continuations included; the tokens keep their texts without the
    // continuation.
    std::string const crlf_text = "#define M(a) \\\r\n  a\r\n// c \\\r\n d\r\nint\\\r\n x;\r\n";
    ModernScan crlf;
    ScanText(crlf_text, crlf);
    EXPECT_EQ(crlf_text, crlf.printed);
    EXPECT_EQ((std::vector<Lexeme>{{Lex::PRE_DEFINE, "#define"}, {idKind, "M"}, {Lex::TOK_OPEN_ROUND, "("},
                                  {idKind, "a"}, {Lex::TOK_CLOSE_ROUND, ")"}, {idKind, "a"},
                                  {Lex::TOK_INT, "int"}, {idKind, "x"}, {semi, ";"}}),
              crlf.lexemes);
}

// Bytes as g++ and clang read them: a CR alone ends a line (a comment, a
// directive, a literal), a vertical tab is a blank, the digraphs are the
// brackets they stand for (and print as written), UTF-8 letters and
// universal character names are parts of identifiers.
TEST(ModernScan, LineEndsBlanksDigraphsAndUtf8Names)
{
    int const lcurly = Lex::TOK_OPEN_CURLY;
    int const rcurly = Lex::TOK_CLOSE_CURLY;
    int const lsquare = Lex::TOK_OPEN_SQUARE;
    int const rsquare = Lex::TOK_CLOSE_SQUARE;
    int const unknown = Lex::TOK_UNKNOWN;
    Check({
        {"// c\rint x;\r", {{Lex::TOK_INT, "int"}, {idKind, "x"}, {semi, ";"}}, ""},
        {"/* a\r b */int\rx;", {{Lex::TOK_INT, "int"}, {idKind, "x"}, {semi, ";"}}, ""},
        {"#define A 1\rint A;",
         {{Lex::PRE_DEFINE, "#define"}, {idKind, "A"}, {num, "1"}, {Lex::TOK_INT, "int"}, {idKind, "A"}, {semi, ";"}},
         ""},
        // A continuation ended by CR alone, inside a word and a literal.
        {"in\\\rt \"a\\\rb\";", {{Lex::TOK_INT, "int"}, {str, "\"ab\""}, {semi, ";"}}, ""},
        // A literal does not go on past a CR.
        {"'a\rb'", {{unknown, "'"}, {idKind, "a"}, {idKind, "b"}, {unknown, "'"}},
         "m.h:1: error: Unknown token '''\nm.h:2: error: Unknown token '''\n"},
        {"int\vx;\f", {{Lex::TOK_INT, "int"}, {idKind, "x"}, {semi, ";"}}, ""},
        {"<% a<:1:> %>", {{lcurly, "{"}, {idKind, "a"}, {lsquare, "["}, {num, "1"}, {rsquare, "]"}, {rcurly, "}"}}, ""},
        {"%:define J(a, b) a %:%: b\n%:if 0\nx\n%:endif",
         {{Lex::PRE_DEFINE, "%:define"}, {idKind, "J"}, {Lex::TOK_OPEN_ROUND, "("}, {idKind, "a"}, {Lex::TOK_COMMA, ","},
          {idKind, "b"}, {Lex::TOK_CLOSE_ROUND, ")"}, {idKind, "a"}, {Lex::TOK_MACRO_HASH_HASH, "##"}, {idKind, "b"},
          {Lex::PRE_IF, "%:if"}, {Lex::TOK_ZERO_VAL, "0"}, {Lex::PRE_ENDIF, "%:endif"}},
         ""},
        // "<::" is "<" and "::" unless ":" or ">" follows.
        {"v<::T> a<:::b:> c<::>",
         {{idKind, "v"}, {Lex::TOK_LESS, "<"}, {Lex::TOK_COLON_COLON, "::"}, {idKind, "T"}, {Lex::TOK_GREATER, ">"},
          {idKind, "a"}, {lsquare, "["}, {Lex::TOK_COLON_COLON, "::"}, {idKind, "b"}, {rsquare, "]"},
          {idKind, "c"}, {lsquare, "["}, {rsquare, "]"}},
         ""},
        {"int größe = Ωmega + x\\u00e4 + \\U0001F600y; intä",
         {{Lex::TOK_INT, "int"}, {idKind, "größe"}, {Lex::TOK_ASSIGN, "="}, {idKind, "Ωmega"}, {Lex::TOK_PLUS, "+"},
          {idKind, "x\\u00e4"}, {Lex::TOK_PLUS, "+"}, {idKind, "\\U0001F600y"}, {semi, ";"}, {idKind, "intä"}},
         ""},
        // A byte of another encoding and a byte-order mark are no letters.
        {"a\xe9 c\xef\xbb\xbf",
         {{idKind, "a"}, {unknown, "\xe9"}, {idKind, "c"}, {unknown, "\xef"}, {unknown, "\xbb"}, {unknown, "\xbf"}},
         "m.h:1: error: Unknown token '\\xe9'\nm.h:1: error: Unknown token '\\xef'\n"
         "m.h:1: error: Unknown token '\\xbb'\nm.h:1: error: Unknown token '\\xbf'\n"},
    });
}

// Each line end counts one line, a CRLF once, also where a piece ends
// between its bytes; the lines are those g++ reports.
TEST(ModernScan, MixedLineEndsCountAsTheCompilerCounts)
{
    ModernScan scan;
    ScanText("a\rb\r\nc\n\rd /* \r\n\r */ e // \\\r f\r\ng \"\\\r\n\" h", scan);
    std::vector<std::pair<std::string, int>> lines;
    for (Token* t = scan.unit.first(); t; t = t->next())
        if (t->type == idKind || t->type == str)
            lines.push_back({std::string(t->text->text, t->text->length), t->location.line()});
    EXPECT_EQ((std::vector<std::pair<std::string, int>>{
                  {"a", 1}, {"b", 2}, {"c", 3}, {"d", 5}, {"e", 7}, {"g", 9}, {"\"\"", 10}, {"h", 10}}),
              lines);
}

// The directive that closes a skipped group stays a token of its own when a
// comment follows on its line or the next; the group's text is comment.
TEST(ModernScan, DirectivesClosingSkippedGroupsKeepTheirComments)
{
    int const endif = Lex::PRE_ENDIF;
    int const els = Lex::PRE_ELSE;
    Check({
        {"#if 0\nx\n#endif // disabled\nint a;\n",
         {{Lex::PRE_IF, "#if"}, {Lex::TOK_ZERO_VAL, "0"}, {endif, "#endif"}, {Lex::TOK_INT, "int"}, {idKind, "a"}, {semi, ";"}},
         ""},
        {"#if 0\nx\n#endif /* off */ int a;",
         {{Lex::PRE_IF, "#if"}, {Lex::TOK_ZERO_VAL, "0"}, {endif, "#endif"}, {Lex::TOK_INT, "int"}, {idKind, "a"}, {semi, ";"}},
         ""},
        {"#if 0\n#endif\n// next line\nint a;",
         {{Lex::PRE_IF, "#if"}, {Lex::TOK_ZERO_VAL, "0"}, {endif, "#endif"}, {Lex::TOK_INT, "int"}, {idKind, "a"}, {semi, ";"}},
         ""},
        {"#if 1\nint a;\n#else // other\nint b;\n#endif//x\n",
         {{Lex::PRE_IF, "#if"}, {num, "1"}, {Lex::TOK_INT, "int"}, {idKind, "a"}, {semi, ";"}, {els, "#else"}, {endif, "#endif"}},
         ""},
        {"#if X\n#elif 0\nint b;\n#else/**/\nint c;\n  #  endif // c\n",
         {{Lex::PRE_IF, "#if"}, {idKind, "X"}, {Lex::PRE_ELIF, "#elif"}, {Lex::TOK_ZERO_VAL, "0"}, {els, "#else"},
          {Lex::TOK_INT, "int"}, {idKind, "c"}, {semi, ";"}, {endif, "#  endif"}},
         ""},
        {"#if 0\n#if 1\n#endif // inner\n#endif // outer\nint a;",
         {{Lex::PRE_IF, "#if"}, {Lex::TOK_ZERO_VAL, "0"}, {endif, "#endif"}, {Lex::TOK_INT, "int"}, {idKind, "a"}, {semi, ";"}},
         ""},
    });
}

// A module using the constructs above; its tokens must come back unchanged.
char const* const modern_module =
    "#pragma once\n"
    "#error don't include this twice: it's not guarded\n"
    "#define TWICE(x) \\\n"
    "    ((x) + \\\n"
    "     (x))\n"
    "namespace A::B {\n"
    "class [[nodiscard]] Widget final : public Base<int> {\n"
    "public:\n"
    "    Widget() : m_v{1, 2}, m_n(1'000'000) {}\n"
    "    auto Text() const -> const char* { return R\"x(a\"}b)x\"; }\n"
    "    char16_t m_c = u'c'; // it's \\\n"
    "                            a continued comment\n"
    "    double m_d = 0x1.8p3 + 1'0.5;\n"
    "    bool Odd() const { return m_n bitand 1 and not m_d; }\n"
    "    int m_v[2]; long m_n;\n"
    "};\n"
    "}\n";

TEST(ModernScan, ParsedModulePrintsBackByteForByte)
{
    Parsed parsed(modern_module, "A.h");
    EXPECT_EQ("", parsed.errors.str());
    // The parser puts tokens of its own, without a location, in front of the
    // module's first token.
    Lex::Token* first = parsed.scanned.unit.first();
    while (first && first->location.empty())
        first = first->next();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ("#pragma", std::string(first->text->text));

    testutil::TempFolder folder;
    std::string const path = folder.path("A.h");
    auto written = [&](bool noLine) {
        testutil::OptionGuard options(noLine, nullptr);
        OutFile file(path.c_str(), testutil::RunConfig());
        file.SaveTokens(first, nullptr, nullptr, nullptr);
        file.Close();
        return testutil::ReadFile(path);
    };
    EXPECT_EQ(modern_module, written(true));
    // With line directives, only the first token needs one: the written
    // continuations keep the lines in step with the module.
    EXPECT_EQ(std::string("\n#line 1 \"A.h\"\n") + modern_module, written(false));
}

TEST(ModernScan, MixedInputsPrintBackByteForByte)
{
    // Every input made of these fragments must print back unchanged.
    std::vector<std::string> const fragments = {
        "/*", "*/", "//", "*", "/", "\\", "\n", "\r\n", "\r", " ", "\t", "\"", "'", "L", "u8", "R",
        "R\"(", ")\"", "R\"x(", ")x\"", "(", ")", "1", "'0", "0x", "e", ".", "#", "# error", "#define",
        "x", "int", "$", std::string(1, '\0'), "\xff", "\xe9", "\\\n", "\\\r\n", "#if 0", "#if 1", "#elif 0",
        "#else", "#endif", "\n#endif", "\\\r", "\v", "\f", "<%", "%>", "<:", ":>", "%:", "%:%:", ":", "<",
        "\xc3\xa4", "\\u00e4",
    };
    std::mt19937 random(27);
    for (int i = 0; i < 2000; ++i) {
        std::string input;
        int n = static_cast<int>(random() % 40);
        for (int k = 0; k < n; ++k)
            input += fragments[random() % fragments.size()];
        SCOPED_TRACE(::testing::PrintToString(input));
        ModernScan scan;
        ScanText(input, scan);
        EXPECT_EQ(input, scan.printed);
    }
}

} // namespace
