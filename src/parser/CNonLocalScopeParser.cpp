#include "parser/CNonLocalScopeParser.h"

#include "parser/CParserState.h"
#include "parser/ClassDB.h"
#include "parser/MacroStatement.h"
#include "parser/NodeBrace.h"
#include "parser/NodeKeyword.h"
#include "parser/NodeNSDef.h"
#include "parser/Scope.h"
#include "parser/TokenScan.h"

#include <cstring>

namespace {

// True when the `:` belongs to an expression and so cannot begin a
// constructor's initializer list: it stands inside a bracket
// (`static_assert(c ? 1 : 2, "m")`) or ends the middle of a conditional
// (`enum { A = (x) ? 7 : 5 }`). The statement is read backwards from it.
// True when the token opens a member declaration: after a `}`, it tells
// that the `}` closed the body of the member before, not a braced value
// inside an expression (`c ? T{} : d`).
bool OpensDeclaration(Lex::Token const* t)
{
    switch (t ? t->type : Lex::TOK_NONE) {
    case Lex::TOK_ID:
    case Lex::TOK_PUBLIC:
    case Lex::TOK_PROTECTED:
    case Lex::TOK_PRIVATE:
    case Lex::TOK_VIRTUAL:
    case Lex::TOK_INLINE:
    case Lex::TOK_EXPLICIT:
    case Lex::TOK_STATIC:
    case Lex::TOK_TEMPLATE:
    case Lex::TOK_TILDE:
    case Lex::TOK_FRIEND:
    case Lex::TOK_TYPEDEF:
    case Lex::TOK_USING:
    case Lex::TOK_VOID:
    case Lex::TOK_INT:
        return true;
    default:
        return false;
    }
}

bool IsExpressionColon(Lex::Token* colon)
{
    int depth = 0;
    int colons = 0;
    Lex::Token* after = colon;
    for (Lex::Token* t = colon->prev(); t; t = t->prev()) {
        if (TokenScan::IsBlankToken(t))
            continue;
        int type = t->type;
        // The body of the member before ends the statement, as a `;` does:
        // the walk stays within the statement, so that a class of many
        // constructors with initializers costs no walk over all of them.
        if (depth == 0 && type == Lex::TOK_CLOSE_CURLY && OpensDeclaration(after))
            return false;
        after = t;
        // A `}` counts as well: a braced default argument
        // (`W(int n = {}) : m_n(n)`) stands inside the parameter list.
        if (TokenScan::IsCloseBracket(type)) {
            ++depth;
        } else if (TokenScan::IsOpenBracket(type)) {
            if (depth == 0)
                return type != Lex::TOK_OPEN_CURLY;
            --depth;
        } else if (depth > 0) {
            continue;
        } else if (type == Lex::TOK_SEMI_COLON) {
            return false;
        } else if (type == Lex::TOK_COLON) {
            ++colons;
        } else if (type == Lex::TOK_QUESTION) {
            if (colons == 0)
                return true;
            --colons;
        }
    }
    return false;
}

// `unsigned M(a) : 1;`: a bit-field whose name a macro call writes. In a
// class, `) :` begins an initializer list only when a body follows it.
bool IsMacroBitField(CParserState& state)
{
    Scope* scope = state.GetScopes().GetActScope();
    if (!scope || (scope->GetType() != SCOPE_CLASS && scope->GetType() != SCOPE_ASPECT))
        return false;
    Lex::Token* before = state.GetCursor().GetLastSignificantToken();
    return before && before->type == Lex::TOK_CLOSE_ROUND && state.GetStatement().GetRoundBraces().IsEmpty()
        && !TokenScan::FindBodyAfterInitializers(state.GetCursor().GetActToken());
}

} // namespace

bool CNonLocalScopeParser::ProcessToken()
{
    if (CClassHeadParser::ProcessToken())
        return true;
    switch (m_State.GetCursor().GetActTokenType()) {
    case Lex::TOK_EXPLICIT:
    case Lex::TOK_INLINE:
    case Lex::TOK_VIRTUAL:
        if (!m_State.GetCursor().GetActToken())
            return false;
        OnModifier();
        return true;
    default:
        return false;
    }
}

