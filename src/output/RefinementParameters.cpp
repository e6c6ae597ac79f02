/*
 * Adjusts the parameters of a function whose versions refine one another across layers, the chain
 * from a top FuncInfo through GetRefined. MovedAway counts, over every version's initializers and
 * bodies, how often each parameter position is moved and read. Its result tells CallArguments
 * which arguments to pass with std::move, and KeepInInitializers which initializer moves may stay.
 * RenameInInitializers rewrites a lower constructor's initializers to the refining constructor's
 * parameter names, and HideUnused turns unused parameter names into comments. Parameters are
 * matched by position throughout, through FuncHeadTokens::ParamNames.
 */
#include "output/RefinementParameters.h"

#include "base/ErrorLog.h"
#include "output/BaseTransform.h"
#include "output/FuncHeadTokens.h"
#include "parser/NodeBrace.h"
#include "parser/NodeFuncDecl.h"
#include "parser/NodeFuncDef.h"
#include "parser/Info.h"
#include "parser/NodeFuncParams.h"
#include "parser/NodeInitDecl.h"
#include "parser/NodeType.h"
#include "parser/NodeVarDecl.h"
#include "scanner/Token.h"

#include <cctype>
#include <cstring>

namespace {

using Tokens = FuncHeadTokens;

// The tokens of an initializer list that stand inside an entry's
// parentheses or braces: the values, not the names of members and bases.
template <class Fn>
void ForEachInitializerValue(NodeInitDecl& init, Fn fn)
{
    Lex::Token* first = init.GetFirstToken();
    Lex::Token* last = init.GetLastToken();
    int depth = 0;
    for (Lex::Token* t = first; t; t = t->next()) {
        // Brackets only change the depth and are never passed on. Example: `: m_(a), Base{b, c}`
        // passes a, b and c, but not m_ or Base; in `Base<T>(a)` the T stands at depth 0 and is
        // not passed.
        if (t->type == Lex::TOK_OPEN_ROUND || t->type == Lex::TOK_OPEN_CURLY)
            ++depth;
        else if (t->type == Lex::TOK_CLOSE_ROUND || t->type == Lex::TOK_CLOSE_CURLY)
            --depth;
        else if (depth > 0 && !BaseTransform::IsSkipped(*t))
            fn(*t);
        if (t == last)
            break;
    }
}

Lex::Token* PrevNonWhite(Lex::Token* t)
{
    for (t = t ? t->prev() : nullptr; t && BaseTransform::IsSkipped(*t); t = t->prev()) {
    }
    return t;
}

// The name is the one argument of `std::move(..)` or `std::forward<T>(..)`.
bool IsMovedUse(Lex::Token& name)
{
    Lex::Token* open = PrevNonWhite(&name);
    Lex::Token* close = BaseTransform::NextNonWhite(&name);
    // The name must be the only token between the parentheses, so `std::move(p.x)` and `f(p, q)`
    // do not count.
    if (!open || open->type != Lex::TOK_OPEN_ROUND || !close || close->type != Lex::TOK_CLOSE_ROUND)
        return false;
    Lex::Token* word = PrevNonWhite(open);
    // Example: for `std::forward<T>(p)` the token before '(' is '>', so the walk counts back to
    // the matching '<' and takes `forward` before it. Only the word is checked, not a `std::`
    // before it.
    if (word && word->type == Lex::TOK_GREATER) {
        int angles = 0;
        for (; word; word = word->prev()) {
            if (word->type == Lex::TOK_GREATER)
                ++angles;
            else if (word->type == Lex::TOK_LESS && --angles == 0)
                break;
        }
        word = PrevNonWhite(word);
    }
    return word && (Tokens::TextIs(*word, "move") || Tokens::TextIs(*word, "forward"));
}

// The parameter's type, when it is declared by value; null otherwise.
NodeType* ByValueType(NodeFuncDecl& decl, int index)
{
    NodeFuncParams* params = decl.GetParams();
    Node* param = params ? params->GetParam(index) : nullptr;
    NodeType* type = param && param->GetKind() == NT_VAR_DECL ? static_cast<NodeVarDecl*>(param)->GetType() : nullptr;
    return type && type->GetTypeInfo().GetIndirection() == TypeInfo::BY_VALUE ? type : nullptr;
}

// Standard types that can be moved but not copied.
bool IsMoveOnly(NodeType& type)
{
    static char const* const names[] = {"unique_ptr", "unique_lock", "thread", "jthread", "future", "promise",
                                        "packaged_task", "fstream", "ifstream", "ofstream", "stringstream",
                                        "istringstream", "ostringstream"};
    Str text = type.AsString();
    for (char const* name : names) {
        // An occurrence counts only when it is bounded by non-word characters:
        // `std::unique_ptr<int>` matches, while `my_thread` and `threads` do not. At the end of
        // the text the check reads the terminating '\0', which is not a word character.
        char const* at = std::strstr(text.GetBuffer(), name);
        size_t const length = std::strlen(name);
        for (; at; at = std::strstr(at + 1, name)) {
            bool const start = at == text.GetBuffer() || !(std::isalnum(static_cast<unsigned char>(at[-1])) || at[-1] == '_');
            bool const end = !(std::isalnum(static_cast<unsigned char>(at[length])) || at[length] == '_');
            if (start && end)
                return true;
        }
    }
    return false;
}

} // namespace

