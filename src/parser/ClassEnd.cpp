/*
 * Reads what follows the closing `}` of a body to tell how the declaration ends. It may end with a
 * `;` right away, with specifiers and attributes and then `;`, with declarators up to `;`, or with
 * something else, where reading stops. Every step goes through Next, which leaves out blanks,
 * comments and whole directive lines, so the shapes are matched on significant tokens only. The
 * helpers say whether a `{` opens an enum body or a statement is a macro invocation, skip access
 * labels, and render a token range as short text.
 */
#include "parser/ClassEnd.h"

#include "parser/TokenScan.h"
#include "scanner/CTokens.h"
#include "scanner/ControlBytes.h"
#include "scanner/LineEnd.h"
#include "scanner/Token.h"

#include <cstring>

namespace {

bool Is(Lex::Token const* t, int type)
{
    return t && t->type == type;
}

bool IsText(Lex::Token const* t, char const* text)
{
    return t && t->text && std::strcmp(t->text->text, text) == 0;
}

bool IsDirective(Lex::Token const* t)
{
    return t->language == Lex::Token::pre_id || t->language == Lex::Token::dir_id;
}

// The next token the parser reads after t: blanks, comments, passed-over
// branches and whole directive lines (their arguments too) left out.
Lex::Token* Next(Lex::Token* t)
{
    for (t = t ? t->next() : nullptr; t; t = t->next()) {
        if (IsDirective(t)) {
            // Stops before the white token that ends the line; the loop's step then moves onto
            // that token.
            while (t->next() && !(t->next()->language == Lex::Token::white_id && Lex::has_line_end(t->next()->text->text)))
                t = t->next();
            continue;
        }
        if (!TokenScan::IsBlankToken(t))
            return t;
    }
    return nullptr;
}

} // namespace

bool ClassEnd::IsSpecifier(Lex::Token const* t)
{
    switch (t->type) {
    case Lex::TOK_STATIC:
    case Lex::TOK_INLINE:
    case Lex::TOK_EXTERN:
    case Lex::TOK_MUTABLE:
    case Lex::TOK_REGISTER:
    case Lex::TOK_TYPEDEF:
    case Lex::TOK_CONST:
    case Lex::TOK_VOLATILE:
        return true;
    default:
        // These specifiers have no token type of their own here, so they are matched by text.
        return IsText(t, "constexpr") || IsText(t, "constinit") || IsText(t, "thread_local")
               || IsText(t, "__thread");
    }
}

Lex::Token* ClassEnd::SkipBrackets(Lex::Token* open)
{
    // Any open bracket raises the depth and any close bracket lowers it, whatever their kind. The
    // result is the token after the close that brings the depth back to 0: for `(a(b))c`, that is
    // c. The result is null if the depth never returns to 0.
    int depth = 0;
    for (Lex::Token* t = open; t; t = Next(t)) {
        if (TokenScan::IsOpenBracket(t->type))
            ++depth;
        else if (TokenScan::IsCloseBracket(t->type) && --depth == 0)
            return Next(t);
    }
    return nullptr;
}

Lex::Token* ClassEnd::SkipAttribute(Lex::Token* t)
{
    if (!t)
        return nullptr;
    // `[[` opens a standard attribute, which is skipped to its matching close.
    if (Is(t, Lex::TOK_OPEN_SQUARE) && Is(Next(t), Lex::TOK_OPEN_SQUARE))
        return SkipBrackets(t);
    bool named = IsText(t, "__attribute__") || IsText(t, "__declspec") || IsText(t, "alignas")
                 || IsText(t, "_Alignas");
    // A named attribute needs a `(`; without one, including a bare name, the result is null and
    // the token is not treated as an attribute.
    Lex::Token* open = named ? Next(t) : nullptr;
    return Is(open, Lex::TOK_OPEN_ROUND) ? SkipBrackets(open) : nullptr;
}

