/*
 * Checks FuncBodyParser, which walks the token range of one function and reports uses of this,
 * super, new, members, static members and meta variables through BodyParseEvents callbacks. Errors
 * go to the console and to the XML error log. BodyRecorder turns each callback into one word so a
 * whole walk compares as a single string. ComposedBody and Classes supply the composed classes
 * that the parser queries once SetModule is called, and Report captures the console output and the
 * log of one run. Each walk builds its function from text with testutil::Build, sets what it
 * refines and which reports are wanted, parses, then compares events and messages.
 */
#include "../Captured.h"
#include "FuncBuilder.h"
#include "Scanned.h"
#include "Snippet.h"

#include "base/ErrorLog.h"
#include "base/Name.h"
#include "parser/BodyParseEvents.h"
#include "parser/ComposedClass.h"
#include "parser/FuncBodyParser.h"
#include "parser/Info.h"
#include "parser/NodeFuncDecl.h"
#include "parser/NodeFuncDef.h"
#include "parser/NodeID.h"
#include "parser/ParserRunState.h"

#include "../scanner/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace {

// Writes every event as one word: kind(token texts and flags).
class BodyRecorder : public BodyParseEvents {
public:
    // A null token prints as 'null'. Otherwise each part is the token's text, so a C++ call gives
    // 'super(super,::,f)'.
    void OnTokSuperCall(Lex::Token* super, Lex::Token* separator, Lex::Token* name) override
    {
        Add("super(" + T(super) + "," + T(separator) + "," + T(name) + ")");
    }
    void OnTokThis(Lex::Token& token, bool beforeBody) override { Add("this(" + T(&token) + "," + F(beforeBody) + ")"); }
    void OnMemberAccess(Lex::Token* thisToken, Lex::Token& name, bool beforeBody) override
    {
        // A member used without 'this' gets '-' in the first place, as in 'member(-,x,1)'.
        Add("member(" + (thisToken ? T(thisToken) : "-") + "," + T(&name) + "," + F(beforeBody) + ")");
    }
    void OnQualifiedMemberAccess(Lex::Token& qualifier, Lex::Token& separator, Lex::Token& name, bool throughObject,
                                 bool beforeBody) override
    {
        Add("qualified(" + T(&qualifier) + "," + T(&separator) + "," + T(&name) + "," + F(throughObject) + "," +
            F(beforeBody) + ")");
    }
    void OnStaticMemberAccess(Lex::Token& cls, Lex::Token& member, Lex::Token& next) override
    {
        Add("static(" + T(&cls) + "," + T(&member) + "," + T(&next) + ")");
    }
    void OnClassInstantiation(Lex::Token& newToken, Lex::Token& next) override
    {
        Add("new(" + T(&newToken) + "," + T(&next) + ")");
    }
    // Returns true for every token it is given.
    bool OnMetaVar(Lex::Token& token) override
    {
        Add("meta(" + T(&token) + ")");
        return true;
    }

    // The recorded words, in callback order, separated by single spaces.
    std::string events;

private:
    static std::string T(Lex::Token* t) { return t ? t->text->text : "null"; }
    static std::string F(bool flag) { return flag ? "1" : "0"; }
    // A space goes before every word but the first, so a walk with no events leaves an empty
    // string that compares equal to "".
    void Add(std::string const& event) { events += events.empty() ? event : " " + event; }
};

// A composed class with its members and the classes of its composition by
// name.
class ComposedBody : public ComposedClass {
public:
    // Keeps a reference to the shared map, so each class finds the others, including those entered
    // after it was built.
    explicit ComposedBody(std::map<std::string, ComposedClass*>& composition) : m_Composition(composition) {}

    MemberInfo* GetMember(char const* name) override
    {
        // A null name is looked up under an empty key, because building a std::string from a null
        // pointer is undefined.
        auto it = members.find(name ? name : "");
        return it == members.end() ? nullptr : it->second;
    }
    ComposedClass* FindComposedClass(char const* name) override
    {
        auto it = m_Composition.find(name ? name : "");
        return it == m_Composition.end() ? nullptr : it->second;
    }

