/*
 * Walks the tokens of one function and turns the forms it recognizes into calls on a
 * BodyParseEvents: uses of the module's members, `this->` and super calls, instantiations, smart
 * pointer creation, local objects and meta variables. The walk runs from just after the
 * declaration, or over a given range, to the end of the body. Parse drives a token iterator and
 * switches on each token's type. The Parse* helpers may consume further tokens from the same
 * iterator, and those tokens then bypass the main switch. m_pPrev and m_pPrevPrev hold the last
 * two non-white tokens read by the main loop, and several checks look back through them. Misused
 * super forms of each language are reported through ErrorLog.
 */
#include "parser/FuncBodyParser.h"

#include "base/ErrorLog.h"
#include "base/Name.h"
#include "parser/BodyParseEvents.h"
#include "parser/ComposedClass.h"
#include "parser/Info.h"
#include "parser/NodeBrace.h"
#include "parser/NodeFuncDecl.h"
#include "parser/NodeFuncDef.h"
#include "parser/NodeID.h"
#include "parser/ParserRunState.h"
#include "parser/TokenScan.h"

#include <cctype>
#include <cstring>
#include <string>

FuncBodyParser::FuncBodyParser(NodeFuncDef& def, BodyParseEvents& events) : m_pEvents(&events)
{
    Init(def);
    NodeBlock* body = def.GetBody();
    NodeFuncDecl* decl = def.GetDecl();
    // Without a body or a declaration the range stays empty, and Parse returns false.
    if (body && decl) {
        // The token after the declaration, so that a constructor's
        // initializer list is walked too.
        Lex::Token* declLast = decl->GetLastToken();
        m_pFirst = declLast ? declLast->next() : nullptr;
        m_pLast = body->GetLastToken();
        m_pBodyStart = body->GetFirstToken();
    }
}

// With a given range there is no known body start, so the first `{` read counts as the start of
// the body.
FuncBodyParser::FuncBodyParser(FuncNode& node, Lex::Token* first, Lex::Token* last, BodyParseEvents& events)
    : m_pEvents(&events)
{
    Init(node);
    m_pFirst = first;
    m_pLast = last;
}

// Member uses and instantiations are reported only once their flags are on, and member lookups
// need m_pModule; Init leaves both flags off and the module null.
void FuncBodyParser::Init(FuncNode& node)
{
    m_bReportInstantiations = false;
    m_bReportMemberUses = false;
    m_bBodyReached = false;
    m_pBodyStart = nullptr;
    m_pFunc = &node;
    NodeFuncDecl* decl = node.GetDecl();
    FuncInfo* info = decl ? decl->GetInfo() : nullptr;
    m_pRefined = info ? info->GetRefined() : nullptr;
    m_pFirst = nullptr;
    m_pLast = nullptr;
    m_pPrev = nullptr;
    m_pPrevPrev = nullptr;
    uint32_t language = node.GetLanguage();
    // C++ (LANG_CPP, LANG_CPP2) reaches into scopes with `::`, and every other language with `.`;
    // an aspect module accepts either.
    m_ScopeSeparator = language == LANG_CPP || language == LANG_CPP2 ? Lex::TOK_COLON_COLON : Lex::TOK_DOT;
    m_bAnySeparator = language == LANG_ASPECT;
    m_bJavaLike = language == LANG_CS || language == LANG_JAVA || language == LANG_JAK;
    m_bJak = language == LANG_JAK;
    m_pModule = nullptr;
}

