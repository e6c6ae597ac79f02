#include "parser/FuncSignature.h"

#include "parser/SyntaxEdit.h"
#include "scanner/Token.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

namespace {

struct Tok {
    Lex::Token* m_pToken;
    std::string m_Text;
};

using Toks = std::vector<Tok>;

bool IsWordStart(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || (c & 0x80);
}

bool IsWord(std::string const& s)
{
    return !s.empty() && IsWordStart(s[0]);
}

bool IsWordChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || (c & 0x80);
}

bool OneOf(std::string const& s, std::initializer_list<char const*> words)
{
    for (char const* w : words)
        if (s == w)
            return true;
    return false;
}

bool IsFundamental(std::string const& s)
{
    return OneOf(s, {"int", "unsigned", "signed", "short", "long", "char", "bool", "float", "double", "void",
                     "wchar_t", "char8_t", "char16_t", "char32_t", "auto", "__int64", "__int128"});
}

bool IsCv(std::string const& s)
{
    return s == "const" || s == "volatile";
}

// Words no name can be: the keywords a parameter declaration may hold.
bool IsKeyword(std::string const& s)
{
    return IsFundamental(s) || IsCv(s)
           || OneOf(s, {"struct", "class", "union", "enum", "typename", "decltype", "typeof", "__typeof__",
                        "register", "mutable", "static", "extern", "inline", "constexpr", "template", "this",
                        "restrict", "__restrict", "__restrict__", "operator", "noexcept", "throw", "requires"});
}

// `__x` and `_X`: the compiler's and the library's own words.
bool IsReserved(std::string const& s)
{
    return s.size() > 1 && s[0] == '_' && (s[1] == '_' || std::isupper(static_cast<unsigned char>(s[1])));
}

// A reserved word with a small letter (`__x`, `__args`): a standard
// library's parameter name, not a macro.
bool IsReservedName(std::string const& s)
{
    return IsReserved(s) && std::any_of(s.begin(), s.end(), [](char c) { return std::islower(static_cast<unsigned char>(c)); });
}

// A macro's name as libraries write them: capitals, digits and at least one
// underscore (`ABSL_ATTRIBUTE_LIFETIME_BOUND`, `FMT_CONSTEXPR20`).
bool IsMacroLike(std::string const& s)
{
    if (IsReserved(s))
        return true;
    bool underscore = false, letter = false;
    for (char c : s) {
        if (c == '_')
            underscore = true;
        else if (std::isupper(static_cast<unsigned char>(c)))
            letter = true;
        else if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    }
    return underscore && letter;
}

// A word in capitals (`M1`, `NONNULL`): of two words around a parameter's
// name, the macro rather than the name.
bool IsCapitals(std::string const& s)
{
    if (s.size() < 2)
        return false;
    bool letter = false;
    for (char c : s) {
        if (std::isupper(static_cast<unsigned char>(c)))
            letter = true;
        else if (c != '_' && !std::isdigit(static_cast<unsigned char>(c)))
            return false;
    }
    return letter;
}

bool IsOpen(std::string const& s)
{
    return s == "(" || s == "[" || s == "{";
}

bool IsClose(std::string const& s)
{
    return s == ")" || s == "]" || s == "}";
}

Toks Collect(Lex::Token* first, Lex::Token* last)
{
    Toks toks;
    for (Lex::Token* t = first; t; t = t->next()) {
        if (!SyntaxEdit::IsSkipped(*t) && t->text && t->text->text && *t->text->text)
            toks.push_back(Tok{t, t->text->text});
        if (t == last)
            break;
    }
    return toks;
}

// The index of the bracket that closes the one at i (round, square, curly);
// the last index when it does not close.
size_t Match(Toks const& toks, size_t i)
{
    int depth = 0;
    for (size_t j = i; j < toks.size(); ++j) {
        if (IsOpen(toks[j].m_Text))
            ++depth;
        else if (IsClose(toks[j].m_Text) && --depth == 0)
            return j;
    }
    return toks.size() - 1;
}

