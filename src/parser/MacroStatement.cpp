#include "parser/MacroStatement.h"

#include "parser/CBaseParser.h"
#include "parser/TokenScan.h"
#include "scanner/LineEnd.h"
#include "scanner/Token.h"

#include <cstring>

namespace {

// The invocations of a chain (`PUSH\nDISABLE(4251)\nnamespace ...`) read
// ahead to decide the first one; a longer chain counts as invocations.
int const MAX_CHAIN = 64;

bool HasLineBreak(Lex::Token const* t)
{
    return Lex::has_line_end(t->text->text);
}

bool IsWritten(Lex::Token const* t)
{
    return !t->condition() || *t->condition();
}

bool Is(Lex::Token const* t, int type)
{
    return t && t->type == type;
}

// A name in capitals (`PUSH_WARNINGS`, `QT_BEGIN_NAMESPACE`) or with an
// underscore (`gtest_push_`).
bool HasMacroName(Lex::Token const* t)
{
    char const* text = t->text->text;
    if (std::strchr(text, '_'))
        return true;
    bool upper = false;
    for (char const* c = text; *c; ++c) {
        if (*c >= 'a' && *c <= 'z')
            return false;
        upper = upper || (*c >= 'A' && *c <= 'Z');
    }
    return upper;
}

// Keywords that go on with a declaration begun on the line before.
bool ContinuesDeclaration(Lex::Token const* t)
{
    switch (t->type) {
    case Lex::TOK_CONST:
    case Lex::TOK_VOLATILE:
    case Lex::TOK_OPERATOR:
    case Lex::TOK_THROW:
    case Lex::TOK_TRY:
        return true;
    default:
        return false;
    }
}

// The `)` that closes the bracket at open; null when the file ends first.
// Unlike TokenScan::MatchingBracket only round brackets count, since a
// macro's arguments need not balance the others, and tokens that are not
// written are passed over.
Lex::Token* ClosingRound(Lex::Token* open)
{
    int depth = 0;
    for (Lex::Token* t = open; t; t = t->next()) {
        if (TokenScan::IsBlankToken(t) || !IsWritten(t))
            continue;
        if (t->type == Lex::TOK_OPEN_ROUND)
            ++depth;
        else if (t->type == Lex::TOK_CLOSE_ROUND && --depth == 0)
            return t;
    }
    return nullptr;
}

} // namespace

Lex::Token* MacroStatement::Next(Lex::Token* t)
{
    for (t = t ? t->next() : nullptr; t; t = t->next()) {
        if (t->language == Lex::Token::pre_id) {
            // The directive's words are tokens of their own kinds up to the
            // line break.
            while (t->next() && !(t->language == Lex::Token::white_id && HasLineBreak(t)))
                t = t->next();
            continue;
        }
        if (!TokenScan::IsBlankToken(t) && IsWritten(t))
            return t;
    }
    return nullptr;
}

bool MacroStatement::LineBreakBetween(Lex::Token* from, Lex::Token* to)
{
    for (Lex::Token* t = from->next(); t && t != to; t = t->next())
        if (HasLineBreak(t) || t->language == Lex::Token::pre_id)
            return true;
    return false;
}

Lex::Token* MacroStatement::Invocation(Lex::Token* first)
{
    if (!Is(first, Lex::TOK_ID) || first->language != Lex::Token::identifier_id
        || CBaseParser::IsAttributeName(first->text->text))
        return nullptr;
    Lex::Token* next = Next(first);
    if (Is(next, Lex::TOK_OPEN_ROUND))
        return ClosingRound(next);
    return HasMacroName(first) ? first : nullptr;
}

bool MacroStatement::IsDeclarator(Lex::Token* t)
{
    // A qualified name, template arguments included (`Foo<T>::bar`).
    Lex::Token* after = Next(t);
    for (;;) {
        if (Is(after, Lex::TOK_LESS)) {
            Lex::Token* close = TokenScan::FindAngleClose(after);
            if (!close)
                return false;
            after = Next(close);
        }
        if (!Is(after, Lex::TOK_COLON_COLON))
            break;
        Lex::Token* name = Next(after);
        if (Is(name, Lex::TOK_TILDE))
            name = Next(name);
        if (Is(name, Lex::TOK_OPERATOR))
            return true;
        if (!Is(name, Lex::TOK_ID))
            return false;
        after = Next(name);
    }
    if (!after)
        return false;
    switch (after->type) {
    case Lex::TOK_OPEN_ROUND:
    case Lex::TOK_SEMI_COLON:
    case Lex::TOK_ASSIGN:
    case Lex::TOK_COMMA:
    case Lex::TOK_OPEN_CURLY:
    case Lex::TOK_COLON:
        return true;
    case Lex::TOK_OPEN_SQUARE:
        // `[[` begins an attribute of the next declaration.
        return !Is(Next(after), Lex::TOK_OPEN_SQUARE);
    default:
        return false;
    }
}

