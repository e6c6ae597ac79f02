/*
 * Answers questions about the token list by walking its links from a given token, with no parser
 * state. NextSignificant and PrevSignificant pass over blank tokens (white space, comments, unread
 * branches, pre-processor tokens). The angle-bracket and initializer scans step with them and jump
 * over bracketed parts with MatchingBracket, so a `{` inside an entry or an argument list is never
 * taken for the body.
 */
#include "parser/TokenScan.h"

#include "scanner/CTokens.h"
#include "scanner/LineEnd.h"
#include "scanner/Token.h"

bool TokenScan::IsOpenBracket(int type)
{
    return type == Lex::TOK_OPEN_ROUND || type == Lex::TOK_OPEN_SQUARE || type == Lex::TOK_OPEN_CURLY;
}

bool TokenScan::IsCloseBracket(int type)
{
    return type == Lex::TOK_CLOSE_ROUND || type == Lex::TOK_CLOSE_SQUARE || type == Lex::TOK_CLOSE_CURLY;
}

bool TokenScan::IsLiteral(int type)
{
    switch (type) {
    case Lex::TOK_BOOL_VAL:
    case Lex::TOK_CHAR_VAL:
    case Lex::TOK_FLT_VAL:
    case Lex::TOK_INT_VAL:
    case Lex::TOK_STRING_VAL:
    case Lex::TOK_ZERO_VAL:
        return true;
    default:
        return false;
    }
}

Lex::Token* TokenScan::MatchingBracket(Lex::Token* open)
{
    int depth = 0;
    // Begins at open itself, counting it as depth 1; the kinds are not paired, so any closing
    // bracket lowers the depth.
    for (Lex::Token* t = open; t; t = t->next()) {
        if (IsBlankToken(t))
            continue;
        if (IsOpenBracket(t->type))
            ++depth;
        else if (IsCloseBracket(t->type) && --depth == 0)
            return t;
    }
    return nullptr;
}

Lex::Token* TokenScan::FindAngleClose(Lex::Token* less, bool inHead)
{
    // angles counts the unclosed `<`, starting with the one at less; brackets counts the unclosed
    // brackets after it, inside which only `;` is still tested.
    int angles = 1;
    int brackets = 0;
    for (Lex::Token* t = NextSignificant(less); t; t = NextSignificant(t)) {
        int type = t->type;
        if (IsOpenBracket(type)) {
            if (type == Lex::TOK_OPEN_CURLY && brackets == 0)
                return nullptr;
            ++brackets;
            continue;
        }
        if (IsCloseBracket(type)) {
            if (brackets == 0)
                return nullptr;
            --brackets;
            continue;
        }
        if (type == Lex::TOK_SEMI_COLON)
            return nullptr;
        if (brackets > 0)
            continue;
        switch (type) {
        case Lex::TOK_LESS:
            ++angles;
            break;
        case Lex::TOK_GREATER:
            if (--angles == 0)
                return t;
            break;
        case Lex::TOK_RSH:
            // `>>` closes two lists; when ours is the inner one it closes
            // an enclosing list too.
            angles -= 2;
            // From the outer `<` of `A<B<C>>` the count goes 1, 2, then 0 at `>>`; from the inner
            // one it goes 1, then -1, and both return the `>>`.
            if (angles <= 0)
                return t;
            break;
        case Lex::TOK_ASSIGN:
        case Lex::TOK_AND_AND:
        case Lex::TOK_OR_OR:
            // Default arguments stand only in template heads.
            if (!inHead)
                return nullptr;
            break;
        case Lex::TOK_GEQ:
        case Lex::TOK_RSH_ASSIGN:
            return nullptr;
        default:
            break;
        }
    }
    return nullptr;
}

bool TokenScan::IsBlankToken(Lex::Token const* t)
{
    return t->language == Lex::Token::white_id
           || (t->flags & (Lex::Token::comment_flag | Lex::Token::unread_branch_flag)) != 0
           || t->language == Lex::Token::pre_id || t->language == Lex::Token::dir_id;
}

bool TokenScan::OnDirectiveLine(Lex::Token const* t)
{
    for (Lex::Token const* p = t; p; p = p->prev()) {
        if (p->language == Lex::Token::pre_id || p->language == Lex::Token::dir_id)
            return true;
        // A token without text counts as empty; t itself is not tested, so a line end on t does
        // not end the search.
        char const* text = p->text ? p->text->text : "";
        // A line end ends the line, unless a backslash continues it.
        if (p != t && Lex::has_line_end(text) && text[0] != '\\')
            return false;
    }
    return false;
}

Lex::Token* TokenScan::NextSignificant(Lex::Token* t)
{
    for (t = t ? t->next() : nullptr; t; t = t->next())
        if (!IsBlankToken(t))
            return t;
    return nullptr;
}

Lex::Token* TokenScan::PrevSignificant(Lex::Token* t)
{
    for (t = t ? t->prev() : nullptr; t; t = t->prev())
        if (!IsBlankToken(t))
            return t;
    return nullptr;
}

Lex::Token* TokenScan::FindBodyAfterInitializers(Lex::Token* colon)
{
    // A `{` outside brackets starts the body when it follows the end of an
    // entry (`)`, `}` or a pack expansion `...`); after a name or a `>` it
    // is an entry's braced initializer.
    Lex::Token* prev = colon;
    for (Lex::Token* t = NextSignificant(colon); t; t = NextSignificant(t)) {
        int type = t->type;
        if (type == Lex::TOK_OPEN_CURLY) {
            // For `: a(1), b{2} {` the `(` jumps to its `)`, the `{` after b jumps to its `}` as
            // an initializer, and the `{` after that `}` is returned.
            int before = prev ? prev->type : Lex::TOK_NONE;
            if (before == Lex::TOK_CLOSE_ROUND || before == Lex::TOK_CLOSE_CURLY || before == Lex::TOK_ELLIPSIS)
                return t;
        }
        // A `;`, or a `}` that no bracket on the way opened, means there is no body.
        if (type == Lex::TOK_SEMI_COLON || type == Lex::TOK_CLOSE_CURLY)
            return nullptr;
        if (IsOpenBracket(type)) {
            t = MatchingBracket(t);
            if (!t)
                return nullptr;
        } else if (type == Lex::TOK_LESS && prev && prev->type == Lex::TOK_ID) {
            if (Lex::Token* close = FindAngleClose(t))
                t = close;
        }
        prev = t;
    }
    return nullptr;
}