// The index of the `>` that closes the `<` at i, brackets passed over.
size_t MatchAngle(Toks const& toks, size_t i)
{
    int angles = 0;
    for (size_t j = i; j < toks.size(); ++j) {
        std::string const& s = toks[j].m_Text;
        if (IsOpen(s)) {
            j = Match(toks, j);
            continue;
        }
        if (s == "<")
            ++angles;
        else if (s == ">" && --angles <= 0)
            return j;
        else if (s == ">>" && (angles -= 2) <= 0)
            return j;
    }
    return toks.size() - 1;
}

std::string Join(Toks const& toks, size_t from, size_t to)
{
    std::string text;
    for (size_t i = from; i < to && i < toks.size(); ++i) {
        std::string const& s = toks[i].m_Text;
        if (!text.empty() && IsWordChar(text.back()) && IsWordChar(s[0]))
            text += ' ';
        text += s;
    }
    return text;
}

// Attributes (`[[..]]`, `__attribute__((..))`, `__declspec(..)`,
// `alignas(..)`) say nothing about the type.
Toks WithoutAttributes(Toks const& toks)
{
    Toks kept;
    for (size_t i = 0; i < toks.size(); ++i) {
        std::string const& s = toks[i].m_Text;
        if (s == "[" && i + 1 < toks.size() && toks[i + 1].m_Text == "[") {
            i = Match(toks, i);
            continue;
        }
        if (OneOf(s, {"__attribute__", "__attribute", "__declspec", "alignas"}) && i + 1 < toks.size()
            && toks[i + 1].m_Text == "(") {
            i = Match(toks, i + 1);
            continue;
        }
        kept.push_back(toks[i]);
    }
    return kept;
}

std::string FundamentalType(std::vector<std::string> const& words)
{
    int longs = 0;
    bool isUnsigned = false, isSigned = false, isShort = false;
    std::string other;
    for (std::string const& w : words) {
        if (w == "long")
            ++longs;
        else if (w == "unsigned")
            isUnsigned = true;
        else if (w == "signed")
            isSigned = true;
        else if (w == "short")
            isShort = true;
        else if (w != "int")
            other = w;
    }
    if (other == "char")
        return std::string(isUnsigned ? "unsigned " : isSigned ? "signed " : "") + "char";
    if (other == "double")
        return longs ? "long double" : "double";
    if (!other.empty())
        return other;
    std::string text = isUnsigned ? "unsigned " : "";
    return text + (isShort ? "short" : longs == 1 ? "long" : longs >= 2 ? "long long" : "int");
}

struct Declarator {
    std::vector<std::string> m_Ptrs; // `*`, `&`, `&&` and the qualifiers after a `*`
    std::vector<size_t> m_Names;     // words that may be the name
    std::vector<std::string> m_Suffixes;
    std::vector<bool> m_SuffixIsArray;
    bool m_bNested = false;
    std::string m_Inner; // the nested declarator's key
    std::vector<size_t> m_InnerNames;
    bool m_bPack = false;
    size_t m_NameAt = 0; // the index a name would stand at
};

