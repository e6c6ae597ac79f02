/*
 * Tests the ClassDB store and the SimpleTU built on it: classes kept by qualified name and grouped
 * under their simple name, function declarations found either by object identity or by a
 * name-and-parameter match, and member variables found by exact name. The last test shows how
 * CParserState sends namespaces, classes and functions to the translation unit and project
 * databases. The helpers build nodes straight over the tokens of a Scanned text, with no parsing,
 * so each test controls exactly which token and qualified name a node carries.
 */
#include "ParseState.h"

#include "base/Name.h"
#include "parser/ClassDB.h"
#include "parser/Info.h"
#include "parser/NodeBrace.h"
#include "parser/NodeClassDecl.h"
#include "parser/NodeClassDef.h"
#include "parser/NodeFuncDecl.h"
#include "parser/NodeFuncDef.h"
#include "parser/NodeFuncParams.h"
#include "parser/NodeKeyword.h"
#include "parser/NodeNSDef.h"
#include "parser/NodeType.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// A class named by qualified over the first `class` and the name token.
NodeClassDef* Class(Scanned& s, char const* name, int n, char const* qualified)
{
    Lex::Token* token = s(name, n);
    // The qualified name is given separately from the token text, so two nodes over different
    // tokens can share one qualified name.
    NodeID* id = new NodeID(token, token, QualName::GetName(qualified));
    return new NodeClassDef(*new NodeClassDecl(*new NodeKeyword(s("class")), *id));
}

// `void <name>()` over the tokens of the n-th occurrence of name.
NodeFuncDecl* FuncNamed(Scanned& s, InfoWithMembers& owner, char const* name, int n = 0)
{
    Lex::Token* token = s(name, n);
    // Relies on the two tokens after the name being ( and ), which the brace spans.
    NodeRoundBrace* brace = new NodeRoundBrace(token->next());
    brace->SetLastToken(*token->next()->next());
    NodeFuncParams* params = new NodeFuncParams(brace);
    // The parameter list info is set up before the declaration is built over it.
    params->InitParamListInfo();
    NodeType* type = new NodeType(*new NodeToken(s("void")));
    NodeID* id = new NodeID(token, token, QualName::GetName(name));
    return new NodeFuncDecl(owner, type, nullptr, *id, *params, nullptr);
}

} // namespace

TEST(ClassDB, SameQualifiedClassOnceSameSimpleNameInTwoNamespacesTwice)
{
    Scanned s("class A A A B");
    ClassDB db;
    NodeClassDef* first = Class(s, "A", 0, "N::A");
    db.AddClass(*first);
    db.AddClass(*Class(s, "A", 1, "N::A"));
    db.AddClass(*first);
    // A second node with the same qualified name, or the same node added again, does not add a
    // class.
    EXPECT_EQ(1, db.GetClassCount());

    NodeClassDef* other = Class(s, "A", 2, "M::A");
    db.AddClass(*other);
    db.AddClass(*Class(s, "B", 0, "B"));
    // M::A differs from N::A in qualified name, so it counts as a third class beside B.
    EXPECT_EQ(3, db.GetClassCount());

    Array<NodeClassDef*> values;
    db.GetClasses().GetAllValues(values);
    ASSERT_EQ(3, values.GetCount());
    Array<Name*> names;
    db.GetClasses().GetAllNames(names);
    // Names are grouped by simple name, so the three classes fall under two names, A and B.
    ASSERT_EQ(2, names.GetCount());
    std::set<std::string> texts;
    for (int i = 0; i < names.GetCount(); ++i)
        texts.insert(names[i]->c_str());
    EXPECT_EQ((std::set<std::string>{"A", "B"}), texts);

    // Within one name the definitions keep their order of addition.
    auto* entry = db.GetClasses().Find(Name::GetName("A"));
    ASSERT_NE(nullptr, entry);
    ASSERT_EQ(2, entry->GetValue().GetCount());
    EXPECT_EQ(first, entry->GetValue()[0]);
    EXPECT_EQ(other, entry->GetValue()[1]);
    EXPECT_EQ(values[0], db.GetClasses().GetFirstValue());

    ClassDB empty;
    EXPECT_EQ(nullptr, empty.GetClasses().GetFirstValue());
    EXPECT_EQ(0, empty.GetClassCount());
}

