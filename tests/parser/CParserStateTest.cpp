/*
 * Tests CParserState, the shared state of the parser, by driving it directly over scanned snippets
 * rather than through the whole parser. ParseState sets up a state over a text with its file scope
 * and file node, and MoveTo places the cursor on a token. The helpers build class and namespace
 * nodes and enter their scopes as the head parsers do. Each test then calls CloseCurly, the cursor
 * moves, the node window, the access keywords or scope lookup, and checks the blocks, scopes,
 * tokens and error lines that result. Error lines take the form file(line) : error: text, and are
 * captured from the console.
 */
#include "../Captured.h"
#include "ParseState.h"
#include "Snippet.h"

#include "base/ErrorLog.h"
#include "base/Name.h"
#include "parser/AccessTypes.h"
#include "parser/NodeBrace.h"
#include "parser/NodeClassDecl.h"
#include "parser/NodeClassDef.h"
#include "parser/NodeKeyword.h"
#include "parser/NodeNSDef.h"

#include <gtest/gtest.h>

#include <string>
#include <typeindex>
#include <typeinfo>

namespace {

// Builds a class definition around the nth occurrence of the name.
NodeClassDef* ClassNode(Scanned& s, char const* name, int n = 0)
{
    Lex::Token* id = s(name, n);
    // The keyword is taken two tokens before the name, which expects a single blank between them,
    // as in "class A".
    Lex::Token* key = id->prev()->prev();
    return new NodeClassDef(*new NodeClassDecl(*new NodeKeyword(key), *s.Id(id)));
}

// Opens the body of a class at the current `{` as the class-head parser
// does: the block under the definition, the class scope entered, a new
// statement begun.
NodeClassDef* OpenClass(ParseState& p, char const* name, int n = 0)
{
    CParserState& state = p.state;
    NodeClassDef* def = ClassNode(p.scanned, name, n);
    // The order follows the class head: the class is registered, then its body block is added,
    // tied to the class id and made the active block before the class scope is entered.
    state.AddClass(*def);
    NodeBlock* body = new NodeBlock;
    state.AddBlock(*body);
    body->SetPrecedingNode(def->GetClassDecl()->GetID());
    def->SetBody(body);
    state.GetBlocks().SetActBlock(body);
    state.EnterScope(*new ClassScope(*def));
    // The body starts with a fresh statement, so no node from the class head is left in the
    // window.
    state.ResetActStatement();
    return def;
}

// Opens a namespace body at the current `{`.
NodeNSDef* OpenNamespace(ParseState& p, char const* name)
{
    CParserState& state = p.state;
    NodeBlock* body = new NodeBlock;
    state.AddBlock(*body);
    NodeNSDef* def = new NodeNSDef(*new NodeNSDecl(*p.scanned.Id(name)), body);
    body->SetPrecedingNode(def->ChildAt(0)->ChildAt(0));
    // The namespace node goes into the block that is active before the switch to its body.
    state.GetBlocks().GetActBlock()->AddChild(def);
    state.GetBlocks().SetActBlock(body);
    state.EnterScope(*new NSScope(*def));
    return def;
}

std::string Text(Lex::Token* token)
{
    return token ? token->text->text : "<none>";
}

} // namespace

// Only .jak, .cs and .java in any letter case count as Java-like. "A.jakx" and "cs" without a dot
// do not, while ".cs" does. The name is stored as given.
TEST(CParserState, JavaLikeModeFollowsTheFileName)
{
    struct Case {
        char const* name;
        bool javaLike;
    } const cases[] = {
        {"A.JAK", true},    {"b/A.Cs", true},    {"A.java", true}, {"A.jakx", false},
        {"A.javac", false}, {"cs", false},       {"A.h", false},   {"jak", false},
        {".cs", true},      {"x.JaVa", true},    {"", false},
    };
    for (Case const& c : cases) {
        CParserState state;
        EXPECT_EQ(c.javaLike, state.SetFileName(c.name)) << c.name;
        EXPECT_EQ(c.javaLike, state.IsJavaLike()) << c.name;
        EXPECT_STREQ(c.name, state.GetFileName()->c_str());
    }

    // A header parsed after a Java-like module is read with C++ rules.
    CParserState state;
    // The mode is decided anew for each file name, so a header after a Java-like module gets the
    // C++ rules.
    EXPECT_TRUE(state.SetFileName("Layer/A.jak"));
    EXPECT_FALSE(state.SetFileName("Layer/B.h"));
    EXPECT_FALSE(state.IsJavaLike());
}

