// Macro invocations without `;` at namespace scope: which statements are
// one, and where they end.
#include "Scanned.h"

#include "parser/MacroStatement.h"
#include "scanner/Token.h"

#include <gtest/gtest.h>

#include <string>

TEST(MacroStatement, InvocationsAndDeclarationHeads)
{
    struct Case {
        char const* text;
        // The text of the invocation's last token; "" for none.
        char const* end;
    } const cases[] = {
        // Invocations, alone on their line, before a declaration of its own.
        {"PUSH_WARNINGS\nnamespace ns {}", "PUSH_WARNINGS"},
        {"GTEST_PUSH_(4251 4275)\nnamespace ns {}", ")"},
        {"BEGIN_NS(x)\nclass W {};", ")"},
        {"POP_WARNINGS", "POP_WARNINGS"},
        {"WARN_POP_() // 4251", ")"},
        {"END_NS\n}", "END_NS"},
        {"FOO_EXPORT_BEGIN\n#include <x>\nint g();", "FOO_EXPORT_BEGIN"},
        {"push_quiet_\nstd::string g();", "push_quiet_"},
        {"PUSH\nFOO_API int g();", "PUSH"},
        {"PUSH\n[[nodiscard]] int g();", "PUSH"},
        {"DECLARE(W)\nstd::vector<int> v;", ")"},
        {"_Pragma(\"GCC diagnostic push\")\ntemplate <class T> T t();", ")"},
        // A chain: each stands with the one after it.
        {"PUSH\nDISABLE(4251)\nnamespace ns {}", "PUSH"},
        {"TRAIT(A)\nTRAIT(B)\n", ")"},
        // Declaration heads over two lines, and what is no invocation.
        {"size_t\nhash(int x) { return x; }", ""},
        {"RESULT\nFoo::make() { return {}; }", ""},
        {"RESULT\nFoo<T>::operator==(Foo const&) const;", ""},
        {"SIZE\nvalue = 3;", ""},
        {"RESULT\ncompute(int)\n{ return 1; }", ""},
        {"TEST(A, B)\n{ }", ""},
        {"TEST(A, B) {\n}", ""},
        {"W(int) -> W<int>;", ""},
        {"f(int)\nconst;", ""},
        {"PUSH int g();", ""},
        {"Result\nnamespace ns {}", ""},
        {"alignas(8)\nint v;", ""},
        {"PUSH(\n", ""},
    };
    for (Case const& c : cases) {
        Scanned s(c.text);
        Lex::Token* first = s.unit.first();
        while (first && first->language == Lex::Token::white_id)
            first = first->next();
        ASSERT_NE(nullptr, first) << c.text;
        Lex::Token* end = MacroStatement::End(first);
        EXPECT_EQ(std::string(c.end), end ? end->text->text : "") << c.text;
    }
}