    std::map<std::string, MemberInfo*> members;

private:
    std::map<std::string, ComposedClass*>& m_Composition;
};

// The composed classes of the walks: A (the walked class) with the members
// m and x and the method g, and X (also found as CX) with the static member
// s, the non-static t and u without type.
struct Classes {
    // Only s gets a type marked static. t has a type that is not static, and u has no type at all;
    // IsStaticMember tells these three apart.
    Classes()
    {
        composition["A"] = &a;
        composition["X"] = &x;
        composition["CX"] = &x;
        a.members["m"] = &m;
        a.members["x"] = &xField;
        a.members["g"] = &g;
        staticType.SetStatic(true);
        s.SetType(&staticType);
        t.SetType(&plainType);
        x.members["s"] = &s;
        x.members["t"] = &t;
        x.members["u"] = &u;
    }

    // Declared first so it is constructed before a and x, which bind a reference to it.
    std::map<std::string, ComposedClass*> composition;
    // x is entered under both X and CX, so either name finds it.
    ComposedBody a{composition}, x{composition};
    MemberVarInfo m{Name::GetName("m")}, xField{Name::GetName("x")};
    TypeInfo staticType{Name::GetName("int")}, plainType{Name::GetName("int")};
    MemberVarInfo s{Name::GetName("s")}, t{Name::GetName("t")}, u{Name::GetName("u")};
    FuncInfo g{Name::GetName("g")};
};

// Console output and log element of what run reports.
struct Messages {
    std::string console, log;
};

// Opens a fresh log file in a temporary folder and captures console output while run executes. The
// log is closed again before it is read back, and the captured console text is kept as well.
Messages Report(std::function<void()> const& run)
{
    testutil::TempFolder folder;
    std::string path = folder.path("mosac.log.xml");
    // Closes any log left open, so the next call starts the log at this path.
    ErrorLog::CloseLogFile();
    ErrorLog::InitLogFile(path.c_str());
    testutil::Captured captured;
    run();
    Messages result;
    result.console = captured.All();
    ErrorLog::CloseLogFile();
    result.log = testutil::ReadFile(path);
    // Only the elements between <log> and </log>.
    result.log = result.log.substr(6, result.log.size() - 13);
    return result;
}

// What the walked function refines.
enum Refined { NONE, PUBLIC, PRIVATE, PRIVATE_NO_NODE, PRIVATE_NO_NAME_TOKEN, PRIVATE_TOKEN_NO_FILE };

// A walk of the first function of a text through the classes above.
struct BodyWalk {
    char const* text;
    char const* file;
    // reportNew and reportMembers go to SetReports, and withClass decides whether class A is set
    // as the module.
    bool reportNew, reportMembers, withClass;
    Refined refined;
    char const* events;
    char const* console;
    // A null log means the log is not compared for that walk.
    char const* log;
};