TEST(CParserState, InitEntersTheFileScopeWithTheGlobalParser)
{
    // After construction the state stands in the file scope with the global parser, the file node
    // is both the active block and the newest node, the cursor is on "int", and access starts
    // private.
    ParseState p("int x;");
    CParserState& state = p.state;
    EXPECT_EQ(p.fileScope, state.GetScopes().GetActScope());
    EXPECT_EQ(p.fileScope, state.GetScopes().GetFileScope());
    CClassHeadParser& parser = state.GetParser();
    EXPECT_EQ(std::type_index(typeid(CGlobalScopeParser)), std::type_index(typeid(parser)));
    EXPECT_EQ(p.fileNode, state.GetBlocks().GetActBlock());
    EXPECT_EQ(p.fileNode, state.GetWindow().GetNewest());
    EXPECT_EQ(p.fileNode, state.GetWindow().GetLastNode(1));
    EXPECT_EQ(p.scanned("int"), state.GetCursor().GetActToken());
    EXPECT_EQ(ACCESS_PRIVATE, state.GetClassState().GetActAccessType());
}

TEST(CParserState, ParserFollowsTheScopeKind)
{
    // SetScope alone decides which parser GetParser returns.
    ParseState p("class A { };");
    CParserState& state = p.state;
    NodeClassDef* def = ClassNode(p.scanned, "A");
    struct Case {
        Scope* scope;
        std::type_index parser;
    } const cases[] = {
        {new ClassScope(*def), typeid(CClassBodyParser)},
        {new AspectScope(*def), typeid(CAspectParser)},
        {new AsmScope(*new NodeKeyword(p.scanned("class"))), typeid(MethodBodyParser)},
        {new NSScope(*new NodeNSDef(*new NodeNSDecl(*p.scanned.Id("A")), nullptr)), typeid(CGlobalScopeParser)},
        {p.fileScope, typeid(CGlobalScopeParser)},
        // No scope: the global-scope parser.
        {nullptr, typeid(CGlobalScopeParser)},
    };
    for (Case const& c : cases) {
        state.SetScope(c.scope);
        CClassHeadParser& parser = state.GetParser();
        EXPECT_EQ(c.parser, std::type_index(typeid(parser)));
    }
}

TEST(CParserState, MovingSkipsPreprocessorLinesAndBlocks)
{
    // The #define line and the blocks in braces exercise the skips below.
    ParseState p("#define X 1\nint a = 2 ; { { } } b /* c */ ;");
    CParserState& state = p.state;
    Scanned& s = p.scanned;

    // The first step stays on the first token; a pre-processor line is
    // passed over up to the blank that ends it.
    Lex::Token* first = state.GetCursor().NextToken();
    ASSERT_NE(nullptr, first);
    EXPECT_TRUE(first->language == Lex::Token::white_id);
    // The first NextToken yields the blank that ends the #define line, which holds its newline;
    // the next step reaches "int".
    EXPECT_NE(nullptr, strchr(first->text->text, '\n'));
    EXPECT_EQ(s("int"), state.GetCursor().NextToken());
    EXPECT_EQ(Lex::TOK_INT, state.GetCursor().GetActTokenType());
    state.GetCursor().NextToken();
    EXPECT_EQ(s("int"), state.GetCursor().GetLastSignificantToken());

    // SkipUntil stops on the token, which the next step takes again.
    state.GetCursor().SkipUntil(Lex::TOK_SEMI_COLON, false);
    EXPECT_EQ(s(";"), state.GetCursor().GetActToken());
    EXPECT_EQ(s(";"), state.GetCursor().NextToken());

    // SkipBlock ends on the matching `}`, which the next step moves past.
    ASSERT_TRUE(p.MoveTo("{"));
    // s("}", 1) is the second '}', the one matching the outer '{' of "{ { } }".
    EXPECT_EQ(s("}", 1), state.GetCursor().SkipCurlyBlock());
    EXPECT_EQ(s("}", 1), state.GetCursor().GetActToken());
    EXPECT_EQ(s("{"), state.GetCursor().GetLastSignificantToken());
    state.GetCursor().NextToken();
    EXPECT_EQ(s("}", 1), state.GetCursor().GetLastSignificantToken());

    // With stopAtSignificant the skip ends at the next significant token,
    // whatever its type; comments are passed over.
    ASSERT_TRUE(p.MoveTo("b"));
    // With stopAtSignificant, the skip stops at the ';' after the comment even though other token
    // types would also stop it.
    state.GetCursor().SkipUntil(Lex::TOK_SEMI_COLON, true);
    EXPECT_EQ(s(";", 1), state.GetCursor().GetActToken());
    EXPECT_EQ(s("b"), state.GetCursor().GetPrevToken());

    // At the end of the file the skips stop with no token.
    EXPECT_EQ(nullptr, state.GetCursor().SkipCurlyBlock());
    EXPECT_EQ(nullptr, state.GetCursor().GetActToken());
    EXPECT_EQ(nullptr, state.GetCursor().NextToken());
}

