#include "output/RefinementSpecifiers.h"

#include "output/BaseTransform.h"
#include "output/FuncHeadTokens.h"
#include "parser/HeadMacroWords.h"
#include "parser/NodeFuncDecl.h"
#include "parser/NodeFuncParams.h"
#include "parser/NodeType.h"
#include "parser/SyntaxEdit.h"
#include "parser/TokenScan.h"
#include "scanner/CTokens.h"
#include "scanner/LineEnd.h"
#include "scanner/Token.h"

#include <cstring>

namespace {

using Tokens = FuncHeadTokens;

bool IsWhite(Lex::Token const& t) { return t.language == Lex::Token::white_id; }

bool IsOverrideToken(Lex::Token& t) { return t.type == Lex::TOK_OVERRIDE || Tokens::TextIs(t, "override"); }

bool IsFinalToken(Lex::Token& t) { return Tokens::TextIs(t, "final"); }

bool IsNoexceptToken(Lex::Token& t) { return Tokens::TextIs(t, "noexcept"); }

// The specifier word in front of a declaration's head; null without it.
Lex::Token* SpecifierBefore(NodeFuncDecl& decl, char const* word)
{
    static char const* const specifiers[] = {"virtual", "explicit", "inline", "constexpr", "static", "__forceinline"};
    Lex::Token* start = Tokens::HeadStart(decl);
    for (Lex::Token* p = start ? start->prev() : nullptr; p; p = p->prev()) {
        if (BaseTransform::IsSkipped(*p) || !*Tokens::Text(*p))
            continue;
        if (Tokens::TextIs(*p, word))
            return p;
        // Macro words between the specifiers: `M1 explicit M2(x) X(..)`.
        if (p->type == Lex::TOK_CLOSE_ROUND) {
            int depth = 0;
            Lex::Token* open = p;
            for (; open; open = open->prev()) {
                depth += open->type == Lex::TOK_CLOSE_ROUND ? 1 : open->type == Lex::TOK_OPEN_ROUND ? -1 : 0;
                if (depth == 0)
                    break;
            }
            Lex::Token* name = open ? TokenScan::PrevSignificant(open) : nullptr;
            if (!name || !HeadMacroWords::IsMacroName(name))
                return nullptr;
            p = name;
            continue;
        }
        if (HeadMacroWords::IsMacroName(p))
            continue;
        bool specifier = false;
        for (char const* s : specifiers)
            specifier = specifier || Tokens::TextIs(*p, s);
        if (!specifier)
            return nullptr;
    }
    return nullptr;
}

// Writes `final` at the end of the declaration's head unless it is there.
void AddFinal(NodeFuncDecl& decl)
{
    Lex::Token* end = Tokens::HeadEnd(decl);
    if (!end || Tokens::FindAfterParams(decl, IsFinalToken))
        return;
    Lex::Token* prev = end->prev();
    end->AddTokenBefore(*BaseTransform::NewTextToken(prev && IsWhite(*prev) ? "final " : " final "));
}

// The declaration's `noexcept` with its condition, as text; empty without.
Str NoexceptText(NodeFuncDecl& decl)
{
    Lex::Token* word = Tokens::FindAfterParams(decl, IsNoexceptToken);
    if (!word)
        return Str();
    Str text("noexcept");
    Lex::Token* open = BaseTransform::NextNonWhite(word);
    int depth = 0;
    for (Lex::Token* t = open && open->type == Lex::TOK_OPEN_ROUND ? open : nullptr; t; t = t->next()) {
        if (t->type == Lex::TOK_OPEN_ROUND)
            ++depth;
        else if (t->type == Lex::TOK_CLOSE_ROUND)
            --depth;
        if (!(t->flags & Lex::Token::comment_flag))
            text += Tokens::Text(*t);
        if (depth == 0)
            break;
    }
    return text;
}

// Writes the `noexcept` clause after the declaration's parameters
// and qualifiers unless it has one.
void AddNoexcept(NodeFuncDecl& decl, Str const& clause)
{
    Lex::Token* last = Tokens::ParamsEnd(decl);
    if (!last || Tokens::FindAfterParams(decl, IsNoexceptToken))
        return;
    for (Lex::Token* t = BaseTransform::NextNonWhite(last); t; t = BaseTransform::NextNonWhite(t)) {
        if (t->type != Lex::TOK_CONST && t->type != Lex::TOK_VOLATILE && t->type != Lex::TOK_AND &&
            t->type != Lex::TOK_AND_AND)
            break;
        last = t;
    }
    Str text(" ");
    text += clause;
    last->AddTokenAfter(*BaseTransform::NewTextToken(text));
}

// Calls each(words) for every '#define' of the macro name in the tokens
// from sources, with the words of what it replaces the name by (white space
// and comments left out), until each returns false; tells whether none did.
template <class Each>
bool ForEachDefinition(char const* name, std::vector<Lex::Token*> const& sources, Each const& each)
{
    std::vector<Lex::Token*> words;
    for (Lex::Token* first : sources) {
        for (Lex::Token* t = first; t; t = t->next()) {
            if (t->language != Lex::Token::pre_id || t->type != Lex::PRE_DEFINE)
                continue;
            Lex::Token* d = t->next();
            while (d && IsWhite(*d) && !Lex::has_line_end(d->text->text))
                d = d->next();
            if (!d || !d->text || std::strcmp(d->text->text, name) != 0)
                continue;
            words.clear();
            for (Lex::Token* r = d->next(); r && !Lex::has_line_end(r->text->text); r = r->next())
                if (!IsWhite(*r) && !(r->flags & Lex::Token::comment_flag))
                    words.push_back(r);
            if (!each(words))
                return false;
        }
    }
    return true;
}

// What every '#define' of the macro name in the tokens from sources
// replaces it by, when that is `override` or `final` words only: bit 1 for
// `override`, bit 0 for `final`; 0 when a definition stands for anything
// else; -1 without a definition there.
int OverrideMacro(char const* name, std::vector<Lex::Token*> const& sources)
{
    int verdict = -1;
    bool const settled = ForEachDefinition(name, sources, [&](std::vector<Lex::Token*> const& words) {
        int found = 0;
        for (Lex::Token* r : words) {
            if (IsOverrideToken(*r))
                found |= 2;
            else if (IsFinalToken(*r))
                found |= 1;
            else
                return false;
        }
        if (words.empty() || (verdict >= 0 && verdict != found))
            return false;
        verdict = found;
        return true;
    });
    return settled ? verdict : 0;
}

// The `)` that closes the macro's argument list when one follows the word
// at t; t otherwise.
Lex::Token* MacroWordEnd(Lex::Token* t)
{
    Lex::Token* open = BaseTransform::NextNonWhite(t);
    if (!open || open->type != Lex::TOK_OPEN_ROUND)
        return t;
    Lex::Token* close = TokenScan::MatchingBracket(open);
    return close ? close : t;
}

// A macro named for `override` or `final` (`Q_DECL_OVERRIDE`, `BOOST_FINAL`,
// `CV_OVERRIDE_`): its name, trailing underscores aside, ends in either word
// (in any case).
bool NamesVirtSpecifier(char const* name)
{
    std::size_t n = std::strlen(name);
    while (n > 0 && name[n - 1] == '_')
        --n;
    for (char const* word : {"override", "final"}) {
        std::size_t const w = std::strlen(word);
        if (n < w)
            continue;
        bool same = true;
        for (std::size_t i = 0; i < w && same; ++i)
            same = (name[n - w + i] | 0x20) == word[i];
        if (same)
            return true;
    }
    return false;
}

// True when a word of this text stands after the parameters of decl.
bool WordAfterParams(NodeFuncDecl& decl, char const* text)
{
    Lex::Token* close = Tokens::ParamsEnd(decl);
    Lex::Token* end = Tokens::HeadEnd(decl);
    for (Lex::Token* t = close ? close->next() : nullptr; t && t != end; t = t->next())
        if (t->type == Lex::TOK_ID && Tokens::TextIs(*t, text))
            return true;
    return false;
}

// True when every definition of the macro in the sources is the one word
// `explicit` (glm's GLM_EXPLICIT), and there is one.
bool IsExplicitMacro(char const* name, std::vector<Lex::Token*> const& sources)
{
    bool found = false;
    bool const all = ForEachDefinition(name, sources, [&](std::vector<Lex::Token*> const& words) {
        found = true;
        return words.size() == 1 && Tokens::TextIs(*words[0], "explicit");
    });
    return found && all;
}

// Blanks the macro words in front of a constructor's name that the sources
// define as `explicit`: on the renamed lower version, an ordinary method,
// the compiler would reject them. Other macro words stay (`constexpr`).
bool BlankExplicitMacros(NodeFuncDecl& decl, std::vector<Lex::Token*> const& sources)
{
    bool blanked = false;
    Lex::Token* start = Tokens::HeadStart(decl);
    for (Lex::Token* p = start ? start->prev() : nullptr; p; p = p->prev()) {
        if (BaseTransform::IsSkipped(*p) || !*Tokens::Text(*p))
            continue;
        if (p->type != Lex::TOK_ID || !HeadMacroWords::IsMacroName(p))
            break;
        Lex::Token* after = BaseTransform::NextNonWhite(p);
        if ((!after || after->type != Lex::TOK_OPEN_ROUND) && IsExplicitMacro(Tokens::Text(*p), sources)) {
            Tokens::Blank(*p);
            blanked = true;
        }
    }
    return blanked;
}

} // namespace

