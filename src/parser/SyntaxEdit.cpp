/*
 * Implements the token-level helpers of SyntaxEdit. The look-ups walk a token list through next
 * and prev, pass over white space and comment tokens through IsSkipped, and most stop at a
 * statement boundary. The edits unlink tokens with delete_token, and new tokens come from the
 * run's store through NewToken. The parameter queries work on the printed text and the name list
 * of the parameter node rather than on its tokens.
 */
#include "parser/SyntaxEdit.h"

#include "base/RunState.h"
#include "parser/Info.h"
#include "parser/NodeBrace.h"
#include "parser/NodeFuncDecl.h"
#include "parser/NodeFuncParams.h"
#include "scanner/Token.h"

#include <cctype>
#include <cstring>

bool SyntaxEdit::IsSkipped(Lex::Token const& token)
{
    // Either the white-space language or the comment flag makes a token skipped.
    return token.language == Lex::Token::white_id || (token.flags & Lex::Token::comment_flag);
}

bool SyntaxEdit::IsPlainName(Lex::Token& t)
{
    if (t.type != Lex::TOK_ID)
        return false;
    // Decides by the nearest preceding non-skipped token: b in `a.b`, `p->b` or `N::b` is not
    // plain; a name with nothing before it is.
    for (Lex::Token* p = t.prev(); p; p = p->prev()) {
        if (IsSkipped(*p))
            continue;
        return p->type != Lex::TOK_DOT && p->type != Lex::TOK_PTS && p->type != Lex::TOK_COLON_COLON;
    }
    return true;
}

int SyntaxEdit::FindName(Array<Lex::Token*> const& names, Lex::Token const& t)
{
    // Compares text pointers, so only tokens sharing one text object match; the first match wins.
    for (int i = 0; i < names.GetCount(); ++i)
        if (names[i] && names[i]->text == t.text)
            return i;
    return -1;
}

Lex::Token* SyntaxEdit::DefaultedOrDeleted(NodeFuncDecl& decl)
{
    NodeFuncParams* params = decl.GetParams();
    NodeRoundBrace* brace = params ? params->GetBrace() : nullptr;
    Lex::Token* t = brace ? brace->GetLastToken() : nullptr;
    Lex::Token* assign = nullptr;
    // Scans forward from the closing `)`; a `;`, `{` or `}` before any `=` means no initializer,
    // and `= 0` returns null while `= default` or `= delete` returns the `=`.
    for (t = t ? t->next() : nullptr; t; t = t->next()) {
        if (IsSkipped(*t))
            continue;
        if (assign)
            return t->type == Lex::TOK_DEFAULT || t->type == Lex::TOK_DELETE ? assign : nullptr;
        if (t->type == Lex::TOK_SEMI_COLON || t->type == Lex::TOK_OPEN_CURLY || t->type == Lex::TOK_CLOSE_CURLY)
            return nullptr;
        if (t->type == Lex::TOK_ASSIGN)
            assign = t;
    }
    return nullptr;
}

void SyntaxEdit::DropDeclaration(NodeFuncDecl& decl)
{
    Lex::Token* first = decl.GetToken();
    if (!first)
        return;
    // Walks back over `virtual`, `inline`, `static` and `explicit`, so `static inline void f();`
    // is dropped from `static` on.
    for (Lex::Token* p = first->prev(); p; p = p->prev()) {
        if (IsSkipped(*p))
            continue;
        if (p->type != Lex::TOK_VIRTUAL && p->type != Lex::TOK_INLINE && p->type != Lex::TOK_STATIC &&
            p->type != Lex::TOK_EXPLICIT)
            break;
        first = p;
    }
    for (Lex::Token* t = first; t;) {
        // The successor is taken before unlinking; the loop ends after the first `;`, or at the
        // end of the list when none follows.
        Lex::Token* next = t->next();
        bool end = t->type == Lex::TOK_SEMI_COLON;
        t->delete_token();
        if (end)
            break;
        t = next;
    }
}

Lex::Token* SyntaxEdit::NextNonWhite(Lex::Token* token)
{
    for (Lex::Token* t = token ? token->next() : nullptr; t; t = t->next())
        if (!IsSkipped(*t))
            return t;
    return nullptr;
}

