/*
 * Unit tests for the node layer, each building tokens from a Snippet and wiring nodes by hand
 * without running the parser. They cover NodeToken names and token deletion, and how a node takes
 * its language from the file name of a nearby token. Further tests check scope lookup up the
 * parent chain, NodeID renaming of both its tokens and its qualified name, the token-range helpers
 * that unlink, copy and delete tokens, and NodePrinter headings by node kind.
 */
#include "Snippet.h"

#include "base/Name.h"
#include "parser/NodeID.h"
#include "parser/NodeModifier.h"
#include "parser/NodePrinter.h"
#include "parser/NodeToken.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string TextOf(Lex::Token* t)
{
    return t->text->text;
}

// "<null>" stands for a node without a name, so a comparison fails readably instead of crashing.
std::string NameOf(Node& node)
{
    Name* name = node.GetName();
    return name ? name->c_str() : "<null>";
}

// A node's name is the fixed text of its token type, not the token's text: the identifier Foo is
// named "<ID>". A node without a token is named "unknown".
TEST(NodeToken, NameIsTheFixedTextOfItsTokenType)
{
    Snippet s("Foo ::");
    NodeToken id(s[0]);
    NodeToken colons(s[1]);
    NodeToken none(nullptr);
    EXPECT_EQ("<ID>", NameOf(id));
    EXPECT_EQ("::", NameOf(colons));
    EXPECT_EQ("unknown", NameOf(none));
    EXPECT_EQ("<ID>", std::string(id.AsString()));
    EXPECT_EQ(&id, id.GetNodeToken());
}

TEST(NodeToken, DeleteTokensUnlinksTheTokenAndKeepsItAlive)
{
    Snippet s("a b");
    NodeToken node(s[1]);
    node.DeleteTokens();
    EXPECT_EQ(nullptr, node.GetToken());
    EXPECT_EQ("a ", s.Text());
    // The token is only taken out of its list; its text stays readable afterwards.
    EXPECT_EQ(nullptr, s[1]->list());
    EXPECT_EQ("b", TextOf(s[1]));
    // The node no longer holds a token, so the second call finds nothing to delete.
    node.DeleteTokens(); // nothing left to delete
}

// Extensions match regardless of case (".JAK", ".CPP", ".Ah"). A name without an extension, an
// empty or unknown extension, or a dot only in a directory name gives 0.
TEST(Node, LanguageComesFromTheExtensionOfTheTokensFile)
{
    static struct {
        char const* file;
        uint32_t language;
    } const cases[] = {
        {"src/Main.JAK", 6}, {"a.h", 1},     {"a.CPP", 1},  {"a.c", 1},    {"a.cs", 3},
        {"a.acc", 4},        {"a.Ah", 4},    {"a.java", 5}, {"Makefile", 0}, {"a.", 0},
        {"a.txt", 0},        {"dir.x/Make", 0},
    };
    for (auto const& c : cases) {
        Snippet s("x", c.file);
        NodeToken node(s[0]);
        EXPECT_EQ(c.language, node.GetLanguage()) << c.file;
    }
}

TEST(Node, LanguageSearchesBackwardsThenForwardsAndCachesOnlyAFind)
{
    // Only a has a file name, so the node on b finds it by searching backwards.
    Snippet back("a b");
    back[0]->location.setup(Lex::Filename("m.java"), 1);
    NodeToken onB(back[1]);
    EXPECT_EQ(5u, onB.GetLanguage());

    // Only b has a file name, so the node on a finds it by searching forwards.
    Snippet forward("a b");
    forward[1]->location.setup(Lex::Filename("m.h"), 1);
    NodeToken onA(forward[0]);
    EXPECT_EQ(1u, onA.GetLanguage());

    // A result of 0 is not cached, so a file name set later is picked up. A non-zero result is
    // kept even after the name changes again.
    Snippet make("x", "Makefile");
    NodeToken node(make[0]);
    EXPECT_EQ(0u, node.GetLanguage());
    make[0]->location.setup(Lex::Filename("x.jak"), 1);
    EXPECT_EQ(6u, node.GetLanguage()); // 0 was not cached
    make[0]->location.setup(Lex::Filename("x.h"), 1);
    EXPECT_EQ(6u, node.GetLanguage()); // a find is

    NodeToken none(nullptr);
    EXPECT_EQ(0u, none.GetLanguage());
}