std::vector<bool> RefinementParameters::MovedAway(FuncInfo& top)
{
    std::vector<int> moves;
    std::vector<int> reads;
    NodeFuncDecl* topDecl = nullptr;
    // Versions are visited from the top down, and one without a definition or declaration adds
    // nothing. The parameters of different versions are matched by position, and the counts grow
    // to the longest list.
    for (FuncInfo* version = &top; version; version = version->GetRefined()) {
        NodeFuncDef* def = version->GetDef();
        NodeFuncDecl* decl = def ? def->GetDecl() : nullptr;
        if (!decl)
            continue;
        if (!topDecl)
            topDecl = decl;
        Array<Lex::Token*> names = Tokens::ParamNames(*decl);
        if (moves.size() < size_t(names.GetCount())) {
            moves.resize(size_t(names.GetCount()), 0);
            reads.resize(size_t(names.GetCount()), 0);
        }
        if (NodeInitDecl* init = def->GetInitDecl())
            ForEachInitializerValue(*init, [&](Lex::Token& t) {
                // In an initializer, a plain-name use of a parameter counts as a move when it is
                // the sole argument of move or forward, and as a read otherwise.
                int i = BaseTransform::IsPlainName(t) ? BaseTransform::FindName(names, t) : -1;
                if (i >= 0)
                    ++(IsMovedUse(t) ? moves : reads)[size_t(i)];
            });
        NodeBlock* body = def->GetBody();
        Lex::Token* close = body ? body->GetLastToken() : nullptr;
        // In a body, every identifier token spelled like a parameter counts as a read, up to but
        // not including the body's last token.
        for (Lex::Token* t = body ? body->GetFirstToken() : nullptr; t && t != close; t = t->next()) {
            int i = t->type == Lex::TOK_ID ? BaseTransform::FindName(names, *t) : -1;
            if (i >= 0)
                ++reads[size_t(i)];
        }
    }
    std::vector<bool> moved(moves.size(), false);
    for (size_t i = 0; i < moves.size(); ++i)
        moved[i] = moves[i] == 1 && reads[i] == 0 && topDecl && ByValueType(*topDecl, int(i));
    return moved;
}

Str RefinementParameters::CallArguments(NodeFuncDecl& decl, NodeFuncParams& params, char const* separator,
                                        std::vector<bool> const& moved)
{
    // Example: params `(std::string s, Args&&... a)` with moved {true} and separator ", " give
    // `std::move(s), static_cast<decltype(a)&&>(a)...`.
    Array<Lex::Token*> tokens = Tokens::ParamNames(decl);
    Str names;
    for (int i = 0; i < tokens.GetCount(); ++i) {
        Node* param = params.GetParam(i);
        if (!tokens[i] || !param)
            continue;
        NodeType* type = param->GetKind() == NT_VAR_DECL ? static_cast<NodeVarDecl*>(param)->GetType() : nullptr;
        char const* name = Tokens::Text(*tokens[i]);
        if (!names.IsEmpty())
            names += separator;
        Str arg(name);
        // Only the type's text is searched for &&. The cast to decltype(name)&& collapses
        // references, so an lvalue argument stays an lvalue and an rvalue goes on as an rvalue, as
        // std::forward would do, without needing the template argument.
        if (type && std::strstr(type->AsString().GetBuffer(), "&&"))
            arg.Format("static_cast<decltype(%s)&&>(%s)", name, name);
        else if (size_t(i) < moved.size() && moved[size_t(i)])
            arg.Format("std::move(%s)", name);
        // A pack is passed on expanded, each element as it came.
        if (params.IsPack(i))
            arg += "...";
        names += arg;
    }
    return names;
}

