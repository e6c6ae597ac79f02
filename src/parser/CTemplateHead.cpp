/*
 * Holds at most one open and one closed template-definition node. Open creates a node at
 * `template`, Close moves it to the closed slot, and TakeClosed hands the closed node over exactly
 * once.
 */
#include "parser/CTemplateHead.h"

#include "parser/NodeTemplateDef.h"

void CTemplateHead::Reset()
{
    m_pOpen = nullptr;
    m_pClosed = nullptr;
}

void CTemplateHead::Open(Lex::Token* keyword)
{
    m_pClosed = nullptr;
    // A head that is still open is replaced here, not closed.
    m_pOpen = new NodeTemplateDef(keyword);
}

void CTemplateHead::Close(Lex::Token* last)
{
    if (!m_pOpen)
        return;
    if (last)
        m_pOpen->SetLastToken(*last);
    m_pClosed = m_pOpen;
    m_pOpen = nullptr;
}

NodeTemplateDef* CTemplateHead::TakeClosed()
{
    NodeTemplateDef* closed = m_pClosed;
    m_pClosed = nullptr;
    return closed;
}
