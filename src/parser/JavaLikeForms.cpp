#include "parser/JavaLikeForms.h"

#include "parser/SyntaxEdit.h"
#include "parser/TokenScan.h"
#include "scanner/CTokens.h"
#include "scanner/Token.h"

#include <cstring>
#include <vector>

namespace {

bool TextIs(Lex::Token const* t, char const* text)
{
    return t && t->text && std::strcmp(t->text->text, text) == 0;
}

bool IsOpen(int type)
{
    return type == Lex::TOK_OPEN_ROUND || type == Lex::TOK_OPEN_SQUARE || type == Lex::TOK_OPEN_CURLY;
}

bool IsClose(int type)
{
    return type == Lex::TOK_CLOSE_ROUND || type == Lex::TOK_CLOSE_SQUARE || type == Lex::TOK_CLOSE_CURLY;
}

// `=>`: an `=` right before a `>`.
bool IsArrow(Lex::Token const* t)
{
    return t && t->type == Lex::TOK_ASSIGN && t->next() && t->next()->type == Lex::TOK_GREATER;
}

// The statement from start to the `{` declares a type or a namespace: its
// body holds members.
bool OpensDeclarations(Lex::Token* start, Lex::Token* open)
{
    static char const* const keys[] = {"class", "struct", "interface", "enum", "namespace", "record"};
    for (Lex::Token* t = start; t && t != open; t = TokenScan::NextSignificant(t))
        for (char const* key : keys)
            if (TextIs(t, key))
                return true;
    return false;
}

// Back from a `)` or `>` to the bracket that opens it; null without.
Lex::Token* OpeningOf(Lex::Token* close)
{
    int const closeType = close->type;
    int const openType = closeType == Lex::TOK_CLOSE_ROUND ? Lex::TOK_OPEN_ROUND : Lex::TOK_LESS;
    int depth = 0;
    for (Lex::Token* t = close; t; t = TokenScan::PrevSignificant(t)) {
        if (t->type == closeType)
            ++depth;
        else if (t->type == Lex::TOK_RSH && closeType == Lex::TOK_GREATER)
            depth += 2;
        else if (t->type == openType && --depth <= 0)
            return t;
        if (t->type == Lex::TOK_SEMI_COLON || t->type == Lex::TOK_OPEN_CURLY || t->type == Lex::TOK_CLOSE_CURLY)
            return nullptr;
    }
    return nullptr;
}

void MarkUnread(Lex::Token& t)
{
    t.flags = static_cast<uint16_t>(t.flags | Lex::Token::unread_branch_flag);
}

// A `where` clause of a generic method or type: `where T : ..` up to the
// body, the `;` or the `=>`; its tokens are marked for the parser to pass
// over. The last token marked; null when word starts none.
Lex::Token* MarkWhereClause(Lex::Token* word)
{
    Lex::Token* before = TokenScan::PrevSignificant(word);
    Lex::Token* param = TokenScan::NextSignificant(word);
    Lex::Token* colon = param ? TokenScan::NextSignificant(param) : nullptr;
    if (!before || !(before->type == Lex::TOK_CLOSE_ROUND || before->type == Lex::TOK_GREATER ||
                     before->type == Lex::TOK_RSH || before->type == Lex::TOK_ID) ||
        !param || param->type != Lex::TOK_ID || !colon || colon->type != Lex::TOK_COLON)
        return nullptr;
    int depth = 0;
    Lex::Token* last = nullptr;
    for (Lex::Token* t = word; t; t = t->next()) {
        if (depth == 0 && (t->type == Lex::TOK_OPEN_CURLY || t->type == Lex::TOK_SEMI_COLON || IsArrow(t)))
            break;
        if (IsOpen(t->type))
            ++depth;
        else if (IsClose(t->type) && --depth < 0)
            break;
        MarkUnread(*t);
        last = t;
    }
    return last;
}

bool IsModifier(Lex::Token const* t)
{
    static char const* const words[] = {"public",   "private", "protected", "internal", "static",
                                        "extern",   "unsafe",  "new",       "override", "virtual",
                                        "abstract", "sealed",  "async",     "partial"};
    for (char const* word : words)
        if (TextIs(t, word))
            return true;
    return false;
}

// The `)` before an `=>` closes the parameters of a method, constructor,
// destructor or operator; returns whether its body returns a value (a
// method with a result, an operator), in returns.
bool IsMemberHead(Lex::Token* close, bool& returns)
{
    Lex::Token* open = OpeningOf(close);
    Lex::Token* name = open ? TokenScan::PrevSignificant(open) : nullptr;
    if (name && (name->type == Lex::TOK_GREATER || name->type == Lex::TOK_RSH)) {
        Lex::Token* less = OpeningOf(name);
        name = less ? TokenScan::PrevSignificant(less) : nullptr;
    }
    if (!name)
        return false;
    Lex::Token* before = TokenScan::PrevSignificant(name);
    if (name->type != Lex::TOK_ID) {
        // `operator +(..)`, `implicit operator int(..)`.
        bool const op = TextIs(before, "operator") || TextIs(name, "operator");
        returns = op;
        return op;
    }
    // `]` ends an array type (`int[] F()`), or an attribute before a
    // constructor (`[A] S()`).
    bool attribute = false;
    if (before && before->type == Lex::TOK_CLOSE_SQUARE) {
        Lex::Token* open = before;
        for (int depth = 0; open; open = TokenScan::PrevSignificant(open)) {
            depth += open->type == Lex::TOK_CLOSE_SQUARE ? 1 : open->type == Lex::TOK_OPEN_SQUARE ? -1 : 0;
            if (depth == 0)
                break;
        }
        Lex::Token* type = open ? TokenScan::PrevSignificant(open) : nullptr;
        attribute = !type || type->type == Lex::TOK_SEMI_COLON || type->type == Lex::TOK_OPEN_CURLY ||
                    type->type == Lex::TOK_CLOSE_CURLY || type->type == Lex::TOK_CLOSE_SQUARE;
    }
    returns = !(TextIs(before, "void") || !before || before->type == Lex::TOK_TILDE ||
                before->type == Lex::TOK_SEMI_COLON || before->type == Lex::TOK_OPEN_CURLY ||
                before->type == Lex::TOK_CLOSE_CURLY || attribute || IsModifier(before));
    return true;
}

// `=> expr;` after a member head becomes `{ return expr; }` (`{ expr; }`
// without a result); the `;` it ends at, or null when none closes it.
Lex::Token* MakeBlockBody(Lex::Token* arrow, bool returns)
{
    int depth = 0;
    Lex::Token* end = nullptr;
    for (Lex::Token* t = arrow->next()->next(); t && !end; t = t->next()) {
        if (TokenScan::IsBlankToken(t))
            continue;
        if (IsOpen(t->type))
            ++depth;
        else if (IsClose(t->type) && --depth < 0)
            return nullptr;
        else if (depth == 0 && t->type == Lex::TOK_SEMI_COLON)
            end = t;
    }
    if (!end)
        return nullptr;
    // `=> throw ..;` is a statement of its own.
    Lex::Token* first = TokenScan::NextSignificant(arrow->next());
    if (first && first->type == Lex::TOK_THROW)
        returns = false;
    Lex::Token* greater = arrow->next();
    Lex::Token* after = greater->next();
    bool const spaced = after && after->language == Lex::Token::white_id;
    arrow->reset(Lex::TOK_OPEN_CURLY, "{", Lex::Token::cpp_id);
    greater->reset(Lex::TOK_WHITESPACE, spaced ? "" : " ", Lex::Token::white_id);
    if (returns) {
        Lex::Token& word = SyntaxEdit::NewToken(Lex::TOK_RETURN, Lex::Token::keyword_id, "return");
        (spaced ? after : greater)->AddTokenAfter(word);
        word.AddTokenAfter(SyntaxEdit::NewBlank());
    }
    Lex::Token& close = SyntaxEdit::NewToken(Lex::TOK_CLOSE_CURLY, Lex::Token::cpp_id, "}");
    end->AddTokenAfter(close);
    close.AddTokenBefore(SyntaxEdit::NewBlank());
    return end;
}

} // namespace