void CNonLocalScopeParser::OnTokColon()
{
    Node* last = m_State.GetWindow().GetNewest();
    if (!last || last->GetKind() == NT_CLASS_MODIFIER)
        return;
    if (m_State.GetDeclarators().OnBitFieldColon())
        return;
    if (IsExpressionColon(m_State.GetCursor().GetActToken()))
        return;
    if (IsMacroBitField(m_State)) {
        // Its name is unknown without the preprocessor: the statement
        // declares nothing the parser can name, and the width is passed over.
        m_State.ResetActStatement();
        for (Lex::Token* t = TokenScan::NextSignificant(m_State.GetCursor().GetActToken()); t;
             t = TokenScan::NextSignificant(t)) {
            if (t->type == Lex::TOK_COMMA || t->type == Lex::TOK_SEMI_COLON || t->type == Lex::TOK_CLOSE_CURLY) {
                m_State.GetCursor().SkipTo(t, true);
                break;
            }
        }
        return;
    }
    NodeFuncDef* def = m_FuncBuilder.CreateFuncDeclWithInitializer();
    if (!def) {
        CClassHeadParser::OnTokColon();
        return;
    }
    OnNewFuncDef(*def);
    if (m_State.GetConfig().GetSkipInitializers())
        m_State.GetDeclarators().SkipInitializerList();
}

void CNonLocalScopeParser::OnTokSemiColon()
{
    if (m_State.GetWindow().GetNewest())
        if (NodeFuncDecl* decl = m_FuncBuilder.CreateFuncDeclWithoutInitializer())
            OnNewFuncDecl(*decl);
    CBaseParser::OnTokSemiColon();
}

void CNonLocalScopeParser::OpenCurly()
{
    if (m_State.GetDeclarators().OnBraceInitializer())
        return;
    NodeFuncDef* def = m_FuncBuilder.CreateFuncDef();
    if (!def) {
        CBaseParser::OpenCurly();
        return;
    }
    OnNewFuncDef(*def);
    if (m_State.GetScopes().GetActFunction() && m_State.GetConfig().GetSkipFuncBodies()) {
        m_State.GetCursor().SkipCurlyBlock();
        m_State.CloseCurly();
    }
    m_State.ResetActStatement();
}

bool CGlobalScopeParser::ProcessToken()
{
    if (OnMacroStatement())
        return true;
    if (CNonLocalScopeParser::ProcessToken())
        return true;
    if (m_State.GetCursor().GetActToken() && m_State.GetCursor().GetActTokenType() == Lex::TOK_IMPORT) {
        m_State.GetCursor().SkipUntil(Lex::TOK_SEMI_COLON, false);
        return true;
    }
    return false;
}

bool CGlobalScopeParser::OnMacroStatement()
{
    CParserState& state = m_State;
    Lex::Token* token = state.GetCursor().GetActToken();
    if (!token || state.GetCursor().GetActTokenType() != Lex::TOK_ID || token != state.GetCursor().GetStatementStart()
        || state.IsJavaLike() || !IsNamespaceScope())
        return false;
    if (OnMacroBlock())
        return true;
    Lex::Token* end = MacroStatement::End(token);
    if (!end)
        return false;
    if (ClassDB* db = state.GetFileDB())
        db->AddMacroStatement(*token);
    state.GetCursor().SkipTo(end, false);
    state.ResetActStatement();
    return true;
}

bool CGlobalScopeParser::OnMacroBlock()
{
    CParserState& state = m_State;
    Lex::Token* token = state.GetCursor().GetActToken();
    Lex::Token* open = MacroStatement::BlockOpen(token);
    if (!open)
        return false;
    state.GetPendingName().Clear();
    state.OnIdToken();
    Node* name = state.CreateIDNode();
    if (!name || name->GetKind() != NT_ID)
        return false;
    state.GetCursor().SkipTo(open, false);
    NodeBlock* block = new NodeBlock();
    AddNode(*block);
    block->SetPrecedingNode(name);
    state.AddBlock(*block);
    AddNamespace(*static_cast<NodeID*>(name), *block)->SetMacroBlock();
    state.GetBlocks().SetActBlock(block);
    state.ResetActStatement();
    return true;
}

bool CGlobalScopeParser::IsNamespaceScope() const
{
    NodeBlock* block = m_State.GetBlocks().GetActBlock();
    if (!block || block->GetKind() == NT_FILE)
        return true;
    Node* owner = block->GetParent();
    if (owner && owner->GetKind() == NT_NS_DEF)
        return true;
    // extern "C" {
    Lex::Token* before = block->GetFirstToken();
    do
        before = before ? before->prev() : nullptr;
    while (before && TokenScan::IsBlankToken(before));
    return before && before->type == Lex::TOK_STRING_VAL;
}

bool CClassBodyParser::ProcessToken()
{
    CParserState& state = m_State;
    Lex::Token* token = state.GetCursor().GetActToken();
    if (token && token->type == Lex::TOK_ID && token == state.GetCursor().GetStatementStart() && !state.IsJavaLike()) {
        // `Q_OBJECT` or `Q_DISABLE_COPY(X)` before `Q_SIGNALS:`: the
        // invocation stands as a member of its own, kept as written.
        if (Lex::Token* end = MacroStatement::BeforeLabel(token)) {
            state.GetCursor().SkipTo(end, false);
            state.ResetActStatement();
            return true;
        }
    }
    if (CNonLocalScopeParser::ProcessToken())
        return true;
    if (m_State.GetCursor().GetActToken() && m_State.GetCursor().GetActTokenType() == Lex::TOK_SUPER) {
        AddKeyword(*new NodeKeyword(m_State.GetCursor().GetActToken()));
        return true;
    }
    return false;
}

