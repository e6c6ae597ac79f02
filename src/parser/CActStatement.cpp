#include "parser/CActStatement.h"

#include "parser/NodeKeyword.h"
#include "scanner/CTokens.h"
#include "scanner/Token.h"

namespace {

bool IsClassKey(int type)
{
    switch (type) {
    case Lex::TOK_CLASS:
    case Lex::TOK_STRUCT:
    case Lex::TOK_UNION:
    case Lex::TOK_ENUM:
    case Lex::TOK_NAMESPACE:
    case Lex::TOK_ASPECT:
    case Lex::TOK_INTERFACE:
        return true;
    default:
        return false;
    }
}

} // namespace

void CActStatement::Reset()
{
    CloseBrackets();
    Clear();
}

void CActStatement::Clear()
{
    m_Types.RemoveAll();
    m_Nodes.RemoveAll();
    m_pInitDecl = nullptr;
    m_pLastKeyword = nullptr;
    m_pVarDecl = nullptr;
}

Node* CActStatement::Find(NodeTypes kind) const
{
    for (int i = 0; i < m_Nodes.GetCount(); ++i)
        if (m_Nodes[i]->GetKind() == kind)
            return m_Nodes[i];
    return nullptr;
}

bool CActStatement::IsTypeAlias() const
{
    for (int i = 0; i < m_Nodes.GetCount(); ++i) {
        Node* node = m_Nodes[i];
        if (node->GetKind() == NT_USING)
            return true;
        Lex::Token* token = node->GetKind() == NT_TOKEN ? node->GetToken() : nullptr;
        if (token && token->type == Lex::TOK_TYPEDEF)
            return true;
    }
    return false;
}

bool CActStatement::IsClassHead() const
{
    Lex::Token* token = m_pLastKeyword ? m_pLastKeyword->GetToken() : nullptr;
    return token && IsClassKey(token->type);
}

void CActStatement::CloseBrackets()
{
    m_RoundBraces.RemoveAll();
    m_SquareBraces.RemoveAll();
}
