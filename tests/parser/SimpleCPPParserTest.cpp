/*
 * Tests the parser on short texts: the outline of classes, namespaces and functions, the recorded
 * variables, the printed diagnostics, the tokens that nodes start and end on, the scope tree and
 * what a token listener sees. Each test builds a `Parsed` from a text and a file name, whose
 * extension chooses the language rules (`A.h` for C++, `.jak` for Java-like, `.ah` for aspects).
 * `CheckParse` compares a whole case at once, `ParsedClass` fetches a class node by name for the
 * token checks, and `TokenRecorder` logs what a `CTokenListener` receives during the parse. Error
 * tests check that a failed file leaves `tu` null and the state without a file result.
 */
#include "../Captured.h"
#include "Parsed.h"

#include "base/Name.h"
#include "parser/CTokenListener.h"
#include "parser/NodeID.h"
#include "parser/NodeInitDecl.h"
#include "parser/NodeModifier.h"
#include "parser/NodeFuncParams.h"
#include "parser/NodeType.h"
#include "parser/NodeVarDecl.h"
#include "parser/Scope.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testutil::Vars;

namespace {

// One table row: `out` is the exact text printed during the parse, "" when the text must parse
// silently.
struct ParserCase {
    char const* text;
    char const* outline;
    char const* vars;
    char const* out;
};

// The ASSERT on `tu` returns from this helper only, so the calling loop goes on with the next
// case; the three EXPECTs then run only for a text that parsed.
void CheckParse(ParserCase const& c, char const* file = "A.h")
{
    Parsed p(c.text, file);
    ASSERT_NE(nullptr, p.tu) << c.text;
    // Each check streams the text, so a failure names its case.
    EXPECT_EQ(c.outline, p.Outline()) << c.text;
    EXPECT_EQ(c.vars, Vars(*p.tu)) << c.text;
    EXPECT_EQ(c.out, p.out) << c.text;
}

// The tokens seen by a listener, "<file>" first.
class TokenRecorder : public CTokenListener {
public:
    // The file name is bracketed so it cannot be mistaken for a token text in `seen`.
    void OnFile(char const* name) override { seen.push_back(std::string("<") + name + ">"); }
    void OnToken(Lex::Token& token) override
    {
        if (token.language != Lex::Token::white_id)
            seen.push_back(token.text->text);
    }

    // Texts in the order the listener received them.
    std::vector<std::string> seen;
};

NodeClassDef* ParsedClass(Parsed& p, char const* name)
{
    // Looks the class up in the unit's class table by interned name and takes the first node
    // listed under it; returns null when the name is unknown or its list is empty.
    auto* entry = p.tu->GetClasses().Find(Name::GetName(name));
    return entry && entry->GetValue().GetCount() ? entry->GetValue()[0] : nullptr;
}

} // namespace

