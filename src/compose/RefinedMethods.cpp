/*
 * Checks that each method a layer of a composed class declares agrees with the version it refines
 * in the layer below, reporting each mismatch through ErrorLog at the token it concerns. Check
 * walks the modules from the lowest up: it first gathers the class's type aliases and the keys of
 * the methods defined after the class, then per module works out which access its leading members
 * continue and hands each in-class declaration with a lower version to a Checker. Return types are
 * compared folded, stripped of specifiers and respelled, then with aliases expanded; default
 * arguments accumulate per version from the lowest up.
 */
#include "compose/RefinedMethods.h"

#include "base/ErrorLog.h"
#include "compose/FOPModule.h"
#include "compose/TransformedModule.h"
#include "parser/ClassDB.h"
#include "parser/Info.h"
#include "parser/NodeBrace.h"
#include "parser/NodeClassDecl.h"
#include "parser/NodeClassDef.h"
#include "parser/NodeKeyword.h"
#include "parser/NodeFuncDecl.h"
#include "parser/NodeFuncDef.h"
#include "parser/NodeFuncParams.h"
#include "parser/NodeID.h"
#include "parser/SimpleTU.h"
#include "parser/SyntaxEdit.h"
#include "parser/TokenScan.h"
#include "scanner/Token.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

// The first token of the declaration's head: its return type, else its name.
Lex::Token* HeadToken(NodeFuncDecl& decl)
{
    // The head token is where most errors are reported, the key EffectiveAccess looks up and the
    // start of IsMemberTemplate's backward walk; when the declaration has no token of its own, the
    // name's first token stands in.
    if (Lex::Token* t = decl.GetToken())
        return t;
    NodeID* id = decl.GetNameNode();
    return id ? id->GetFirstToken() : nullptr;
}

Lex::Token* NextWritten(Lex::Token* t)
{
    // Passes over only the tokens SyntaxEdit marks as skipped; null at the end of the list or for
    // a null start.
    for (t = t ? t->next() : nullptr; t; t = t->next())
        if (!SyntaxEdit::IsSkipped(*t))
            return t;
    return nullptr;
}

// `= 0` after the parameter list.
bool IsPure(NodeFuncDecl& decl)
{
    NodeFuncParams* params = decl.GetParams();
    NodeRoundBrace* brace = params ? params->GetBrace() : nullptr;
    Lex::Token* close = brace ? brace->GetLastToken() : nullptr;
    // Walks from the closing parenthesis past qualifiers; the body's `{`, a `;`, an initializer
    // list's `:` or the class's `}` end the search. E.g. `void f() const = 0;` gives true, `void
    // f() = delete;` false, as its value is not `0`.
    for (Lex::Token* t = NextWritten(close); t; t = NextWritten(t)) {
        if (t->type == Lex::TOK_OPEN_CURLY || t->type == Lex::TOK_SEMI_COLON || t->type == Lex::TOK_COLON ||
            t->type == Lex::TOK_CLOSE_CURLY)
            return false;
        if (t->type == Lex::TOK_ASSIGN) {
            Lex::Token* value = NextWritten(t);
            return value && value->text && std::strcmp(value->text->text, "0") == 0;
        }
    }
    return false;
}