bool FuncBodyParser::Parse()
{
    // With no range there is nothing to walk.
    if (!m_pFirst)
        return false;
    // The walk state is reset, so each Parse starts afresh from m_pFirst.
    m_bBodyReached = false;
    m_pPrev = nullptr;
    m_pPrevPrev = nullptr;
    m_Iter = Lex::TokenIterator(m_pFirst, m_pLast);
    // A body start that is no longer in the range (the tokens were edited)
    // gives way to the first `{`.
    Lex::Token* bodyStart = nullptr;
    // The search runs from m_pFirst up to m_pLast only, so a body start outside that range is not
    // taken.
    for (Lex::Token* t = m_pBodyStart ? m_pFirst : nullptr; t; t = t->next()) {
        if (t == m_pBodyStart) {
            bodyStart = t;
            break;
        }
        if (t == m_pLast)
            break;
    }
    // The closing brace of a class body inside the function (Java's
    // anonymous or local class): a `super` there names that class's base.
    Lex::Token* nestedEnd = nullptr;
    // Only one nested class is tracked at a time: a class inside it is not looked for until the
    // outer one's closing brace clears nestedEnd.
    while (Lex::Token* token = m_Iter.Next()) {
        if (token == nestedEnd)
            nestedEnd = nullptr;
        else if (!nestedEnd && m_bJavaLike && token->type == Lex::TOK_OPEN_CURLY && OpensNestedClass(*token))
            nestedEnd = TokenScan::MatchingBracket(token);
        // nested holds both inside an anonymous or local class of the body and whenever
        // m_bNestedMember is set.
        bool const nested = nestedEnd || m_bNestedMember;
        // Inside a nested class only `X.super` may reach past it; C# has no
        // `super` of its own there.
        if (nested && token->type == Lex::TOK_SUPER && !(m_pPrev && m_pPrev->type == Lex::TOK_DOT)) {
            if (m_pFunc->GetLanguage() == LANG_CS)
                ReportNestedCsSuper(*token);
            continue;
        }
        switch (token->type) {
        case Lex::TOK_NEW:
            ParseNew(*token);
            break;
        case Lex::TOK_GREATER:
            ParseGreater(*token);
            break;
        case Lex::TOK_ID:
            // `Super` is reported as AHEAD's form and is still handled as an identifier below.
            if (m_bJavaLike && strcmp(token->text->text, "Super") == 0)
                ReportJakSuper(*token, nested);
            ParseID(*token);
            break;
        case Lex::TOK_THIS:
            ParseThis(*token);
            break;
        case Lex::TOK_STRING_VAL:
            if (m_bJavaLike && !nested)
                ReportInterpolatedSuper(*token);
            break;
        case Lex::TOK_SUPER:
            ParseSuper(*token);
            break;
        case Lex::TOK_OPEN_CURLY:
            // With a known body start, a `{` in the initializer list (`m_a{1}`) does not count;
            // without one, the first `{` does.
            if (!bodyStart || token == bodyStart)
                m_bBodyReached = true;
            break;
        default:
            break;
        }
        // Tokens consumed by the Parse* helpers never pass through here, so after `this->f(..)`
        // m_pPrev is the `this`.
        if (token->language != Lex::Token::white_id) {
            m_pPrevPrev = m_pPrev;
            m_pPrev = token;
        }
    }
    return true;
}

namespace {

// The significant token before t; null at the start of the list.
Lex::Token* PrevSignificant(Lex::Token* t)
{
    for (t = t ? t->prev() : nullptr; t && TokenScan::IsBlankToken(t); t = t->prev())
        ;
    return t;
}

// Back from a closing bracket (`)`, `>`) to its opening one; null without.
Lex::Token* OpeningOf(Lex::Token* close)
{
    // Walks back over significant tokens counting closers. For `f(a(b))` from the last `)`, the
    // depth goes 1, 2, then 1 at the inner `(` and 0 at the outer `(`, which is returned. A `>>`
    // counts as two closing angles, and a `;`, `{` or `}` ends the search with null.
    bool round = close->type == Lex::TOK_CLOSE_ROUND;
    int open = round ? Lex::TOK_OPEN_ROUND : Lex::TOK_LESS;
    int depth = 0;
    for (Lex::Token* t = close; t; t = PrevSignificant(t)) {
        if (t->type == (round ? Lex::TOK_CLOSE_ROUND : Lex::TOK_GREATER))
            ++depth;
        else if (t->type == Lex::TOK_RSH && !round)
            depth += 2;
        else if (t->type == open && --depth <= 0)
            return t;
        if (t->type == Lex::TOK_SEMI_COLON || t->type == Lex::TOK_OPEN_CURLY || t->type == Lex::TOK_CLOSE_CURLY)
            return nullptr;
    }
    return nullptr;
}

} // namespace

bool FuncBodyParser::OpensNestedClass(Lex::Token& brace) const
{
    Lex::Token* t = PrevSignificant(&brace);
    // After `)`, the walk goes back to its `(`, past any type arguments, and over a dotted name,
    // as in `new java.util.ArrayList<String>() {`. The brace opens a class only when `new` stands
    // before that name.
    if (t && t->type == Lex::TOK_CLOSE_ROUND) {
        // `new T<..>(..) {`: an anonymous class.
        Lex::Token* open = OpeningOf(t);
        t = PrevSignificant(open);
        if (t && (t->type == Lex::TOK_GREATER || t->type == Lex::TOK_RSH))
            t = PrevSignificant(OpeningOf(t));
        while (t && t->type == Lex::TOK_ID) {
            t = PrevSignificant(t);
            if (!t || t->type != Lex::TOK_DOT)
                break;
            t = PrevSignificant(t);
        }
        return t && t->type == Lex::TOK_NEW;
    }
    // `class L extends B<X> implements I {`: a local class.
    for (; t; t = PrevSignificant(t)) {
        if (t->type == Lex::TOK_CLASS || t->type == Lex::TOK_INTERFACE || t->type == Lex::TOK_ENUM)
            return true;
        bool word = t->type == Lex::TOK_ID || (t->text && (strcmp(t->text->text, "extends") == 0 ||
                                                            strcmp(t->text->text, "implements") == 0));
        if (!word && t->type != Lex::TOK_DOT && t->type != Lex::TOK_COMMA &&
            t->type != Lex::TOK_LESS && t->type != Lex::TOK_GREATER && t->type != Lex::TOK_RSH)
            return false;
    }
    return false;
}

void FuncBodyParser::AddMetaVar(char const* name)
{
    // Added once: classes composed side by side read the set meanwhile.
    StringSet& vars = ParserRunState::Current().m_MetaVars;
    // A null name adds nothing.
    if (name && !vars.Contains(name))
        vars.Add(name);
}

