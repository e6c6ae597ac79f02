/*
 * Bracket nodes print as their opening character, the children's text and their closing character,
 * and can take free text right after the opening token.
 */
#include "parser/NodeBrace.h"
#include "parser/SyntaxEdit.h"

NodeBrace::NodeBrace(NodeTypes kind, char open, char close, Lex::Token* first)
    : Node(kind), FirstAndLastToken(first, nullptr), m_pPrecedingNode(nullptr), m_Open(open), m_Close(close)
{
}

Str NodeBrace::AsString()
{
    Str text;
    text += m_Open;
    text += PrintChilds();
    text += m_Close;
    return text;
}

Lex::Token* NodeBrace::InsertExpression(char const* text)
{
    if (!m_pFirstToken || !m_pFirstToken->list())
        return nullptr;
    // A null text inserts an empty token.
    return &m_pFirstToken->AddTokenAfter(*SyntaxEdit::NewTextToken(text ? text : ""));
}
