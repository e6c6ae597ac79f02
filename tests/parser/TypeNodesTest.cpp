/*
 * Tests the parser's type node, which holds a type's name token and its modifier nodes. The node
 * keeps a TypeInfo whose flags come from those modifiers, and deleting modifiers or the whole type
 * edits the scanned token list. Each test scans a source line into a Scanned object and builds
 * nodes over its tokens by hand, so child order, first token and the text left after a deletion
 * can be checked against those tokens. A last test prints variable declarations and brace nodes.
 */
#include "Scanned.h"

#include "base/Name.h"
#include "parser/NodeBrace.h"
#include "parser/NodeModifier.h"
#include "parser/NodeType.h"
#include "parser/NodeVarDecl.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string TypeStr(Str const& text)
{
    return text.GetBuffer();
}

// Gives "<null>" for a null node or a node without a name, so tests compare names without checking
// for null first.
std::string TypeNodeName(Node* node)
{
    Name* name = node ? node->GetName() : nullptr;
    return name ? name->c_str() : "<null>";
}

// A type over the simple-type token `name`, with modifier nodes on the
// given tokens added in order.
NodeType* SimpleType(Scanned& s, char const* name, std::initializer_list<char const*> modifiers)
{
    // The nodes take their tokens from s, so deleting them changes what s.Text() shows.
    NodeType* type = new NodeType(*new NodeToken(s(name)));
    Array<NodeModifier*> list;
    for (char const* text : modifiers)
        list.Add(new NodeModifier(s(text)));
    // All modifiers go in at once, in the order given.
    type->AddModifiers(list);
    return type;
}

TEST(NodeType, ModifiersGoInFrontOfTheNameInReverseOrderAndConstBehind)
{
    Scanned s("static virtual int const f();");
    NodeType* type = SimpleType(s, "int", {"static", "virtual", "const"});
    // AddModifiers puts each modifier in front of the ones before it and puts const behind the
    // name: static, virtual, const give virtual, static, int, const.
    ASSERT_EQ(4, type->GetChildCount());
    EXPECT_EQ(s("virtual"), type->GetChild(0)->GetToken());
    EXPECT_EQ(s("static"), type->GetChild(1)->GetToken());
    EXPECT_EQ(s("int"), type->GetChild(2)->GetToken());
    EXPECT_EQ(s("const"), type->GetChild(3)->GetToken());
    // The node's name is its first child's, virtual, while the type info keeps int.
    EXPECT_EQ("virtual", TypeNodeName(type));
    // GetFirstToken goes by the order of the tokens in the source, so it gives static, not the
    // token of the first child.
    EXPECT_EQ(s("static"), type->GetFirstToken());
    TypeInfo& info = type->GetTypeInfo();
    EXPECT_EQ("int", std::string(info.GetNameText()));
    EXPECT_TRUE(info.IsStatic() && info.IsVirtual() && info.IsConst());
    EXPECT_FALSE(info.IsInline() || info.IsAbstract());
    EXPECT_EQ(s("virtual"), type->GetModifier(Lex::TOK_VIRTUAL)->GetToken());
    // A modifier is found by its kind or by its whole text, so the prefix "stat" finds nothing.
    EXPECT_EQ(s("static"), type->GetModifier("static")->GetToken());
    EXPECT_EQ(nullptr, type->GetModifier(Lex::TOK_INLINE));
    EXPECT_EQ(nullptr, type->GetModifier("stat"));
}

TEST(NodeType, FirstTokenLooksTenTokensAheadAndSkipsUnlinkedModifiers)
{
    Scanned near("const int a;");
    EXPECT_EQ(near("const"), SimpleType(near, "int", {"const"})->GetFirstToken());

    // Three comments and their blanks put the name more than ten tokens on.
    Scanned far("const /* a */ /* b */ /* c */ int a;");
    EXPECT_EQ(far("int"), SimpleType(far, "int", {"const"})->GetFirstToken());

    Scanned removed("virtual void f();");
    NodeType* type = SimpleType(removed, "void", {"virtual"});
    // The modifier's token is no longer in the list, so it is skipped and the name token counts as
    // first.
    removed("virtual")->delete_token();
    EXPECT_EQ(removed("void"), type->GetFirstToken());

    Scanned named("static Foo x;");
    NodeID* id = named.Id("Foo");
    id->AddModifier(*new NodeModifier(named("static")));
    // A type built from an identifier node takes that node's name and, through AddModifiers, its
    // modifiers.
    NodeType fromId(*id);
    fromId.AddModifiers(id->GetModifiers());
    EXPECT_EQ("Foo", std::string(fromId.GetTypeInfo().GetNameText()));
    EXPECT_EQ(named("static"), fromId.GetFirstToken());

    // With no name token and no modifiers there is no first token.
    NodeType empty(*new NodeToken(nullptr));
    EXPECT_EQ(nullptr, empty.GetFirstToken());
}

