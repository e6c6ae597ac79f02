/*
 * Moves a token provider through one file's tokens for the parser and keeps the history around the
 * current token. NextToken is the driver's step. It advances unless m_bStarted is false, which
 * Init, SkipUntil, SkipTo with processNext and RepeatCurrent use to make the next step stay put.
 * Each step and skip calls ShiftHistory while m_pActToken still holds the old token, so the
 * previous and last significant tokens follow the cursor. Tokens in unread branches are stepped
 * over, and pre-processor lines are skipped whole.
 */
#include "parser/CTokenCursor.h"

#include "scanner/CTokens.h"
#include "scanner/LineEnd.h"
#include "scanner/TokenProvider.h"

#include <cstring>

namespace {

bool IsWhite(Lex::Token const* token)
{
    return token->language == Lex::Token::white_id;
}

bool IsComment(Lex::Token const* token)
{
    return (token->flags & Lex::Token::comment_flag) != 0;
}

bool IsUnread(Lex::Token const* token)
{
    return (token->flags & Lex::Token::unread_branch_flag) != 0;
}

bool IsSignificant(Lex::Token const* token)
{
    // Only significant tokens may become the last significant token or a statement start.
    return !IsWhite(token) && !IsComment(token) && !IsUnread(token);
}

} // namespace

CTokenCursor::CTokenCursor()
    : m_pProvider(nullptr), m_pActToken(nullptr), m_ActTokenType(0), m_pPrevToken(nullptr),
      m_pLastSignificantToken(nullptr), m_pStatementStart(nullptr), m_pPassedOver(nullptr), m_bStarted(false)
{
}

void CTokenCursor::Init(Lex::TokenProvider& provider)
{
    m_pProvider = &provider;
    // The type is read with the first step.
    m_pActToken = provider.current();
    m_ActTokenType = 0;
    m_pPrevToken = nullptr;
    m_pLastSignificantToken = nullptr;
    m_pStatementStart = nullptr;
    m_pPassedOver = nullptr;
    m_bStarted = false;
}

void CTokenCursor::SetActToken(Lex::Token* token)
{
    m_pActToken = token;
    m_ActTokenType = token ? token->type : 0;
}

void CTokenCursor::ShiftHistory()
{
    m_pPrevToken = m_pActToken;
    // The token marked by PassOver becomes the previous token but never the last significant one,
    // so passed-over words act like white space.
    if (m_pActToken && m_pActToken == m_pPassedOver)
        return;
    if (m_pActToken && IsSignificant(m_pActToken))
        m_pLastSignificantToken = m_pActToken;
}

Lex::Token* CTokenCursor::NextToken()
{
    if (!m_pProvider)
        return nullptr;
    if (m_bStarted) {
        // The history still sees the old token, because m_pActToken changes only at SetActToken
        // below.
        m_pProvider->forward();
        ShiftHistory();
    } else {
        m_bStarted = true;
    }
    Lex::Token* token = m_pProvider->current();
    while (token && IsUnread(token))
        token = m_pProvider->forward();
    // A pre-processor token starts a directive line; the white token that ends that line becomes
    // current.
    if (token && token->language == Lex::Token::pre_id)
        SkipPreProcessor();
    SetActToken(m_pProvider->current());
    // Directive tokens never open a statement; the first other significant token after
    // ResetStatementStart does.
    if (!m_pStatementStart && m_pActToken && IsSignificant(m_pActToken) && m_pActToken->language != Lex::Token::dir_id)
        m_pStatementStart = m_pActToken;
    return m_pActToken;
}

void CTokenCursor::SkipPreProcessor()
{
    if (!m_pProvider)
        return;
    for (Lex::Token* token = m_pProvider->current(); token; token = m_pProvider->forward())
        if (IsWhite(token) && Lex::has_line_end(token->text->text))
            return;
}

void CTokenCursor::SkipUntil(int type, bool stopAtSignificant)
{
    if (!m_pProvider)
        return;
    ShiftHistory();
    SetActToken(m_pProvider->current());
    // A token of the requested type inside an unread branch does not stop the skip. A current
    // token that already has the type stops it at once.
    while (m_pActToken && (m_pActToken->type != type || IsUnread(m_pActToken))) {
        SetActToken(m_pProvider->forward());
        // With stopAtSignificant, the first significant token of any type also stops the skip.
        if (!m_pActToken || (stopAtSignificant && IsSignificant(m_pActToken)))
            break;
    }
    // The next NextToken processes the token reached instead of advancing past it.
    m_bStarted = false;
}

Lex::Token* CTokenCursor::SkipBlock(int open, int close)
{
    if (!m_pProvider)
        return nullptr;
    ShiftHistory();
    // Depth counts from the current token: for `{ { } }` it goes 1, 2, 1, and the second `}` is
    // returned at depth 1.
    int depth = 0;
    for (Lex::Token* token = m_pProvider->current(); token; token = m_pProvider->forward()) {
        SetActToken(token);
        if (IsUnread(token))
            continue;
        if (token->type == open) {
            ++depth;
        } else if (token->type == close) {
            if (depth == 1)
                return token;
            --depth;
        }
    }
    // If the brackets never balance before the end of the file, there is no current token.
    SetActToken(nullptr);
    return nullptr;
}

Lex::Token* CTokenCursor::SkipCurlyBlock()
{
    return SkipBlock(Lex::TOK_OPEN_CURLY, Lex::TOK_CLOSE_CURLY);
}

void CTokenCursor::PassOver(Lex::Token* last)
{
    if (!m_pProvider || !last)
        return;
    // The words passed over begin no statement.
    if (m_pStatementStart == m_pActToken)
        m_pStatementStart = nullptr;
    // The current token is marked for this shift only, so it stays out of the last significant
    // token; after that, last is marked for the driver's next shift.
    m_pPassedOver = m_pActToken;
    ShiftHistory();
    m_pPassedOver = last;
    Lex::Token* token = m_pProvider->current();
    while (token && token != last)
        token = m_pProvider->forward();
    SetActToken(token);
    // The driver's next step moves past last.
    m_bStarted = true;
}

void CTokenCursor::SkipTo(Lex::Token* target, bool processNext)
{
    if (!m_pProvider || !target)
        return;
    ShiftHistory();
    Lex::Token* token = m_pProvider->current();
    while (token && token != target)
        token = m_pProvider->forward();
    SetActToken(token);
    // Without processNext, the driver's next step moves past the target.
    m_bStarted = !processNext;
}
