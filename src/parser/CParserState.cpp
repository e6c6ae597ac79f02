/*
 * Carries the parser from file to file. SetFileName picks C++ or Java-like rules, and Init resets
 * the per-file parts and enters the file scope. Each scope change chooses which of the four
 * parsers reads the next token. A `}` ends the current block; when it closes a function, class or
 * namespace body the scope is left, and leaving a class or aspect scope checks what follows its
 * `}`. Classes, namespaces and functions are registered in the file and project class databases,
 * and errors go to the error log, where a fatal one sets the flag IsFatalError reports.
 */
#include "parser/CParserState.h"

#include "base/ErrorLog.h"
#include "base/Name.h"
#include "parser/CBaseParser.h"
#include "parser/CFuncBuilder.h"
#include "parser/ClassEnd.h"
#include "parser/ClassDB.h"
#include "parser/NodeBrace.h"
#include "parser/NodeClassDecl.h"
#include "parser/NodeClassDef.h"
#include "parser/NodeFuncDecl.h"
#include "parser/NodeFuncDef.h"
#include "parser/NodeKeyword.h"
#include "parser/NodeNSDef.h"
#include "parser/NodeTemplateDef.h"
#include "parser/TokenScan.h"
#include "parser/Scope.h"
#include "scanner/TokenProvider.h"

#include <cstdio>
#include <strings.h>

namespace {

// True when text ends with suffix, compared without regard to case; a text
// shorter than the suffix is compared whole.
bool EndsWithNoCase(char const* text, size_t length, char const* suffix)
{
    // Example: text "Main.JAVA" (length 9) against ".java" (n 5): tail is the last five
    // characters, ".JAVA", and strcasecmp matches them. A text of n characters or fewer is
    // compared whole, so it matches only when it equals the suffix itself.
    size_t n = strlen(suffix);
    char const* tail = length > n ? text + length - n : text;
    return strcasecmp(tail, suffix) == 0;
}

} // namespace

// The four parsers and the declarator reader hold this state. No parser is current until Init
// enters the file scope, and GetParser falls back to the global-scope parser meanwhile.
CParserState::CParserState()
    : m_bJavaLike(false), m_pFileName(nullptr), m_pFileDB(nullptr), m_pProjectDB(nullptr), m_pActParser(nullptr),
      m_MethodBodyParser(*this), m_ClassBodyParser(*this), m_GlobalScopeParser(*this), m_AspectParser(*this),
      m_Declarators(*this), m_bFatalError(false)
{
}

CParserState::~CParserState() {}

bool CParserState::SetFileName(Str const& name)
{
    m_pFileName = Name::GetName(name.GetBuffer());
    char const* text = name.GetBuffer();
    size_t length = name.GetLength();
    // The state parses many files in turn: a C++ header after a Java-like
    // module is read with C++ rules again.
    m_bJavaLike = EndsWithNoCase(text, length, ".jak") || EndsWithNoCase(text, length, ".cs")
                  || EndsWithNoCase(text, length, ".java");
    return m_bJavaLike;
}

// The parts are reset before the cursor takes the new provider, so the previous file's statement,
// window, template head and class state do not carry over. SetScope(nullptr) clears the current
// scope and parser. The file node then becomes the only block, the file scope's node joins the
// window first, and EnterScope pushes the file scope and chooses its parser.
void CParserState::Init(Lex::TokenProvider& provider, Scope& fileScope, NodeBlock* fileNode)
{
    m_bFatalError = false;
    m_Window.Reset();
    m_Scopes.Reset();
    m_ClassState.Reset();
    // Brackets of an earlier file must never be found while this one is
    // parsed.
    m_Statement.Reset();
    m_HeadMacroMemo.Clear();
    m_Cursor.Init(provider);
    m_Pending.Reset();
    SetScope(nullptr);
    m_Template.Reset();
    m_Blocks.Reset(fileNode);
    AddNode(fileScope.GetNode());
    EnterScope(fileScope);
}

// ---- Scopes and the current parser ----------------------------------------

void CParserState::SetScope(Scope* scope)
{
    m_Scopes.SetActScope(scope);
    UpdateParser();
}