Lex::Token* MacroStatement::End(Lex::Token* first)
{
    Lex::Token* end = Invocation(first);
    if (!end)
        return nullptr;
    // Each invocation of a chain stands or falls with the one after it:
    // `PUSH\nDISABLE(4251)\nnamespace` are two, `RESULT\ncompute(int)\n{`
    // is one declaration.
    Lex::Token* last = end;
    for (int chain = 0; chain < MAX_CHAIN; ++chain) {
        Lex::Token* next = Next(last);
        if (!next)
            return end;
        if (!LineBreakBetween(last, next))
            return nullptr;
        if (next->type == Lex::TOK_CLOSE_CURLY)
            return end;
        if (next->type == Lex::TOK_OPEN_SQUARE)
            return Is(Next(next), Lex::TOK_OPEN_SQUARE) ? end : nullptr;
        // A name alone on the line before a class key or `refines` belongs
        // to the class's head (`TPL_DECL\nclass B`, `API\nclass B`): a
        // template head or an export macro written on a line of its own.
        if (last == first && end == first
            && (next->type == Lex::TOK_CLASS || next->type == Lex::TOK_STRUCT || next->type == Lex::TOK_UNION
                || next->type == Lex::TOK_REFINES))
            return nullptr;
        if (next->language == Lex::Token::keyword_id)
            return ContinuesDeclaration(next) ? nullptr : end;
        if (next->type != Lex::TOK_ID)
            return nullptr;
        if (CBaseParser::IsAttributeName(next->text->text) || !IsDeclarator(next))
            return end;
        // `name(`: a declarator, unless it is an invocation in turn.
        if (!Is(Next(next), Lex::TOK_OPEN_ROUND) || !(last = Invocation(next)))
            return nullptr;
    }
    return end;
}

Lex::Token* MacroStatement::BlockOpen(Lex::Token* first)
{
    Lex::Token* end = Invocation(first);
    if (!end || (end == first && !HasMacroName(first)))
        return nullptr;
    Lex::Token* open = Next(end);
    if (!Is(open, Lex::TOK_OPEN_CURLY))
        return nullptr;
    // What the block holds at its top level: a declaration that only a
    // namespace holds, and no statement that only a function body holds.
    bool declarations = false;
    int depth = 0;
    bool start = false; // at the start of a top-level statement
    for (Lex::Token* t = open; t; t = Next(t)) {
        int const type = t->type;
        bool const atStart = start;
        start = false;
        if (type == Lex::TOK_OPEN_CURLY || type == Lex::TOK_OPEN_ROUND || type == Lex::TOK_OPEN_SQUARE) {
            start = depth == 0;
            ++depth;
            continue;
        }
        if (type == Lex::TOK_CLOSE_CURLY || type == Lex::TOK_CLOSE_ROUND || type == Lex::TOK_CLOSE_SQUARE) {
            if (--depth == 0)
                return declarations ? open : nullptr;
            start = depth == 1 && type == Lex::TOK_CLOSE_CURLY;
            continue;
        }
        if (depth != 1)
            continue;
        start = type == Lex::TOK_SEMI_COLON;
        switch (type) {
        case Lex::TOK_REFINES:
        case Lex::TOK_NAMESPACE:
        case Lex::TOK_TEMPLATE:
        case Lex::TOK_CLASS:
        case Lex::TOK_STRUCT:
        case Lex::TOK_UNION:
            declarations = true;
            break;
        case Lex::TOK_RETURN:
        case Lex::TOK_IF:
        case Lex::TOK_FOR:
        case Lex::TOK_WHILE:
        case Lex::TOK_DO:
        case Lex::TOK_SWITCH:
        case Lex::TOK_BREAK:
        case Lex::TOK_CONTINUE:
        case Lex::TOK_GOTO:
            return nullptr;
        case Lex::TOK_ID:
        case Lex::TOK_COLON_COLON: {
            if (!atStart)
                break;
            // `std::printf(..);`: a call as a statement.
            Lex::Token* last = t;
            Lex::Token* n = t;
            while (n && (n->type == Lex::TOK_ID || n->type == Lex::TOK_COLON_COLON)) {
                last = n;
                n = Next(n);
            }
            Lex::Token* close = Is(n, Lex::TOK_OPEN_ROUND) ? ClosingRound(n) : nullptr;
            if (close && Is(Next(close), Lex::TOK_SEMI_COLON) && last->type == Lex::TOK_ID && !HasMacroName(last))
                return nullptr;
            break;
        }
        default:
            break;
        }
    }
    return nullptr;
}

Lex::Token* MacroStatement::BeforeLabel(Lex::Token* first)
{
    Lex::Token* end = Invocation(first);
    if (!end || (end == first && !HasMacroName(first)))
        return nullptr;
    // Further invocations alone on their lines may stand between it and the
    // label (`Q_OBJECT\nQ_PROPERTY(..)\npublic:`).
    Lex::Token* last = end;
    for (int chain = 0; chain < MAX_CHAIN; ++chain) {
        Lex::Token* next = Next(last);
        if (!next || !LineBreakBetween(last, next))
            return nullptr;
        if (next->type == Lex::TOK_PUBLIC || next->type == Lex::TOK_PROTECTED || next->type == Lex::TOK_PRIVATE) {
            // An access label, plain or with a macro (`public Q_SLOTS:`).
            Lex::Token* after = Next(next);
            if (Is(after, Lex::TOK_COLON))
                return end;
            next = after;
            if (!Is(next, Lex::TOK_ID))
                return nullptr;
            return Is(Next(next), Lex::TOK_COLON) ? end : nullptr;
        }
        if (!Is(next, Lex::TOK_ID))
            return nullptr;
        if (Is(Next(next), Lex::TOK_COLON))
            return end;
        last = Invocation(next);
        if (!last || (last == next && !HasMacroName(next)))
            return nullptr;
    }
    return nullptr;
}