TEST(ClassDB, FunctionLookups)
{
    Scanned s("void f() void g() void f()");
    ClassInfo a(Name::GetName("A"));
    ClassInfo b(Name::GetName("B"));
    ClassDB db;
    // An empty database holds no function object.
    EXPECT_FALSE(db.HasFuncObject(*new FuncInfo(Name::GetName("f"))));

    NodeFuncDecl* f = FuncNamed(s, a, "f");
    NodeFuncDecl* g = FuncNamed(s, a, "g");
    db.AddFuncDecl(*f);
    db.AddFuncDecl(*g);
    EXPECT_EQ(2, db.GetFuncDeclCount());
    EXPECT_EQ(0, db.GetFuncDefCount());

    // A second declaration of f elsewhere: the same function by name and
    // parameters, but another info object.
    NodeFuncDecl* otherF = FuncNamed(s, b, "f", 1);
    // HasFuncObject compares identity, while GetFuncDecl matches otherF's info to f by name and
    // parameters.
    EXPECT_TRUE(db.HasFuncObject(*f->GetInfo()));
    EXPECT_FALSE(db.HasFuncObject(*otherF->GetInfo()));
    EXPECT_EQ(f, db.GetFuncDecl(*otherF->GetInfo()));
    EXPECT_EQ(g, db.GetFuncDecl(*g->GetInfo()));
    // A bare info carrying only the name f matches no declaration, so a match needs more than the
    // name.
    EXPECT_EQ(nullptr, db.GetFuncDecl(FuncInfo(Name::GetName("f"))));

    // The string look-up finds a declaration by its name alone.
    EXPECT_EQ(g, db.GetFuncDecl("g"));
    EXPECT_EQ(nullptr, db.GetFuncDecl("h"));
}

TEST(ClassDB, FunctionLookupsFollowRemovalsAndRenames)
{
    Scanned s("void f() void g() void f() void g()");
    ClassInfo a(Name::GetName("A"));
    ClassInfo b(Name::GetName("B"));
    ClassDB db;
    NodeFuncDecl* f = FuncNamed(s, a, "f");
    NodeFuncDecl* g = FuncNamed(s, a, "g");
    NodeFuncDecl* otherF = FuncNamed(s, b, "f", 1);
    NodeFuncDecl* otherG = FuncNamed(s, b, "g", 1);
    db.AddFuncDecl(*f);
    db.AddFuncDecl(*g);
    db.AddFuncDecl(*f); // twice: one removal leaves it declared
    EXPECT_EQ(f, db.GetFuncDecl(*otherF->GetInfo()));

    // The list is f, g, f; removing index 0 leaves g, f, so f is still declared.
    db.RemoveFuncDecl(0);
    EXPECT_TRUE(db.HasFuncObject(*f->GetInfo()));
    EXPECT_EQ(f, db.GetFuncDecl(*otherF->GetInfo()));
    // Index 1 is now the last f, and removing it leaves only g.
    db.RemoveFuncDecl(1);
    EXPECT_FALSE(db.HasFuncObject(*f->GetInfo()));
    EXPECT_EQ(nullptr, db.GetFuncDecl(*otherF->GetInfo()));

    // A declaration renamed after a look-up is found under its new name only.
    EXPECT_EQ(g, db.GetFuncDecl(*otherG->GetInfo()));
    db.AddFuncDecl(*f);
    // After the re-add the list is g, f, so once g is renamed the match for f finds g first.
    g->Rename("f");
    EXPECT_EQ(g, db.GetFuncDecl(*otherF->GetInfo()));
    EXPECT_EQ(nullptr, db.GetFuncDecl(*otherG->GetInfo()));
}

