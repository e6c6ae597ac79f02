/*
 * Tests ModuleOutput on composed modules in five areas: how it sorts the classes a module uses
 * into three sets, which code writer it picks by file suffix, how it splits the code after a class
 * between the header and the implementation file, what it writes from the class's closing brace
 * on, and what it writes before the class. Each test builds a ComposedLine with one layer, parses
 * the module and then inspects ModuleOutput::Of for it. The trailing-code tests rebuild both texts
 * from the pieces' token ranges and place flags. They compare the results through Squeezed, so
 * only the tokens and the order they come in count, not the blanks between them.
 */
#include "output/ModuleOutput.h"

#include "../Captured.h"
#include "../compose/ComposedLine.h"

#include "compose/FOPModule.h"
#include "output/CodeWriter.h"
#include "output/OutFile.h"
#include "output/TrailingCode.h"
#include "scanner/Token.h"
#include "../Texts.h"
#include "../RunConfig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using testutil::ComposedLine;
using testutil::Contains;

namespace {

using Names = std::vector<std::string>;

// The text with every run of blanks made one blank, trimmed.
std::string Squeezed(std::string const& text)
{
    std::string out;
    for (char c : text) {
        // Only space, newline and tab count as blanks; a carriage return stays as an ordinary
        // character.
        bool blank = c == ' ' || c == '\n' || c == '\t';
        // Skips leading blanks and any blank right after one already written, so "\n  a \t b\n"
        // builds "a b " and the trailing blank is then cut, giving "a b".
        if (blank && (out.empty() || out.back() == ' '))
            continue;
        out += blank ? ' ' : c;
    }
    if (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

} // namespace

TEST(ModuleOutputUsedClasses, SortsUsesIntoThreeSets)
{
    ComposedLine line;
    Layer& l1 = line.AddLayer("L1");
    for (char const* name : {"B", "C", "D", "E", "F"})
        line.AddModule(l1, std::string(name) + ".h", std::string("class ") + name + " { };\n");
    FOPModule& a = line.AddModule(l1, "A.h",
                                  "#include \"B.h\"\n#define HOLD B\n"
                                  "class A {\n  B* p;\n  C c;\n  D& r;\n  E;\n  A* self;\n};\n"
                                  "void use() { F f; }\n");
    ASSERT_TRUE(line.Parse("A"));
    StringSet other, forward, include;
    // In class A, "B* p", "D& r" and "E;" make forwards, "C c" held by value needs an include, and
    // F, used only in the function after the class, lands in other; A, named as "A* self", ends in
    // none of the three sets.
    ModuleOutput::Of(a).GetUsedClasses(other, forward, include);
    // The names are sorted so that the check does not depend on the order in which the set hands
    // out its entries.
    auto names = [](StringSet& set) {
        std::vector<std::string> list;
        for (auto* e = set.GetFirst(); e; e = set.GetNext(e))
            list.push_back(e->GetKey().GetBuffer());
        std::sort(list.begin(), list.end());
        return list;
    };
    EXPECT_EQ((Names{"B", "D", "E"}), names(forward));
    EXPECT_EQ((Names{"C"}), names(include));
    EXPECT_EQ((Names{"F"}), names(other));
}


TEST(ModuleOutputWriting, CodeWriterByKind)
{
    ComposedLine line;
    Layer& l1 = line.AddLayer("L1");
    FOPModule& bar = line.AddModule(l1, "Bar.ah", "class Bar { };\n");
    FOPModule& baz = line.AddModule(l1, "Baz.jak", "class Baz { }\n");
    // The suffix decides the writer: "Baz.jak" gets a JavaCodeWriter and "Bar.ah" a CppCodeWriter;
    // each unique_ptr owns the writer it receives.
    std::unique_ptr<CodeWriter> javaWriter(ModuleOutput::Of(baz).CreateCodeWriter());
    std::unique_ptr<CodeWriter> cppWriter(ModuleOutput::Of(bar).CreateCodeWriter());
    EXPECT_TRUE(dynamic_cast<JavaCodeWriter*>(javaWriter.get()));
    EXPECT_TRUE(dynamic_cast<CppCodeWriter*>(cppWriter.get()));
}

TEST(ModuleOutputWriting, CodeAfterTheClass)
{
    // What follows "class Foo { };" and where it goes: the header's text
    // (with the declarations of what moves) and the implementation file's.
    struct Case {
        // Text appended to Foo.h after "class Foo { };\n".
        char const* after;
        char const* header;
        // Expected squeezed implementation text; when it is empty, HasCppCode must also be false.
        char const* impl;
        // The start of the error reported, if any.
        char const* error = nullptr;
    } const cases[] = {
        {"", "", ""},
        {"// only a comment\n", "", ""},
        {"inline int f() { return 1; }\n", "inline int f() { return 1; }", ""},
        // An empty declaration after the class (`};;`) stays, as written.
        {";\nint g(int);\n;", "; int g(int); ;", ""},
        {"int f(int a, int b = 2) { return a; }\n", "int f(int a, int b = 2);", "int f(int a, int b ) { return a; }"},
        {"int f(std::map<int, std::vector<int>> m = {}, int b = g(1, 2)) { return b; }",
         "int f(std::map<int, std::vector<int>> m = {}, int b = g(1, 2));",
         "int f(std::map<int, std::vector<int>> m , int b ) { return b; }"},
        {"static int f() { return 1; }", "", "static int f() { return 1; }"},
        {"int Foo::f() const { return 1; }\nFoo::Foo() : a{1}, b(2) {}\nFoo::~Foo() {}",
         "", "int Foo::f() const { return 1; } Foo::Foo() : a{1}, b(2) {} Foo::~Foo() {}"},
        {"Foo operator+(Foo a, Foo b) { return a; }", "Foo operator+(Foo a, Foo b);",
         "Foo operator+(Foo a, Foo b) { return a; }"},
        {"bool Foo::operator==(Foo const&) const { return true; }", "",
         "bool Foo::operator==(Foo const&) const { return true; }"},
        {"template <class T> T twice(T t) { return t + t; }\ntemplate <class T> int Foo::g(T) { return 1; }",
         "template <class T> T twice(T t) { return t + t; } template <class T> int Foo::g(T) { return 1; }", ""},
        {"template <> int twice<int>(int t) { return t; }\ntemplate <> inline long twice<long>(long t) { return t; }",
         "template <> int twice<int>(int t); template <> inline long twice<long>(long t) { return t; }",
         "template <> int twice<int>(int t) { return t; }"},
        {"template class Box<int>;\nextern template class Box<long>;", "extern template class Box<long>;",
         "template class Box<int>;"},
        {"constexpr int k = 1;\nconstexpr int sq(int x) { return x * x; }\ninline int n = 2;\nconst int c = 3;",
         "constexpr int k = 1; constexpr int sq(int x) { return x * x; } inline int n = 2; const int c = 3;", ""},
        {"extern int e;\nint g(int);\nusing Id = int;\ntypedef int Num;\nstatic_assert(true, \"\");",
         "extern int e; int g(int); using Id = int; typedef int Num; static_assert(true, \"\");", ""},
        {"struct Rate { int r; };\nenum class Kind { a, b };\nclass Helper { void f() {} };\n"
         "template <> struct std::hash<Foo> { int operator()(Foo) const { return 0; } };",
         "struct Rate { int r; }; enum class Kind { a, b }; class Helper { void f() {} }; "
         "template <> struct std::hash<Foo> { int operator()(Foo) const { return 0; } };",
         ""},
        {"int Foo::count = 0;\nconst int Foo::k = 5;\nstatic int hidden = 1;", "",
         "int Foo::count = 0; const int Foo::k = 5; static int hidden = 1;"},
        {"int total = 0, *last = nullptr;\nstd::string name{\"x\"};\nFoo foo(3);",
         "extern int total, *last; extern std::string name; extern Foo foo;",
         "int total = 0, *last = nullptr; std::string name{\"x\"}; Foo foo(3);"},
        {"#include <x>\n#ifdef X\nint f() { return 1; }\n#endif\n", "#include <x> #ifdef X int f(); #endif",
         "#ifdef X int f() { return 1; } #endif"},
        {"namespace detail {\ninline int a() { return 1; }\nint b() { return 2; }\n} // d\nnamespace {\nint c() { return 3; }\n}",
         "namespace detail { inline int a() { return 1; } int b(); } namespace { }",
         "namespace detail { int b() { return 2; } } namespace { int c() { return 3; } }"},
        {"extern \"C\" int cf(int x) { return x; }", "extern \"C\" int cf(int x);",
         "extern \"C\" int cf(int x) { return x; }"},
        {"auto f = [](int x) { return x; };", "", "auto f = [](int x) { return x; };",
         "Foo.h(2) : error: a variable after the class whose type is deduced"},
        // Macro invocations without `;` stay in place in the header; what
        // follows them is read as if they were not there.
        {"namespace ns {\nint h() { return 2; }\n}\nPOP_WARNINGS\nnamespace ns {\nclass Other { };\n"
         "inline int g() { return 1; }\n}\nEND_NS(x)\n",
         "namespace ns { int h(); } POP_WARNINGS namespace ns { class Other { }; inline int g() { return 1; } } END_NS(x)",
         "namespace ns { int h() { return 2; } } namespace ns { }"},
        {"DECLARE_TRAIT(Foo)\nGTEST_POP_() // 4251\ntemplate <class T> T twice(T t) { return t; }",
         "DECLARE_TRAIT(Foo) GTEST_POP_() template <class T> T twice(T t) { return t; }", ""},
        // ... and a definition moved away from them is an error.
        {"int f() { return 1; }\nEND_NS\n", "int f(); END_NS", "int f() { return 1; }"},
        {"END_NS\nint f() { return 1; }\n", "END_NS int f();", "int f() { return 1; }",
         "Foo.h(3) : error: this definition after the class goes to the class's .cpp file, which lacks the macro "
         "invocation 'END_NS' (line 2)"},
        // A declaration head over two lines is no invocation.
        {"size_t\nhash(int x) { return x; }\nFoo_t\nFoo::make() { return {}; }",
         "size_t hash(int x);", "size_t hash(int x) { return x; } Foo_t Foo::make() { return {}; }"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.after);
        ComposedLine line;
        Layer& l1 = line.AddLayer("L1");
        FOPModule& foo = line.AddModule(l1, "Foo.h", std::string("class Foo { };\n") + c.after);
        ASSERT_TRUE(line.Parse("Foo"));
        // Trailing code must exist even when nothing follows the class, as in the first case.
        TrailingCode* code = ModuleOutput::Of(foo).GetTrailingCode();
        ASSERT_TRUE(code);
        std::string header, impl;
        for (TrailingCode::Piece const& piece : code->GetPieces()) {
            std::string text;
            // Walks each piece from m_pFirst through m_pLast inclusive and drops comment tokens,
            // which is why "// only a comment" leaves both texts empty.
            for (Lex::Token* t = piece.m_pFirst; t; t = t == piece.m_pLast ? nullptr : t->next())
                if (!(t->flags & Lex::Token::comment_flag))
                    text += t->text->text;
            // The two flags are tested separately, so a piece may go to both files. A piece not
            // placed in the header contributes its m_HeaderDecl there, after a blank. For example,
            // "int f(int a, int b = 2) { return a; }" gives the header "int f(int a, int b = 2);"
            // and the implementation text "int f(int a, int b ) { return a; }" with the default
            // gone.
            if (piece.m_Place & TrailingCode::PLACE_HEADER)
                header += text;
            else if (!piece.m_HeaderDecl.IsEmpty())
                header += std::string(" ") + piece.m_HeaderDecl.GetBuffer();
            if (piece.m_Place & TrailingCode::PLACE_IMPL)
                impl += text;
        }
        EXPECT_EQ(c.header, Squeezed(header));
        EXPECT_EQ(c.impl, Squeezed(impl));
        // True just when the expected implementation text is not empty: false for "inline int f()
        // ..." and true for "static int f() ...".
        EXPECT_EQ(*c.impl != 0, ModuleOutput::Of(foo).HasCppCode());
        // Reported while the class is composed.
        testutil::Captured captured;
        ModuleOutput::Of(foo).Transform();
        std::string printed = captured.All();
        EXPECT_EQ(c.error != nullptr, Contains(printed, "error:")) << printed;
        if (c.error) {
            EXPECT_TRUE(Contains(printed, c.error)) << printed;
        }
    }
}


TEST(ModuleOutputWriting, ObjectsAfterTheBraceOfTheClass)
{
    // Declared after the class like code there: the header declares them,
    // the implementation file defines them; attributes stay at the '}'.
    struct Case {
        // The whole text of Foo.h, with the class's closing brace followed by objects or
        // attributes.
        char const* content;
        char const* close; // what the header writes from the '}' on
        // Expected squeezed header text from the trailing pieces, e.g. "extern Foo a, *p;" for the
        // objects a and p.
        char const* header;
        char const* impl;
    } const cases[] = {
        {"class Foo { } a, *p = nullptr;\n", "} ;", "extern Foo a, *p;", "Foo a, *p = nullptr;"},
        {"class Foo { } __attribute__((aligned(8))) a;\n", "} __attribute__((aligned(8))) ;", "extern Foo a;",
         "Foo a;"},
        {"class Foo { } __attribute__((packed));\n", "} __attribute__((packed));", "", ""},
        {"class Foo { } static constexpr k{};\n", "} ;", "Foo static constexpr k{};", ""},
        {"typedef struct Foo { } Foo_t;\n", "} Foo_t;", "", ""},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.content);
        ComposedLine line;
        Layer& l1 = line.AddLayer("L1");
        FOPModule& foo = line.AddModule(l1, "Foo.h", c.content);
        ASSERT_TRUE(line.Parse("Foo"));
        std::string header, impl;
        for (TrailingCode::Piece const& piece : ModuleOutput::Of(foo).GetTrailingCode()->GetPieces()) {
            std::string text;
            for (Lex::Token* t = piece.m_pFirst; t; t = t == piece.m_pLast ? nullptr : t->next())
                text += t->text->text;
            // Unlike the previous test, comment tokens are kept here. A piece not in the header
            // always adds a blank plus its m_HeaderDecl, even when that is empty; Squeezed removes
            // the extra blank.
            if (piece.m_Place & TrailingCode::PLACE_HEADER)
                header += text;
            else
                header += std::string(" ") + piece.m_HeaderDecl.GetBuffer();
            if (piece.m_Place & TrailingCode::PLACE_IMPL)
                impl += text;
        }
        EXPECT_EQ(c.header, Squeezed(header));
        EXPECT_EQ(c.impl, Squeezed(impl));
        std::string path = line.tmp.path("Foo.out");
        {
            OutFile file(path.c_str(), testutil::RunConfig());
            // CloseDeclFile writes the end of the class. The text is cut at the first '}', which
            // drops the line directive before it; std::min turns a missing '}' (npos) into the
            // string's end, so the compared text is then "".
            ModuleOutput::Of(foo).CloseDeclFile(file);
            file.Close();
        }
        std::string written = testutil::ReadFile(path);
        // After the line directive.
        EXPECT_EQ(c.close, Squeezed(written.substr(std::min(written.find('}'), written.size()))));
    }
}

TEST(ModuleOutputWriting, TextBeforeTheClass)
{
    struct Case {
        char const* content;
        char const* written;
    } const cases[] = {
        {"class Foo { };\n", ""},
        {"#include <x>\nclass Foo { };\n", "#include <x>\n"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.content);
        ComposedLine line;
        Layer& l1 = line.AddLayer("L1");
        FOPModule& foo = line.AddModule(l1, "Foo.h", c.content);
        ASSERT_TRUE(line.Parse("Foo"));
        std::string path = line.tmp.path("Foo.out");
        {
            OutFile file(path.c_str(), testutil::RunConfig());
            // InitDeclFile starts with the "//Layer L1" line and then writes any text before the
            // class, such as the include, but never the class itself.
            ModuleOutput::Of(foo).InitDeclFile(file);
            file.Close();
        }
        std::string text = testutil::ReadFile(path);
        EXPECT_EQ(0u, text.find("//Layer L1\n")) << text;
        // An empty expectation means the file holds nothing but the layer line.
        if (*c.written)
            EXPECT_TRUE(Contains(text, c.written)) << text;
        else
            EXPECT_EQ("//Layer L1\n", text);
        EXPECT_FALSE(Contains(text, "class")) << text;
    }
}
