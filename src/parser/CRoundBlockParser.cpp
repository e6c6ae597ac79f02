#include "parser/CRoundBlockParser.h"

#include "parser/CFuncBuilder.h"
#include "parser/CParserState.h"
#include "parser/HeadMacroWords.h"
#include "parser/NodeBrace.h"
#include "parser/NodeID.h"
#include "parser/NodeModifier.h"
#include "parser/NodeType.h"
#include "parser/NodeVarDecl.h"
#include "parser/Scope.h"
#include "parser/TokenScan.h"
#include "scanner/StrHashTable.h"

namespace {

bool IsOperatorType(int type)
{
    switch (type) {
    case Lex::TOK_PLUS_ASSIGN:
    case Lex::TOK_AND:
    case Lex::TOK_AND_AND:
    case Lex::TOK_AND_ASSIGN:
    case Lex::TOK_AT:
    case Lex::TOK_DECR:
    case Lex::TOK_DIV:
    case Lex::TOK_DIV_ASSIGN:
    case Lex::TOK_EQ:
    case Lex::TOK_GEQ:
    case Lex::TOK_INCR:
    case Lex::TOK_OR_ASSIGN:
    case Lex::TOK_LEQ:
    case Lex::TOK_LSH:
    case Lex::TOK_LSH_ASSIGN:
    case Lex::TOK_MINUS:
    case Lex::TOK_MODULO:
    case Lex::TOK_MOD_ASSIGN:
    case Lex::TOK_MUL:
    case Lex::TOK_MUL_ASSIGN:
    case Lex::TOK_NEQ:
    case Lex::TOK_NOT:
    case Lex::TOK_OR:
    case Lex::TOK_OR_OR:
    case Lex::TOK_PLUS:
    case Lex::TOK_QUESTION:
    case Lex::TOK_RSH:
    case Lex::TOK_RSH_ASSIGN:
    case Lex::TOK_MINUS_ASSIGN:
    case Lex::TOK_TILDE:
    case Lex::TOK_XOR_ASSIGN:
        return true;
    default:
        return false;
    }
}

// Tokens that stand as plain token nodes in a statement.
bool IsPlainTokenType(int type)
{
    switch (type) {
    case Lex::TOK_COLON_COLON:
    case Lex::TOK_DELETE:
    case Lex::TOK_DOT:
    case Lex::TOK_ELLIPSIS:
    case Lex::TOK_GOTO:
    case Lex::TOK_NEW:
    case Lex::TOK_PTS:
    case Lex::TOK_SIZEOF:
    case Lex::TOK_STATIC_CAST:
    case Lex::TOK_THIS:
    case Lex::TOK_THROW:
    case Lex::TOK_TYPENAME:
    case Lex::TOK_CDECL:
    case Lex::TOK_STDCALL:
    case Lex::TOK_DEFAULT: // `= default`
        return true;
    default:
        return false;
    }
}

bool IsModifierType(int type)
{
    switch (type) {
    case Lex::TOK_CONST:
    case Lex::TOK_EXTERN:
    case Lex::TOK_MUTABLE:
    case Lex::TOK_STATIC:
    case Lex::TOK_VOLATILE:
    case Lex::TOK_OVERRIDE:
        return true;
    default:
        return false;
    }
}

// A round bracket that follows a name: the parameters of a function (or
// the arguments of a call, which the declaration contexts do not hold).
bool IsParameterList(NodeRoundBrace* brace)
{
    Node* owner = brace ? brace->GetPrecedingNode() : nullptr;
    return owner && owner->GetKind() == NT_ID;
}

bool AfterOperatorKeyword(CParserState const& state)
{
    return state.GetCursor().GetLastSignificantToken()
           && state.GetCursor().GetLastSignificantToken()->type == Lex::TOK_OPERATOR;
}

} // namespace

bool CRoundBlockParser::IsSimpleType(int type)
{
    switch (type) {
    case Lex::TOK_BOOL:
    case Lex::TOK_CHAR:
    case Lex::TOK_DOUBLE:
    case Lex::TOK_FLOAT:
    case Lex::TOK_INT:
    case Lex::TOK_LONG:
    case Lex::TOK_SHORT:
    case Lex::TOK_SIGNED:
    case Lex::TOK_UNSIGNED:
    case Lex::TOK_VOID:
    case Lex::TOK_WCHAR_T:
    case Lex::TOK_INT64:
    case Lex::TOK_AUTO:
        return true;
    default:
        return false;
    }
}

