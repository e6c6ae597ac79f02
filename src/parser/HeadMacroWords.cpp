#include "parser/HeadMacroWords.h"

#include "base/Array.h"
#include "parser/TokenScan.h"
#include "scanner/LineEnd.h"
#include "scanner/CTokens.h"
#include "scanner/Token.h"

#include <cstring>

namespace {

// How far back a head's words are read.
int const MAX_DEPTH = 24;

bool Is(Lex::Token const* t, int type)
{
    return t && t->type == type;
}

bool TextIs(Lex::Token const* t, char const* text)
{
    return t && t->text && std::strcmp(t->text->text, text) == 0;
}

// A name in capitals (`FMT_CONSTEXPR`), or with an underscore inside
// (`Q_DECL_CONSTEXPR`), as macros are named.
bool HasMacroName(Lex::Token const* t)
{
    if (!Is(t, Lex::TOK_ID) || t->language != Lex::Token::identifier_id || !t->text)
        return false;
    char const* text = t->text->text;
    bool upper = false;
    bool lower = false;
    for (char const* c = text; *c; ++c) {
        lower = lower || (*c >= 'a' && *c <= 'z');
        upper = upper || (*c >= 'A' && *c <= 'Z');
    }
    // A name reserved to the implementation, `__` and a capital, is a
    // library's macro as well (`__TBB_requires(..)`, `__GLIBC_USE(..)`).
    if (text[0] == '_' && text[1] == '_' && text[2] >= 'A' && text[2] <= 'Z')
        text += 2;
    return upper && (!lower || (std::strchr(text + 1, '_') && text[0] >= 'A' && text[0] <= 'Z'));
}

// Words of the language spelled as identifiers, which are never macros of a
// head.
bool IsLanguageWord(Lex::Token const* t)
{
    static char const* const words[] = {"constexpr", "consteval", "constinit", "noexcept", "final", "override",
                                        "decltype", "requires", "alignas", "alignof", "static_assert",
                                        "thread_local", "char8_t", "char16_t", "char32_t", "__attribute__",
                                        "__declspec", "concept", "co_await", "explicit", "nullptr"};
    for (char const* word : words)
        if (TextIs(t, word))
            return true;
    return false;
}

// Keywords that begin or go on with a declaration's head.
bool IsHeadKeyword(Lex::Token const* t)
{
    switch (t->type) {
    case Lex::TOK_VOID:
    case Lex::TOK_BOOL:
    case Lex::TOK_CHAR:
    case Lex::TOK_SHORT:
    case Lex::TOK_INT:
    case Lex::TOK_LONG:
    case Lex::TOK_FLOAT:
    case Lex::TOK_DOUBLE:
    case Lex::TOK_SIGNED:
    case Lex::TOK_UNSIGNED:
    case Lex::TOK_WCHAR_T:
    case Lex::TOK_AUTO:
    case Lex::TOK_STATIC:
    case Lex::TOK_VIRTUAL:
    case Lex::TOK_INLINE:
    case Lex::TOK_EXPLICIT:
    case Lex::TOK_FRIEND:
    case Lex::TOK_CONST:
    case Lex::TOK_VOLATILE:
    case Lex::TOK_TYPENAME:
    case Lex::TOK_STRUCT:
    case Lex::TOK_CLASS:
    case Lex::TOK_ENUM:
    case Lex::TOK_UNION:
    case Lex::TOK_EXTERN:
    case Lex::TOK_MUTABLE:
    case Lex::TOK_OPERATOR:
    case Lex::TOK_TILDE:
    case Lex::TOK_COLON_COLON:
        return true;
    default:
        return TextIs(t, "constexpr") || TextIs(t, "consteval") || TextIs(t, "constinit")
            || TextIs(t, "thread_local") || TextIs(t, "explicit");
    }
}

// The `(` that the `)` at close closes; null when a brace or `;` comes
// first.
Lex::Token* OpeningRound(Lex::Token* close)
{
    int depth = 0;
    for (Lex::Token* t = close; t; t = TokenScan::PrevSignificant(t)) {
        if (t->type == Lex::TOK_CLOSE_ROUND)
            ++depth;
        else if (t->type == Lex::TOK_OPEN_ROUND && --depth == 0)
            return t;
        else if (t->type == Lex::TOK_SEMI_COLON || t->type == Lex::TOK_OPEN_CURLY || t->type == Lex::TOK_CLOSE_CURLY)
            return nullptr;
    }
    return nullptr;
}

// Where a member's head may begin: after a `;`, a brace, an access label or
// a template head's `>`.
bool StartsHead(Lex::Token* before)
{
    if (!before)
        return true;
    switch (before->type) {
    case Lex::TOK_SEMI_COLON:
    case Lex::TOK_OPEN_CURLY:
    case Lex::TOK_CLOSE_CURLY:
    case Lex::TOK_GREATER:
    case Lex::TOK_RSH:
        return true;
    case Lex::TOK_COLON: {
        Lex::Token* label = TokenScan::PrevSignificant(before);
        return label && (label->type == Lex::TOK_PUBLIC || label->type == Lex::TOK_PRIVATE
                         || label->type == Lex::TOK_PROTECTED);
    }
    default:
        return false;
    }
}

// Specifiers after which further words of the head follow.
bool IsSpecifier(Lex::Token const* t)
{
    switch (t->type) {
    case Lex::TOK_STATIC:
    case Lex::TOK_VIRTUAL:
    case Lex::TOK_INLINE:
    case Lex::TOK_EXPLICIT:
    case Lex::TOK_FRIEND:
    case Lex::TOK_EXTERN:
        return true;
    default:
        return TextIs(t, "constexpr") || TextIs(t, "consteval") || TextIs(t, "constinit")
            || TextIs(t, "thread_local") || TextIs(t, "explicit");
    }
}

bool IsClassKey(Lex::Token const* t)
{
    return t->type == Lex::TOK_CLASS || t->type == Lex::TOK_STRUCT || t->type == Lex::TOK_UNION
        || t->type == Lex::TOK_ENUM;
}

// A token that ends a type before a declarator's name.
bool EndsType(Lex::Token const* t)
{
    if (IsClassKey(t) || t->type == Lex::TOK_COLON_COLON || t->type == Lex::TOK_TYPENAME)
        return false;
    switch (t->type) {
    case Lex::TOK_ID:
    case Lex::TOK_GREATER:
    case Lex::TOK_RSH:
    case Lex::TOK_MUL:
    case Lex::TOK_AND:
    case Lex::TOK_AND_AND:
        return true;
    default:
        return IsHeadKeyword(t) && !IsSpecifier(t) && t->type != Lex::TOK_OPERATOR && t->type != Lex::TOK_TILDE;
    }
}

// The token after the macro word at t, its arguments passed over.
Lex::Token* AfterWord(Lex::Token* t)
{
    Lex::Token* next = TokenScan::NextSignificant(t);
    if (Is(next, Lex::TOK_OPEN_ROUND)) {
        Lex::Token* close = TokenScan::MatchingBracket(next);
        return close ? TokenScan::NextSignificant(close) : nullptr;
    }
    return next;
}

} // namespace

