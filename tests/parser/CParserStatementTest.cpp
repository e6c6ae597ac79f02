/*
 * Tests how the statement parser builds nodes from tokens: declarations with one or more
 * declarators, types carrying pointer, reference and array marks, operator names with their
 * parameter brackets, template heads, and the qualified names gathered from pending identifier
 * tokens. Each test builds a ParseState over a source text. It then either feeds every token
 * through Feed, or drives CParserState calls one token at a time with MoveTo. The checks read the
 * translation unit database, the project database, the node window and the pending-name record
 * that the parser shares across calls.
 */
#include "ParseState.h"

#include "base/Name.h"
#include "parser/Info.h"
#include "parser/NodeBrace.h"
#include "parser/NodeClassDecl.h"
#include "parser/NodeClassDef.h"
#include "parser/NodeID.h"
#include "parser/NodeKeyword.h"
#include "parser/NodeModifier.h"
#include "parser/NodeTemplateDef.h"
#include "parser/NodeType.h"
#include "parser/NodeVarDecl.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Walks the whole text as the parse driver does and hands each token to the
// current parser.
void Feed(ParseState& p)
{
    CParserState& state = p.state;
    // Tokens with the pre_id or dir_id language are skipped, so only the remaining tokens reach
    // the parser.
    while (Lex::Token* t = state.GetCursor().NextToken()) {
        if (t->language == Lex::Token::pre_id || t->language == Lex::Token::dir_id)
            continue;
        // ProcessToken takes no argument, so the parser works on the cursor's current token, which
        // NextToken has just advanced to.
        state.GetParser().ProcessToken();
    }
}

std::string NameOf(Node* node)
{
    Name* name = node ? node->GetName() : nullptr;
    return name ? name->c_str() : "<null>";
}

// The declaration of a member variable made at `;`.
NodeVarDecl* DeclOf(MemberVarInfo* info)
{
    // Returns null for a missing info, node or parent, so a test can assert on the result instead
    // of dereferencing null.
    if (!info || !info->GetNode() || !info->GetNode()->GetParent())
        return nullptr;
    // The info's node sits directly under a NodeVariableList, and the static_cast relies on that
    // layout to reach the declaration that owns every declarator of the statement.
    return static_cast<NodeVariableList*>(info->GetNode()->GetParent())->GetDecl();
}

} // namespace

TEST(StatementAssembly, QualifiedTypeAndDeclarator)
{
    ParseState p("A::B x;");
    Feed(p);
    ASSERT_EQ(1, p.tu.GetMemberVars().GetCount());
    MemberVarInfo* x = p.tu.GetField("x");
    ASSERT_NE(nullptr, x);
    NodeVarDecl* decl = DeclOf(x);
    ASSERT_NE(nullptr, decl);
    NodeType* type = decl->GetType();
    ASSERT_NE(nullptr, type);
    ASSERT_EQ(NT_ID, type->GetChild(0)->GetKind());
    NodeID* id = static_cast<NodeID*>(type->GetChild(0));
    // The ID node covers the whole qualified run, from A through B, and its qualified name gets a
    // leading "::" for file scope.
    EXPECT_EQ(p.scanned("A"), id->GetFirstToken());
    EXPECT_EQ(p.scanned("B"), id->GetLastToken());
    EXPECT_STREQ("::A::B", id->GetQualName()->c_str());
    // The member's type info keeps only the last part of the name, B, not the full A::B.
    EXPECT_STREQ("B", x->GetType()->GetNameText());
    // The pending name maps the token B back to the ID node made for the whole run.
    EXPECT_EQ(id, p.state.GetPendingName().GetIdNode(*p.scanned("B")));
    EXPECT_EQ(p.fileScope, decl->GetScope());
}

