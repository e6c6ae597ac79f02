// A macro invocation written as a statement of its own at namespace scope,
// without a `;`: warning push and pop macros, export and begin-namespace
// macros (`PUSH_WARNINGS`, `BEGIN_NAMESPACE(x)`, `_Pragma("...")`). Without
// the preprocessor nothing says what it expands to; read as part of the
// declaration after it, it would swallow a namespace head or a class, so it
// is read as a statement apart and kept as text where it was written.
#pragma once

namespace Lex {
class Token;
}

class MacroStatement {
public:
    // first is the first token of a statement at namespace scope. When it
    // begins such an invocation, returns the invocation's last token (the
    // name, or the `)` of its arguments); else null. An invocation is a
    // name followed by a line break: in capitals or with an underscore
    // (`PUSH_WARNINGS`), or with an argument list (`BEGIN_NS(x)`); and what
    // follows on the next line begins a declaration of its own, so that a
    // return type or a declaration head written over two lines
    // (`size_t\nhash(int)`, `TEST(A, B)\n{`) is no invocation.
    static Lex::Token* End(Lex::Token* first);
    // first is the first token of a statement at namespace scope. When it
    // is a macro invocation followed by a `{` (`NS_BEGIN(v1) {`,
    // `MSGPACK_API_VERSION_NAMESPACE(v1) {`) whose block holds what a
    // namespace holds (a class, a refinement, a namespace or a template
    // at its top level), returns that `{`; else null. A function body
    // opened by a macro (`TEST(A, B) {`) holds statements and stays one.
    static Lex::Token* BlockOpen(Lex::Token* first);
    // first is the first token of a member declaration in a class body.
    // When it begins an invocation alone on its line (`Q_OBJECT`,
    // `Q_DISABLE_COPY(X)`) and the next line is a label or an access label
    // (`public:`, `Q_SIGNALS:`, `signals:`, `public Q_SLOTS:`), maybe after
    // more such invocations (`Q_PROPERTY(..)`), returns the invocation's
    // last token; else null. Read with what follows, the invocation would
    // make the label the initializer list of a constructor, or be taken for
    // a constructor itself.
    static Lex::Token* BeforeLabel(Lex::Token* first);

private:
    // The invocation at first, whatever follows it: its last token, or
    // null when first begins none.
    static Lex::Token* Invocation(Lex::Token* first);
    // True when a name at t continues a declaration begun on the line
    // before (its declarator: `hash(`, `Foo::bar(`, `value;`) rather than
    // beginning one (`std::string g();`, `API int g();`).
    static bool IsDeclarator(Lex::Token* t);
    // The next token after t that the parser reads: blanks, comments,
    // passed-over branches and directive lines left out.
    static Lex::Token* Next(Lex::Token* t);
    // True when a line break stands between from and to.
    static bool LineBreakBetween(Lex::Token* from, Lex::Token* to);
};