void ReadDeclarator(Toks const& toks, size_t i, size_t end, Declarator& d)
{
    for (; i < end; ++i) {
        std::string const& s = toks[i].m_Text;
        if (s == "*" || s == "&" || s == "&&" || s == "^")
            d.m_Ptrs.push_back(s);
        else if (IsCv(s) && !d.m_Ptrs.empty())
            d.m_Ptrs.push_back(s);
        else if (OneOf(s, {"restrict", "__restrict", "__restrict__"}) || IsCv(s))
            continue;
        else
            break;
    }
    if (i < end && toks[i].m_Text == "...") {
        d.m_bPack = true;
        ++i;
    }
    d.m_NameAt = i;
    if (i < end && toks[i].m_Text == "(" && i + 1 < end
        && OneOf(toks[i + 1].m_Text, {"*", "&", "&&", "^"})) {
        size_t close = Match(toks, i);
        Declarator inner;
        ReadDeclarator(toks, i + 1, close, inner);
        d.m_bNested = true;
        for (std::string const& p : inner.m_Ptrs)
            d.m_Inner += p;
        d.m_InnerNames = inner.m_Names;
        d.m_NameAt = inner.m_NameAt;
        d.m_bPack = d.m_bPack || inner.m_bPack;
        for (std::string const& suffix : inner.m_Suffixes)
            d.m_Inner += suffix;
        i = close + 1;
    }
    for (; i < end; ++i) {
        std::string const& s = toks[i].m_Text;
        if (s == "[" || s == "(") {
            size_t close = Match(toks, i);
            d.m_Suffixes.push_back(Join(toks, i, close + 1));
            d.m_SuffixIsArray.push_back(s == "[");
            i = close;
        } else if (s == "...") {
            d.m_bPack = true;
        } else if (IsWord(s) && !IsKeyword(s)) {
            d.m_Names.push_back(i);
        }
    }
}

// Of the words that may be a parameter's name, the one that is.
long ChooseName(Toks const& toks, std::vector<size_t> names, std::vector<Str> const* used)
{
    auto isUsed = [&](size_t i) {
        if (!used)
            return false;
        for (Str const& u : *used)
            if (u == toks[i].m_Text.c_str())
                return true;
        return false;
    };
    names.erase(std::remove_if(names.begin(), names.end(),
                               [&](size_t i) { return IsReserved(toks[i].m_Text) && !IsReservedName(toks[i].m_Text); }),
                names.end());
    if (names.empty())
        return -1;
    if (names.size() == 1) {
        // A lone macro's name that the body does not use stands after an
        // unnamed parameter (`const T& LIFETIME_BOUND`).
        if (IsMacroLike(toks[names[0]].m_Text) && !IsReservedName(toks[names[0]].m_Text) && used && !isUsed(names[0]))
            return -1;
        return static_cast<long>(names[0]);
    }
    std::vector<size_t> plain;
    for (size_t i : names)
        if (!IsMacroLike(toks[i].m_Text) && !IsCapitals(toks[i].m_Text))
            plain.push_back(i);
    if (plain.size() == 1)
        return static_cast<long>(plain[0]);
    if (plain.empty())
        plain = names;
    std::vector<size_t> usedNames;
    for (size_t i : plain)
        if (isUsed(i))
            usedNames.push_back(i);
    if (usedNames.size() == 1)
        return static_cast<long>(usedNames[0]);
    // `T* nonnull p`: after a pointer, qualifying macros come first.
    return static_cast<long>(plain.back());
}

} // namespace

Str FuncSignature::Fold(Lex::Token* first, Lex::Token* last)
{
    Toks toks = Collect(first, last);
    return Str(Join(toks, 0, toks.size()).c_str());
}

