// Class heads, namespaces, base lists and template heads written in today's
// C++: the structure the parser finds, and the edits the composition makes
// on it.
#include "Parsed.h"

#include "base/Name.h"
#include "parser/Info.h"
#include "parser/NodeID.h"
#include "parser/Scope.h"

#include <gtest/gtest.h>

#include <string>

using testutil::Vars;

namespace {

// Scans only the top-level children of the file node, so a class nested in a namespace or in
// another class is not found. Returns the first class definition whose name text equals name, or
// null.
NodeClassDef* ClassNamed(Parsed& p, char const* name)
{
    for (int i = 0; i < p.parser.GetFileNode()->GetChildCount(); ++i) {
        // ChildAt may give null, which the check below guards against before GetKind.
        Node* node = p.parser.GetFileNode()->ChildAt(i);
        if (node && node->GetKind() == NT_CLASS_DEF && node->GetName() && node->GetName()->c_str() == std::string(name))
            return static_cast<NodeClassDef*>(node);
    }
    return nullptr;
}

// Line n (from 0) of the printed unit, without the line break the driver
// puts in front.
std::string Line(Parsed& p, int n)
{
    std::string text = p.scanned.Text().substr(1);
    size_t start = 0;
    // Each step moves start past the next line break.
    for (int i = 0; i < n; ++i)
        start = text.find('\n', start) + 1;
    // The last line has no break after it; find then gives npos, and substr clamps that length to
    // the end of the text.
    return text.substr(start, text.find('\n', start) - start);
}

std::string BaseName(NodeBaseClass* base)
{
    // Gives "?" when the entry, its ID node or the ID's name is missing, so a broken entry fails
    // the comparison and does not dereference null.
    return base && base->GetID() && base->GetID()->GetName() ? base->GetID()->GetName()->c_str() : "?";
}

} // namespace

