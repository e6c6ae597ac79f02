/*
 * Builds the declaration texts that interface methods and forwarders repeat, by walking a
 * declaration's token list rather than its printed form. Helpers join tokens with single blanks,
 * skip bracket groups and split the parameter list at its top-level separators. The predicates
 * decide from token or string text whether a function is const, a member template or an allocation
 * function, and how a parameter is handed on. NameParams and GetDeclaration split the parameters
 * the same way, so the added vector from the one lines up by index with the parameters of the
 * other. MarkParamsMaybeUnused edits the token list in place.
 */
#include "output/FuncDeclText.h"

#include "compose/FOPModule.h"
#include "compose/TransformedModule.h"
#include "output/BaseTransform.h"
#include "output/DeclText.h"
#include "parser/ClassDB.h"
#include "parser/Info.h"
#include "parser/NodeBrace.h"
#include "parser/NodeFuncDecl.h"
#include "parser/NodeFuncParams.h"
#include "parser/NodeID.h"
#include "parser/NodeVarDecl.h"
#include "parser/SimpleTU.h"
#include "scanner/Token.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {

// A token without text reads as "", so callers can compare it without checking for null, and
// AppendTokens passes over it.
char const* Text(Lex::Token const& token) { return token.text ? token.text->text : ""; }

bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Drops the blanks at the end of text.
void TrimEnd(Str& text)
{
    size_t n = text.GetLength();
    // Only spaces are dropped: "int x  " (length 7) ends with n = 5 and becomes "int x".
    while (n > 0 && text.GetBuffer()[n - 1] == ' ')
        --n;
    if (n < text.GetLength())
        text = text.Left(n);
}

// Appends the texts of the tokens from `from` up to (not including) `end`,
// one blank where the source has white space or comments.
void AppendTokens(Str& text, Lex::Token* from, Lex::Token* end)
{
    bool blank = false;
    for (Lex::Token* t = from; t && t != end; t = t->next()) {
        if (BaseTransform::IsSkipped(*t)) {
            blank = true;
            continue;
        }
        char const* word = Text(*t);
        if (!*word)
            continue;
        if (blank && !text.IsEmpty() && text.GetBuffer()[text.GetLength() - 1] != ' ')
            text += " ";
        blank = false;
        text += word;
    }
}

// The token after the round-bracket group that t opens; null at the end.
Lex::Token* SkipRound(Lex::Token* t)
{
    // Depth counts from the opening bracket, so "(a(b)) c" returns c. A ')' met before any '('
    // also ends the scan.
    int depth = 0;
    for (; t; t = t->next()) {
        if (t->type == Lex::TOK_OPEN_ROUND)
            ++depth;
        else if (t->type == Lex::TOK_CLOSE_ROUND && --depth <= 0)
            return t->next();
    }
    return nullptr;
}