void RefinementParameters::KeepInInitializers(NodeFuncDef& def, std::vector<bool> const& moved)
{
    NodeInitDecl* init = def.GetInitDecl();
    NodeFuncDecl* decl = def.GetDecl();
    if (!init || !decl)
        return;
    Array<Lex::Token*> params = Tokens::ParamNames(*decl);
    // `std::move(p)` and `std::forward<T>(p)` of a parameter become `(p)`.
    Array<Lex::Token*> words;
    ForEachInitializerValue(*init, [&](Lex::Token& t) {
        if (Tokens::TextIs(t, "move") || Tokens::TextIs(t, "forward"))
            words.Add(&t);
    });
    for (int i = 0; i < words.GetCount(); ++i) {
        Lex::Token* open = BaseTransform::NextNonWhite(words[i]);
        Lex::Token* close = open;
        if (open && open->type == Lex::TOK_LESS) {
            // The template argument of std::forward.
            int angles = 0;
            for (close = open; close; close = close->next()) {
                if (close->type == Lex::TOK_LESS)
                    ++angles;
                else if (close->type == Lex::TOK_GREATER && --angles == 0)
                    break;
            }
            open = close ? BaseTransform::NextNonWhite(close) : nullptr;
        }
        Lex::Token* arg = open && open->type == Lex::TOK_OPEN_ROUND ? BaseTransform::NextNonWhite(open) : nullptr;
        Lex::Token* end = arg ? BaseTransform::NextNonWhite(arg) : nullptr;
        int const index = arg ? BaseTransform::FindName(params, *arg) : -1;
        // Only a call whose sole argument is a plain parameter name is rewritten; `std::move(p.x)`
        // and `std::move(f(p))` stay as written.
        if (index < 0 || !BaseTransform::IsPlainName(*arg) || !end || end->type != Lex::TOK_CLOSE_ROUND)
            continue;
        if (size_t(index) < moved.size() && moved[size_t(index)])
            continue; // nothing reads the value after the move
        // Any other parameter is read elsewhere, so its move is removed and the entry copies the
        // value instead. A by-value move-only type cannot be copied, so that case is reported, and
        // the rewrite still happens.
        NodeType* type = ByValueType(*decl, index);
        if (type && IsMoveOnly(*type)) {
            Str text;
            text.Format("parameter %s is moved away here, but another initializer or a body of the constructor's "
                        "layers reads it: every layer sees the caller's value, and a %s cannot be copied; move it "
                        "only where nothing reads it after, or take it by reference",
                        Tokens::Text(*arg), type->AsString().GetBuffer());
            ErrorLog::OnError(text, *words[i]);
        }
        // Blank from `std` (or the word) up to the opening parenthesis.
        Lex::Token* from = words[i];
        Lex::Token* before = from->prev();
        while (before && BaseTransform::IsSkipped(*before))
            before = before->prev();
        // A `std::` just before the word is blanked along with it. Example: `std::forward<T>(p)`
        // becomes `(p)`, because the template argument also lies between the word and open.
        if (before && before->type == Lex::TOK_COLON_COLON) {
            Lex::Token* scope = before->prev();
            while (scope && BaseTransform::IsSkipped(*scope))
                scope = scope->prev();
            if (scope && Tokens::TextIs(*scope, "std"))
                from = scope;
        }
        for (Lex::Token* t = from; t && t != open; t = t->next())
            Tokens::Blank(*t);
    }
}