// Each head is parsed and checked for its outline, its class count, its member variables and its
// messages, and the printed text must equal the input.
TEST(ModernClassHeads, StructureOfModernHeads)
{
    struct Case {
        char const* text;
        // The structure as Parsed::Outline prints it: classes with bases and members, namespaces
        // and enum blocks.
        char const* outline;
        // Counts only classes: enum blocks and namespaces in the outline add nothing.
        int classes;
        // Member variable names with their access, separated by blanks, as Vars gives them.
        char const* vars;
        // Expected messages; "" for none, and no case expects any.
        char const* out;
    } const cases[] = {
        // Attributes and alignment never become the class name or a function.
        {"class [[nodiscard]] X { int f(); };", "class X { decl f/private }", 1, "", ""},
        {"class [[deprecated(\"x\")]] X : public B { int f() { return 1; } };",
         "class X : public B { def ::X::f/private }", 1, "", ""},
        {"class alignas(16) X { int v; };", "class X {  }", 1, "v/private", ""},
        {"struct __attribute__((packed)) S { char c; } __attribute__((aligned(4)));", "struct S {  }", 1,
         "c/private", ""},
        {"class __declspec(dllexport) X { [[nodiscard]] int f(); };", "class X { decl f/private }", 1, "", ""},
        // An export macro in front of the name, `final` after it.
        {"class API_EXPORT X : public B { void f(); };\nvoid X::f() { }",
         "class X : public B { decl f/private } def ::X::f/private", 1, "", ""},
        {"class API_EXPORT X final { };", "class X {  }", 1, "", ""},
        {"class X final : public B { void f() {} };", "class X : public B { def ::X::f/private }", 1, "", ""},
        // Several export and attribute macros: the last name before the
        // `{`, `:` or `final` is the class name.
        {"class API_A API_B X : public B { void f(); };", "class X : public B { decl f/private }", 1, "", ""},
        {"class API_A [[nodiscard]] alignas(8) API_B X final { void f(); };", "class X { decl f/private }", 1, "",
         ""},
        {"class API_A API_B alignas(8) X { };", "class X {  }", 1, "", ""},
        {"class API_ALIGN(8) X { };\nclass API_A API_ALIGN(8) API_B Y : B { };", "class X {  } class Y : private B {  }", 2,
         "", ""},
        {"struct S f(int x) { return S{x}; }", "def ::f", 0, "", ""},
        // Macro invocations without `;` around a namespace and a class.
        {"GTEST_PUSH_(4251)\nnamespace N {\nQUIET_BEGIN\nclass X { void f() {} };\nQUIET_END\n}\nGTEST_POP_()",
         "namespace N { class X { def ::N::X::f/private } }", 1, "", ""},
        {"class X { };\nPOP_WARNINGS\nclass Y { void f() {} };", "class X {  } class Y { def ::Y::f/private }", 2, "",
         ""},
        // ... while an elaborated type with a declarator stays a variable.
        {"struct stat st;", "", 0, "st/private", ""},
        // Enumerations are blocks, never classes.
        {"enum class E { a, b };\nclass X { enum class F : int { c, d }; void f() {} };\nenum class G : int { e };",
         "E {  } class X { F {  } def ::X::f/private } G {  }", 1, "", ""},
        {"enum struct E : std::uint8_t { a };\nenum F : unsigned long { b };", "E {  } F {  }", 0, "", ""},
        // Namespaces: a nested name, a macro between the name and the brace.
        {"namespace A::B { class X { void f() {} }; }", "namespace B { class X { def ::A::B::X::f/private } }", 1, "",
         ""},
        {"namespace std VISIBILITY(default) {\nclass A { void f() {} };\n}",
         "namespace std { class A { def ::std::A::f/private } }", 1, "", ""},
        {"namespace N __attribute__((visibility(\"default\"))) { class A { }; }", "namespace N { class A {  } }", 1,
         "", ""},
        // Template heads with nested angle brackets end where they close.
        {"template <class T, class U = A<B> > class X { void f() {} };", "class X { def ::X::f/private }", 1, "", ""},
        {"template <typename T = std::vector<int>> class X { void f() {} };", "class X { def ::X::f/private }", 1,
         "", ""},
        {"template <int N = (3 > 2)> struct S { };", "struct S {  }", 1, "", ""},
        // Declarators after a body are variables of the enclosing scope.
        {"struct A { int x; } a, *p, arr[2];\nclass B { void f() {} };", "struct A {  } class B { def ::B::f/private }",
         2, "x/private a/private p/private arr/private", ""},
        {"struct A { } *p;\nstruct B { } const b;", "struct A {  } struct B {  }", 2, "p/private b/private", ""},
        {"typedef struct S { int a; } T, *PT;", "struct S {  }", 1, "a/private", ""},
    };
    for (Case const& c : cases) {
        // Parses the text as a C++ header, the default here.
        Parsed p(c.text);
        // A failed parse stops the test, since the checks below read p.tu.
        ASSERT_NE(nullptr, p.tu) << c.text;
        EXPECT_EQ(c.outline, p.Outline()) << c.text;
        // A head such as "struct S f(int x)" declares a function and counts as no class, hence 0
        // in that case.
        EXPECT_EQ(c.classes, p.tu->GetClassCount()) << c.text;
        EXPECT_EQ(c.vars, Vars(*p.tu)) << c.text;
        EXPECT_EQ(c.out, p.out) << c.text;
        // The driver puts a line break in front of the first token.
        EXPECT_EQ(std::string("\n") + c.text, p.scanned.Text()) << c.text;
    }
}

// Heads in other dialects, chosen by file extension (.h, .jak, .java, .cs, .ah), must keep their
// outlines. Outside .h, a member without an access word shows as none, and the .jak extends clause
// does not appear in the outline.
TEST(ModernClassHeads, ClassicAndJavaLikeHeadsAreUnchanged)
{
    struct Case {
        char const* text;
        // The file name, whose extension selects the dialect.
        char const* file;
        char const* outline;
    } const cases[] = {
        {"class A : public B, private C<int> { int f(); };", "A.h",
         "class A : public B, private C<int> { decl f/private }"},
        {"layer l;\nrefines class A extends B { void f() { } }", "A.jak", "refines class A { def ::A::f/none }"},
        // A Java access word holds for its member only.
        {"class A { public int x; void f() { } private void g() { } int h() { return 1; } protected A() { } }",
         "A.java", "class A { def ::A::f/none def ::A::g/private def ::A::h/none def ::A::A/protected }"},
        // In C# too a member without one has none: it may be refined.
        {"class A { void f() { } public void g() { } int h() { return 1; } }", "A.cs",
         "class A { def ::A::f/none def ::A::g/public def ::A::h/none }"},
        {"aspect L : public M { advice \"A\" : void f() { } };", "L.ah", "aspect L : public M { def ::L::f/none }"},
    };
    for (Case const& c : cases) {
        // The file name is passed along, so that the dialect follows its extension.
        Parsed p(c.text, c.file);
        ASSERT_NE(nullptr, p.tu) << c.text;
        EXPECT_EQ(c.outline, p.Outline()) << c.text;
        // None of these heads may cause a message.
        EXPECT_EQ("", p.out) << c.text;
    }
}

