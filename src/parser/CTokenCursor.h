// The parser's place in the token list of one file: the current token and
// its type, the tokens before it, and the first token of the statement being
// read. The parse driver moves it one step at a time; the parsers move it
// over whole groups of tokens they do not read.
#pragma once

namespace Lex {
class Token;
class TokenProvider;
}

class CTokenCursor {
public:
    CTokenCursor();
    CTokenCursor(CTokenCursor const&) = delete;
    CTokenCursor& operator=(CTokenCursor const&) = delete;

    // The provider's current token becomes the current token; there is no
    // history and no statement start yet.
    void Init(Lex::TokenProvider& provider);

    // One step as the driver takes it: forward with a history shift (or stay
    // on the first call after Init or a skip), a pre-processor line passed
    // over; the token reached becomes current. Null at the end of the file.
    Lex::Token* NextToken();
    // The current token becomes the previous one (and the last significant
    // one unless it is white space or a comment); the provider stays.
    void ShiftHistory();
    // Forward to the white-space token that ends the pre-processor line.
    void SkipPreProcessor();
    // Forward to the next token of the type (with stopAtSignificant, to the
    // next token that is not white space or a comment, whatever its type);
    // it is the next token the driver processes.
    void SkipUntil(int type, bool stopAtSignificant);
    // From the current `open` to its matching `close`, which is returned and
    // stays current; null at the end of the file.
    Lex::Token* SkipBlock(int open, int close);
    Lex::Token* SkipCurlyBlock();
    // Moves the provider to target, which becomes the current token; with
    // processNext it is the next token the driver processes, else the
    // driver moves past it.
    void SkipTo(Lex::Token* target, bool processNext);
    // The current token is the next one the driver processes: the next step
    // does not move.
    void RepeatCurrent() { m_bStarted = false; }
    // Moves past the current token up to last as past white space: the last
    // significant token stays the one before the current token.
    void PassOver(Lex::Token* last);

    Lex::Token* GetActToken() const { return m_pActToken; }
    // The type of the current token; 0 when there is none.
    int GetActTokenType() const { return m_ActTokenType; }
    Lex::Token* GetPrevToken() const { return m_pPrevToken; }
    Lex::Token* GetLastSignificantToken() const { return m_pLastSignificantToken; }
    // The first token of the statement being read (after a `;`, `{` or `}`);
    // null before its first one.
    Lex::Token* GetStatementStart() const { return m_pStatementStart; }
    // A new statement begins: its first token is the next significant one.
    void ResetStatementStart() { m_pStatementStart = nullptr; }

private:
    void SetActToken(Lex::Token* token);

    Lex::TokenProvider* m_pProvider;
    Lex::Token* m_pActToken;
    int m_ActTokenType;
    Lex::Token* m_pPrevToken;
    Lex::Token* m_pLastSignificantToken;
    Lex::Token* m_pStatementStart;
    // The last token of words passed over, which the history leaves out.
    Lex::Token* m_pPassedOver;
    bool m_bStarted;
};
