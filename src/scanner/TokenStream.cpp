/*
 * Feeds tokens from units. Each unit source walks its unit's list once. The stream reads from its
 * most recently pushed source.
 */
#include "scanner/TokenStream.h"

namespace Lex {

Token* UnitTokenSrc::next()
{
    if (at_start) {
        at_start = false;
        current = unit->first();
    } else if (current) {
        current = current->next();
    }
    return current;
}

void TokenStream::push(Unit* u)
{
    if (u)
        m_sources.emplace_back(*u);
}

Token* TokenStream::next()
{
    while (!m_sources.empty()) {
        if (Token* t = m_sources.back().next())
            return t;
        // A source that ran dry is dropped, so the next call reads the one below.
        m_sources.pop_back();
    }
    return nullptr;
}

Unit* TokenStream::top() const
{
    return m_sources.empty() ? nullptr : m_sources.back().unit;
}

} // namespace Lex
