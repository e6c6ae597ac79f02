/*
 * Finds the landmarks of a parsed function declaration's head by walking the token list: the `)`
 * that closes the parameter list, the specifiers after it up to the token that ends the head, the
 * word in front of the name, and whether the words before the name can all be read. Each walk
 * starts from the parameter brace or the name token that the declaration node gives, and follows
 * next() or prev() links. Several walks pass over skipped tokens and over words that Blank has
 * emptied. A declaration without the needed node gives null or false.
 */
#include "output/FuncHeadTokens.h"

#include "output/BaseTransform.h"
#include "parser/NodeBrace.h"
#include "parser/NodeFuncDecl.h"
#include "parser/NodeFuncParams.h"
#include "parser/NodeID.h"
#include "scanner/Token.h"

#include <cctype>
#include <cstring>

// Gives "" for a token without text, so that TextIs and the callers' strcmp calls never see a null
// pointer.
char const* FuncHeadTokens::Text(Lex::Token const& token) { return token.text ? token.text->text : ""; }

bool FuncHeadTokens::TextIs(Lex::Token const& token, char const* text) { return std::strcmp(Text(token), text) == 0; }

Lex::Token* FuncHeadTokens::ParamsEnd(NodeFuncDecl& decl)
{
    NodeFuncParams* params = decl.GetParams();
    NodeRoundBrace* brace = params ? params->GetBrace() : nullptr;
    return brace ? brace->GetLastToken() : nullptr;
}

Lex::Token* FuncHeadTokens::FindAfterParams(NodeFuncDecl& decl, bool (*fn)(Lex::Token&))
{
    Lex::Token* close = ParamsEnd(decl);
    // With no parameter brace the loop never starts and the result is null.
    for (Lex::Token* t = close ? close->next() : nullptr; t; t = t->next()) {
        if (BaseTransform::IsSkipped(*t))
            continue;
        // Unlike HeadEnd, `=` does not stop this search, so fn also sees the `=` of a pure or
        // defaulted function and the words after it.
        if (t->type == Lex::TOK_OPEN_CURLY || t->type == Lex::TOK_SEMI_COLON || t->type == Lex::TOK_COLON ||
            t->type == Lex::TOK_CLOSE_CURLY)
            return nullptr;
        if (fn(*t))
            return t;
    }
    return nullptr;
}

Lex::Token* FuncHeadTokens::HeadEnd(NodeFuncDecl& decl)
{
    Lex::Token* close = ParamsEnd(decl);
    // Counts round brackets so that the `=` in `) noexcept(a = b) {` is passed over at depth 1,
    // and the `{` at depth 0 is returned.
    int depth = 0;
    for (Lex::Token* t = close ? close->next() : nullptr; t; t = t->next()) {
        if (t->type == Lex::TOK_OPEN_ROUND)
            ++depth;
        else if (t->type == Lex::TOK_CLOSE_ROUND)
            --depth;
        else if (depth == 0 && (t->type == Lex::TOK_OPEN_CURLY || t->type == Lex::TOK_SEMI_COLON ||
                                t->type == Lex::TOK_COLON || t->type == Lex::TOK_ASSIGN || t->type == Lex::TOK_CLOSE_CURLY))
            return t;
    }
    return nullptr;
}

Lex::Token* FuncHeadTokens::HeadStart(NodeFuncDecl& decl)
{
    Lex::Token* first = NameToken(decl);
    // Only the nearest readable token before the name is examined: it is returned when it is a
    // destructor's `~`, and otherwise the name itself is.
    for (Lex::Token* p = first ? first->prev() : nullptr; p; p = p->prev()) {
        if (BaseTransform::IsSkipped(*p) || !*Text(*p))
            continue;
        return p->type == Lex::TOK_TILDE ? p : first;
    }
    return first;
}

