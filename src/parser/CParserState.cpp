#include "parser/CParserState.h"

#include "base/ErrorLog.h"
#include "base/Name.h"
#include "parser/CFuncBuilder.h"
#include "parser/ClassDB.h"
#include "parser/NodeBrace.h"
#include "parser/NodeClassDecl.h"
#include "parser/NodeClassDef.h"
#include "parser/NodeFuncDecl.h"
#include "parser/NodeFuncDef.h"
#include "parser/NodeKeyword.h"
#include "parser/NodeNSDef.h"
#include "parser/NodeTemplateDef.h"
#include "parser/Scope.h"
#include "scanner/TokenProvider.h"

#include <cstdio>
#include <strings.h>

namespace {

// True when text ends with suffix, compared without regard to case; a text
// shorter than the suffix is compared whole.
bool EndsWithNoCase(char const* text, size_t length, char const* suffix)
{
    size_t n = strlen(suffix);
    char const* tail = length > n ? text + length - n : text;
    return strcasecmp(tail, suffix) == 0;
}

} // namespace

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

void CParserState::Init(Lex::TokenProvider& provider, Scope& fileScope, NodeBlock* fileNode)
{
    m_bFatalError = false;
    m_Window.Reset();
    m_Scopes.Reset();
    m_ClassState.Reset();
    // Brackets of an earlier file must never be found while this one is
    // parsed.
    m_Statement.Reset();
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
    m_Scopes.Push(scope);
    UpdateParser();
    ScopeType type = scope.GetType();
    if (type == SCOPE_CLASS || type == SCOPE_ASPECT)
        m_ClassState.EnterScope(static_cast<ClassScope&>(scope));
    OnScopeChanged(nullptr);
}

void CParserState::LeaveScope()
{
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
    if (left && (left->GetType() == SCOPE_CLASS || left->GetType() == SCOPE_ASPECT)) {
        OnClassEnd();
        m_ClassState.LeaveScope();
    }
}

void CParserState::OnClassEnd()
{
    m_Cursor.SkipUntil(Lex::TOK_SEMI_COLON, true);
    if (m_bJavaLike)
        return;
    // `}` `#endif` `P;`: directive lines between the body and its
    // declarator (a class head written for several compilers).
    while (m_Cursor.GetActToken()
           && (m_Cursor.GetActToken()->language == Lex::Token::pre_id
               || m_Cursor.GetActToken()->language == Lex::Token::dir_id)) {
        m_Cursor.SkipPreProcessor();
        m_Cursor.SkipUntil(Lex::TOK_SEMI_COLON, true);
    }
    // A declarator may follow the body: `} a;`, `} *p;`, `} const c;`,
    // after specifiers (`} static s;`, `} inline constexpr d{};`).
    switch (m_Cursor.GetActToken() ? m_Cursor.GetActTokenType() : Lex::TOK_NONE) {
    case Lex::TOK_SEMI_COLON:
    case Lex::TOK_ID:
    case Lex::TOK_MUL:
    case Lex::TOK_AND:
    case Lex::TOK_AND_AND:
    case Lex::TOK_CONST:
    case Lex::TOK_VOLATILE:
        return;
    default:
        if (!IsSpecifierAfterBody(m_Cursor.GetActToken()))
            OnMissingSemicolon();
    }
}

void CParserState::OnMissingSemicolon()
{
    m_bFatalError = true;
    // Told at the class's "}", which the ";" should follow.
    Lex::Token* close = m_Cursor.GetActToken() ? m_Cursor.GetActToken()->prev() : m_Cursor.GetPrevToken();
    while (close && (close->type == Lex::TOK_WHITESPACE || (close->flags & Lex::Token::comment_flag)))
        close = close->prev();
    if (close && close->type == Lex::TOK_CLOSE_CURLY && !close->location.empty())
        ErrorLog::OnError("missing semicolon: the class ends without ';' after this '}': write '};'", *close);
    else
        OnError("missing semicolon: a class ends with '};'", true);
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
        return CFuncBuilder::IsDeclSpecifier(token);
    }
}

// ---- Ends of blocks and statements ------------------------------------------

void CParserState::CloseCurly()
{
    // A body the end of the file left open has no `}` to close it.
    NodeBlock* block = m_Blocks.GetActBlock();
    if (!m_Cursor.GetActToken() || !block || block->GetKind() == NT_FILE)
        return;
    block->SetLastToken(*m_Cursor.GetActToken());
    if (Node* parent = block->GetParent()) {
        NodeTypes kind = parent->GetKind();
        if (kind == NT_FUNC_DEF || kind == NT_CLASS_DEF || kind == NT_NS_DEF)
            LeaveScope();
    }
    m_Blocks.Pop();
    m_Statement.CloseBrackets();
    ResetActStatement();
}

void CParserState::ResetActStatement()
{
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
    m_Statement.SetLastKeyword(&node);
}

// ---- Recording and registration ----------------------------------------------

void CParserState::AddBlock(NodeBlock& block)
{
    m_Blocks.Push(block);
    block.SetFirstToken(m_Cursor.GetActToken());
}

void CParserState::AddFuncDecl(NodeFuncDecl& decl)
{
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
    if (scope != SCOPE_CLASS && scope != SCOPE_ASPECT) {
        if (m_pProjectDB)
            m_pProjectDB->AddClass(def);
        if (m_pFileDB)
            m_pFileDB->AddClass(def);
    }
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
    m_bFatalError = true;
    if (at && !at->location.empty())
        ErrorLog::OnError(text, *at);
    else
        ErrorLog::OnError(text, m_pFileName ? m_pFileName->c_str() : nullptr, 0);
}

