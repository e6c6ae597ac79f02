#include "parser/CPendingName.h"

#include "scanner/CTokens.h"
#include "scanner/Token.h"

CPendingName::CPendingName() : m_pTemplArgsEnd(nullptr)
{
    m_IdNodes.InitBuckets(29);
    // One entry per identifier of the file.
    m_IdNodes.SetIndexed();
}

void CPendingName::Reset()
{
    // Identifier nodes of an earlier file must never be found while this
    // one is parsed.
    m_IdNodes.RemoveAll();
    m_Modifiers.RemoveAll();
    Clear();
    m_pTemplArgsEnd = nullptr;
}

void CPendingName::Clear()
{
    m_Tokens.RemoveAll();
    m_TemplArgs.RemoveAll();
}

bool CPendingName::IsOperatorName() const
{
    for (int i = 0; i < m_Tokens.GetCount(); ++i)
        if (m_Tokens[i]->type == Lex::TOK_OPERATOR)
            return true;
    return false;
}

void CPendingName::AddTemplateArgs(NodeTempleInstanceDef& args, Lex::Token* close)
{
    m_TemplArgs.Add(&args);
    m_pTemplArgsEnd = close;
}

Node* CPendingName::GetIdNode(Lex::Token& token) const
{
    auto* entry = m_IdNodes.Find(&token);
    return entry ? entry->GetValue() : nullptr;
}
