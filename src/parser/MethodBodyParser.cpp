/*
 * Adds the keywords of a function body to the class-head parser: the base's ProcessToken runs
 * first, and only a token it leaves is read here, as a keyword node or a plain token node.
 */
#include "parser/MethodBodyParser.h"

#include "parser/CParserState.h"
#include "parser/NodeKeyword.h"

bool MethodBodyParser::ProcessToken()
{
    // A token the base has already taken is not looked at again.
    if (CClassHeadParser::ProcessToken())
        return true;
    Lex::Token* token = m_State.GetCursor().GetActToken();
    if (!token)
        return false;
    switch (m_State.GetCursor().GetActTokenType()) {
    case Lex::TOK_ASM:
    case Lex::TOK_SUPER:
        AddKeyword(*new NodeKeyword(token));
        return true;
    case Lex::TOK_BREAK:
    case Lex::TOK_CASE:
    case Lex::TOK_CATCH:
    case Lex::TOK_CONST_CAST:
    case Lex::TOK_CONTINUE:
    case Lex::TOK_DEFAULT:
    case Lex::TOK_DO:
    case Lex::TOK_ELSE:
    case Lex::TOK_FOR:
    case Lex::TOK_IF:
    case Lex::TOK_RETURN:
    case Lex::TOK_SWITCH:
    case Lex::TOK_TRY:
    case Lex::TOK_WHILE:
        AddNode(*new NodeToken(token));
        return true;
    default:
        return false;
    }
}