TEST(FuncBodyParser, ReportsTheUsesInSmallBodies)
{
    FuncBodyParser::AddMetaVar("SplType");
    // Registering a name a second time adds nothing: the run state still holds one meta variable.
    FuncBodyParser::AddMetaVar("SplType");
    EXPECT_EQ(1, ParserRunState::Current().m_MetaVars.GetCount());

    // Worked example: in 'A() : x(this) { this; x = 0; }' the initializer's x and this are
    // reported with flag 1, before the body, and the body's with flag 0. With reportNew on, 'new
    // x(1)' reports new(new,x) instead of a member use of x. Of the static rows, only X::s and
    // CX::s are reported, each with the token that follows; Z and C name no class of the
    // composition.
    BodyWalk const walks[] = {
        // this
        {"void f() { this->m(); }", "A.h", false, true, true, NONE, "member(this,m,0)", "", ""},
        {"void f() { this->x = 1; }", "A.h", false, true, true, NONE, "this(this,0)", "", ""},
        {"void f() { this -> m(); }", "A.h", false, true, true, NONE, "member(this,m,0)", "", ""},
        {"void f() { return this; }", "A.h", false, false, true, NONE, "this(this,0)", "", ""},
        {"A() : x(this) { this; x = 0; }", "A.h", false, true, true, NONE,
         "member(-,x,1) this(this,1) this(this,0) member(-,x,0)", "", ""},
        // super
        {"void f() { super::f(); }", "A.h", false, false, true, NONE, "super(super,::,f)", "", ""},
        {"void f() { super::f(); }", "A.h", false, false, true, PUBLIC, "super(super,::,f)", "", ""},
        {"\n\n\n\n\n\nvoid f() { super::g(); }", "A.h", false, false, true, NONE, "",
         "A.h(7) : error: invalid call to super::g in f: super:: reaches only the lower version of the method it stands in; call g(..) itself, or <base class>::g(..)\n",
         "<MSG type=\"error\" file=\"A.h\" line=\"7\" >invalid call to super::g in f: super:: reaches only the lower version of the method it stands in; call g(..) itself, or &lt;base class&gt;::g(..)</MSG>\n"},
        {"void f() {\n super::f(); }", "A.h", false, false, true, PRIVATE, "",
         "A.h(2) : error: refinement of private method f. see declaration of refined method: B.h:3\n",
         "<MSG type=\"error\" file=\"A.h\" line=\"2\" >refinement of private method f. see declaration of "
         "refined method: B.h:3</MSG>\n"},
        {"void f() { super::f(); }", "A.h", false, false, true, PRIVATE_NO_NODE, "",
         "A.h(1) : error: refinement of private method f. see declaration of refined method: :0\n", nullptr},
        {"void f() { super::f(); }", "A.h", false, false, true, PRIVATE_NO_NAME_TOKEN, "",
         "A.h(1) : error: refinement of private method f. see declaration of refined method: :0\n", nullptr},
        {"void f() { super::f(); }", "A.h", false, false, true, PRIVATE_TOKEN_NO_FILE, "",
         "A.h(1) : error: refinement of private method f. see declaration of refined method: :0\n", nullptr},
        // The other language's call of the lower version is an error.
        {"void f() { super.f(); super :: f(); }", "A.h", false, false, true, NONE, "super(super,::,f)",
         "A.h(1) : error: super.f(..) is no call of a lower version in a C++ module: write super::f(..)\n", nullptr},
        // Java-like modules: `.` separates
        {"void f() { super.f(); super::f(); }", "A.jak", false, false, true, NONE, "super(super,.,f)",
         "A.jak(1) : error: super::f(..) is no call of a lower version in a Java-like module: write super.f(..)\n",
         nullptr},
        // Java's own super.g() calls the base class's g; an aspect takes both separators.
        {"void f() { super.g(); }", "A.java", false, false, true, NONE, "", "", ""},
        {"void f() { super::f(); super.f(); }", "A.ah", false, false, true, NONE, "super(super,::,f) super(super,.,f)",
         "", ""},
        {"void f() { super.g(); }", "A.ah", false, false, true, NONE, "", "A.ah(1) : error: invalid call to super::g in f: super:: reaches only the lower version of the method it stands in; call g(..) itself, or <base class>::g(..)\n",
         nullptr},
        {"void f() { o.m(); m(); }", "A.jak", false, true, true, NONE, "member(-,m,0)", "", ""},
        // new
        {"void f() { p = new Y(); }", "A.h", false, true, true, NONE, "", "", ""},
        {"void f() { p = new Y(); }", "A.h", true, true, true, NONE, "new(new,Y)", "", ""},
        {"void f() { p = new x(1); x = 2; }", "A.h", true, true, true, NONE, "new(new,x) member(-,x,0)", "", ""},
        {"void f() { p = new x(1); x = 2; }", "A.h", false, true, true, NONE, "member(-,x,0) member(-,x,0)", "", ""},
        // members and static members
        {"void f() { X::s = 1; X::t = 2; X::u = 3; Z::s = 4; ::m = 5; }", "A.h", false, true, true, NONE,
         "static(X,s,=)", "", ""},
        {"void f() { CX::s(); CZ::s(); C::s(); }", "A.h", false, true, true, NONE, "static(CX,s,()", "", ""},
        {"void f() { X::s = 1; }", "A.h", false, false, true, NONE, "", "", ""},
        {"void f() { o.m = p->m + q->*m; m = 1; }", "A.h", false, true, true, NONE, "member(-,m,0)", "", ""},
        {"void f() { m = 1; X::s = 2; this->m(); }", "A.h", false, true, false, NONE, "member(this,m,0)", "", ""},
        // calls of the class's own method qualified with its name; not a
        // name of another scope or an address; a data member named through
        // the class is a member use
        {"void f() { A::g(); this->A::g(); (*this).A::g(); o->A::g(); N::A::g(); p = &A::g; A::m = 1; }", "A.h",
         false, true, true, NONE,
         "qualified(A,::,g,0,0) member(this,g,0) qualified(A,::,g,1,0) this(this,0) qualified(A,::,g,1,0) "
         "qualified(A,::,g,1,0) member(-,m,0)",
         "", ""},
        {"A() : x(A::g()) {}", "A.h", false, true, true, NONE, "member(-,x,1) qualified(A,::,g,0,1)", "", ""},
        {"void f() { A::g(); }", "A.h", false, false, true, NONE, "", "", ""},
        // meta variables
        {"void f() { T< SplType >* p; T<SplType> q; List<Other> r; a < b > c; }", "A.h", false, false, true, NONE,
         "meta(SplType) meta(SplType)", "", ""},
    };
    // Each walk gets fresh classes and scans its own text under the walk's file name. The rows
    // show the extension choosing the rules for super: .h takes '::', .jak takes '.', and .ah
    // takes both.
    for (BodyWalk const& w : walks) {
        SCOPED_TRACE(w.text);
        Classes classes;
        Scanned s(w.text, w.file);
        FileInfo scope(Name::GetName(w.file));
        // s("(") is the '(' of the first function; Build returns its declaration, and its
        // definition when a body follows.
        testutil::Func f = testutil::Build(s, scope, s("("));
        ASSERT_NE(nullptr, f.def);

        // The function below, in B.h with its name on line 3.
        Scanned lower("\n\nvoid f();", "B.h");
        FileInfo lowerScope(Name::GetName("B.h"));
        NodeFuncDecl* lowerDecl = testutil::Build(lower, lowerScope, lower("(")).decl;
        FuncInfo withoutNode(Name::GetName("f"));
        Snippet noFile("f");
        // PRIVATE_NO_NODE refines an info that belongs to no node, so the message has no place to
        // show and prints ':0'.
        FuncInfo* refined = w.refined == PRIVATE_NO_NODE ? &withoutNode : lowerDecl->GetInfo();
        refined->SetAccess(w.refined == PUBLIC ? ACCESS_PUBLIC : ACCESS_PRIVATE);
        // Removing the name token, or replacing it with a Snippet token that has no file, also
        // leaves the message at ':0'.
        if (w.refined == PRIVATE_NO_NAME_TOKEN)
            lowerDecl->GetNameNode()->SetFirstToken(nullptr);
        if (w.refined == PRIVATE_TOKEN_NO_FILE)
            lowerDecl->GetNameNode()->SetFirstToken(noFile[0]);
        // NONE refines nothing. Every other value refines the lower f, which is public only for
        // PUBLIC.
        f.decl->GetInfo()->SetRefined(w.refined == NONE ? nullptr : refined);

        BodyRecorder events;
        FuncBodyParser parser(*f.def, events);
        parser.SetReports(w.reportNew, w.reportMembers);
        if (w.withClass)
            parser.SetModule(&classes.a);
        // Parse returns true even when errors are reported; the errors appear only in the
        // messages.
        Messages messages = Report([&] { EXPECT_TRUE(parser.Parse()); });
        EXPECT_EQ(w.events, events.events);
        EXPECT_EQ(w.console, messages.console);
        // Rows with a null log skip the log comparison.
        if (w.log) {
            EXPECT_EQ(w.log, messages.log);
        }
    }
}

