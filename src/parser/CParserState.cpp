#include "parser/CParserState.h"

#include "base/Diagnostics.h"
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
    : m_bJavaLike(false), m_pFileName(nullptr), m_pLastKeyword(nullptr), m_pActBlock(nullptr),
      m_pActScope(nullptr), m_pActFunction(nullptr),
      m_pActNamespace(nullptr), m_pVarDecl(nullptr), m_pOpenTemplate(nullptr), m_pClosedTemplate(nullptr),
      m_pTemplArgsEnd(nullptr), m_pInitDecl(nullptr), m_pFileDB(nullptr), m_pProjectDB(nullptr),
      m_pActParser(nullptr), m_MethodBodyParser(*this), m_ClassBodyParser(*this), m_GlobalScopeParser(*this),
      m_AspectParser(*this), m_bFatalError(false)
{
    m_IdNodes.InitBuckets(29);
    // One entry per identifier of the file.
    m_IdNodes.SetIndexed();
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
    m_ScopeStack.RemoveAll();
    m_ClassState.Reset();
    m_RoundBraces.RemoveAll();
    // Brackets and identifier nodes of an earlier file must never be found
    // while this one is parsed.
    m_SquareBraces.RemoveAll();
    m_IdNodes.RemoveAll();
    m_NSStack.RemoveAll();
    m_pInitDecl = nullptr;
    m_StatementTypes.RemoveAll();
    m_PendingModifiers.RemoveAll();
    m_StatementNodes.RemoveAll();
    m_Cursor.Init(provider);
    m_PendingID.RemoveAll();
    m_PendingTemplArgs.RemoveAll();
    m_pTemplArgsEnd = nullptr;
    SetScope(nullptr);
    m_pActNamespace = nullptr;
    m_pActFunction = nullptr;
    m_pLastKeyword = nullptr;
    m_pVarDecl = nullptr;
    m_pOpenTemplate = nullptr;
    m_pClosedTemplate = nullptr;
    m_pActBlock = fileNode;
    m_BlockStack.RemoveAll();
    m_BlockStack.Add(fileNode);
    AddNode(fileScope.GetNode());
    EnterScope(fileScope);
}

// ---- Scopes and the current parser ----------------------------------------

void CParserState::SetScope(Scope* scope)
{
    m_pActScope = scope;
    UpdateParser();
}