TEST(CParserState, ClassBodyFollowedByNeitherSemicolonNorNameIsFatal)
{
    std::string text = "class A {" + std::string(10, '\n') + "}\nint x;";
    ParseState p(text.c_str(), "A.h");
    CParserState& state = p.state;
    ASSERT_TRUE(p.MoveTo("{"));
    NodeClassDef* def = OpenClass(p, "A");
    EXPECT_EQ(def, state.GetClassState().GetActClass());
    ASSERT_TRUE(p.MoveTo("}"));

    testutil::Captured captured;
    // The missing ';' is fatal. The body still ends at the '}', the class scope and block are
    // left, and the cursor waits on "int".
    state.CloseCurly();
    EXPECT_EQ("A.h(11) : error: ';' expected after the '}' that closes class A, before 'int x;' on line 12: add the "
              "';' after the '}'\n",
              captured.All());
    EXPECT_TRUE(state.IsFatalError());
    EXPECT_EQ(p.scanned("int"), state.GetCursor().GetActToken());
    EXPECT_EQ(p.scanned("}"), def->GetBody()->GetLastToken());
    EXPECT_EQ(p.fileScope, state.GetScopes().GetActScope());
    EXPECT_EQ(p.fileNode, state.GetBlocks().GetActBlock());
    EXPECT_EQ(nullptr, state.GetClassState().GetActClass());
}

TEST(CParserState, ClassBodyEndsThatPass)
{
    // In a header a ';' or a declarator name may follow the '}', with comments passed over;
    // Java-like files need neither, and in A.java the file may simply end.
    struct Case {
        char const* text;
        char const* file;
        char const* next; // the token processed next
    } const cases[] = {
        {"class A { };", "A.h", ";"},
        {"class A { } a;", "A.h", "a"},
        {"class A { } /* c */ ;", "A.h", ";"},
        {"class A { } int x;", "A.jak", "int"},
        {"class A { }", "A.java", "<none>"},
    };
    for (Case const& c : cases) {
        ParseState p(c.text, c.file);
        ASSERT_TRUE(p.MoveTo("{"));
        OpenClass(p, "A");
        ASSERT_TRUE(p.MoveTo("}"));
        testutil::Captured captured;
        p.state.CloseCurly();
        EXPECT_EQ("", captured.All()) << c.text;
        EXPECT_FALSE(p.state.IsFatalError()) << c.text;
        EXPECT_EQ(c.next, Text(p.state.GetCursor().GetActToken())) << c.text;
        // The driver's next step stays on that token.
        if (p.state.GetCursor().GetActToken()) {
            EXPECT_EQ(c.next, Text(p.state.GetCursor().NextToken())) << c.text;
        }
    }
}

TEST(CParserState, ClassBodyAtTheEndOfTheFileMissesItsSemicolon)
{
    ParseState p("class A { }", "A.h");
    ASSERT_TRUE(p.MoveTo("{"));
    OpenClass(p, "A");
    ASSERT_TRUE(p.MoveTo("}"));
    testutil::Captured captured;
    p.state.CloseCurly();
    EXPECT_EQ("A.h(1) : error: ';' expected after the '}' that closes class A: the file ends first; add the ';' "
              "after the '}'\n",
              captured.All());
    EXPECT_TRUE(p.state.IsFatalError());
}