void CParserState::UpdateParser()
{
    Scope* scope = m_Scopes.GetActScope();
    if (!scope) {
        m_pActParser = nullptr;
        return;
    }
    switch (scope->GetType()) {
    case SCOPE_CLASS:
        m_pActParser = &m_ClassBodyParser;
        break;
    case SCOPE_ASPECT:
        m_pActParser = &m_AspectParser;
        break;
    case SCOPE_FUNCTION:
    case SCOPE_ASM:
        m_pActParser = &m_MethodBodyParser;
        break;
    // Any scope type not listed above is read by the global-scope parser.
    default:
        m_pActParser = &m_GlobalScopeParser;
        break;
    }
}

CClassHeadParser& CParserState::GetParser()
{
    return m_pActParser ? *m_pActParser : m_GlobalScopeParser;
}

void CParserState::EnterScope(Scope& scope)
{
    // The parser is chosen before the class part hears of the scope. A class or aspect scope is
    // entered in the class part before OnScopeChanged, so OnActScope runs with that class already
    // entered.
    m_Scopes.Push(scope);
    UpdateParser();
    ScopeType type = scope.GetType();
    if (type == SCOPE_CLASS || type == SCOPE_ASPECT)
        m_ClassState.EnterScope(static_cast<ClassScope&>(scope));
    OnScopeChanged(nullptr);
}

void CParserState::LeaveScope()
{
    // When Pop yields no scope, neither the parser nor the class part changes.
    Scope* left = m_Scopes.Pop();
    if (!left)
        return;
    UpdateParser();
    OnScopeChanged(left);
}

void CParserState::OnScopeChanged(Scope* left)
{
    m_Scopes.OnScopeChanged(left);
    if (Scope* scope = m_Scopes.GetActScope())
        m_ClassState.OnActScope(*scope);
    // The class check runs before the class part leaves the class, so while CheckClassEnd runs,
    // the class being closed still counts in the class part.
    if (left && (left->GetType() == SCOPE_CLASS || left->GetType() == SCOPE_ASPECT)) {
        OnClassEnd(static_cast<ClassScope&>(*left));
        m_ClassState.LeaveScope();
    }
}

void CParserState::OnClassEnd(ClassScope& left)
{
    NodeClassDef& def = left.GetClassDef();
    NodeBlock* body = def.GetBody();
    // CloseCurly records the `}` as the body's last token before leaving the scope. A body without
    // a last token, or one ending on another token, is not checked and counts as correct.
    Lex::Token* close = body ? body->GetLastToken() : nullptr;
    bool ok = !close || close->type != Lex::TOK_CLOSE_CURLY || CheckClassEnd(def, *close);
    m_Cursor.SkipUntil(Lex::TOK_SEMI_COLON, true);
    // Only C++ files whose class end passed the check go on to pass over directive lines.
    if (m_bJavaLike || !ok)
        return;
    // `}` `#endif` `P;`: directive lines between the body and its
    // declarator (a class head written for several compilers).
    while (m_Cursor.GetActToken()
           && (m_Cursor.GetActToken()->language == Lex::Token::pre_id
               || m_Cursor.GetActToken()->language == Lex::Token::dir_id)) {
        m_Cursor.SkipPreProcessor();
        m_Cursor.SkipUntil(Lex::TOK_SEMI_COLON, true);
    }
}