void CParserState::UpdateParser()
{
    if (!m_pActScope) {
        m_pActParser = nullptr;
        return;
    }
    switch (m_pActScope->GetType()) {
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

Scope* CParserState::GetTopScope() const
{
    int n = m_ScopeStack.GetCount();
    return n ? m_ScopeStack[n - 1] : nullptr;
}

void CParserState::EnterScope(Scope& scope)
{
    if (m_pActScope && scope.GetNode().GetName())
        m_pActScope->AddChild(scope);
    m_ScopeStack.Add(&scope);
    SetScope(&scope);
    ScopeType type = scope.GetType();
    if (type == SCOPE_CLASS || type == SCOPE_ASPECT)
        m_ClassState.EnterScope(static_cast<ClassScope&>(scope));
    else if (type == SCOPE_NAMESPACE)
        m_NSStack.Add(static_cast<NodeNSDef*>(&scope.GetNode()));
    OnScopeChanged(nullptr);
}

void CParserState::LeaveScope()
{
    int n = m_ScopeStack.GetCount();
    if (n < 2)
        return;
    Scope* left = m_ScopeStack[n - 1];
    m_ScopeStack.RemoveAt(n - 1, 1);
    SetScope(m_ScopeStack[n - 2]);
    OnScopeChanged(left);
}

void CParserState::OnScopeChanged(Scope* left)
{
    if (m_pActScope) {
        Node& node = m_pActScope->GetNode();
        switch (m_pActScope->GetType()) {
        case SCOPE_FUNCTION:
            m_pActFunction = static_cast<NodeFuncDef*>(&node);
            break;
        case SCOPE_CLASS:
        case SCOPE_ASPECT:
            m_ClassState.m_pActClass = static_cast<NodeClassDef*>(&node);
            break;
        case SCOPE_NAMESPACE:
            m_pActNamespace = static_cast<NodeNSDef*>(&node);
            break;
        case SCOPE_FILE:
            m_pActFunction = nullptr;
            m_ClassState.m_pActClass = nullptr;
            m_pActNamespace = nullptr;
            break;
        default:
            break;
        }
    }
    if (!left)
        return;
    switch (left->GetType()) {
    case SCOPE_FUNCTION:
        m_pActFunction = nullptr;
        static_cast<NodeFuncDef&>(left->GetNode()).OnScopeLeaved();
        break;
    case SCOPE_CLASS:
    case SCOPE_ASPECT:
        OnClassEnd();
        m_ClassState.LeaveScope();
        break;
    case SCOPE_NAMESPACE: {
        int n = m_NSStack.GetCount();
        if (n > 0)
            m_NSStack.RemoveAt(--n, 1);
        m_pActNamespace = n > 0 ? m_NSStack[n - 1] : nullptr;
        break;
    }
    default:
        break;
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
           && (m_Cursor.GetActToken()->language == Lex::Token::pre_id || m_Cursor.GetActToken()->language == Lex::Token::dir_id)) {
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
            OnError("missing semicolon", true);
    }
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
    if (!m_Cursor.GetActToken() || !m_pActBlock || m_pActBlock->GetKind() == NT_FILE)
        return;
    NodeBlock* block = m_pActBlock;
    block->SetLastToken(*m_Cursor.GetActToken());
    if (Node* parent = block->GetParent()) {
        NodeTypes kind = parent->GetKind();
        if (kind == NT_FUNC_DEF || kind == NT_CLASS_DEF || kind == NT_NS_DEF)
            LeaveScope();
    }
    int n = m_BlockStack.GetCount();
    if (n > 1) {
        m_BlockStack.RemoveAt(n - 1, 1);
        m_pActBlock = m_BlockStack[n - 2];
    }
    CloseNotCurlyBraces();
    ResetActStatement();
}

void CParserState::ResetActStatement()
{
    m_Cursor.ResetStatementStart();
    ResetID();
    m_StatementTypes.RemoveAll();
    m_PendingModifiers.RemoveAll();
    m_StatementNodes.RemoveAll();
    m_pInitDecl = nullptr;
    m_ClassState.ResetActStatement();
    // A Java-like access word belongs to one member; a member without one
    // (or with C#'s `internal`) is no private one and may be refined.
    if (m_bJavaLike)
        m_ClassState.OnAccessModifier(Lex::TOK_NONE);
    m_pLastKeyword = nullptr;
    m_pVarDecl = nullptr;
    m_pOpenTemplate = nullptr;
    m_pClosedTemplate = nullptr;
    m_Window.Clear();
}

void CParserState::ResetID()
{
    m_PendingID.RemoveAll();
    m_PendingTemplArgs.RemoveAll();
}

void CParserState::CloseNotCurlyBraces()
{
    m_RoundBraces.RemoveAll();
    m_SquareBraces.RemoveAll();
}

// ---- The last nodes --------------------------------------------------------

void CParserState::AddNode(Node& node)
{
    m_Window.Add(node);
    m_StatementNodes.Add(&node);
}

void CParserState::AddKeyword(NodeKeyword& node)
{
    AddNode(node);
    m_pLastKeyword = &node;
}

Node* CParserState::GetFromActStatement(NodeTypes kind) const
{
    for (int i = 0; i < m_StatementNodes.GetCount(); ++i)
        if (m_StatementNodes[i]->GetKind() == kind)
            return m_StatementNodes[i];
    return nullptr;
}

// ---- Recording and registration ----------------------------------------------

void CParserState::AddBlock(NodeBlock& block)
{
    m_BlockStack.Add(&block);
    block.SetFirstToken(m_Cursor.GetActToken());
}

void CParserState::AddFuncDecl(NodeFuncDecl& decl)
{
    if (m_pProjectDB)
        m_pProjectDB->m_FuncDecls.Add(&decl);
    if (m_pFileDB)
        m_pFileDB->m_FuncDecls.Add(&decl);
}

void CParserState::AddFuncDef(NodeFuncDef& def)
{
    if (m_pProjectDB)
        m_pProjectDB->m_FuncDefs.Add(&def);
    if (m_pFileDB)
        m_pFileDB->m_FuncDefs.Add(&def);
    if (NodeFuncDecl* decl = def.GetDecl())
        AddFuncDecl(*decl);
}

void CParserState::AddNS(NodeNSDef& def)
{
    if (m_pProjectDB)
        m_pProjectDB->m_Namespaces.Add(def);
}

void CParserState::AddClass(NodeClassDef& def)
{
    ScopeType scope = m_pActScope ? m_pActScope->GetType() : SCOPE_FILE;
    if (scope != SCOPE_CLASS && scope != SCOPE_ASPECT) {
        if (m_pProjectDB)
            m_pProjectDB->m_Classes.Add(def);
        if (m_pFileDB)
            m_pFileDB->m_Classes.Add(def);
    }
    if (m_pClosedTemplate) {
        if (NodeClassDecl* head = def.GetClassDecl())
            head->SetTemplDef(*m_pClosedTemplate);
        m_pClosedTemplate = nullptr;
    }
    if (m_pActBlock)
        m_pActBlock->AddChild(&def);
    m_ClassState.m_pLastClass = &def;
}

Scope* CParserState::FindScope(Scope* start, Array<Name*> const& names, int count) const
{
    if (!start)
        return nullptr;
    if (count < 1)
        return start;
    if (count > names.GetCount())
        count = names.GetCount();
    Scope* scope = start;
    for (int i = 0; scope && i < count; ++i)
        scope = scope->GetFirstChild(names[i]);
    if (scope)
        return scope;
    Scope* file = GetFileScope();
    if (!file || file == start)
        return nullptr;
    scope = file;
    for (int i = 0; scope && i < count; ++i)
        scope = scope->GetFirstChild(names[i]);
    return scope;
}

// ---- Errors ------------------------------------------------------------------

void CParserState::OnError(char const* message, bool fatal)
{
    if (fatal)
        m_bFatalError = true;
    char const* stateFile = m_pFileName ? m_pFileName->c_str() : "";
    Str text("\n");
    Lex::Token* token = m_Cursor.GetActToken() ? m_Cursor.GetActToken() : m_Cursor.GetPrevToken();
    if (token) {
        char const* file = token->location.empty() ? nullptr : token->location.filename().name();
        text += ErrorLog::Escape(file ? file : stateFile);
        Str line;
        line.Format("(%d)", token->location.empty() ? 0 : token->location.line());
        text += line;
    } else {
        text += ErrorLog::Escape(stateFile);
    }
    text += ": ";
    text += message ? message : "";
    PrintError(text);
}

void CParserState::OnFatalError(char const* text, Lex::Token* at)
{
    m_bFatalError = true;
    if (at && !at->location.empty())
        ErrorLog::OnError(text, *at);
    else
        ErrorLog::OnError(text, m_pFileName ? m_pFileName->c_str() : nullptr, 0);
}

void CParserState::PrintError(char const* text)
{
    // Shown, but the run goes on: the parser recovers from it.
    Diagnostics::Report(DiagKind::Recovered, DiagStream::Out, DiagFlush::None, std::string(text ? text : "") + "\n");
}