bool HeadMacroWords::IsMacroName(Lex::Token const* t)
{
    return HasMacroName(t) && !IsLanguageWord(t);
}

namespace {

// The memo of the question being answered on this thread.
thread_local HeadMacroWords::Memo* t_pMemo = nullptr;

} // namespace

Lex::Token* HeadMacroWords::End(Lex::Token* t, char const* className, Memo* memo)
{
    Memo local;
    Memo* outer = t_pMemo;
    t_pMemo = memo ? memo : &local;
    Lex::Token* end = EndAt(t, className, 0);
    t_pMemo = outer;
    return end;
}

bool HeadMacroWords::ClassHeadAtOrBefore(Lex::Token* p)
{
    // The tokens back to the first one already answered or to the start
    // of the statement; each answer then follows from the one before it.
    std::unordered_map<Lex::Token const*, bool>* known = t_pMemo ? &t_pMemo->m_ClassHead : nullptr;
    Array<Lex::Token*> walked;
    bool found = false;
    for (; p; p = TokenScan::PrevSignificant(p)) {
        if (known) {
            auto at = known->find(p);
            if (at != known->end()) {
                found = at->second;
                break;
            }
        }
        Lex::Token* before = IsClassKey(p) ? TokenScan::PrevSignificant(p) : nullptr;
        if (IsClassKey(p) && !Is(before, Lex::TOK_LESS) && !Is(before, Lex::TOK_COMMA)) {
            found = true;
            if (known)
                (*known)[p] = true;
            break;
        }
        if (Is(p, Lex::TOK_SEMI_COLON) || Is(p, Lex::TOK_OPEN_CURLY) || Is(p, Lex::TOK_CLOSE_CURLY)) {
            if (known)
                (*known)[p] = false;
            break;
        }
        walked.Add(p);
    }
    for (int i = 0; known && i < walked.GetCount(); ++i)
        (*known)[walked[i]] = found;
    return found;
}

