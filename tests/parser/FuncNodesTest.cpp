/*
 * Tests the function nodes that testutil::Build makes from scanned text. Each case scans a snippet
 * and builds its declaration, plus its definition when a body follows. It then checks the info the
 * nodes register and the edits they write back into the scanned text, comparing the whole
 * resulting text with its spacing. Tests that need several functions build each one from the nth
 * `(` of a single text, and they link declarations to definitions through a shared FileInfo scope.
 */
#include "FuncBuilder.h"
#include "Scanned.h"

#include "base/Name.h"
#include "parser/Info.h"
#include "parser/NodeBrace.h"
#include "parser/NodeClassDecl.h"
#include "parser/NodeClassDef.h"
#include "parser/NodeFuncDecl.h"
#include "parser/NodeFuncDef.h"
#include "parser/NodeFuncParams.h"
#include "parser/NodeInitDecl.h"
#include "parser/NodeKeyword.h"
#include "parser/NodeModifier.h"
#include "parser/NodeType.h"
#include "parser/NodeVarDecl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Turns a Str into a std::string so EXPECT_EQ compares the contents.
std::string FuncStr(Str const& text)
{
    return text.GetBuffer();
}

using testutil::Build;
using testutil::Func;

// Built on the first call and then shared by every fixture. Its scanned text is static, so the
// tokens the class points at outlive all the tests.
NodeClassDef* ClassX()
{
    static Scanned s("class X {};");
    static NodeClassDef* cls = new NodeClassDef(*new NodeClassDecl(*new NodeKeyword(s("class")), *s.Id("X")));
    return cls;
}

// The function of a scanned text, in class X when inClass is set.
struct Fixture {
    // Members are initialized in declaration order (s, then scope, then f), so Build runs only
    // after the text is scanned and the scope exists. Reordering the fields would break this.
    explicit Fixture(char const* text, char const* file = "t.h", bool inClass = true)
        : s(text, file), scope(Name::GetName(file)), f(Build(s, scope, s("("), inClass ? ClassX() : nullptr))
    {
    }
    FuncInfo& Info() { return *f.decl->GetInfo(); }

    Scanned s;
    FileInfo scope;
    Func f;
};

TEST(NodeFuncDecl, BuildsItsInfoAndText)
{
    Fixture x("virtual int f(int a, Foo b) const;");
    NodeFuncDecl& decl = *x.f.decl;
    // Tokens are joined with a space only between words, so the spaces after `,` and before
    // `const` are gone and the `;` is not part of the text.
    EXPECT_EQ("virtual int f(int a,Foo b)const", FuncStr(decl.AsString()));
    EXPECT_EQ("f", std::string(x.Info().GetNameText()));
    EXPECT_EQ(&decl, x.Info().GetDecl());
    EXPECT_EQ(&decl.GetReturnType()->GetTypeInfo(), x.Info().GetType());
    EXPECT_EQ(&decl.GetParams()->GetParamListInfo(), x.Info().GetParams());
    // Only the parameter types are listed, without the names.
    EXPECT_EQ("int, Foo", FuncStr(x.Info().GetParams()->TypesAsString()));
    EXPECT_TRUE(x.Info().IsVirtual());
    EXPECT_EQ(x.s("virtual"), decl.GetToken());
    EXPECT_EQ(x.s(";"), decl.GetLastToken());
    EXPECT_TRUE(decl.IsDecl());
    EXPECT_TRUE(decl.MatchesName("f"));
    EXPECT_TRUE(decl.MatchesQualName("::f"));
    EXPECT_FALSE(decl.MatchesName("g"));

    // Rename rewrites only the name token in the scanned text, so the original spacing of the
    // source is kept.
    EXPECT_TRUE(decl.Rename("g"));
    EXPECT_EQ("virtual int g(int a, Foo b) const;", x.s.Text());
    EXPECT_EQ("g", std::string(x.Info().GetNameText()));
}

TEST(FuncInfo, OnChangeMarksConstructorsAndDestructors)
{
    static struct {
        char const* text;
        bool ctor, dtor;
    } const cases[] = {
        {"X();", true, false},
        {"~X();", false, true},
        {"void f();", false, false},
        {"void X(int a);", true, false}, // the name decides, as for the info model
    };
    for (auto const& c : cases) {
        Fixture x(c.text);
        EXPECT_EQ(c.ctor, x.Info().IsConstructor()) << c.text;
        EXPECT_EQ(c.dtor, x.Info().IsDestructor()) << c.text;
        // Outside a class no case counts as a constructor or destructor, not even `X();`.
        Fixture outside(c.text, "t.h", false);
        EXPECT_FALSE(outside.Info().IsConstructor() || outside.Info().IsDestructor()) << c.text;
    }
    Fixture dtor("~X();");
    // The info's name includes the `~`.
    EXPECT_EQ("~X", FuncStr(dtor.Info().GetStrName()));
    EXPECT_EQ("~X()", FuncStr(dtor.f.decl->AsString()));
}

