#include "output/TrailingCode.h"

#include "base/Map.h"
#include "output/TrailingTokens.h"
#include "parser/HeadMacroWords.h"
#include "parser/MacroStatement.h"
#include "scanner/LineEnd.h"
#include "parser/SyntaxEdit.h"
#include "scanner/Token.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

using Lex::Token;
using namespace TrailingTokens;

void TrailingCode::AddError(Token* at, Str const& text)
{
    Message message;
    message.m_Line = at && !at->location.empty() ? at->location.line() : 0;
    message.m_Text = text;
    m_Errors.push_back(message);
}

bool TrailingCode::IsPragmaForCode(Token* directive)
{
    // A '#pragma' (diagnostics, packing) acts on the code after it, wherever
    // that goes; '#pragma once' belongs to the header alone.
    if (directive->language != Token::dir_id || directive->type != Lex::DIR_PRAGMA)
        return false;
    for (Token* d = directive->next(); d && !HasLineBreak(*d); d = d->next())
        if (!IsBlank(*d))
            return std::strcmp(d->text->text, "once") != 0;
    return true;
}

bool TrailingCode::DefinesType(Token* key)
{
    // Past the key's name, qualified and with template arguments, and the
    // attributes between: a `{`, a base list's `:` or `final` follows a
    // definition.
    Token* t = SignificantAfter(key);
    for (int guard = 0; t && guard < 64; ++guard) {
        if (t->type == Lex::TOK_CLASS || t->type == Lex::TOK_STRUCT || t->type == Lex::TOK_COLON_COLON) {
            t = SignificantAfter(t);
        } else if (t->type == Lex::TOK_LESS) {
            Token* close = TemplateListEnd(t);
            t = close ? SignificantAfter(close) : nullptr;
        } else if (t->type == Lex::TOK_OPEN_SQUARE && Is(SignificantAfter(t), "[")) {
            Token* close = Matching(t, nullptr);
            t = close ? SignificantAfter(close) : nullptr;
        } else if (Is(t, "alignas") || Is(t, "__attribute__") || Is(t, "__declspec")) {
            Token* open = SignificantAfter(t);
            Token* close = open && open->type == Lex::TOK_OPEN_ROUND ? Matching(open, nullptr) : nullptr;
            t = close ? SignificantAfter(close) : nullptr;
        } else if (Is(t, "final")) {
            return true;
        } else if (t->type == Lex::TOK_ID) {
            t = SignificantAfter(t);
        } else {
            return t->type == Lex::TOK_OPEN_CURLY || t->type == Lex::TOK_COLON;
        }
    }
    return true;
}

Token* TrailingCode::DeclarationEnd(Token* first, Token*& body)
{
    body = nullptr;
    // A type, or an initializer after "=", goes on after its braces up to
    // the ";"; a function body ends the declaration.
    bool typeOrValue = false;
    Token* last = first;
    for (Token* t = first; t; t = t->next()) {
        if (IsBlank(*t) || !IsWritten(*t))
            continue;
        last = t;
        switch (t->type) {
        case Lex::TOK_SEMI_COLON:
            return t;
        case Lex::TOK_TEMPLATE: {
            // Its parameter list holds no type or value of the declaration.
            Token* less = SignificantAfter(t);
            if (less && less->type == Lex::TOK_LESS) {
                t = TemplateListEnd(less);
                if (!t)
                    return nullptr;
                last = t;
            }
            break;
        }
        case Lex::TOK_OPERATOR: {
            // The operator's symbol (`operator=`, `operator<`) is its name,
            // no initializer or template list; a conversion's type and the
            // brackets of `operator()` and `operator[]` read as usual.
            Token* symbol = SignificantAfter(t);
            if (symbol && !IsOpen(*symbol) && symbol->text
                && !(std::isalnum(static_cast<unsigned char>(symbol->text->text[0])) || symbol->text->text[0] == '_')) {
                t = symbol;
                last = symbol;
            }
            break;
        }
        case Lex::TOK_CLASS:
        case Lex::TOK_STRUCT:
        case Lex::TOK_UNION:
        case Lex::TOK_ENUM:
            // A type's definition has its braces next; an elaborated type
            // (`struct A::N A::make() { .. }`) names one, and the braces
            // that follow are a function's body.
            typeOrValue = typeOrValue || DefinesType(t);
            break;
        case Lex::TOK_ASSIGN:
            typeOrValue = true;
            break;
        case Lex::TOK_OPEN_ROUND:
        case Lex::TOK_OPEN_SQUARE:
        case Lex::TOK_OPEN_CURLY: {
            Token* close = Matching(t, nullptr);
            if (!close)
                return nullptr;
            Token* after = SignificantAfter(close);
            // Braces that something other than a "{", "," or ";" follows
            // are a function's body; the braces before it may initialize a
            // member, a "catch" follows the body of a function try block.
            bool goesOn = after
                          && (after->type == Lex::TOK_SEMI_COLON || after->type == Lex::TOK_COMMA
                              || after->type == Lex::TOK_OPEN_CURLY || after->type == Lex::TOK_CATCH
                              || after->type == Lex::TOK_DOT || after->type == Lex::TOK_PTS);
            if (t->type == Lex::TOK_OPEN_CURLY && !typeOrValue && !goesOn) {
                body = t;
                return close;
            }
            t = close;
            last = close;
            break;
        }
        default:
            break;
        }
    }
    return last;
}