// The nested namespace name A::B opens a scope A that holds a scope B. A definition inside the
// namespace and one qualified from file scope both reach the class X.
TEST(ModernClassHeads, NestedNamespaceNamesReachItsMembers)
{
    // X::f is defined inside the namespace, and g outside it with its full qualified name.
    Parsed p("namespace A::B {\nclass X { void f(); void g(); };\nvoid X::f() { }\n}\nvoid A::B::X::g() { }");
    ASSERT_NE(nullptr, p.tu);
    EXPECT_EQ("", p.out);
    // Four entries: the two declarations in X, then one for each definition. The first two must be
    // tied to their definitions and carry the full qualified name.
    ASSERT_EQ(4, p.tu->GetFuncDecls().GetCount());
    for (int i = 0; i < 2; ++i) {
        NodeFuncDecl* decl = p.tu->GetFuncDecls()[i];
        EXPECT_NE(nullptr, decl->GetDef()) << decl->GetName()->c_str();
        // Qualified names begin with :: and list every enclosing namespace.
        EXPECT_STREQ(i ? "::A::B::X::g" : "::A::B::X::f", decl->GetQualName()->c_str());
    }

    // The scopes nest as the names do; the enclosing namespace has no body.
    Scope* a = p.parser.GetState().GetScopes().GetFileScope()->GetFirstChild(Name::GetName("A"));
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(SCOPE_NAMESPACE, a->GetType());
    Scope* b = a->GetFirstChild(Name::GetName("B"));
    ASSERT_NE(nullptr, b);
    EXPECT_NE(nullptr, b->GetFirstChild(Name::GetName("X")));
    // B can be reached only through A, not as a child of the file scope.
    EXPECT_EQ(nullptr, p.parser.GetState().GetScopes().GetFileScope()->GetFirstChild(Name::GetName("B")));

    // An enclosing namespace opened before is reused.
    Parsed q("namespace A { class Y { }; }\nnamespace A::B { class X { }; }");
    // A::B adds B under the A scope opened earlier, so that one scope holds both Y and B.
    Scope* first = q.parser.GetState().GetScopes().GetFileScope()->GetFirstChild(Name::GetName("A"));
    ASSERT_NE(nullptr, first);
    EXPECT_NE(nullptr, first->GetFirstChild(Name::GetName("Y")));
    EXPECT_NE(nullptr, first->GetFirstChild(Name::GetName("B")));
}

// Template heads with nested angle brackets, as a "> >" pair or a ">>" token, must end at the
// bracket that closes them. CopyTemplDef puts the whole head in front of another class's key.
TEST(ModernClassHeads, TemplateHeadsAreReadAndCopiedWhole)
{
    struct Case {
        char const* text;
        int key;           // which `class` token is the class key
        char const* close; // the token that ends the head
        char const* copied;
    } const cases[] = {
        {"template <class T, class U = A<B> > class X { };\nclass Y { };", 2, ">",
         "template <class T, class U = A<B> >class Y { };"},
        {"template <typename T = std::vector<int>> class X { };\nclass Y { };", 0, ">>",
         "template <typename T = std::vector<int>>class Y { };"},
    };
    // Each case finds X and Y at file level, reads X's head, and copies it onto Y.
    for (Case const& c : cases) {
        Parsed p(c.text);
        NodeClassDef* x = ClassNamed(p, "X");
        NodeClassDef* y = ClassNamed(p, "Y");
        ASSERT_TRUE(x && y) << c.text;
        // X's template head hangs on its class declaration.
        NodeTemplateDef* head = x->GetClassDecl()->GetTemplDef();
        ASSERT_NE(nullptr, head) << c.text;
        // The head starts at the template keyword.
        EXPECT_EQ(p.scanned("template"), head->GetFirstToken()) << c.text;
        // The last `>` (or `>>`) before the class key.
        Lex::Token* close = p.scanned("class", c.key)->prev();
        while (close && close->language == Lex::Token::white_id)
            close = close->prev();
        ASSERT_NE(nullptr, close);
        EXPECT_STREQ(c.close, close->text->text);
        // The head must end at that token, not at an inner > of A<B> or of std::vector<int>.
        EXPECT_EQ(close, head->GetLastToken()) << c.text;

        y->GetClassDecl()->CopyTemplDef(*head);
        ASSERT_NE(nullptr, y->GetClassDecl()->GetTemplDef()) << c.text;
        EXPECT_EQ(c.copied, Line(p, 1)) << c.text;
    }
}