void CClassBodyParser::OpenCurly()
{
    if (!IsInitializerBlock() && !IsPropertyBlock()) {
        CNonLocalScopeParser::OpenCurly();
        return;
    }
    CBaseParser::OpenCurly();
    m_State.GetCursor().SkipCurlyBlock();
    m_State.CloseCurly();
}

bool CClassBodyParser::IsInitializerBlock() const
{
    Lex::Token* open = m_State.GetCursor().GetActToken();
    if (!m_State.IsJavaLike() || !open || m_State.GetCursor().GetActTokenType() != Lex::TOK_OPEN_CURLY)
        return false;
    // What comes before the brace: `static`, or the end of a member or the
    // start of the body.
    Lex::Token* before = open->prev();
    while (before && TokenScan::IsBlankToken(before))
        before = before->prev();
    if (!before)
        return false;
    switch (before->type) {
    case Lex::TOK_STATIC:
    case Lex::TOK_SEMI_COLON:
    case Lex::TOK_CLOSE_CURLY:
    case Lex::TOK_OPEN_CURLY:
        return true;
    default:
        return false;
    }
}

bool CClassBodyParser::IsPropertyBlock() const
{
    Lex::Token* open = m_State.GetCursor().GetActToken();
    if (!m_State.IsJavaLike() || !open || m_State.GetCursor().GetActTokenType() != Lex::TOK_OPEN_CURLY)
        return false;
    auto before = [](Lex::Token* t) {
        for (t = t ? t->prev() : nullptr; t && TokenScan::IsBlankToken(t);)
            t = t->prev();
        return t;
    };
    // The name: a word, or `this[..]` of an indexer.
    Lex::Token* name = before(open);
    if (name && name->type == Lex::TOK_CLOSE_SQUARE) {
        int depth = 0;
        for (; name; name = before(name)) {
            depth += name->type == Lex::TOK_CLOSE_SQUARE ? 1 : name->type == Lex::TOK_OPEN_SQUARE ? -1 : 0;
            if (depth == 0)
                break;
        }
        name = before(name);
        return name && name->type == Lex::TOK_THIS;
    }
    if (!name || name->type != Lex::TOK_ID)
        return false;
    // The end of a type before it: a word (not a class key), `>`, `]` or
    // `?`. An enum constant with a body, a class head's base and an
    // initializer have none.
    Lex::Token* type = before(name);
    if (!type)
        return false;
    switch (type->type) {
    case Lex::TOK_GREATER:
    case Lex::TOK_RSH:
    case Lex::TOK_CLOSE_SQUARE:
    case Lex::TOK_QUESTION:
        return true;
    case Lex::TOK_ID:
        return true;
    default:
        break;
    }
    if (type->language != Lex::Token::keyword_id)
        return false;
    static char const* const types[] = {"int",   "long",   "short", "byte",   "sbyte",  "uint",    "ulong",
                                        "ushort", "char",  "bool",   "float",  "double", "decimal", "string",
                                        "object", "dynamic", "void"};
    for (char const* word : types)
        if (std::strcmp(type->text->text, word) == 0)
            return true;
    return false;
}

bool CAspectParser::ProcessToken()
{
    if (CClassBodyParser::ProcessToken())
        return true;
    if (!m_State.GetCursor().GetActToken())
        return false;
    switch (m_State.GetCursor().GetActTokenType()) {
    case Lex::TOK_ADVICE:
        OnAdvice();
        return true;
    case Lex::TOK_POINTCUT:
        OnPointcut();
        return true;
    default:
        return false;
    }
}

void CAspectParser::OnTokAssign()
{
    if (m_State.GetClassState().IsPointcut())
        m_State.GetCursor().SkipUntil(Lex::TOK_SEMI_COLON, false);
    CClassBodyParser::OnTokAssign();
}

void CAspectParser::OnAdvice()
{
    OnModifier();
}

void CAspectParser::OnPointcut()
{
    OnModifier();
    m_State.GetClassState().SetPointcut();
}

bool CAspectParser::IsActTokenPointcutType()
{
    static char const* const names[] = {"call",    "construction", "destruction", "execution", "within",
                                        "classes", "target",       "that",        "base",      "derived",
                                        "result",  "args",         "cflow"};
    Lex::Token* token = m_State.GetCursor().GetActToken();
    if (!token)
        return false;
    for (char const* name : names)
        if (strcmp(token->text->text, name) == 0)
            return true;
    return false;
}