bool IsWordChar(char c)
{
    // The cast keeps chars above 127 out of the negative range isalnum does not accept.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The text without blanks, but for one between two words.
Str Fold(Str const& text)
{
    Str folded;
    char const* s = text.GetBuffer();
    // Example: `const   unsigned  int &` folds to `const unsigned int&`: a run of blanks shrinks
    // to one, kept only with a word character on both sides; leading blanks are dropped, as folded
    // is still empty.
    for (size_t i = 0; s[i]; ++i) {
        if (!std::isspace(static_cast<unsigned char>(s[i]))) {
            folded += s[i];
            continue;
        }
        // Moves i to the last blank of the run, so s[i + 1] is the first character after it, or
        // the terminator, which is no word character, so trailing blanks are dropped too.
        while (s[i + 1] && std::isspace(static_cast<unsigned char>(s[i + 1])))
            ++i;
        if (folded.GetLength() > 0 && IsWordChar(folded.GetBuffer()[folded.GetLength() - 1]) && IsWordChar(s[i + 1]))
            folded += " ";
    }
    return folded;
}

Str ReturnTypeWritten(FuncInfo& f);
Str StrippedReturnType(Str const& written);

// The folded text with each run of the words of a fundamental type in one
// spelling: `unsigned` and `unsigned int`, `long int` and `long`, `int
// signed` and `int` name one type.
Str FundamentalSpelled(Str const& folded)
{
    // The kinds index count in this order: 0 signed, 1 unsigned, 2 short, 3 long, 4 int, 5 char, 6
    // double.
    static char const* const words[] = {"signed", "unsigned", "short", "long", "int", "char", "double"};
    auto index = [](std::string const& word) {
        for (size_t i = 0; i < sizeof(words) / sizeof(words[0]); ++i)
            if (word == words[i])
                return static_cast<int>(i);
        return -1;
    };
    // The run's words counted by kind: one spelling of the type.
    auto spelled = [](int const (&count)[7]) {
        // `int` is implied whenever another word is there, so count[4] is never read; `signed` is
        // written only with `char`, where `signed char` is a type of its own. Examples: `int
        // unsigned` gives `unsigned int`, `long int` gives `long`, `long unsigned long` gives
        // `unsigned long long`, `long double` stays.
        std::string type;
        bool const isChar = count[5] > 0;
        if (count[1] > 0)
            type += "unsigned ";
        else if (count[0] > 0 && isChar)
            type += "signed ";
        if (count[2] > 0)
            type += "short ";
        for (int i = 0; i < count[3]; ++i)
            type += "long ";
        if (isChar)
            type += "char";
        else if (count[6] > 0)
            type += "double";
        else if (count[3] == 0 && count[2] == 0)
            type += "int";
        if (!type.empty() && type.back() == ' ')
            type.pop_back();
        return type;
    };
    std::string text(folded.GetBuffer());
    std::string result;
    int count[7] = {};
    bool inRun = false;
    size_t i = 0;
    // Runs to i == size, one step past the text, so a run that ends the text is still spelled out
    // before the break below.
    while (i <= text.size()) {
        size_t end = i;
        while (end < text.size() && IsWordChar(text[end]))
            ++end;
        int const kind = end > i ? index(text.substr(i, end - i)) : -1;
        // A word of the run continues it after a blank.
        if (kind >= 0 && (!inRun || (i > 0 && text[i - 1] == ' '))) {
            if (!inRun && !result.empty() && IsWordChar(result.back()))
                result += ' ';
            inRun = true;
            ++count[kind];
            // The blank after a run word is consumed, so the next word's text[i - 1] is that blank
            // and the run can go on; a blank before a word outside the run is put back when the
            // run is written.
            i = end < text.size() && text[end] == ' ' ? end + 1 : end;
            continue;
        }
        // A word of no fundamental kind, a symbol or the end closes the run. E.g. `unsigned&`: the
        // run holds `unsigned` until `&`, so the result is `unsigned int&`.
        if (inRun) {
            std::string const type = spelled(count);
            if (!result.empty() && result.back() != ' ' && IsWordChar(result.back()))
                result += ' ';
            result += type;
            if (i > 0 && text[i - 1] == ' ' && i < text.size() && IsWordChar(text[i]))
                result += ' ';
            std::fill(std::begin(count), std::end(count), 0);
            inRun = false;
        }
        if (i >= text.size())
            break;
        if (end > i) {
            result += text.substr(i, end - i);
            i = end;
        } else
            result += text[i++];
    }
    return Str(result.c_str());
}

// The return type as written, without the specifiers that do not belong to
// the type, nor the `const` of a value, which changes nothing for the
// callers, and a fundamental type in one spelling; empty for none.
Str ReturnType(FuncInfo& f)
{
    // Comparing two of these is CheckReturnType's first test: `static const unsigned` and
    // `unsigned int` both give `unsigned int`.
    return FundamentalSpelled(ReturnTypeWritten(f));
}

// This stripped form without respelling is what the error messages quote, close to how the types
// are written.
Str ReturnTypeWritten(FuncInfo& f)
{
    return StrippedReturnType(f.GetReturnType());
}

Str StrippedReturnType(Str const& written)
{
    // Blanks at both ends let each specifier be matched as a whole word ` word `, also at the
    // start or the end: ` static int ` loses ` static `, while `statics` never matches.
    Str text = " " + Fold(written) + " ";
    // Through a reference or pointer, `const` or `volatile` changes what the caller may do, so it
    // is kept: `const T&` stays, while `const int` becomes `int`.
    bool value = !std::strchr(text.GetBuffer(), '&') && !std::strchr(text.GetBuffer(), '*');
    for (char const* word : {"virtual", "static", "inline", "explicit", "constexpr", "friend", "extern", "const",
                             "volatile"}) {
        if (!value && (std::strcmp(word, "const") == 0 || std::strcmp(word, "volatile") == 0))
            continue;
        Str blanked;
        blanked.Format(" %s ", word);
        text.Replace(blanked.GetBuffer(), " ");
    }
    // Folding again drops the blanks the padding and the removals left.
    return Fold(text);
}

char const* AccessName(AccessTypes access)
{
    switch (access) {
    case ACCESS_PUBLIC:
        return "public";
    case ACCESS_PROTECTED:
        return "protected";
    case ACCESS_PRIVATE:
        return "private";
    default:
        return nullptr;
    }
}

// 0 public, 1 protected, 2 private; -1 for anything else.
int Narrowness(AccessTypes access)
{
    // Larger is narrower; CheckAccess compares these numbers, and -1 lets it skip an access it
    // does not know.
    return access == ACCESS_PUBLIC ? 0 : access == ACCESS_PROTECTED ? 1 : access == ACCESS_PRIVATE ? 2 : -1;
}

// The type aliases a class declares in its body in any layer (`using X =
// T;`, `typedef T X;`): name to the aliased type as written.
using Aliases = std::unordered_map<std::string, std::string>;

void ReadAliases(FOPModule& module, Aliases& aliases)
{
    // Only the main class's own body is read; an alias inside a nested class or a function sits at
    // a depth above zero and is passed over.
    NodeBlock* body = module.GetMainClass() ? module.GetMainClass()->GetBody() : nullptr;
    Lex::Token* open = body ? body->GetFirstToken() : nullptr;
    Lex::Token* close = body ? body->GetLastToken() : nullptr;
    int depth = 0;
    for (Lex::Token* t = open ? open->next() : nullptr; t && t != close; t = t->next()) {
        if (t->type == Lex::TOK_OPEN_CURLY || t->type == Lex::TOK_OPEN_ROUND)
            ++depth;
        else if (t->type == Lex::TOK_CLOSE_CURLY || t->type == Lex::TOK_CLOSE_ROUND)
            --depth;
        if (depth != 0 || !t->text || SyntaxEdit::IsSkipped(*t))
            continue;
        bool const isUsing = std::strcmp(t->text->text, "using") == 0;
        if (!isUsing && std::strcmp(t->text->text, "typedef") != 0)
            continue;
        // The declaration up to its `;`; none with parentheses or braces.
        std::vector<Lex::Token*> words;
        Lex::Token* end = t->next();
        bool plain = true;
        // Collects the significant tokens up to the `;`; a declaration with `(`, `{` or `[` (a
        // function or array type) is not read. E.g. `typedef unsigned long Size;` gives the words
        // `unsigned`, `long`, `Size`.
        for (; end && end != close && end->type != Lex::TOK_SEMI_COLON; end = end->next()) {
            if (SyntaxEdit::IsSkipped(*end) || !end->text || end->language == Lex::Token::white_id ||
                (end->flags & Lex::Token::comment_flag))
                continue;
            plain = plain && end->type != Lex::TOK_OPEN_ROUND && end->type != Lex::TOK_OPEN_CURLY &&
                    end->type != Lex::TOK_OPEN_SQUARE;
            words.push_back(end);
        }
        if (!plain || words.size() < 2)
            continue;
        std::string name;
        std::string type;
        // `using X = T;` gives X and T; `using namespace N;` and `using Base::f;` have no `=`
        // second and give nothing. The type's tokens are joined by single blanks, e.g. `std ::
        // vector < int >`, which StrippedReturnType folds later.
        if (isUsing && words.size() >= 3 && words[0]->type == Lex::TOK_ID && words[1]->type == Lex::TOK_ASSIGN) {
            name = words[0]->text->text;
            for (size_t i = 2; i < words.size(); ++i)
                type += std::string(i > 2 ? " " : "") + words[i]->text->text;
        } else if (!isUsing && words.back()->type == Lex::TOK_ID) {
            name = words.back()->text->text;
            for (size_t i = 0; i + 1 < words.size(); ++i)
                type += std::string(i > 0 ? " " : "") + words[i]->text->text;
        }
        // emplace keeps the first alias of a name; Check reads the layers from the lowest, so that
        // layer's type wins.
        if (!name.empty() && !type.empty())
            aliases.emplace(name, type);
    }
}

// The type with each alias of the class (also as `Class::alias`) replaced
// by what it names, a few levels deep.
Str ExpandAliases(Str const& type, Aliases const& aliases, Str const& cls)
{
    std::string text(type.GetBuffer());
    std::string const qualified = std::string(cls.GetBuffer()) + "::";
    // Four rounds expand an alias whose type names another alias up to four levels; a round with
    // no replacement ends early, and aliases that name each other stop after the fourth.
    for (int round = 0; round < 4 && !aliases.empty(); ++round) {
        std::string result;
        bool changed = false;
        size_t i = 0;
        while (i < text.size()) {
            if (!IsWordChar(text[i])) {
                result += text[i++];
                continue;
            }
            size_t end = i;
            while (end < text.size() && IsWordChar(text[end]))
                ++end;
            std::string const word = text.substr(i, end - i);
            // A word after `::` is replaced only when the scope is this class written as a whole
            // word: with cls `Stack`, `Stack::Size` expands, `std::Size` and `MyStack::Size` stay.
            bool const afterScope = i >= 2 && text[i - 1] == ':' && text[i - 2] == ':';
            bool const ownScope =
                afterScope && result.size() >= qualified.size() &&
                result.compare(result.size() - qualified.size(), qualified.size(), qualified) == 0 &&
                (result.size() == qualified.size() || !IsWordChar(result[result.size() - qualified.size() - 1]));
            auto found = aliases.find(word);
            // A word followed by `:` is itself a scope (`Size::x`) and stays. The replacement is
            // padded with blanks so it cannot merge with its neighbours: with Size naming
            // `unsigned long`, `Stack::Size&` becomes ` unsigned long &`.
            if (found != aliases.end() && (!afterScope || ownScope) && (end + 1 >= text.size() || text[end] != ':')) {
                if (ownScope)
                    result.erase(result.size() - qualified.size());
                result += " " + found->second + " ";
                changed = true;
            } else
                result += word;
            i = end;
        }
        text = result;
        if (!changed)
            break;
    }
    return Str(text.c_str());
}

Lex::Token* PrevWritten(Lex::Token* t)
{
    // Unlike NextWritten, also passes over blanks and comments, so the backward walks see only
    // code.
    for (t = t ? t->prev() : nullptr; t; t = t->prev())
        if (!SyntaxEdit::IsSkipped(*t) && t->language != Lex::Token::white_id &&
            !(t->flags & Lex::Token::comment_flag))
            return t;
    return nullptr;
}

// Whether a template head `template <..>` stands right before the
// declaration's head (its specifiers included).
bool IsMemberTemplate(NodeFuncDecl& decl)
{
    Lex::Token* t = PrevWritten(HeadToken(decl));
    // Specifiers before the return type.
    while (t && t->text && t->type != Lex::TOK_GREATER && t->type != Lex::TOK_RSH &&
           (std::strcmp(t->text->text, "static") == 0 || std::strcmp(t->text->text, "virtual") == 0 ||
            std::strcmp(t->text->text, "inline") == 0 || std::strcmp(t->text->text, "constexpr") == 0 ||
            std::strcmp(t->text->text, "explicit") == 0))
        t = PrevWritten(t);
    // The template head must end right there in `>`, or in `>>` when a default template argument
    // closes its own list too.
    if (!t || (t->type != Lex::TOK_GREATER && t->type != Lex::TOK_RSH))
        return false;
    // Depth counts the open `<`, with `>>` closing two. E.g. `template <class T = A<B>> void f();`
    // starts at 2; the `<` after `A` brings it to 1, the one after `template` to 0, and the word
    // before it is read.
    int depth = t->type == Lex::TOK_RSH ? 2 : 1;
    // A `;` or a brace met before the matching `<` means the `>` belongs to no template head of
    // this declaration.
    for (t = PrevWritten(t); t && depth > 0; t = PrevWritten(t)) {
        if (t->type == Lex::TOK_GREATER)
            ++depth;
        else if (t->type == Lex::TOK_RSH)
            depth += 2;
        else if (t->type == Lex::TOK_LESS && --depth == 0)
            break;
        else if (t->type == Lex::TOK_SEMI_COLON || t->type == Lex::TOK_OPEN_CURLY || t->type == Lex::TOK_CLOSE_CURLY)
            return false;
    }
    // E.g. `template <typename T> static void f(T);` passes `static`, reads back to the `<` and
    // finds `template` before it.
    Lex::Token* word = t ? PrevWritten(t) : nullptr;
    return word && word->text && std::strcmp(word->text->text, "template") == 0;
}

// "<file>:<line>" of the declaration's name.
Str Where(NodeFuncDecl& decl)
{
    Lex::Token* token = HeadToken(decl);
    // Empty when the head token is missing or carries no location; the messages then show an empty
    // place.
    if (!token || token->location.empty())
        return Str();
    Str where;
    where.Format("%s:%d", token->location.filename().name(), token->location.line());
    return where;
}

// `super::name` in the definition's body; null without one.
Lex::Token* SuperCallOf(NodeFuncDef* def, Str const& name)
{
    NodeBlock* body = def ? def->GetBody() : nullptr;
    Lex::Token* last = body ? body->GetLastToken() : nullptr;
    // Searches the whole body, nested blocks included; the `super` token found is where
    // CheckBodylessCall reports. `super::g` in method f does not match, since the name after `::`
    // must be this method's.
    for (Lex::Token* t = body ? body->GetFirstToken() : nullptr; t && t != last; t = t->next()) {
        if (t->type != Lex::TOK_SUPER)
            continue;
        Lex::Token* colons = TokenScan::NextSignificant(t);
        Lex::Token* called =
            colons && colons->type == Lex::TOK_COLON_COLON ? TokenScan::NextSignificant(colons) : nullptr;
        if (called && called->text && name == called->text->text)
            return t;
    }
    return nullptr;
}

// The default arguments of a method's versions up to one of them, by
// parameter position: the value (empty for none) and where it is given.
struct Defaults {
    // Parallel vectors indexed by parameter position; m_Where holds the place of the version that
    // first gave the value.
    std::vector<Str> m_Values;
    std::vector<Str> m_Where;
};

// Adds the default arguments of decl where defaults has none; one that
// differs from the value there goes to onConflict (position, value, token)
// instead.
void AddDefaults(NodeFuncDecl& decl, Defaults& defaults,
                 std::function<void(int, Str const&, Lex::Token*)> const& onConflict)
{
    NodeFuncParams* params = decl.GetParams();
    Array<Lex::Token*> ends = params ? params->GetDeclaratorEnds() : Array<Lex::Token*>();
    size_t const count = static_cast<size_t>(ends.GetCount());
    // The vectors only grow: a version with fewer parameters leaves the positions beyond its own
    // as they were.
    if (defaults.m_Values.size() < count) {
        defaults.m_Values.resize(count);
        defaults.m_Where.resize(count);
    }
    for (int i = 0; i < ends.GetCount(); ++i) {
        // Folded, so `1 + 2` and `1+2` compare equal.
        Str value = ends[i] ? Fold(SyntaxEdit::DefaultArgument(*ends[i])) : Str();
        Str& given = defaults.m_Values[static_cast<size_t>(i)];
        // A parameter without default, or the same value again, changes nothing. Example: below
        // gives `f(int a = 1)`; here `f(int a = 1)` and `f(int a)` pass, `f(int a = 2)` goes to
        // onConflict with position 0.
        if (value.IsEmpty() || value == given)
            continue;
        if (!given.IsEmpty()) {
            onConflict(i, value, ends[i]);
            continue;
        }
        // The first version to give a default owns it: its value and place are what later
        // conflicts quote.
        given = value;
        defaults.m_Where[static_cast<size_t>(i)] = Where(decl);
    }
}

// Compares one in-class declaration (own) with the version it refines (lower); each check reports
// through Error and leaves Failed true. Run holds the checks that need nothing more, while Check
// calls the others with what it gathered across layers.
class Checker {
public:
    Checker(NodeFuncDecl& decl, FuncInfo& own, FuncInfo& lower, NodeFuncDecl& lowerDecl, AccessTypes ownAccess,
            AccessTypes lowerAccess)
        : m_Decl(decl), m_Own(own), m_Lower(lower), m_LowerDecl(lowerDecl), m_OwnAccess(ownAccess),
          m_LowerAccess(lowerAccess), m_pAt(HeadToken(decl))
    {
        // The key names the method in every message: its name, its parameter types in parentheses,
        // then any qualifiers.
        m_Key = own.GetStrName() + "(" + (own.GetParams() ? own.GetParams()->TypesAsString() : Str()) + ")";
        if (!own.GetQualifiers().IsEmpty())
            m_Key += " " + own.GetQualifiers();
        m_LowerWhere = Where(lowerDecl);
    }

    void Run()
    {
        // A template paired with a non-template makes the other comparisons meaningless, so that
        // error ends Run; the checks Check calls itself still run.
        if (CheckTemplate())
            return;
        CheckReturnType();
        CheckStatic();
        CheckAccess();
        CheckBodylessCall();
    }

    // A constructor or destructor chains the lower one: one that no layer
    // defines would leave the composed one without a body to link.
    void CheckChainedBody(bool lowerDefined)
    {
        // Only constructors and destructors chain the lower version; lowerDefined comes from
        // HasBody, which also counts `= default`, `= delete`, pure declarations and definitions in
        // other layers.
        if (lowerDefined || !(m_Own.IsConstructor() || m_Own.IsDestructor()))
            return;
        Str what = m_Own.IsConstructor() ? "constructor" : "destructor";
        Error("the refinement " + m_Key + " chains the lower " + what + " at " + m_LowerWhere +
              ", which no layer defines: the composed " + what + " would call a version without body; define "
              "that one (in its class, or after the class in some layer), or leave its declaration out");
    }

    bool Failed() const { return m_bFailed; }
    void SetAliases(Aliases const* aliases) { m_pAliases = aliases; }

    // The top version declared and defined nowhere, over a lower one with a
    // body: the lower one is renamed, and the composed method has no body.
    void CheckUndefined()
    {
        // No error when the lower version has no definition to lose, when either version is pure,
        // or when this one is `= default` or `= delete`.
        if (!m_Lower.GetDef() || IsPure(m_Decl) || IsPure(m_LowerDecl) || SyntaxEdit::DefaultedOrDeleted(m_Decl))
            return;
        Error("the refinement " + m_Key + " is only declared, and no layer defines it, while the version it "
              "refines at " + m_LowerWhere + " has a body: the composed method would have none; give it a body "
              "that calls super::" + m_Own.GetStrName() + "(..), define it after the class, or leave the "
              "declaration out");
    }

    // defaults: those the versions below give; this version's are added.
    void CheckDefaultArguments(Defaults& defaults)
    {
        // Adds this version's defaults to those of the versions below, which Check copied for it;
        // each differing value is reported at its own parameter, numbered from 1.
        AddDefaults(m_Decl, defaults, [&](int i, Str const& value, Lex::Token* at) {
            Str text;
            text.Format("parameter %d of the refinement %s has the default argument `%s`, but the lower version "
                        "at %s has `%s`: the composed method would take this one in silence; give the default "
                        "argument in one layer only",
                        i + 1, m_Key.GetBuffer(), value.GetBuffer(),
                        defaults.m_Where[static_cast<size_t>(i)].GetBuffer(),
                        defaults.m_Values[static_cast<size_t>(i)].GetBuffer());
            Error(text, at);
        });
    }

private:
    NodeFuncDecl& m_Decl;
    FuncInfo& m_Own;
    FuncInfo& m_Lower;
    NodeFuncDecl& m_LowerDecl;
    AccessTypes m_OwnAccess;
    AccessTypes m_LowerAccess;
    Lex::Token* m_pAt;
    Str m_Key;
    Str m_LowerWhere;
    // Null until SetAliases; CheckReturnType then skips the comparison through aliases.
    Aliases const* m_pAliases = nullptr;
    bool m_bFailed = false;

    void Error(Str const& text, Lex::Token* at = nullptr)
    {
        // Failed is set even when there is nowhere to report: no token and no module.
        m_bFailed = true;
        if (!at)
            at = m_pAt;
        if (at)
            ErrorLog::OnError(text, *at);
        else if (FOPModule* module = m_Own.GetModule())
            module->PrintError(text, 0);
    }

    // A member template and a method that is none are two overloads, not
    // versions of one method. True after the error.
    bool CheckTemplate()
    {
        bool const own = IsMemberTemplate(m_Decl);
        // Equal when both are member templates or neither is.
        if (own == IsMemberTemplate(m_LowerDecl))
            return false;
        Error("the refinement " + m_Key + (own ? Str(" is a member template") : Str(" is no template")) +
              ", but the version it refines at " + m_LowerWhere + (own ? Str(" is none") : Str(" is one")) +
              ": a refinement keeps the template head of the method it refines; write it as that one is written, "
              "or give the new method another name");
        return true;
    }

    void CheckReturnType()
    {
        // Constructors and destructors have no return type to compare.
        if (m_Own.IsConstructor() || m_Own.IsDestructor())
            return;
        // E.g. `virtual unsigned` over `unsigned int` passes here: both give `unsigned int`.
        if (ReturnType(m_Own) == ReturnType(m_Lower))
            return;
        // The same type through an alias of the class.
        if (m_pAliases && !m_pAliases->empty()) {
            // Aliases are expanded in the raw types, before stripping, with the module's name as
            // the class. E.g. with `using Size = unsigned long;` in some layer, `Stack::Size` over
            // `unsigned long int` passes: both end as `unsigned long`.
            Str cls = m_Own.GetModule() ? m_Own.GetModule()->GetName() : Str();
            if (FundamentalSpelled(StrippedReturnType(ExpandAliases(m_Own.GetReturnType(), *m_pAliases, cls))) ==
                FundamentalSpelled(StrippedReturnType(ExpandAliases(m_Lower.GetReturnType(), *m_pAliases, cls))))
                return;
        }
        // The messages show the types stripped, but not respelled or expanded; an empty type reads
        // `nothing`.
        Str own = ReturnTypeWritten(m_Own);
        Str lower = ReturnTypeWritten(m_Lower);
        Error("the refinement " + m_Key + " returns " + (own.IsEmpty() ? Str("nothing") : "`" + own + "`") +
              ", but the version it refines at " + m_LowerWhere + " returns " +
              (lower.IsEmpty() ? Str("nothing") : "`" + lower + "`") +
              ": the callers of either would get another type; write the return type of the refined version");
    }

    void CheckStatic()
    {
        if (m_Own.IsStatic() == m_Lower.IsStatic())
            return;
        Error(Str("the refinement ") + m_Key + (m_Own.IsStatic() ? " is static" : " is not static") +
              ", but the version it refines at " + m_LowerWhere + (m_Lower.IsStatic() ? " is" : " is not") +
              ": a refinement cannot add or drop `static`; " +
              (m_Own.IsStatic() ? "leave out `static` here" : "write `static` here too"));
    }

    void CheckAccess()
    {
        int own = Narrowness(m_OwnAccess);
        int lower = Narrowness(m_LowerAccess);
        // Only narrowing fails: a public refinement of a protected version passes, a private
        // refinement of a public one is reported. An access outside the three is not judged.
        if (own < 0 || lower < 0 || own <= lower)
            return;
        Error(Str("the refinement ") + m_Key + " is " + AccessName(m_OwnAccess) + ", but the version it refines at " +
              m_LowerWhere + " is " + AccessName(m_LowerAccess) +
              ": the lower version stays callable as it was, so a refinement cannot narrow the access; declare it " +
              AccessName(m_LowerAccess) + " here, or narrow it in the lower layer");
    }

    // A lower version without body: a pure virtual one, or one that no
    // layer defines (a definition after the class in another layer that
    // gives it its body counts as its own).
    void CheckBodylessCall()
    {
        // A pure virtual version with a body after the class keeps it.
        bool pure = IsPure(m_LowerDecl);
        // With a definition the lower version has a body to run, pure or not; `pure` only picks
        // the wording of the error below.
        if (m_Lower.GetDef())
            return;
        // This version's definition from its info, else from its declaration node; without either
        // SuperCallOf finds nothing and nothing is reported.
        NodeFuncDef* def = m_Own.GetDef() ? m_Own.GetDef() : m_Decl.GetDef();
        Lex::Token* super = SuperCallOf(def, m_Own.GetStrName());
        if (!super)
            return;
        // Reported at the `super` token, not at the declaration.
        Error("super::" + m_Own.GetStrName() + "(..) in " + m_Key + " calls the version at " + m_LowerWhere +
                  (pure ? Str(", which is pure virtual: it has no body to run; remove the call")
                        : Str(", which its layer only declares: it has no body to run; remove the call, or define "
                              "that version in its layer")),
              super);
    }
};

// What a module's access labels give its members: the members before the
// first label of a `refines class` continue the access the part below ends
// with; the others have what the parser gave them.
struct ModuleAccess {
    // The tokens before the first label, when they continue the part below.
    std::unordered_set<Lex::Token*> m_Leading;
    // The access the leading tokens get: the start ReadAccess works out, which is the part below's
    // m_End when this part continues it.
    AccessTypes m_Continued = ACCESS_NONE;
    // The access the module's part ends with.
    AccessTypes m_End = ACCESS_NONE;
};

AccessTypes LabelAccess(Lex::Token& t)
{
    switch (t.type) {
    case Lex::TOK_PUBLIC:
        return ACCESS_PUBLIC;
    case Lex::TOK_PROTECTED:
        return ACCESS_PROTECTED;
    case Lex::TOK_PRIVATE:
        return ACCESS_PRIVATE;
    default:
        return ACCESS_NONE;
    }
}

// The keyword token of the main class's head; null when the module has no main class, or its head
// or keyword is missing.
Lex::Token* ClassKey(FOPModule& module)
{
    NodeClassDecl* head = module.GetMainClass() ? module.GetMainClass()->GetClassDecl() : nullptr;
    NodeKeyword* key = head ? head->GetKey() : nullptr;
    return key ? key->GetToken() : nullptr;
}

// below: the module under this one, null for the lowest.
void ReadAccess(FOPModule& module, FOPModule* below, ModuleAccess const* belowAccess, ModuleAccess& access)
{
    Lex::Token* key = ClassKey(module);
    // As in C++: a `class` key starts private, any other key public.
    AccessTypes start = key && key->type == Lex::TOK_CLASS ? ACCESS_PRIVATE : ACCESS_PUBLIC;
    // Only a `class` layer continues, when neither it nor the one below is a mixin and the part
    // below was read; a layer with any other key starts public, whatever the one below ended with.
    bool continues = below && belowAccess && !module.IsMixin() && !below->IsMixin() && key &&
                     key->type == Lex::TOK_CLASS;
    if (continues)
        start = belowAccess->m_End;
    access.m_Continued = start;
    access.m_End = start;
    NodeBlock* body = module.GetMainClass() ? module.GetMainClass()->GetBody() : nullptr;
    Lex::Token* open = body ? body->GetFirstToken() : nullptr;
    Lex::Token* close = body ? body->GetLastToken() : nullptr;
    // Example: the layer below ends with `public:`; this body opens with `void g();` then
    // `private:`. The tokens of `void g();` are leading, so g counts as public, though a plain
    // `class` body would make it private.
    bool leading = continues;
    int depth = 0;
    for (Lex::Token* t = open ? open->next() : nullptr; t && t != close; t = t->next()) {
        if (t->type == Lex::TOK_OPEN_CURLY)
            ++depth;
        else if (t->type == Lex::TOK_CLOSE_CURLY)
            --depth;
        // Only labels at the body's own depth count; one in a nested class sits at depth 1, since
        // its `{` raised the depth before the test.
        AccessTypes label = depth == 0 ? LabelAccess(*t) : ACCESS_NONE;
        if (label != ACCESS_NONE) {
            Lex::Token* colon = TokenScan::NextSignificant(t);
            // A label needs its `:` next, so an access word anywhere else does not end the leading
            // part.
            if (colon && colon->type == Lex::TOK_COLON) {
                access.m_End = label;
                leading = false;
            }
        }
        // Once leading is false it stays false; every token before the first label, nested ones
        // included, goes into m_Leading.
        if (leading)
            access.m_Leading.insert(t);
    }
}

AccessTypes EffectiveAccess(FuncInfo& f, NodeFuncDecl& decl, ModuleAccess const* access)
{
    Lex::Token* name = HeadToken(decl);
    // The head token stands for the member: when it lies before the first label of a continuing
    // part, the continued access wins over the one the parser gave.
    if (access && name && access->m_Leading.count(name))
        return access->m_Continued;
    return f.GetAccess();
}

// name(types) qualifiers.
Str MethodKey(FuncInfo& f)
{
    // The same key as Checker's; Check matches versions across layers by this text, e.g. the
    // out-of-class definitions gathered in definedAfter.
    Str key = f.GetStrName() + "(" + (f.GetParams() ? f.GetParams()->TypesAsString() : Str()) + ")";
    if (!f.GetQualifiers().IsEmpty())
        key += " " + f.GetQualifiers();
    return key;
}

// A default argument on the definition after the class of a method that
// has versions in other layers stays with this layer's renamed version:
// the composed method takes its default arguments from the declarations in
// the class. False after the error.
bool CheckDefinitionDefaults(NodeFuncDecl& definition, FuncInfo& f)
{
    FuncInfo* other = f.GetRefined() ? f.GetRefined() : f.GetRefining();
    NodeFuncDecl* otherDecl = other ? other->GetDecl() : nullptr;
    NodeFuncDecl* declared = f.GetDecl();
    // Checked only when another layer has a version (refined below or refining above) and the
    // method has an in-class declaration; methods with an AOP type are left out.
    if (!otherDecl || !declared || f.GetAopType() != AOPInfo::AOP_NONE)
        return true;
    Defaults given;
    // Collected into an empty set with a handler that does nothing: any default here is an error,
    // whatever the declaration in the class says.
    AddDefaults(definition, given, [](int, Str const&, Lex::Token*) {});
    NodeFuncParams* params = definition.GetParams();
    Array<Lex::Token*> ends = params ? params->GetDeclaratorEnds() : Array<Lex::Token*>();
    // Stops at the first parameter with a default: one error per definition, reported at that
    // parameter's declarator end, else at the definition's head.
    for (size_t i = 0; i < given.m_Values.size(); ++i) {
        if (given.m_Values[i].IsEmpty())
            continue;
        Str key = MethodKey(f);
        Str text;
        text.Format("parameter %d of %s has the default argument `%s` on its definition after the class, while "
                    "%s%s%s: the composed method takes its default arguments from the declarations in the class, "
                    "and this one would be lost; write it on the declaration at %s instead",
                    static_cast<int>(i) + 1, key.GetBuffer(), given.m_Values[i].GetBuffer(),
                    f.GetRefined() ? "it refines the version at " : "the version at ", Where(*otherDecl).GetBuffer(),
                    f.GetRefined() ? "" : " refines it", Where(*declared).GetBuffer());
        Lex::Token* at = static_cast<int>(i) < ends.GetCount() && ends[static_cast<int>(i)]
                             ? ends[static_cast<int>(i)]
                             : HeadToken(definition);
        if (at)
            ErrorLog::OnError(text, *at);
        return false;
    }
    return true;
}

// Whether a version has a body: in its class, after it (also `= default`
// there), or after the class of another layer.
bool HasBody(TransformedModule& cls, FuncInfo& f, NodeFuncDecl& decl)
{
    // Each of these leaves the composed chain something to call: a definition, `= default` or `=
    // delete` in the class, a pure declaration, or a definition the composed class records for
    // another layer.
    if (f.GetDef() || SyntaxEdit::DefaultedOrDeleted(decl) || IsPure(decl) || cls.GetDefinitionsElsewhere(f))
        return true;
    FOPModule* module = f.GetModule();
    SimpleTU* tu = module ? module->GetParseUnit() : nullptr;
    // Also an out-of-class `= default` or `= delete` in the version's own module, found among its
    // unit's declarations by their info.
    for (int i = 0; tu && i < tu->GetFuncDecls().GetCount(); ++i) {
        NodeFuncDecl* other = tu->GetFuncDecls()[i];
        if (other != &decl && other->GetInfo() == &f && other->IsQualified() && SyntaxEdit::DefaultedOrDeleted(*other))
            return true;
    }
    return false;
}

} // namespace

