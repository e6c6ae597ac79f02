// Member variables, initializers and default arguments written in today's
// C++: each must give the members a C++ reader sees, and none may swallow
// the members or classes after it.
#include "Parsed.h"

#include "parser/BodyParseEvents.h"
#include "parser/FuncBodyParser.h"
#include "parser/NodeInitDecl.h"
#include "parser/NodeFuncParams.h"
#include "parser/NodeType.h"
#include "parser/NodeVarDecl.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using testutil::ExpectParsed;
using testutil::Vars;

namespace {

// One table row: the source text, the outline testutil::Outline must print for it, and the member
// variables as Vars prints them ("name/access" joined by blanks, empty when there are none).
struct ModernMemberCase {
    char const* text;
    char const* outline;
    char const* vars;
};

// The file name is passed on so that a row can be parsed as another language, as the Java-like
// case does with "A.jak". The shared checks run with no function list and no print-back. Variables
// are compared only when a parse result exists, so a failed parse is reported once and tu is never
// dereferenced while null.
void CheckModernMember(ModernMemberCase const& c, char const* file = "A.h")
{
    Parsed p(c.text, file);
    if (ExpectParsed(p, c.text, c.outline, nullptr, false)) {
        EXPECT_EQ(c.vars, Vars(*p.tu)) << c.text;
    }
}

// The parameter count of the first declaration.
int ParamCount(Parsed& p)
{
    // Gives -1 when there is no parse result, no function declaration, or no parameter node on the
    // first declaration. A test expecting a count then fails instead of crashing.
    NodeFuncDecl* decl = p.tu && p.tu->GetFuncDecls().GetCount() ? p.tu->GetFuncDecls()[0] : nullptr;
    NodeFuncParams* params = decl ? decl->GetParams() : nullptr;
    return params ? params->GetParamCount() : -1;
}

// `super` calls and uses of `this`, with the before-body flag.
class Events : public BodyParseEvents {
public:
    // Appends " super:" and the called name, e.g. " super:A" for super::A().
    void OnTokSuperCall(Lex::Token*, Lex::Token*, Lex::Token* name) override
    {
        text += std::string(" super:") + name->text->text;
    }
    // In the constructor test, the `this` inside B{this} in the initializer list gives "
    // this:init", and the `this;` statement in the body gives " this:body".
    void OnTokThis(Lex::Token&, bool beforeBody) override { text += beforeBody ? " this:init" : " this:body"; }
    // The remaining events are overridden to do nothing, so text holds only super calls and uses
    // of this, in the order the walk reports them.
    void OnMemberAccess(Lex::Token*, Lex::Token&, bool) override {}
    void OnStaticMemberAccess(Lex::Token&, Lex::Token&, Lex::Token&) override {}
    void OnClassInstantiation(Lex::Token&, Lex::Token&) override {}

    // Accumulated record; each entry starts with a blank, e.g. " this:init super:A this:body".
    std::string text;
};

} // namespace