// The parameters as written. A default argument is kept when keepDefault
// accepts its tokens (never without it); since only the last parameters may
// have one, dropping a default drops those before it too. A parameter whose
// entry in added is not empty gets that name after its type.
Str ParamsText(Lex::Token* open, Lex::Token* close, FuncDeclText::KeepDefaultFunc const& keepDefault,
               std::vector<Str> const& added)
{
    // first is the parameter's first token, assign its first `=` at depth 0 (the default), and end
    // the separator or closing bracket after it.
    struct Param {
        Lex::Token* first = nullptr;
        Lex::Token* assign = nullptr;
        Lex::Token* end = nullptr;
    };
    // The list starts with one entry, and each separator opens the next.
    std::vector<Param> params(1);
    params.back().first = open->next();
    int depth = 0;
    for (Lex::Token* t = open->next(); t && t != close; t = t->next()) {
        bool separator = NodeFuncParams::IsParamSeparator(*t, depth);
        // Only the first `=` taken at depth 0 marks the default, so a second `=` inside the
        // default text stays part of it.
        if (depth == 0 && t->type == Lex::TOK_ASSIGN && !params.back().assign) {
            params.back().assign = t;
        } else if (separator) {
            params.back().end = t;
            params.emplace_back();
            params.back().first = t->next();
        }
    }
    params.back().end = close;
    // The defaults kept: a suffix of the parameters.
    size_t keepFrom = params.size();
    // The scan runs backwards and stops at the first parameter without a default or with a refused
    // one. For (int a, int b = f(), int c = 2), with f() refused, c keeps its default, while b and
    // everything before it lose theirs.
    for (size_t i = params.size(); i-- > 0;) {
        Param const& p = params[i];
        // Without keepDefault, keepFrom stays at params.size() and no default is kept.
        if (!p.assign || !keepDefault || !keepDefault(p.assign->next(), p.end))
            break;
        keepFrom = i;
    }
    Str text;
    for (size_t i = 0; i < params.size(); ++i) {
        Param const& p = params[i];
        Str paramText;
        // The type text is trimmed so an added name follows one blank: "int" becomes "int __arg2".
        AppendTokens(paramText, p.first, p.assign ? p.assign : p.end);
        TrimEnd(paramText);
        if (i < added.size() && !added[i].IsEmpty())
            paramText += " " + added[i];
        if (p.assign && i >= keepFrom) {
            paramText += " =";
            AppendTokens(paramText, p.assign->next(), p.end);
            TrimEnd(paramText);
        }
        // Leading blanks are dropped before the parameters are joined with ", ".
        char const* begin = paramText.GetBuffer();
        while (*begin == ' ')
            ++begin;
        if (i)
            text += ", ";
        text += begin;
    }
    return text;
}

} // namespace

FuncDeclText::KeepDefaultFunc FuncDeclText::KeepDefaultWithout(std::vector<ClassDB*> const& dbs)
{
    // The lambda holds its own copy of dbs, so it can outlive the caller's vector. Any identifier
    // that a db knows as a function or field refuses the default, e.g. `= size()` when size is a
    // member.
    return [dbs](Lex::Token* first, Lex::Token* end) {
        for (Lex::Token* t = first; t && t != end; t = t->next()) {
            if (t->type == Lex::TOK_THIS)
                return false;
            if (t->type != Lex::TOK_ID)
                continue;
            for (ClassDB* db : dbs)
                if (db && (db->GetFuncDecl(Text(*t)) || db->GetField(Text(*t))))
                    return false;
        }
        return true;
    };
}

std::vector<ClassDB*> FuncDeclText::ClassDBs(TransformedModule& cls)
{
    // Modules that are null or have no parse unit add nothing; the order follows the class's
    // modules.
    std::vector<ClassDB*> dbs;
    for (int i = 0; i < cls.GetModules().GetCount(); ++i)
        if (SimpleTU* unit = cls.GetModules()[i] ? cls.GetModules()[i]->GetParseUnit() : nullptr)
            dbs.push_back(unit->db());
    return dbs;
}

void FuncDeclText::MarkParamsMaybeUnused(NodeFuncDecl& decl)
{
    NodeFuncParams* params = decl.GetParams();
    NodeRoundBrace* brace = params && BaseTransform::HasParams(*params) ? params->GetBrace() : nullptr;
    Lex::Token* close = brace ? brace->GetLastToken() : nullptr;
    // start is true at the list's first token and after each separator, so the attribute goes
    // before each parameter's first real token. The token is inserted before t, so the walk from t
    // does not visit it.
    bool start = true;
    int depth = 0;
    for (Lex::Token* t = brace ? brace->GetFirstToken()->next() : nullptr; t && t != close; t = t->next()) {
        if (BaseTransform::IsSkipped(*t) || std::strncmp(Text(*t), "[[maybe_unused]]", 16) == 0)
            continue;
        if (start)
            t->AddTokenBefore(*BaseTransform::NewTextToken("[[maybe_unused]] "));
        start = NodeFuncParams::IsParamSeparator(*t, depth);
    }
}

Lex::Token* FuncDeclText::GetReportToken(NodeFuncDecl& decl)
{
    // The declaration's own token comes first, then the first token of its name; the result is
    // null when both are missing.
    if (Lex::Token* t = decl.GetToken())
        return t;
    NodeID* id = decl.GetNameNode();
    return id ? id->GetFirstToken() : nullptr;
}