TEST(CParserState, CloseCurlyWithoutTokenOrOpenBlockChangesNothing)
{
    ParseState p("class A { int x;");
    CParserState& state = p.state;
    ASSERT_TRUE(p.MoveTo("{"));
    NodeClassDef* def = OpenClass(p, "A");
    NodeBlock* body = def->GetBody();

    // Only the file node open: a `}` changes nothing.
    ParseState stray("} x");
    // A second state whose only open block is the file node.
    ASSERT_TRUE(stray.MoveTo("}"));
    stray.state.CloseCurly();
    EXPECT_EQ(stray.fileNode, stray.state.GetBlocks().GetActBlock());
    EXPECT_EQ(nullptr, stray.fileNode->GetLastToken());

    // The end of the file inside the body: no token to close it with.
    while (state.GetCursor().NextToken()) {
    }
    testutil::Captured captured;
    state.CloseCurly();
    EXPECT_EQ("", captured.All());
    EXPECT_FALSE(state.IsFatalError());
    EXPECT_EQ(body, state.GetBlocks().GetActBlock());
    EXPECT_EQ(nullptr, body->GetLastToken());
    // The file node and the class body remain: two blocks, still in the class scope.
    EXPECT_EQ(2, state.GetBlocks().GetCount());
    EXPECT_EQ(SCOPE_CLASS, state.GetScopes().GetActScope()->GetType());
}

TEST(CParserState, NamespacesNestAndLeave)
{
    ParseState p("namespace N { namespace M { } }");
    CParserState& state = p.state;
    ASSERT_TRUE(p.MoveTo("{"));
    // Each namespace is nested in the one opened before it, which gives depth 2 below.
    NodeNSDef* n = OpenNamespace(p, "N");
    ASSERT_TRUE(p.MoveTo("{"));
    NodeNSDef* m = OpenNamespace(p, "M");
    EXPECT_EQ(m, state.GetScopes().GetActNamespace());
    EXPECT_EQ(2, state.GetScopes().GetNamespaceDepth());

    ASSERT_TRUE(p.MoveTo("}"));
    // Each '}' leaves one namespace; the second one returns to the file scope and file node.
    state.CloseCurly();
    EXPECT_EQ(n, state.GetScopes().GetActNamespace());
    EXPECT_EQ(SCOPE_NAMESPACE, state.GetScopes().GetActScope()->GetType());
    ASSERT_TRUE(p.MoveTo("}"));
    state.CloseCurly();
    EXPECT_EQ(nullptr, state.GetScopes().GetActNamespace());
    EXPECT_EQ(p.fileScope, state.GetScopes().GetActScope());
    EXPECT_EQ(p.fileNode, state.GetBlocks().GetActBlock());
    EXPECT_FALSE(state.IsFatalError());

    // The file scope is never left.
    state.LeaveScope();
    EXPECT_EQ(p.fileScope, state.GetScopes().GetActScope());
    EXPECT_EQ(1, state.GetScopes().GetCount());
}

TEST(CParserState, AccessKeywordStartsWithEachClassAndResetsPerFile)
{
    ParseState p("class A { }; class B { };");
    CParserState& state = p.state;
    ASSERT_TRUE(p.MoveTo("{"));
    OpenClass(p, "A");
    // The public set in A does not carry over: B opens private.
    state.GetClassState().OnAccessModifier(Lex::TOK_PUBLIC);
    ASSERT_TRUE(p.MoveTo("}"));
    state.CloseCurly();
    ASSERT_TRUE(p.MoveTo("{"));
    OpenClass(p, "B");
    EXPECT_EQ(ACCESS_PRIVATE, state.GetClassState().GetActAccessType());

    // mixin is an access type of its own; the class keyword gives ACCESS_NONE, which has no token
    // to convert back to.
    struct Case {
        Lex::CTokens keyword;
        AccessTypes access;
    } const cases[] = {
        {Lex::TOK_PRIVATE, ACCESS_PRIVATE},
        {Lex::TOK_PROTECTED, ACCESS_PROTECTED},
        {Lex::TOK_PUBLIC, ACCESS_PUBLIC},
        {Lex::TOK_MIXIN, ACCESS_MIXIN},
        {Lex::TOK_CLASS, ACCESS_NONE},
    };
    for (Case const& c : cases) {
        state.GetClassState().OnAccessModifier(c.keyword);
        EXPECT_EQ(c.access, state.GetClassState().GetActAccessType());
        if (c.access != ACCESS_NONE) {
            EXPECT_EQ(c.keyword, ConvertAccessTypeToCToken(c.access));
        }
    }

    // Passing the same state to a new ParseState starts a new file: the access, the active class
    // and the class depth are reset.
    ParseState next("class C { };", "C.h", &state);
    EXPECT_EQ(ACCESS_PRIVATE, state.GetClassState().GetActAccessType());
    EXPECT_EQ(nullptr, state.GetClassState().GetActClass());
    EXPECT_EQ(0, state.GetClassState().GetClassDepth());
}

