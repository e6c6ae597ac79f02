/*
 * Unit tests for the parser's Info model and its builders. ClassInfoBuilder and FuncInfoBuilder
 * make class, function and member-variable infos from text. FuncInfo and ClassInfo answer names,
 * signatures and member look-ups, and ParamListInfo compares and prints parameter lists. Small
 * helpers make interned names, typed infos and numbered parameter lists for these classes, and the
 * builders attach them to parents with AddChild. Two tests write into scanned token streams to see
 * where ClassInfoBuilder inserts member text. A randomized test checks FindFuncInfo and
 * SignatureHash against a plain walk over the members.
 */
#include "Scanned.h"
#include "Snippet.h"

#include "base/Name.h"
#include "parser/Info.h"
#include "parser/InfoBuilder.h"
#include "parser/NodeBrace.h"
#include "parser/NodeClassDecl.h"
#include "parser/NodeClassDef.h"
#include "parser/NodeID.h"
#include "parser/NodeKeyword.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Interns the text through Name::GetName. The tests compare names by pointer (as FindByWalk does
// with &name), so they rely on equal text giving the same Name.
Name* N(char const* text)
{
    return Name::GetName(text);
}

// Copies the Str's buffer into a std::string, so that EXPECT_EQ compares text and not pointers.
std::string InfoStr(Str const& text)
{
    return text.GetBuffer();
}

// Makes a TypeInfo on the heap with the given indirection. As TypesAsString shows below,
// indirection 1 on Foo prints as Foo&, and SameParams tells levels 1 and 2 apart.
TypeInfo* Type(char const* name, int indirection = 0)
{
    TypeInfo* type = new TypeInfo(N(name));
    type->SetIndirection(indirection);
    return type;
}

// Makes a parameter list on the heap with one parameter per type, named p0, p1, p2 in order by
// bumping the digit in the local buffer. The names matter only where a test reads them, since
// SameParams ignores them.
ParamListInfo* Params(std::initializer_list<TypeInfo*> types)
{
    ParamListInfo* params = new ParamListInfo;
    // The buffer is reused for each name: N interns the current text before the digit is advanced.
    char name[] = "p0";
    for (TypeInfo* type : types) {
        params->AddChild(*N(name), *type);
        ++name[1];
    }
    return params;
}

// A function node that only has a name, standing in for a declaration.
class NamedFuncNode : public FuncNode {
public:
    // Reports itself as NT_FUNC_DECL but has no name node, declaration or definition. GetName
    // reads m_pName on every call, so a test can rename the node after a FuncInfo was built on it.
    explicit NamedFuncNode(char const* name) : FuncNode(NT_FUNC_DECL), m_pName(N(name)) {}
    Name* GetName() const override { return m_pName; }
    NodeID* GetNameNode() override { return nullptr; }
    NodeFuncDecl* GetDecl() override { return nullptr; }
    NodeFuncDef* GetDef() override { return nullptr; }
    // Left public so the test can rename the node in place.
    Name* m_pName;
};

// With a null return type, AddMember makes a constructor when the name equals the class name and a
// destructor when it is that name with a tilde in front. All three members end up as children of
// the class.
TEST(ClassInfoBuilder, AddMemberMarksConstructorsAndDestructors)
{
    ClassInfoBuilder cls(Str("A"));
    FuncInfo* ctor = cls.AddMember(nullptr, "A");
    FuncInfo* dtor = cls.AddMember(nullptr, "~A");
    FuncInfo* plain = cls.AddMember("int", "size");

    EXPECT_TRUE(ctor->IsConstructor());
    EXPECT_FALSE(ctor->IsDestructor());
    EXPECT_TRUE(dtor->IsDestructor());
    EXPECT_FALSE(dtor->IsConstructor());
    EXPECT_FALSE(plain->IsConstructor() || plain->IsDestructor());
    // The destructor still gets a return-type child in slot 0, named Info::Unnamed(), with the
    // function as its parent.
    EXPECT_EQ(Info::Unnamed(), dtor->GetType()->GetName());
    EXPECT_EQ(N("int"), plain->GetType()->GetName());
    EXPECT_EQ(dtor->GetType(), dtor->GetChild(0));
    EXPECT_EQ(dtor, dtor->GetType()->GetParent());
    // Three members give three children, in the order they were added.
    EXPECT_EQ(3, cls.GetClass()->GetChildCount());
    EXPECT_EQ(cls.GetClass(), plain->GetParent());
    EXPECT_EQ("~A", InfoStr(dtor->GetStrName()));
}