bool RefinementSpecifiers::MoveUp(NodeFuncDecl& decl, NodeFuncDecl* top, bool ctorOrDtor,
                                  std::vector<Lex::Token*> const* sources)
{
    bool wasVirtual = false;
    if (ctorOrDtor) {
        // The renamed version is an ordinary method.
        if (Lex::Token* word = SpecifierBefore(decl, "virtual")) {
            Tokens::Blank(*word);
            wasVirtual = true;
        }
        if (Lex::Token* word = SpecifierBefore(decl, "explicit")) {
            Tokens::Blank(*word);
            if (top)
                AddSpecifier(*top, "explicit");
        }
        if (sources)
            BlankExplicitMacros(decl, *sources);
        // A defaulted or deleted lower version does nothing of its own.
        if (Lex::Token* assign = BaseTransform::DefaultedOrDeleted(decl))
            ReplaceDefaulted(*assign, "{}");
    }
    bool hadFinal = false;
    while (Lex::Token* word = Tokens::FindAfterParams(decl, IsFinalToken)) {
        Tokens::Blank(*word);
        hadFinal = true;
    }
    if (hadFinal && top)
        AddFinal(*top);
    // An overrider may not loosen the `noexcept` of what it overrides, and callers
    // may rely on it: the composed member keeps a lower version's one.
    Str clause = NoexceptText(decl);
    if (!clause.IsEmpty() && top)
        AddNoexcept(*top, clause);
    return wasVirtual;
}