ComposedClass* FuncBodyParser::GetModule(char const* className)
{
    // Null without a module, or when the module has no composed class of that name.
    return m_pModule ? m_pModule->FindComposedClass(className) : nullptr;
}

bool FuncBodyParser::IsStaticMember(char const* className, char const* memberName)
{
    ComposedClass* module = GetModule(className);
    MemberInfo* member = module ? module->GetMember(memberName) : nullptr;
    TypeInfo* type = member ? member->GetTypeInfo() : nullptr;
    // False when the class, the member or its type is not found.
    return type && type->IsStatic();
}

bool FuncBodyParser::IsOwnMethodCall(Lex::Token& qualifier, Lex::Token& name)
{
    // True for `A::f(` when member uses are reported, A resolves to this very module, and f is one
    // of its methods that is not static.
    if (!m_bReportMemberUses || !m_pModule || name.type != Lex::TOK_ID || !qualifier.text ||
        GetModule(qualifier.text->text) != m_pModule)
        return false;
    MemberInfo* member = m_pModule->GetMember(name.text->text);
    TypeInfo* type = member && member->IsMethod() ? member->GetTypeInfo() : nullptr;
    Lex::Token* open = TokenScan::NextSignificant(&name);
    return member && member->IsMethod() && !(type && type->IsStatic()) && open && open->type == Lex::TOK_OPEN_ROUND;
}

Lex::Token* FuncBodyParser::Consume()
{
    return m_Iter.Next();
}

Lex::Token* FuncBodyParser::ConsumeSignificant()
{
    Lex::Token* t = Consume();
    // Stops at the end of the range even on a blank token, so the token returned can be blank; it
    // is null only when nothing at all is left.
    while (t && TokenScan::IsBlankToken(t) && HasNext())
        t = Consume();
    return t;
}

Lex::Token* FuncBodyParser::Peek() const
{
    if (!HasNext())
        return nullptr;
    // Looks ahead from the iterator's current token without moving the iterator, skipping white
    // tokens up to m_Iter.last; null when only white tokens remain.
    for (Lex::Token* t = m_Iter.current; t; t = t->next()) {
        if (t->language != Lex::Token::white_id)
            return t;
        if (t == m_Iter.last)
            break;
    }
    return nullptr;
}

bool FuncBodyParser::ParseThis(Lex::Token& token)
{
    if (!HasNext())
        return false;
    // White space and comments may stand between the tokens of a call:
    // `this -> super :: f(..)`, `this->/*x*/f(..)`.
    Lex::Token* arrow = ConsumeSignificant();
    // `this->super` hands over to ParseSuper after the events are told of the `this->` before it.
    if (arrow->type == Lex::TOK_PTS && HasNext()) {
        Lex::Token* name = ConsumeSignificant();
        if (name->type == Lex::TOK_SUPER) {
            // `this->super::f(..)` calls the lower version as `super::f(..)` does.
            m_pEvents->OnThisBeforeSuper(token, *arrow);
            return ParseSuper(*name);
        }
        if (name->type == Lex::TOK_ID && HasNext()) {
            Lex::Token* open = ConsumeSignificant();
            if (open->type == Lex::TOK_OPEN_ROUND) {
                // In `this->f(` the name and the `(` are consumed here, so ParseID never sees f.
                m_pEvents->OnMemberAccess(&token, *name, BeforeBody());
                return true;
            }
            // `this->A::f(..)`: the class's own f, qualified.
            Lex::Token* member = open->type == Lex::TOK_COLON_COLON ? Peek() : nullptr;
            // Consumes up to and including the member's name so it is not read again, and reports
            // the access as made through an object.
            if (member && IsOwnMethodCall(*name, *member)) {
                m_pEvents->OnMemberAccess(&token, *member, BeforeBody());
                while (Lex::Token* t = Consume())
                    if (t == member)
                        break;
                m_pEvents->OnQualifiedMemberAccess(*name, *open, *member, true, BeforeBody());
                return true;
            }
        }
    }
    // Anything else, such as `this` alone or `this->m_v`, is a plain use of this; the tokens
    // already consumed are not looked at again.
    m_pEvents->OnTokThis(token, BeforeBody());
    return true;
}