bool CParserState::CheckClassEnd(NodeClassDef& def, Lex::Token& close)
{
    if (m_bJavaLike)
        return true;
    Name* name = def.GetName();
    Str what;
    // Empty names and names beginning with "__" are not quoted; the messages say "the class"
    // instead.
    if (name && *name->c_str() && strncmp(name->c_str(), "__", 2) != 0)
        what.Format("class %s", name->c_str());
    else
        what = "the class";
    Str text;
    // A member declaration the `}` cuts off (`int a = 1 }`): in the composed
    // class the next layer's members would continue it.
    Lex::Token* start = ClassEnd::SkipAccessLabels(m_Cursor.GetStatementStart());
    // Example: `public: int a = 1 }` leaves a statement start at `int` that is neither the `}` nor
    // a macro invocation, so the unfinished member is reported rather than anything after the `}`.
    if (start && start != &close && !ClassEnd::IsMacroInvocation(start, &close)) {
        // Quoted from its start, after the plain access labels (the words
        // before a `:` may be a bit-field's type and name as well).
        Lex::Token* quoted = m_Cursor.GetStatementStart();
        // Each `public :`, `protected :` or `private :` pair at the start is stepped over two
        // significant tokens at a time, so the quote begins at the member itself.
        while (quoted
               && (quoted->type == Lex::TOK_PUBLIC || quoted->type == Lex::TOK_PROTECTED
                   || quoted->type == Lex::TOK_PRIVATE)
               && TokenScan::NextSignificant(quoted) && TokenScan::NextSignificant(quoted)->type == Lex::TOK_COLON)
            quoted = TokenScan::NextSignificant(TokenScan::NextSignificant(quoted));
        text.Format("';' expected at the end of the member declaration '%s' before the '}' that closes %s: add the "
                    "';'",
                    ClassEnd::Quote(quoted, &close).GetBuffer(), what.GetBuffer());
        OnFatalError(text, quoted);
        return false;
    }
    ClassEnd::Result end = ClassEnd::Read(&close);
    if (end.m_Kind == ClassEnd::END_NO_SEMICOLON) {
        // The common slip: the `;` after the class forgotten. The text after
        // the `}` would be read as declarators of the class and lost.
        // Declarators on the line of the `}` and the next declaration on a
        // line of its own: the `;` is missing after those.
        auto lineOf = [](Lex::Token const* t) { return t->location.empty() ? 0 : t->location.line(); };
        if (end.m_pStop && end.m_pStop != end.m_pFirst && lineOf(end.m_pFirst) == lineOf(&close)
            && lineOf(end.m_pStop) > lineOf(&close))
            text.Format("';' expected after '%s', the declarators after the '}' that closes %s, before '%s' on line "
                        "%d: add the ';'",
                        ClassEnd::Quote(end.m_pFirst, end.m_pStop).GetBuffer(), what.GetBuffer(),
                        ClassEnd::Quote(end.m_pStop, nullptr).GetBuffer(),
                        end.m_pStop->location.empty() ? 0 : end.m_pStop->location.line());
        else if (end.m_pFirst)
            text.Format("';' expected after the '}' that closes %s, before '%s' on line %d: add the ';' after "
                        "the '}'",
                        what.GetBuffer(), ClassEnd::Quote(end.m_pFirst, nullptr).GetBuffer(),
                        end.m_pFirst->location.empty() ? 0 : end.m_pFirst->location.line());
        else
            text.Format("';' expected after the '}' that closes %s: the file ends first; add the ';' after the '}'",
                        what.GetBuffer());
        OnFatalError(text, &close);
        return false;
    }
    NodeTemplateDef* head = def.GetClassDecl() ? def.GetClassDecl()->GetTemplDef() : nullptr;
    Lex::Token* less = head && head->GetFirstToken() ? TokenScan::NextSignificant(head->GetFirstToken()) : nullptr;
    Lex::Token* first = less ? TokenScan::NextSignificant(less) : nullptr;
    // `less` is the token after the head's first token, and `first` is the one after that. Only a
    // `>` there, as in `template<>`, lets objects be declared after the `}`. So `template<class T>
    // struct X { } x;` is reported, while `template<> struct X<int> { } x;` passes this check.
    if (end.m_Kind == ClassEnd::END_DECLARATORS && first && first->type != Lex::TOK_GREATER && end.m_pDeclarators) {
        text.Format("'%s' after the '}' of the class template %s: a class template declares no objects; end the "
                    "class with '};' and declare them after it with the template arguments ('%s<...> %s;')",
                    ClassEnd::Quote(end.m_pFirst, end.m_pSemicolon).GetBuffer(), name ? name->c_str() : "",
                    name ? name->c_str() : "", ClassEnd::Quote(end.m_pFirst, end.m_pSemicolon).GetBuffer());
        OnFatalError(text, end.m_pFirst);
        return false;
    }
    // The class being closed still counts in GetClassDepth, so a depth of at most 1 limits the
    // check to a refinement with no enclosing class.
    if (end.m_Kind == ClassEnd::END_DECLARATORS && def.IsRefinement() && m_ClassState.GetClassDepth() <= 1) {
        // The composed class ends with the `}` of the module that introduces
        // it: nothing between a refinement's `}` and `;` can go there.
        Str quoted = ClassEnd::Quote(end.m_pFirst, end.m_pSemicolon);
        char const* cls = name ? name->c_str() : "";
        // An attribute after the `}` (a `[` or a name IsAttributeName accepts) gets advice to move
        // it into the head; any other text gets advice to declare the objects after the class.
        bool attribute = end.m_pFirst->type == Lex::TOK_OPEN_SQUARE
                         || CBaseParser::IsAttributeName(end.m_pFirst->text->text);
        if (attribute)
            text.Format("'%s' after the '}' of the refinement of %s is not composed: the composed class ends with "
                        "the '}' of the module that introduces it; write the attribute into that module's class "
                        "head ('class %s %s {')",
                        quoted.GetBuffer(), cls, quoted.GetBuffer(), cls);
        else
            text.Format("'%s' after the '}' of the refinement of %s is not composed: a refinement declares no "
                        "objects after its '}'; end the class with '};' and declare them after it ('%s %s;')",
                        quoted.GetBuffer(), cls, cls, quoted.GetBuffer());
        OnFatalError(text, end.m_pFirst);
        return false;
    }
    return true;
}