bool CRoundBlockParser::ProcessToken()
{
    Lex::Token* token = m_State.GetCursor().GetActToken();
    if (!token)
        return false;
    int type = m_State.GetCursor().GetActTokenType();
    if (IsSimpleType(type)) {
        m_State.CreateType(nullptr, true);
        return true;
    }
    if (type > Lex::TOK_COMMENT_TEXT)
        return false;
    if (IsOperatorType(type)) {
        OnOperator();
        return true;
    }
    if (TokenScan::IsLiteral(type)) {
        AddNode(*new NodeValue(token));
        return true;
    }
    if (type == Lex::TOK_ELLIPSIS && CFuncBuilder::OnEllipsis(m_State))
        return true;
    if (IsPlainTokenType(type)) {
        AddNode(*new NodeToken(token));
        return true;
    }
    if (IsModifierType(type)) {
        OnModifier();
        return true;
    }
    switch (type) {
    case Lex::TOK_ASSIGN:
        OnTokAssign();
        return true;
    case Lex::TOK_CLOSE_ROUND:
        if (m_State.GetDeclarators().OnDeclaratorParen() || m_State.GetDeclarators().OnBracketedFunctionName())
            return true;
        CreateVarDeclaration();
        m_State.CloseRound();
        return true;
    case Lex::TOK_CLOSE_SQUARE:
        m_State.CloseSquare();
        return true;
    case Lex::TOK_COLON:
        OnTokColon();
        return true;
    case Lex::TOK_COMMA:
        if (!CreateExpression() && !CreateVarDeclaration())
            AddNode(*new NodeToken(token));
        CFuncBuilder::DropBracketContents(m_State);
        return true;
    case Lex::TOK_GREATER:
        if (m_State.GetTemplateHead().GetOpen())
            m_State.CloseTemplateDef();
        else
            OnOperator();
        return true;
    case Lex::TOK_ID:
        OnTokID();
        return true;
    case Lex::TOK_LESS:
        if (!m_State.GetTemplateHead().GetOpen() && !AfterOperatorKeyword(m_State) && m_State.ReadTemplateArgs())
            return true;
        if (!m_State.GetTemplateHead().GetOpen())
            OnOperator();
        return true;
    case Lex::TOK_OPEN_ROUND:
        if (m_State.GetDeclarators().OnParenInitializer())
            return true;
        m_State.OpenRound();
        return true;
    case Lex::TOK_OPEN_SQUARE:
        m_State.OpenSquare();
        return true;
    case Lex::TOK_OPERATOR:
        m_State.OnIdToken();
        CFuncBuilder::ReadOperatorName(m_State);
        return true;
    case Lex::TOK_XOR:
        if (m_State.GetScopes().GetActScope() && m_State.GetScopes().GetActScope()->GetType() == SCOPE_ASM) {
            token->text = Lex::StrHashTable::insert("xor");
            AddNode(*new NodeToken(token));
        } else {
            OnOperator();
        }
        return true;
    case Lex::TOK_USING:
        AddNode(*new NodeUsing(token));
        return true;
    case Lex::TOK_RESTRICT:
        // Only qualifies a pointer; says nothing about the structure.
        OnPointerQualifier();
        return true;
    case Lex::TOK_WHITESPACE:
    case Lex::TOK_COMMENT_LINE:
    case Lex::TOK_COMMENT_BEGIN:
    case Lex::TOK_COMMENT_END:
    case Lex::TOK_COMMENT_TEXT:
        return true;
    default:
        return false;
    }
}

void CRoundBlockParser::OnTokID()
{
    // `constexpr` and its kin stand apart: they are neither a type nor a
    // name, and the return type after them is read as usual.
    if (CFuncBuilder::IsDeclSpecifier(m_State.GetCursor().GetActToken())) {
        AddNode(*new NodeToken(m_State.GetCursor().GetActToken()));
        return;
    }
    if (m_State.GetDeclarators().OnTypeOfExpression() || m_State.GetDeclarators().OnTrailingRequiresClause())
        return;
    m_State.OnIdToken();
}

void CRoundBlockParser::OnTokAssign()
{
    if (!AfterOperatorKeyword(m_State) && m_State.GetStatement().IsTypeAlias()) {
        // `using U = ...;`: what the name stands for says nothing about
        // the structure.
        m_State.GetPendingName().Clear();
        m_State.GetDeclarators().SkipInitializer();
        return;
    }
    if (AfterOperatorKeyword(m_State) || !CreateVarDeclaration()) {
        OnOperator();
        return;
    }
    // The initializer of the declarator (a default member initializer, a
    // default argument, a variable's value) is no part of the structure.
    m_State.GetDeclarators().SkipInitializer();
}

void CRoundBlockParser::OnOperator()
{
    if (AfterOperatorKeyword(m_State))
        m_State.OnIdToken();
    else if (m_State.GetCursor().GetActToken())
        m_State.AddOperator(*new NodeOperator(m_State.GetCursor().GetActToken()));
}

void CRoundBlockParser::OnModifier()
{
    if (!m_State.GetCursor().GetActToken())
        return;
    if (OnPointerQualifier())
        return;
    NodeModifier* modifier = new NodeModifier(m_State.GetCursor().GetActToken());
    AddNode(*modifier);
    m_State.GetPendingName().AddModifier(modifier);
}