TEST(SimpleCPPParser, StructureOfSmallTexts)
{
    // Outlines show `decl`/`def` with the access in force, and base entries with the access word
    // or the class's default; `virtual` is passed over, so `virtual C` in a class reads as
    // `private C`.
    ParserCase const cases[] = {
        // Base lists: access words, `virtual` passed over, struct default.
        {"class A : public B, virtual C { };", "class A : public B, private C {  }", "", ""},
        {"struct S : T { };", "struct S : private T {  }", "", ""},
        {"class A : protected B, mixin C, D { };", "class A : protected B, mixin C, private D {  }", "", ""},
        {"class A : public B<int, C> { };", "class A : public B<int,C> {  }", "", ""},
        // `>>` closes two levels and the body is parsed as usual.
        {"class A : public B<C<int>> { void f(); };", "class A : public B<C,int> { decl f/private }", "", ""},
        {"class A : public ns::B, ::x::C { };", "class A : public B, private C {  }", "", ""},
        {"refines class X { };", "refines class X {  }", "", ""},
        {"public refines class X : public Y { };", "refines class X : public Y {  }", "", ""},
        {"namespace N { class A { }; } enum E { a, b };", "namespace N { class A {  } } E {  }", "", ""},
        {"class A { class B { int x; }; };", "class A { class B {  } }", "x/private", ""},
        // Members with the access keyword in force.
        {"class A { void f(); int x; public: int g() const; A(); };",
         "class A { decl f/private decl g/public decl A/public }", "x/private", ""},
        {"class A { A() : b(1), c(2) { x = 1; } virtual ~A(); };", "class A { def ::A::A/private:init decl A/private }",
         "", ""},
        {"class A { void f(); }; void A::f() { }", "class A { decl f/private } def ::A::f/private", "", ""},
        {"namespace N { class A { void f(); }; void A::f() { } }",
         "namespace N { class A { decl f/private } def ::N::A::f/private }", "", ""},
        {"class A { }; void A::f() { }", "class A {  } def ::A::f/private", "", ""},
        {"void g() { int a; } int h(int a, char b);", "def ::g", "", ""},
        {"new X(1);", "", "", ""},
        {"import a.b.c;", "", "", ""},
        {"template <class T> class V { T* p; };", "class V {  }", "p/private", ""},
        {"struct S { int a; } s;", "struct S {  }", "a/private s/private", ""},
        {"int a, b;", "", "a/private b/private", ""},
        {"layer x;", "", "", ""},
        // Tokens no parser takes.
        // An initializer is passed over whole: its names are no variables.
        {"int a = x .* y;", "", "a/private", ""},
        {"int\nb = p ->* q;", "", "b/private", ""},
        {"int b;\np ->* q;", "", "b/private", "A.h(2) : warning: unhandled token: ->*\n"},
        {"super;\n.*;", "", "", "A.h(1) : warning: unhandled keyword: super\nA.h(2) : warning: unhandled token: .*\n"},
        {"class A { super; void f() { super::f(); } };", "class A { def ::A::f/private }", "", ""},
        {"asm { a ^ b }", "{  }", "", "A.h(1) : warning: unhandled keyword: asm\n"},
        // An aspect: the pointcut's definition is passed over.
        {"aspect L { pointcut p() = call(\"% f()\") && within(\"A\"); };", "aspect L { decl p/none }", "", ""},
    };
    // Every case is read as `A.h`, that is, with C++ rules.
    for (ParserCase const& c : cases)
        CheckParse(c);
}

TEST(SimpleCPPParser, BaseEntriesKeepTheirTokens)
{
    // `virtual C` has no access word, so it gets the class default, private, yet its entry still
    // starts on the `virtual` token.
    Parsed p("class A : public B, virtual C { };");
    NodeBaseClassDecl* bases = ParsedClass(p, "A")->GetBaseClassDecl();
    ASSERT_NE(nullptr, bases);
    ASSERT_EQ(2, bases->GetChildCount());
    EXPECT_EQ(ACCESS_PUBLIC, bases->GetBase(0)->GetAccess());
    // `scanned(text)` gives the first token with that text; `scanned(text, n)` the one after `n`
    // earlier ones.
    EXPECT_EQ(p.scanned("public"), bases->GetBase(0)->GetFirstToken());
    EXPECT_EQ(ACCESS_PRIVATE, bases->GetBase(1)->GetAccess());
    EXPECT_EQ(p.scanned("virtual"), bases->GetBase(1)->GetFirstToken());

    // A qualified name is one entry over all its tokens, named by its last
    // component; `>>` ends two argument lists and the body follows.
    Parsed q("namespace ns { class B; }\nclass A : public ns::B<C<int>>, D { int x; };");
    NodeClassDef* a = ParsedClass(q, "A");
    bases = a->GetBaseClassDecl();
    ASSERT_EQ(2, bases->GetChildCount());
    NodeBaseClass* b = bases->GetBase(0);
    EXPECT_STREQ("B", b->GetID()->GetName()->c_str());
    // Index 1: the first `ns` is the one of `namespace ns`, the second starts the base name
    // `ns::B`.
    EXPECT_EQ(q.scanned("ns", 1), b->GetID()->GetFirstToken());
    EXPECT_EQ(q.scanned("B", 1), b->GetID()->GetLastToken());
    // The entry ends on the `>>` that closes both `B<` and `C<`.
    EXPECT_EQ(q.scanned(">>"), b->GetEndToken());
    EXPECT_STREQ("D", bases->GetBase(1)->GetID()->GetName()->c_str());
    ASSERT_NE(nullptr, a->GetBody());
    // Index 1 skips the namespace's `{`, so this is the class body's brace.
    EXPECT_EQ(q.scanned("{", 1), a->GetBody()->GetFirstToken());
    EXPECT_EQ(q.scanned("}", 1), a->GetBody()->GetLastToken());
    EXPECT_EQ("x/private", Vars(*q.tu));
    EXPECT_EQ("", q.out);
}