// GetStrName reads the node on every call, not the Name passed to the constructor, and puts a
// tilde in front once the destructor mark is set. A FuncInfo made from a Name alone prints that
// name.
TEST(FuncInfo, StrNameComesFromTheNodeWithTildeForADestructor)
{
    NamedFuncNode node("A");
    FuncInfo func(node, N("old"));
    EXPECT_EQ("A", InfoStr(func.GetStrName()));
    func.SetDestructor(true);
    EXPECT_EQ("~A", InfoStr(func.GetStrName()));
    // Renaming the node after SetDestructor shows that the printed name is not cached.
    node.m_pName = N("Renamed");
    EXPECT_EQ("~Renamed", InfoStr(func.GetStrName()));
    EXPECT_EQ(nullptr, func.GetDecl());

    FuncInfo bare(N("f"));
    EXPECT_EQ("f", InfoStr(bare.GetStrName()));
}

// A new FuncInfo has three child slots: 0 and 1 are empty, and 2 holds its own body, whose parent
// is the function. Access starts as private.
TEST(FuncInfo, ConstructionGivesThreeChildSlots)
{
    FuncInfo func(N("f"));
    ASSERT_EQ(3, func.GetChildCount());
    EXPECT_EQ(nullptr, func.GetChild(0));
    EXPECT_EQ(nullptr, func.GetChild(1));
    EXPECT_EQ(&func.GetBody(), func.GetChild(2));
    EXPECT_EQ(&func, func.GetBody().GetParent());
    EXPECT_EQ(ACCESS_PRIVATE, func.GetAccess());
    EXPECT_TRUE(func.IsMethod());
    EXPECT_FALSE(func.IsField());
    EXPECT_EQ(&func, func.GetFuncInfo());
    // Without a return type the flags read false and setting them does nothing.
    func.SetIsVirtual(true);
    EXPECT_FALSE(func.IsVirtual() || func.IsStatic() || func.IsInline());
    EXPECT_EQ("", InfoStr(func.GetReturnType()));
    // The function has no list at all, and an empty list does not count as the same: SameParams
    // answers false.
    EXPECT_FALSE(func.SameParams(*Params({})));
}

// With a list given, FindFuncInfo matches on name, aop type, destructor mark and SameParams. With
// a null list the destructor mark is ignored, and the first member of that name and aop type in
// declaration order wins.
TEST(InfoWithMembers, FindFuncInfoMatchesNameAopTypeDestructorMarkAndParams)
{
    ClassInfo cls(N("C"));
    // Adds each function to the class in call order, which fixes the order a null-list look-up
    // walks.
    auto add = [&](char const* name, AOPInfo::AopTypes aop, bool destructor, ParamListInfo* params) {
        FuncInfo* func = new FuncInfo(N(name));
        func->SetAopType(aop);
        func->SetDestructor(destructor);
        func->SetParams(params);
        cls.AddChild(func);
        return func;
    };
    FuncInfo* dtor = add("f", AOPInfo::AOP_NONE, true, Params({}));
    FuncInfo* f = add("f", AOPInfo::AOP_NONE, false, Params({Type("int")}));
    // A member variable g stands before the function g, so the look-up must skip non-functions
    // rather than stop at the first name that matches.
    cls.AddChild(new MemberVarInfo(N("g")));
    FuncInfo* g = add("g", AOPInfo::AOP_NONE, false, Params({}));

    // A repeated declaration finds the same info.
    EXPECT_EQ(f, cls.FindFuncInfo(*N("f"), AOPInfo::AOP_NONE, Params({Type("int")}), false));
    // Another parameter type, a pointcut or another destructor mark do not.
    EXPECT_EQ(nullptr, cls.FindFuncInfo(*N("f"), AOPInfo::AOP_NONE, Params({Type("char")}), false));
    EXPECT_EQ(nullptr, cls.FindFuncInfo(*N("f"), AOPInfo::AOP_POINTCUT, Params({Type("int")}), false));
    EXPECT_EQ(nullptr, cls.FindFuncInfo(*N("f"), AOPInfo::AOP_NONE, Params({Type("int")}), true));
    EXPECT_EQ(dtor, cls.FindFuncInfo(*N("f"), AOPInfo::AOP_NONE, Params({}), true));
    // Without parameters, name and aop type decide: the destructor comes first.
    EXPECT_EQ(dtor, cls.FindFuncInfo(*N("f"), AOPInfo::AOP_NONE, nullptr, false));
    // A member variable of the name is passed over.
    EXPECT_EQ(g, cls.FindFuncInfo(*N("g"), AOPInfo::AOP_NONE, nullptr, false));
    // No member is named h, so the result is null.
    EXPECT_EQ(nullptr, cls.FindFuncInfo(*N("h"), AOPInfo::AOP_NONE, nullptr, false));
}