void RefinementParameters::RenameInInitializers(NodeFuncDef& def, NodeFuncDef& target)
{
    NodeInitDecl* init = def.GetInitDecl();
    NodeFuncDecl* own = def.GetDecl();
    NodeFuncDecl* upper = target.GetDecl();
    if (!init || !own || !upper)
        return;
    // Uses are mapped by position: parameter i of the lower constructor becomes parameter i of the
    // refining one. Example: lower `(int a)` with `m_(a)` and refining `(int x)` give `m_(x)`.
    // Uses at positions past the refining list are left alone.
    Array<Lex::Token*> from = Tokens::ParamNames(*own);
    // Unnamed parameters of the refining constructor are given generated names first; a slot that
    // is still null afterwards is reported below.
    if (NodeFuncParams* params = upper->GetParams())
        params->NameUnnamed(UNNAMED_PREFIX);
    Array<Lex::Token*> to = Tokens::ParamNames(*upper);
    // Every use is looked up before any is renamed: names may be swapped.
    Array<Lex::Token*> uses;
    Array<int> positions;
    ForEachInitializerValue(*init, [&](Lex::Token& t) {
        int i = BaseTransform::IsPlainName(t) ? BaseTransform::FindName(from, t) : -1;
        if (i >= 0 && i < to.GetCount()) {
            uses.Add(&t);
            positions.Add(i);
        }
    });
    for (int k = 0; k < uses.GetCount(); ++k) {
        Lex::Token* name = to[positions[k]];
        if (name) {
            uses[k]->text = name->text;
            continue;
        }
        // The refining constructor leaves the parameter unnamed: it is told
        // there, with the place of the initializer that uses it.
        Str text;
        Lex::Token* at = Tokens::NameToken(*upper);
        // When both locations are known, the error goes to the refining constructor's name and
        // cites the initializer's file and line, with parameters numbered from 1; otherwise it
        // goes to the use itself.
        if (at && !at->location.empty() && !uses[k]->location.empty()) {
            text.Format("parameter %d of this constructor is unnamed and of a type the tool cannot name it in, but "
                        "the constructor it refines uses it as %s in an initializer (%s:%d): give it a name",
                        positions[k] + 1, Tokens::Text(*uses[k]), uses[k]->location.filename().name(),
                        uses[k]->location.line());
            ErrorLog::OnError(text, *at);
        } else {
            text.Format("parameter %s is used by an initializer of a lower layer, but the constructor that refines "
                        "it leaves it unnamed and of a type the tool cannot name it in: give it a name",
                        Tokens::Text(*uses[k]));
            ErrorLog::OnError(text, *uses[k]);
        }
    }
}

void RefinementParameters::HideUnused(NodeFuncDef& def)
{
    NodeFuncDecl* decl = def.GetDecl();
    NodeBlock* body = def.GetBody();
    Lex::Token* open = body ? body->GetFirstToken() : nullptr;
    Lex::Token* close = body ? body->GetLastToken() : nullptr;
    if (!decl || !open || !close)
        return;
    Array<Lex::Token*> params = Tokens::ParamNames(*decl);
    Array<bool> used;
    for (int i = 0; i < params.GetCount(); ++i)
        used.Add(false);
    // A trailing clause of the head (`noexcept(..)`, `requires ..`) may
    // name a parameter as well as the body.
    Lex::Token* from = open;
    // Scanning back from the last parameter, from moves to just after the last one that has a
    // name; when none has a name, it stays at the body's first token.
    for (int i = params.GetCount() - 1; i >= 0 && from == open; --i)
        if (params[i])
            from = params[i]->next();
    for (Lex::Token* t = from; t && t != close; t = t->next()) {
        int i = t->type == Lex::TOK_ID ? BaseTransform::FindName(params, *t) : -1;
        if (i >= 0)
            used[i] = true;
    }
    // What the initializers used went up with them: the renamed body does
    // not warn about a parameter it leaves alone.
    for (int i = 0; i < params.GetCount(); ++i) {
        if (!params[i] || used[i])
            continue;
        Str text;
        text.Format("/*%s*/", Tokens::Text(*params[i]));
        params[i]->text = Lex::StrHashTable::insert(text.GetBuffer());
        // Once it is no longer an identifier, the token no longer matches scans that test for
        // TOK_ID, such as the body scans in this file.
        params[i]->SetType(Lex::TOK_STRING_VAL);
    }
}