TEST(ModernMembers, DefaultMemberInitializersSwallowNothing)
{
    // Each initializer holds braces, parentheses, commas, ?: or </> that could be taken for a
    // function body, a declarator end or a template list. The member or class after it must still
    // appear: `int x{5}` must not become a body, so g stays a definition of A. In the file-scope
    // row, x and l are listed with /private, while namespace N's y is absent.
    ModernMemberCase const cases[] = {
        {"class A { int x{5}; void g() {} };\nclass B { };", "class A { def ::A::g/private } class B {  }", "x/private"},
        {"class A { int y = f() ? 1 : 2; void g(); };\nclass B { };", "class A { decl g/private } class B {  }",
         "y/private"},
        {"class A { std::function<int()> l = []() { return 1; }; int n; };", "class A {  }", "l/private n/private"},
        {"class A { std::vector<int> v{1, 2}, w = {3}; void g() {} };", "class A { def ::A::g/private }",
         "v/private w/private"},
        {"class A { int a = 1, *b; bool c = a < b; };\nclass B { };", "class A {  } class B {  }",
         "a/private b/private c/private"},
        {"class A { std::map<int, int> m = std::map<int, int>(); };", "class A {  }", "m/private"},
        {"class A { int n = sizeof(int) > 2 ? 1 : 0; };", "class A {  }", "n/private"},
        // At file and namespace scope the same holds (variables of a
        // namespace give no member variables).
        {"int x{1}; auto l = [](int a) { return a; };\nnamespace N { int y{2}; void f(); }\nclass B { };",
         "namespace N {  } class B {  }", "x/private l/private"},
        // A brace inside parentheses is no body; a body after a
        // requires-clause is no initializer.
        {"Foo foo([] { return 1; });\nclass B { void g() {} };", "class B { def ::B::g/private }", ""},
        {"template <class T> class A { void f() requires C<T> { } int z; };", "class A { def ::A::f/private }",
         "z/private"},
    };
    // Rows are independent; a failing row names its source text in the message.
    for (ModernMemberCase const& c : cases)
        CheckModernMember(c);
}

TEST(ModernMembers, DefaultArgumentsSwallowNothing)
{
    // Defaults hold `{}`, ?:, parenthesised commas and {{1, 2}}. z must still follow f as a
    // member. In the constructor row, `b < c` and `e > f` must not open a template argument list
    // that would swallow the closing parenthesis.
    ModernMemberCase const cases[] = {
        {"class A { void f(std::vector<int> v = {}, int y = g() ? 1 : 2); int z; };\nclass B {};",
         "class A { decl f/private } class B {  }", "z/private"},
        {"class A { void f(int a = (1, 2), std::map<int, int> m = {{1, 2}}) {} int z; };",
         "class A { def ::A::f/private }", "z/private"},
        {"class A { A(int a = b < c, int d = e > f); };", "class A { decl A/private }", ""},
    };
    for (ModernMemberCase const& c : cases)
        CheckModernMember(c);

    // The character literal ')' must not close the list, and the commas inside `{}` and ?: must
    // not split a parameter; v, y and c give 3.
    Parsed p("class A { void f(std::vector<int> v = {}, int y = g() ? 1 : 2, char c = ')'); };");
    EXPECT_EQ(3, ParamCount(p));
}

TEST(ModernMembers, MemberVariables)
{
    // Arrays with expression bounds, bit-fields and function, member-function and array-reference
    // declarators each give one variable. An unnamed bit-field and the typedef and using aliases
    // give none. In vv, the `>>` must close both template lists.
    ModernMemberCase const cases[] = {
        {"class A { int arr[4]; char m[2][N + 1]; int z; };", "class A {  }", "arr/private m/private z/private"},
        {"class A { unsigned bits : 3; unsigned : 2; int b2 : 1, b3 : 2; void f(); };",
         "class A { decl f/private }", "bits/private b2/private b3/private"},
        {"class A { void (*cb)(int); int (A::*pm)(char) const; int (&r)[2]; void f(); };",
         "class A { decl f/private }", "cb/private pm/private r/private"},
        {"class A { int a, *b, &c; };", "class A {  }", "a/private b/private c/private"},
        {"class A { typedef int T; typedef void (*Fn)(int); using U = int; using V = std::map<int, int>; T t; };",
         "class A {  }", "t/private"},
        {"class A { std::map<int, std::string> m; std::vector<std::vector<int>> vv; const Y<int>::Inner* p; };",
         "class A {  }", "m/private vv/private p/private"},
    };
    for (ModernMemberCase const& c : cases)
        CheckModernMember(c);
}