ClassEnd::Result ClassEnd::Read(Lex::Token* close)
{
    // By default the declaration is taken to end without a semicolon, starting at the first token
    // after the `}`.
    Result result{END_NO_SEMICOLON, Next(close), nullptr, nullptr, nullptr};
    Lex::Token* t = result.m_pFirst;
    if (Is(t, Lex::TOK_SEMI_COLON)) {
        result.m_Kind = END_EMPTY;
        result.m_pSemicolon = t;
        return result;
    }
    // Specifiers and attributes of the declaration.
    bool any = false;
    for (;;) {
        if (t && IsSpecifier(t)) {
            // The declarators are taken to start at the first specifier: for `} static const x;`,
            // that is static.
            if (!result.m_pDeclarators)
                result.m_pDeclarators = t;
            t = Next(t);
        } else if (Lex::Token* after = SkipAttribute(t)) {
            t = after;
        } else {
            break;
        }
        any = true;
    }
    // `} __attribute__((packed));`
    if (any && Is(t, Lex::TOK_SEMI_COLON)) {
        result.m_Kind = END_DECLARATORS;
        result.m_pSemicolon = t;
        return result;
    }
    // Without a specifier, the declarators start at the first token after the attributes.
    if (!result.m_pDeclarators)
        result.m_pDeclarators = t;
    // The declarators, each: pointer operators, a name or a declarator in
    // brackets, array bounds and parameter lists, an initializer.
    while (t) {
        while (t && (Is(t, Lex::TOK_MUL) || Is(t, Lex::TOK_AND) || Is(t, Lex::TOK_AND_AND) || Is(t, Lex::TOK_CONST)
                     || Is(t, Lex::TOK_VOLATILE) || IsText(t, "__restrict") || IsText(t, "__restrict__"))) {
            t = Next(t);
        }
        // A declarator in brackets, such as `(*fp)`, is skipped whole.
        if (Is(t, Lex::TOK_OPEN_ROUND)) {
            t = SkipBrackets(t);
        } else if (Is(t, Lex::TOK_ID) && !IsSpecifier(t)) {
            t = Next(t);
        } else {
            // Anything else stops the reading: for `} 42;`, it stops at 42 and the kind stays
            // END_NO_SEMICOLON.
            result.m_pStop = t;
            return result;
        }
        for (;;) {
            if (Is(t, Lex::TOK_OPEN_SQUARE) || Is(t, Lex::TOK_OPEN_ROUND)) {
                t = SkipBrackets(t);
            } else if (Is(t, Lex::TOK_CONST) || Is(t, Lex::TOK_VOLATILE) || IsText(t, "noexcept")) {
                t = Next(t);
            } else if (Lex::Token* after = SkipAttribute(t)) {
                t = after;
            } else {
                break;
            }
        }
        if (Is(t, Lex::TOK_ASSIGN)) {
            // To the `,` or `;` outside brackets.
            t = Next(t);
            // Brackets are skipped whole, so the comma in `= f(1, 2)` does not end the
            // initializer.
            while (t && !Is(t, Lex::TOK_COMMA) && !Is(t, Lex::TOK_SEMI_COLON)) {
                if (TokenScan::IsCloseBracket(t->type)) {
                    // A close bracket with no open bracket in the initializer stops the reading
                    // there.
                    result.m_pStop = t;
                    return result;
                }
                t = TokenScan::IsOpenBracket(t->type) ? SkipBrackets(t) : Next(t);
            }
        } else if (Is(t, Lex::TOK_OPEN_CURLY)) {
            // A brace initializer such as `x{1}`.
            t = SkipBrackets(t);
        }
        if (Is(t, Lex::TOK_SEMI_COLON)) {
            result.m_Kind = END_DECLARATORS;
            result.m_pSemicolon = t;
            return result;
        }
        if (!Is(t, Lex::TOK_COMMA)) {
            result.m_pStop = t;
            return result;
        }
        t = Next(t);
    }
    // Reached only when the tokens run out at the end of the file.
    result.m_pStop = t;
    return result;
}