bool HeadMacroWords::HeadFollows(Lex::Token* t, char const* className)
{
    for (int guard = 0; t && guard < MAX_DEPTH; ++guard) {
        if (IsClassKey(t))
            return false;
        if (IsHeadKeyword(t))
            return true;
        // `[[nodiscard]]`
        if (Is(t, Lex::TOK_OPEN_SQUARE))
            return Is(TokenScan::NextSignificant(t), Lex::TOK_OPEN_SQUARE);
        if (!Is(t, Lex::TOK_ID) || IsLanguageWord(t))
            return false;
        Lex::Token* next = TokenScan::NextSignificant(t);
        // The constructor's name before its parameters.
        if (className && TextIs(t, className) && Is(next, Lex::TOK_OPEN_ROUND))
            return true;
        if (HasMacroName(t) && Is(next, Lex::TOK_OPEN_ROUND)) {
            // Another macro word with arguments.
            t = AfterWord(t);
            continue;
        }
        if (!next)
            return false;
        // A word before a specifier or a fundamental type: `M explicit
        // X(..)`, `M static int`; a word before `const` or `operator` is a
        // type.
        if (IsHeadKeyword(next) && next->type != Lex::TOK_COLON_COLON && next->type != Lex::TOK_CONST
            && next->type != Lex::TOK_VOLATILE && next->type != Lex::TOK_OPERATOR && !IsClassKey(next))
            return true;
        // A type before a name: `T f(`, `T* f(`, `ns::T`, `T<U>`.
        switch (next->type) {
        case Lex::TOK_ID:
        case Lex::TOK_MUL:
        case Lex::TOK_AND:
        case Lex::TOK_AND_AND:
        case Lex::TOK_COLON_COLON:
        case Lex::TOK_LESS:
        case Lex::TOK_TILDE:
        case Lex::TOK_OPERATOR:
            return true;
        default:
            return false;
        }
    }
    return false;
}

Lex::Token* HeadMacroWords::PrevEffective(Lex::Token* t, char const* className, int depth)
{
    Lex::Token* p = TokenScan::PrevSignificant(t);
    for (int guard = 0; p && guard < MAX_DEPTH && depth < MAX_DEPTH; ++guard) {
        Lex::Token* word = p;
        if (Is(p, Lex::TOK_CLOSE_ROUND)) {
            Lex::Token* open = OpeningRound(p);
            word = open ? TokenScan::PrevSignificant(open) : nullptr;
        }
        if (!Is(word, Lex::TOK_ID) || EndAt(word, className, depth + 1) != p)
            return p;
        p = TokenScan::PrevSignificant(word);
    }
    return p;
}

bool HeadMacroWords::ClosesParameters(Lex::Token* close, char const* className, int depth)
{
    Lex::Token* open = OpeningRound(close);
    Lex::Token* name = open ? TokenScan::PrevSignificant(open) : nullptr;
    if (!name)
        return false;
    // `operator()(..)`, `operator+=(..)`, `operator T()`: the operator's
    // name comes between.
    Lex::Token* t = name;
    for (int k = 0; t && k < 4; ++k, t = TokenScan::PrevSignificant(t)) {
        if (Is(t, Lex::TOK_OPERATOR))
            return true;
        if (Is(t, Lex::TOK_SEMI_COLON) || Is(t, Lex::TOK_OPEN_CURLY) || Is(t, Lex::TOK_CLOSE_CURLY))
            break;
    }
    if (!Is(name, Lex::TOK_ID) || IsLanguageWord(name) || TextIs(name, "throw"))
        return false;
    if (className && TextIs(name, className))
        return true;
    Lex::Token* before = PrevEffective(name, className, depth + 1);
    if (!before)
        return false;
    // `ns::f(`, `~X(`: a qualified name or a destructor.
    if (before->type == Lex::TOK_COLON_COLON || before->type == Lex::TOK_TILDE)
        return true;
    return EndsType(before);
}