void TrailingCode::Split(Token* first, bool separate)
{
    m_Pieces.clear();
    m_Errors.clear();
    m_bSeparate = separate;
    // The blocks opened in the code: true for a block whose names no other
    // file can use (an unnamed namespace).
    std::vector<bool> blocks;
    int conditionals = 0;
    Token* macro = m_pMacroBefore;
    auto internal = [&blocks]() {
        for (bool b : blocks)
            if (b)
                return true;
        return false;
    };
    Token* t = first;
    while (t) {
        Piece piece;
        piece.m_pFirst = t;
        piece.m_pHeadLast = nullptr;
        piece.m_Place = PLACE_BOTH;
        piece.m_bCode = false;
        piece.m_bMacroLine = false;
        Token* s = Significant(t);
        if (!s) {
            // Blanks at the end.
            Token* last = t;
            while (last->next())
                last = last->next();
            piece.m_pLast = last;
            // A comment at the end is the user's text: it stays in the
            // header (when the code has one of its own), as a directive does.
            for (Token* c = t; c && !piece.m_bCode; c = c == last ? nullptr : c->next())
                piece.m_bCode = (c->flags & Token::comment_flag) != 0;
            if (piece.m_bCode && m_bSeparate)
                piece.m_Place = PLACE_HEADER;
            m_Pieces.push_back(piece);
            break;
        }
        Token* last = s;
        if (IsDirective(*s)) {
            // A directive line: a conditional frames code in both files;
            // any other line (include, define, pragma) is the header's.
            for (Token* d = s->next(); d && !HasLineBreak(*d); d = d->next())
                last = d;
            bool conditional = s->language == Token::pre_id
                               && (s->type == Lex::PRE_IF || s->type == Lex::PRE_IFDEF || s->type == Lex::PRE_IFNDEF
                                   || s->type == Lex::PRE_ELIF || s->type == Lex::PRE_ELSE
                                   || s->type == Lex::PRE_ENDIF);
            piece.m_bMacroLine = (s->language == Token::pre_id
                                  && (s->type == Lex::PRE_DEFINE || s->type == Lex::PRE_UNDEF))
                                 || IsPragmaForCode(s);
            piece.m_Place = conditional || piece.m_bMacroLine ? PLACE_BOTH : PLACE_HEADER;
            piece.m_bCode = !conditional;
            // A conditional opened before the class (an error of its own)
            // is closed in the header, where it was opened.
            if (s->type == Lex::PRE_IF || s->type == Lex::PRE_IFDEF || s->type == Lex::PRE_IFNDEF)
                ++conditionals;
            else if (conditional && conditionals == 0)
                piece.m_Place = PLACE_HEADER;
            else if (s->type == Lex::PRE_ENDIF)
                --conditionals;
        } else if (s->type == Lex::TOK_CLOSE_CURLY) {
            // The end of a block: of a namespace the module's class lies in,
            // or of one opened here.
            if (!blocks.empty())
                blocks.pop_back();
            Token* after = SignificantAfter(s);
            if (after && after->type == Lex::TOK_SEMI_COLON)
                last = after;
        } else if (s->type == Lex::TOK_SEMI_COLON) {
            // An empty declaration (`};;`): harmless, it stays in the header,
            // and so does a comment before it (`} // end` on a refinement).
            piece.m_Place = PLACE_HEADER;
            for (Token* c = t; c != s && !piece.m_bCode; c = c->next())
                piece.m_bCode = (c->flags & Token::comment_flag) != 0;
        } else if (Token* end = MacroStatement::End(s)) {
            // A macro invocation without `;` (`POP_WARNINGS`, `END_NS(x)`)
            // stays where it was written.
            last = end;
            piece.m_Place = PLACE_HEADER;
            piece.m_bCode = true;
            if (!macro)
                macro = s;
        } else {
            // A namespace or a linkage block opens: both files get its head.
            std::vector<Token*> head;
            Token* open = nullptr;
            for (Token* h = s; h; h = SignificantAfter(h)) {
                head.push_back(h);
                if (h->type == Lex::TOK_OPEN_CURLY) {
                    open = h;
                    break;
                }
                if (h->type == Lex::TOK_SEMI_COLON || h->type == Lex::TOK_ASSIGN || h->type == Lex::TOK_OPEN_ROUND
                    || head.size() > 8)
                    break;
            }
            size_t key = Is(head[0], "inline") ? 1 : 0;
            bool isNamespace = open && head.size() > key && head[key]->type == Lex::TOK_NAMESPACE;
            bool isLinkage = open && head.size() == 3 && head[0]->type == Lex::TOK_EXTERN
                             && head[1]->type == Lex::TOK_STRING_VAL;
            if (isNamespace || isLinkage) {
                blocks.push_back(isNamespace && head.size() == key + 2);
                last = open;
            } else {
                Token* body = nullptr;
                last = DeclarationEnd(s, body);
                if (!last) {
                    // Unbalanced brackets: everything left stays together.
                    last = s;
                    while (last->next())
                        last = last->next();
                    body = nullptr;
                }
                if (!separate || !ShareOnce(piece, s, last, body, internal()))
                    Classify(piece, s, last, body, internal());
                piece.m_bCode = true;
                if (separate && macro)
                    CheckAfterMacro(piece, s, macro);
                if (!m_PerUnitClass.IsEmpty() && separate)
                    CheckPerUnitDeclaration(piece, s, last);
            }
        }
        piece.m_pLast = last;
        if (!separate) {
            piece.m_Place = PLACE_BOTH;
            piece.m_HeaderDecl = Str();
            piece.m_pHeadLast = nullptr;
        }
        m_Pieces.push_back(piece);
        t = last->next();
    }
}