Str ClassEnd::Quote(Lex::Token* first, Lex::Token* last)
{
    Str text;
    bool blank = false;
    for (Lex::Token* t = first; t && t != last; t = t->next()) {
        bool white = t->language == Lex::Token::white_id || (t->flags & Lex::Token::comment_flag);
        // With no last token, quoting stops at the first white or comment token that holds a line
        // end.
        if (white && !last && t->text && Lex::has_line_end(t->text->text))
            break;
        if (IsDirective(t)) {
            while (t->next() && t->next() != last && !(t->next()->language == Lex::Token::white_id && Lex::has_line_end(t->next()->text->text)))
                t = t->next();
            blank = true;
            continue;
        }
        if (TokenScan::IsBlankToken(t)) {
            blank = blank || white;
            continue;
        }
        // The check comes before each token is added, so the text can pass 40 characters by the
        // length of one token before " ..." is added.
        if (text.GetLength() > 40) {
            text += " ...";
            break;
        }
        // Tokens separated by white space, comments or a directive get one space between them;
        // other blank tokens add none.
        if (blank && !text.IsEmpty())
            text += " ";
        blank = false;
        // A NUL or control byte is quoted escaped, never as nothing.
        if (t->text)
            text += Lex::ShowControlBytes(t->text->text, t->text->length).c_str();
    }
    return text;
}

bool ClassEnd::IsMacroInvocation(Lex::Token* first, Lex::Token* last)
{
    if (!Is(first, Lex::TOK_ID))
        return false;
    bool upper = false;
    // A lowercase letter rejects the name only when the name has no `_`, and at least one
    // uppercase letter or `_` is needed. So FOO and foo_bar pass, while Foo and foo fail.
    for (char const* c = first->text->text; *c; ++c) {
        if (*c >= 'a' && *c <= 'z' && !std::strchr(first->text->text, '_'))
            return false;
        upper = upper || (*c >= 'A' && *c <= 'Z') || *c == '_';
    }
    if (!upper)
        return false;
    Lex::Token* t = Next(first);
    // An optional argument list may follow; the statement must end exactly at last.
    if (Is(t, Lex::TOK_OPEN_ROUND))
        t = SkipBrackets(t);
    return t == last;
}

Lex::Token* ClassEnd::SkipAccessLabels(Lex::Token* t)
{
    // `public:`, and labels of words (`public slots:`, `signals:`).
    for (;;) {
        Lex::Token* u = t;
        // A run of access keywords and identifiers followed by `:` is one label, and the outer
        // loop skips consecutive labels. A run that does not end in `:` leaves t unchanged.
        while (Is(u, Lex::TOK_PUBLIC) || Is(u, Lex::TOK_PROTECTED) || Is(u, Lex::TOK_PRIVATE) || Is(u, Lex::TOK_ID))
            u = Next(u);
        if (u == t || !Is(u, Lex::TOK_COLON))
            return t;
        t = Next(u);
    }
}

bool ClassEnd::OpensEnumBody(Lex::Token* open)
{
    // Back through the head of the declaration; an enum's head is short.
    int words = 0;
    // Looks back at no more than 32 non-blank tokens. For `enum class E : int {`, it finds enum.
    for (Lex::Token* t = open ? open->prev() : nullptr; t && words < 32; t = t->prev()) {
        if (TokenScan::IsBlankToken(t))
            continue;
        if (Is(t, Lex::TOK_ENUM))
            return true;
        // These tokens end or bracket a head, so finding one first means the body is not an
        // enum's; for `= {`, the result is false.
        if (Is(t, Lex::TOK_SEMI_COLON) || Is(t, Lex::TOK_OPEN_CURLY) || Is(t, Lex::TOK_CLOSE_CURLY)
            || Is(t, Lex::TOK_ASSIGN) || Is(t, Lex::TOK_OPEN_ROUND) || Is(t, Lex::TOK_COMMA))
            return false;
        ++words;
    }
    return false;
}