bool CParserState::IsSpecifierAfterBody(Lex::Token const* token)
{
    if (!token)
        return false;
    switch (token->type) {
    case Lex::TOK_STATIC:
    case Lex::TOK_INLINE:
    case Lex::TOK_EXTERN:
    case Lex::TOK_MUTABLE:
    case Lex::TOK_REGISTER:
    case Lex::TOK_TYPEDEF:
        return true;
    default:
        // Any other token is a specifier only when CFuncBuilder::IsDeclSpecifier accepts it; null
        // is none.
        return CFuncBuilder::IsDeclSpecifier(token);
    }
}

// ---- Ends of blocks and statements ------------------------------------------

void CParserState::CloseCurly()
{
    // A body the end of the file left open has no `}` to close it.
    NodeBlock* block = m_Blocks.GetActBlock();
    // The file block is never popped here. A `}` with no current token or no open block changes
    // nothing.
    if (!m_Cursor.GetActToken() || !block || block->GetKind() == NT_FILE)
        return;
    // The `}` is recorded before LeaveScope, since OnClassEnd reads it back as the body's last
    // token.
    block->SetLastToken(*m_Cursor.GetActToken());
    Node* parent = block->GetParent();
    NodeTypes kind = parent ? parent->GetKind() : NT_FILE;
    // Bodies of function, class and namespace definitions end their scope. Any other block, such
    // as an enum body or a plain block, only leaves the block stack.
    if (parent && (kind == NT_FUNC_DEF || kind == NT_CLASS_DEF || kind == NT_NS_DEF)) {
        LeaveScope();
    } else if (!m_bJavaLike && ClassEnd::OpensEnumBody(block->GetFirstToken())) {
        // An enum's body ends its declaration no more than a class's does.
        Lex::Token* close = m_Cursor.GetActToken();
        ClassEnd::Result end = ClassEnd::Read(close);
        if (end.m_Kind == ClassEnd::END_NO_SEMICOLON) {
            Lex::Token* next = end.m_pFirst;
            Str text;
            if (next)
                text.Format("';' expected after the '}' that closes the enum, before '%s' on line %d: add the ';' "
                            "after the '}'",
                            ClassEnd::Quote(next, nullptr).GetBuffer(),
                            next->location.empty() ? 0 : next->location.line());
            else
                text = "';' expected after the '}' that closes the enum: the file ends first; add the ';' after the '}'";
            // The missing `;` is reported, yet the enum body is still popped like any other block.
            OnFatalError(text, close);
        }
    }
    // Whatever block it was, the `}` ends the statement: its open brackets are closed and the
    // per-statement parts are cleared.
    m_Blocks.Pop();
    m_Statement.CloseBrackets();
    ResetActStatement();
}