bool RefinedMethods::Check(TransformedModule& cls)
{
    Array<FOPModule*>& modules = cls.GetModules();
    std::unordered_map<FOPModule const*, ModuleAccess> accesses;
    std::unordered_map<FuncInfo const*, Defaults> defaults;
    bool ok = true;
    Aliases aliases;
    // One alias map for all C++ layers with a main class; as emplace keeps the first, a name
    // aliased in several layers keeps the lowest layer's type.
    for (int m = 0; m < modules.GetCount(); ++m)
        if (!modules[m]->IsJavaLike() && modules[m]->GetMainClass())
            ReadAliases(*modules[m], aliases);
    // The methods defined after the class in some layer, by their keys.
    std::unordered_set<std::string> definedAfter;
    // Gathered from every module before any check, so a refinement defined after the class in a
    // higher layer is already known when its declaration is checked.
    for (int m = 0; m < modules.GetCount(); ++m) {
        SimpleTU* tu = modules[m]->GetParseUnit();
        for (int i = 0; tu && i < tu->GetFuncDecls().GetCount(); ++i) {
            NodeFuncDecl* decl = tu->GetFuncDecls()[i];
            FuncInfo* f = decl ? decl->GetInfo() : nullptr;
            if (f && decl->IsQualified())
                definedAfter.insert(MethodKey(*f).GetBuffer());
        }
    }
    // From the lowest up: ReadAccess needs the end access of the module under this one, and
    // defaults[lower] must be filled before the version above reads it.
    for (int m = 0; m < modules.GetCount(); ++m) {
        FOPModule& module = *modules[m];
        SimpleTU* tu = module.GetParseUnit();
        if (!tu || module.IsJavaLike() || !module.GetMainClass())
            continue;
        // below is the module right under this one in the array even when that one was skipped; it
        // then has no entry in accesses, and this module starts from its own default access.
        FOPModule* below = m > 0 ? modules[m - 1] : nullptr;
        // Elements stay where they are when the map grows; iterators do not.
        auto found = below ? accesses.find(below) : accesses.end();
        ModuleAccess const* belowAccess = found != accesses.end() ? &found->second : nullptr;
        ModuleAccess& access = accesses[&module];
        ReadAccess(module, below, belowAccess, access);
        // A mixin's access is still recorded, since a refinement above looks up the access of its
        // lower version's module; the mixin's own methods are not checked.
        if (module.IsMixin())
            continue;
        for (int i = 0; i < tu->GetFuncDecls().GetCount(); ++i) {
            NodeFuncDecl* decl = tu->GetFuncDecls()[i];
            FuncInfo* own = decl ? decl->GetInfo() : nullptr;
            // An out-of-class definition (not the declaration the info holds) is checked for
            // default arguments only.
            if (own && own->GetDecl() != decl && decl->IsQualified() && !CheckDefinitionDefaults(*decl, *own))
                ok = false;
            // Each method once, at its declaration in the class.
            if (!own || own->GetDecl() != decl || decl->IsQualified() || own->GetAopType() != AOPInfo::AOP_NONE)
                continue;
            FuncInfo* lower = own->GetRefined();
            NodeFuncDecl* lowerDecl = lower ? lower->GetDecl() : nullptr;
            // The lowest version starts the chain of defaults; with nothing below, no value can
            // conflict.
            if (!lowerDecl) {
                AddDefaults(*decl, defaults[own], [](int, Str const&, Lex::Token*) {});
                continue;
            }
            // When the lower version's module has no entry, EffectiveAccess gets null and keeps
            // the access the parser gave.
            auto lowerAccess = lower->GetModule() ? accesses.find(lower->GetModule()) : accesses.end();
            Checker checker(*decl, *own, *lower, *lowerDecl, EffectiveAccess(*own, *decl, &access),
                            EffectiveAccess(*lower, *lowerDecl,
                                            lowerAccess != accesses.end() ? &lowerAccess->second : nullptr));
            // The map outlives the checker, which keeps only a pointer to it.
            checker.SetAliases(&aliases);
            checker.Run();
            // Runs even when Run stopped at a template error.
            checker.CheckChainedBody(HasBody(cls, *lower, *lowerDecl));
            // Only the top version can lack a body this way: no in-class definition, no version
            // refining it, and no layer defining its key after the class.
            if (!own->GetDef() && !own->GetRefining() && !definedAfter.count(MethodKey(*own).GetBuffer()))
                checker.CheckUndefined();
            // The lower version's defaults are copied, so its own entry stays as it was; this
            // version's sum is stored for the layer above. E.g. `f(int = 1, int)` then `f(int, int
            // = 5)` give {1, 5}, and a third layer's `f(int = 2, int)` is reported for parameter
            // 1.
            auto lowerDefaults = defaults.find(lower);
            Defaults versions = lowerDefaults != defaults.end() ? lowerDefaults->second : Defaults();
            checker.CheckDefaultArguments(versions);
            defaults[own] = std::move(versions);
            // Once any check failed, ok stays false to the end.
            ok = ok && !checker.Failed();
        }
    }
    return ok;
}