TEST(ClassDB, FieldByExactName)
{
    ClassDB db;
    MemberVarInfo* ab = new MemberVarInfo(Name::GetName("ab"));
    MemberVarInfo* a = new MemberVarInfo(Name::GetName("a"));
    MemberVarInfo* again = new MemberVarInfo(Name::GetName("a"));
    db.AddMemberVar(*ab);
    db.AddMemberVar(*a);
    db.AddMemberVar(*again);
    // Of the two infos named a, the first one added is returned, and ab is not returned for a.
    EXPECT_EQ(a, db.GetField("a"));
    EXPECT_EQ(ab, db.GetField("ab"));
    EXPECT_EQ(nullptr, db.GetField("abc"));
    EXPECT_EQ(nullptr, db.GetField(""));
}

TEST(SimpleTU, FirstTokenIsAnEmptyBlankAtTheHeadOfTheList)
{
    Scanned s("int x;");
    Lex::ErrorStream errors(std::cerr);
    SimpleTU tu(errors);
    // SimpleTU is itself the ClassDB that db() returns.
    EXPECT_EQ(tu.db(), static_cast<ClassDB*>(&tu));
    EXPECT_EQ(nullptr, tu.GetFirstToken());
    Lex::Token* first = s.unit.first();
    // SetFirstToken inserts a whitespace token ahead of the given token and makes it the head of
    // the unit's list.
    Lex::Token* blank = tu.SetFirstToken(first);
    EXPECT_EQ(blank, tu.GetFirstToken());
    EXPECT_EQ(blank, s.unit.first());
    EXPECT_EQ(first, blank->next());
    EXPECT_EQ(Lex::TOK_WHITESPACE, blank->type);
    EXPECT_TRUE(blank->language == Lex::Token::white_id);
    EXPECT_STREQ("", blank->text->text);
    // The inserted blank leaves the unit's text unchanged.
    EXPECT_EQ("int x;", s.Text());
}

TEST(ClassDB, RegistrationThroughTheParserState)
{
    ParseState p("namespace N { class A { class B { }; }; }");
    CParserState& state = p.state;
    Scanned& s = p.scanned;

    // Namespaces reach the project database only.
    NodeNSDef* ns = new NodeNSDef(*new NodeNSDecl(*s.Id("N")), new NodeBlock(s("{")));
    state.AddNS(*ns);
    // A namespace is counted in the project database and not in the translation unit.
    EXPECT_EQ(1, p.projectDB.GetNamespaceCount());
    EXPECT_EQ(0, p.tu.GetNamespaceCount());
    EXPECT_EQ(0, p.tu.GetNamespaces().GetCount());

    // A class outside classes reaches both; a nested one neither, but both
    // become children of the current block.
    NodeClassDef* a = new NodeClassDef(*new NodeClassDecl(*new NodeKeyword(s("class")), *s.Id("A")));
    state.AddClass(*a);
    EXPECT_EQ(1, p.projectDB.GetClassCount());
    EXPECT_EQ(1, p.tu.GetClassCount());
    EXPECT_EQ(a, state.GetClassState().GetLastClass());
    // The class becomes a child of the file node, the current block.
    EXPECT_EQ(p.fileNode, a->GetParent());

    // Inside A's class scope, a nested class is not added to either database.
    state.EnterScope(*new ClassScope(*a));
    NodeClassDef* b = new NodeClassDef(*new NodeClassDecl(*new NodeKeyword(s("class", 1)), *s.Id("B")));
    state.AddClass(*b);
    EXPECT_EQ(1, p.projectDB.GetClassCount());
    EXPECT_EQ(1, p.tu.GetClassCount());
    EXPECT_EQ(b, state.GetClassState().GetLastClass());

    // A definition registers its declaration as well.
    ClassInfo owner(Name::GetName("A"));
    Scanned f("void f()");
    NodeFuncDecl* decl = FuncNamed(f, owner, "f");
    state.AddFuncDef(*new NodeFuncDef(*decl, nullptr, nullptr));
    state.AddFuncDecl(*FuncNamed(f, owner, "f"));
    // The definition's own declaration plus the separate AddFuncDecl give two declarations in the
    // translation unit.
    EXPECT_EQ(1, p.tu.GetFuncDefCount());
    EXPECT_EQ(2, p.tu.GetFuncDeclCount());
    EXPECT_EQ(1, p.projectDB.GetFuncDefCount());
    // The project database gets the definition's declaration first.
    EXPECT_EQ(decl, p.projectDB.GetFuncDecls()[0]);
}