TEST(Node, ScopeIsTheNearestOneUpTheParents)
{
    // The test only compares these pointers, so the addresses of two ints serve as two distinct
    // scopes.
    int a = 0, b = 0;
    Scope* outer = reinterpret_cast<Scope*>(&a);
    Scope* inner = reinterpret_cast<Scope*>(&b);
    Node decl(NT_VAR_DECL), type(NT_TYPE), top(NT_CLASS_DEF);
    NodeID id;
    top.AddChild(&decl);
    decl.AddChild(&type);
    type.AddChild(&id);
    EXPECT_EQ(nullptr, id.GetScope());
    top.SetScope(outer);
    EXPECT_EQ(outer, id.GetScope());
    // The nearest scope wins: decl's scope hides top's for id, while top keeps its own.
    decl.SetScope(inner);
    EXPECT_EQ(inner, id.GetScope());
    EXPECT_EQ(outer, top.GetScope());
}

// One NodeID::Rename case: the words are split at blanks into tokens, the id spans tokens
// first..last, and it starts named "A::B".
struct RenameCase {
    char const* words;
    int first, last;  // indexes of the id's range among the words, -1 for none
    char const* text; // null for a null text
    bool retoken;
    bool result;
    char const* tokens;   // the unit afterwards
    char const* qualName; // the id's names afterwards
    char const* name;
};

TEST(NodeID, Rename)
{
    // With retoken the tokens are rewritten; without it only the name changes. Over "A :: B",
    // "X::Y::Z" leaves the rightmost parts "Y::Z", and "C" replaces only the last name, giving
    // "A::C". A null text fails and changes nothing. An id without tokens fails with retoken but
    // succeeds without it.
    static RenameCase const cases[] = {
        {"A :: B", 0, 2, "X::Y::Z", true, true, "Y::Z", "::X::Y::Z", "Z"},
        {"A :: B", 0, 2, "C", true, true, "A::C", "::C", "C"},
        {"A :: B", 0, 2, "X::Y", false, true, "A::B", "::X::Y", "Y"},
        {"~ Foo", 1, 1, "~Bar", true, true, "~Bar", "::Bar", "Bar"},
        {"A :: ~ B", 0, 3, "N::~M", true, true, "N::~M", "::N::M", "M"},
        {":: B", 1, 1, "X::Y", true, true, "::Y", "::X::Y", "Y"},
        {"A :: B", 0, 2, nullptr, true, false, "A::B", "::A::B", "B"},
        {"", -1, -1, "X::Y", true, false, "", "::X::Y", "Y"},
        {"", -1, -1, "X::Y", false, true, "", "::X::Y", "Y"},
    };
    for (auto const& c : cases) {
        Snippet s(c.words, nullptr, false);
        Lex::Token* first = c.first < 0 ? nullptr : s[static_cast<size_t>(c.first)];
        Lex::Token* last = c.last < 0 ? nullptr : s[static_cast<size_t>(c.last)];
        NodeID id(first, last, QualName::GetName("A::B"));
        EXPECT_EQ(c.result, id.Rename(c.text, c.retoken)) << c.words << " / " << (c.text ? c.text : "null");
        EXPECT_EQ(c.tokens, s.Text()) << c.words;
        EXPECT_STREQ(c.qualName, id.GetQualName()->c_str()) << c.words;
        EXPECT_EQ(c.name, NameOf(id)) << c.words;
        EXPECT_EQ(c.name, std::string(id.AsString()));
    }
}

TEST(NodeID, RenameKeepsTokenTypes)
{
    Snippet s("A :: B", nullptr, false);
    NodeID id(s[0], s[2], QualName::GetName("A::B"));
    id.Rename("X::Y", true);
    // The token types stay as they were; only the text changes, and the new text is the interned
    // string for "X".
    EXPECT_EQ(50, s[0]->type);
    EXPECT_EQ(21, s[1]->type);
    EXPECT_EQ(s[0]->text, Lex::StrHashTable::insert("X")); // interned text
}

TEST(NodeID, HasModifier)
{
    Snippet s("pointcut f");
    Lex::Token* pointcut = s.Add(Lex::TOK_POINTCUT, "pointcut");
    NodeModifier modifier(pointcut);
    NodeID id(s[1], s[1], QualName::GetName("f"));
    // HasModifier looks only at modifiers added to the id, not at the tokens in front of it.
    EXPECT_FALSE(id.HasModifier(Lex::TOK_POINTCUT));
    id.AddModifier(modifier);
    EXPECT_TRUE(id.HasModifier(Lex::TOK_POINTCUT));
    EXPECT_FALSE(id.HasModifier(Lex::TOK_ADVICE));
}