void TrailingCode::CheckPerUnitDeclaration(Piece const& piece, Token* first, Token* last)
{
    // A definition compiled once (a function or variable that is not
    // inline) links wherever it lies; users declare it themselves. It sees
    // the class's interface only.
    if (piece.m_Place == PLACE_IMPL) {
        // A member's definition names the class in its head.
        bool member = false;
        for (Token* t = first; t && !member && t->type != Lex::TOK_OPEN_CURLY; t = t == last ? nullptr : SignificantAfter(t))
            member = m_PerUnitClass == (t->text ? t->text->text : "") && Is(SignificantAfter(t), "::");
        for (Token* t = first; !member && m_IsField && t; t = t == last ? nullptr : SignificantAfter(t)) {
            Token* name = Is(t, ".") || Is(t, "->") ? SignificantAfter(t) : nullptr;
            if (!name || name->type != Lex::TOK_ID || !m_IsField(name->text->text))
                continue;
            Str text;
            text.Format("this function after class %s names the member variable %s of an object of it, but %s is "
                        "composed per binding unit: the function sees the class's interface, which holds no member "
                        "variables; call a method of %s instead",
                        m_PerUnitClass.GetBuffer(), name->text->text, m_PerUnitClass.GetBuffer(),
                        m_PerUnitClass.GetBuffer());
            AddError(name, text);
            break;
        }
        return;
    }
    if ((Is(first, "using") && Is(SignificantAfter(first), "namespace")) || Is(first, "static_assert") ||
        Is(first, "extern"))
        return;
    // A definition of a member names the class before `::` outside brackets;
    // a declaration of a function has parentheses and no body or value.
    int depth = 0;
    bool call = false;
    bool plain = !Is(first, "typedef") && !Is(first, "using") && !Is(first, "template") && !Is(first, "inline") &&
                 !Is(first, "constexpr") && !Is(first, "static") && !Is(first, "class") && !Is(first, "struct") &&
                 !Is(first, "union") && !Is(first, "enum");
    for (Token* t = first; t; t = t == last ? nullptr : SignificantAfter(t)) {
        char const* w = t->text ? t->text->text : "";
        if (depth == 0 && (Is(t, "{") || Is(t, "=")))
            plain = false;
        if (depth == 0 && Is(t, "("))
            call = true;
        if (Is(t, "(") || Is(t, "{") || Is(t, "["))
            ++depth;
        else if ((Is(t, ")") || Is(t, "}") || Is(t, "]")) && depth > 0)
            --depth;
        else if (depth == 0 && m_PerUnitClass == w && Is(SignificantAfter(t), "::"))
            return;
    }
    if (plain && call)
        return;
    Str text;
    text.Format("this declaration after class %s defines no member of it, but %s is composed per binding unit: the "
                "code after its class goes to the files of a unit's class, which its users do not include; make "
                "it a member of %s (a static method, a nested type, a friend defined in the class), or put it "
                "into a class of its own",
                m_PerUnitClass.GetBuffer(), m_PerUnitClass.GetBuffer(), m_PerUnitClass.GetBuffer());
    AddError(first, text);
}