FuncSignature::Param FuncSignature::ReadParam(Lex::Token* first, Lex::Token* last, std::vector<Str> const* used)
{
    Param param;
    Toks all = Collect(first, last);
    // The default argument goes.
    size_t cut = all.size();
    for (size_t i = 0; i < all.size(); ++i) {
        if (IsOpen(all[i].m_Text))
            i = Match(all, i);
        else if (all[i].m_Text == "=") {
            cut = i;
            break;
        }
    }
    all.resize(cut);
    if (all.empty())
        return param;
    param.m_pEnd = all.back().m_pToken;
    Toks toks = WithoutAttributes(all);
    size_t const n = toks.size();
    if (n == 1 && toks[0].m_Text == "...") {
        param.m_Key = "...";
        return param;
    }
    std::vector<std::string> cv, fundamental;
    std::string type;
    bool elaborated = false;
    size_t i = 0;
    while (i < n) {
        std::string const& s = toks[i].m_Text;
        if (IsCv(s)) {
            if (std::find(cv.begin(), cv.end(), s) == cv.end())
                cv.push_back(s);
            ++i;
        } else if (OneOf(s, {"register", "mutable", "static", "extern", "inline", "constexpr"})
                   || (s == "final" && i + 1 < n && type.empty() && fundamental.empty())) {
            // `final` of a Java-like parameter says nothing of its type.
            ++i;
        } else if (IsFundamental(s) && type.empty()) {
            fundamental.push_back(s);
            ++i;
        } else if (OneOf(s, {"struct", "class", "union", "enum", "typename"}) && type.empty() && fundamental.empty()) {
            elaborated = true;
            ++i;
        } else if (OneOf(s, {"decltype", "typeof", "__typeof__", "__typeof"}) && type.empty() && fundamental.empty()
                   && i + 1 < n && toks[i + 1].m_Text == "(") {
            size_t close = Match(toks, i + 1);
            type = Join(toks, i, close + 1);
            i = close + 1;
        } else if ((IsWord(s) || s == "::") && !IsKeyword(s) && type.empty() && fundamental.empty()) {
            // A macro in front of the type (`_In_ int x`, `API int x`).
            bool const beforeKeyword = i + 1 < n && IsKeyword(toks[i + 1].m_Text);
            if (!elaborated && IsMacroLike(s) && (IsReserved(s) || beforeKeyword)) {
                ++i;
                continue;
            }
            size_t j = i;
            while (j < n) {
                if (toks[j].m_Text == "::")
                    ++j;
                if (j < n && toks[j].m_Text == "template")
                    ++j;
                if (j < n && IsWord(toks[j].m_Text))
                    ++j;
                if (j < n && toks[j].m_Text == "<")
                    j = MatchAngle(toks, j) + 1;
                if (j < n && toks[j].m_Text == "::")
                    continue;
                break;
            }
            if (j == i)
                j = i + 1;
            // A macro called in place of the type (`DECL_FN(int)`, `BOOST_RV_REF(T) x`): its
            // arguments are no function type's parameters, and an unnamed
            // parameter's name goes after them. One before a keyword writes
            // an attribute in front of the type (`ATTR(x) int v`).
            if (j == i + 1 && IsMacroLike(s) && j < n && toks[j].m_Text == "(") {
                size_t const close = Match(toks, j);
                if (close + 1 < n && IsKeyword(toks[close + 1].m_Text) && !IsCv(toks[close + 1].m_Text)) {
                    i = close + 1;
                    continue;
                }
                j = close + 1;
            }
            type = Join(toks, i, j);
            // A constrained placeholder: `std::integral auto x`.
            if (j < n && toks[j].m_Text == "auto") {
                type += " auto";
                ++j;
            }
            i = j;
        } else {
            break;
        }
    }
    if (type.empty())
        type = fundamental.empty() ? std::string() : FundamentalType(fundamental);
    if (type.empty()) {
        param.m_Key = Join(toks, 0, n).c_str();
        return param;
    }
    Declarator d;
    ReadDeclarator(toks, i, n, d);
    // A by-value parameter's own const and volatile are no part of the
    // function's type: `int` and `const int`, `int*` and `int* const`.
    bool const firstArray = !d.m_bNested && !d.m_Suffixes.empty() && d.m_SuffixIsArray[0];
    bool const firstFunction = !d.m_bNested && !d.m_Suffixes.empty() && !d.m_SuffixIsArray[0];
    if (d.m_Ptrs.empty() && !d.m_bNested && d.m_Suffixes.empty())
        cv.clear();
    while (!firstArray && !d.m_bNested && !d.m_Ptrs.empty() && IsCv(d.m_Ptrs.back()))
        d.m_Ptrs.pop_back();
    std::sort(cv.begin(), cv.end());
    std::string key;
    for (std::string const& q : cv)
        key += q + " ";
    key += type;
    for (std::string const& p : d.m_Ptrs)
        key += IsCv(p) ? " " + p : p;
    size_t suffix = 0;
    if (firstArray) {
        key += "*"; // an array parameter is a pointer
        suffix = 1;
    } else if (firstFunction) {
        key += "(*)"; // and so is a function parameter
    }
    if (d.m_bNested)
        key += "(" + d.m_Inner + ")";
    for (; suffix < d.m_Suffixes.size(); ++suffix)
        key += d.m_Suffixes[suffix];
    if (d.m_bPack)
        key += "...";
    param.m_Key = key.c_str();
    param.m_bPack = d.m_bPack;
    long name = ChooseName(toks, d.m_bNested ? d.m_InnerNames : d.m_Names, used);
    param.m_pName = name >= 0 ? toks[static_cast<size_t>(name)].m_pToken : nullptr;
    if (d.m_NameAt > 0 && d.m_NameAt <= n)
        param.m_pNameAfter = toks[d.m_NameAt - 1].m_pToken;
    return param;
}