TEST(SimpleCPPParser, ClassHeadsStartAtTheirFirstWord)
{
    Parsed p("public refines class X { }; refines struct Y { }; class Z { };");
    // A class head starts on its first word, `public` or `refines` included, not on `class`.
    EXPECT_EQ(p.scanned("public"), ParsedClass(p, "X")->GetClassDecl()->GetFirstToken());
    EXPECT_EQ(p.scanned("refines", 1), ParsedClass(p, "Y")->GetClassDecl()->GetFirstToken());
    // Index 1: the first `class` token is X's, the second Z's.
    EXPECT_EQ(p.scanned("class", 1), ParsedClass(p, "Z")->GetClassDecl()->GetFirstToken());
    EXPECT_TRUE(ParsedClass(p, "Y")->IsRefinement());
    EXPECT_FALSE(ParsedClass(p, "Z")->IsRefinement());
    EXPECT_EQ(3, p.tu->GetClassCount());
}

TEST(SimpleCPPParser, NamespacesOpenScopes)
{
    Parsed p("namespace N { namespace M { class A { }; } }");
    // Two namespaces, N and M, are counted in the project.
    EXPECT_EQ(2, p.parser.GetProjectDB().GetNamespaceCount());
    Scope* file = p.parser.GetState().GetScopes().GetFileScope();
    Scope* n = file->GetFirstChild(Name::GetName("N"));
    ASSERT_NE(nullptr, n);
    EXPECT_EQ(SCOPE_NAMESPACE, n->GetType());
    Scope* m = n->GetFirstChild(Name::GetName("M"));
    ASSERT_NE(nullptr, m);
    ASSERT_NE(nullptr, m->GetFirstChild(Name::GetName("A")));
    EXPECT_EQ(SCOPE_CLASS, m->GetFirstChild(Name::GetName("A"))->GetType());
    // After the parse no namespace is active, so each namespace scope opened was left again.
    EXPECT_EQ(nullptr, p.parser.GetState().GetScopes().GetActNamespace());
}