// A refining constructor or destructor runs the lower one by itself: a call
// of it is an error; a constructor that refines none has none to call.
TEST(FuncBodyParser, ConstructorsAndDestructorsDoNotCallTheLowerOne)
{
    // The shared tail of every message for a chained constructor call, appended to each row's
    // head.
    std::string const chained = "calls the lower constructor, which is chained already: its initializers and body "
                                "run by themselves before this body, with the arguments of this constructor; "
                                "remove the call\n";
    struct Case {
        char const* text;
        bool destructor;
        bool refines;
        std::string console;
    } const cases[] = {
        {"A(int x) : super::A(x) { }", false, true, "A.h(1) : error: super::A(..) in constructor A(int) " + chained},
        {"A(int x) :\n m(1), super::A::A(x + 1) { }", false, true,
         "A.h(2) : error: super::A(..) in constructor A(int) " + chained},
        {"A(int x) { super::A(x); }", false, true, "A.h(1) : error: super::A(..) in constructor A(int) " + chained},
        {"A(int x) { super(x); }", false, true, "A.h(1) : error: super(..) in constructor A(int) " + chained},
        // The chained call written as an initializer goes before the walk.
        {"A(int x) : super(x) { }", false, true, ""},
        {"A(int x) : super(x) { }", false, false,
         "A.h(1) : error: super(..) in constructor A(int) calls no lower constructor, since no layer below has one "
         "with these parameter types; remove it, and name a base class's constructor by the base class's name\n"},
        {"~A() { super::~A(); }", true, true,
         "A.h(1) : error: super::~A() in destructor ~A calls the lower destructor, which is chained already: it runs "
         "by itself after this body; remove the call\n"},
        {"~A() { super::A::~A(); }", true, true,
         "A.h(1) : error: super::~A() in destructor ~A calls the lower destructor"},
        {"~A() { super(); }", true, false,
         "A.h(1) : error: super(..) in destructor ~A calls nothing, since no layer below has a destructor; remove "
         "the call\n"},
        // Other names after super:: are the calls of methods.
        {"A(int x) { super::B(x); }", false, true, "A.h(1) : error: invalid call to super::B in A"},
    };
    // The lower function is a standalone public FuncInfo named A. refines decides whether the
    // walked function refines it, and destructor decides which of the two flags is set.
    for (Case const& c : cases) {
        SCOPED_TRACE(c.text);
        Scanned s(c.text, "A.h");
        FileInfo scope(Name::GetName("A.h"));
        testutil::Func f = testutil::Build(s, scope, s("("));
        ASSERT_NE(nullptr, f.def);
        FuncInfo* info = f.decl->GetInfo();
        info->SetConstructor(!c.destructor);
        info->SetDestructor(c.destructor);
        FuncInfo lower(Name::GetName("A"));
        lower.SetAccess(ACCESS_PUBLIC);
        info->SetRefined(c.refines ? &lower : nullptr);
        BodyRecorder events;
        FuncBodyParser parser(*f.def, events);
        Messages messages = Report([&] { parser.Parse(); });
        // find() == 0 checks that the console output starts with the expected text, so rows may
        // give only the head of a long message. An empty expected text matches any output, which
        // is why the next check exists.
        EXPECT_EQ(0u, messages.console.find(c.console)) << messages.console;
        if (c.console.empty()) {
            EXPECT_EQ("", messages.console);
        }
    }
}