std::vector<FuncSignature::Param> FuncSignature::ReadParams(Lex::Token* open, Lex::Token* close)
{
    std::vector<Param> params;
    if (!open || !close || open == close)
        return params;
    int depth = 0;
    Lex::Token* start = open->next();
    for (Lex::Token* t = open->next(); t; t = t->next()) {
        if (t == close) {
            if (start != close)
                params.push_back(ReadParam(start, t->prev()));
            break;
        }
        char const* s = t->text ? t->text->text : "";
        if (SyntaxEdit::IsSkipped(*t))
            continue;
        if (IsOpen(s) || std::strcmp(s, "<") == 0)
            ++depth;
        else if ((IsClose(s) || std::strcmp(s, ">") == 0) && depth > 0)
            --depth;
        else if (std::strcmp(s, ">>") == 0)
            depth = depth > 2 ? depth - 2 : 0;
        else if (depth == 0 && std::strcmp(s, ",") == 0) {
            params.push_back(ReadParam(start, t->prev()));
            start = t->next();
        }
    }
    return params;
}

namespace {

// The head from `template` on, as C++ compares it: specifiers, attributes
// and macros go, `typename` of a template parameter is `class`, and a
// default template argument goes.
std::string HeadKey(Toks const& toks)
{
    Toks kept;
    int angles = 0;
    for (size_t i = 0; i < toks.size(); ++i) {
        std::string const& s = toks[i].m_Text;
        if (IsOpen(s) && angles == 0) {
            if (s == "(" && i > 0 && toks[i - 1].m_Text == "explicit") {
                i = Match(toks, i);
                continue;
            }
            size_t close = Match(toks, i);
            kept.insert(kept.end(), toks.begin() + static_cast<long>(i), toks.begin() + static_cast<long>(close) + 1);
            i = close;
            continue;
        }
        if (s == "<") {
            ++angles;
        } else if (s == ">") {
            --angles;
        } else if (s == ">>") {
            angles -= 2;
        } else if (angles == 1 && s == "=") {
            // A default template argument, up to the `,` or `>` after it.
            int depth = 0;
            size_t j = i + 1;
            for (; j < toks.size(); ++j) {
                std::string const& t = toks[j].m_Text;
                if (IsOpen(t))
                    j = Match(toks, j);
                else if (t == "<")
                    ++depth;
                else if (t == ">" && depth-- == 0)
                    break;
                else if (t == ">>" && depth < 2)
                    break;
                else if (t == ">>")
                    depth -= 2;
                else if (t == "," && depth == 0)
                    break;
            }
            i = j - 1;
            continue;
        } else if (angles == 1 && s == "typename" && !kept.empty()
                   && (kept.back().m_Text == "<" || kept.back().m_Text == ",")) {
            kept.push_back(Tok{toks[i].m_pToken, "class"});
            continue;
        }
        if (angles == 0 && (OneOf(s, {"static", "virtual", "inline", "constexpr", "consteval", "explicit", "friend",
                                      "extern", "__forceinline"})
                            || (IsMacroLike(s) && !(i + 1 < toks.size() && toks[i + 1].m_Text == "<"))))
            continue;
        kept.push_back(toks[i]);
    }
    return Join(kept, 0, kept.size());
}

} // namespace