TEST(CParserState, RingOfLastNodesWraps)
{
    ParseState p("a");
    CParserState& state = p.state;
    // After the reset the ring holds no node, and no id or operator lies behind.
    state.ResetActStatement();
    EXPECT_EQ(nullptr, state.GetWindow().GetLastNode(1));
    EXPECT_EQ(0, state.GetWindow().GetLastIDOrOperatorPos());

    // After Init the file node took slot 0; 97 nodes fill slots 1 to 97, the
    // id slot 98 and three more nodes wrap round to slot 1.
    Lex::Token* a = p.scanned("a");
    for (int i = 0; i < 97; ++i)
        state.AddNode(*new NodeToken(a));
    NodeID* id = p.scanned.Id("a");
    state.AddNode(*id);
    Node* after[3];
    for (Node*& node : after)
        state.AddNode(*(node = new NodeToken(a)));
    // 101 nodes went into the statement.
    EXPECT_EQ(2, state.GetWindow().GetPos());
    EXPECT_EQ(after[2], state.GetWindow().GetLastNode(1));
    EXPECT_EQ(id, state.GetWindow().GetLastNode(4));
    // Counting back, after[2] is 1, after[1] is 2, after[0] is 3 and the id is 4.
    EXPECT_EQ(4, state.GetWindow().GetLastIDOrOperatorPos());

    // The 101st node overwrote the slot of the first; 100 back is never a
    // node, nor are counts outside the ring.
    ASSERT_EQ(101, state.GetStatement().GetNodeCount());
    // The 101 nodes have indices 0 to 100, with the newest, index 100, one back; 99 back is
    // therefore index 2, while 100 back gives no node.
    EXPECT_EQ(state.GetStatement().GetNodeAt(2), state.GetWindow().GetLastNode(99));
    EXPECT_EQ(nullptr, state.GetWindow().GetLastNode(100));
    EXPECT_EQ(nullptr, state.GetWindow().GetLastNode(0));
    EXPECT_EQ(nullptr, state.GetWindow().GetLastNode(-1));
    EXPECT_EQ(nullptr, state.GetWindow().GetLastNode(250));

    // Stepping back clears the slots stepped onto.
    state.GetWindow().RemoveFromLastTokens(3);
    EXPECT_EQ(id, state.GetWindow().GetLastNode(1));
    EXPECT_EQ(1, state.GetWindow().GetLastIDOrOperatorPos());

    // The end of a statement empties the ring but keeps the position and
    // the last node.
    Node* last = state.GetWindow().GetNewest();
    // The newest node survives the reset, so the next node can still be linked to it.
    state.ResetActStatement();
    EXPECT_EQ(nullptr, state.GetWindow().GetLastNode(1));
    EXPECT_EQ(last, state.GetWindow().GetNewest());
    EXPECT_EQ(0, state.GetStatement().GetNodeCount());
    EXPECT_EQ(nullptr, state.GetStatement().Find(NT_ID));
}