TEST(NodeFuncDecl, SetIsInline)
{
    static struct {
        char const* file;
        char const* text;
        char const* result;
        bool inlined;
    } const cases[] = {
        {"t.h", "virtual void f();", "inline  void f();", true},
        {"t.h", "inline int g();", "inline int g();", true},
        {"t.h", "static virtual int h();", "inline static  int h();", true},
        {"t.h", "void k();", "inline void k();", true},
        {"t.java", "void f();", "void f();", false},
        {"t.h", "X();", "X();", false}, // no return type
    };
    // Marking inline deletes `virtual` but leaves its space, and writes `inline ` before the first
    // modifier or the return type. It keeps an existing `inline`, and changes nothing for a .java
    // file or for a function with no return type.
    for (auto const& c : cases) {
        Fixture x(c.text, c.file);
        x.f.decl->SetIsInline();
        EXPECT_EQ(c.result, x.s.Text()) << c.text;
        EXPECT_EQ(c.inlined, x.Info().IsInline()) << c.text;
        // `virtual` is cleared in every case, including the cases that do not become inline.
        EXPECT_FALSE(x.Info().IsVirtual()) << c.text;
        // Marking it again writes no second keyword.
        x.f.decl->SetIsInline();
        EXPECT_EQ(c.result, x.s.Text()) << c.text;
    }
}

TEST(NodeFuncDecl, ReturnTypesOfConstructorsAndDestructors)
{
    enum Action { CTOR, DTOR, RETURN };
    static struct {
        char const* text;
        Action action;
        bool is;
        char const* type;
        char const* result;
        bool tilde;
    } const cases[] = {
        {"X();", CTOR, false, "void", "void X();", false},
        {"~X();", DTOR, false, "void", "void X();", false},
        {"virtual ~X();", DTOR, false, "void", "virtual void X();", false},
        {"void X();", DTOR, true, "void", " ~X();", true},
        {"void X();", CTOR, true, "void", " X();", false},
        {"~X();", CTOR, false, "void", "void ~X();", true},
        {"static int* f();", RETURN, false, "Foo", "Foo  f();", false},
    };
    // Making a function a constructor or destructor removes the return type and leaves its space;
    // a destructor also gets `~`. Undoing a destructor drops `~` and writes the type, so "~X();"
    // becomes "void X();".
    for (auto const& c : cases) {
        Fixture x(c.text);
        NodeFuncDecl& decl = *x.f.decl;
        if (c.action == CTOR)
            decl.SetIsConstructor(c.is, Str(c.type));
        else if (c.action == DTOR)
            decl.SetIsDestructor(c.is, Str(c.type));
        else
            decl.SetReturnType(Str(c.type));
        EXPECT_EQ(c.result, x.s.Text()) << c.text;
        EXPECT_EQ(c.tilde, decl.GetOperator() != nullptr) << c.text;
        ASSERT_NE(nullptr, decl.GetReturnType()) << c.text;
        EXPECT_EQ(&decl, decl.GetReturnType()->GetParent()) << c.text;
        EXPECT_EQ(&decl.GetReturnType()->GetTypeInfo(), x.Info().GetType()) << c.text;
        // A constructor or destructor keeps a return type node whose info has an empty name.
        EXPECT_STREQ(c.is ? "" : c.type, x.Info().GetType()->GetNameText()) << c.text;
    }

    // A name without tokens gives nothing to write at.
    Scanned s("f();");
    FileInfo scope(Name::GetName("t.h"));
    // Its name has no tokens, so both setters leave it without a return type and without an
    // operator.
    NodeFuncDecl bare(scope, nullptr, nullptr, *new NodeID(nullptr, nullptr, QualName::GetName("f")),
                      *new NodeFuncParams(new NodeRoundBrace(s("("))), nullptr);
    bare.SetIsDestructor(true, Str("void"));
    bare.SetReturnType(Str("int"));
    EXPECT_EQ(nullptr, bare.GetReturnType());
    EXPECT_EQ(nullptr, bare.GetOperator());
}

