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

// Numbers of preprocessor directive words (tokens tagged Token::pre_id)
// and of the directive automaton's words (tokens tagged Token::dir_id). The
// directives are listed once, in CDirectives.def.
#define LEX_DIRECTIVE_IN_PRE(name, number) PRE_##name = number,
#define LEX_DIRECTIVE_IN_DIR(name, number)
enum PreTokens : int {
#define DIRECTIVE(family, name, number, word) LEX_DIRECTIVE_IN_##family(name, number)
#include "scanner/CDirectives.def"
};
#undef LEX_DIRECTIVE_IN_PRE
#undef LEX_DIRECTIVE_IN_DIR

#define LEX_DIRECTIVE_IN_PRE(name, number)
#define LEX_DIRECTIVE_IN_DIR(name, number) DIR_##name = number,
enum DirTokens : int {
#define DIRECTIVE(family, name, number, word) LEX_DIRECTIVE_IN_##family(name, number)
#include "scanner/CDirectives.def"
};
#undef LEX_DIRECTIVE_IN_PRE
#undef LEX_DIRECTIVE_IN_DIR

// Which automaton reads a directive word; see CDirectives.def.
enum class DirectiveFamily { PRE, DIR };

struct DirectiveWord {
    DirectiveFamily family;
    int type;
    char const* word; // after "#" and blanks; "" for the lone "#"
};

// Every spelling of CDirectives.def, in its order.
inline constexpr DirectiveWord directive_words[] = {
#define DIRECTIVE(family, name, number, word) {DirectiveFamily::family, family##_##name, word},
#define SPELLING(family, name, word) {DirectiveFamily::family, family##_##name, word},
#include "scanner/CDirectives.def"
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