Str SyntaxEdit::DefaultArgument(Lex::Token& end)
{
    Lex::Token* assign = NextNonWhite(&end);
    if (!assign || assign->type != Lex::TOK_ASSIGN)
        return Str();
    Str text;
    // depth counts brackets opened inside the argument; a closing bracket at depth 0 is the
    // parameter list's own, which ends the argument.
    int depth = 0;
    int angles = 0; // template arguments: `std::less<int>()`
    Lex::Token* prev = assign;
    for (Lex::Token* t = assign->next(); t; t = t->next()) {
        int type = t->type;
        if (type == Lex::TOK_OPEN_ROUND || type == Lex::TOK_OPEN_SQUARE || type == Lex::TOK_OPEN_CURLY)
            ++depth;
        else if (type == Lex::TOK_CLOSE_ROUND || type == Lex::TOK_CLOSE_SQUARE || type == Lex::TOK_CLOSE_CURLY) {
            if (depth-- == 0)
                break;
        } else if (type == Lex::TOK_LESS && prev->type == Lex::TOK_ID)
            ++angles;
        else if (type == Lex::TOK_GREATER && angles > 0)
            --angles;
        else if (type == Lex::TOK_RSH && angles > 0)
            angles = angles > 1 ? angles - 2 : 0;
        else if (type == Lex::TOK_COMMA && depth == 0 && angles == 0)
            break;
        if (!(t->flags & Lex::Token::comment_flag) && t->text)
            text += t->text->text;
        // prev moves only on non-skipped tokens, so `less <int>` with a blank still counts as
        // template arguments.
        if (!IsSkipped(*t))
            prev = t;
    }
    return text;
}

void SyntaxEdit::DeleteToken(Lex::Token& token) { token.delete_token(); }

void SyntaxEdit::MakeInline(NodeFuncDecl& decl)
{
    FuncInfo* f = decl.GetInfo();
    // A pointcut is left without the inline mark.
    if (f && f->GetAopType() == AOPInfo::AOP_POINTCUT)
        return;
    decl.SetIsInline();
}

Lex::Token& SyntaxEdit::NewToken(int type, Lex::LanguageID lang, char const* text)
{
    return RunState::Current().MakeToken(type, lang, text);
}

Lex::Token* SyntaxEdit::NewTextToken(char const* text)
{
    return &NewToken(Lex::TOK_STRING_VAL, Lex::Token::cpp_id, text);
}

Lex::Token& SyntaxEdit::NewBlank()
{
    return NewToken(Lex::TOK_WHITESPACE, Lex::Token::white_id, " ");
}

bool SyntaxEdit::HasParams(NodeFuncParams& params)
{
    // No parameters, or a single null parameter, count as none.
    int count = params.GetParamCount();
    if (count == 0)
        return false;
    if (count == 1) {
        Node* only = params.GetParam(0);
        if (!only)
            return false;
        // A lone `void`, however the parameter prints its blanks.
        Str text = only->AsString();
        // Drops every white-space character, so "( void )" and "void" both read as an empty list.
        Str word;
        for (size_t i = 0; i < text.GetLength(); ++i)
            if (!std::isspace(static_cast<unsigned char>(text.GetBuffer()[i])))
                word += text.GetBuffer()[i];
        if (word == "void")
            return false;
    }
    return true;
}

bool SyntaxEdit::HasUnnamedParams(NodeFuncParams& params)
{
    if (!HasParams(params))
        return false;
    int named = 0;
    // The named count is the number of comma-separated entries in the name list; `(int a, int,
    // ...)` gives 1 named against 2 present, since "..." is not counted.
    Str names = params.GetParamNames(",");
    if (!names.IsEmpty()) {
        named = 1;
        for (size_t i = 0; i < names.GetLength(); ++i)
            if (names.GetBuffer()[i] == ',')
                ++named;
    }
    int present = 0;
    for (int i = 0; i < params.GetParamCount(); ++i)
        if (Node* param = params.GetParam(i))
            if (!(param->AsString() == "..."))
                ++present;
    return named < present;
}

bool SyntaxEdit::IsOperatorFunction(FuncInfo& f)
{
    Str name = f.GetStrName();
    char const* text = name.GetBuffer();
    // Skips a leading `~`, then wants "operator" not followed by a letter, digit or `_`, so
    // `operator+` matches but `operator_x` does not.
    if (*text == '~')
        ++text;
    if (std::strncmp(text, "operator", 8) != 0)
        return false;
    unsigned char next = static_cast<unsigned char>(text[8]);
    return !(std::isalnum(next) || next == '_');
}