// Look-ups made after members are added or renamed see the current members. A qualifier string
// must equal the member's exactly ("" differs from "const"), and a null qualifier is not compared.
// A renamed member is found only by its new name.
TEST(InfoWithMembers, FindFuncInfoSeesMembersAddedOrRenamedAfterALookUp)
{
    ClassInfo cls(N("C"));
    auto add = [&](char const* name, char const* qualifiers) {
        FuncInfo* func = new FuncInfo(N(name));
        func->SetParams(Params({Type("int")}));
        func->SetQualifiers(qualifiers);
        cls.AddChild(func);
        return func;
    };
    FuncInfo* f = add("f", "");
    // Only the plain f exists at this point, so a query for const finds nothing.
    EXPECT_EQ(nullptr, cls.FindFuncInfo(*N("f"), AOPInfo::AOP_NONE, Params({Type("int")}), false, "const"));
    // The const version added later is told from the plain one.
    FuncInfo* constF = add("f", "const");
    EXPECT_EQ(constF, cls.FindFuncInfo(*N("f"), AOPInfo::AOP_NONE, Params({Type("int")}), false, "const"));
    EXPECT_EQ(f, cls.FindFuncInfo(*N("f"), AOPInfo::AOP_NONE, Params({Type("int")}), false, ""));
    // Of two that match, the first one declared.
    EXPECT_EQ(f, cls.FindFuncInfo(*N("f"), AOPInfo::AOP_NONE, nullptr, false));
    // HasMember sees the member that was added after the first look-up.
    EXPECT_TRUE(cls.HasMember(*constF));

    // The rename comes after earlier look-ups, yet f must drop out of the results for the name f,
    // leaving the const version as the first match.
    f->SetName(N("f__base"));
    EXPECT_EQ(constF, cls.FindFuncInfo(*N("f"), AOPInfo::AOP_NONE, nullptr, false));
    EXPECT_EQ(f, cls.FindFuncInfo(*N("f__base"), AOPInfo::AOP_NONE, nullptr, false));
    EXPECT_TRUE(cls.HasMember(*f));
    // A separate FuncInfo named f that was never added to the class is not a member, even though
    // the class has functions of that name.
    EXPECT_FALSE(cls.HasMember(FuncInfo(N("f"))));
}

// A match is symmetric and depends on type names, indirection and parameter count. Whether a type
// is const does not count.
TEST(ParamListInfo, SameParamsComparesTypeNamesAndIndirectionOnly)
{
    TypeInfo* constInt = Type("int");
    constInt->SetConst(true);
    // Each row holds two lists and whether SameParams should find them equal.
    struct {
        ParamListInfo* a;
        ParamListInfo* b;
        bool same;
    } const cases[] = {
        {Params({}), Params({}), true},
        {Params({constInt, Type("Foo", 1)}), Params({Type("int"), Type("Foo", 1)}), true},
        {Params({Type("Foo", 1)}), Params({Type("Foo", 2)}), false},
        {Params({Type("int")}), Params({Type("long")}), false},
        {Params({Type("int")}), Params({Type("int"), Type("int")}), false},
    };
    for (auto const& c : cases) {
        // Both directions are checked, and the first check prints both lists when it fails.
        EXPECT_EQ(c.same, c.a->SameParams(*c.b)) << InfoStr(c.a->TypesAsString()) << " / " << InfoStr(c.b->TypesAsString());
        EXPECT_EQ(c.same, c.b->SameParams(*c.a));
    }
    // Parameter names play no part either.
    ParamListInfo named;
    named.AddChild(*N("other"), *Type("int"));
    EXPECT_TRUE(named.SameParams(*Params({Type("int")})));
}

// Types are joined by a comma and a blank, indirection 1 prints as a trailing &, and an empty list
// prints as the empty string.
TEST(ParamListInfo, TypesAsString)
{
    EXPECT_EQ("", InfoStr(Params({})->TypesAsString()));
    EXPECT_EQ("int, Foo&", InfoStr(Params({Type("int"), Type("Foo", 1)})->TypesAsString()));
}