// Base entries keep their access, their first token (the access word or virtual) and their
// template arguments. Copying and deleting entries edit the printed text of both classes.
TEST(ModernClassHeads, BaseEntriesKeepVirtualAndQualifiedTemplateNames)
{
    // The first base has template arguments in the middle of a qualified name; the other two are
    // virtual, one with an access word and one without.
    Parsed p("class X : public Y<int>::Inner, virtual public A, virtual C { };\nclass Z { };");
    NodeClassDef* x = ClassNamed(p, "X");
    NodeClassDef* z = ClassNamed(p, "Z");
    ASSERT_TRUE(x && z);
    NodeBaseClassDecl* bases = x->GetBaseClassDecl();
    ASSERT_NE(nullptr, bases);
    ASSERT_EQ(3, bases->GetChildCount());
    NodeBaseClass* inner = bases->GetBase(0);
    // The entry is named by its last part, Inner.
    EXPECT_EQ("Inner", BaseName(inner));
    EXPECT_EQ(ACCESS_PUBLIC, inner->GetAccess());
    EXPECT_EQ(p.scanned("public"), inner->GetFirstToken());
    // The end token is the name after the template arguments, not the closing >.
    EXPECT_EQ(p.scanned("Inner"), inner->GetEndToken());
    // Skips the leading :: of the qualified name; the template arguments are not part of it and
    // are kept apart in GetTemplArgs.
    EXPECT_STREQ("Y::Inner", inner->GetID()->GetQualName()->c_str() + 2);
    ASSERT_NE(nullptr, inner->GetTemplArgs());
    EXPECT_EQ("<int>", std::string(inner->GetTemplArgs()->AsString().GetBuffer()));
    EXPECT_EQ("A", BaseName(bases->GetBase(1)));
    EXPECT_EQ(ACCESS_PUBLIC, bases->GetBase(1)->GetAccess());
    // The entry starts at virtual, which comes before its access word.
    EXPECT_EQ(p.scanned("virtual", 0), bases->GetBase(1)->GetFirstToken());
    EXPECT_EQ("C", BaseName(bases->GetBase(2)));
    // With no access word, a base of a class is private.
    EXPECT_EQ(ACCESS_PRIVATE, bases->GetBase(2)->GetAccess());
    EXPECT_EQ(p.scanned("virtual", 1), bases->GetBase(2)->GetFirstToken());

    // Copies take the whole entry, `virtual` and the name after the
    // arguments included.
    z->CopyBaseClass(*inner);
    z->CopyBaseClass(*bases->GetBase(2));
    z->CopyBaseClass(*bases->GetBase(1));
    // Copies are appended in call order, each after a comma, with no blank before the brace.
    EXPECT_EQ("class Z : public Y<int>::Inner, virtual C, virtual public A{ };", Line(p, 1));

    // Deleting takes `virtual` along.
    bases->DeleteBase(*bases->GetBase(1));
    // Deleting the middle entry takes "virtual public A" and its following comma, leaving the
    // blanks on both sides.
    EXPECT_EQ("class X : public Y<int>::Inner,  virtual C { };", Line(p, 0));
    bases->DeleteBase(*bases->GetBase(1));
    // Deleting the last of the remaining entries also takes the comma in front of it and the
    // blanks up to the brace.
    EXPECT_EQ("class X : public Y<int>::Inner{ };", Line(p, 0));
    bases->DeleteBase(*bases->GetBase(0));
    // Removing the only base removes the colon too.
    EXPECT_EQ("class X { };", Line(p, 0));
}