TEST(SimpleCPPParser, FunctionNodes)
{
    Parsed p("class A {\n A() : b(1), c(2) { x = 1; }\n virtual ~A();\n const int* g(int a) const;\n};");
    Scanned& s = p.scanned;
    // Only the constructor has a body here, so it is the one definition; the destructor and `g`
    // are declarations.
    ASSERT_EQ(1, p.tu->GetFuncDefCount());
    NodeFuncDef* ctor = p.tu->GetFuncDefs()[0];
    NodeInitDecl* init = ctor->GetInitDecl();
    ASSERT_NE(nullptr, init);
    EXPECT_EQ(s(":"), init->GetFirstToken());
    // The initializer list runs from the `:` to the token just before the body; index 1 of `{`
    // skips the class body's brace.
    EXPECT_EQ(s("{", 1)->prev(), init->GetLastToken());
    ASSERT_NE(nullptr, ctor->GetBody());
    EXPECT_EQ(s("{", 1), ctor->GetBody()->GetFirstToken());
    // The first `}` in the text closes the constructor's body.
    EXPECT_EQ(s("}", 0), ctor->GetBody()->GetLastToken());
    // The declarator ends on the first `)`, that of `A()`.
    EXPECT_EQ(s(")", 0), ctor->GetDecl()->GetLastToken());
    // Nothing between the `:` and the `}` was parsed.
    EXPECT_EQ(nullptr, p.parser.GetState().GetPendingName().GetIdNode(*s("b")));
    EXPECT_EQ(nullptr, p.parser.GetState().GetPendingName().GetIdNode(*s("x")));
    EXPECT_TRUE(ctor->GetDecl()->GetInfo()->IsConstructor());

    NodeFuncDecl* dtor = p.tu->GetFuncDecl("A");
    ASSERT_NE(nullptr, dtor);
    // The destructor is taken as the second declaration; the `~` check below confirms which node
    // it is.
    dtor = p.tu->GetFuncDecls()[1];
    EXPECT_EQ(s("~"), dtor->GetOperator()->GetToken());
    EXPECT_EQ(nullptr, dtor->GetReturnType());
    // Index 1: the first `;` is the one inside the constructor's body (`x = 1;`), the second ends
    // `virtual ~A();`.
    EXPECT_EQ(s(";", 1), dtor->GetLastToken());
    EXPECT_TRUE(dtor->GetInfo()->IsDestructor());

    NodeFuncDecl* g = p.tu->GetFuncDecl("g");
    ASSERT_NE(nullptr, g);
    ASSERT_NE(nullptr, g->GetReturnType());
    // `const int*` gives the type name text `int`: the const and the `*` are not part of the name.
    EXPECT_STREQ("int", g->GetReturnType()->GetTypeInfo().GetNameText());
    ASSERT_NE(nullptr, g->GetModifier());
    // Index 1: the first `const` belongs to the return type, the second is the member function's
    // modifier.
    EXPECT_EQ(s("const", 1), g->GetModifier()->GetToken());
    EXPECT_EQ(1, g->GetParams()->GetParamCount());
    // A member declaration points to its class node, its info's parent is that class's info, and
    // its parent node is the class body.
    EXPECT_EQ(ParsedClass(p, "A"), g->GetClass());
    EXPECT_EQ(&ParsedClass(p, "A")->GetClassInfo(), g->GetInfo()->GetParent());
    EXPECT_EQ(ParsedClass(p, "A")->GetBody(), g->GetParent());
    // Neither the parameter `a` nor the body's `x` is recorded as a variable.
    EXPECT_EQ("", Vars(*p.tu));
}

TEST(SimpleCPPParser, PointcutDefinitionIsPassedOver)
{
    Parsed p("aspect L {\n pointcut p() = call(\"% f()\") && within(x);\n advice p() : before() { y; }\n};", "L.ah");
    EXPECT_EQ("", p.out);
    NodeFuncDecl* decl = p.tu->GetFuncDecls()[0];
    EXPECT_STREQ("p", decl->GetName()->c_str());
    EXPECT_EQ(AOPInfo::AOP_POINTCUT, decl->GetInfo()->GetAopType());
    // The declaration ends on the pointcut's own `;`, so the whole `= call(...) && within(x)` was
    // passed over, and the advice's `:` and body are not taken into it.
    EXPECT_EQ(p.scanned(";"), decl->GetLastToken());
    // `within` and `x` lie in the passed-over definition, so no id node exists for them.
    EXPECT_EQ(nullptr, p.parser.GetState().GetPendingName().GetIdNode(*p.scanned("within")));
    EXPECT_EQ(nullptr, p.parser.GetState().GetPendingName().GetIdNode(*p.scanned("x")));
    Scope* l = p.parser.GetState().GetScopes().GetFileScope()->GetFirstChild(Name::GetName("L"));
    ASSERT_NE(nullptr, l);
    EXPECT_EQ(SCOPE_ASPECT, l->GetType());
}

TEST(SimpleCPPParser, LastMemberKeepsItsClassScope)
{
    // `b` is the last member of S, followed straight away by the declarator `s` outside the body.
    Parsed p("class A { int a; };\nstruct S { int b; } s;");
    EXPECT_EQ("a/private b/private s/private", Vars(*p.tu));
    for (char const* name : {"a", "b"}) {
        // Each member's id keeps the class scope it was declared in, even once the body has
        // closed.
        Node* id = p.parser.GetState().GetPendingName().GetIdNode(*p.scanned(name));
        ASSERT_NE(nullptr, id) << name;
        ASSERT_NE(nullptr, id->GetScope()) << name;
        EXPECT_EQ(SCOPE_CLASS, id->GetScope()->GetType()) << name;
    }
}