TEST(CParserState, FindScopeFollowsNamesFromTheStartOrTheFileScope)
{
    // Only the scopes entered below are set up; the text just provides the tokens.
    ParseState p("class A { class B { }; }; namespace N { class C { }; class A { class B { }; }; }");
    CParserState& state = p.state;
    Scanned& s = p.scanned;
    ClassScope* a = new ClassScope(*ClassNode(s, "A"));
    ClassScope* b = new ClassScope(*ClassNode(s, "B"));
    state.EnterScope(*a);
    state.EnterScope(*b);
    Array<Name*> names;
    names.Add(Name::GetName("A"));
    names.Add(Name::GetName("B"));
    // Two names from the file scope reach B and one name reaches A; a count of 0 returns the start
    // scope.
    EXPECT_EQ(b, state.GetScopes().FindScope(p.fileScope, names, 2));
    EXPECT_EQ(a, state.GetScopes().FindScope(p.fileScope, names, 1));
    EXPECT_EQ(b, state.GetScopes().FindScope(a, names, 2)); // retried from the file scope
    EXPECT_EQ(b, state.GetScopes().FindScope(b, names, 2));
    EXPECT_EQ(b, state.GetScopes().FindScope(b, names, 0));
    EXPECT_EQ(nullptr, state.GetScopes().FindScope(nullptr, names, 2));
    Array<Name*> missing;
    missing.Add(Name::GetName("A"));
    missing.Add(Name::GetName("X"));
    // A path whose second name is missing gives no scope.
    EXPECT_EQ(nullptr, state.GetScopes().FindScope(b, missing, 2));

    // A::B only inside the namespace around the start is not found.
    ParseState q("namespace N { class C { }; class A { class B { }; }; }");
    CParserState& other = q.state;
    NSScope* n = new NSScope(*new NodeNSDef(*new NodeNSDecl(*q.scanned.Id("N")), nullptr));
    other.EnterScope(*n);
    ClassScope* c = new ClassScope(*ClassNode(q.scanned, "C"));
    n->AddChild(*c);
    ClassScope* inner = new ClassScope(*ClassNode(q.scanned, "A"));
    other.EnterScope(*inner);
    other.EnterScope(*new ClassScope(*ClassNode(q.scanned, "B")));
    // From N the path A::B is found, because the inner A was entered below N. From C the retry
    // goes to the file scope, which holds no A.
    EXPECT_NE(nullptr, other.GetScopes().FindScope(n, names, 2));
    EXPECT_EQ(nullptr, other.GetScopes().FindScope(c, names, 2));
}

TEST(CParserState, EveryFileStartsWithoutBracketsAndIdentifierNodesOfTheLast)
{
    // The state and the ClassDB outlive the first file and serve the second.
    CParserState state;
    ClassDB project;
    Lex::Token* token = nullptr;
    {
        ParseState first("x [ y", "a.h", &state, &project);
        ASSERT_TRUE(first.MoveTo("x"));
        state.OnIdToken();
        token = first.scanned("x");
        Node* id = state.CreateIDNode();
        ASSERT_NE(nullptr, id);
        EXPECT_EQ(id, state.GetPendingName().GetIdNode(*token));
        ASSERT_TRUE(first.MoveTo("["));
        state.OpenSquare();
    }
    // The second file begins with neither the pending id node nor the '[' of the first.
    ParseState second("] z", "b.h", &state, &project);
    EXPECT_EQ(nullptr, state.GetPendingName().GetIdNode(*token));
    EXPECT_TRUE(state.GetStatement().GetSquareBraces().IsEmpty());
    ASSERT_TRUE(second.MoveTo("]"));
    Node* last = state.GetWindow().GetNewest();
    // With no '[' open, the ']' adds no node to the window.
    state.CloseSquare();
    EXPECT_EQ(last, state.GetWindow().GetNewest());
}

TEST(CParserState, ErrorLocationFallsBackToTheFileName)
{
    // Tokens without a file of their own.
    Snippet snippet("a b");
    Lex::TokenStream stream;
    stream.push(&snippet.unit);
    Lex::TokenProvider provider(stream);
    provider.start();
    provider.forward();
    ASSERT_EQ(snippet[1], provider.forward());
    CParserState state;
    state.SetFileName("X.h");
    state.GetCursor().Init(provider);
    testutil::Captured captured;
    // false leaves the error non-fatal.
    state.OnError("boom", false);
    EXPECT_EQ("X.h : error: boom\n", captured.All());
    EXPECT_FALSE(state.IsFatalError());

    // No current token: the previous one gives the place.
    ParseState p("int\n\nx", "P.h");
    ASSERT_TRUE(p.MoveTo("x"));
    while (p.state.GetCursor().NextToken()) {
    }
    captured.Clear();
    p.state.OnError("late", true);
    EXPECT_EQ("P.h(3) : error: late\n", captured.All());
    EXPECT_TRUE(p.state.IsFatalError());

    // No token at all.
    CParserState fresh;
    fresh.SetFileName("X.h");
    captured.Clear();
    fresh.OnError("none", false);
    EXPECT_EQ("X.h : error: none\n", captured.All());
    // Resets the error log after the errors this test raised.
    ErrorLog::Reset();
}