void CParserState::ResetActStatement()
{
    // The cursor's statement start, the pending name and its modifiers, the statement, the class
    // part's statement data, the template head and the window are all cleared, so the next token
    // begins a new statement.
    m_Cursor.ResetStatementStart();
    m_Pending.Clear();
    m_Statement.Clear();
    m_Pending.ClearModifiers();
    m_ClassState.ResetActStatement();
    // A Java-like access word belongs to one member; a member without one
    // (or with C#'s `internal`) is no private one and may be refined.
    if (m_bJavaLike)
        m_ClassState.OnAccessModifier(Lex::TOK_NONE);
    m_Template.Reset();
    m_Window.Clear();
}

// ---- The last nodes --------------------------------------------------------

void CParserState::AddNode(Node& node)
{
    m_Window.Add(node);
    m_Statement.AddNode(node);
}

void CParserState::AddKeyword(NodeKeyword& node)
{
    AddNode(node);
    // The keyword is remembered as the statement's last one; TakeClassNameAsType clears it again
    // when a class head turns out to be an elaborated type.
    m_Statement.SetLastKeyword(&node);
}

// ---- Recording and registration ----------------------------------------------

void CParserState::AddBlock(NodeBlock& block)
{
    m_Blocks.Push(block);
    // The block begins at the current token; CloseCurly later asks ClassEnd::OpensEnumBody about
    // that token.
    block.SetFirstToken(m_Cursor.GetActToken());
}

void CParserState::AddFuncDecl(NodeFuncDecl& decl)
{
    // Each database is told only when it is set, the project database first.
    if (m_pProjectDB)
        m_pProjectDB->AddFuncDecl(decl);
    if (m_pFileDB)
        m_pFileDB->AddFuncDecl(decl);
}

void CParserState::AddFuncDef(NodeFuncDef& def)
{
    if (m_pProjectDB)
        m_pProjectDB->AddFuncDef(def);
    if (m_pFileDB)
        m_pFileDB->AddFuncDef(def);
    // A definition with its own declaration registers that declaration too, so it appears among
    // the declarations of both databases.
    if (NodeFuncDecl* decl = def.GetDecl())
        AddFuncDecl(*decl);
}

void CParserState::AddNS(NodeNSDef& def)
{
    if (m_pProjectDB)
        m_pProjectDB->AddNamespace(def);
}

void CParserState::AddClass(NodeClassDef& def)
{
    Scope* act = m_Scopes.GetActScope();
    ScopeType scope = act ? act->GetType() : SCOPE_FILE;
    // A class nested in a class or aspect body is not registered in the databases, yet it is still
    // attached to the current block and becomes the last class.
    if (scope != SCOPE_CLASS && scope != SCOPE_ASPECT) {
        if (m_pProjectDB)
            m_pProjectDB->AddClass(def);
        if (m_pFileDB)
            m_pFileDB->AddClass(def);
    }
    // A template head closed before this class is taken and attached to its declaration;
    // CheckClassEnd reads it back to tell a class template from a full specialization.
    if (NodeTemplateDef* head = m_Template.TakeClosed()) {
        if (NodeClassDecl* decl = def.GetClassDecl())
            decl->SetTemplDef(*head);
    }
    if (NodeBlock* block = m_Blocks.GetActBlock())
        block->AddChild(&def);
    m_ClassState.SetLastClass(&def);
}

// ---- Errors ------------------------------------------------------------------

void CParserState::OnError(char const* message, bool fatal)
{
    if (fatal)
        m_bFatalError = true;
    // Told as every other error, at the token the parser stands on.
    Lex::Token* token = m_Cursor.GetActToken() ? m_Cursor.GetActToken() : m_Cursor.GetPrevToken();
    if (token && !token->location.empty())
        ErrorLog::OnError(message ? message : "", *token);
    else
        ErrorLog::OnError(message ? message : "", m_pFileName ? m_pFileName->c_str() : nullptr, 0);
}

void CParserState::OnFatalError(char const* text, Lex::Token* at)
{
    // Unlike OnError, the flag is always set and the error is placed at the given token, not at
    // the cursor.
    m_bFatalError = true;
    if (at && !at->location.empty())
        ErrorLog::OnError(text, *at);
    else
        ErrorLog::OnError(text, m_pFileName ? m_pFileName->c_str() : nullptr, 0);
}