TEST(ModernMembers, ArrayBoundGoesToTheType)
{
    Parsed p("class A { int arr[4]; };");
    MemberVarInfo* arr = p.tu->GetField("arr");
    ASSERT_NE(nullptr, arr);
    // The field's node is its declarator; its parent variable list leads to the whole declaration.
    NodeAssignment* declarator = static_cast<NodeAssignment*>(arr->GetNode());
    NodeVarDecl* decl = static_cast<NodeVariableList*>(declarator->GetParent())->GetDecl();
    // The declarator stands in front of the bound, whose range is whole.
    EXPECT_EQ("int arr[]", std::string(decl->PrintChilds().GetBuffer()));
    // The bound is expected at the type's child index 1, spanning from `[` through `]`.
    NodeSquareBrace* bound = decl->GetType()->ChildAs<NodeSquareBrace>(1, NT_SQUARE_BRACE);
    ASSERT_NE(nullptr, bound);
    EXPECT_EQ(p.scanned("["), bound->GetFirstToken());
    EXPECT_EQ(p.scanned("]"), bound->GetLastToken());
}

TEST(ModernMembers, TemplateArgumentsStayWithTheirName)
{
    Parsed p("class A { std::map<int, std::string> m; void f(std::vector<int> a, int b); };");
    MemberVarInfo* m = p.tu->GetField("m");
    ASSERT_NE(nullptr, m);
    NodeVarDecl* decl = static_cast<NodeVariableList*>(m->GetNode()->GetParent())->GetDecl();
    // The type's first child is the name node; its kind is asserted before its name is read.
    NodeID* name = static_cast<NodeID*>(decl->GetType()->ChildAt(0));
    ASSERT_EQ(NT_ID, name->GetKind());
    EXPECT_STREQ("map", name->GetName()->c_str());
    // The name's range ends at `map` itself, while the template arguments hang below it as a child
    // spanning `<` to `>`.
    EXPECT_EQ(p.scanned("map"), name->GetLastToken());
    NodeTempleInstanceDef* args = name->ChildAs<NodeTempleInstanceDef>(0, NT_TEMPLE_INSTANCE_DEF);
    ASSERT_NE(nullptr, args);
    EXPECT_EQ(p.scanned("<"), args->GetFirstToken());
    EXPECT_EQ(p.scanned(">"), args->GetLastToken());
    // The comma between the arguments neither ends a declarator nor a
    // parameter.
    EXPECT_EQ(2, ParamCount(p));
}

TEST(ModernMembers, BraceInitializedConstructorKeepsItsBody)
{
    char const* text = "class A : public B {\n"
                       "  int v[2]; int w;\n"
                       "  A() : B{this}, v{1, 2}, w(3) { super::A(); this; }\n"
                       "  void f() {}\n"
                       "};";
    Parsed p(text);
    ASSERT_NE(nullptr, p.tu);
    // ":init" in the outline marks a definition with an initializer list; the two brace
    // initializers must not end the constructor before its body, so f still follows.
    EXPECT_EQ("class A : public B { def ::A::A/private:init def ::A::f/private }", p.Outline());
    EXPECT_EQ("v/private w/private", Vars(*p.tu));
    ASSERT_EQ(2, p.tu->GetFuncDefs().GetCount());
    NodeFuncDef* ctor = p.tu->GetFuncDefs()[0];
    NodeBlock* body = ctor->GetBody();
    ASSERT_NE(nullptr, body);
    // Counted from zero, the body's `{` is the fourth one (after the class brace, B{ and v{), and
    // its `}` is the third (after those of B{this} and v{1, 2}); the initializer list starts at
    // the second `:`, after the base-class colon.
    EXPECT_EQ(p.scanned("{", 3), body->GetFirstToken());
    EXPECT_EQ(p.scanned("}", 2), body->GetLastToken());
    EXPECT_EQ(p.scanned(":", 1), ctor->GetInitDecl()->GetFirstToken());
    // The initializer list's last token is directly followed by the body's first token, so the two
    // ranges neither overlap nor leave a gap.
    EXPECT_EQ(body->GetFirstToken(), ctor->GetInitDecl()->GetLastToken()->next());

    // The walk reports the initializer list's `this` before the body's super call and `this`, in
    // text order, with the before-body flag telling the two apart.
    Events events;
    FuncBodyParser walk(*ctor, events);
    walk.Parse();
    EXPECT_EQ(" this:init super:A this:body", events.text);
}

