// Signature keys, old and new names, and the method counts of the
// bookkeeping of transformed functions, over parsed classes.
#include "output/TransformedFuncs.h"

#include "../parser/Parsed.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Linear search of the unit's function declarations for the first whose info bears the name; a
// declaration without info is skipped, and nullptr means no match.
NodeFuncDecl* Decl(Parsed& p, char const* name)
{
    for (int i = 0; i < p.tu->GetFuncDecls().GetCount(); ++i) {
        NodeFuncDecl* decl = p.tu->GetFuncDecls()[i];
        if (decl->GetInfo() && std::string(decl->GetInfo()->GetStrName().GetBuffer()) == name)
            return decl;
    }
    return nullptr;
}

std::string Key(Parsed& p, char const* name)
{
    NodeFuncDecl* decl = Decl(p, name);
    return decl ? TransformedFuncs::GetFuncName(*decl->GetInfo()).GetBuffer() : "<none>";
}

// Records every declaration of the unit under its own key.
void AddAll(Parsed& p, TransformedFuncs& funcs)
{
    for (int i = 0; i < p.tu->GetFuncDecls().GetCount(); ++i) {
        NodeFuncDecl* decl = p.tu->GetFuncDecls()[i];
        // Skips a declaration that is not the one its info names, so a method declared in the
        // class and defined after it is added only once.
        if (decl->GetInfo()->GetDecl() != decl)
            continue;
        Str key = TransformedFuncs::GetFuncName(*decl->GetInfo());
        // The same key serves as the old and the new key, as for a function that was not renamed.
        funcs.Add(key, key, *decl);
    }
}

} // namespace

TEST(TransformedFuncs, SignatureKeys)
{
    Parsed p("class Stack {\n"
             "public:\n"
             "    Stack(int n) {}\n"
             "    ~Stack() {}\n"
             "    void push(int x, char* name) {}\n"
             "    int top() const { return 0; }\n"
             "};\n");
    ASSERT_TRUE(p.tu);
    EXPECT_EQ("Stack(int)", Key(p, "Stack"));
    EXPECT_EQ("~Stack()", Key(p, "~Stack"));
    EXPECT_EQ("push(int, char*)", Key(p, "push"));
    // Overloads may differ in their qualifiers alone.
    EXPECT_EQ("top() const", Key(p, "top"));

    // A FuncInfo built from a name alone has no parameter list, which the key shows as NULL; the
    // AOP type adds a prefix.
    FuncInfo textOnly(Name::GetName("f"));
    EXPECT_STREQ("f(NULL)", TransformedFuncs::GetFuncName(textOnly).GetBuffer());
    textOnly.SetAopType(AOPInfo::AOP_POINTCUT);
    EXPECT_STREQ("pointcut f(NULL)", TransformedFuncs::GetFuncName(textOnly).GetBuffer());
    textOnly.SetAopType(AOPInfo::AOP_ADVICE);
    EXPECT_STREQ("advice f(NULL)", TransformedFuncs::GetFuncName(textOnly).GetBuffer());
}

TEST(TransformedFuncs, OldAndNewKeys)
{
    Parsed p("class A {\n    void f(int a) {}\n    void g() {}\n};\n");
    ASSERT_TRUE(p.tu);
    NodeFuncDecl* f = Decl(p, "f");
    NodeFuncDecl* g = Decl(p, "g");
    ASSERT_TRUE(f && g);

    TransformedFuncs funcs;
    EXPECT_FALSE(funcs.HasTransformed("f(int)"));
    EXPECT_EQ(nullptr, funcs.Get(*f->GetInfo()));

    // The old key is f(int) and the new key is L0_f(int); HasTransformed and GetTransformed look
    // up new keys only, so f(int) stays unknown to them.
    funcs.Add("f(int)", "L0_f(int)", *f);
    EXPECT_TRUE(funcs.HasTransformed("L0_f(int)"));
    EXPECT_FALSE(funcs.HasTransformed("f(int)"));
    EXPECT_EQ(f, funcs.GetTransformed("L0_f(int)"));
    EXPECT_EQ(f, funcs.Get(*f->GetInfo()));
    EXPECT_TRUE(funcs.Has(*f));
    EXPECT_FALSE(funcs.Has(*g));

    // The same keys again keep one entry each, holding the last declaration.
    funcs.Add("f(int)", "L0_f(int)", *g);
    EXPECT_EQ(g, funcs.GetTransformed("L0_f(int)"));
    EXPECT_EQ(g, funcs.Get(*f->GetInfo()));
    // Both Add calls above used the same two keys, and the count still comes to 2.
    EXPECT_EQ(2, funcs.GetTransformedCount());

    // GetName: the old key of a key given after renaming.
    f->Rename("L0_f");
    Str oldName, key;
    // After the rename, f's current key L0_f(int) maps back to the old key f(int); g was never
    // added, so its old name comes back empty.
    funcs.GetName(*f->GetInfo(), oldName, key);
    EXPECT_STREQ("L0_f(int)", key.GetBuffer());
    EXPECT_STREQ("f(int)", oldName.GetBuffer());
    funcs.GetName(*g->GetInfo(), oldName, key);
    EXPECT_STREQ("g()", key.GetBuffer());
    EXPECT_STREQ("", oldName.GetBuffer());
}