bool CRoundBlockParser::CreateVarDeclaration()
{
    CParserState& state = m_State;
    // The names of `typedef` and `using` declarations are no variables.
    if (state.GetStatement().IsTypeAlias())
        return false;
    if (!state.GetStatement().GetVarDecl()) {
        // Only a node of this statement can start a declaration: the last
        // node of an earlier statement (the last member of a class before
        // its `}`) must not make one of what follows.
        int count = state.GetStatement().GetNodeCount();
        Node* last = count > 0 && state.GetStatement().GetNodeAt(count - 1) == state.GetWindow().GetNewest()
                         ? state.GetWindow().GetNewest()
                         : nullptr;
        if (last && (last->GetKind() == NT_TYPE || last->GetKind() == NT_ID)) {
            state.CreateVarDecl(*last);
        } else if (last && last->GetKind() == NT_TOKEN && last->GetToken()
                   && last->GetToken()->type == Lex::TOK_COLON_COLON && state.GetScopes().GetActScope()
                   && state.GetScopes().GetActScope()->GetType() == SCOPE_FILE) {
            int types = state.GetStatement().GetTypeCount();
            if (types > 0)
                state.CreateVarDecl(*state.GetStatement().GetTypeAt(types - 1));
        } else if (state.GetCursor().GetActToken() && !state.GetStatement().GetRoundBraces().IsEmpty()
                   && (state.GetCursor().GetActTokenType() == Lex::TOK_COMMA
                       || state.GetCursor().GetActTokenType() == Lex::TOK_CLOSE_ROUND)
                   && state.GetPendingName().GetCount() > 0 && !state.GetPendingName().IsOperatorName()
                   && IsParameterList(state.GetStatement().GetRoundBraces().Top())
                   && (!state.GetScopes().GetActScope()
                       || state.GetScopes().GetActScope()->GetType() != SCOPE_FUNCTION)) {
            // An unnamed parameter of a named type (`void g(A, std::string)`):
            // the pending name is its type.
            if (Node* id = state.CreateIDNode())
                if (NodeType* type = state.CreateType(static_cast<NodeID*>(id), true))
                    state.CreateVarDecl(*type);
        }
        if (!state.GetStatement().GetVarDecl())
            return false;
    }
    if (Node* id = state.CreateIDNode()) {
        if (NodeVariableList* list = state.GetStatement().GetVarDecl()->GetVariableList()) {
            NodeAssignment* assignment = new NodeAssignment(static_cast<NodeID*>(id));
            list->AddChild(assignment);
        }
    }
    int type = state.GetCursor().GetActTokenType();
    if (!state.GetCursor().GetActToken())
        return true;
    if (type == Lex::TOK_SEMI_COLON || type == Lex::TOK_CLOSE_ROUND
        || (type == Lex::TOK_COMMA && !state.GetStatement().GetRoundBraces().IsEmpty()))
        state.CloseVarDecl();
    return true;
}

bool CRoundBlockParser::OnPointerQualifier()
{
    CParserState& state = m_State;
    int type = state.GetCursor().GetActTokenType();
    if (type != Lex::TOK_CONST && type != Lex::TOK_VOLATILE && type != Lex::TOK_RESTRICT)
        return false;
    // `char *const p`: the qualifier follows the type's `*` or `&` and
    // qualifies the pointer; it stays with the type, not with the name.
    Node* last = state.GetWindow().GetNewest();
    if (!last || last->GetKind() != NT_TYPE || last->GetChildCount() == 0 || state.GetPendingName().GetCount() > 0)
        return false;
    // Right after the `*` or `&`, or after a qualifier that followed it
    // (`char *const volatile p`).
    Node* before = last->ChildAt(last->GetChildCount() - 1);
    Lex::Token* token = before ? before->GetToken() : nullptr;
    // `M(int) const& p`: a macro call standing for a parameter's type holds
    // its arguments; a qualifier after them qualifies that type, as it does
    // in front of it.
    if (before && before->GetKind() == NT_ROUND_BRACE && type != Lex::TOK_RESTRICT
        && HeadMacroWords::IsMacroName(static_cast<NodeType*>(last)->GetFirstToken())
        && static_cast<NodeType*>(last)->GetTypeInfo().GetIndirection() == TypeInfo::BY_VALUE) {
        Array<NodeModifier*> qualifier;
        qualifier.Add(new NodeModifier(state.GetCursor().GetActToken()));
        static_cast<NodeType*>(last)->AddModifiers(qualifier);
        return true;
    }
    if (!token)
        return false;
    bool afterPointer = before->GetKind() == NT_OPERATOR && (token->type == Lex::TOK_MUL || token->type == Lex::TOK_AND);
    bool afterQualifier = before->GetKind() == NT_MODIFIER && last->GetChildCount() > 1;
    if (!afterPointer && !afterQualifier) {
        // `char const* p`: a qualifier right after a built-in type (made
        // at once, before the declarator) qualifies that type, as it does
        // in front of it.
        NodeType* built = static_cast<NodeType*>(last);
        if (type == Lex::TOK_RESTRICT || built->GetTypeInfo().GetIndirection() != TypeInfo::BY_VALUE
            || before->GetKind() != NT_TOKEN || !CRoundBlockParser::IsSimpleType(token->type))
            return false;
        Array<NodeModifier*> qualifier;
        qualifier.Add(new NodeModifier(state.GetCursor().GetActToken()));
        built->AddModifiers(qualifier);
        return true;
    }
    last->AddChild(new NodeModifier(state.GetCursor().GetActToken()));
    return true;
}