bool FuncBodyParser::ParseSuper(Lex::Token& token)
{
    // Returns true only when an event took the form as a lower-version call or a qualifier;
    // errors, Java base calls and forms settled by ParseJavaBaseSuper return false.
    if (!HasNext())
        return false;
    // `super :: f`, `super/*x*/::f` and `super::\n f` are one call.
    Lex::Token* separator = ConsumeSignificant();
    if (m_bJavaLike) {
        Lex::Token* name = TokenScan::NextSignificant(separator);
        // A form that ParseJavaBaseSuper settles (`X.super.f`, Java's `super::g`) ends here.
        if (name && name->type == Lex::TOK_ID && ParseJavaBaseSuper(token, *separator, *name))
            return false;
    }
    bool isSeparator = separator->type == m_ScopeSeparator ||
                       (m_bAnySeparator && (separator->type == Lex::TOK_COLON_COLON || separator->type == Lex::TOK_DOT));
    // Without the language's separator, `super(..)`, or `super{..}` before the body, is a
    // constructor-style call, which C++ reports. Anything else, such as `super.f(..)` in C++ or
    // `super::f(..)` in Java, goes to ReportForeignSuper, which stays silent on Java's
    // `super(..)`.
    if (!isSeparator) {
        // `super{..}` among the initializers is `super(..)` too.
        bool const call = separator->type == Lex::TOK_OPEN_ROUND ||
                          (separator->type == Lex::TOK_OPEN_CURLY && BeforeBody());
        if (call && !m_bJavaLike)
            ReportUnchainedSuper(token);
        else
            ReportForeignSuper(*separator);
        return false;
    }
    if (!HasNext())
        return false;
    // In a refining constructor or destructor, a call of the lower one by name is reported.
    if (!m_bJavaLike && ReportChainedCall(token, *separator))
        return false;
    // Java's type arguments before the name: `super.<T>f(..)`.
    Lex::Token* less = m_bJavaLike ? Peek() : nullptr;
    if (less && less->type == Lex::TOK_LESS && separator->type == Lex::TOK_DOT) {
        Lex::Token* close = TokenScan::FindAngleClose(less);
        if (!close)
            return false;
        // Consumes the type arguments through the closing `>`; running out of range before a name
        // means no call.
        for (Lex::Token* t = Consume(); t && t != close; t = Consume())
            if (!HasNext())
                return false;
        if (!HasNext())
            return false;
    }
    Lex::Token* name = ConsumeSignificant();
    // `super::template f<U>(..)`: the keyword goes with the call.
    if (!m_bJavaLike && name->type == Lex::TOK_TEMPLATE && HasNext())
        name = ConsumeSignificant();
    // A name cut off by the end of the range or of the unit is no call.
    if (name->type != Lex::TOK_ID || name == m_pLast || !name->next())
        return false;
    // In `super::T::g` or `super::T<int>::g`, super qualifies a nested name rather than calling
    // the lower version.
    if (!m_bJavaLike && IsQualifier(*name)) {
        m_pEvents->OnSuperQualifier(token, *separator);
        return true;
    }
    Name* own = m_pFunc->GetName();
    // The same name as the function being walked means a call of its lower version.
    if (own && strcmp(own->GetText(), name->text->text) == 0) {
        Lex::Token* after = TokenScan::NextSignificant(name);
        // In C++, anything but `(` or `<` after the name, as in `&super::f;`, is taken as naming
        // the function without calling it.
        if (!m_bJavaLike && after && after->type != Lex::TOK_OPEN_ROUND && after->type != Lex::TOK_LESS) {
            // `&super::f`: the lower version is reached by a call only.
            Str text;
            text.Format("super::%s without a call: super:: calls the lower version of %s, it names no function "
                        "whose address can be taken; call it instead, in a lambda where a function is wanted "
                        "('[this](..) { return super::%s(..); }')",
                        name->text->text, name->text->text, name->text->text);
            ErrorLog::OnError(text, *name);
            return false;
        }
        // The call is allowed unless the refined function is private, in which case an error with
        // its declaration's place is reported.
        if (!m_pRefined || m_pRefined->GetAccess() != ACCESS_PRIVATE) {
            m_pEvents->OnTokSuperCall(&token, separator, name);
            return true;
        }
        ErrorLog::OnError(PrivateRefinementText(*name), *name);
        return false;
    }
    // Java's own `super.g()` calls the base class's method.
    if (m_bJavaLike) {
        m_pEvents->OnSuperBaseCall(token, *separator, *name);
        return false;
    }
    // In C++, super:: with any other name is an error.
    Str text;
    text.Format("invalid call to super::%s in %s: super:: reaches only the lower version of the method it stands "
                "in; call %s(..) itself, or <base class>::%s(..)",
                name->text->text, own ? own->GetText().GetBuffer() : "this function", name->text->text,
                name->text->text);
    ErrorLog::OnError(text, *name);
    return false;
}

