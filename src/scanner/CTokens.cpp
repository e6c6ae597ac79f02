/*
 * Maps token type numbers to their fixed texts and text rules by expanding CTokens.def into switch
 * cases, with a separate table for the wildcard words. It also narrows any number to one a token
 * may store. A number with no entry falls through to a default: the empty text, or false.
 */
#include "scanner/CTokens.h"

namespace Lex {

namespace {

// Indexed by type minus TOK_WC_FIRST, so the first entry belongs to TOK_WC_FIRST and the last to
// TOK_WC_LAST; each literal starts with one backslash byte.
char const* const wildcard_texts[] = {
    "\\and", "\\or", "\\xor", "\\seq", "\\if", "\\elif", "\\endif", "\\not", "\\exact", "\\first",
    "\\last", "\\leaf", "\\prune", "\\collect", "\\nodename", "\\element", "\\do-expression",
    "\\do-expression-list", "\\do-id-expression", "\\do-identifier", "\\do-decl-specifier",
    "\\do-decl-specifier-seq", "\\do-init-declarator-list", "\\do-init-declarator", "\\do-declarator",
    "\\do-initializer", "\\do-parameter-declaration-clause", "\\do-function-body",
    "\\do-class-specifier", "\\do-member-specification", "\\do-member-declaration",
    "\\do-base-clause", "\\do-ctor-initializer", "\\do-mem-initializer", "\\do-statement",
    "\\do-statement-seq", "\\any-expression", "\\any-expression-list", "\\any-id-expression",
    "\\any-identifier", "\\any-decl-specifier", "\\any-decl-specifier-seq",
    "\\any-init-declarator-list", "\\any-init-declarator", "\\any-declarator", "\\any-initializer",
    "\\any-parameter-declaration-clause", "\\any-function-body", "\\any-class-specifier",
    "\\any-member-specification", "\\any-member-declaration", "\\any-base-clause",
    "\\any-ctor-initializer", "\\any-mem-initializer", "\\any-statement", "\\any-statement-seq",
    "\\is-class", "\\is-enum", "\\is-typedef",
};
// Adding or removing a word without moving TOK_WC_LAST fails to compile.
static_assert(sizeof(wildcard_texts) / sizeof(wildcard_texts[0]) == TOK_WC_LAST - TOK_WC_FIRST + 1,
              "one text per wildcard number");

} // namespace

char const* static_text(int type)
{
    switch (type) {
#define TOKEN(name, number, text, rule, words) case number: return text;
#include "scanner/CTokens.def"
    }
    // Wildcard numbers are looked up here, after the switch; for example TOK_WC_FIRST + 2 gives
    // the third entry, \xor.
    if (type >= TOK_WC_FIRST && type <= TOK_WC_LAST)
        return wildcard_texts[type - TOK_WC_FIRST];
    return "";
}

bool type_text_varies(int type)
{
    switch (type) {
#define TOKEN(name, number, text, rule, words) case number: return TextRule::rule == TextRule::Varies;
#include "scanner/CTokens.def"
    }
    return false;
}

int clamp_type(int type)
{
    // Any number outside these ranges and single values becomes TOK_NONE, so the result can be
    // stored without further checks.
    if (type >= TOK_WARNING && type <= 141)
        return type;
    if (type == TOK_WHITESPACE || (type >= TOK_COMMENT_LINE && type <= TOK_COMMENT_TEXT) ||
        type == TOK_MACRO_HASH || type == TOK_MACRO_HASH_HASH)
        return type;
    return TOK_NONE;
}

} // namespace Lex