TEST(SimpleCPPParser, JavaLikeHeadsNeedNoSemicolon)
{
    // A `.jak` file: `import`, `extends`/`implements` and a class with no `;` after its body all
    // parse.
    Parsed p("import a.b;\npublic class A extends B implements C {\n void f() { }\n}\n", "A.jak");
    ASSERT_NE(nullptr, p.tu);
    // With no access word the member's access is `none`.
    EXPECT_EQ("class A { def ::A::f/none }", p.Outline());
    // `extends` and `implements` give no base class node.
    EXPECT_EQ(nullptr, ParsedClass(p, "A")->GetBaseClassDecl());
    EXPECT_EQ("", p.out);
}

TEST(SimpleCPPParser, FileEndingInsideABodyFailsTheFile)
{
    // The error names the line of the `{` left open and the file's last line.
    struct ParserCase {
        char const* text;
        char const* out;
    } const cases[] = {
        {"class A { void f() { int x;", "A.h(1) : error: '{' never closed: the file ends first; add the missing '}'\n"
                                        "A.h(1) : error: unexpected end of file: the '{' of line 1 is never closed; add "
                                        "the missing '}' or remove the '{' too many\n"},
        {"namespace N { class A { int y;\n", "A.h(1) : error: '{' never closed: the file ends first; add the missing "
                                             "'}'\nA.h(1) : error: unexpected end of file: the '{' of line 1 is never "
                                             "closed; add the missing '}' or remove the '{' too many\n"},
        {"class A {\n int z;\n", "A.h(1) : error: '{' never closed: the file ends first; add the missing '}'\n"
                                  "A.h(2) : error: unexpected end of file: the '{' of line 1 is never closed; add the "
                                  "missing '}' or remove the '{' too many\n"},
    };
    for (ParserCase const& c : cases) {
        Parsed p(c.text);
        EXPECT_EQ(nullptr, p.tu) << c.text;
        EXPECT_EQ(c.out, p.out) << c.text;
        // A failed file leaves the state without a file result.
        EXPECT_EQ(nullptr, p.parser.GetState().GetFileDB()) << c.text;
    }
}

TEST(SimpleCPPParser, DeclarationCutOffByTheEndOfTheFileFailsTheFile)
{
    struct ParserCase {
        char const* text;
        char const* out; // "" for a file that parses
        // Rows with two values keep `A.h`; only the last row sets a file.
        char const* file = "A.h";
    } const cases[] = {
        {"class A { };\nint x", "A.h(2) : error: unexpected end of file: the declaration 'int x' that starts here has "
                                "no end; end it with ';' (or remove it)\n"},
        {"class A { };\n\ntemplate <class T>\n// the end\n",
         "A.h(3) : error: unexpected end of file: the declaration 'template <class T>' that starts here has no end; "
         "end it with ';' (or remove it)\n"},
        {"class A { };\nint f(int a,\n      int b)", "A.h(2) : error: unexpected end of file: the declaration 'int f(int "
                                                   "a,' that starts here has no end; end it with ';' (or remove it)\n"},
        {"namespace n { class A { }; }\nusing n::A", "A.h(2) : error: unexpected end of file: the declaration 'using "
                                                  "n::A' that starts here has no end; end it with ';' (or remove it)\n"},
        // Complete files, a macro invocation without ';' at the end among them.
        {"class A { };\nint f() { return 1; }\nnamespace n { }\n", ""},
        {"class A { };\nEND_NAMESPACE(x)\n", ""},
        {"class A { };\n#ifdef X\nint k;\n#endif\n", ""},
        // Java-like modules end with their class.
        {"class A { }", "", "A.jak"},
    };
    for (ParserCase const& c : cases) {
        Parsed p(c.text, c.file);
        // `*c.out == 0` is true for an expected empty output, and exactly then must the parse give
        // a result.
        EXPECT_EQ(*c.out == 0, p.tu != nullptr) << c.text;
        // The message quotes the declaration up to the end of its first line: `'int f(int a,'`,
        // not the whole head.
        EXPECT_EQ(c.out, p.out) << c.text;
    }
}

