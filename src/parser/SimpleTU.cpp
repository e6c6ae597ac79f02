/*
 * Builds one file's parse result, which is its own class database, and anchors it with an empty
 * white-space token linked before the file's first token.
 */
#include "parser/SimpleTU.h"

#include "parser/SyntaxEdit.h"
#include "scanner/Token.h"

SimpleTU::SimpleTU(Lex::ErrorStream& errors) : m_pFirstToken(nullptr)
{
    (void)errors;
}

Lex::Token* SimpleTU::SetFirstToken(Lex::Token* first)
{
    Lex::Token* token = &SyntaxEdit::NewToken(Lex::TOK_WHITESPACE, Lex::Token::white_id, "");
    m_pFirstToken = token;
    if (first && first->list())
        first->AddTokenBefore(*token);
    return token;
}