void TrailingCode::CheckAfterMacro(Piece const& piece, Token* first, Token* macro)
{
    if (!(piece.m_Place & PLACE_IMPL))
        return;
    Str text;
    text.Format("this definition after the class goes to the class's .cpp file, which lacks the macro invocation "
                "'%s' (line %d) written before it: the tool cannot tell what the macro does (it may open a "
                "namespace); write the definition 'inline' so that it stays in the header",
                macro->text->text, macro->location.empty() ? 0 : macro->location.line());
    AddError(first, text);
}

void TrailingCode::SetMixinCopy(Str const& mixinName, Str const& className)
{
    m_MixinName = mixinName;
    m_ClassName = className;
}

bool TrailingCode::ShareOnce(Piece& piece, Token* first, Token* last, Token* body, bool internal)
{
    if (m_MixinName.IsEmpty())
        return false;
    Str text;
    for (Token* t = first; t; t = t->next()) {
        if (t->type == Lex::TOK_ID && (Is(t, m_MixinName.GetBuffer()) || Is(t, m_ClassName.GetBuffer())))
            return false; // a member, or code of this class alone
        if (!IsBlank(*t) && IsWritten(*t)) {
            text += t->text ? t->text->text : "";
            text += " ";
        }
        if (t == last)
            break;
    }
    // Would the declaration be defined in the implementation file? Asked
    // without the split, which leaves the tokens as they are.
    m_bSeparate = false;
    Classify(piece, first, last, body, internal);
    m_bSeparate = true;
    int const key = first->type;
    if (piece.m_Place == PLACE_IMPL) {
        if (key == Lex::TOK_TEMPLATE || key == Lex::TOK_EXTERN || key == Lex::TOK_STATIC)
            return false;
        first->AddTokenBefore(SyntaxEdit::NewToken(Lex::TOK_INLINE, Token::cpp_id, "inline "));
    }
    piece.m_Place = PLACE_HEADER;
    piece.m_OnceGuard.Format("MOSA_MIXIN_%s_%08x", m_MixinName.GetBuffer(), HashString(text.GetBuffer()));
    return true;
}

