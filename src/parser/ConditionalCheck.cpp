/*
 * Checks that a file's preprocessor conditionals balance and reports each fault through ErrorLog
 * at the directive concerned. Check walks the tokens once with a stack of open conditionals. Each
 * entry holds its opening directive and, once seen, its `#else`. A directive that fits no open
 * conditional is reported where it stands. Whatever is still on the stack at the end is reported
 * at its opening directive.
 */
#include "parser/ConditionalCheck.h"

#include "base/ErrorLog.h"
#include "base/Str.h"
#include "scanner/CTokens.h"
#include "scanner/Token.h"

#include <vector>

namespace {

// One open conditional; its `#if`, `#ifdef` or `#ifndef` is where a conditional left unclosed is
// reported.
struct Open {
    Lex::Token* m_pIf;
    Lex::Token* m_pElse; // the `#else` of the conditional, null before one
};

int LineOf(Lex::Token const& t)
{
    // 0 for a token that carries no location.
    return t.location.empty() ? 0 : t.location.line();
}

} // namespace

char const* ConditionalCheck::Spelling(Lex::Token const& t)
{
    switch (t.type) {
    case Lex::PRE_IF:
        return "#if";
    case Lex::PRE_IFDEF:
        return "#ifdef";
    case Lex::PRE_IFNDEF:
        return "#ifndef";
    case Lex::PRE_ELIF:
        return "#elif";
    case Lex::PRE_ELSE:
        return "#else";
    case Lex::PRE_ENDIF:
        return "#endif";
    default:
        // Any other token is spelled as a bare "#".
        return "#";
    }
}

bool ConditionalCheck::Check(Lex::Token* first)
{
    std::vector<Open> open;
    bool ok = true;
    auto report = [&ok](Lex::Token& at, Str const& text) {
        ErrorLog::OnError(text, at);
        ok = false;
    };
    for (Lex::Token* t = first; t; t = t->next()) {
        if (t->language != Lex::Token::pre_id)
            continue;
        Str text;
        switch (t->type) {
        case Lex::PRE_IF:
        case Lex::PRE_IFDEF:
        case Lex::PRE_IFNDEF:
            open.push_back(Open{t, nullptr});
            break;
        case Lex::PRE_ELIF:
        case Lex::PRE_ELSE:
        case Lex::PRE_ENDIF:
            // An unmatched directive is reported and leaves the stack as it is, so a stray
            // `#endif` closes nothing.
            if (open.empty()) {
                text.Format("'%s' without an '#if' before it in this file: remove it, or add the '#if' it belongs "
                            "to; each module opens and closes its own conditionals",
                            Spelling(*t));
                report(*t, text);
            } else if (t->type != Lex::PRE_ENDIF && open.back().m_pElse) {
                // Once a conditional has its `#else`, a second `#else` or an `#elif` is reported
                // and not recorded, so the line quoted stays that of the first `#else`.
                text.Format("'%s' after the '#else' of line %d: the '#else' is the last branch of its conditional; "
                            "end it with '#endif' first, or move the '#else' down",
                            Spelling(*t), LineOf(*open.back().m_pElse));
                report(*t, text);
            } else if (t->type == Lex::PRE_ELSE) {
                open.back().m_pElse = t;
            } else if (t->type == Lex::PRE_ENDIF) {
                open.pop_back();
            }
            break;
        default:
            break;
        }
    }
    for (Open const& o : open) {
        Str text;
        text.Format("'%s' never closed: the file ends before its '#endif'; add the '#endif' where the conditional "
                    "ends, in this file",
                    Spelling(*o.m_pIf));
        report(*o.m_pIf, text);
    }
    return ok;
}