TEST(NodeFuncParams, ParamNames)
{
    static struct {
        char const* text;
        char const* separator;
        char const* names;
    } const cases[] = {
        {"void f(int a, char b);", ",", "a,b"},
        {"void f(int a, char b);", ", ", "a, b"},
        {"void f();", ",", ""},
        {"void f(int, char b);", ",", "b"},
    };
    for (auto const& c : cases) {
        Fixture x(c.text);
        // The separator joins the names, and an unnamed parameter adds nothing, so "void f(int,
        // char b)" gives "b".
        EXPECT_EQ(c.names, FuncStr(x.f.decl->GetParams()->GetParamNames(Str(c.separator)))) << c.text;
    }
}

// The text, the name to remove and the resulting text of X::X() ... {}.
TEST(NodeInitDecl, RemoveInitializers)
{
    static struct {
        char const* init;
        char const* name;
        char const* result;
    } const cases[] = {
        {": A(1), B(2)", "B", ": A(1)"},
        {": B(2), A(1)", "B", ":  A(1)"},
        {": A(1), B(2), C(3)", "B", ": A(1),  C(3)"},
        {": B(2)", "B", ""},
        {": A(1)", "Z", ": A(1)"},
        {": a(super), super(1)", "super", ": a(super)"},
        {": a(super)", "super", ": a(super)"},
        {": Base<int, char>(1), b(2)", "Base", ":  b(2)"},
        {": a(f(1, 2)), B(3)", "B", ": a(f(1, 2))"},
        {": A(1), /* note */ B(2)", "B", ": A(1)"},
    };
    for (auto const& c : cases) {
        // Wraps each init list in an out-of-class constructor definition in a .cpp file.
        std::string text = std::string("X::X() ") + c.init + " {}";
        Fixture x(text.c_str(), "t.cpp", false);
        NodeFuncDef& def = *x.f.def;
        // As the expected texts show, an entry goes together with its joining comma and any
        // comment before it. A name that appears only inside arguments is not matched, and a
        // template name is matched without its arguments.
        def.GetInitDecl()->RemoveInitializers(c.name);
        std::string expected = std::string("X::X() ") + c.result + " {}";
        EXPECT_EQ(expected, x.s.Text()) << c.init;
        // Emptying the list also removes the `:` and detaches the list from the definition.
        EXPECT_EQ(*c.result == 0, def.GetInitDecl() == nullptr) << c.init;
    }
}

TEST(NodeInitDecl, RemovingTheLastEntryKeepsTheListWhole)
{
    Fixture x("X::X() : A(1), B(2) {}", "t.cpp", false);
    NodeInitDecl* init = x.f.def->GetInitDecl();
    init->RemoveInitializers("B");
    // The list now ends at the `)` of A(1), which is the second `)` in the text.
    EXPECT_EQ(x.s(")", 1), init->GetLastToken());
    init->RemoveInitializers("A");
    EXPECT_EQ("X::X()  {}", x.s.Text());
    EXPECT_EQ(nullptr, x.f.def->GetInitDecl());
    // Once removed, the list no longer points at any function.
    EXPECT_EQ(nullptr, init->GetFunc());
}

TEST(NodeFuncDef, MergeAndMoveInitializers)
{
    Scanned s("X::X() : a(1) {}\nY::Y() : b(2) {}\nZ::Z() {}");
    FileInfo scope(Name::GetName("t.cpp"));
    // The indexes count every `(`: 0 is X's, 1 is the one in a(1), 2 is Y's and 4 is Z's.
    NodeFuncDef* x = Build(s, scope, s("(")).def;
    NodeFuncDef* y = Build(s, scope, s("(", 2)).def;
    NodeFuncDef* z = Build(s, scope, s("(", 4)).def;

    // Moving a list into its own function leaves it in place.
    y->MoveInitializer(y);
    EXPECT_NE(nullptr, y->GetInitDecl());

    NodeInitDecl* own = x->GetInitDecl();
    // y's entries go first in x's list with a ", " separator, and x keeps its own NodeInitDecl.
    // The `: b(2)` text leaves a space behind in Y.
    y->MoveInitializer(x);
    EXPECT_EQ("X::X() : b(2), a(1) {}\nY::Y()  {}\nZ::Z() {}", s.Text());
    EXPECT_EQ(nullptr, y->GetInitDecl());
    EXPECT_EQ(own, x->GetInitDecl());
    EXPECT_EQ(s(")", 2), own->GetLastToken()); // still the end of a(1)

    // z has no list, so the node itself moves: it is reparented to z and inserted right before
    // `{`.
    x->MoveInitializer(z);
    EXPECT_EQ("X::X()  {}\nY::Y()  {}\nZ::Z() : b(2), a(1){}", s.Text());
    EXPECT_EQ(own, z->GetInitDecl());
    EXPECT_EQ(z, own->GetFunc());
    EXPECT_EQ(z, own->GetParent());
    EXPECT_EQ(nullptr, x->GetInitDecl());

    // A list without tokens merges nothing, not even a separator.
    own->AddInitializer(new NodeInitDecl(nullptr));
    EXPECT_EQ("X::X()  {}\nY::Y()  {}\nZ::Z() : b(2), a(1){}", s.Text());
}