void JavaLikeForms::PrepareCs(Lex::Token* first)
{
    // Per open `{`: whether its body holds declarations (a type's or a
    // namespace's members; the file's own level does too).
    std::vector<bool> scopes{true};
    Lex::Token* start = nullptr; // the first token of the member being read
    int depth = 0;               // `(` and `[` open in it
    bool assigned = false;       // an `=` stands in it outside brackets
    for (Lex::Token* t = first; t; t = t->next()) {
        if (TokenScan::IsBlankToken(t))
            continue;
        bool const members = scopes.back() && depth == 0;
        if (t->type == Lex::TOK_OPEN_CURLY) {
            scopes.push_back(members && OpensDeclarations(start ? start : t, t));
            start = nullptr;
            assigned = false;
            continue;
        }
        if (t->type == Lex::TOK_CLOSE_CURLY) {
            if (scopes.size() > 1)
                scopes.pop_back();
            start = nullptr;
            assigned = false;
            continue;
        }
        if (t->type == Lex::TOK_OPEN_SQUARE && members && !start) {
            // An attribute: arguments with braces (`[A(new[] { 1 })]`) are
            // passed over, as the parser would take the braces for a body.
            Lex::Token* close = TokenScan::MatchingBracket(t);
            for (Lex::Token* a = t; close && a != close; a = a->next()) {
                Lex::Token* end = a->type == Lex::TOK_OPEN_ROUND ? TokenScan::MatchingBracket(a) : nullptr;
                bool braces = false;
                for (Lex::Token* b = a; end && b != end && !braces; b = b->next())
                    braces = b->type == Lex::TOK_OPEN_CURLY;
                for (Lex::Token* b = a; braces; b = b->next()) {
                    MarkUnread(*b);
                    if (b == end)
                        break;
                }
                if (braces)
                    a = end;
            }
            if (close) {
                t = close;
                continue;
            }
        }
        if (t->type == Lex::TOK_OPEN_ROUND || t->type == Lex::TOK_OPEN_SQUARE)
            ++depth;
        else if ((t->type == Lex::TOK_CLOSE_ROUND || t->type == Lex::TOK_CLOSE_SQUARE) && depth > 0)
            --depth;
        if (!members)
            continue;
        if (t->type == Lex::TOK_SEMI_COLON) {
            start = nullptr;
            assigned = false;
            continue;
        }
        if (!start)
            start = t;
        if (t->type == Lex::TOK_ID && TextIs(t, "where")) {
            if (Lex::Token* last = MarkWhereClause(t))
                t = last;
            continue;
        }
        if (IsArrow(t)) {
            Lex::Token* close = TokenScan::PrevSignificant(t);
            bool returns = false;
            // Reread from the new `{`, which opens the body.
            if (!assigned && close && close->type == Lex::TOK_CLOSE_ROUND && IsMemberHead(close, returns) &&
                MakeBlockBody(t, returns))
                t = t->prev();
            else
                assigned = true;
            continue;
        }
        if (t->type == Lex::TOK_ASSIGN)
            assigned = true;
    }
}