TEST(ModernMembers, InitializerListEntries)
{
    // Entries with braces, template arguments and pack expansions all end
    // before the body.
    ModernMemberCase const cases[] = {
        {"class A { A() : m{}, n{} {} int z; };", "class A { def ::A::A/private:init }", "z/private"},
        {"class A { A() : Base<int, 2>{1}, x(a < b) {} int z; };", "class A { def ::A::A/private:init }",
         "z/private"},
        {"class A { A(T... t) : T(t)... {} int z; };", "class A { def ::A::A/private:init }", "z/private"},
        {"class A { A(); int v[2]; };\nA::A() : v{1, 2} { }\nclass B { };",
         "class A { decl A/private } def ::A::A/private:init class B {  }", "v/private"},
    };
    // In the last row, the out-of-class `A::A() : v{1, 2} { }` must show at file level after A,
    // with B still parsed after it.
    for (ModernMemberCase const& c : cases)
        CheckModernMember(c);
}

TEST(ModernMembers, FunctionPointerDeclaratorsAreNoFunctions)
{
    Parsed p("class A { void (*cb)(int); void f(void (*g)(int), int n); };");
    ASSERT_NE(nullptr, p.tu);
    // cb is a member variable, not a declaration, and the parameter g stays a parameter; only f is
    // a function declaration.
    EXPECT_EQ("cb/private", Vars(*p.tu));
    ASSERT_EQ(1, p.tu->GetFuncDecls().GetCount());
    EXPECT_STREQ("f", p.tu->GetFuncDecls()[0]->GetName()->c_str());
    ASSERT_EQ(2, ParamCount(p));
    Node* g = p.tu->GetFuncDecls()[0]->GetParams()->GetParam(0);
    ASSERT_EQ(NT_VAR_DECL, g->GetKind());
    // The type is the function pointer's as a whole, not a pointer to its
    // result type.
    EXPECT_STREQ("void(*)(int)", static_cast<NodeVarDecl*>(g)->GetType()->GetTypeInfo().GetNameText());
    EXPECT_STREQ("void(*)(int)", p.tu->GetField("cb")->GetType()->GetNameText());
}

TEST(ModernMembers, JavaLikeFieldsWithInitializers)
{
    // Parsed as "A.jak", so f without an access word shows "/none" (see AccessOf), while the
    // fields are listed /private. The array initializer and the anonymous class body after `new
    // Runnable()` must not end A or hide f.
    CheckModernMember({"class A {\n List<String> l = new ArrayList<String>();\n int[] a = {1, 2};\n Runnable r = new Runnable() "
           "{ public void run() { } };\n void f() { }\n}\nclass B { }",
           "class A { def ::A::f/none } class B {  }", "l/private a/private r/private"},
          "A.jak");
}

TEST(ModernMembers, QualifiedPointersKeepTheirDeclarators)
{
    Parsed p("class A { void f(char *__restrict p, char *const q, char *const volatile r); char *const s; };");
    ASSERT_NE(nullptr, p.tu);
    // Empty output means the parser printed no message for the qualifiers.
    EXPECT_EQ("", p.out);
    EXPECT_EQ("s/private", Vars(*p.tu));
    ASSERT_EQ(3, ParamCount(p));
    NodeFuncParams* params = p.tu->GetFuncDecls()[0]->GetParams();
    char const* const names[] = {"p", "q", "r"};
    for (int i = 0; i < 3; ++i) {
        NodeVarDecl* param = static_cast<NodeVarDecl*>(params->GetParam(i));
        ASSERT_EQ(NT_VAR_DECL, param->GetKind());
        // Whatever follows the star (__restrict, const, const volatile), the indirection stays a
        // plain pointer and the qualifier is not taken as the name. The name is read from the
        // variable list's first assignment child.
        EXPECT_EQ(TypeInfo::POINTER, param->GetType()->GetTypeInfo().GetIndirection()) << names[i];
        NodeAssignment* declarator = param->GetVariableList()->ChildAs<NodeAssignment>(0, NT_ASSIGNMENT);
        ASSERT_NE(nullptr, declarator) << names[i];
        EXPECT_STREQ(names[i], declarator->GetID()->GetName()->c_str());
    }
}

