/*
 * Helpers that walk a linked chain of scanner tokens through next(), skipping blank tokens
 * (whitespace or comments) and tokens whose condition is false. They find significant tokens,
 * matching brackets, top-level words and the end of a template argument list, and turn a token
 * range back into text. Ranges run from first to last with both ends included; a null last runs to
 * the end of the chain.
 */
#include "output/TrailingTokens.h"

#include "scanner/LineEnd.h"
#include "scanner/Token.h"

#include <cstring>

namespace TrailingTokens {

using Lex::Token;

bool IsBlank(Token const& t)
{
    // A comment counts as blank whatever its token type, so every walker that skips blanks also
    // skips comments.
    return t.type == Lex::TOK_WHITESPACE || t.language == Token::white_id || (t.flags & Token::comment_flag);
}

bool IsWritten(Token const& t)
{
    // A null condition means the token is written unconditionally.
    return !t.condition() || *t.condition();
}

bool Is(Token const* t, char const* text)
{
    return t && std::strcmp(t->text->text, text) == 0;
}

bool HasLineBreak(Token const& t)
{
    return Lex::has_line_end(t.text->text);
}

bool IsDirective(Token const& t)
{
    return !IsBlank(t) && (t.language == Token::pre_id || t.language == Token::dir_id);
}

Token* Significant(Token* t)
{
    while (t && (IsBlank(*t) || !IsWritten(*t)))
        t = t->next();
    return t;
}

Token* SignificantAfter(Token* t)
{
    return t ? Significant(t->next()) : nullptr;
}

bool IsOpen(Token const& t)
{
    return t.type == Lex::TOK_OPEN_ROUND || t.type == Lex::TOK_OPEN_SQUARE || t.type == Lex::TOK_OPEN_CURLY;
}

bool IsClose(Token const& t)
{
    return t.type == Lex::TOK_CLOSE_ROUND || t.type == Lex::TOK_CLOSE_SQUARE || t.type == Lex::TOK_CLOSE_CURLY;
}

bool IsLiteral(Token const& t)
{
    switch (t.type) {
    case Lex::TOK_INT_VAL:
    case Lex::TOK_ZERO_VAL:
    case Lex::TOK_FLT_VAL:
    case Lex::TOK_STRING_VAL:
    case Lex::TOK_CHAR_VAL:
    case Lex::TOK_BOOL_VAL:
        return true;
    default:
        return false;
    }
}

Token* Matching(Token* open, Token* last)
{
    int depth = 0;
    // The loop stops after last or at the end of the chain. Bracket kinds are not told apart, so
    // only depth counts: for `(a[1])` depth goes 1, 2, 1, 0 and the `)` is returned.
    for (Token* t = open; t; t = t == last ? nullptr : t->next()) {
        if (!IsWritten(*t) || IsBlank(*t))
            continue;
        if (IsOpen(*t))
            ++depth;
        else if (IsClose(*t) && --depth == 0)
            return t;
    }
    return nullptr;
}

std::vector<Token*> TopWords(Token* first, Token* last)
{
    std::vector<Token*> words;
    int depth = 0;
    // An opening bracket at depth zero is collected, but nothing inside it is, its closing bracket
    // included. For `f(a, b) c` the words are `f`, `(` and `c`.
    for (Token* t = first; t; t = t == last ? nullptr : t->next()) {
        if (IsBlank(*t) || !IsWritten(*t))
            continue;
        if (depth == 0)
            words.push_back(t);
        if (IsOpen(*t))
            ++depth;
        else if (IsClose(*t) && depth > 0)
            --depth;
    }
    return words;
}

Str TextOf(Token* first, Token* last)
{
    Str text;
    for (Token* t = first; t; t = t == last ? nullptr : t->next()) {
        if (!IsWritten(*t))
            continue;
        // A comment becomes one separator: a newline when its text holds a line end, else a space.
        if (t->flags & Token::comment_flag)
            text += HasLineBreak(*t) ? "\n" : " ";
        else
            text += t->text->text;
    }
    size_t n = text.GetLength();
    char const* s = text.GetBuffer();
    // Only trailing spaces, tabs and line ends are cut; leading ones stay.
    while (n > 0 && std::strchr(" \t\r\n", s[n - 1]))
        --n;
    return text.Left(n);
}

int Find(std::vector<Token*> const& words, char const* text, size_t from, size_t to)
{
    for (size_t i = from; i < words.size() && i < to; ++i)
        if (Is(words[i], text))
            return static_cast<int>(i);
    return -1;
}

Token* TemplateListEnd(Token* less)
{
    int depth = 0;
    for (Token* t = less; t; t = t->next()) {
        if (IsBlank(*t) || !IsWritten(*t))
            continue;
        if (t->type == Lex::TOK_OPEN_ROUND) {
            // A parenthesized group is skipped whole, so the `>` in `(a > b)` does not close the
            // list; an unbalanced group ends the search with null.
            t = Matching(t, nullptr);
            if (!t)
                return nullptr;
        } else if (t->type == Lex::TOK_LESS) {
            ++depth;
        } else if (t->type == Lex::TOK_GREATER || t->type == Lex::TOK_RSH) {
            // `>>` closes two levels: for `<A<B>>` depth goes 1, 2, then 0 at the `>>`, which is
            // returned.
            depth -= t->type == Lex::TOK_RSH ? 2 : 1;
            if (depth <= 0)
                return t;
        }
    }
    return nullptr;
}

} // namespace TrailingTokens