bool FuncDeclText::IsConstMember(NodeFuncDecl& decl)
{
    NodeFuncParams* params = decl.GetParams();
    NodeRoundBrace* brace = params ? params->GetBrace() : nullptr;
    Lex::Token* close = brace ? brace->GetLastToken() : nullptr;
    // The scan ends at a body, `;`, a constructor initializer `:`, `=` (as in `= 0`) or `}`. `int
    // get() const override;` gives true.
    for (Lex::Token* t = close ? close->next() : nullptr; t; t = t->next()) {
        if (BaseTransform::IsSkipped(*t))
            continue;
        if (t->type == Lex::TOK_OPEN_CURLY || t->type == Lex::TOK_SEMI_COLON || t->type == Lex::TOK_COLON ||
            t->type == Lex::TOK_CLOSE_CURLY || t->type == Lex::TOK_ASSIGN)
            return false;
        if (std::strcmp(Text(*t), "const") == 0)
            return true;
    }
    return false;
}

bool FuncDeclText::IsMemberTemplate(NodeFuncDecl& decl)
{
    Lex::Token* first = GetReportToken(decl);
    // The walk goes backwards from the report token: for `template <class T> static T make();` it
    // passes `static` and reaches `>`.
    Lex::Token* t = first ? first->prev() : nullptr;
    // Words such as virtual or static may stand between the head and the
    // return type.
    while (t && (BaseTransform::IsSkipped(*t) || t->type == Lex::TOK_VIRTUAL || t->type == Lex::TOK_INLINE ||
                 t->type == Lex::TOK_STATIC || std::strcmp(Text(*t), "constexpr") == 0 ||
                 std::strcmp(Text(*t), "explicit") == 0))
        t = t->prev();
    if (!t || (std::strcmp(Text(*t), ">") != 0 && std::strcmp(Text(*t), ">>") != 0))
        return false;
    // Going backwards, `>` raises depth and `<` lowers it, and `>>` counts two for a head such as
    // `template <class T = A<int>>`. The walk stops at the matching `<`; a `;`, `{` or `}` on the
    // way means there is no template head.
    int depth = 0;
    for (; t; t = t->prev()) {
        if (BaseTransform::IsSkipped(*t))
            continue;
        char const* text = Text(*t);
        if (std::strcmp(text, ">") == 0)
            ++depth;
        else if (std::strcmp(text, ">>") == 0)
            depth += 2;
        else if (std::strcmp(text, "<") == 0)
            --depth;
        else if (t->type == Lex::TOK_SEMI_COLON || t->type == Lex::TOK_OPEN_CURLY || t->type == Lex::TOK_CLOSE_CURLY)
            return false;
        if (depth == 0)
            break;
    }
    for (t = t ? t->prev() : nullptr; t && BaseTransform::IsSkipped(*t); t = t->prev()) {
    }
    return t && std::strcmp(Text(*t), "template") == 0;
}

bool FuncDeclText::IsAllocationFunction(FuncInfo& f)
{
    if (!BaseTransform::IsOperatorFunction(f))
        return false;
    Str name = f.GetStrName();
    // Skips the eight characters of "operator" and the blanks after them.
    char const* rest = name.GetBuffer() + 8;
    while (*rest == ' ')
        ++rest;
    // n is the length of the word found. "operator new[]" has '[' after "new" and is accepted; a
    // conversion to `new_type` has '_' there and is not.
    size_t n = std::strncmp(rest, "new", 3) == 0 ? 3 : std::strncmp(rest, "delete", 6) == 0 ? 6 : 0;
    // Not a conversion to a type whose name begins with the word.
    return n > 0 && !IsIdentChar(rest[n]);
}