TEST(TransformedFuncs, OldKeyOfADeclaration)
{
    Parsed p("class A {\n    void f(int a) {}\n    void g() {}\n    void h() {}\n};\n");
    ASSERT_TRUE(p.tu);
    NodeFuncDecl* f = Decl(p, "f");
    NodeFuncDecl* g = Decl(p, "g");
    NodeFuncDecl* h = Decl(p, "h");
    ASSERT_TRUE(f && g && h);

    TransformedFuncs funcs;
    // Nothing added yet, so no declaration has an old key.
    EXPECT_EQ(nullptr, funcs.GetOldKey(*f));
    funcs.Add("f(int)", "L0_f(int)", *f);
    funcs.Add("g()", "g()", *g);
    ASSERT_NE(nullptr, funcs.GetOldKey(*f));
    EXPECT_STREQ("f(int)", funcs.GetOldKey(*f)->GetBuffer());
    EXPECT_STREQ("g()", funcs.GetOldKey(*g)->GetBuffer());
    EXPECT_EQ(nullptr, funcs.GetOldKey(*h));
    // A later declaration under the same old key takes it over.
    funcs.Add("g()", "L1_g()", *h);
    // Adding h under g's old key moves the old key to h, and g is left without one.
    EXPECT_EQ(nullptr, funcs.GetOldKey(*g));
    EXPECT_STREQ("g()", funcs.GetOldKey(*h)->GetBuffer());
    EXPECT_EQ(3, funcs.GetTransformedCount());
}

TEST(TransformedFuncs, ThousandsOfFunctionsInOneModule)
{
    std::string text = "class A {\n";
    // 3000 methods in one class, each added under fN() as old key and L0_fN() as new key.
    int const count = 3000;
    for (int i = 0; i < count; ++i)
        text += "    void f" + std::to_string(i) + "() {}\n";
    text += "};\n";
    Parsed p(text.c_str());
    ASSERT_TRUE(p.tu);
    ASSERT_EQ(count, p.tu->GetFuncDecls().GetCount());

    TransformedFuncs funcs;
    for (int i = 0; i < count; ++i) {
        NodeFuncDecl* decl = p.tu->GetFuncDecls()[i];
        std::string name = "f" + std::to_string(i);
        funcs.Add(Str((name + "()").c_str()), Str(("L0_" + name + "()").c_str()), *decl);
    }
    // Each declaration entered a second time stays one function.
    funcs.Add("f7()", "L0_f7()", *p.tu->GetFuncDecls()[7]);
    // Entering f7 again leaves the count at 3000.
    EXPECT_EQ(count, funcs.GetTransformedCount());
    for (int i = 0; i < count; ++i) {
        NodeFuncDecl* decl = p.tu->GetFuncDecls()[i];
        std::string name = "f" + std::to_string(i);
        EXPECT_EQ(decl, funcs.GetTransformed(Str(("L0_" + name + "()").c_str()))) << name;
        EXPECT_FALSE(funcs.HasTransformed(Str((name + "()").c_str()))) << name;
        EXPECT_TRUE(funcs.Has(*decl)) << name;
        ASSERT_NE(nullptr, funcs.GetOldKey(*decl)) << name;
        EXPECT_EQ(name + "()", funcs.GetOldKey(*decl)->GetBuffer());
    }
    // Only the method and inlined counts are checked here: each of the 3000 methods counts in
    // both.
    int m = 0, mi = 0, e = 0, ei = 0;
    funcs.GetMethodCount(m, mi, e, ei);
    EXPECT_EQ(count, m);
    EXPECT_EQ(count, mi);
}

TEST(TransformedFuncs, MethodCounts)
{
    Parsed p("class A {\n"
             "public:\n"
             "    A() {}\n"
             "    virtual void v() {}\n"
             "    void plain() {}\n"
             "    void declared();\n"
             "    static int s() { return 1; }\n"
             "};\n"
             "void A::declared() {}\n");
    ASSERT_TRUE(p.tu);

    int m = 0, mi = 0, e = 0, ei = 0;
    TransformedFuncs empty;
    empty.GetMethodCount(m, mi, e, ei);
    EXPECT_EQ(0, m + mi + e + ei);

    TransformedFuncs funcs;
    AddAll(p, funcs);
    // GetMethodCount adds to what the variables already hold: 10 + 5 methods gives 15, 20 + 2
    // inlined gives 22, and the extension counts stay 30 and 40.
    m = 10, mi = 20, e = 30, ei = 40; // the counts are added
    funcs.GetMethodCount(m, mi, e, ei);
    // Five methods; inlined are plain() and s(): the constructor, the
    // virtual method and the method defined after the class are not.
    EXPECT_EQ(15, m);
    EXPECT_EQ(22, mi);
    EXPECT_EQ(30, e);
    EXPECT_EQ(40, ei);
}

TEST(TransformedFuncs, ExtensionsOfOtherModulesAreNotInlinedWithoutModules)
{
    Parsed lower("class A {\n    void f() {}\n};\n", "L0/A.h");
    Parsed upper("class A {\n    void f() {}\n};\n", "L1/A.h");
    ASSERT_TRUE(lower.tu && upper.tu);
    // The two units hold the same class in different layer folders; upper's f is set to refine
    // lower's f.
    FuncInfo* refined = Decl(lower, "f")->GetInfo();
    FuncInfo* refining = Decl(upper, "f")->GetInfo();
    refining->SetRefined(refined);

    TransformedFuncs funcs;
    AddAll(upper, funcs);
    int m = 0, mi = 0, e = 0, ei = 0;
    funcs.GetMethodCount(m, mi, e, ei);
    // Without feature modules the layers' binding units are unknown.
    EXPECT_EQ(1, m);
    EXPECT_EQ(0, mi);
    EXPECT_EQ(1, e);
    EXPECT_EQ(0, ei);
    // With no feature module as first argument, IsInlined is false for the refined function's
    // module.
    EXPECT_FALSE(TransformedFuncs::IsInlined(nullptr, refined->GetModule()));
}
