// What follows the `}` of a class body up to the `;` that ends the class
// declaration: nothing (`};`), declarators and attributes (`} a, *p[2];`,
// `} __attribute__((packed));`, `} static constexpr s{};`), or text that
// is none of these, which means the `;` after the class is missing
// (`}` then `inline void g() { }`, `int x;`, `B b;`, the end of the file).
#pragma once

#include "base/Str.h"

namespace Lex {
class Token;
}

class ClassEnd {
public:
    enum Kind {
        END_EMPTY,       // `};`
        END_DECLARATORS, // `} <declarators or attributes>;`
        END_NO_SEMICOLON // the `;` is missing before m_pFirst (null: the end of the file)
    };
    struct Result {
        Kind m_Kind;
        // The first token read after the `}`; null at the end of the file.
        Lex::Token* m_pFirst;
        // The `;` that ends the declaration; null without one.
        Lex::Token* m_pSemicolon;
        // With declarators: the first token after the attributes of the
        // type (a specifier or the first declarator); null for attributes
        // alone.
        Lex::Token* m_pDeclarators;
        // Without the `;`: the token read where it was due (null: the end
        // of the file).
        Lex::Token* m_pStop;
    };

    // Reads the tokens after close as the parser reads them (blanks,
    // comments, directive lines and passed-over branches left out).
    static Result Read(Lex::Token* close);
    // The text read from first up to before last (to the end of the line
    // without last), cut after about 40 characters; for messages.
    static Str Quote(Lex::Token* first, Lex::Token* last);

    // The tokens from first up to before last are one macro invocation
    // without `;` (`DISALLOW_COPY(A)`, `Q_OBJECT`): a name in capitals or
    // with an underscore, and its arguments.
    static bool IsMacroInvocation(Lex::Token* first, Lex::Token* last);

    // The `{` at open begins the body of an enum (`enum class E : int {`).
    static bool OpensEnumBody(Lex::Token* open);
    // From t on, past access labels (`public:`, `public slots:`); t itself
    // when none.
    static Lex::Token* SkipAccessLabels(Lex::Token* t);

private:
    // A specifier that may stand between a body and its declarators.
    static bool IsSpecifier(Lex::Token const* t);
    // At an attribute (`__attribute__((..))`, `alignas(..)`, `[[..]]`): the
    // token after it; else null.
    static Lex::Token* SkipAttribute(Lex::Token* t);
    // After the bracket at open: the token after its match; null when the
    // file ends first.
    static Lex::Token* SkipBrackets(Lex::Token* open);
};
