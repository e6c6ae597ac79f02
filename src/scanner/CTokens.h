// Token type numbers shared by the scanner, the parser and the code writers,
// with their fixed texts and the rules that keep a stored type valid. The
// kinds are listed once, in CTokens.def.
#pragma once

namespace Lex {

enum CTokens : int {
#define TOKEN(name, number, text, rule, words) TOK_##name = number,
#include "scanner/CTokens.def"

    // Wildcard words "\and" .. "\is-typedef"; a token made with one of them
    // stores TOK_NONE but keeps the word as its text.
    TOK_WC_FIRST = 300,
    TOK_WC_LAST = 358,
};

// Numbers of preprocessor directive words (tokens tagged Token::pre_id).
enum PreTokens : int {
    PRE_ASSERT = 1,
    PRE_DEFINE = 3,
    PRE_ELIF = 5,
    PRE_ELSE = 6,
    PRE_ENDIF = 7,
    PRE_ERROR = 8,
    PRE_IF = 10,
    PRE_IFDEF = 11,
    PRE_IFNDEF = 12,
    PRE_INCLUDE = 13, // also #import
    PRE_INCLUDE_NEXT = 14,
    PRE_UNASSERT = 20,
    PRE_UNDEF = 21,
    PRE_WARNING = 22,
};

// Numbers of the directive automaton's words (tokens tagged Token::dir_id).
enum DirTokens : int {
    DIR_HASH = 0, // a lone #
    DIR_PRAGMA = 1,
    DIR_LINE = 2,
    DIR_IDENT = 3,
};

// Whether a token prints its kind's fixed text or its own; see CTokens.def.
enum class TextRule { Fixed, Varies };

// The scanner's word set that reads a kind's fixed text; see CTokens.def.
enum class Words { None, Operators, C, Cpp, Fop, Aspect };

struct TokenKind {
    int type;
    char const* text; // the fixed text, "" for none
    TextRule rule;
    Words words;
};

// The kinds of CTokens.def, in its order.
inline constexpr TokenKind token_kinds[] = {
#define TOKEN(name, number, text, rule, words) {TOK_##name, text, TextRule::rule, Words::words},
#include "scanner/CTokens.def"
};

// The fixed text of a type number; "" for numbers without one.
char const* static_text(int type);

// True for the numbers whose tokens keep the text they were made from.
bool type_text_varies(int type);

// The number a token stores: -4..141, 200, 256..259, 500 and 501 are kept,
// every other number becomes TOK_NONE.
int clamp_type(int type);

} // namespace Lex