void JavaLikeForms::PrepareJava(Lex::Token* first)
{
    for (Lex::Token* t = first; t; t = t->next()) {
        // An annotation's arguments with an array value (`@A({"x", "y"})`),
        // whose braces the parser would take for a body.
        if (t->type == Lex::TOK_AT) {
            Lex::Token* n = TokenScan::NextSignificant(t);
            while (n && n->type == Lex::TOK_ID) {
                Lex::Token* after = TokenScan::NextSignificant(n);
                n = after && after->type == Lex::TOK_DOT ? TokenScan::NextSignificant(after) : after;
                if (!after || after->type != Lex::TOK_DOT)
                    break;
            }
            Lex::Token* close = n && n->type == Lex::TOK_OPEN_ROUND ? TokenScan::MatchingBracket(n) : nullptr;
            bool braces = false;
            for (Lex::Token* a = n; close && a != close && !braces; a = a->next())
                braces = a->type == Lex::TOK_OPEN_CURLY;
            for (Lex::Token* a = n; braces && a; a = a->next()) {
                MarkUnread(*a);
                if (a == close)
                    break;
            }
            if (braces)
                t = close;
            continue;
        }
        if (t->type != Lex::TOK_ID)
            continue;
        // `non-sealed`, written without blanks.
        Lex::Token* minus = t->next();
        Lex::Token* sealed = minus ? minus->next() : nullptr;
        if (TextIs(t, "non") && minus && minus->type == Lex::TOK_MINUS && TextIs(sealed, "sealed")) {
            MarkUnread(*t);
            MarkUnread(*minus);
            MarkUnread(*sealed);
            t = sealed;
            continue;
        }
        // `class S extends B permits C, D {`: up to the body.
        if (!TextIs(t, "permits"))
            continue;
        bool head = false;
        for (Lex::Token* p = TokenScan::PrevSignificant(t); p && !head; p = TokenScan::PrevSignificant(p)) {
            if (p->type == Lex::TOK_SEMI_COLON || p->type == Lex::TOK_OPEN_CURLY || p->type == Lex::TOK_CLOSE_CURLY)
                break;
            head = p->type == Lex::TOK_CLASS || p->type == Lex::TOK_INTERFACE;
        }
        Lex::Token* last = t;
        for (Lex::Token* n = t; head && n && n->type != Lex::TOK_OPEN_CURLY && n->type != Lex::TOK_SEMI_COLON;
             n = n->next()) {
            MarkUnread(*n);
            last = n;
        }
        t = last;
    }
}