bool FuncBodyParser::ReportChainedCall(Lex::Token& superToken, Lex::Token& separator)
{
    // A refining constructor or destructor runs the lower one by itself:
    // `super::A(..)`, `super::A::A(..)`, `super::~A()` or `super::A::~A()`
    // would run its body a second time.
    NodeFuncDecl* decl = m_pFunc->GetDecl();
    FuncInfo* info = decl ? decl->GetInfo() : nullptr;
    // Only a refining constructor or destructor has a chained lower version.
    if (!m_pRefined || !info || !(info->IsConstructor() || info->IsDestructor()))
        return false;
    Str cls = info->GetStrName();
    // A destructor's name loses its `~` so that it compares with the class name.
    if (cls.GetLength() > 0 && cls.GetBuffer()[0] == '~')
        cls = Str(cls.GetBuffer() + 1);
    Lex::Token* next = TokenScan::NextSignificant(&separator);
    // `super::A::` before the name of the constructor or destructor.
    if (next && next->type == Lex::TOK_ID && cls == next->text->text) {
        Lex::Token* colons = TokenScan::NextSignificant(next);
        if (colons && colons->type == Lex::TOK_COLON_COLON) {
            Lex::Token* after = TokenScan::NextSignificant(colons);
            if (after && (after->type == Lex::TOK_TILDE || (after->type == Lex::TOK_ID && cls == after->text->text)))
                next = after;
        }
    }
    // `super::A(` keeps next at A, while `super::A::~A(` moves next to `~` and then past it to A;
    // both match the class and are reported.
    bool dtor = next && next->type == Lex::TOK_TILDE;
    if (dtor)
        next = TokenScan::NextSignificant(next);
    if (!next || next->type != Lex::TOK_ID || !(cls == next->text->text))
        return false;
    Str text;
    // Either a destructor or a `~` in the call gives the destructor message.
    if (info->IsDestructor() || dtor)
        text.Format("super::~%s() in destructor ~%s calls the lower destructor, which is chained already: it runs "
                    "by itself after this body; remove the call",
                    cls.GetBuffer(), cls.GetBuffer());
    else
        text.Format("super::%s(..) in constructor %s(%s) calls the lower constructor, which is chained already: its "
                    "initializers and body run by themselves before this body, with the arguments of this "
                    "constructor; remove the call",
                    cls.GetBuffer(), cls.GetBuffer(),
                    info->GetParams() ? info->GetParams()->TypesAsString().GetBuffer() : "");
    ErrorLog::OnError(text, superToken);
    return true;
}

void FuncBodyParser::ReportUnchainedSuper(Lex::Token& superToken)
{
    // `super(..)` among the initializers of a constructor that refines a
    // lower one stands for the chained call and goes; anywhere else it
    // calls nothing.
    NodeFuncDecl* decl = m_pFunc->GetDecl();
    FuncInfo* info = decl ? decl->GetInfo() : nullptr;
    bool ctor = info && info->IsConstructor();
    if (ctor && m_pRefined && BeforeBody())
        return;
    Str own = info ? info->GetStrName() : Str();
    Str text;
    // The message depends on the function: a refining constructor, a destructor, a constructor
    // with no lower one, or any other function.
    if (ctor && m_pRefined)
        text.Format("super(..) in constructor %s(%s) calls the lower constructor, which is chained already: its "
                    "initializers and body run by themselves before this body, with the arguments of this "
                    "constructor; remove the call",
                    own.GetBuffer(), info->GetParams() ? info->GetParams()->TypesAsString().GetBuffer() : "");
    else if (info && info->IsDestructor())
        text.Format("super(..) in destructor %s %s; remove the call",
                    own.GetBuffer(), m_pRefined ? "calls the lower destructor, which is chained already: it runs by "
                                                  "itself after this body"
                                                : "calls nothing, since no layer below has a destructor");
    else if (ctor)
        text.Format("super(..) in constructor %s(%s) calls no lower constructor, since no layer below has one with "
                    "these parameter types; remove it, and name a base class's constructor by the base class's name",
                    own.GetBuffer(), info->GetParams() ? info->GetParams()->TypesAsString().GetBuffer() : "");
    else
        text.Format("super(..) in %s is no call in a C++ module: write super::%s(..) to call the lower version",
                    own.IsEmpty() ? "this function" : own.GetBuffer(), own.IsEmpty() ? "name" : own.GetBuffer());
    ErrorLog::OnError(text, superToken);
}

// The call of a name right after `after`: the name, or null.
static Lex::Token* CalledName(Lex::Token* after)
{
    Lex::Token* name = TokenScan::NextSignificant(after);
    if (!name || name->type != Lex::TOK_ID)
        return nullptr;
    Lex::Token* open = TokenScan::NextSignificant(name);
    return open && open->type == Lex::TOK_OPEN_ROUND ? name : nullptr;
}

void FuncBodyParser::ReportForeignSuper(Lex::Token& separator)
{
    // `super.f(..)` in C++, `super::f(..)` in Java or C#: the other
    // language's call of the lower version, which this one does not compile.
    bool foreign = m_bJavaLike ? separator.type == Lex::TOK_COLON_COLON
                               : separator.type == Lex::TOK_DOT || separator.type == Lex::TOK_PTS;
    // Only a called name after the foreign separator is reported; other forms pass silently.
    Lex::Token* name = foreign ? CalledName(&separator) : nullptr;
    // C# has no method reference `super::F` either.
    Lex::Token* word = foreign && !name ? TokenScan::NextSignificant(&separator) : nullptr;
    if (word && word->type == Lex::TOK_ID && m_pFunc->GetLanguage() == LANG_CS)
        name = word;
    if (!name)
        return;
    Str text;
    text.Format("super%s%s(..) is no call of a lower version in a %s module: write super%s%s(..)",
                separator.text->text, name->text->text, m_bJavaLike ? "Java-like" : "C++",
                m_bJavaLike ? "." : "::", name->text->text);
    ErrorLog::OnError(text, *name);
}