void RefinementSpecifiers::MoveDefaultArguments(NodeFuncDecl& decl, NodeFuncDecl& top)
{
    // By the declarators' ends: unnamed parameters take defaults too.
    NodeFuncParams* ownParams = decl.GetParams();
    NodeFuncParams* upperParams = top.GetParams();
    if (!ownParams || !upperParams)
        return;
    Array<Lex::Token*> own = ownParams->GetDeclaratorEnds();
    Array<Lex::Token*> upper = upperParams->GetDeclaratorEnds();
    for (int i = 0; i < own.GetCount() && i < upper.GetCount(); ++i) {
        Str value = own[i] ? DefaultArgument(*own[i]) : Str();
        if (value.IsEmpty() || !upper[i] || !DefaultArgument(*upper[i]).IsEmpty())
            continue;
        // A real `=` ends the declarator, so that a name the tool gives an
        // unnamed parameter later goes in front of the value. On the
        // parameter's line: no line directive inside the list.
        Lex::Token* assign = &SyntaxEdit::NewToken(Lex::TOK_ASSIGN, Lex::Token::cpp_id, "=");
        Lex::Token* token = BaseTransform::NewTextToken(value);
        assign->location = token->location = upper[i]->location;
        upper[i]->AddTokenAfter(*token);
        upper[i]->AddTokenAfter(*assign);
        assign->AddTokenBefore(SyntaxEdit::NewBlank()).location = assign->location;
    }
}