// The parameter's type is an lvalue reference (`T&`, `T const &`): the text
// before its name and default argument ends with a single `&`.
bool FuncDeclText::IsLvalueReference(Str const& text, Str const& name)
{
    // The text is cut at its first `=` outside brackets, trimmed, stripped of the name and of
    // trailing `const`s, then tested. "std::string const & s = {}" becomes "std::string const &"
    // and gives true; "T&& x" ends in "&&" and gives false.
    std::string type(text.GetBuffer());
    int depth = 0;
    for (size_t i = 0; i < type.size(); ++i) {
        char c = type[i];
        depth += c == '(' || c == '<' || c == '[' || c == '{' ? 1 : c == ')' || c == '>' || c == ']' || c == '}' ? -1 : 0;
        if (depth == 0 && c == '=') {
            type.resize(i);
            break;
        }
    }
    auto trim = [&type]() {
        while (!type.empty() && std::isspace(static_cast<unsigned char>(type.back())))
            type.pop_back();
    };
    trim();
    std::string own(name.GetBuffer());
    // The name is stripped as a plain suffix; an empty name strips nothing.
    if (!own.empty() && type.size() >= own.size() && type.compare(type.size() - own.size(), own.size(), own) == 0)
        type.resize(type.size() - own.size());
    trim();
    while (type.size() >= 5 && type.compare(type.size() - 5, 5, "const") == 0) {
        type.resize(type.size() - 5);
        trim();
    }
    // A lone "&" passes the size < 2 test.
    return !type.empty() && type.back() == '&' && (type.size() < 2 || type[type.size() - 2] != '&');
}

bool FuncDeclText::IsMovedOn(Str const& text, Str const& name)
{
    // Any "&&" counts, so `T&&` and forwarding references are always moved.
    if (std::strstr(text.GetBuffer(), "&&"))
        return true;
    if (IsLvalueReference(text, name) || std::strchr(text.GetBuffer(), '*'))
        return false;
    // A value of a built-in type is as good copied.
    static char const* const scalars[] = {"bool", "char", "short", "int", "long", "float", "double", "unsigned",
                                          "signed", "size_t", "wchar_t", "char16_t", "char32_t"};
    // Non-identifier characters become blanks and each word is checked. "unsigned long n" has only
    // built-in words and gives false, while "std::string s" gives true at "std".
    std::string words(text.GetBuffer());
    for (char& c : words)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
            c = ' ';
    std::string word;
    // The pass at i == words.size() checks the last word.
    for (size_t i = 0; i <= words.size(); ++i) {
        if (i < words.size() && words[i] != ' ') {
            word += words[i];
            continue;
        }
        bool scalar = false;
        for (char const* s : scalars)
            scalar = scalar || word == s;
        if (!word.empty() && !scalar && word != "const" && word != "volatile" && word != name.GetBuffer())
            return true;
        word.clear();
    }
    return false;
}

bool FuncDeclText::NameParams(NodeFuncParams* params, std::vector<Str>& added, Str& names, bool move)
{
    added.clear();
    names = Str();
    // A function without parameters succeeds with empty added and names.
    if (!params || !BaseTransform::HasParams(*params))
        return true;
    // The parameters as the parser sees them must be those of the text.
    NodeRoundBrace* brace = params->GetBrace();
    Lex::Token* open = brace ? brace->GetFirstToken() : nullptr;
    Lex::Token* close = brace ? brace->GetLastToken() : nullptr;
    // The top-level separators are counted the way ParamsText splits, and the count must equal the
    // parser's. Otherwise added could not line up with the split text.
    int textParams = 1;
    int depth = 0;
    for (Lex::Token* t = open ? open->next() : nullptr; t && t != close; t = t->next())
        if (NodeFuncParams::IsParamSeparator(*t, depth))
            ++textParams;
    if (!open || !close || textParams != params->GetParamCount())
        return false;
    for (int i = 0; i < params->GetParamCount(); ++i) {
        Node* param = params->GetParam(i);
        if (!param || param->GetKind() != NT_VAR_DECL)
            return false;
        NodeVariableList* list = static_cast<NodeVarDecl*>(param)->GetVariableList();
        Str name = list ? list->AsString() : Str();
        Str text = param->AsString();
        if (name.IsEmpty()) {
            // An unnamed array, function pointer or pack is refused, because a name appended after
            // its text would not declare it.
            if (std::strpbrk(text.GetBuffer(), "([") || std::strstr(text.GetBuffer(), "..."))
                return false;
            // Names are 1-based by position: an unnamed third parameter gets "__arg3".
            name.Format("__arg%d", i + 1);
            added.push_back(name);
        } else {
            added.push_back(Str());
        }
        if (i)
            names += ",";
        // The names are joined without blanks, e.g. "a,__arg2,std::move(s)". A generated name has
        // no variable list, so IsMovedOn gets an empty name.
        names += move && IsMovedOn(text, list ? name : Str()) ? "std::move(" + name + ")" : name;
    }
    return true;
}