void TrailingCode::Classify(Piece& piece, Token* first, Token* last, Token* body, bool internal)
{
    piece.m_Place = PLACE_HEADER;
    std::vector<Token*> words = TopWords(first, body ? body->prev() : last);
    if (words.empty())
        return;
    size_t at = 0;
    // An `extern "C"` linkage: what follows it counts.
    if (words.size() > 2 && words[0]->type == Lex::TOK_EXTERN && words[1]->type == Lex::TOK_STRING_VAL)
        at = 2;
    if (words[at]->type == Lex::TOK_TEMPLATE) {
        bool specialization = at + 2 < words.size() && words[at + 1]->type == Lex::TOK_LESS
                              && words[at + 2]->type == Lex::TOK_GREATER;
        if (!specialization) {
            // A template stays in the header; an explicit instantiation
            // ("template class X<int>;") is made once.
            if (at + 1 >= words.size() || words[at + 1]->type != Lex::TOK_LESS)
                piece.m_Place = PLACE_IMPL;
            return;
        }
        // An explicit specialization is a declaration as any other.
        at += 3;
    }
    if (at >= words.size())
        return;
    // Everything but functions and variables stays in the header.
    switch (words[at]->type) {
    case Lex::TOK_USING:
    case Lex::TOK_TYPEDEF:
    case Lex::TOK_NAMESPACE:
    case Lex::TOK_FRIEND:
        return;
    default:
        break;
    }
    if (Is(words[at], "static_assert"))
        return;
    // A macro with arguments before the head (`DEPRECATED("x") int f()`)
    // holds no parameter list.
    size_t headFrom = at;
    while (headFrom + 2 < words.size() && HeadMacroWords::IsMacroName(words[headFrom]) && Is(words[headFrom + 1], "(")) {
        Token* after = words[headFrom + 2];
        bool word = after->text && (std::isalpha(static_cast<unsigned char>(after->text->text[0]))
                                    || after->text->text[0] == '_' || Is(after, "::") || Is(after, "["));
        if (!word || Is(after, "const") || Is(after, "noexcept") || Is(after, "override") || Is(after, "final")
            || Is(after, "try") || Is(after, "throw") || Is(after, "volatile") || Is(after, "requires"))
            break;
        headFrom += 2;
    }
    int paren = Find(words, "(", headFrom);
    int assign = Find(words, "=", at);
    size_t headEnd = paren >= 0 ? size_t(paren) : words.size();
    if (assign >= 0 && size_t(assign) < headEnd)
        headEnd = size_t(assign);
    for (size_t i = at; i < headEnd; ++i) {
        int type = words[i]->type;
        if ((type == Lex::TOK_CLASS || type == Lex::TOK_STRUCT || type == Lex::TOK_UNION || type == Lex::TOK_ENUM)
            && DefinesType(words[i]))
            return;
        if (type == Lex::TOK_INLINE || Is(words[i], "constexpr") || Is(words[i], "consteval"))
            return;
    }
    // Macro words where `inline` could stand: the head's words up to the
    // declarator decide whether it moves.
    auto macrosKeep = [&](size_t declEnd) {
        if (!m_bSeparate)
            return false;
        std::vector<Token*> macros = HeadMacros(words, at, declEnd);
        if (macros.empty())
            return false;
        Token* unknown = nullptr;
        MacroVerdict verdict = JudgeMacros(macros, unknown);
        if (verdict == MACROS_UNKNOWN)
            ReportMacro(unknown);
        return verdict != MACROS_NONE;
    };
    bool isStatic = Find(words, "static", at, headEnd) >= 0;
    bool isExtern = Find(words, "extern", at, headEnd) >= 0 && at == 0;
    // The declared name: the word before the parameter list or the
    // initializer ("operator <op>" and "f<int>" included); qualified when
    // "::" stands before it.
    auto qualified = [&words, at](size_t end) {
        if (end <= at)
            return false;
        size_t name = end - 1;
        int op = Find(words, "operator", at, end);
        if (op >= 0) {
            name = size_t(op);
        } else if (Is(words[name], ">")) {
            int depth = 0;
            for (size_t i = name + 1; i-- > at;) {
                if (Is(words[i], ">"))
                    ++depth;
                else if (Is(words[i], "<") && --depth == 0) {
                    name = i > at ? i - 1 : i;
                    break;
                }
            }
        }
        if (name > at && Is(words[name - 1], "~"))
            --name;
        return name > at && words[name - 1]->type == Lex::TOK_COLON_COLON;
    };
    bool function = paren >= 0 && (assign < 0 || paren < assign);
    if (function && !body) {
        // "T x(1);" makes a variable; "T f(int);" declares a function,
        // "X::X() = default;" defines one.
        Token* inside = SignificantAfter(words[paren]);
        bool variable = inside && (IsLiteral(*inside) || (inside->type == Lex::TOK_OPEN_CURLY));
        bool defaulted = assign > paren && size_t(assign) + 1 < words.size() && Is(words[assign + 1], "default");
        if (!variable && !defaulted)
            return;
        if (defaulted) {
            piece.m_Place = qualified(size_t(paren)) && !macrosKeep(size_t(paren)) ? PLACE_IMPL : PLACE_HEADER;
            return;
        }
        function = false;
    }
    if (function) {
        if (macrosKeep(size_t(paren)))
            return;
        // A non-inline function is defined once.
        piece.m_Place = PLACE_IMPL;
        if (isStatic || internal || qualified(size_t(paren)) || !m_bSeparate)
            return;
        // Its declaration, with the default arguments, stays in the header;
        // the definition loses them.
        Token* headLast = body->prev();
        std::vector<Token*> head = TopWords(first, headLast);
        for (Token* h : head)
            if (h->type == Lex::TOK_TRY || (h->type == Lex::TOK_COLON && h != head.front())) {
                headLast = h->prev();
                break;
            }
        piece.m_HeaderDecl = TextOf(first, headLast) + ";";
        piece.m_pHeadLast = headLast;
        Token* close = Matching(words[paren], last);
        auto opens = [](Token const& t) { return IsOpen(t) || t.type == Lex::TOK_LESS; };
        auto closes = [](Token const& t) {
            return IsClose(t) || t.type == Lex::TOK_GREATER ? 1 : t.type == Lex::TOK_RSH ? 2 : 0;
        };
        int depth = 0;
        for (Token* p = words[paren]; p && p != close;) {
            Token* next = p->next();
            if (!IsBlank(*p) && IsWritten(*p)) {
                if (opens(*p)) {
                    ++depth;
                } else if (closes(*p)) {
                    depth -= closes(*p);
                } else if (depth == 1 && p->type == Lex::TOK_ASSIGN) {
                    // A default argument: up to the next parameter or the end.
                    Token* end = p;
                    int inner = 0;
                    for (Token* q = p->next(); q && q != close; q = q->next()) {
                        if (!IsBlank(*q)) {
                            if (opens(*q))
                                ++inner;
                            else if (closes(*q) && (inner -= closes(*q)) < 0)
                                break;
                            else if (inner == 0 && q->type == Lex::TOK_COMMA)
                                break;
                        }
                        end = q;
                    }
                    next = end->next();
                    for (Token* q = p; q;) {
                        Token* after = q == end ? nullptr : q->next();
                        q->delete_token();
                        q = after;
                    }
                }
            }
            p = next;
        }
        return;
    }
    // A variable.
    // A constant when a 'const' stands after the last '*' or '&' of the
    // first declarator: 'const char* names[]' is a variable, so is a
    // reference; 'char const* const p' and 'const int n' are constants.
    // Template arguments ('std::pair<const int, int>* p') do not count.
    bool isConst = false;
    int angles = 0;
    for (size_t i = at; i < headEnd && (angles > 0 || !Is(words[i], ",")); ++i) {
        if (Is(words[i], "<"))
            ++angles;
        else if (Is(words[i], ">") || Is(words[i], ">>"))
            angles = std::max(0, angles - (Is(words[i], ">>") ? 2 : 1));
        else if (angles > 0)
            continue;
        else if (Is(words[i], "const"))
            isConst = true;
        else if (Is(words[i], "*") || Is(words[i], "&") || Is(words[i], "&&"))
            isConst = false;
    }
    if (isExtern)
        return;
    // The first declarator's name ends before its array bounds, its brace
    // initializer, the next declarator or the ';' ("int A::n;").
    size_t nameEnd = headEnd;
    for (size_t i = at; i < headEnd; ++i)
        if (Is(words[i], "[") || Is(words[i], "{") || Is(words[i], ",") || Is(words[i], ";")) {
            nameEnd = i;
            break;
        }
    if (!isConst && macrosKeep(nameEnd))
        return;
    if (qualified(nameEnd)) {
        // A static data member's definition.
        piece.m_Place = PLACE_IMPL;
        return;
    }
    if (isConst)
        return; // a namespace-scope constant: each file has its own
    piece.m_Place = PLACE_IMPL;
    if (isStatic || internal)
        return;
    if (!m_bSeparate)
        return;
    if (Find(words, "auto", at, headEnd) >= 0 || Find(words, "decltype", at, headEnd) >= 0) {
        AddError(words[at], "a variable after the class whose type is deduced cannot be declared in the class's "
                            "header; write it 'inline' or give its type");
        return;
    }
    // "extern" and the declarators without their initializers.
    Str decl = "extern ";
    Token* from = first;
    while (from && (IsBlank(*from) || !IsWritten(*from)))
        from = from->next();
    int depth = 0;
    bool skipping = false;
    for (Token* t = from; t; t = t == last ? nullptr : t->next()) {
        if (!IsWritten(*t) || (t->flags & Token::comment_flag))
            continue;
        if (t->type == Lex::TOK_SEMI_COLON && depth == 0)
            break;
        bool topComma = depth == 0 && t->type == Lex::TOK_COMMA;
        if (!skipping && depth == 0
            && (t->type == Lex::TOK_ASSIGN || t->type == Lex::TOK_OPEN_CURLY || t->type == Lex::TOK_OPEN_ROUND)) {
            skipping = true;
            size_t n = decl.GetLength();
            while (n > 0 && std::strchr(" \t\r\n", decl.GetBuffer()[n - 1]))
                --n;
            decl = decl.Left(n);
        }
        if (topComma)
            skipping = false;
        if (IsOpen(*t))
            ++depth;
        else if (IsClose(*t) && depth > 0)
            --depth;
        if (!skipping)
            decl += t->text->text;
    }
    size_t n = decl.GetLength();
    while (n > 0 && std::strchr(" \t\r\n", decl.GetBuffer()[n - 1]))
        --n;
    piece.m_HeaderDecl = decl.Left(n) + ";";
    piece.m_pHeadLast = last;
}

