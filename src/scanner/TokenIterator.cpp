/*
 * Walks token ranges between two tokens. It can join a range's texts into one string, and it can
 * send a list's tokens to a visitor. The visitor passes preprocessor tokens, comments and
 * whitespace holding a line end to their handlers.
 */
#include "scanner/TokenIterator.h"
#include "scanner/LineEnd.h"

#include <cstring>

namespace Lex {

TokenIterator::TokenIterator(Token* first, Token* last_) : current(first), last(last_), done(false)
{
    // A first and last in different lists give no range, so the iterator starts with no token.
    if (first && last_ && first->list() != last_->list())
        current = nullptr;
}

void TokenIterator::DeleteLast()
{
    if (Token* t = GetLast())
        t->delete_token();
}

std::string TokenIterator::TokenListToString(Token* first, Token* last)
{
    // Sized once: a function body is made of hundreds of tokens.
    size_t bytes = 0;
    // This pass only adds up the lengths for the reserve below. The second pass appends the texts.
    for (TokenIterator count(first, last); Token* t = count.Next();)
        bytes += t->text->length;
    std::string text;
    text.reserve(bytes);
    TokenIterator it(first, last);
    while (Token* t = it.Next())
        if (char const* s = t->text->text)
            text += s;
    return text;
}

void CTokenVisitor::Visit(Token& start)
{
    TokenIterator walk(&start, nullptr);
    // The walk is a local, reachable through iter only while Visit runs, so handlers can use it.
    // It is cleared afterwards.
    iter = &walk;
    while (Token* t = iter->Next())
        VisitToken(*t);
    iter = nullptr;
}

void CTokenVisitor::VisitToken(Token& t)
{
    if (t.language == Token::pre_id)
        OnPreParser(t);
    else if (t.flags & Token::comment_flag)
        OnComment(t);
    // This is checked apart from the branch above: a token that matches neither of those can still
    // report a line break.
    if (t.language == Token::white_id && Lex::has_line_end(t.text->text))
        OnLineBreak(t);
}

} // namespace Lex