bool FuncBodyParser::ParseJavaBaseSuper(Lex::Token& token, Lex::Token& separator, Lex::Token& name)
{
    // m_pPrev is the token read before super, so a `.` there means `X.super`; `X.super::f` is
    // settled with no event.
    if (m_pPrev && m_pPrev->type == Lex::TOK_DOT) {
        // `X.super.f(..)`: the base of the enclosing class X, or X's
        // default method when X is an interface; never a lower layer's f.
        if (separator.type == Lex::TOK_DOT)
            m_pEvents->OnSuperBaseCall(token, separator, name);
        return true;
    }
    // Java's method reference `super::g` (C# has none): of the method it
    // stands in, the lower version; of another one, the base class's.
    if (separator.type != Lex::TOK_COLON_COLON || m_pFunc->GetLanguage() == LANG_CS)
        return false;
    // A `(` after the name makes it the call `super::g(..)`, which is left to ParseSuper, where it
    // is reported as foreign.
    Lex::Token* after = TokenScan::NextSignificant(&name);
    if (after && after->type == Lex::TOK_OPEN_ROUND)
        return false;
    Name* own = m_pFunc->GetName();
    // A reference to another method is the base class's; a reference to the function's own name is
    // its lower version.
    if (!own || strcmp(own->GetText(), name.text->text) != 0)
        m_pEvents->OnSuperBaseCall(token, separator, name);
    else if (!m_pRefined || m_pRefined->GetAccess() != ACCESS_PRIVATE)
        m_pEvents->OnTokSuperCall(&token, &separator, &name);
    else
        ErrorLog::OnError(PrivateRefinementText(name), name);
    return true;
}

namespace {

// The name after `super.` in a hole of C#'s interpolated string text
// (`$"..{super.F()}.."`); empty without one.
Str InterpolatedSuperName(char const* text)
{
    size_t i = 0;
    bool interpolated = false;
    bool verbatim = false;
    // Any run of `$` and `@` may prefix the string; at least one `$` followed by a quote makes it
    // interpolated.
    for (; text[i] == '$' || text[i] == '@'; ++i) {
        interpolated = interpolated || text[i] == '$';
        verbatim = verbatim || text[i] == '@';
    }
    if (!interpolated || text[i] != '"')
        return Str();
    auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    int depth = 0;
    for (++i; text[i]; ++i) {
        char const c = text[i];
        // Outside holes, escapes (except in verbatim text) and doubled braces `{{` `}}` are
        // skipped, and a single `{` opens a hole.
        if (depth == 0) {
            if (c == '\\' && !verbatim && text[i + 1])
                ++i;
            else if ((c == '{' || c == '}') && text[i + 1] == c)
                ++i;
            else if (c == '{')
                depth = 1;
            continue;
        }
        // Inside a hole, literals are skipped whole and braces nest; a depth back at 0 returns to
        // the text.
        if (c == '"' || c == '\'') {
            // A literal inside the hole.
            for (++i; text[i] && text[i] != c; ++i)
                if (text[i] == '\\' && text[i + 1])
                    ++i;
            // A literal left open ends the scan with no name.
            if (!text[i])
                break;
        } else if (c == '{') {
            ++depth;
        } else if (c == '}') {
            --depth;
        } else if (std::strncmp(text + i, "super", 5) == 0 && (i == 0 || !word(text[i - 1]))) {
            size_t k = i + 5;
            while (text[k] == ' ')
                ++k;
            // A `super` not followed by a dot, as in `super(..)`, is passed over and the scan goes
            // on.
            if (text[k] != '.')
                continue;
            for (++k; text[k] == ' '; ++k)
                ;
            size_t const begin = k;
            while (word(text[k]))
                ++k;
            // A dot with no name after it yields nothing yet, and the scan goes on.
            if (k > begin)
                return Str(std::string(text + begin, k - begin).c_str());
        }
    }
    return Str();
}

} // namespace

void FuncBodyParser::ReportNestedCsSuper(Lex::Token& token)
{
    // Only `super.F(` with F called is reported.
    Lex::Token* separator = TokenScan::NextSignificant(&token);
    Lex::Token* name = separator && separator->type == Lex::TOK_DOT ? CalledName(separator) : nullptr;
    if (!name)
        return;
    Str text;
    text.Format("super.%s(..) in a method of a nested class: super calls the lower layer's version of a method of "
                "the module's class only; to call the nested class's base, write base.%s(..)",
                name->text->text, name->text->text);
    ErrorLog::OnError(text, token);
}

void FuncBodyParser::ReportInterpolatedSuper(Lex::Token& token)
{
    Str name = token.text ? InterpolatedSuperName(token.text->text) : Str();
    if (name.IsEmpty())
        return;
    // The string is one token: a call inside it is not composed.
    Str text;
    text.Format("super.%s(..) inside an interpolated string is not composed: call it before the string "
                "(`var lower = super.%s(..);`) and write `{lower}` in the string",
                name.GetBuffer(), name.GetBuffer());
    ErrorLog::OnError(text, token);
}