namespace {

// The number of class templates that qualify a declarator's name
// (`X<T>::f`, `X<T>::Y<U>::g`): a definition after the class carries one
// template head for each in front of its own.
int QualifyingTemplates(Lex::Token* name, Lex::Token* close)
{
    int count = 0;
    int angles = 0;
    bool closed = false;
    for (Lex::Token* t = name; t && t != close; t = t->next()) {
        if (SyntaxEdit::IsSkipped(*t) || !t->text || !t->text->text || !*t->text->text)
            continue;
        std::string s = t->text->text;
        if (angles == 0 && (s == "(" || s == "operator"))
            break;
        if (s == "<")
            ++angles;
        else if (s == ">" && angles > 0)
            closed = --angles == 0;
        else if (s == ">>" && angles > 1)
            closed = (angles -= 2) == 0;
        else {
            if (s == "::" && closed && angles == 0)
                ++count;
            closed = false;
        }
    }
    return count;
}

// The index after the `template <..>` head that starts at i.
size_t AfterHead(Toks const& toks, size_t i)
{
    int angles = 0;
    for (size_t j = i + 1; j < toks.size(); ++j) {
        std::string const& s = toks[j].m_Text;
        if (IsOpen(s))
            j = Match(toks, j);
        else if (s == "<")
            ++angles;
        else if (s == ">" && --angles == 0)
            return j + 1;
        else if (s == ">>" && (angles -= 2) <= 0)
            return j + 1;
    }
    return toks.size();
}

} // namespace

Str FuncSignature::TemplateKey(Lex::Token* start, Lex::Token* name, Lex::Token* close)
{
    std::string key;
    if (start && name) {
        // The words in front of the name; none where the head starts at the
        // name (a constructor) or, wrongly placed, after it.
        Toks front;
        Lex::Token* t = start;
        for (; t && t != name; t = t->next())
            if (!SyntaxEdit::IsSkipped(*t) && t->text && t->text->text && *t->text->text)
                front.push_back(Tok{t, t->text->text});
        if (!t)
            front.clear();
        Toks head = WithoutAttributes(front);
        size_t i = 0;
        int depth = 0;
        for (; i < head.size(); ++i) {
            std::string const& s = head[i].m_Text;
            if (IsOpen(s))
                ++depth;
            else if (IsClose(s))
                --depth;
            else if (depth == 0 && s == "template" && i + 1 < head.size() && head[i + 1].m_Text == "<"
                     && (i == 0 || head[i - 1].m_Text != "::"))
                break;
        }
        // The heads of the classes that qualify the name are theirs.
        for (int skip = QualifyingTemplates(name, close); skip > 0 && i < head.size(); --skip) {
            i = AfterHead(head, i);
            while (i < head.size() && !(head[i].m_Text == "template" && i + 1 < head.size() && head[i + 1].m_Text == "<"))
                ++i;
        }
        if (i < head.size())
            key = HeadKey(Toks(head.begin() + static_cast<long>(i), head.end()));
    }
    // After the parameters: a trailing return type counts for a template,
    // a requires-clause for every function.
    if (close) {
        Toks tail;
        int depth = 0;
        for (Lex::Token* t = close->next(); t; t = t->next()) {
            if (SyntaxEdit::IsSkipped(*t) || !t->text || !t->text->text || !*t->text->text)
                continue;
            std::string s = t->text->text;
            if (depth == 0 && (s == "{" || s == ";" || s == "=" || s == ":" || s == "}"))
                break;
            if (IsOpen(s))
                ++depth;
            else if (IsClose(s))
                --depth;
            tail.push_back(Tok{t, s});
        }
        tail = WithoutAttributes(tail);
        size_t from = tail.size();
        for (size_t i = 0; i < tail.size(); ++i) {
            if (IsOpen(tail[i].m_Text)) {
                i = Match(tail, i);
                continue;
            }
            if ((tail[i].m_Text == "->" && !key.empty()) || tail[i].m_Text == "requires") {
                from = i;
                break;
            }
        }
        if (from < tail.size())
            key += " |" + Join(tail, from, tail.size());
    }
    return Str(key.c_str());
}
