// The declarator forms the structural parser reads outside function bodies
// beyond names, types and brackets: initializers (`= ...`, `{...}`,
// `(3)`), bit-field widths, bracketed and parenthesised declarators,
// `decltype` types, trailing requires-clauses and constructor initializer
// lists. Each recognizer looks at the current token and the statement read
// so far, and when the form is there it records what it declares and passes
// over the tokens that say nothing about the structure.
#pragma once

namespace Lex {
class Token;
}

class CParserState;
class NodeType;

class CDeclaratorReader {
public:
    explicit CDeclaratorReader(CParserState& state) : m_State(state) {}
    CDeclaratorReader(CDeclaratorReader const&) = delete;
    CDeclaratorReader& operator=(CDeclaratorReader const&) = delete;

    // After the `=` that ended a declarator: the initializer is passed over
    // up to the `,` or `;` that ends it (or the `)` or `}` that closes the
    // enclosing bracket), which the driver processes next.
    void SkipInitializer();
    // At a `{` in a file, namespace or class body: a braced initializer of
    // the pending declarator (`int x{5};`), or a brace inside an open round
    // bracket, is passed over to its `}`; true then. The declarator joins
    // the open variable declaration as with `=`.
    bool OnBraceInitializer();
    // At `(` after a type and a name, outside functions, when the bracket
    // begins with what only an expression begins with (a literal, `-`,
    // `!`, `this`, ...): `int x(3);` declares a variable, no function. The
    // bracket is passed over to its `)`; true then.
    bool OnParenInitializer();
    // `decltype(expr)` (and GNU `typeof`) at the current token, outside
    // functions: the whole group becomes a type node named as written and
    // is passed over; true then.
    bool OnTypeOfExpression();
    // At `requires` after a function's parameters, outside functions: the
    // constraint (requires-expressions with their braces included) is
    // passed over up to the body, `;` or `=`; true then.
    bool OnTrailingRequiresClause();
    // At the `)` of `T& (min)(...)` outside functions: a function name
    // written in brackets (kept from function-like macros). The bracket
    // leaves the statement's structure and the name stays pending, as if
    // written without it; true then.
    bool OnBracketedFunctionName();
    // At `:` in a class body after a type and a name: the name is a
    // bit-field declarator and its width is passed over; true then.
    bool OnBitFieldColon();
    // The variable declaration of the pending declarator (made when there is
    // none yet); false when no type precedes it.
    bool DeclareVariable();
    // At the `:` of a constructor's initializer list: passes over the
    // entries (`v{1, 2}` and `w(3)` alike) to the `{` of the body, which the
    // driver processes next.
    void SkipInitializerList();
    // At `)`: a parenthesised declarator after a type (`void (*cb)(int)`,
    // `int (&r)[2]`) names a variable: its name becomes the declarator of a
    // declaration over that type, and the parameter lists and bounds after
    // it are passed over. True when the bracket was such a declarator (it
    // is closed then).
    bool OnDeclaratorParen();
    // Names the info of type as written from the type's first token through
    // last, the declarator's name left out (`int (*p)(int)` gives
    // `int(*)(int)`), and makes it a type by value.
    void SetDeclaratorTypeName(NodeType& type, Lex::Token* name, Lex::Token* last);

private:
    CParserState& m_State;
};
