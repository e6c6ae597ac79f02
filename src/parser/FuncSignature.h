// What tells two member functions apart as C++ does, read from the tokens of
// their declarations: the type of each parameter once its name, default
// argument, attributes and macros around the name are gone (`const int& x
// LIFETIME_BOUND`, `[[maybe_unused]] int x` and `int const &` are one
// `const int&`; an array is a pointer; a by-value parameter's own const goes),
// and the template head with its constraints (a requires-clause before or
// after the parameters, the return type of a template, where `enable_if`
// stands).
#pragma once

#include "base/Str.h"

#include <vector>

namespace Lex {
class Token;
}

class FuncSignature {
public:
    // One parameter, from its first token through its last (the `,` or `)`
    // after it left out).
    struct Param {
        // The type as C++ compares it, spelled in one way; empty for none.
        Str m_Key;
        // The declarator's name; null for an unnamed parameter.
        Lex::Token* m_pName = nullptr;
        // The last token of the declaration before its default argument.
        Lex::Token* m_pEnd = nullptr;
        // The token a name would follow (`int (*` of `int (*)(int)`, `int`
        // of `int [3]`); null when it is not known.
        Lex::Token* m_pNameAfter = nullptr;
        // A pack (`Args&&... a`): it is passed on as `a...`.
        bool m_bPack = false;
    };

    // Reads the parameter from first through last. used, when given, holds
    // the identifiers the function's body and initializers use: of two
    // words after the type that could be the name, the one used is.
    static Param ReadParam(Lex::Token* first, Lex::Token* last, std::vector<Str> const* used = nullptr);

    // The parameters inside the brackets open .. close, by position.
    static std::vector<Param> ReadParams(Lex::Token* open, Lex::Token* close);

    // The template head, requires-clauses and (for a template) return type
    // of the function whose declaration begins at start (its name at name,
    // its parameters closed by close), spelled in one way; empty for a
    // function without any of them. Template parameter defaults are left
    // out, `typename` in a head is `class`.
    static Str TemplateKey(Lex::Token* start, Lex::Token* name, Lex::Token* close);

    // The text of the tokens from first through last, blanks and comments
    // left out, one blank between two words.
    static Str Fold(Lex::Token* first, Lex::Token* last);
};