Str RefinementSpecifiers::DefaultArgument(Lex::Token& name)
{
    return SyntaxEdit::DefaultArgument(name);
}

bool RefinementSpecifiers::RemoveOverride(NodeFuncDecl& decl)
{
    bool found = false;
    if (NodeType* type = decl.GetReturnType()) {
        if (type->GetModifier(Lex::TOK_OVERRIDE)) {
            type->DeleteModifier(Lex::TOK_OVERRIDE);
            found = true;
        }
    }
    // The word is emptied, not unlinked: the token may end the declaration,
    // where the walk over the function body begins.
    while (Lex::Token* t = Tokens::FindAfterParams(decl, IsOverrideToken)) {
        Tokens::Blank(*t);
        found = true;
    }
    return found;
}

bool RefinementSpecifiers::RemoveOverrideMacros(NodeFuncDecl& decl, NodeFuncDecl* top,
                                                std::function<std::vector<Lex::Token*>()> const& sourcesOf,
                                                bool mayOverride, bool cannotQualify, NodeFuncDecl* definition,
                                                Lex::Token** unsettled)
{
    bool found = false;
    bool final = false;
    Lex::Token* close = Tokens::ParamsEnd(decl);
    // The macro words after the parameters, with their argument lists;
    // `tail` counts those after the last token that is none (a qualifier,
    // `noexcept`, a trailing return type), where only `override` and
    // `final` may stand.
    struct Word {
        Lex::Token* first;
        Lex::Token* last;
        bool tail;
        // A qualifier or `noexcept` stands before the word, and no trailing
        // return type: the word cannot be `const`, `volatile`, `&` or `&&`,
        // nor a part of the return type.
        bool afterQualifiers;
    };
    std::vector<Word> words;
    bool qualified = false;
    bool arrow = false;
    // `override` or `final` that the head spells, or that a word's name says.
    bool virtSpecifier = false;
    for (Lex::Token* t = close ? close->next() : nullptr; t; t = t->next()) {
        if (BaseTransform::IsSkipped(*t))
            continue;
        if (t->type == Lex::TOK_OPEN_CURLY || t->type == Lex::TOK_SEMI_COLON || t->type == Lex::TOK_COLON ||
            t->type == Lex::TOK_CLOSE_CURLY || t->type == Lex::TOK_ASSIGN || Tokens::TextIs(*t, "requires"))
            break;
        if (t->type == Lex::TOK_ID && HeadMacroWords::IsMacroName(t)) {
            Lex::Token* before = TokenScan::PrevSignificant(t);
            Lex::Token* after = BaseTransform::NextNonWhite(t);
            // A qualified or template name of a trailing return type.
            bool const name = (before && (before->type == Lex::TOK_COLON_COLON || before->type == Lex::TOK_LESS ||
                                          before->type == Lex::TOK_COMMA || before->type == Lex::TOK_PTS)) ||
                              (after && (after->type == Lex::TOK_COLON_COLON || after->type == Lex::TOK_LESS));
            Lex::Token* last = MacroWordEnd(t);
            words.push_back({t, last, !name, qualified && !arrow});
            virtSpecifier = virtSpecifier || NamesVirtSpecifier(t->text->text);
            t = last;
            continue;
        }
        if (IsOverrideToken(*t) || IsFinalToken(*t)) {
            virtSpecifier = true;
            continue;
        }
        for (Word& w : words)
            w.tail = false;
        if (t->type == Lex::TOK_PTS)
            arrow = true;
        else if (t->type == Lex::TOK_CONST || t->type == Lex::TOK_VOLATILE || t->type == Lex::TOK_AND ||
                 t->type == Lex::TOK_AND_AND || IsNoexceptToken(*t) || Tokens::TextIs(*t, "throw"))
            qualified = true;
    }
    std::vector<Lex::Token*> const sources = words.empty() ? std::vector<Lex::Token*>() : sourcesOf();
    for (Word& w : words) {
        int const word = OverrideMacro(w.first->text->text, sources);
        if (word > 0) {
            Tokens::Blank(*w.first);
            found = found || (word & 2);
            final = final || (word & 1);
            continue;
        }
        // A word no module defines, at the end of the head of a member that
        // may override: it may stand for `override` or `final` (a framework
        // header's `Q_DECL_OVERRIDE`), which the renamed version cannot
        // carry, as it overrides nothing. Otherwise it is an attribute or a
        // `noexcept`, which a helper that only the composed member calls
        // does without. A word that the definition after the class repeats
        // is none of these.
        if (word == 0 || !w.tail || !mayOverride ||
            (definition && WordAfterParams(*definition, w.first->text->text)))
            continue;
        // It comes off only when it cannot stand for a qualifier or a part of
        // the return type either: the renamed version would differ from the
        // composed member, and their calls and overloads with it. Its name
        // (`Q_DECL_OVERRIDE`), its place after the qualifiers, or a head
        // that takes none (a constructor, destructor or static member)
        // settles that. Beside a word that is `override` or `final`, the
        // word is taken for neither and stays.
        if (!NamesVirtSpecifier(w.first->text->text) && !w.afterQualifiers && !cannotQualify) {
            if (!virtSpecifier && unsettled && !*unsettled)
                *unsettled = w.first;
            continue;
        }
        for (Lex::Token* t = w.first;; t = t->next()) {
            if (!BaseTransform::IsSkipped(*t))
                Tokens::Blank(*t);
            if (t == w.last)
                break;
        }
    }
    if (final && top)
        AddFinal(*top);
    return found;
}

