/*
 * Collects the nodes of the statement being read and, as each node arrives, records what later
 * questions need: the first node of each kind, the set of round-bracket nodes, and whether
 * `typedef`, `using` or `friend` appeared. The questions then read these records instead of
 * walking the nodes again. Clear drops all of it at a statement end. Reset also empties the round
 * and square bracket stacks, for the start of a file.
 */
#include "parser/CActStatement.h"

#include "parser/NodeKeyword.h"
#include "scanner/CTokens.h"
#include "scanner/Token.h"

#include <algorithm>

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
    // The first-of-kind table is emptied together with the node list, so Find can never return a
    // node from an earlier statement.
    std::fill(m_pFirstOfKind, m_pFirstOfKind + kKinds, nullptr);
    m_Rounds.clear();
    m_bTypeAlias = false;
    m_bFriend = false;
    m_pInitDecl = nullptr;
    m_pLastKeyword = nullptr;
    m_pVarDecl = nullptr;
}

void CActStatement::AddNode(Node& node)
{
    m_Nodes.Add(&node);
    int kind = node.GetKind();
    // Only the first node of a kind is kept, so a later duplicate never replaces it. Kinds outside
    // 0..63 are not stored in the table, and Find falls back to a scan for them.
    if (kind >= 0 && kind < kKinds && !m_pFirstOfKind[kind])
        m_pFirstOfKind[kind] = &node;
    if (kind == NT_ROUND_BRACE)
        m_Rounds.insert(&node);
    if (kind == NT_USING)
        m_bTypeAlias = true;
    // `typedef` and `friend` arrive as plain token nodes, so only NT_TOKEN nodes are asked for
    // their token.
    Lex::Token* token = kind == NT_TOKEN ? node.GetToken() : nullptr;
    if (token && token->type == Lex::TOK_TYPEDEF)
        m_bTypeAlias = true;
    if (token && token->type == Lex::TOK_FRIEND)
        m_bFriend = true;
}

Node* CActStatement::Find(NodeTypes kind) const
{
    // For a kind inside the table, the answer is the stored node, or null when none came; the scan
    // below runs only for kinds outside the table.
    if (kind >= 0 && kind < kKinds)
        return m_pFirstOfKind[kind];
    for (int i = 0; i < m_Nodes.GetCount(); ++i)
        if (m_Nodes[i]->GetKind() == kind)
            return m_Nodes[i];
    return nullptr;
}

bool CActStatement::IsTypeAlias() const { return m_bTypeAlias; }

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
