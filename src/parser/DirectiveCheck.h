// Checks, before a file is parsed, that its preprocessor conditionals
// balance: every `#elif`, `#else` and `#endif` belongs to an `#if`,
// `#ifdef` or `#ifndef` of the same file, no branch follows an `#else`,
// and every conditional is closed; and that each `#include` names its file
// as `<file>` or `"file"` (or through a macro). A module's text is copied into the
// composed files in parts, next to the text of other modules and inside
// the composed file's include guard: a conditional left open or closed once
// too often there breaks the guard or another module's code, and the
// compiler then blames a file the user never wrote.
#pragma once

namespace Lex {
class Token;
}

class DirectiveCheck {
public:
    // Reports every fault with an error at the directive's line; false
    // when there is one.
    static bool Check(Lex::Token* first);
    // The directive as written ("#ifdef") for a conditional's token.
    static char const* Spelling(Lex::Token const& t);

private:
    // The text after the `#include` at t to the end of its line, comments
    // left out and blanks trimmed; empty or malformed: false.
    static bool IsIncludeWellFormed(Lex::Token* t);
};
