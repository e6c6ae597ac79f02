/*
 * Reads the heads of classes, structs, unions, enums, namespaces, aspects and interfaces on top of
 * the base parser. A class key becomes a keyword node tied to a preceding `refines` and class
 * modifier. An identifier right after a key becomes the class name, while export macros, attribute
 * calls and `final` are passed over or replace it. A `:` or `{` then makes the definition through
 * AddClass, which checks the words before the key and then parses the base list. OnNewBlock gives
 * the definition its body and enters a class or aspect scope, and each malformed head ends in a
 * fatal error that says how to write it.
 */
#include "parser/CClassHeadParser.h"

#include "parser/CParserState.h"
#include "parser/NodeBaseClass.h"
#include "parser/NodeBrace.h"
#include "parser/NodeClassDecl.h"
#include "parser/NodeClassDef.h"
#include "parser/NodeID.h"
#include "parser/NodeKeyword.h"
#include "parser/NodeTemplateDef.h"
#include "parser/NodeType.h"
#include "parser/Scope.h"
#include "parser/TokenScan.h"
#include "base/Str.h"
#include "scanner/LineEnd.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

namespace {

bool IsClassKeyType(int type)
{
    // Unlike IsClassKey of the statement, `enum` and `namespace` do not count here.
    return type == Lex::TOK_CLASS || type == Lex::TOK_STRUCT || type == Lex::TOK_UNION || type == Lex::TOK_ASPECT
        || type == Lex::TOK_INTERFACE;
}

bool IsAccessType(int type)
{
    return type == Lex::TOK_PRIVATE || type == Lex::TOK_PROTECTED || type == Lex::TOK_PUBLIC
        || type == Lex::TOK_MIXIN;
}

bool IsWhite(Lex::Token const* token)
{
    return token->language == Lex::Token::white_id
        || (token->flags & (Lex::Token::comment_flag | Lex::Token::unread_branch_flag)) != 0;
}

bool IsFinal(Lex::Token const* token)
{
    return token && token->type == Lex::TOK_ID && strcmp(token->text->text, "final") == 0;
}

// Export macros are written in capitals (API_EXPORT, Q_DECL_EXPORT).
bool LooksLikeMacro(Lex::Token const* token)
{
    // No lowercase letter and at least one capital: `API_EXPORT` and `X2` pass, while `_` (no
    // capital) and `__attribute__` (lowercase letters) fail.
    bool letter = false;
    for (char const* c = token->text->text; *c; ++c) {
        if (*c >= 'a' && *c <= 'z')
            return false;
        letter = letter || (*c >= 'A' && *c <= 'Z');
    }
    return letter;
}

// `B<T{}>`: a braced temporary among template arguments, known by the `,`
// or `>` after its `}`; a `{` that an argument list left open starts the
// class body instead.
Lex::Token* BracedArgumentEnd(Lex::Token* open)
{
    // Returns the `}` only when the brace is matched and followed by `,`, `>` or `>>`; in `B<T{}>`
    // the `}` is followed by `>`. It returns null at an unmatched brace, at the end of the file,
    // or before anything else.
    Lex::Token* close = TokenScan::MatchingBracket(open);
    Lex::Token* next = close ? TokenScan::NextSignificant(close) : nullptr;
    if (!next)
        return nullptr;
    int type = next->type;
    return type == Lex::TOK_COMMA || type == Lex::TOK_GREATER || type == Lex::TOK_RSH ? close : nullptr;
}

bool IsSignificant(Lex::Token const* token)
{
    return !IsWhite(token);
}

// Words that may stand before a class key besides keywords: C++ specifiers
// the scanner reads as names, and the modifiers of Java, C# and C++/CLI.
// A token before `refines` that belongs to a declaration of its own: an
// operator, a literal, or a keyword that is no template head or modifier.
bool EndsADeclaration(Lex::Token const& t)
{
    // A template head, an access word and `static` may stand before `refines`. `=`, `,`, `*`, `&`,
    // literals and any other keyword show a declaration of its own.
    switch (t.type) {
    case Lex::TOK_TEMPLATE:
    case Lex::TOK_PUBLIC:
    case Lex::TOK_PRIVATE:
    case Lex::TOK_PROTECTED:
    case Lex::TOK_STATIC:
        return false;
    case Lex::TOK_ASSIGN:
    case Lex::TOK_COMMA:
    case Lex::TOK_MUL:
    case Lex::TOK_AND:
        return true;
    default:
        return TokenScan::IsLiteral(t.type) || t.language == Lex::Token::keyword_id;
    }
}

bool IsModifierWord(char const* word)
{
    static char const* const words[] = {"abstract", "constexpr", "file", "final", "internal", "non",
                                        "partial", "readonly", "record", "ref", "sealed", "slice",
                                        "strictfp", "thread_local", "unsafe", "value"};
    for (char const* w : words)
        if (strcmp(word, w) == 0)
            return true;
    return false;
}

// True when word is the target or one or two edits (a letter added, left
// out, changed, or two neighbours swapped) away from it, letter case aside.
bool IsCloseTo(char const* word, char const* target)
{
    // An edit distance in which a swap of neighbours counts as one step, with letter case ignored.
    // `refiens` against `refines` gives 1 through the swap step, and `clas` against `class` gives
    // 1.
    size_t n = strlen(word);
    size_t m = strlen(target);
    // Lengths that differ by more than two cannot be within two edits, so the table is not built.
    if (n + 2 < m || m + 2 < n)
        return false;
    std::vector<std::vector<size_t>> d(n + 1, std::vector<size_t>(m + 1));
    for (size_t i = 0; i <= n; ++i)
        d[i][0] = i;
    for (size_t j = 0; j <= m; ++j)
        d[0][j] = j;
    auto lower = [](char c) { return static_cast<char>(tolower(static_cast<unsigned char>(c))); };
    for (size_t i = 1; i <= n; ++i) {
        for (size_t j = 1; j <= m; ++j) {
            size_t cost = lower(word[i - 1]) == lower(target[j - 1]) ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // A swap of two neighbouring letters costs one edit, not two.
            if (i > 1 && j > 1 && lower(word[i - 1]) == lower(target[j - 2]) && lower(word[i - 2]) == lower(target[j - 1]))
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[n][m] <= 2;
}

bool KeywordIs(NodeKeyword* keyword, int type)
{
    Lex::Token* token = keyword ? keyword->GetToken() : nullptr;
    return token && token->type == type;
}

} // namespace

bool CClassHeadParser::ProcessToken()
{
    // The base parser comes first, so blocks, `;`, templates and attributes are handled before any
    // class key.
    if (CBaseParser::ProcessToken())
        return true;
    Lex::Token* token = m_State.GetCursor().GetActToken();
    if (!token)
        return false;
    // `auto f() -> struct tm;`: after the arrow the key only names a type.
    Lex::Token* before = m_State.GetCursor().GetLastSignificantToken();
    int const type = m_State.GetCursor().GetActTokenType();
    // After `->` a class key only names a return type. It is consumed without a keyword node, so
    // no class head begins.
    if (before && before->type == Lex::TOK_PTS
        && (type == Lex::TOK_CLASS || type == Lex::TOK_STRUCT || type == Lex::TOK_UNION || type == Lex::TOK_ENUM))
        return true;
    switch (m_State.GetCursor().GetActTokenType()) {
    case Lex::TOK_CLASS:
    case Lex::TOK_STRUCT:
        // `enum class E` and `enum struct E` are enumerations, not classes.
        if (KeywordIs(IsLastNodeKeyword(), Lex::TOK_ENUM))
            return true;
        AddClassKey();
        return true;
    case Lex::TOK_ENUM:
    case Lex::TOK_NAMESPACE:
    case Lex::TOK_UNION:
    case Lex::TOK_ASPECT:
    case Lex::TOK_INTERFACE:
        AddClassKey();
        return true;
    case Lex::TOK_PRIVATE:
    case Lex::TOK_PROTECTED:
    case Lex::TOK_PUBLIC:
    case Lex::TOK_MIXIN:
        // The state is told of the access word, and the class modifier node is kept, where
        // AddClassKey can find it in the window just before the key.
        m_State.GetClassState().OnAccessModifier(static_cast<Lex::CTokens>(m_State.GetCursor().GetActTokenType()));
        AddNode(*new NodeClassModifier(token));
        return true;
    case Lex::TOK_REFINES:
        // On a malformed head the `refines` token is consumed without a node; the fatal error has
        // already been reported.
        if (!CheckRefinementHead())
            return true;
        AddKeyword(*new NodeKeyword(token));
        return true;
    case Lex::TOK_EXTENDS:
    case Lex::TOK_IMPLEMENTS:
        // `extends` and `implements` are consumed without adding any node.
        return true;
    default:
        return false;
    }
}

void CClassHeadParser::AddClassKey()
{
    NodeKeyword* key = new NodeKeyword(m_State.GetCursor().GetActToken());
    NodeKeyword* refines = m_State.GetStatement().GetLastKeyword();
    // `back` counts from the newest node in the window. With `refines` just before the key, the
    // modifier of `public refines class A` lies one node further back.
    int back = 1;
    if (refines && refines->GetToken() && refines->GetToken()->type == Lex::TOK_REFINES) {
        key->SetRefines(refines);
        back = 2;
    }
    Node* before = m_State.GetWindow().GetLastNode(back);
    if (before && before->GetKind() == NT_CLASS_MODIFIER)
        key->SetClassModifier(static_cast<NodeClassModifier*>(before));
    AddKeyword(*key);
}

bool CClassHeadParser::CheckRefinementHead()
{
    Lex::Token* refines = m_State.GetCursor().GetActToken();
    Lex::Token* key = PeekSignificant();
    Str text;
    // Checks the token after `refines` in order: that one exists, that it is not `template`, not a
    // `refines S(..)` method form in Java-like sources, not an enum or record there, and a class
    // key. It then checks that a name, `[` or `::` follows the key. Each failure reports a fatal
    // error at `refines` and returns false.
    if (!key) {
        m_State.OnFatalError("'refines' without a class head after it: a refinement is written "
                             "'refines class <Name> { ... };'",
                             refines);
        return false;
    }
    if (key->type == Lex::TOK_TEMPLATE) {
        m_State.OnFatalError("'refines' is followed by 'template': the template head comes first; write "
                             "'template <...> refines class <Name> { ... };'",
                             refines);
        return false;
    }
    // AHEAD's Jak marks a refined constructor or method `refines S(..)`.
    Lex::Token* open = key->type == Lex::TOK_ID ? key->next() : nullptr;
    while (open && !IsSignificant(open))
        open = open->next();
    // In Java-like sources a name directly followed by `(` is the method form and is rejected.
    if (m_State.IsJavaLike() && open && open->type == Lex::TOK_OPEN_ROUND) {
        text.Format("'refines %s(..)' marks a refined constructor or method in AHEAD's Jak, not here: write it "
                    "without 'refines'; a method with the name and parameter types of a lower one refines it, "
                    "and the constructors of all layers are chained",
                    key->text->text);
        m_State.OnFatalError(text, refines);
        return false;
    }
    bool const standsAlone = key->type == Lex::TOK_ENUM || (key->text && strcmp(key->text->text, "record") == 0);
    if (m_State.IsJavaLike() && standsAlone) {
        // Only classes and interfaces are composed.
        text.Format("'refines %s': %s is not refined, it stands alone in its module; write all of it in the "
                    "module that introduces it",
                    key->text->text, key->type == Lex::TOK_ENUM ? "an enum" : "a record");
        m_State.OnFatalError(text, refines);
        return false;
    }
    if (!IsClassKeyType(key->type) && key->type != Lex::TOK_UNION) {
        text.Format("'refines' is followed by '%s', not by a class key: a refinement is written "
                    "'refines class <Name> { ... }%s'",
                    key->text->text, m_State.IsJavaLike() ? "" : ";");
        // A near miss such as `clas` gets a suggestion of `class`.
        if (key->type == Lex::TOK_ID && IsCloseTo(key->text->text, "class"))
            text += " (did you mean 'class'?)";
        m_State.OnFatalError(text, refines);
        return false;
    }
    Lex::Token* name = key->next();
    while (name && !IsSignificant(name))
        name = name->next();
    // `[` lets an attribute stand before the name, and `::` a qualified name, which
    // CheckRefinedName then rejects.
    if (!name || (name->type != Lex::TOK_ID && name->type != Lex::TOK_OPEN_SQUARE
                  && name->type != Lex::TOK_COLON_COLON)) {
        text.Format("'refines %s' without a class name: write the name of the class it refines after '%s'",
                    key->text->text, key->text->text);
        m_State.OnFatalError(text, refines);
        return false;
    }
    return CheckRefinedName(*refines, *key, *name);
}

bool CClassHeadParser::CheckRefinedName(Lex::Token& refines, Lex::Token& key, Lex::Token& name)
{
    // The head up to its body: brackets are passed over whole; a `::` or,
    // in C++, a `<` before the base list qualifies or specializes the name.
    Str const refinesKey = "'refines " + Str(key.text->text) + " ";
    // Walks the significant tokens from the name to the body's `{`. Example: for `refines class
    // N::A {`, the `::` check runs on to A, so `plain` is A, and the message quotes `'refines
    // class N::A'` and suggests `refines class A { ... };`.
    bool bases = false;
    // Running out of tokens leaves the loop with true.
    for (Lex::Token* t = &name; t; t = TokenScan::NextSignificant(t)) {
        int type = t->type;
        if (type == Lex::TOK_OPEN_CURLY)
            return true;
        Str text;
        if (type == Lex::TOK_SEMI_COLON || type == Lex::TOK_CLOSE_CURLY) {
            Str head = HeadText(&name, t);
            text = refinesKey + head + "' without a body: a refinement adds the members of its body to the class; write "
                   + refinesKey + head + (m_State.IsJavaLike() ? " { ... }'" : " { ... };'");
        } else if (type == Lex::TOK_COLON) {
            bases = true;
        } else if (!bases && type == Lex::TOK_COLON_COLON) {
            Lex::Token* last = t;
            for (Lex::Token* n = TokenScan::NextSignificant(t); n; n = TokenScan::NextSignificant(n)) {
                if (n->type != Lex::TOK_ID && n->type != Lex::TOK_COLON_COLON)
                    break;
                last = n;
            }
            Str plain = last->type == Lex::TOK_ID ? Str(last->text->text) : Str("<Name>");
            text = refinesKey + HeadText(&name, last->next())
                   + "' names its class with a qualified name: a refinement names the class of its own module by "
                     "its plain name; write "
                   + refinesKey + plain + " { ... };' in the module " + plain
                   + ", inside the namespace the class lies in. A class nested in another is no module's class: "
                     "change it in the module that introduces the class around it";
        } else if (!bases && type == Lex::TOK_LESS && !m_State.IsJavaLike()) {
            Lex::Token* close = TokenScan::FindAngleClose(t);
            text = refinesKey + HeadText(&name, close ? close->next() : t->next())
                   + "' names template arguments: a refinement refines the class template as a whole; write "
                     "'template <...> "
                   + (refinesKey.GetBuffer() + 1) + HeadText(&name, t)
                   + " { ... };' with the template head of the class, and a specialization after the class in the "
                     "module that introduces it";
        } else if (type == Lex::TOK_OPEN_ROUND || type == Lex::TOK_OPEN_SQUARE) {
            // A round or square group is stepped over whole, so nothing inside it is taken for a
            // body or a qualifier.
            if (Lex::Token* close = TokenScan::MatchingBracket(t))
                t = close;
        }
        if (!text.IsEmpty()) {
            m_State.OnFatalError(text.GetBuffer(), &refines);
            return false;
        }
    }
    // The end of the file cuts the head off: the driver reports it.
    return true;
}

Str CClassHeadParser::HeadText(Lex::Token* first, Lex::Token* end)
{
    // `A : public N::B<T, U>`: a blank between tokens, except inside a
    // qualified name and inside brackets.
    Str text;
    char const* last = nullptr;
    // Joins the significant, non-directive tokens from `first` up to but not including `end`. A
    // blank goes between words, except after `::`, `<`, `(`, `[` and before `::`, `<`, `>`, `,`,
    // `)`, `]`. The tokens of `A : public N::B<T, U>` give back exactly that text.
    for (Lex::Token* t = first; t && t != end; t = t->next()) {
        if (!IsSignificant(t) || t->language == Lex::Token::pre_id || !t->text)
            continue;
        char const* word = t->text->text;
        bool tight = !last || strcmp(last, "::") == 0 || strcmp(word, "::") == 0 || strchr("<([", last[0])
                     || strchr("<>,)]", word[0]);
        if (!tight)
            text += " ";
        text += word;
        last = word;
    }
    return text;
}

void CClassHeadParser::CheckWordsBeforeKey(NodeKeyword& key)
{
    // Checks the words from the statement start to the key, or to its `refines`, and reports the
    // first one that fits no head. The walk ends quietly at `;`, `{`, `}` or `requires`.
    Lex::Token* stop = key.GetRefines() ? key.GetRefines()->GetToken() : key.GetToken();
    Lex::Token* start = m_State.GetCursor().GetStatementStart();
    if (!stop || !start)
        return;
    bool directive = false;
    bool annotation = false;
    std::vector<int> groups; // the open (, [ and < passed over
    for (Lex::Token* t = start; t && t != stop; t = t->next()) {
        if (t->language == Lex::Token::pre_id)
            directive = true;
        if (directive) {
            // A directive line goes on until a white-space token that holds a line end.
            directive = !(t->language == Lex::Token::white_id && Lex::has_line_end(t->text->text));
            continue;
        }
        if (!IsSignificant(t) || t->language == Lex::Token::dir_id)
            continue;
        int type = t->type;
        if (type == Lex::TOK_SEMI_COLON || type == Lex::TOK_OPEN_CURLY || type == Lex::TOK_CLOSE_CURLY)
            return;
        // Inside `(` or `[`, a `<` or `>` is a comparison, not an angle bracket.
        bool inBrackets = !groups.empty() && groups.back() != Lex::TOK_LESS;
        if (type == Lex::TOK_OPEN_ROUND || type == Lex::TOK_OPEN_SQUARE || (type == Lex::TOK_LESS && !inBrackets)) {
            groups.push_back(type);
            continue;
        }
        if (type == Lex::TOK_CLOSE_ROUND || type == Lex::TOK_CLOSE_SQUARE) {
            // Angle brackets left open inside go with the group.
            while (!groups.empty() && groups.back() == Lex::TOK_LESS)
                groups.pop_back();
            if (!groups.empty())
                groups.pop_back();
            continue;
        }
        if ((type == Lex::TOK_GREATER || type == Lex::TOK_RSH) && !inBrackets) {
            // `>` closes one angle group and `>>` closes two; a group stack that is already empty
            // just stays empty.
            for (int n = type == Lex::TOK_RSH ? 2 : 1; n > 0 && !groups.empty(); --n)
                groups.pop_back();
            continue;
        }
        if (!groups.empty())
            continue;
        if (type == Lex::TOK_AT || type == Lex::TOK_DOT) {
            // `@Deprecated`, `@java.lang.Deprecated`: an annotation's name.
            annotation = true;
            continue;
        }
        char const* word = t->text ? t->text->text : "";
        // In sources that are not Java-like, a specifier before `refines` is reported. When the
        // words before it look like a declaration, it is left to the checks below, which report a
        // missing `;` instead.
        if (key.GetRefines() && !m_State.IsJavaLike() && IsSpecifierBeforeRefines(t) && !NamesBefore(t, stop)) {
            // The composed class takes the head of the module introducing
            // it: a specifier here would stand before that head.
            Lex::Token* name = TokenScan::NextSignificant(key.GetToken());
            Str text;
            text.Format("'%s' before 'refines %s %s': a refinement adds members to its class and declares "
                        "nothing else; write 'refines %s %s { ... };' without it, and the class's specifiers in "
                        "the module that introduces it",
                        word, key.GetToken()->text->text, name ? name->text->text : "", key.GetToken()->text->text,
                        name ? name->text->text : "");
            m_State.OnFatalError(text, t);
            return;
        }
        if (type != Lex::TOK_ID) {
            annotation = false;
            // Example: `using X = int` followed by `refines class A {` stops at `=`, and the
            // message gives the line of `refines`, or 0 when it has no location.
            if (key.GetRefines() && !m_State.IsJavaLike() && EndsADeclaration(*t)) {
                // `using X = int` + `refines class A {`: a `;` missing.
                Str text;
                text.Format("'%s' before 'refines' on line %d: a declaration before the refinement has no ';'; end "
                            "it with ';'",
                            t->text->text, stop->location.empty() ? 0 : stop->location.line());
                m_State.OnFatalError(text, t);
                return;
            }
            continue;
        }
        // A C++20 constraint stands between the template head and the key.
        if (strcmp(word, "requires") == 0)
            return;
        // The identifier right after `@` or `.` is an annotation's name and passes.
        if (annotation) {
            annotation = false;
            continue;
        }
        // The near-miss test comes before the modifier and macro tests, so `REFINES` or `refine`
        // is reported with a suggestion even though it would otherwise pass.
        bool close = IsCloseTo(word, "refines");
        if (!close && (IsModifierWord(word) || LooksLikeMacro(t) || word[0] == '_'))
            continue;
        Str text;
        // The class name in the message comes from the last token of the class name held by the
        // class state, or is empty when there is none.
        Str name = m_State.GetClassState().GetClassName() && m_State.GetClassState().GetClassName()->GetLastToken()
                       ? Str(m_State.GetClassState().GetClassName()->GetLastToken()->text->text)
                       : Str();
        text.Format("unknown word '%s' before the class head of %s", word, name.GetBuffer());
        if (close)
            text += ": did you mean 'refines'?";
        else
            text += ": only 'refines', a template head, attributes and modifiers may stand there";
        m_State.OnFatalError(text, t);
        return;
    }
}

bool CClassHeadParser::NamesBefore(Lex::Token* from, Lex::Token* stop)
{
    // `void f()` or `int x = 1` before `refines`: a declaration whose `;`
    // is missing, not a specifier of the refinement.
    for (Lex::Token* t = from; t && t != stop; t = t->next()) {
        // Examples: in `static int x refines class A`, `x` is such a name, and in `int x = 1` the
        // `=` alone is enough. Modifier words, macro-looking words and names beginning with `_` do
        // not count.
        if (!IsSignificant(t) || t->language == Lex::Token::pre_id || !t->text)
            continue;
        if (t->type == Lex::TOK_ASSIGN)
            return true;
        char const* word = t->text->text;
        if (t->type == Lex::TOK_ID && !IsModifierWord(word) && !LooksLikeMacro(t) && word[0] != '_')
            return true;
    }
    return false;
}

bool CClassHeadParser::IsSpecifierBeforeRefines(Lex::Token* t)
{
    // Attributes written as words with arguments (`alignas(8)`), names
    // with an underscore first (`__attribute__`), export macros and the
    // access words a class head may begin with pass.
    char const* word = t->text ? t->text->text : "";
    // A word must begin with a letter and must not be `template`, a macro-looking word or an
    // access word, and no `(` may follow it. It counts as a specifier when it is a keyword token
    // such as `static` or a modifier word such as `final`.
    if (!(std::isalpha(static_cast<unsigned char>(word[0]))) || t->type == Lex::TOK_TEMPLATE || LooksLikeMacro(t)
        || IsAccessType(t->type))
        return false;
    Lex::Token* next = TokenScan::NextSignificant(t);
    if (next && next->type == Lex::TOK_OPEN_ROUND)
        return false;
    return t->type != Lex::TOK_ID || IsModifierWord(word);
}

bool CClassHeadParser::IsHeadMacroCall(Lex::Token* name)
{
    // True for `NAME(...)` when the tokens after the calls and attributes begin a body, a base
    // list or `final`. `class ALIGN(8) X {` ends at `{`.
    Lex::Token* open = TokenScan::NextSignificant(name);
    if (!open || open->type != Lex::TOK_OPEN_ROUND)
        return false;
    Lex::Token* end = HeadNamesEnd(name);
    return end && (end->type == Lex::TOK_OPEN_CURLY || end->type == Lex::TOK_COLON || IsFinal(end));
}

bool CClassHeadParser::OnlyAttributesBetween(Lex::Token* from, Lex::Token* to)
{
    // Steps over `[[...]]` groups and `name(...)` groups from the token after `from`. The result
    // is true only when it lands exactly on `to`, so neighbouring tokens pass too. Any other
    // token, or an unmatched group, gives false.
    Lex::Token* t = from ? TokenScan::NextSignificant(from) : nullptr;
    while (t && t != to) {
        Lex::Token* next = TokenScan::NextSignificant(t);
        Lex::Token* open = nullptr;
        if (t->type == Lex::TOK_OPEN_SQUARE && next && next->type == Lex::TOK_OPEN_SQUARE)
            open = t;
        else if (t->type == Lex::TOK_ID && next && next->type == Lex::TOK_OPEN_ROUND)
            open = next;
        Lex::Token* close = open ? TokenScan::MatchingBracket(open) : nullptr;
        if (!close)
            return false;
        t = TokenScan::NextSignificant(close);
    }
    return t == to;
}

Lex::Token* CClassHeadParser::HeadNamesEnd(Lex::Token* name)
{
    // Passes plain identifiers, `[[...]]` groups, and the argument groups of macro-looking or
    // attribute names. It stops at `final` or at any other token, or gives null when a group is
    // unmatched. For `S f(int) {` it stops at the `(`.
    Lex::Token* t = name;
    while (t && !IsFinal(t)) {
        Lex::Token* close = nullptr;
        if (t->type == Lex::TOK_ID) {
            Lex::Token* next = TokenScan::NextSignificant(t);
            // `f(` of `struct S f(int) {` is no macro call.
            bool call = LooksLikeMacro(t) || IsAttributeName(t->text->text);
            if (!next || next->type != Lex::TOK_OPEN_ROUND || !call) {
                t = next;
                continue;
            }
            close = TokenScan::MatchingBracket(next);
        } else if (t->type == Lex::TOK_OPEN_SQUARE && TokenScan::NextSignificant(t)
                   && TokenScan::NextSignificant(t)->type == Lex::TOK_OPEN_SQUARE) {
            close = TokenScan::MatchingBracket(t);
        } else {
            break;
        }
        t = close ? TokenScan::NextSignificant(close) : nullptr;
    }
    return t;
}

NodeKeyword* CClassHeadParser::IsLastNodeKeyword()
{
    Node* last = m_State.GetWindow().GetNewest();
    // The newest node in the window when it is a keyword, else null.
    return last && last->GetKind() == NT_KEYWORD ? static_cast<NodeKeyword*>(last) : nullptr;
}

bool CClassHeadParser::LastKeywordIsClassKey() const
{
    NodeKeyword* key = m_State.GetStatement().GetLastKeyword();
    Lex::Token* token = key ? key->GetToken() : nullptr;
    return token && IsClassKeyType(token->type);
}

void CClassHeadParser::OnTokID()
{
    CParserState& state = m_State;
    Lex::Token* token = state.GetCursor().GetActToken();
    Lex::Token* before = state.GetCursor().GetLastSignificantToken();
    int pending = state.GetPendingName().GetCount();

    // namespace std VISIBILITY(default) {: a macro after the name.
    if (token && pending > 0 && before == state.GetPendingName().GetAt(pending - 1) && before->type == Lex::TOK_ID
        && KeywordIs(state.GetStatement().GetLastKeyword(), Lex::TOK_NAMESPACE)) {
        Lex::Token* next = PeekSignificant();
        if (next && next->type == Lex::TOK_OPEN_ROUND)
            SkipGroup(Lex::TOK_OPEN_ROUND, Lex::TOK_CLOSE_ROUND);
        return;
    }

    // Names before the class key (`PUSH_WARNINGS struct X`, an export
    // macro over the head) are none of the head's after it.
    if (pending > 0 && LastKeywordIsClassKey()) {
        Lex::Token* key = state.GetStatement().GetLastKeyword()->GetToken();
        Lex::Token* last = state.GetPendingName().GetAt(pending - 1);
        bool after = false;
        // The pending names count only when their last token lies between the key and this token.
        // Otherwise only the local count is set to 0; the pending list stays.
        for (Lex::Token* t = key; t && t != token && !after; t = t->next())
            after = t == last;
        if (!after)
            pending = 0;
    }

    // A macro call in a class head (`class LLVM_ALIGNAS(8) X`) names no
    // class: it is passed over with its arguments. Both names look like
    // macros, so that `struct S f(int) {` stays a function.
    NodeID* className = state.GetClassState().GetClassName();
    // A call is skipped only when the class name read so far is missing or looks like a macro too.
    if (token && pending == 0 && LastKeywordIsClassKey() && LooksLikeMacro(token)
        && (!className || LooksLikeMacro(className->GetLastToken())) && IsHeadMacroCall(token)) {
        SkipGroup(Lex::TOK_OPEN_ROUND, Lex::TOK_CLOSE_ROUND);
        return;
    }

    // A name after the class name (attributes may stand between): `final`,
    // or the real name when the first one was an export macro (class
    // API_EXPORT X : public B, class A_GSL_POINTER A_NODISCARD X). The last
    // name before the `{`, `:` or `final` is the class name. Before a `{`
    // the first name must look like a macro, so that in struct timeval tv{};
    // the name stays timeval.
    if (token && className && pending == 0 && before && OnlyAttributesBetween(className->GetLastToken(), token)
        && LastKeywordIsClassKey()) {
        // `final` is consumed with no node.
        if (IsFinal(token))
            return;
        Lex::Token* next = HeadNamesEnd(token);
        // A word in capitals after a name that is none (`class CV_EXPORTS_W
        // Kalman CV_FINAL : public B`) is a macro standing for `final` or an
        // attribute: the head keeps it, the name stays.
        bool const headEnd = next && (next->type == Lex::TOK_COLON || next->type == Lex::TOK_OPEN_CURLY || IsFinal(next));
        // When the head ends right after it, its argument group is skipped, if it has one, and the
        // class name stays.
        if (headEnd && LooksLikeMacro(token) && !LooksLikeMacro(className->GetLastToken())) {
            if (IsHeadMacroCall(token))
                SkipGroup(Lex::TOK_OPEN_ROUND, Lex::TOK_CLOSE_ROUND);
            return;
        }
        // `class API_EXPORT X : public B`: API_EXPORT was taken as the name, X is followed by `:`,
        // so X is read and becomes the class name. Before a `{` this happens only when the former
        // name looks like a macro.
        bool macro = next
            && (next->type == Lex::TOK_COLON || IsFinal(next)
                || (next->type == Lex::TOK_OPEN_CURLY && LooksLikeMacro(className->GetLastToken())));
        if (macro) {
            CRoundBlockParser::OnTokID();
            if (Node* name = state.CreateIDNode())
                state.GetClassState().SetClassName(static_cast<NodeID*>(name));
            return;
        }
        // Otherwise the former name is handed to the state as a type before this identifier is
        // read as an ordinary name.
        if (!LooksLikeMacro(className->GetLastToken()))
            state.TakeClassNameAsType(*className);
    }

    CRoundBlockParser::OnTokID();
    if (m_State.GetPendingName().GetCount() == 0)
        return;
    NodeKeyword* key = IsLastNodeKeyword();
    Lex::Token* keyToken = key ? key->GetToken() : nullptr;
    // The class name is set only when the newest node is a class key, that is, when the identifier
    // directly follows it, as in `class X`. `enum` is no class key here.
    if (keyToken && IsClassKeyType(keyToken->type)) {
        Node* name = m_State.CreateIDNode();
        m_State.GetClassState().SetClassName(name ? static_cast<NodeID*>(name) : nullptr);
    }
}

void CClassHeadParser::OnTokColon()
{
    CParserState& state = m_State;
    if (KeywordIs(state.GetStatement().GetLastKeyword(), Lex::TOK_ENUM) && state.GetPendingName().GetCount() > 0) {
        // enum E : int {: the underlying type is passed over, E stays the
        // pending name of the block.
        for (Lex::Token* next = PeekSignificant(); next; next = PeekSignificant()) {
            int type = next->type;
            if (type == Lex::TOK_OPEN_CURLY || type == Lex::TOK_SEMI_COLON || type == Lex::TOK_CLOSE_CURLY)
                break;
            if (!state.GetCursor().NextToken())
                break;
        }
        return;
    }
    NodeID* name = state.GetClassState().GetClassName();
    if (!name || !LastKeywordIsClassKey())
        return;
    // AddClass parses the base list, which leaves the cursor on the body's `{` or at the end of
    // the file.
    AddClass(*name);
    if (!state.GetCursor().GetActToken()) {
        // The head ran into the end of the file; an open block is reported
        // by the driver.
        if (state.GetBlocks().GetCount() <= 1 && !state.IsFatalError())
            state.OnFatalError("unexpected end of file: the class head has no body; add the '{ ... };' of the class",
                               name->GetLastToken());
        return;
    }
    if (state.GetCursor().GetActTokenType() == Lex::TOK_OPEN_CURLY)
        OpenCurly();
}

void CClassHeadParser::OnNewBlock(NodeBlock& block)
{
    CClassParserState& classState = m_State.GetClassState();
    NodeID* name = classState.GetClassName();
    if (!name || !LastKeywordIsClassKey()) {
        CBaseParser::OnNewBlock(block);
        return;
    }
    // The last class held by the class state is used and then cleared. Without one, the definition
    // is made here.
    NodeClassDef* def = classState.GetLastClass() ? classState.GetLastClass() : AddClass(*name);
    classState.SetLastClass(nullptr);
    if (!def)
        return;
    def->SetBody(&block);
    NodeClassDecl* head = def->GetClassDecl();
    block.SetPrecedingNode(head ? head->ChildAt(1) : nullptr);
    // An aspect's body gets an aspect scope; every other class body gets a class scope.
    if (head && head->IsAspect())
        m_State.EnterScope(*new AspectScope(*def));
    else
        m_State.EnterScope(*new ClassScope(*def));
}

NodeClassDef* CClassHeadParser::AddClass(NodeID& name)
{
    NodeKeyword* key = m_State.GetStatement().GetLastKeyword();
    // Null when the key has no token, when a `refines` keyword has none, or when the check of the
    // words before the key raised a fatal error.
    if (!key || !key->GetToken())
        return nullptr;
    if (key->GetRefines() && !key->GetRefines()->GetToken())
        return nullptr;
    CheckWordsBeforeKey(*key);
    if (m_State.IsFatalError())
        return nullptr;
    NodeClassDef* def = nullptr;
    if (key->GetRefines()) {
        def = new NodeRefinementDef(*new NodeRefinementDecl(*key, name));
    } else {
        // Java's `class Box<T>` declares type parameters, no specialization.
        if (!m_State.IsJavaLike())
            m_State.NameSpecialization(name);
        def = new NodeClassDef(*new NodeClassDecl(*key, name));
    }
    // The cursor must be on `:` for a base list; for `class A {` nothing is parsed and the
    // definition has no base list.
    if (NodeBaseClassDecl* bases = ParseBaseClassDecl())
        def->SetBaseClassDecl(bases);
    m_State.AddClass(*def);
    return def;
}

NodeBaseClassDecl* CClassHeadParser::ParseBaseClassDecl()
{
    CParserState& state = m_State;
    if (!state.GetCursor().GetActToken() || state.GetCursor().GetActTokenType() != Lex::TOK_COLON)
        return nullptr;
    // Each entry starts as private unless an access word comes before it.
    int access = Lex::TOK_PRIVATE;
    // The first `virtual` or access keyword since the last entry: where the
    // next entry begins.
    Lex::Token* start = nullptr;
    NodeBaseClassDecl* list = nullptr;
    NodeBaseClass* lastBase = nullptr;
    // `::` after an entry's template arguments: the name goes on
    // (Y<int>::Inner is one entry).
    bool continued = false;
    // The pending name is cleared so that the class name never becomes an entry.
    state.GetPendingName().Clear();

    // The pending name (a qualified name A::B is one entry named B) becomes
    // an entry, or the rest of the last entry's name.
    auto flush = [&]() {
        if (state.GetPendingName().GetCount() == 0)
            return;
        // Continuation: the earlier entry's name tokens and the pending ones are joined into one
        // pending name. For `Y<int>::Inner`, a single ID over Y and Inner replaces child 0 of the
        // entry.
        if (continued && lastBase && lastBase->GetID()) {
            continued = false;
            Array<Lex::Token*> tokens;
            NodeID* former = lastBase->GetID();
            for (Lex::Token* t = former->GetFirstToken(); t; t = t->next()) {
                if (t->type == Lex::TOK_ID)
                    tokens.Add(t);
                if (t == former->GetLastToken())
                    break;
            }
            for (int i = 0; i < state.GetPendingName().GetCount(); ++i)
                tokens.Add(state.GetPendingName().GetAt(i));
            state.GetPendingName().Clear();
            for (int i = 0; i < tokens.GetCount(); ++i)
                state.GetPendingName().Add(tokens[i]);
            Node* node = state.CreateIDNode();
            if (node && node->GetKind() == NT_ID)
                lastBase->SetChild(0, node);
            return;
        }
        continued = false;
        Node* node = state.CreateIDNode();
        if (!node || node->GetKind() != NT_ID)
            return;
        NodeID* id = static_cast<NodeID*>(node);
        if (!list)
            list = new NodeBaseClassDecl();
        // An entry starts at its first `virtual` or access word, or else at its name.
        Lex::Token* first = start ? start : id->GetFirstToken();
        if (!first)
            return;
        lastBase = list->AddBaseClass(static_cast<Lex::CTokens>(access), *first, *id);
        // `access` and `start` are reset, so the next entry defaults to private again.
        access = Lex::TOK_PRIVATE;
        start = nullptr;
    };

    while (!state.IsFatalError()) {
        Lex::Token* token = state.GetCursor().NextToken();
        if (!token)
            break;
        if (IsWhite(token))
            continue;
        int type = token->type;
        if (type == Lex::TOK_ID) {
            Lex::Token* before = state.GetCursor().GetLastSignificantToken();
            // A name after `::` continues the pending name; any other name first turns the pending
            // one into an entry.
            if (!before || before->type != Lex::TOK_COLON_COLON)
                flush();
            state.OnIdToken();
            continue;
        }
        if (type == Lex::TOK_COLON_COLON) {
            NodeTempleInstanceDef* args = lastBase ? lastBase->GetTemplArgs() : nullptr;
            // A `::` right after an entry's closing `>`, with no name pending, marks the next name
            // as the rest of that entry.
            if (args && state.GetPendingName().GetCount() == 0 && args->GetLastToken()
                && args->GetLastToken() == state.GetCursor().GetLastSignificantToken())
                continued = true;
            continue;
        }
        flush();
        // A `{` or `,` that follows an access or `virtual` word with no name after it is an error,
        // such as `class A : mixin {`.
        if (start && (type == Lex::TOK_OPEN_CURLY || type == Lex::TOK_COMMA)) {
            // `class A : mixin {`: an access word that names no class.
            Str text;
            text.Format("'%s' in the base list is not followed by a class name: write the name of the %s after it",
                        start->text->text, start->type == Lex::TOK_MIXIN ? "mixin" : "base class");
            state.OnFatalError(text, start);
            return list;
        }
        if (type == Lex::TOK_OPEN_ROUND || type == Lex::TOK_OPEN_SQUARE) {
            // `decltype([] { return B{}; }())`, `BASE(x)`: the braces and
            // names inside belong to the entry, not to the list.
            if (Lex::Token* close = TokenScan::MatchingBracket(token))
                state.GetCursor().SkipTo(close, false);
            continue;
        }
        if (type == Lex::TOK_LESS) {
            if (lastBase)
                ParseBaseTemplDecl(*lastBase, *token);
            else
                state.GetCursor().SkipUntil(Lex::TOK_GREATER, false);
            // ParseBaseTemplDecl stops on a `{` that came before the `>`, after reporting it, and
            // the list ends there.
            if (state.GetCursor().GetActToken() && state.GetCursor().GetActTokenType() == Lex::TOK_OPEN_CURLY)
                return list;
        } else if (type == Lex::TOK_OPEN_CURLY) {
            return list;
        } else if (IsAccessType(type)) {
            access = type;
            if (!start)
                start = token;
            // An access word drops the last entry, so a `::` after it cannot continue that entry.
            lastBase = nullptr;
        } else if (type == Lex::TOK_VIRTUAL) {
            if (!start)
                start = token;
        }
    }
    // At the end of the file the last pending name becomes an entry.
    flush();
    return list;
}

void CClassHeadParser::ParseBaseTemplDecl(NodeBaseClass& base, Lex::Token& less)
{
    CParserState& state = m_State;
    NodeID* name = base.GetID();
    if (!name)
        return;
    // The argument node starts at the base's first token. `depth` starts at 1 for the `<` that has
    // already been read.
    NodeTempleInstanceDef* args = new NodeTempleInstanceDef(name->GetFirstToken());
    base.SetTemplArgs(args);
    int depth = 1;
    while (!state.IsFatalError()) {
        Lex::Token* token = state.GetCursor().NextToken();
        if (!token)
            return;
        if (IsWhite(token))
            continue;
        int type = token->type;
        if (type == Lex::TOK_OPEN_CURLY) {
            // A braced argument followed by `,`, `>` or `>>` is stepped over whole.
            if (Lex::Token* close = BracedArgumentEnd(token)) {
                state.GetCursor().SkipTo(close, false);
                continue;
            }
            // The class body comes before the '>': the arguments are cut
            // off, and the base would lose them.
            Str text;
            text.Format("the '<' of the template arguments of base class '%s' is never closed: the '{' on line %d "
                        "comes first; add the '>' that ends the arguments",
                        name->GetLastToken() && name->GetLastToken()->text ? name->GetLastToken()->text->text : "",
                        token->location.empty() ? 0 : token->location.line());
            state.OnFatalError(text, &less);
            return;
        }
        if (type == Lex::TOK_OPEN_ROUND || type == Lex::TOK_OPEN_SQUARE) {
            // `B<sizeof(T)>`, `B<(N > 2)>`: no `<` or `>` inside counts.
            if (Lex::Token* close = TokenScan::MatchingBracket(token))
                state.GetCursor().SkipTo(close, false);
            continue;
        }
        if (type == Lex::TOK_ID) {
            // The pending name is cleared first, so each identifier gets its own child node, even
            // within a qualified name.
            state.GetPendingName().Clear();
            state.OnIdToken();
            if (Node* id = state.CreateIDNode())
                args->AddChild(id);
        } else if (IsSimpleType(type)) {
            if (NodeType* simple = state.CreateType(nullptr, true))
                args->AddChild(simple);
        } else if (type == Lex::TOK_LESS) {
            ++depth;
        } else if (type == Lex::TOK_GREATER) {
            --depth;
        } else if (type == Lex::TOK_RSH) {
            // `>>` closes two levels: in `B<C<int>>`, depth goes 1, 2, then 0, and the last token
            // is the `>>`.
            depth -= 2;
        }
        if (depth < 1) {
            // When a `>>` closes one level more than is open, depth reaches -1 and the arguments
            // get no last token.
            if (depth == 0)
                args->SetLastToken(*token);
            return;
        }
    }
}