bool TrailingCode::HasCode(int place) const
{
    for (Piece const& piece : m_Pieces) {
        if (!piece.m_bCode || (piece.m_bMacroLine && !(place & PLACE_HEADER)))
            continue;
        if (piece.m_Place & place)
            return true;
        if ((place & PLACE_HEADER) && !piece.m_HeaderDecl.IsEmpty())
            return true;
    }
    return false;
}

namespace {

bool IsWordToken(Token const* t)
{
    return t && t->text && (std::isalpha(static_cast<unsigned char>(t->text->text[0])) || t->text->text[0] == '_');
}

// Words of a declaration's specifiers that are no name of a type or macro.
bool IsSpecifierWord(Token const* t)
{
    static char const* const words[] = {"const", "volatile", "static", "extern", "inline", "virtual", "friend",
                                        "typename", "constexpr", "consteval", "constinit", "thread_local",
                                        "mutable", "explicit", "register", "__inline", "__inline__",
                                        "__forceinline"};
    for (char const* w : words)
        if (Is(t, w))
            return true;
    return false;
}

bool IsBuiltinType(Token const* t)
{
    static char const* const words[] = {"void",   "bool",     "char",     "short",    "int",     "long",
                                        "float",  "double",   "signed",   "unsigned", "wchar_t", "char8_t",
                                        "char16_t", "char32_t", "auto",   "__int128"};
    for (char const* w : words)
        if (Is(t, w))
            return true;
    return false;
}

// Past the template argument list that opens at words[i] ("<").
size_t PastAngles(std::vector<Token*> const& words, size_t i, size_t end)
{
    int depth = 0;
    for (; i < end; ++i) {
        if (Is(words[i], "<"))
            ++depth;
        else if (Is(words[i], ">"))
            --depth;
        else if (Is(words[i], ">>"))
            depth -= 2;
        if (depth <= 0)
            return i + 1;
    }
    return end;
}

// The word before the template argument list that closes at words[i] (">"
// or ">>"), looking back no further than at.
size_t BeforeTemplateArguments(std::vector<Token*> const& words, size_t i, size_t at)
{
    int depth = 0;
    for (size_t j = i + 1; j-- > at;) {
        if (Is(words[j], ">"))
            ++depth;
        else if (Is(words[j], ">>"))
            depth += 2;
        else if (Is(words[j], "<") && --depth <= 0)
            return j > at ? j - 1 : j;
    }
    return i;
}

} // namespace