Lex::Token* HeadMacroWords::EndAt(Lex::Token* t, char const* className, int depth)
{
    if (!Is(t, Lex::TOK_ID) || t->language != Lex::Token::identifier_id || IsLanguageWord(t) || depth >= MAX_DEPTH)
        return nullptr;
    if (!t_pMemo)
        return ComputeEndAt(t, className, depth);
    auto known = t_pMemo->m_Ends.find(t);
    if (known != t_pMemo->m_Ends.end() && known->second.className == className)
        return known->second.end;
    Lex::Token* end = ComputeEndAt(t, className, depth);
    t_pMemo->m_Ends[t] = Memo::End{className, end};
    return end;
}

Lex::Token* HeadMacroWords::ComputeEndAt(Lex::Token* t, char const* className, int depth)
{
    if (className && TextIs(t, className))
        return nullptr;
    Lex::Token* next = TokenScan::NextSignificant(t);
    // A qualifier or a template's name: `A::B x`, `A<T> f()`.
    if (Is(next, Lex::TOK_COLON_COLON) || Is(next, Lex::TOK_LESS))
        return nullptr;
    // No word of a class head: `class API(8) X`; the `class` of a template
    // parameter follows `<` or `,`.
    if (ClassHeadAtOrBefore(TokenScan::PrevSignificant(t)))
        return nullptr;
    bool const arguments = Is(next, Lex::TOK_OPEN_ROUND);
    Lex::Token* end = arguments ? TokenScan::MatchingBracket(next) : t;
    if (!end)
        return nullptr;
    Lex::Token* before = PrevEffective(t, className, depth);
    // After the parameter list and its qualifiers: `f() const M1 M2`, also
    // with macro words between them (`f() M1 noexcept M2`).
    Lex::Token* p = before;
    for (int guard = 0; p && guard < 8; ++guard) {
        if (p->type == Lex::TOK_CONST || p->type == Lex::TOK_VOLATILE || p->type == Lex::TOK_AND
            || p->type == Lex::TOK_AND_AND || p->type == Lex::TOK_OVERRIDE || TextIs(p, "override")
            || TextIs(p, "final") || TextIs(p, "noexcept") || TextIs(p, "throw")) {
            p = PrevEffective(p, className, depth + 1);
            continue;
        }
        if (p->type == Lex::TOK_CLOSE_ROUND) {
            Lex::Token* open = OpeningRound(p);
            Lex::Token* word = open ? TokenScan::PrevSignificant(open) : nullptr;
            // `noexcept(..)`, `throw(..)` after the parameters.
            if (TextIs(word, "noexcept") || TextIs(word, "throw")) {
                p = PrevEffective(word, className, depth + 1);
                continue;
            }
            if (ClosesParameters(p, className, depth))
                return end;
        }
        break;
    }
    if (!HasMacroName(t))
        return nullptr;
    // Before the head, between its specifiers or before the name.
    Lex::Token* after = arguments ? TokenScan::NextSignificant(end) : next;
    if (!after)
        return nullptr;
    if (StartsHead(before) || IsSpecifier(before)) {
        return HeadFollows(after, className) ? end : nullptr;
    }
    // `requires (..) M X(..)`, `requires C<T> M X(..)`.
    if (Is(before, Lex::TOK_CLOSE_ROUND)) {
        Lex::Token* open = OpeningRound(before);
        Lex::Token* word = open ? TokenScan::PrevSignificant(open) : nullptr;
        return TextIs(word, "requires") && HeadFollows(after, className) ? end : nullptr;
    }
    // `int M f(..)`: a type before, a name and its parameters after.
    if (!arguments && EndsType(before) && Is(after, Lex::TOK_ID) && !IsLanguageWord(after)
        && Is(TokenScan::NextSignificant(after), Lex::TOK_OPEN_ROUND))
        return end;
    return nullptr;
}