TEST(StatementAssembly, TwoDeclaratorsShareOneDeclaration)
{
    ParseState p("int a, b;");
    p.state.GetClassState().OnAccessModifier(Lex::TOK_PUBLIC);
    Feed(p);
    // Each declarator is registered in both the project database and the translation unit.
    ASSERT_EQ(2, p.projectDB.GetMemberVars().GetCount());
    ASSERT_EQ(2, p.tu.GetMemberVars().GetCount());
    MemberVarInfo* a = p.projectDB.GetMemberVars()[0];
    MemberVarInfo* b = p.projectDB.GetMemberVars()[1];
    EXPECT_STREQ("a", a->GetNameText());
    EXPECT_STREQ("b", b->GetNameText());
    // Member variables are private whatever the access keyword says.
    EXPECT_EQ(ACCESS_PRIVATE, a->GetAccess());
    EXPECT_EQ(ACCESS_PRIVATE, b->GetAccess());
    NodeVarDecl* decl = DeclOf(a);
    ASSERT_NE(nullptr, decl);
    EXPECT_EQ(decl, DeclOf(b));
    // Both declarators sit in one variable list under a single declaration.
    EXPECT_EQ(2, decl->GetVariableList()->GetChildCount());
    EXPECT_EQ(a->GetType(), b->GetType());
    // The shared type info has b, the last declarator, as its parent.
    EXPECT_EQ(b, a->GetType()->GetParent());
    EXPECT_STREQ("int", a->GetType()->GetNameText());
}

TEST(StatementAssembly, OperatorNameAndParameterInItsBracket)
{
    ParseState p("bool operator ==(X& o);");
    Feed(p);
    Node* node = p.state.GetPendingName().GetIdNode(*p.scanned("=="));
    ASSERT_NE(nullptr, node);
    NodeID* id = static_cast<NodeID*>(node);
    // The name text joins the operator keyword and the spelled operator token with one space.
    EXPECT_EQ("operator ==", NameOf(id));
    EXPECT_STREQ("::operator ==", id->GetQualName()->c_str());
    EXPECT_EQ(p.scanned("operator"), id->GetFirstToken());
    EXPECT_EQ(p.scanned("operator"), id->GetLastToken());

    // The parameter is declared under the bracket and makes no member.
    EXPECT_EQ(0, p.tu.GetMemberVars().GetCount());
    Node* o = p.state.GetPendingName().GetIdNode(*p.scanned("o"));
    ASSERT_NE(nullptr, o);
    ASSERT_NE(nullptr, o->GetParent());
    // Two steps up from o: its parent is the declarator, and that declarator's parent is the
    // variable list holding the parameter's declaration.
    NodeVarDecl* param = static_cast<NodeVariableList*>(o->GetParent()->GetParent())->GetDecl();
    ASSERT_NE(nullptr, param);
    ASSERT_NE(nullptr, param->GetParent());
    ASSERT_EQ(NT_ROUND_BRACE, param->GetParent()->GetKind());
    NodeRoundBrace* brace = static_cast<NodeRoundBrace*>(param->GetParent());
    EXPECT_EQ(id, brace->GetPrecedingNode());
    EXPECT_EQ(p.scanned(")"), brace->GetLastToken());
    EXPECT_EQ(TypeInfo::REFERENCE, param->GetType()->GetTypeInfo().GetIndirection());
    EXPECT_EQ(nullptr, param->GetScope());
}

TEST(StatementAssembly, PointerAndReferenceMarksGoToTheType)
{
    // A null mark means no trailing operator node is expected on the type.
    struct Case {
        char const* text;
        char const* name;
        char const* mark;
        int indirection;
    } const cases[] = {
        {"Foo* p;", "p", "*", TypeInfo::POINTER},
        {"Foo& r;", "r", "&", TypeInfo::REFERENCE},
        {"int *q;", "q", "*", TypeInfo::POINTER},
        {"Foo v;", "v", nullptr, TypeInfo::BY_VALUE},
    };
    for (Case const& c : cases) {
        ParseState p(c.text);
        Feed(p);
        MemberVarInfo* info = p.tu.GetField(c.name);
        ASSERT_NE(nullptr, info) << c.text;
        EXPECT_EQ(c.indirection, info->GetType()->GetIndirection()) << c.text;
        NodeType* type = DeclOf(info)->GetType();
        // The pointer or reference mark is the type node's last child.
        Node* last = type->GetChild(type->GetChildCount() - 1);
        if (c.mark) {
            EXPECT_EQ(NT_OPERATOR, last->GetKind()) << c.text;
            EXPECT_EQ(p.scanned(c.mark), last->GetToken()) << c.text;
        } else {
            // A by-value type keeps only its name child.
            EXPECT_EQ(1, type->GetChildCount()) << c.text;
        }
    }
}