void FuncBodyParser::ReportJakSuper(Lex::Token& token, bool nested)
{
    // AHEAD's `Super(<types>).f(..)`; in a Jak module also `Super.f(..)`,
    // where Super is no class of the user's but the same slip.
    Lex::Token* open = TokenScan::NextSignificant(&token);
    Lex::Token* name = nullptr;
    // Inside a nested class `super` is that class's: the lower version is
    // called from the refining method itself.
    Str where;
    if (nested)
        where = " in the refining method itself, outside the nested class, where super names the nested class's "
                "base (a lambda made in the method, `() -> super.f(..)`, carries the call into it)";
    // In a Jak module `Super.f(` is reported here; in any Java-like module `Super(..).f(` is
    // handled below.
    if (m_bJak && open && open->type == Lex::TOK_DOT && (name = CalledName(open))) {
        Str text;
        text.Format("Super.%s(..) calls the lower version in AHEAD's Jak, not here: write super.%s(..)%s",
                    name->text->text, name->text->text, where.GetBuffer());
        ErrorLog::OnError(text, token);
        return;
    }
    if (!open || open->type != Lex::TOK_OPEN_ROUND)
        return;
    int depth = 0;
    Lex::Token* close = open;
    // Finds the `)` that matches open within the range. In `Super(A, B).f(..)` the depth reaches 0
    // at the `)` after B, and the `.f(` after it gives the name; a match not found before m_pLast
    // gives nothing.
    for (; close && close != m_pLast; close = close->next()) {
        depth += close->type == Lex::TOK_OPEN_ROUND ? 1 : close->type == Lex::TOK_CLOSE_ROUND ? -1 : 0;
        if (depth == 0)
            break;
    }
    Lex::Token* dot = close && depth == 0 ? TokenScan::NextSignificant(close) : nullptr;
    name = dot && dot->type == Lex::TOK_DOT ? CalledName(dot) : nullptr;
    if (!name)
        return;
    Str text;
    text.Format("Super(..).%s(..) calls the lower version in AHEAD's Jak, not here: write super.%s(..)%s",
                name->text->text, name->text->text, where.GetBuffer());
    ErrorLog::OnError(text, token);
}

bool FuncBodyParser::IsQualifier(Lex::Token& name) const
{
    // True when the name, after any template arguments, is followed by `::`.
    Lex::Token* next = TokenScan::NextSignificant(&name);
    // Template arguments: `super::T<int>::g()`.
    if (next && next->type == Lex::TOK_LESS) {
        Lex::Token* close = TokenScan::FindAngleClose(next);
        next = close ? TokenScan::NextSignificant(close) : nullptr;
    }
    if (!next || next->type != Lex::TOK_COLON_COLON)
        return false;
    // Within the range walked.
    for (Lex::Token* t = &name; t; t = t->next()) {
        if (t == next)
            return true;
        if (t == m_pLast)
            return false;
    }
    return false;
}

Str FuncBodyParser::PrivateRefinementText(Lex::Token& name) const
{
    // The refined function's position is that of the first token of its
    // declaration's name; anything missing gives no file and line 0.
    NodeFuncDecl* decl = m_pRefined->GetDecl();
    NodeID* id = decl ? decl->GetNameNode() : nullptr;
    Lex::Token* first = id ? id->GetFirstToken() : nullptr;
    char const* file = first && !first->location.empty() ? first->location.filename().name() : nullptr;
    Str text("refinement of private method ");
    text += name.text->text;
    text += ". see declaration of refined method: ";
    text += file ? file : "";
    Str line;
    line.Format(":%d", file ? first->location.line() : 0);
    text += line;
    return text;
}

namespace {

// The first significant token after t; null at the end of the list.
Lex::Token* NextSignificant(Lex::Token* t)
{
    for (t = t ? t->next() : nullptr; t && TokenScan::IsBlankToken(t); t = t->next())
        ;
    return t;
}

} // namespace

bool FuncBodyParser::ParseNew(Lex::Token& token)
{
    if (!m_bReportInstantiations)
        return false;
    Lex::Token* next = Peek();
    // Nothing left after `new` means no instantiation.
    if (!next)
        return false;
    // `new (where) X`: the placement comes before the class.
    if (next->type == Lex::TOK_OPEN_ROUND) {
        Lex::Token* close = TokenScan::MatchingBracket(next);
        Lex::Token* cls = close ? NextSignificant(close) : nullptr;
        if (!cls || cls->type != Lex::TOK_ID)
            return false;
        m_pEvents->OnPlacementNew(token, *next, *close, *cls);
        // Consumes up to and including the class name, so ParseID does not take it for a member
        // use.
        while (Lex::Token* t = Consume())
            if (t == cls)
                break;
        return true;
    }
    // In `new C(..)` and `new C[..]`, whatever token follows `new` goes to the events as the
    // class.
    int type = next->type;
    m_pEvents->OnClassInstantiation(token, *next);
    // The class name is not handled again as an identifier.
    while (Lex::Token* t = Consume())
        if (t->type == type)
            break;
    return true;
}

