// Files whose preprocessor conditionals do not balance, or whose include
// lines name no file, fail to parse, with an error at the line of each
// stray, unclosed or malformed directive.
#include "Parsed.h"

#include <gtest/gtest.h>

namespace {

// One row: a text read as A.h and the complete error output expected for it, "" for none.
struct DirectiveCase {
    char const* text;
    char const* out; // the errors, "" for a file that parses
};

} // namespace

// Conditionals are counted even inside a branch that is never read. A stray '#endif', '#else' or
// '#elif' is reported at its own line, and an unclosed '#ifndef' at the line that opens it. A
// second '#else', or an '#elif' after '#else', is reported against the first '#else'. Include
// lines naming a macro, or written as '#include_next', pass; an unbalanced or doubled bracket or a
// missing name fails. The last row shows directive errors printed before bracket errors,
// regardless of their lines.
TEST(DirectiveCheck, StrayUnclosedAndMalformedDirectivesFailTheFile)
{
    DirectiveCase const cases[] = {
        {"#ifndef A_H\n#define A_H\nclass A {\n#if X\n  int f() {\n#ifdef Y\n    return 1;\n#else\n    return 2;\n"
         "#endif\n  }\n#elif Z\n#endif\n};\n#endif\n",
         ""},
        // Nesting inside a branch that is not read counts all the same.
        {"#if 0\n#ifdef X\n#endif\n#endif\nclass A { };\n", ""},
        {"class A { };\n#endif\n",
         "A.h(2) : error: '#endif' without an '#if' before it in this file: remove it, or add the '#if' it belongs to; "
         "each module opens and closes its own conditionals\n"},
        {"#else\nclass A { };\n",
         "A.h(1) : error: '#else' without an '#if' before it in this file: remove it, or add the '#if' it belongs to; "
         "each module opens and closes its own conditionals\n"},
        {"class A {\n  void f() {\n#elif X\n  }\n};\n",
         "A.h(3) : error: '#elif' without an '#if' before it in this file: remove it, or add the '#if' it belongs to; "
         "each module opens and closes its own conditionals\n"},
        {"#ifndef A_H\n#define A_H\nclass A { };\n",
         "A.h(1) : error: '#ifndef' never closed: the file ends before its '#endif'; add the '#endif' where the "
         "conditional ends, in this file\n"},
        {"class A {\n#if X\n  int a;\n#else\n  int b;\n#else\n  int c;\n#elif Y\n#endif\n};\n",
         "A.h(6) : error: '#else' after the '#else' of line 4: the '#else' is the last branch of its conditional; end it "
         "with '#endif' first, or move the '#else' down\n"
         "A.h(8) : error: '#elif' after the '#else' of line 4: the '#else' is the last branch of its conditional; end it "
         "with '#endif' first, or move the '#else' down\n"},
        {"#include <vector>\n#include \"B.h\" // b\n#include CONFIG_H\n#include PATH(c)\n#include_next <x.h>\nclass A { };\n",
         ""},
        {"#include <vector\n#include vector>\n#include <<vector>\n#include\nclass A { };\n",
         "A.h(1) : error: malformed '#include': write the file name as '<file>' or '\"file\"'\n"
         "A.h(2) : error: malformed '#include': write the file name as '<file>' or '\"file\"'\n"
         "A.h(3) : error: malformed '#include': write the file name as '<file>' or '\"file\"'\n"
         "A.h(4) : error: malformed '#include': write the file name as '<file>' or '\"file\"'\n"},
        // Every fault is reported, brackets as well.
        {"#if X\nclass A { int f( };\n#endif\n#endif\n",
         "A.h(4) : error: '#endif' without an '#if' before it in this file: remove it, or add the '#if' it belongs to; "
         "each module opens and closes its own conditionals\n"
         "A.h(2) : error: '(' never closed: the '}' on line 2 comes first; add the missing ')'\n"},
    };
    for (DirectiveCase const& c : cases) {
        // The file name A.h becomes the prefix of every message, followed by the line in
        // parentheses.
        Parsed p(c.text, "A.h");
        EXPECT_EQ(c.out, p.out) << c.text;
        // Any error output must leave no translation unit, and an empty output must produce one.
        EXPECT_EQ(*c.out == 0, p.tu != nullptr) << c.text;
    }
}