TEST(StatementAssembly, ModifiersGoToTheNextName)
{
    ParseState p("const Foo c;");
    Feed(p);
    MemberVarInfo* c = p.tu.GetField("c");
    ASSERT_NE(nullptr, c);
    // The const before Foo is applied to the type whose name follows it.
    EXPECT_TRUE(c->GetType()->IsConst());
    EXPECT_STREQ("Foo", c->GetType()->GetNameText());
}

TEST(StatementAssembly, TemplateHeadClosesAtItsMatchingGreaterAndWaitsForTheClass)
{
    ParseState p("template <class T, class U = A<B> > class C");
    Scanned& s = p.scanned;
    Feed(p);
    NodeTemplateDef* head = p.state.GetTemplateHead().GetClosed();
    ASSERT_NE(nullptr, head);
    EXPECT_EQ(nullptr, p.state.GetTemplateHead().GetOpen());
    EXPECT_EQ(s("template"), head->GetFirstToken());
    EXPECT_EQ(s("template"), head->GetTemplateToken());
    // The head ends at the second >, not at the one that closes the nested A<B>.
    EXPECT_EQ(s(">", 1), head->GetLastToken());

    // The class is built by hand over the third class token, since the first two are template
    // parameters.
    NodeClassDef* def = new NodeClassDef(*new NodeClassDecl(*new NodeKeyword(s("class", 2)), *s.Id("C")));
    p.state.AddClass(*def);
    // AddClass takes the closed head: the head becomes the declaration's template definition and
    // child, and the declaration's first token moves back to template.
    EXPECT_EQ(nullptr, p.state.GetTemplateHead().GetClosed());
    EXPECT_EQ(head, def->GetClassDecl()->GetTemplDef());
    EXPECT_EQ(def->GetClassDecl(), head->GetParent());
    EXPECT_EQ(s("template"), def->GetClassDecl()->GetFirstToken());

    // The end of the statement drops a head that no class took.
    ParseState q("template <class T> ; class D");
    Feed(q);
    EXPECT_EQ(nullptr, q.state.GetTemplateHead().GetClosed());
}

TEST(StatementAssembly, BracketsStandForTheirContentsInTheWindow)
{
    ParseState p("int f(a, b)");
    Feed(p);
    CParserState& state = p.state;
    // GetLastNode(1) is the newest node, and GetLastNode(2) is the one before it; here the bracket
    // stands in place of its contents a, b.
    Node* brace = state.GetWindow().GetLastNode(1);
    ASSERT_NE(nullptr, brace);
    ASSERT_EQ(NT_ROUND_BRACE, brace->GetKind());
    EXPECT_EQ(p.scanned(")"), static_cast<NodeRoundBrace*>(brace)->GetLastToken());
    EXPECT_EQ("f", NameOf(state.GetWindow().GetLastNode(2)));
    EXPECT_EQ(state.GetWindow().GetLastNode(2), static_cast<NodeRoundBrace*>(brace)->GetPrecedingNode());
    // The last identifier or operator, f, is 2 back from the newest node.
    EXPECT_EQ(2, state.GetWindow().GetLastIDOrOperatorPos());

    ParseState twice("g()()");
    Feed(twice);
    // Each bracket pair becomes its own node, so g()() leaves two distinct round braces after g.
    EXPECT_EQ(NT_ROUND_BRACE, twice.state.GetWindow().GetLastNode(1)->GetKind());
    EXPECT_EQ(NT_ROUND_BRACE, twice.state.GetWindow().GetLastNode(2)->GetKind());
    EXPECT_NE(twice.state.GetWindow().GetLastNode(1), twice.state.GetWindow().GetLastNode(2));
    EXPECT_EQ("g", NameOf(twice.state.GetWindow().GetLastNode(3)));

    // Square brackets right after a type become part of it (a size in them
    // would be the last node instead, and no variable is declared).
    ParseState array("int x[];");
    Feed(array);
    MemberVarInfo* x = array.tu.GetField("x");
    ASSERT_NE(nullptr, x);
    NodeType* type = DeclOf(x)->GetType();
    EXPECT_EQ(NT_SQUARE_BRACE, type->GetChild(type->GetChildCount() - 1)->GetKind());
}