TEST(SimpleCPPParser, TemplateHeadLeftOpenFailsTheFile)
{
    struct ParserCase {
        char const* text;
        char const* out; // "" for a file that parses
    } const cases[] = {
        {"template <class T\nrefines class A {\n  void f();\n};",
         "A.h(1) : error: the '<' of this 'template <' is never closed: the '{' on line 2 comes first; add the '>' that "
         "ends the template parameters\n"},
        {"template <\nclass A { };", "A.h(1) : error: the '<' of this 'template <' is never closed: the '{' on line 2 "
                                     "comes first; add the '>' that ends the template parameters\n"},
        {"class A {\n  template <class T void f() { }\n};",
         "A.h(2) : error: the '<' of this 'template <' is never closed: the '{' on line 2 comes first; add the '>' that "
         "ends the template parameters\n"},
        {"template <class T int f(T);", "A.h(1) : error: the '<' of this 'template <' is never closed: the ';' on line "
                                        "1 comes first; add the '>' that ends the template parameters\n"},
        // Braces that belong to the parameters.
        {"template <class T, int N = int{3}>\nclass A { };", ""},
        {"template <class T = decltype(f({1, 2}))>\nclass A { };", ""},
    };
    for (ParserCase const& c : cases) {
        Parsed p(c.text);
        EXPECT_EQ(*c.out == 0, p.tu != nullptr) << c.text;
        EXPECT_EQ(c.out, p.out) << c.text;
    }
}

TEST(SimpleCPPParser, DeclarationBeforeARefinementWithoutSemicolonFailsTheFile)
{
    struct ParserCase {
        char const* text;
        char const* out; // "" for a file that parses
    } const cases[] = {
        {"int n = 0\nrefines class A { };", "A.h(2) : error: ';' expected before 'refines': the declaration with the "
                                           "initializer on line 1 has no end; end it with ';'\n"},
        {"using X = int\nrefines class A { };", "A.h(2) : error: ';' expected before 'refines': the declaration with "
                                               "the initializer on line 1 has no end; end it with ';'\n"},
        {"static int k\nrefines class A { };", "A.h(1) : error: 'int' before 'refines' on line 2: a declaration before "
                                              "the refinement has no ';'; end it with ';'\n"},
        {"void g(int)\nrefines class A { };", "A.h(1) : error: 'void' before 'refines' on line 2: a declaration before "
                                             "the refinement has no ';'; end it with ';'\n"},
        // What may stand before 'refines'.
        {"int n = 0;\ntemplate <class T, int N = 2> [[nodiscard]] refines class A { };", ""},
        {"API_EXPORT refines struct A { };", ""},
    };
    for (ParserCase const& c : cases) {
        Parsed p(c.text);
        EXPECT_EQ(*c.out == 0, p.tu != nullptr) << c.text;
        EXPECT_EQ(c.out, p.out) << c.text;
    }
}

TEST(SimpleCPPParser, MissingSemicolonFailsTheFile)
{
    Parsed p("class A { int a; }\nint x;");
    // A class body followed by the next declaration, not by `;`, fails the file.
    EXPECT_EQ(nullptr, p.tu);
    EXPECT_EQ("A.h(1) : error: ';' expected after the '}' that closes class A, before 'int x;' on line 2: add the "
              "';' after the '}'\n",
              p.out);
    // The project keeps what was found; the state keeps no pointer to the
    // freed result.
    EXPECT_EQ(1, p.parser.GetProjectDB().GetClassCount());
    EXPECT_EQ(nullptr, p.parser.GetState().GetFileDB());

    // A body closed at the very end of the file fails too.
    Parsed q("class A { }");
    EXPECT_EQ(nullptr, q.tu);
}

TEST(SimpleCPPParser, EmptyUnitGivesNoResult)
{
    TokenRecorder listener;
    // An empty text gives no result; the listener still hears the file name.
    Parsed p("", "E.h", &listener);
    EXPECT_EQ(nullptr, p.tu);
    EXPECT_EQ(std::vector<std::string>{"<E.h>"}, listener.seen);
    EXPECT_EQ(nullptr, p.parser.GetState().GetFileDB());
    EXPECT_EQ("", p.out);
}