std::vector<Token*> TrailingCode::HeadMacros(std::vector<Token*> const& words, size_t at, size_t end)
{
    std::vector<Token*> macros;
    if (end > words.size() || end <= at)
        return macros;
    // The declarator's name: `A::f`, `A<T>::~A`, `A::operator int`, `x`.
    size_t name = end - 1;
    int op = Find(words, "operator", at, end);
    bool conversion = false;
    if (op >= 0) {
        name = size_t(op);
        conversion = size_t(op) + 1 < end && IsWordToken(words[op + 1]);
    } else if (Is(words[name], ">") || Is(words[name], ">>")) {
        name = BeforeTemplateArguments(words, name, at);
    }
    bool destructor = name > at && Is(words[name - 1], "~");
    if (destructor)
        --name;
    Token* last = op >= 0 ? nullptr : words[destructor ? name + 1 : name];
    Token* qualifier = nullptr;
    while (name >= at + 2 && Is(words[name - 1], "::")) {
        size_t q = name - 2;
        if (Is(words[q], ">") || Is(words[q], ">>"))
            q = BeforeTemplateArguments(words, q, at);
        if (!qualifier)
            qualifier = words[q];
        name = q;
    }
    if (name > at && Is(words[name - 1], "::"))
        --name;
    bool constructor = last && qualifier && qualifier->text && last->text
                       && std::strcmp(qualifier->text->text, last->text->text) == 0;
    bool needsType = !(constructor || destructor || conversion);
    // The specifiers: groups of names (`std::vector<int>`), the words of
    // fundamental types, specifiers, attributes and macros.
    bool builtin = false;
    std::vector<Token*> candidates;
    int groups = 0;
    Token* lastGroup = nullptr;
    for (size_t i = at; i < name;) {
        Token* w = words[i];
        if (IsBuiltinType(w)) {
            builtin = true;
            ++i;
        } else if ((Is(w, "decltype") || Is(w, "__attribute__") || Is(w, "__declspec") || Is(w, "alignas"))
                   && i + 1 < name && Is(words[i + 1], "(")) {
            if (Is(w, "decltype")) {
                ++groups;
                lastGroup = w;
            }
            i += 2;
        } else if (IsWordToken(w) && !IsSpecifierWord(w)) {
            if (i + 1 < name && Is(words[i + 1], "(")) {
                // A macro with arguments.
                macros.push_back(w);
                i += 2;
                continue;
            }
            size_t j = i + 1;
            bool single = true;
            for (;;) {
                if (j < name && (Is(words[j], "<"))) {
                    j = PastAngles(words, j, name);
                    single = false;
                } else if (j + 1 < name && Is(words[j], "::") && IsWordToken(words[j + 1])) {
                    j += 2;
                    single = false;
                } else {
                    break;
                }
            }
            ++groups;
            lastGroup = w;
            if (single && HeadMacroWords::IsMacroName(w))
                candidates.push_back(w);
            i = j;
        } else {
            ++i;
        }
    }
    for (Token* c : candidates) {
        // The last group names the type when nothing else does.
        if (c == lastGroup && needsType && !builtin)
            continue;
        macros.push_back(c);
    }
    (void)groups;
    return macros;
}

