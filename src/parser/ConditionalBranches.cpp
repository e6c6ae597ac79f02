/*
 * Tracks preprocessor conditionals as Step is fed each token in order: one stack flag per open
 * conditional, set at its first `#elif` or `#else`, with m_Later counting the flags that are set.
 */
#include "parser/ConditionalBranches.h"

#include "scanner/CTokens.h"
#include "scanner/LineEnd.h"

#include <cstring>

void ConditionalBranches::Step(Lex::Token const& t)
{
    if (t.language == Lex::Token::pre_id) {
        m_bDirective = true;
        switch (t.type) {
        case Lex::PRE_IF:
        case Lex::PRE_IFDEF:
        case Lex::PRE_IFNDEF:
            m_Open.push_back(false);
            break;
        case Lex::PRE_ELIF:
        case Lex::PRE_ELSE:
            if (!m_Open.empty() && !m_Open.back()) {
                m_Open.back() = true;
                ++m_Later;
            }
            break;
        case Lex::PRE_ENDIF:
            if (!m_Open.empty()) {
                if (m_Open.back())
                    --m_Later;
                m_Open.pop_back();
            }
            break;
        default:
            break;
        }
    }
    // The white token that ends a directive line still counts as part of the directive, because
    // m_bTokenInDirective is set before m_bDirective is cleared.
    m_bTokenInDirective = m_bDirective || t.language == Lex::Token::dir_id;
    if (m_bDirective && t.language == Lex::Token::white_id && Lex::has_line_end(t.text->text))
        m_bDirective = false;
}
