/*
 * Checks a file's preprocessor directives and reports each fault through ErrorLog at the
 * directive. Check walks the tokens once. Conditionals go on a stack of open ones, each with its
 * opening directive and, once seen, its `#else`, so that stray, misplaced and unclosed branches
 * are caught. The rest of the line of each `#include` and `#include_next` is judged by
 * IsIncludeWellFormed.
 */
#include "parser/DirectiveCheck.h"

#include "base/ErrorLog.h"
#include "base/Str.h"
#include "scanner/CTokens.h"
#include "scanner/LineEnd.h"
#include "scanner/Token.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Open {
    Lex::Token* m_pIf;
    Lex::Token* m_pElse; // the `#else` of the conditional, null before one
};

int LineOf(Lex::Token const& t)
{
    return t.location.empty() ? 0 : t.location.line();
}

} // namespace

char const* DirectiveCheck::Spelling(Lex::Token const& t)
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
        return "#";
    }
}

bool DirectiveCheck::IsIncludeWellFormed(Lex::Token* t)
{
    // The first token is the directive word itself (`#include`).
    std::string text;
    // Rebuilds the line from the token texts: each white token counts as one blank, comments are
    // dropped, and the first white token holding a line end ends the line.
    for (Lex::Token* u = t->next(); u; u = u->next()) {
        bool white = u->language == Lex::Token::white_id;
        if (white && Lex::has_line_end(u->text->text))
            break;
        if (u->flags & Lex::Token::comment_flag)
            continue;
        text += white ? " " : u->text->text;
    }
    size_t begin = text.find_first_not_of(" \t");
    size_t end = text.find_last_not_of(" \t");
    // Nothing but blanks after the directive counts as malformed.
    if (begin == std::string::npos)
        return false;
    text = text.substr(begin, end - begin + 1);
    char first = text[0];
    char last = text[text.size() - 1];
    // A quoted name needs a closing quote that is the only other quote: `"a.h"` has size 5 and its
    // second quote at 4, so it passes; `""` is too short.
    if (first == '"')
        return text.size() > 2 && last == '"' && text.find('"', 1) == text.size() - 1;
    // An angled name may hold no other `<` or `>`: in `<a>b>` the first `>` stands at 2, not 4, so
    // it fails.
    if (first == '<')
        return text.size() > 2 && last == '>' && text.find_first_of("<>", 1) == text.size() - 1;
    // A macro that names the file (`#include CONFIG_H`, `#include PATH(x)`).
    size_t name = 0;
    while (name < text.size() && (std::isalnum(static_cast<unsigned char>(text[name])) || text[name] == '_'))
        ++name;
    // The name runs over letters, digits and underscores and may not start with a digit.
    // `CONFIG_H` passes as a whole; `PATH(x)` passes with a name 4 long followed by `(` and a last
    // `)`; `9X` fails.
    if (name == 0 || std::isdigit(static_cast<unsigned char>(first)))
        return false;
    return name == text.size() || (text[name] == '(' && last == ')');
}

bool DirectiveCheck::Check(Lex::Token* first)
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
            // An unmatched directive is reported and leaves the stack unchanged.
            if (open.empty()) {
                text.Format("'%s' without an '#if' before it in this file: remove it, or add the '#if' it belongs "
                            "to; each module opens and closes its own conditionals",
                            Spelling(*t));
                report(*t, text);
            } else if (t->type != Lex::PRE_ENDIF && open.back().m_pElse) {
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
        case Lex::PRE_INCLUDE:
        case Lex::PRE_INCLUDE_NEXT:
            if (!IsIncludeWellFormed(t))
                report(*t, "malformed '#include': write the file name as '<file>' or '\"file\"'");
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