// AddArgs splits the text at commas, trims blanks, tabs and line ends, and splits each piece at
// its last blank into type and name. Empty pieces and pieces with no inner blank ("long", "int")
// are dropped, so " char * p " gives the type "char *" and the name "p".
TEST(FuncInfoBuilder, AddArgsSplitsDeclarationsAtTheLastBlank)
{
    ClassInfoBuilder cls(Str("K"));
    FuncInfoBuilder f(cls, "void", "f");
    f.AddArgs(" int a, char * p ,,\tlong\r\n,int");
    ParamListInfo* params = f.GetFunc()->GetParams();
    ASSERT_EQ(2, params->GetChildCount());
    EXPECT_STREQ("a", params->GetChild(0)->GetNameText());
    EXPECT_STREQ("int", params->GetChild(0)->GetChild(0)->GetNameText());
    EXPECT_STREQ("p", params->GetChild(1)->GetNameText());
    EXPECT_STREQ("char *", params->GetChild(1)->GetChild(0)->GetNameText());
    // Each parameter is parented to the list.
    EXPECT_EQ(params, params->GetChild(1)->GetParent());

    FuncInfo bare(N("g"));
    // A builder over a FuncInfo with no parameter list ignores AddArg and does not create a list.
    FuncInfoBuilder over(bare);
    over.AddArg("int", "x"); // no parameter list: nothing
    EXPECT_EQ(nullptr, bare.GetParams());
}

// AsString of a constructor gives the access label and colon, two blanks where the empty return
// type stands, the arguments with their names, and the body in braces after a line break.
TEST(FuncInfoBuilder, DefaultConstructorText)
{
    ClassInfoBuilder cls(Str("X"));
    FuncInfoBuilder ctor(cls, nullptr, "X");
    ctor.SetAccessType(ACCESS_PUBLIC);
    ctor.SetInline();
    ctor.AddArg("M*", "pFinal");
    ctor.AddArg("S&", "spl");
    ctor.SetBody("");
    // SetBody("") still gives the braces and the line break.
    EXPECT_EQ("public:  X(M* pFinal, S& spl){\n}", InfoStr(ctor.GetFunc()->AsString()));
    EXPECT_TRUE(ctor.GetFunc()->IsInline());
    ctor.Write(); // a class made from text has no tokens: nothing happens
    EXPECT_EQ(nullptr, cls.GetInsertionToken());
}

// GetSignature prints parameter types without names. With true it puts virtual in front for a
// virtual function; with false it leaves it out.
TEST(FuncInfo, SignatureWithAndWithoutVirtual)
{
    ClassInfoBuilder cls(Str("Stack"));
    FuncInfoBuilder push(cls, "int", "push");
    push.SetVirtual();
    push.AddArgs("int a, char* p");
    FuncInfo& f = *push.GetFunc();
    EXPECT_EQ("virtual int push(int, char*)", InfoStr(f.GetSignature(true)));
    EXPECT_EQ("int push(int, char*)", InfoStr(f.GetSignature(false)));
    // The names are left out only while the signature is printed.
    EXPECT_EQ("int a", InfoStr(f.GetParams()->GetChild(0)->AsString()));

    // With true, a constructor's signature starts with a blank where the missing return type
    // stands; with false it does not.
    FuncInfoBuilder ctor(cls, nullptr, "Stack");
    ctor.AddArgs("int n");
    EXPECT_EQ(" Stack(int)", InfoStr(ctor.GetFunc()->GetSignature(true)));
    EXPECT_EQ("Stack(int)", InfoStr(ctor.GetFunc()->GetSignature(false)));
}