TEST(StatementAssembly, StrayClosingBracketsChangeNothing)
{
    // The tokens are driven by hand so that the closing brackets arrive with nothing open.
    ParseState p("a ) ]");
    CParserState& state = p.state;
    ASSERT_TRUE(p.MoveTo("a"));
    state.OnIdToken();
    Node* id = state.CreateIDNode();
    int pos = state.GetWindow().GetPos();
    ASSERT_TRUE(p.MoveTo(")"));
    // Closing with no matching open bracket leaves the window position and newest node untouched.
    state.CloseRound();
    ASSERT_TRUE(p.MoveTo("]"));
    state.CloseSquare();
    EXPECT_EQ(pos, state.GetWindow().GetPos());
    EXPECT_EQ(id, state.GetWindow().GetNewest());
    EXPECT_EQ(id, state.GetWindow().GetLastNode(1));
}

TEST(StatementAssembly, BracketPushedOutOfTheWindowIsNotAddedAgain)
{
    ParseState p("f ( x )");
    CParserState& state = p.state;
    ASSERT_TRUE(p.MoveTo("f"));
    state.OnIdToken();
    ASSERT_TRUE(p.MoveTo("("));
    state.OpenRound();
    Node* brace = state.GetWindow().GetNewest();
    // More than a ring of nodes inside the bracket.
    for (int i = 0; i < 150; ++i)
        state.AddNode(*new NodeToken(p.scanned("x")));
    int pos = state.GetWindow().GetPos();
    ASSERT_TRUE(p.MoveTo(")"));
    state.CloseRound();
    // The brace has been pushed out of the window by the 150 nodes, so closing it adds nothing and
    // the window position stays put.
    EXPECT_EQ(pos, state.GetWindow().GetPos());
    EXPECT_NE(brace, state.GetWindow().GetLastNode(1));
    // Closing still pops the bracket from the statement's round-brace stack.
    EXPECT_TRUE(state.GetStatement().GetRoundBraces().IsEmpty());
}

TEST(StatementAssembly, IdentifierRunsAndDroppedNames)
{
    // Names of enclosing named blocks come first; a name after a literal or
    // another punctuation token starts afresh.
    ParseState p("x = a.b");
    CParserState& state = p.state;
    ASSERT_TRUE(p.MoveTo("x"));
    state.OnIdToken();
    ASSERT_TRUE(p.MoveTo("="));
    // The = is only moved over and never processed.
    ASSERT_TRUE(p.MoveTo("a"));
    state.OnIdToken();
    // Only a is pending, because x was dropped after the = came between them.
    EXPECT_EQ(1, state.GetPendingName().GetCount());
    EXPECT_EQ(p.scanned("a"), state.GetPendingName().GetAt(0));
    ASSERT_TRUE(p.MoveTo("b"));
    state.OnIdToken();
    // The . joins b onto the run that starts at a, giving two pending tokens.
    EXPECT_EQ(2, state.GetPendingName().GetCount());

    NodeBlock* body = new NodeBlock(nullptr);
    // The block's preceding node x supplies the enclosing name that comes first in the qualified
    // result.
    body->SetPrecedingNode(p.scanned.Id("x"));
    state.GetBlocks().Push(*body);
    Lex::Token* first = nullptr;
    Lex::Token* last = nullptr;
    // GetQualName appends c after the block name and the pending tokens, and reports the span of
    // the pending tokens through first and last.
    QualName* name = state.GetQualName(first, last, Name::GetName("c"));
    ASSERT_NE(nullptr, name);
    EXPECT_STREQ("::x::a::b::c", name->c_str());
    EXPECT_EQ(p.scanned("a"), first);
    EXPECT_EQ(p.scanned("b"), last);

    // Without pending tokens no node is made.
    state.GetPendingName().Clear();
    // An empty pending name gives no node.
    EXPECT_EQ(nullptr, state.CreateIDNode());
}