TEST(SimpleCPPParser, ListenerSeesTheTokensOfTheLoop)
{
    TokenRecorder listener;
    Parsed p("#include <x.h>\nclass A {\n void f() { body(); }\n A() : b(1) { }\n};\n", "A.h", &listener);
    // The `#include` line, the tokens inside the body of `f` and the initializer `b(1)` do not
    // reach the listener; the braces that open and close those bodies do.
    std::vector<std::string> const expected = {"<A.h>", "class", "A", "{", "void", "f", "(", ")", "{",
                                               "A",     "(",     ")", ":", "{",    "}", ";"};
    EXPECT_EQ(expected, listener.seen);
    EXPECT_EQ("", p.out);

    // The unit now begins with the result's empty token and the file node's
    // line break.
    Lex::Token* first = p.scanned.unit.first();
    // After the parse the unit begins with the result's empty token, then the file node's line
    // break, then the original first token.
    EXPECT_EQ(p.tu->GetFirstToken(), first);
    EXPECT_STREQ("", first->text->text);
    EXPECT_EQ(p.parser.GetFileNode()->GetFirstToken(), first->next());
    EXPECT_STREQ("\n", first->next()->text->text);
    EXPECT_STREQ("#include", first->next()->next()->text->text);
    // The file node ends on the unit's last token.
    EXPECT_EQ(p.scanned.unit.last(), p.parser.GetFileNode()->GetLastToken());

    // The tokens of a #pragma line (its blanks too) reach the listener; no
    // parser sees them.
    TokenRecorder pragma;
    Parsed q("#pragma once\nint x;", "P.h", &pragma);
    std::vector<std::string> const withPragma = {"<P.h>", "#pragma", " ", "once", "\n", "int", "x", ";"};
    EXPECT_EQ(withPragma, pragma.seen);
    EXPECT_EQ("", q.out);
}

TEST(SimpleCPPParser, PrintWarningFormat)
{
    struct {
        char const* file;
        int line;
        char const* expected;
    } const cases[] = {
        {"A.h", 12, "A.h(12) : warning: unhandled token: ]\n"},
        {nullptr, 3, "mosa++(3) : warning: unhandled token: ]\n"},
        {"A.h", 0, "A.h : warning: unhandled token: ]\n"},
        {"A.h", -2, "A.h(-2) : warning: unhandled token: ]\n"},
    };
    for (auto const& c : cases) {
        // `Captured` collects what the call prints, so `All()` holds this one warning.
        testutil::Captured captured;
        printwarning("unhandled token: ]", c.file, c.line);
        EXPECT_EQ(c.expected, captured.All());
    }
}

// Texts that end or break off anywhere: the parse ends without a crash or
// a hang, whatever it finds.
TEST(SimpleCPPParser, BrokenTextsEndTheParse)
{
    // Each text breaks off in the middle of a construct, or has closers with no openers.
    char const* texts[] = {
        "} } ) ) ] ] > >> ;",
        "class",
        "class A :",
        "class A : public B<",
        "class A : B<C<D, {",
        "class A : public",
        "template <",
        "A() :",
        "A() : b(",
        "void f() {",
        "namespace",
        "namespace N {",
        "operator",
        "aspect X { pointcut p() =",
        "aspect X { pointcut",
        "{ { { ( ( [ [",
        "asm { ^",
        "refines",
        "import a",
        "struct { } ;",
        "class A { } } } ;",
        "int a = new X( ; ) ; ~ ~ A ( ) { } ( ) :",
        "class A { public: A() : x(1) } ;",
        "#define X\\\n",
        "class A : ::{ };",
    };
    for (char const* text : texts) {
        // Each text is parsed under both C++ and Java-like rules.
        for (char const* file : {"A.h", "A.jak"}) {
            Parsed p(text, file);
            // Getting here at all shows the parse ended; the check asks that no file result is
            // left in the state.
            EXPECT_FALSE(p.parser.GetState().GetFileDB()) << text;
        }
    }
}