bool FuncBodyParser::ParseGreater(Lex::Token& token)
{
    // `<X>` is recognized when the two tokens read before `>` are `<` and a name in the run's set
    // of meta variables.
    if (!m_pPrev || !m_pPrevPrev || m_pPrevPrev->type != Lex::TOK_LESS)
        return false;
    if (!ParserRunState::Current().m_MetaVars.Contains(m_pPrev->text->text))
        return false;
    m_pEvents->OnMetaVar(*m_pPrev);
    // <SplType> reads as the meta variable alone.
    Lex::StrHashEntry* empty = Lex::StrHashTable::insert("");
    // The `<` and `>` tokens stay in the list, but their texts become the table's empty entry.
    m_pPrevPrev->text = empty;
    token.text = empty;
    return true;
}

bool FuncBodyParser::ParseID(Lex::Token& token)
{
    // Member uses are looked for only when they are reported, a module is set and a token follows
    // the name.
    if (!m_bReportMemberUses || !m_pModule || !HasNext())
        return false;
    Lex::Token* next = Peek();
    if (!next)
        return false;
    // previous is -1 at the start of the walk.
    int previous = m_pPrev ? m_pPrev->type : -1;
    // A member of some other object.
    if (previous == Lex::TOK_PTS || previous == Lex::TOK_PTS_STAR || previous == Lex::TOK_DOT)
        return false;
    // A composed class used as a type (`C x;`, `make_unique<C>(`) takes precedence over a member
    // use.
    if (ParseObjectOfClass(token, *next, previous == Lex::TOK_COLON_COLON))
        return true;
    if (previous == Lex::TOK_COLON_COLON && m_pPrevPrev) {
        if (m_pPrevPrev->type == Lex::TOK_ID && IsOwnMethodCall(*m_pPrevPrev, token)) {
            // `A::f(..)` or `x.A::f(..)`; not `N::A::f` nor `&A::f`.
            Lex::Token* before = PrevSignificant(m_pPrevPrev);
            int type = before ? before->type : -1;
            bool object = type == Lex::TOK_DOT || type == Lex::TOK_PTS;
            // After `::` or `&` (`N::A::f`, `&A::f`) no event fires but the name is still taken;
            // with `.` or `->` before it, the access is through an object.
            if (object || (type != Lex::TOK_COLON_COLON && type != Lex::TOK_AND))
                m_pEvents->OnQualifiedMemberAccess(*m_pPrevPrev, *m_pPrev, token, object, BeforeBody());
            return true;
        }
        // A static member of any composed class, own or other, gives a static member access; a
        // non-static field named through the module's own class gives a plain member use; other
        // names draw nothing.
        if (!IsStaticMember(m_pPrevPrev->text->text, token.text->text)) {
            // `A::m_v`: a member variable named through the class's name.
            MemberInfo* member = m_pModule->GetMember(token.text->text);
            if (member && member->IsField() && m_pPrevPrev->type == Lex::TOK_ID &&
                GetModule(m_pPrevPrev->text->text) == m_pModule)
                m_pEvents->OnMemberAccess(nullptr, token, BeforeBody());
            return false;
        }
        m_pEvents->OnStaticMemberAccess(*m_pPrevPrev, token, *next);
        return true;
    }
    // Unqualified, any member of the module, field or method, counts as a member use.
    if (!m_pModule->GetMember(token.text->text))
        return false;
    m_pEvents->OnMemberAccess(nullptr, token, BeforeBody());
    return true;
}

bool FuncBodyParser::ParseObjectOfClass(Lex::Token& token, Lex::Token& next, bool qualified)
{
    // A Java-like variable holds a reference.
    if (m_bJavaLike)
        return false;
    char const* text = token.text->text;
    // `make_unique<C>(` or `make_shared<C>(` with C a composed class; a class name of more than
    // one token is not taken.
    if ((std::strcmp(text, "make_unique") == 0 || std::strcmp(text, "make_shared") == 0) &&
        next.type == Lex::TOK_LESS) {
        Lex::Token* cls = NextSignificant(&next);
        Lex::Token* close = cls ? NextSignificant(cls) : nullptr;
        Lex::Token* open = close ? NextSignificant(close) : nullptr;
        if (!cls || cls->type != Lex::TOK_ID || close->type != Lex::TOK_GREATER || !open ||
            open->type != Lex::TOK_OPEN_ROUND || !GetModule(cls->text->text))
            return false;
        m_pEvents->OnMakeSmartPointer(token, *cls, *open);
        return true;
    }
    // `typedef X Y;` names a type, no variable.
    if (qualified || next.type != Lex::TOK_ID || !GetModule(text) ||
        (m_pPrev && m_pPrev->text && std::strcmp(m_pPrev->text->text, "typedef") == 0))
        return false;
    Lex::Token* after = NextSignificant(&next);
    if (!after)
        return false;
    switch (after->type) {
    case Lex::TOK_SEMI_COLON:
    case Lex::TOK_OPEN_ROUND:
    case Lex::TOK_OPEN_CURLY:
    case Lex::TOK_ASSIGN:
    case Lex::TOK_COMMA:
    case Lex::TOK_OPEN_SQUARE:
        m_pEvents->OnLocalObject(token, next, *after);
        return true;
    default:
        return false;
    }
}