int TrailingCode::MacroMakesInline(char const* name, int depth)
{
    if (depth > 4)
        return -1;
    int verdict = -2; // none seen yet
    if (!m_bMacroSourcesKnown) {
        m_bMacroSourcesKnown = true;
        m_MacroSources = m_MacroSourcesOf ? m_MacroSourcesOf() : std::vector<Token*>();
    }
    for (Token* first : m_MacroSources) {
        for (Token* t = first; t; t = t->next()) {
            if (t->language != Token::pre_id || t->type != Lex::PRE_DEFINE)
                continue;
            // The macro's name, its parameters, its replacement up to the
            // line's end (a backslash continues it).
            Token* d = t->next();
            while (d && IsBlank(*d) && !HasLineBreak(*d))
                d = d->next();
            if (!d || !d->text || std::strcmp(d->text->text, name) != 0)
                continue;
            Token* r = d->next();
            if (r && Is(r, "(")) {
                while (r && !Is(r, ")") && !HasLineBreak(*r))
                    r = r->next();
                r = r ? r->next() : nullptr;
            }
            int found = 0;
            for (; r; r = r->next()) {
                if (HasLineBreak(*r) && !(r->text->text[0] == '\\'))
                    break;
                if (Is(r, "inline") || Is(r, "__inline") || Is(r, "__inline__") || Is(r, "__forceinline")
                    || Is(r, "constexpr") || Is(r, "consteval") || Is(r, "static")) {
                    found = 1;
                } else if (found == 0 && IsWordToken(r) && HeadMacroWords::IsMacroName(r)
                           && std::strcmp(r->text->text, name) != 0) {
                    // A macro in the replacement decides for it, unless
                    // its own arguments follow it (an attribute's).
                    int inner = MacroMakesInline(r->text->text, depth + 1);
                    if (inner < 0)
                        return -1;
                    found = inner;
                }
            }
            if (verdict == -2)
                verdict = found;
            else if (verdict != found)
                return -1;
        }
    }
    return verdict == -2 ? -1 : verdict;
}

TrailingCode::MacroVerdict TrailingCode::JudgeMacros(std::vector<Token*> const& macros, Token*& unknown)
{
    MacroVerdict verdict = MACROS_NONE;
    for (Token* m : macros) {
        int inl = MacroMakesInline(m->text->text, 0);
        if (inl < 0) {
            unknown = m;
            return MACROS_UNKNOWN;
        }
        if (inl > 0)
            verdict = MACROS_INLINE;
    }
    return verdict;
}

void TrailingCode::ReportMacro(Token* word)
{
    Str text;
    text.Format("the macro '%s' stands where 'inline' could in this definition after the class, and the modules of "
                "the class do not define it (or define it in different ways): the tool cannot tell whether the "
                "definition belongs to the header (inline) or to the class's .cpp file; write 'inline' beside or "
                "instead of it, or define the macro in the module",
                word->text->text);
    AddError(word, text);
}
