// Scans of the token list that need no parser state: brackets, template
// argument lists and the body after an initializer list are found by
// reading ahead from a token, white space, comments and pre-processor lines
// passed over.
#pragma once

namespace Lex {
class Token;
}

class TokenScan {
public:
    static bool IsOpenBracket(int type);
    static bool IsCloseBracket(int type);
    // A literal: a number, string, character, boolean or zero.
    static bool IsLiteral(int type);
    // The bracket that closes the one at open, brackets of all three kinds
    // counted; null at the end of the list.
    static Lex::Token* MatchingBracket(Lex::Token* open);
    // The `>` that closes the angle bracket at less (or the `>>` that closes
    // it together with an enclosing one), brackets and nested angle
    // brackets counted; null when a `;`, `{`, `}`, `=`, `&&`, `||`, `>=`,
    // `>>=` or an unmatched closing bracket comes first, so the `<` is a
    // comparison. In a template head (inHead) `=`, `&&` and `||` do not
    // stop the search.
    static Lex::Token* FindAngleClose(Lex::Token* less, bool inHead = false);
    // White space, comments and tokens of pre-processor lines.
    static bool IsBlankToken(Lex::Token const* t);
    // Whether t stands on a preprocessor line (`#define M inline`): its
    // words are the directive's, not the code's.
    static bool OnDirectiveLine(Lex::Token const* t);
    // The next token after t that is not blank; null at the end of the list.
    static Lex::Token* NextSignificant(Lex::Token* t);
    // The token before t that is not blank; null at the start of the list.
    static Lex::Token* PrevSignificant(Lex::Token* t);
    // The `{` that starts the body after the initializer list at colon;
    // null when the file ends first.
    static Lex::Token* FindBodyAfterInitializers(Lex::Token* colon);
};