TEST(NodeFuncDef, DefinitionsFindTheirDeclarations)
{
    Scanned s("void f(int a); void f(int b) {} void f(char c) {}");
    FileInfo scope(Name::GetName("t.h"));
    // The declaration is added to the scope before the definitions are built. The `int` definition
    // then shares its info, while the `char` overload gets its own.
    NodeFuncDecl* decl = Build(s, scope, s("(")).decl;
    scope.AddChild(decl->GetInfo());
    NodeFuncDef* def = Build(s, scope, s("(", 1)).def;
    NodeFuncDef* overload = Build(s, scope, s("(", 2)).def;

    EXPECT_EQ(decl->GetInfo(), def->GetDecl()->GetInfo());
    EXPECT_EQ(def, decl->GetInfo()->GetDef());
    EXPECT_NE(decl->GetInfo(), overload->GetDecl()->GetInfo());
    EXPECT_TRUE(decl->IsSame(*def->GetDecl()));
    EXPECT_FALSE(decl->IsSame(*overload->GetDecl()));
    EXPECT_FALSE(def->IsDecl());
    EXPECT_EQ(def->GetDecl(), def->GetNameNode()->GetParent());

    // Setting the overload as the definition clears the declaration's definition, and setting the
    // matching one restores it.
    scope.SetFuncDef(*overload);
    EXPECT_EQ(nullptr, decl->GetDef());
    scope.SetFuncDef(*def);
    EXPECT_EQ(def, decl->GetDef());
}

TEST(NodeFuncDef, ADefinitionFindsADeclarationRenamedAfterALookUp)
{
    Scanned s("void f(int a); void f(char c) {} void g(int b) {}");
    FileInfo scope(Name::GetName("t.h"));
    NodeFuncDecl* decl = Build(s, scope, s("(")).decl;
    scope.AddChild(decl->GetInfo());
    // The `char` definition does not match, so the declaration stays without a definition.
    Build(s, scope, s("(", 1));
    EXPECT_EQ(nullptr, decl->GetDef());

    // After the rename, the `g(int)` definition built next finds the renamed declaration.
    decl->Rename("g");
    NodeFuncDef* def = Build(s, scope, s("(", 2)).def;
    scope.SetFuncDef(*def);
    EXPECT_EQ(def, decl->GetDef());
}

TEST(NodeFuncDecl, ConstructorsAndDestructorsAreNotTheSame)
{
    Scanned s("X(); ~X(); X(); f();");
    FileInfo scope(Name::GetName("t.h"));
    NodeFuncDecl* ctor = Build(s, scope, s("("), ClassX()).decl;
    NodeFuncDecl* dtor = Build(s, scope, s("(", 1), ClassX()).decl;
    NodeFuncDecl* again = Build(s, scope, s("(", 2), ClassX()).decl;
    // A constructor and a destructor of X differ even though the name is the same. Two `X()`
    // declarations match, and `f()` matches neither.
    EXPECT_FALSE(ctor->IsSame(*dtor));
    EXPECT_TRUE(ctor->IsSame(*again));
    EXPECT_FALSE(ctor->IsSame(*Build(s, scope, s("(", 3), ClassX()).decl));
}

TEST(NodeFuncDef, OnScopeLeavedStoresTheBodyText)
{
    Fixture full("void f() { return; }");
    // The stored body is the text between the braces, without the braces and with its spaces.
    full.f.def->OnScopeLeaved();
    EXPECT_EQ(" return; ", FuncStr(full.Info().GetBody().GetText()));

    Fixture empty("void g() {}");
    empty.Info().GetBody().SetText(Str("kept"));
    // An empty body leaves the text that was set before.
    empty.f.def->OnScopeLeaved();
    EXPECT_EQ("kept", FuncStr(empty.Info().GetBody().GetText()));
}

} // namespace