TEST(TokenRange, DeleteAllTokensUnlinksOnlyAReachableRange)
{
    Snippet s("a b c d");
    // A range whose ends are out of order, or lie in two different lists, is left untouched, and
    // GetTokenCopy gives null for it.
    FirstAndLastToken wrongOrder(s[2], s[1]);
    wrongOrder.DeleteAllTokens();
    EXPECT_EQ("a b c d", s.Text());

    Snippet other("x");
    FirstAndLastToken twoLists(s[0], other[0]);
    twoLists.DeleteAllTokens();
    EXPECT_EQ("a b c d", s.Text());
    EXPECT_EQ(nullptr, twoLists.GetTokenCopy());
    EXPECT_EQ(nullptr, wrongOrder.GetTokenCopy());

    // Deleting b through c leaves the blanks around them.
    FirstAndLastToken range(s[1], s[2]);
    range.DeleteAllTokens();
    EXPECT_EQ("a  d", s.Text());
    EXPECT_EQ(s[1], range.GetFirstToken()); // the ends stay
    EXPECT_EQ("c", TextOf(s[2]));           // and alive

    range.DeleteAllTokens(); // no longer in a list: nothing
    EXPECT_EQ("a  d", s.Text());
}

TEST(TokenRange, NodeIDDeletesItsRange)
{
    Snippet s("int A :: B ;");
    NodeID id(s[1], s[3], QualName::GetName("A::B"));
    // The id removes exactly "A :: B", and the blanks on both sides remain.
    id.DeleteTokens();
    EXPECT_EQ("int  ;", s.Text());
}

TEST(TokenRange, CopyBeforeMovesTheFirstTokenToTheCopy)
{
    Snippet head("template < class T >");
    Snippet cls("class X {");
    FirstAndLastToken source(head[0], head[4]);
    FirstToken target;
    target.SetFirstToken(cls[0]);
    // The copy lands in front of the target's first token, and the target's first token moves to
    // the copy's start.
    target.CopyBefore(source);
    EXPECT_EQ("template < class T >class X {", cls.Text());
    EXPECT_EQ("template", TextOf(target.GetFirstToken()));
    EXPECT_EQ(cls.unit.first(), target.GetFirstToken());
    EXPECT_EQ("template < class T >", head.Text()); // the source is unchanged

    FirstAndLastToken noLast(head[0], nullptr);
    // A range without a last token copies nothing.
    target.CopyBefore(noLast);
    EXPECT_EQ("template < class T >class X {", cls.Text());

    FirstToken noFirst;
    // A target without a first token gets no copy and stays empty.
    noFirst.CopyBefore(source);
    EXPECT_EQ(nullptr, noFirst.GetFirstToken());
}

TEST(TokenRange, DelFirstToken)
{
    Snippet s("a b");
    FirstToken range;
    range.SetFirstToken(s[0]);
    // The token is removed and the first token moves on to the next token, here the whitespace.
    range.DelFirstToken();
    EXPECT_EQ(" b", s.Text());
    EXPECT_EQ(Lex::TOK_WHITESPACE, range.GetFirstToken()->type);

    FirstToken none;
    none.DelFirstToken();
    EXPECT_EQ(nullptr, none.GetFirstToken());
}

TEST(NodePrinter, HeadingsByKind)
{
    Snippet s("N");
    NodeID name(s[0], s[0], QualName::GetName("N"));
    Node ns(NT_NS_DECL);
    ns.AddChild(&name);
    Node file(NT_FILE), block(NT_BLOCK), value(NT_VALUE);
    NodePrinter printer;
    // A namespace prints as a heading with its child's name. A bare file node prints a comment
    // heading, an empty block prints nothing, and NT_VALUE gets a marker for unprinted kinds.
    EXPECT_EQ("namespace N;\n", std::string(printer.Print(ns)));
    EXPECT_EQ("N", std::string(printer.Print(name)));
    EXPECT_EQ("//File ", std::string(printer.Print(file)));
    EXPECT_EQ("", std::string(printer.Print(block)));
    EXPECT_EQ(" /*not implemented*/ ", std::string(printer.Print(value)));
}

} // namespace