// Builds a class definition by hand over the scanned tokens of "class X { }". The body's last
// token is the closing brace, which ClassInfoBuilder uses as its insertion point, and written text
// goes in just before it.
TEST(ClassInfoBuilder, WriteChildInsertsBeforeTheClosingBrace)
{
    Scanned s("class X { }");
    NodeKeyword key(s("class"));
    NodeClassDef def(*new NodeClassDecl(key, *s.Id("X")));
    NodeBlock body(s("{"));
    // Binding the block to the closing brace is what lets GetInsertionToken find that brace
    // through the definition.
    body.SetLastToken(*s("}"));
    def.SetBody(&body);
    // The definition creates its ClassInfo and points it back at itself.
    ClassInfo& info = def.GetClassInfo();
    EXPECT_EQ(&def, info.GetDef());

    ClassInfoBuilder cls(info);
    EXPECT_EQ(s("}"), cls.GetInsertionToken());
    // WriteChild returns a token of the written text, checked here only for its type and language.
    Lex::Token* written = cls.WriteChild(Str("int n;\n"));
    ASSERT_NE(nullptr, written);
    EXPECT_EQ(98, written->type);
    EXPECT_EQ(Lex::Token::cpp_id, written->language);
    // The member sits right after the blank before the brace, and no blank is added after it.
    EXPECT_EQ("class X { int n;\n}", s.Text());

    FuncInfoBuilder outOfLine(cls, "void", "f");
    outOfLine.Write(); // not inline: not written
    FuncInfoBuilder inlined(cls, "void", "g");
    inlined.SetAccessType(ACCESS_PROTECTED);
    inlined.SetInline();
    inlined.SetBody("return;");
    inlined.Write();
    // The access label, the signature and the body are written before the brace, after the member
    // written earlier.
    EXPECT_EQ("class X { int n;\nprotected: void g(){\nreturn;}}", s.Text());

    ClassInfo textOnly(N("Y"));
    // A ClassInfo with no definition has no insertion token, so WriteChild returns null.
    EXPECT_EQ(nullptr, ClassInfoBuilder(textOnly).WriteChild(Str("x")));
}

// The last flag of AddMemberVar chooses public over the default private. AddBase does not merge
// duplicates: adding A twice gives two IsA entries, each a bare info without children.
TEST(ClassInfoBuilder, MemberVariablesAndBases)
{
    ClassInfoBuilder cls(Str("X"));
    MemberVarInfo* hidden = cls.AddMemberVar("int", "n", false);
    MemberVarInfo* shown = cls.AddMemberVar("Foo*", "p", true);
    EXPECT_EQ(ACCESS_PRIVATE, hidden->GetAccess());
    EXPECT_EQ(ACCESS_PUBLIC, shown->GetAccess());
    EXPECT_TRUE(shown->IsField());
    EXPECT_FALSE(shown->IsMethod());
    // A member variable answers itself as its VarDeclInfo, and its type child in slot 0 as its
    // TypeInfo.
    EXPECT_EQ(shown, shown->GetVarDeclInfo());
    EXPECT_EQ(shown->GetType(), shown->GetTypeInfo());
    EXPECT_EQ(shown->GetType(), shown->GetChild(0));
    cls.AddBase("A");
    cls.AddBase("A");
    EXPECT_EQ(2, cls.GetClass()->GetIsA().GetCount());
    EXPECT_EQ(0, cls.GetClass()->GetIsA()[0]->GetChildCount());
}

// Files and plain variables print only their name, through AsString and through the current
// SourceCodePrinter alike.
TEST(Info, FilesAndPlainVariablesPrintTheirName)
{
    FileInfo file(N("Main.h"));
    VarDeclInfo var(N("v"));
    var.SetType(Type("int"));
    EXPECT_EQ("Main.h", InfoStr(file.AsString()));
    EXPECT_EQ("v", InfoStr(var.AsString()));
    // The printer is handed the base Info reference and must still print the file name.
    Info* asInfo = &file;
    Str out;
    SourceCodePrinter::GetCurrent().Print(*asInfo, out);
    EXPECT_EQ("Main.h", InfoStr(out));
}

} // namespace

namespace {

// Makes a list whose parameters take each key's text as their type name, then attaches the keys as
// well. Lists made without keys, as list() does below, are compared type by type.
ParamListInfo* Keyed(std::vector<Str> keys)
{
    ParamListInfo* params = Params({});
    for (size_t i = 0; i < keys.size(); ++i)
        params->AddChild(*N("p"), *Type(keys[i].GetBuffer()));
    params->SetKeys(std::move(keys));
    return params;
}

// What FindFuncInfo answers, by a walk over every member in order.
FuncInfo* FindByWalk(ClassInfo& cls, Name& name, AOPInfo::AopTypes aop, ParamListInfo* params, bool destructor,
                     char const* qualifiers, char const* templateKey)
{
    // The reference rules, in order: skip empty slots and non-functions, and require the same Name
    // object and aop type. With a list, the destructor mark and SameParams must also match. A
    // non-null qualifier or template key must compare equal. The first member that passes, in
    // child order, is the answer.
    for (int i = 0; i < cls.GetChildCount(); ++i) {
        // Non-function members are expected to give no FuncInfo, so they are skipped like empty
        // slots.
        FuncInfo* func = cls.GetChild(i) ? cls.GetChild(i)->GetFuncInfo() : nullptr;
        if (!func || func->GetName() != &name || func->GetAopType() != aop)
            continue;
        if (params && (func->IsDestructor() != destructor || !func->SameParams(*params)))
            continue;
        if ((qualifiers && !(func->GetQualifiers() == qualifiers))
            || (templateKey && !(func->GetTemplateKey() == templateKey)))
            continue;
        return func;
    }
    return nullptr;
}

} // namespace