// Brackets around a registered meta variable are replaced by empty texts whether or not spaces
// surround them, so 'T<SplType>' becomes 'TSplType'. List<Other> keeps its brackets.
TEST(FuncBodyParser, MetaVariablesLoseTheirAngleBrackets)
{
    FuncBodyParser::AddMetaVar("SplType");
    Scanned s("void f() { T< SplType >* p; T<SplType> q; List<Other> r; }");
    FileInfo scope(Name::GetName("t.h"));
    BodyRecorder events;
    FuncBodyParser parser(*testutil::Build(s, scope, s("(")).def, events);
    EXPECT_TRUE(parser.Parse());
    EXPECT_EQ("void f() { T SplType * p; TSplType q; List<Other> r; }", s.Text());
    // The replaced texts are interned.
    EXPECT_EQ(Lex::StrHashTable::insert(""), s("SplType")->prev()->prev()->text);
}

TEST(FuncBodyParser, RangesAndRepeatedWalks)
{
    Classes classes;
    Scanned s("void f() { m = 1; this->m(); }\nvoid g();");
    FileInfo scope(Name::GetName("t.h"));
    testutil::Func f = testutil::Build(s, scope, s("("));
    // Index 2 is the '(' of g, since the first two belong to f and to the call this->m().
    testutil::Func decl = testutil::Build(s, scope, s("(", 2));
    // g has no body, so Build yields only its declaration.
    ASSERT_EQ(nullptr, decl.def);

    // A definition without body, or a range without first token, walks
    // nothing.
    BodyRecorder none;
    NodeFuncDef bodyless(*decl.decl, nullptr, nullptr);
    FuncBodyParser withoutBody(bodyless, none);
    EXPECT_FALSE(withoutBody.Parse());
    FuncBodyParser withoutFirst(*decl.decl, nullptr, s("g"), none);
    EXPECT_FALSE(withoutFirst.Parse());
    EXPECT_EQ("", none.events);

    // An identifier that opens the range has no previous token; a range
    // without `{` is all before the body; a pattern cut off by the end of
    // the range raises nothing.
    BodyRecorder events;
    // The range runs from 'm' up to 'this', so only 'm = 1;' lies in it, and with no '{' it is
    // reported with flag 1.
    FuncBodyParser parser(*f.def, s("m"), s("this"), events);
    parser.SetReports(false, true);
    parser.SetModule(&classes.a);
    EXPECT_TRUE(parser.Parse());
    EXPECT_EQ("member(-,m,1)", events.events);
    // Each walk starts afresh.
    EXPECT_TRUE(parser.Parse());
    EXPECT_EQ("member(-,m,1) member(-,m,1)", events.events);

    // The reported tokens are the tokens of the list.
    struct Check : BodyRecorder {
        Lex::Token* thisToken = nullptr;
        Lex::Token* name = nullptr;
        void OnMemberAccess(Lex::Token* t, Lex::Token& n, bool) override
        {
            thisToken = t;
            name = &n;
        }
    } check;
    FuncBodyParser whole(*f.def, check);
    EXPECT_TRUE(whole.Parse());
    EXPECT_EQ(s("this"), check.thisToken);
    // s("m", 1) is the second 'm', the one after 'this->'. The earlier 'm = 1' was reported first,
    // and each callback replaces the stored tokens.
    EXPECT_EQ(s("m", 1), check.name);
}

// Without a module, GetModule yields nullptr and IsStaticMember false. With A set, the composition
// map answers for X and CX, and IsStaticMember is true only for s, whose type is static.
TEST(FuncBodyParser, GetModuleAndIsStaticMemberNeedAComposedClass)
{
    Classes classes;
    Scanned s("void f() { }");
    FileInfo scope(Name::GetName("t.h"));
    BodyRecorder events;
    FuncBodyParser parser(*testutil::Build(s, scope, s("(")).def, events);
    EXPECT_EQ(nullptr, parser.GetModule("X"));
    EXPECT_FALSE(parser.IsStaticMember("X", "s"));
    parser.SetModule(&classes.a);
    EXPECT_EQ(&classes.x, parser.GetModule("X"));
    EXPECT_EQ(&classes.x, parser.GetModule("CX"));
    EXPECT_TRUE(parser.IsStaticMember("X", "s"));
    EXPECT_FALSE(parser.IsStaticMember("X", "t"));
    EXPECT_FALSE(parser.IsStaticMember("X", "u"));
    EXPECT_FALSE(parser.IsStaticMember("X", "v"));
    EXPECT_FALSE(parser.IsStaticMember("Z", "s"));
}

} // namespace