Lex::Token* HeadMacroWords::ClassHeadStart(Lex::Token* first)
{
    auto blank = [](Lex::Token const* t) {
        return t->language == Lex::Token::white_id || (t->flags & Lex::Token::comment_flag);
    };
    auto prev = [&blank](Lex::Token* t) {
        for (t = t->prev(); t && blank(t); t = t->prev()) {
        }
        return t;
    };
    for (Lex::Token* p = prev(first); p && !TokenScan::OnDirectiveLine(p);) {
        if (p->type == Lex::TOK_CLOSE_SQUARE) {
            // `[[attribute]]`
            Lex::Token* open = nullptr;
            int depth = 0;
            for (Lex::Token* q = p; q; q = q->prev()) {
                if (q->type == Lex::TOK_CLOSE_SQUARE)
                    ++depth;
                else if (q->type == Lex::TOK_OPEN_SQUARE && --depth == 0) {
                    open = q;
                    break;
                }
            }
            if (!open || p->prev()->type != Lex::TOK_CLOSE_SQUARE || !open->next()
                || open->next()->type != Lex::TOK_OPEN_SQUARE)
                break;
            first = open;
            p = prev(open);
        } else if (p->type == Lex::TOK_CLOSE_ROUND) {
            // A macro or an attribute with arguments on the head's line.
            bool lineBreak = false;
            for (Lex::Token* q = p->next(); q && q != first; q = q->next())
                lineBreak = lineBreak || (q->text && Lex::has_line_end(q->text->text));
            Lex::Token* open = nullptr;
            int depth = 0;
            for (Lex::Token* q = p; q; q = q->prev()) {
                if (q->type == Lex::TOK_CLOSE_ROUND)
                    ++depth;
                else if (q->type == Lex::TOK_OPEN_ROUND && --depth == 0) {
                    open = q;
                    break;
                }
            }
            Lex::Token* word = open ? prev(open) : nullptr;
            bool attribute = word && word->text
                             && (std::strcmp(word->text->text, "alignas") == 0
                                 || std::strcmp(word->text->text, "__attribute__") == 0
                                 || std::strcmp(word->text->text, "__declspec") == 0);
            if (lineBreak || !word || !(attribute || IsMacroName(word)))
                break;
            first = word;
            p = prev(word);
        } else if (p->type == Lex::TOK_ID && IsMacroName(p)) {
            first = p;
            p = prev(p);
        } else {
            break;
        }
    }
    return first;
}

Lex::Token* HeadMacroWords::RequiresClauseEnd(Lex::Token* t)
{
    if (!TextIs(t, "requires"))
        return nullptr;
    Lex::Token* before = TokenScan::PrevSignificant(t);
    if (!Is(before, Lex::TOK_GREATER) && !Is(before, Lex::TOK_RSH))
        return nullptr;
    Lex::Token* end = nullptr;
    for (Lex::Token* p = TokenScan::NextSignificant(t); p;) {
        if (Is(p, Lex::TOK_NOT))
            p = TokenScan::NextSignificant(p);
        if (Is(p, Lex::TOK_OPEN_ROUND)) {
            end = TokenScan::MatchingBracket(p);
        } else if (Is(p, Lex::TOK_ID) || Is(p, Lex::TOK_BOOL_VAL) || Is(p, Lex::TOK_COLON_COLON)) {
            // A name, qualified, with its template arguments: `ns::C<T>::value`.
            end = p;
            for (Lex::Token* q = TokenScan::NextSignificant(p); q;) {
                if (Is(q, Lex::TOK_LESS)) {
                    Lex::Token* close = TokenScan::FindAngleClose(q);
                    if (!close)
                        return nullptr;
                    end = close;
                } else if (Is(q, Lex::TOK_COLON_COLON)) {
                    Lex::Token* name = TokenScan::NextSignificant(q);
                    if (!Is(name, Lex::TOK_ID))
                        return nullptr;
                    end = name;
                    q = name;
                } else {
                    break;
                }
                q = TokenScan::NextSignificant(end);
            }
        } else {
            return nullptr;
        }
        if (!end)
            return nullptr;
        Lex::Token* next = TokenScan::NextSignificant(end);
        if (!Is(next, Lex::TOK_AND_AND) && !Is(next, Lex::TOK_OR_OR))
            return end;
        p = TokenScan::NextSignificant(next);
    }
    return end;
}