// Overloads are looked up among those of their signature: generated members
// and queries (keyed and type-by-type parameter lists, qualifiers, template
// keys, destructor marks, lists given again after a look-up) find what a
// walk over all members finds, and equal signatures hash alike.
TEST(InfoWithMembers, FindFuncInfoBySignatureAgreesWithAWalk)
{
    // The texts that keys, qualifiers and template heads are drawn from. Several keys share a base
    // type (int, int*, const int&), so lists that are nearly equal come up often.
    char const* keys[] = {"int", "int*", "const int&", "T<1>", "T<2>", "char", "void*"};
    char const* quals[] = {"", "const", "&&", "const &"};
    char const* heads[] = {"", "template<class T>", "template<int N>"};
    // A fixed seed makes every run draw the same sequence, so a failure reported by round and
    // member can be replayed.
    unsigned seed = 12345;
    auto pick = [&](unsigned n) {
        // A linear congruential step; the upper bits taken modulo n give a value in [0, n).
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    // Makes lists of 0 to 2 keys; about one in eight is built without keys.
    auto list = [&]() {
        std::vector<Str> k;
        for (unsigned n = pick(3); n-- > 0;)
            k.push_back(keys[pick(7)]);
        if (pick(8) == 0) {
            // No keys: compared type by type.
            ParamListInfo* params = Params({});
            for (Str const& key : k)
                params->AddChild(*N("p"), *Type(key.GetBuffer()));
            return params;
        }
        return Keyed(k);
    };
    // Each of 20 rounds adds 60 members and runs 4 random queries after every addition, so
    // look-ups meet every intermediate state of the class.
    for (int round = 0; round < 20; ++round) {
        ClassInfo cls(N("C"));
        std::vector<FuncInfo*> funcs;
        for (int i = 0; i < 60; ++i) {
            // The name is f or g, picked at random, so many members share a name and only the
            // signature can tell them apart.
            FuncInfo* func = new FuncInfo(N(pick(2) ? "f" : "g"));
            func->SetParams(list());
            func->SetQualifiers(quals[pick(4)]);
            func->SetTemplateKey(heads[pick(3)]);
            // About one member in ten is marked as a destructor.
            func->SetDestructor(pick(10) == 0);
            cls.AddChild(func);
            funcs.push_back(func);
            // Given again once indexed: its own list changes.
            if (i > 0 && pick(6) == 0)
                funcs[pick(static_cast<unsigned>(funcs.size()))]->SetParams(list());
            for (int q = 0; q < 4; ++q) {
                Name& name = *N(pick(2) ? "f" : "g");
                ParamListInfo* params = list();
                char const* qual = quals[pick(4)];
                char const* head = heads[pick(3)];
                bool const destructor = pick(10) == 0;
                // Each query compares the reference walk with FindFuncInfo, and the message names
                // the round and member for replay.
                EXPECT_EQ(FindByWalk(cls, name, AOPInfo::AOP_NONE, params, destructor, qual, head),
                          cls.FindFuncInfo(name, AOPInfo::AOP_NONE, params, destructor, qual, head))
                    << "round " << round << " member " << i;
            }
        }
        // Equal signatures hash alike; of these few, different ones differ.
        for (FuncInfo* a : funcs)
            for (FuncInfo* b : funcs) {
                // When SignatureHash returns false for either side, that pair is skipped.
                uint32_t ha = 0, hb = 0;
                if (!SignatureHash(a->GetParams(), a->GetQualifiers(), a->GetTemplateKey(), ha)
                    || !SignatureHash(b->GetParams(), b->GetQualifiers(), b->GetTemplateKey(), hb))
                    continue;
                // Equal here means the same list under SameParams plus equal qualifier and
                // template key strings. The hashes must agree exactly when this holds.
                bool const same = a->SameParams(*b->GetParams()) && a->GetQualifiers() == b->GetQualifiers()
                                  && a->GetTemplateKey() == b->GetTemplateKey();
                EXPECT_EQ(same, ha == hb) << InfoStr(a->GetParams()->TypesAsString()) << " / "
                                           << InfoStr(b->GetParams()->TypesAsString());
            }
    }
}