TEST(ModernMembers, BraceEntriesOfAParsedInitializerListAreRemovedWhole)
{
    static struct {
        char const* name;
        char const* result;
    } const cases[] = {
        {"b", "\nX() :  a{1, 2}, c(3) {}"},
        {"a", "\nX() : b{2},  c(3) {}"},
    };
    for (auto const& c : cases) {
        // Parsed anew on each pass because RemoveInitializers edits the token list in place.
        Parsed p("X() : b{2}, a{1, 2}, c(3) {}");
        ASSERT_EQ(1, p.tu->GetFuncDefs().GetCount());
        NodeInitDecl* init = p.tu->GetFuncDefs()[0]->GetInitDecl();
        ASSERT_NE(nullptr, init);
        init->RemoveInitializers(c.name);
        // The leading "\n" is the driver's line break. An entry goes together with its trailing
        // comma, including the inner comma of a{1, 2}, while the blanks around it stay. Removing b
        // leaves two blanks in "X() :  a{1, 2}".
        EXPECT_EQ(c.result, p.scanned.Text()) << c.name;
    }
}

// Overloads that differ only in their qualifiers or in the const of a
// referenced parameter type are different functions; a by-value
// parameter's own const is not. An out-of-class definition joins the
// declaration with the same qualifiers.
TEST(ModernMembers, OverloadsByQualifiersAreDifferentFunctions)
{
    Parsed p("class A {\n"
             "    int& f(int k);\n"
             "    int f(const int k) const;\n"
             "    int g() &;\n"
             "    int g() &&;\n"
             "    int g() const & noexcept(true);\n"
             "    void h(int& r);\n"
             "    void h(const int& r);\n"
             "    auto t() const -> int&;\n"
             "};\n"
             "int A::f(int k) const { return k; }\n"
             "int A::g() && { return 2; }\n");
    ASSERT_TRUE(p.tu);
    std::string infos;
    // Several declarations can share one FuncInfo, since an out-of-class definition's declaration
    // joins the in-class one; each info is listed once.
    std::set<FuncInfo*> seen;
    for (int i = 0; i < p.tu->GetFuncDecls().GetCount(); ++i) {
        FuncInfo* f = p.tu->GetFuncDecls()[i]->GetInfo();
        // insert reports false in .second for an info already seen.
        if (!seen.insert(f).second)
            continue;
        infos += std::string(" ") + f->GetStrName().GetBuffer() + "[" + f->GetQualifiers().GetBuffer() + "]";
    }
    // The two h have empty qualifiers but still two infos, because `int&` and `const int&` differ.
    // noexcept(true) is not part of g's qualifiers, and t's trailing return type adds nothing.
    EXPECT_EQ(" f[] f[const] g[&] g[&&] g[const &] h[] h[] t[const]", infos);
    // Eight declarations in the class, plus the declarations of the two out-of-class definitions
    // at indexes 8 and 9.
    ASSERT_EQ(10, p.tu->GetFuncDecls().GetCount());
    // `int A::f(int k) const` joins declaration 1, f(const int) const, since the by-value const
    // does not count; `A::g() &&` joins declaration 3.
    EXPECT_EQ(p.tu->GetFuncDecls()[1]->GetInfo(), p.tu->GetFuncDecls()[8]->GetInfo());
    EXPECT_EQ(p.tu->GetFuncDecls()[3]->GetInfo(), p.tu->GetFuncDecls()[9]->GetInfo());
}