bool RefinementSpecifiers::IsPure(NodeFuncDecl& decl)
{
    Lex::Token* assign = Tokens::FindAfterParams(decl, [](Lex::Token& t) { return t.type == Lex::TOK_ASSIGN; });
    if (!assign)
        return false;
    for (Lex::Token* t = assign->next(); t; t = t->next())
        if (!BaseTransform::IsSkipped(*t))
            return std::strcmp(Tokens::Text(*t), "0") == 0;
    return false;
}

void RefinementSpecifiers::RemovePure(NodeFuncDecl& decl)
{
    Lex::Token* assign = Tokens::FindAfterParams(decl, [](Lex::Token& t) { return t.type == Lex::TOK_ASSIGN; });
    if (!assign)
        return;
    for (Lex::Token* t = assign->next(); t; t = t->next()) {
        if (BaseTransform::IsSkipped(*t))
            continue;
        if (std::strcmp(Tokens::Text(*t), "0") == 0) {
            FuncHeadTokens::Blank(*t);
            FuncHeadTokens::Blank(*assign);
        }
        return;
    }
}

void RefinementSpecifiers::AddSpecifier(NodeFuncDecl& decl, char const* word)
{
    Lex::Token* start = Tokens::HeadStart(decl);
    if (!start || SpecifierBefore(decl, word))
        return;
    Str text(word);
    text += " ";
    start->AddTokenBefore(*BaseTransform::NewTextToken(text));
}

void RefinementSpecifiers::ReplaceDefaulted(Lex::Token& assign, char const* text)
{
    Lex::Token* word = BaseTransform::NextNonWhite(&assign);
    assign.text = Lex::StrHashTable::insert(text);
    assign.SetType(Lex::TOK_STRING_VAL);
    if (word)
        Tokens::Blank(*word);
}