TEST(NodeType, DeleteModifierRemovesTokenNodeAndIdEntryButKeepsFlags)
{
    Scanned s("virtual override Foo f();");
    NodeID* id = s.Id("Foo");
    id->AddModifier(*new NodeModifier(s("virtual")));
    id->AddModifier(*new NodeModifier(s("override")));
    NodeType type(*id);
    type.AddModifiers(id->GetModifiers());

    type.DeleteModifier(Lex::TOK_STATIC); // not carried: nothing happens
    EXPECT_EQ("virtual override Foo f();", s.Text());
    EXPECT_EQ(3, type.GetChildCount());

    type.DeleteModifier(Lex::TOK_OVERRIDE);
    // Deleting override removes its token, its child node and its entry on the id. Both blanks
    // that surrounded it stay, and the virtual flag in the type info is kept.
    EXPECT_EQ("virtual  Foo f();", s.Text());
    EXPECT_EQ(2, type.GetChildCount());
    EXPECT_EQ(1, type.GetModifiers().GetCount());
    EXPECT_EQ(nullptr, type.GetModifier(Lex::TOK_OVERRIDE));
    EXPECT_FALSE(id->HasModifier(Lex::TOK_OVERRIDE));
    EXPECT_TRUE(id->HasModifier(Lex::TOK_VIRTUAL));
    EXPECT_TRUE(type.GetTypeInfo().IsVirtual());

    NodeModifier stranger(s("f"));
    // A modifier that is not one of the type's, or null, leaves the text as it was.
    type.DeleteModifier(&stranger);
    type.DeleteModifier(static_cast<NodeModifier*>(nullptr));
    EXPECT_EQ("virtual  Foo f();", s.Text());
}

TEST(NodeType, DeleteUnlinksTheTokensOfAllChildren)
{
    Scanned s("static int* f();");
    NodeType* type = SimpleType(s, "int", {"static"});
    type->AddChild(new NodeOperator(s("*")));
    // Delete unlinks the tokens of the name, the modifier and the added operator, leaves their
    // blanks in place and empties the node.
    type->Delete();
    EXPECT_EQ("  f();", s.Text());
    EXPECT_EQ(0, type->GetChildCount());
    EXPECT_EQ(nullptr, type->GetFirstToken());
}

TEST(Nodes, Texts)
{
    Scanned s("int a, b; int c[]; (x y) 7");
    NodeVarDecl pair(new NodeType(*new NodeToken(s("int"))));
    pair.GetVariableList()->AddChild(new NodeAssignment(s.Id("a")));
    pair.GetVariableList()->AddChild(new NodeAssignment(s.Id("b")));
    // PrintChilds joins the variables with a comma and no blank.
    EXPECT_EQ("int a,b", TypeStr(pair.PrintChilds()));
    EXPECT_EQ(&pair, pair.GetVariableList()->GetDecl());

    NodeType* arrayType = new NodeType(*new NodeToken(s("int", 1)));
    NodeSquareBrace* bound = new NodeSquareBrace(s("["));
    // The bracket node spans from [ to ], so it prints as [] after the variable.
    bound->SetLastToken(*s("]"));
    arrayType->AddChild(bound);
    NodeVarDecl array(arrayType);
    array.GetVariableList()->AddChild(new NodeAssignment(s.Id("c")));
    EXPECT_EQ("int c[]", TypeStr(array.AsString()));

    NodeRoundBrace round(s("("));
    round.AddChild(s.Id("x"));
    round.AddChild(s.Id("y"));
    EXPECT_EQ("(x y)", TypeStr(round.AsString()));
    EXPECT_EQ(nullptr, round.GetName());
    // A value node prints the fixed word Value, not its token's text.
    EXPECT_EQ("Value", TypeStr(NodeValue(s("7")).AsString()));

    // The inserted text lands right after the opening parenthesis, while a default-built block
    // inserts nothing and returns null.
    Lex::Token* inserted = round.InsertExpression("z");
    ASSERT_NE(nullptr, inserted);
    EXPECT_EQ(s("("), inserted->prev());
    EXPECT_EQ(nullptr, NodeBlock().InsertExpression("z"));
}

} // namespace