Str FuncDeclText::GetDeclaration(NodeFuncDecl& decl, KeepDefaultFunc const& keepDefault, std::vector<Str> const& added)
{
    NodeFuncParams* params = decl.GetParams();
    NodeRoundBrace* brace = params ? params->GetBrace() : nullptr;
    Lex::Token* open = brace ? brace->GetFirstToken() : nullptr;
    Lex::Token* close = brace ? brace->GetLastToken() : nullptr;
    Lex::Token* first = GetReportToken(decl);
    // Without tokens, the first occurrence of the printed parameter list in the printed
    // declaration is replaced by "()". When that text is not found, the declaration is returned as
    // printed.
    if (!open || !close || !first) {
        Str text = decl.AsString();
        if (!params || params->GetParamCount() == 0 || BaseTransform::HasParams(*params))
            return text;
        Str list = params->AsString();
        char const* s = text.GetBuffer();
        char const* at = list.IsEmpty() ? nullptr : std::strstr(s, list.GetBuffer());
        if (!at)
            return text;
        Str result;
        result.SetData(s, static_cast<size_t>(at - s));
        result += "()";
        result += at + list.GetLength();
        return result;
    }
    Str text;
    // The head runs from the report token up to the opening bracket.
    AppendTokens(text, first, open);
    TrimEnd(text);
    // The static path of the interface looks for the word.
    FuncInfo* f = decl.GetInfo();
    if (f && f->IsStatic() && !DeclText::ContainsWord(text, "static"))
        text = "static " + text;
    // Removing constexpr may leave an extra blank in the head.
    text = DeclText::ReplaceWord(text, "constexpr", "");
    text += "(";
    if (!params || BaseTransform::HasParams(*params))
        text += ParamsText(open, close, keepDefault, added);
    text += ")";
    // The first qualifier follows the list directly, as the node prints it.
    bool blank = false;
    bool firstWord = true;
    for (Lex::Token* t = close->next(); t;) {
        if (BaseTransform::IsSkipped(*t)) {
            blank = true;
            t = t->next();
            continue;
        }
        char const* word = Text(*t);
        // `try` of a function-try-block begins the body.
        if (t->type == Lex::TOK_OPEN_CURLY || t->type == Lex::TOK_SEMI_COLON || t->type == Lex::TOK_ASSIGN ||
            t->type == Lex::TOK_COLON || t->type == Lex::TOK_CLOSE_CURLY || t->type == Lex::TOK_TRY)
            break;
        // A noexcept or throw clause is skipped with its bracket group, e.g. `noexcept(sizeof(T) >
        // 4)`. With no bracket group after it, only the word goes.
        if (std::strcmp(word, "noexcept") == 0 || std::strcmp(word, "throw") == 0) {
            Lex::Token* next = t->next();
            while (next && BaseTransform::IsSkipped(*next))
                next = next->next();
            t = next && next->type == Lex::TOK_OPEN_ROUND ? SkipRound(next) : next;
            continue;
        }
        // Words other than override and final, such as `const`, `&` or a trailing `-> T`, are
        // copied.
        if (std::strcmp(word, "override") != 0 && std::strcmp(word, "final") != 0 && *word) {
            if (blank && !firstWord)
                text += " ";
            blank = false;
            firstWord = false;
            text += word;
        }
        t = t->next();
    }
    return text;
}

Str FuncDeclText::GetSignatureKey(FuncInfo& f, NodeFuncDecl* decl)
{
    // The signature gets " const" unless it already ends with "const": for `int get() const`
    // printed as "int get()", the key becomes "int get() const".
    Str signature = f.GetSignature(false);
    if (!decl)
        decl = f.GetDecl();
    size_t n = signature.GetLength();
    bool endsConst = n >= 5 && std::strcmp(signature.GetBuffer() + n - 5, "const") == 0;
    if (decl && !endsConst && IsConstMember(*decl))
        signature += " const";
    return signature;
}