// Declarators after a class body are variables typed by that class and declared in the scope
// around it: a and p at file scope, c inside B.
TEST(ModernClassHeads, DeclaratorsAfterABodyHaveTheClassAsType)
{
    Parsed p("struct A { int x; } a, *p;\nclass B { struct C { int y; } c; };");
    ASSERT_NE(nullptr, p.tu);
    // Member variables come in source order, those of nested classes included.
    EXPECT_EQ("x/private a/private p/private y/private c/private", Vars(*p.tu));
    // The parser state holds the scopes and the pending-name table read below.
    CParserState& state = p.parser.GetState();
    struct {
        char const* name;
        char const* type;
        ScopeType scope;
    } const vars[] = {
        {"x", "int", SCOPE_CLASS},
        {"a", "A", SCOPE_FILE},
        {"p", "A", SCOPE_FILE},
        {"c", "C", SCOPE_CLASS},
    };
    for (auto const& v : vars) {
        MemberVarInfo* info = nullptr;
        // If several variables share a name the last one wins; the names here are unique.
        for (int i = 0; i < p.tu->GetMemberVars().GetCount(); ++i)
            if (p.tu->GetMemberVars()[i]->GetNameText() == std::string(v.name))
                info = p.tu->GetMemberVars()[i];
        ASSERT_NE(nullptr, info) << v.name;
        EXPECT_STREQ(v.type, info->GetType()->GetNameText()) << v.name;
        // The scope is read from the node that the pending-name table keeps for the variable's
        // token.
        Node* id = state.GetPendingName().GetIdNode(*p.scanned(v.name));
        ASSERT_TRUE(id && id->GetScope()) << v.name;
        EXPECT_EQ(v.scope, id->GetScope()->GetType()) << v.name;
    }
}

// Each of these heads makes the file fail with no translation unit, and with a message that names
// the stray word or the misplaced specifier and shows how to write the head.
TEST(ModernClassHeads, AStrayWordBeforeTheKeyFailsTheFile)
{
    struct Case {
        char const* text;
        char const* file;
        // The full expected message, ending in a line break, or a piece of one without it.
        char const* out;
    } const cases[] = {
        {"refine class A { };", "A.h",
         "A.h(1) : error: unknown word 'refine' before the class head of A: did you mean 'refines'?\n"},
        {"\nRefines class A { };", "A.h",
         "A.h(2) : error: unknown word 'Refines' before the class head of A: did you mean 'refines'?\n"},
        {"refiens class A extends B { }", "A.jak",
         "A.jak(1) : error: unknown word 'refiens' before the class head of A: did you mean 'refines'?\n"},
        {"REFINES class A { };", "A.h",
         "A.h(1) : error: unknown word 'REFINES' before the class head of A: did you mean 'refines'?\n"},
        {"publc class A { }", "A.java",
         "A.java(1) : error: unknown word 'publc' before the class head of A: only 'refines', a template head, "
         "attributes and modifiers may stand there\n"},
        {"refines class { };", "A.h",
         "A.h(1) : error: 'refines class' without a class name: write the name of the class it refines after "
         "'class'\n"},
        {"refines\n", "A.h",
         "A.h(1) : error: 'refines' without a class head after it: a refinement is written 'refines class <Name> { "
         "... };'\n"},
        {"refines clas A { };", "A.h",
         "A.h(1) : error: 'refines' is followed by 'clas', not by a class key: a refinement is written 'refines "
         "class <Name> { ... };' (did you mean 'class'?)\n"},
        {"refines A { };", "A.h",
         "A.h(1) : error: 'refines' is followed by 'A', not by a class key: a refinement is written 'refines class "
         "<Name> { ... };'\n"},
        {"refines template <class T> class A { };", "A.h",
         "A.h(1) : error: 'refines' is followed by 'template': the template head comes first; write 'template <...> "
         "refines class <Name> { ... };'\n"},
        // Which class a refinement names: its module's own, plainly, with a
        // body.
        {"\nrefines class A;", "A.h",
         "A.h(2) : error: 'refines class A' without a body: a refinement adds the members of its body to the class; "
         "write 'refines class A { ... };'\n"},
        {"refines struct A : public B<int, C>, private D;", "A.h",
         "A.h(1) : error: 'refines struct A : public B<int, C>, private D' without a body: a refinement adds the "
         "members of its body to the class; write 'refines struct A : public B<int, C>, private D { ... };'\n"},
        {"refines class A extends B;", "A.jak",
         "A.jak(1) : error: 'refines class A extends B' without a body: a refinement adds the members of its body to "
         "the class; write 'refines class A extends B { ... }'\n"},
        {"refines class A::B { };", "A.h",
         "A.h(1) : error: 'refines class A::B' names its class with a qualified name: a refinement names the class of "
         "its own module by its plain name; write 'refines class B { ... };' in the module B, inside the namespace "
         "the class lies in. A class nested in another is no module's class: change it in the module that "
         "introduces the class around it\n"},
        {"refines class ::A { };", "A.h", "error: 'refines class ::A' names its class with a qualified name"},
        {"refines class [[deprecated]] N::A { };", "A.h",
         "error: 'refines class [[deprecated]] N::A' names its class with a qualified name"},
        {"template <class T>\nrefines class A<T> { };", "A.h",
         "A.h(2) : error: 'refines class A<T>' names template arguments: a refinement refines the class template as "
         "a whole; write 'template <...> refines class A { ... };' with the template head of the class, and a "
         "specialization after the class in the module that introduces it\n"},
        {"refines class A<int> : public B { };", "A.h", "error: 'refines class A<int>' names template arguments"},
        // Specifiers before `refines` would stand before the composed head.
        {"template <class T>\nstatic refines class A { };", "A.h",
         "A.h(2) : error: 'static' before 'refines class A': a refinement adds members to its class and declares "
         "nothing else; write 'refines class A { ... };' without it, and the class's specifiers in the module that "
         "introduces it\n"},
        {"typedef refines struct A { } B;", "A.h", "error: 'typedef' before 'refines struct A'"},
        {"constexpr refines class A { };", "A.h", "error: 'constexpr' before 'refines class A'"},
        {"class A : mixin { };", "A.h",
         "A.h(1) : error: 'mixin' in the base list is not followed by a class name: write the name of the mixin "
         "after it\n"},
        {"class A : public B, mixin, mixin C { };", "A.h",
         "A.h(1) : error: 'mixin' in the base list is not followed by a class name: write the name of the mixin "
         "after it\n"},
    };
    for (Case const& c : cases) {
        // The file name sets the dialect and starts each message.
        Parsed p(c.text, c.file);
        // A failing head leaves no translation unit.
        EXPECT_EQ(nullptr, p.tu) << c.text;
        // A whole message, or a part of one (without the line break).
        if (std::string(c.out).back() != '\n')
            EXPECT_NE(std::string::npos, p.out.find(c.out)) << c.text << "\n" << p.out;
        else
            EXPECT_EQ(c.out, p.out) << c.text;
    }
}