bool FuncHeadTokens::HeadWordsAreKnown(NodeFuncDecl& decl)
{
    // Specifier keywords other than the fundamental types.
    static char const* const known[] = {"const", "volatile", "static", "inline", "constexpr", "consteval",
                                        "virtual", "explicit", "friend", "mutable", "typename", "struct",
                                        "class", "union", "enum", "decltype", "alignas", "__attribute__",
                                        "__declspec", "extern"};
    static char const* const fundamental[] = {"int", "unsigned", "signed", "short", "long", "char", "bool", "float",
                                              "double", "void", "wchar_t", "char8_t", "char16_t", "char32_t", "auto"};
    auto oneOf = [](char const* text, auto const& words) {
        for (char const* w : words)
            if (std::strcmp(text, w) == 0)
                return true;
        return false;
    };
    NodeID* id = decl.GetNameNode();
    Lex::Token* name = id ? id->GetFirstToken() : nullptr;
    if (!name)
        return false;
    // For `MY_API int f()` there is one free word and a fundamental type, so the result is false.
    // `Widget f()` has one free word and no fundamental type, so it is true. `std::vector<int>
    // f()` is also true: `int` sits at depth 1, `vector` is followed by `<` and `std` by `::`, so
    // it has no free word.
    int freeWords = 0;
    bool hasFundamental = false;
    int depth = 0;     // inside (), [] or <> seen from the right
    bool joined = false; // the word to the right was `::`
    for (Lex::Token* p = name->prev(); p; p = p->prev()) {
        if (BaseTransform::IsSkipped(*p) || !*Text(*p))
            continue;
        char const* text = Text(*p);
        // At depth 0 the walk ends at the previous statement, block or access label.
        if (depth == 0 && (TextIs(*p, ";") || TextIs(*p, "{") || TextIs(*p, "}") || TextIs(*p, ":")))
            break;
        if (TextIs(*p, ")") || TextIs(*p, "]") || TextIs(*p, ">")) {
            ++depth;
        } else if (TextIs(*p, "(") || TextIs(*p, "[") || TextIs(*p, "<")) {
            // An opening bracket with nothing open on its right means the name stands inside
            // brackets, and there are no more head words to read.
            if (depth == 0)
                break;
            --depth;
        } else if (TextIs(*p, ">>")) {
            // `>>` closes two template argument lists at once.
            depth += 2;
        } else if (depth == 0 && TextIs(*p, "template")) {
            break;
        } else if (depth == 0 && (std::isalpha(static_cast<unsigned char>(*text)) || *text == '_')) {
            Lex::Token* after = nullptr;
            for (Lex::Token* n = p->next(); n && n != name; n = n->next())
                if (!BaseTransform::IsSkipped(*n) && *Text(*n)) {
                    after = n;
                    break;
                }
            bool const qualified = joined || (after && (TextIs(*after, "::") || TextIs(*after, "<")));
            if (oneOf(text, fundamental))
                hasFundamental = true;
            else if (!qualified && !oneOf(text, known))
                ++freeWords;
        }
        joined = TextIs(*p, "::");
    }
    return freeWords == 0 || (freeWords == 1 && !hasFundamental);
}

Lex::Token* FuncHeadTokens::NameToken(NodeFuncDecl& decl)
{
    if (Lex::Token* t = decl.GetToken())
        return t;
    NodeID* id = decl.GetNameNode();
    return id ? id->GetFirstToken() : nullptr;
}

Array<Lex::Token*> FuncHeadTokens::ParamNames(NodeFuncDecl& decl)
{
    NodeFuncParams* params = decl.GetParams();
    return params ? params->GetParamNameTokens() : Array<Lex::Token*>();
}

void FuncHeadTokens::Blank(Lex::Token& token)
{
    // Also resets the type, so that searches testing token types no longer take the emptied word
    // for a bracket or keyword.
    token.text = Lex::StrHashTable::insert("");
    token.SetType(Lex::TOK_STRING_VAL);
}
