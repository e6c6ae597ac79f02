/*
 * Edits token ranges held by first and last pointers: dropping the first token, copying a range in
 * front of another, and unlinking a whole range. A range is valid only when both ends share one
 * list and walking forward from first reaches last.
 */
#include "parser/TokenRange.h"

void FirstToken::DelFirstToken()
{
    Lex::Token* old = m_pFirstToken;
    if (!old)
        return;
    // Advances to the successor before unlinking, which keeps the range anchored.
    m_pFirstToken = old->next();
    old->delete_token();
}

void FirstToken::CopyBefore(FirstAndLastToken& source)
{
    if (!m_pFirstToken)
        return;
    Lex::List* list = m_pFirstToken->list();
    std::unique_ptr<Lex::List> copy = source.GetTokenCopy();
    if (!copy)
        return;
    Lex::Token* first = static_cast<Lex::Token*>(copy->first());
    if (first && list) {
        // The copied tokens are moved in front of the current first token, and the copy's head
        // becomes the new first.
        list->move_before(*m_pFirstToken, *copy);
        m_pFirstToken = first;
    }
    // The duplicates were never part of a unit; when they could not be placed
    // they go with the copy list.
}

bool FirstAndLastToken::IsValidRange() const
{
    Lex::Token* first = m_pFirstToken;
    Lex::Token* last = m_pLastToken;
    if (!first || !last || !first->list() || first->list() != last->list())
        return false;
    for (Lex::Token* t = first; t; t = t->next())
        if (t == last)
            return true;
    return false;
}

std::unique_ptr<Lex::List> FirstAndLastToken::GetTokenCopy() const
{
    if (!IsValidRange())
        return nullptr;
    return m_pFirstToken->list()->copy(m_pFirstToken, m_pLastToken);
}

void FirstAndLastToken::DeleteAllTokens()
{
    if (!IsValidRange())
        return;
    Lex::Token* t = m_pFirstToken;
    for (;;) {
        // The successor is saved before unlinking, and the walk stops right after last.
        Lex::Token* next = t->next();
        bool done = t == m_pLastToken;
        t->delete_token();
        if (done)
            break;
        t = next;
    }
}