// Words and constructs that may stand before or inside a class head in each dialect: template
// heads with defaults and requires clauses, typedef and storage words, attributes and export
// macros, macros on their own line, refines, mixin in a base list, Java annotations and modifiers,
// and C# attributes and modifiers. Each parses to one class with no message.
TEST(ModernClassHeads, WhatMayStandBeforeTheKeyIsAccepted)
{
    struct Case {
        char const* text;
        char const* file;
    } const cases[] = {
        {"template <class T = int, int N = (2 > 1), class U = std::pair<T, T>>\nclass A { };", "A.h"},
        {"template <class T> requires std::integral<T> class A { };", "A.h"},
        {"typedef struct A { int a; } B;", "A.h"},
        {"static constexpr struct A { int a; } a{};", "A.h"},
        {"__extension__ typedef struct A { int a; } B;", "A.h"},
        {"#define X 1\nQT_BEGIN_NAMESPACE\nclass A { };\nQT_END_NAMESPACE", "A.h"},
        {"Q_DECLARE_METATYPE(B)\nclass A { };", "A.h"},
        {"refines class A { };", "A.h"},
        {"template <class T>\nrefines class A : public B<T>, N::C { };", "A.h"},
        {"[[deprecated]] API_EXPORT __attribute__((visibility(\"default\"))) refines class A { };", "A.h"},
        {"static struct A { int a; } a;", "A.h"},
        {"refines class A<T> extends B<T> { }", "A.jak"},
        {"class A : mixin M, public B { };", "A.h"},
        {"public abstract class A { }", "A.java"},
        {"@Deprecated @SuppressWarnings(\"x\") public final class A { }", "A.java"},
        {"public refines class A { }", "A.jak"},
        {"[Serializable] public sealed partial class A { }", "A.cs"},
        {"internal static class A { }", "A.cs"},
    };
    for (Case const& c : cases) {
        Parsed p(c.text, c.file);
        // Each must parse to a translation unit.
        EXPECT_NE(nullptr, p.tu) << c.text;
        EXPECT_EQ("", p.out) << c.text;
        // The conditional avoids dereferencing a null unit after a failed parse and reports a
        // count of 0 instead.
        EXPECT_EQ(1, p.tu ? p.tu->GetClassCount() : 0) << c.text;
    }
}
