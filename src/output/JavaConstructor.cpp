#include "output/JavaConstructor.h"

#include "base/ErrorLog.h"
#include "parser/Info.h"
#include "parser/NodeBrace.h"
#include "parser/NodeFuncDecl.h"
#include "parser/NodeFuncDef.h"
#include "parser/NodeFuncParams.h"
#include "parser/NodeID.h"
#include "parser/SyntaxEdit.h"
#include "output/BaseTransform.h"
#include "scanner/Token.h"

#include <cctype>
#include <cstring>

namespace {

Array<Lex::Token*> ParamNames(NodeFuncDecl& decl)
{
    NodeFuncParams* params = decl.GetParams();
    Array<Lex::Token*> names = params ? params->GetParamNameTokens() : Array<Lex::Token*>();
    // C#'s `params int[] xs` reads as the type `params` of a declarator
    // `int[] xs`: the name is the last word before the `,` or `)`.
    for (int i = 0; i < names.GetCount(); ++i) {
        int depth = 0;
        for (Lex::Token* t = names[i] ? names[i]->next() : nullptr; t; t = t->next()) {
            if (BaseTransform::IsSkipped(*t))
                continue;
            if (t->type == Lex::TOK_OPEN_SQUARE || t->type == Lex::TOK_OPEN_ROUND || t->type == Lex::TOK_LESS)
                ++depth;
            else if (t->type == Lex::TOK_CLOSE_SQUARE || t->type == Lex::TOK_GREATER)
                --depth;
            else if (t->type == Lex::TOK_CLOSE_ROUND && depth-- == 0)
                break;
            else if (depth == 0 && (t->type == Lex::TOK_COMMA || t->type == Lex::TOK_ASSIGN))
                break;
            else if (depth == 0 && t->type == Lex::TOK_ID)
                names[i] = t;
        }
    }
    return names;
}

char const* FileOf(Lex::Token const& t) { return t.location.empty() ? "" : t.location.filename().name(); }

// The `;` ending a leading `super(..);` or `this(..);` statement that begins
// after open; null when the body does not begin with one.
Lex::Token* LeadingCallEnd(Lex::Token& open)
{
    Lex::Token* word = BaseTransform::NextNonWhite(&open);
    Lex::Token* paren = word ? BaseTransform::NextNonWhite(word) : nullptr;
    if (!word || (word->type != Lex::TOK_SUPER && word->type != Lex::TOK_THIS) || !paren ||
        paren->type != Lex::TOK_OPEN_ROUND)
        return nullptr;
    int depth = 0;
    for (Lex::Token* t = paren; t; t = t->next()) {
        if (t->type == Lex::TOK_OPEN_ROUND || t->type == Lex::TOK_OPEN_CURLY)
            ++depth;
        else if (t->type == Lex::TOK_CLOSE_ROUND || t->type == Lex::TOK_CLOSE_CURLY)
            --depth;
        else if (t->type == Lex::TOK_SEMI_COLON && depth == 0)
            return t;
        if (depth < 0)
            return nullptr;
    }
    return nullptr;
}

// The tokens from first through last, in order.
Array<Lex::Token*> Range(Lex::Token* first, Lex::Token* last)
{
    Array<Lex::Token*> tokens;
    for (Lex::Token* t = first; t; t = t->next()) {
        tokens.Add(t);
        if (t == last)
            break;
    }
    return tokens;
}

// Moves the tokens, in order, behind pos; answers the last one moved.
Lex::Token* MoveAfter(Lex::Token* pos, Array<Lex::Token*> const& tokens)
{
    for (int i = 0; i < tokens.GetCount(); ++i) {
        BaseTransform::DeleteToken(*tokens[i]);
        pos = &pos->AddTokenAfter(*tokens[i]);
    }
    return pos;
}

// Unlinks the constructor's head: its modifiers and annotations back to the
// end of the member before it, and everything up to its body. Comments and
// line breaks stay.
void DropHead(NodeFuncDecl& decl, Lex::Token& open)
{
    Lex::Token* name = decl.GetToken();
    if (!name) {
        NodeID* id = decl.GetNameNode();
        name = id ? id->GetFirstToken() : nullptr;
    }
    if (!name)
        return;
    Lex::Token* first = name;
    for (Lex::Token* p = name->prev(); p; p = p->prev()) {
        if (p->type == Lex::TOK_SEMI_COLON || p->type == Lex::TOK_OPEN_CURLY || p->type == Lex::TOK_CLOSE_CURLY)
            break;
        if (!BaseTransform::IsSkipped(*p))
            first = p;
    }
    for (Lex::Token* t = first; t && t != &open;) {
        Lex::Token* next = t->next();
        if (!BaseTransform::IsSkipped(*t))
            BaseTransform::DeleteToken(*t);
        t = next;
    }
}

// The head `type name = ` of the declaration that gives a refined constructor's
// parameter, under its own name, the value of the refining constructor's
// parameter: the moved body keeps the words its author wrote. Empty when
// the parameter cannot be declared so (C#'s `ref`, `out`, `in`), or when the
// head is not understood; the uses are renamed then.
Str ParamAlias(Lex::Token& name)
{
    Array<Lex::Token*> before;
    int depth = 0;
    for (Lex::Token* p = name.prev(); p; p = p->prev()) {
        if (BaseTransform::IsSkipped(*p))
            continue;
        int type = p->type;
        // Text the composition put into the head (no location) is not the
        // parameter's.
        if (depth == 0 && (type == Lex::TOK_OPEN_ROUND || type == Lex::TOK_COMMA || p->location.empty()))
            break;
        if (type == Lex::TOK_CLOSE_ROUND || type == Lex::TOK_GREATER || type == Lex::TOK_CLOSE_SQUARE)
            ++depth;
        else if (type == Lex::TOK_RSH)
            depth += 2;
        else if (type == Lex::TOK_OPEN_ROUND || type == Lex::TOK_LESS || type == Lex::TOK_OPEN_SQUARE)
            --depth;
        if (depth < 0)
            return Str();
        before.Add(p);
    }
    Str text;
    for (int i = before.GetCount() - 1; i >= 0; --i) {
        char const* word = before[i]->text ? before[i]->text->text : "";
        if (!std::strcmp(word, "ref") || !std::strcmp(word, "out") || !std::strcmp(word, "in") ||
            !std::strcmp(word, "this"))
            return Str();
        // C#'s `params` (which the head may hold commented out by now).
        if (!std::strcmp(word, "params") || !std::strncmp(word, "/*", 2))
            continue;
        if (!std::strcmp(word, "..."))
            word = "[]";
        char last = text.IsEmpty() ? '<' : text.GetBuffer()[text.GetLength() - 1];
        if ((std::isalnum(static_cast<unsigned char>(word[0])) || word[0] == '_' || word[0] == '@' ||
             word[0] == '?') && !std::strchr("<.([@", last))
            text += " ";
        text += word;
    }
    if (text.IsEmpty())
        return Str();
    text += " ";
    text += name.text->text;
    // C-style array brackets after the name; a C# default value is left.
    for (Lex::Token* t = name.next(); t; t = t->next()) {
        if (BaseTransform::IsSkipped(*t))
            continue;
        if (t->type == Lex::TOK_OPEN_SQUARE || t->type == Lex::TOK_CLOSE_SQUARE)
            text += t->text->text;
        else if (t->type == Lex::TOK_COMMA || t->type == Lex::TOK_CLOSE_ROUND || t->type == Lex::TOK_ASSIGN)
            break;
        else
            return Str();
    }
    text += " = ";
    return text;
}

} // namespace

bool JavaConstructor::Compose(NodeFuncDef& refining, FuncInfo& refined)
{
    NodeFuncDef* lowDef = refined.GetDef();
    NodeFuncDecl* lowDecl = lowDef ? lowDef->GetDecl() : nullptr;
    NodeBlock* lowBody = lowDef ? lowDef->GetBody() : nullptr;
    NodeFuncDecl* decl = refining.GetDecl();
    NodeBlock* body = refining.GetBody();
    Lex::Token* lowOpen = lowBody ? lowBody->GetFirstToken() : nullptr;
    Lex::Token* lowClose = lowBody ? lowBody->GetLastToken() : nullptr;
    Lex::Token* open = body ? body->GetFirstToken() : nullptr;
    if (!lowDecl || !decl || !lowOpen || !lowClose || !open || lowOpen->type != Lex::TOK_OPEN_CURLY ||
        lowClose->type != Lex::TOK_CLOSE_CURLY || open->type != Lex::TOK_OPEN_CURLY)
        return false;

    // The lower body now runs inside the refining constructor: its uses of
    // its parameters take the refining constructor's names (looked up before
    // any is renamed: names may be swapped), and no other name of it may be
    // one of those parameters, which would take its place.
    Array<Lex::Token*> from = ParamNames(*lowDecl);
    Array<Lex::Token*> to = ParamNames(*decl);
    Array<Lex::Token*> uses;
    Array<int> positions;
    bool ok = true;
    for (Lex::Token* t = lowOpen->next(); t && t != lowClose; t = t->next()) {
        if (!BaseTransform::IsPlainName(*t))
            continue;
        int i = BaseTransform::FindName(from, *t);
        if (i >= 0 && i < to.GetCount() && to[i]) {
            uses.Add(t);
            positions.Add(i);
            continue;
        }
        Lex::Token* next = BaseTransform::NextNonWhite(t);
        if (i < 0 && BaseTransform::FindName(to, *t) >= 0 && !(next && next->type == Lex::TOK_OPEN_ROUND)) {
            Str text;
            text.Format("this constructor's body runs inside the constructor that refines it (%s:%d), where %s "
                        "names a parameter: give that parameter another name",
                        FileOf(*open), open->location.line(), t->text->text);
            ErrorLog::OnError(text, *t);
            ok = false;
        }
    }
    Lex::Token* lowLead = LeadingCallEnd(*lowOpen);
    // A parameter named alike needs nothing; one named otherwise is declared
    // under its own name at the start of the moved body, unless that name is
    // another parameter of the refining constructor (Java and C# forbid the
    // shadowing) or cannot be declared. A leading super(..) or this(..) call
    // leaves the block: its uses take the refining constructor's names.
    // The parameters of every constructor above: the moved body moves on
    // into each of them.
    Array<Lex::Token*> above;
    for (FuncInfo* h = refined.GetRefining(); h; h = h->GetRefining()) {
        NodeFuncDecl* higher = h->GetDecl();
        Array<Lex::Token*> names = higher ? ParamNames(*higher) : Array<Lex::Token*>();
        for (int i = 0; i < names.GetCount(); ++i)
            if (names[i])
                above.Add(names[i]);
    }
    for (int i = 0; i < to.GetCount(); ++i)
        if (to[i])
            above.Add(to[i]);
    Array<bool> used;
    for (int i = 0; i < from.GetCount(); ++i)
        used.Add(false);
    for (int k = 0; k < positions.GetCount(); ++k)
        used[positions[k]] = true;
    ObjArray<Str> aliases;
    for (int i = 0; i < from.GetCount(); ++i) {
        Str alias;
        if (used[i] && from[i] && i < to.GetCount() && to[i] && from[i]->text != to[i]->text &&
            BaseTransform::FindName(above, *from[i]) < 0)
            alias = ParamAlias(*from[i]);
        aliases.Add(alias);
    }
    bool inLead = lowLead != nullptr;
    int k = 0; // the uses are in the order of the text
    for (Lex::Token* t = lowOpen->next(); t && t != lowClose && k < uses.GetCount(); t = t->next()) {
        if (t == uses[k]) {
            if (inLead || aliases[positions[k]].IsEmpty())
                t->text = to[positions[k]]->text;
            ++k;
        }
        if (t == lowLead)
            inLead = false;
    }

    Lex::Token* lead = LeadingCallEnd(*open);
    if (lowLead && lead) {
        Str text;
        Lex::Token* lowWord = BaseTransform::NextNonWhite(lowOpen);
        text.Format("this constructor and the one it refines both call super(..) or this(..), there at %s:%d: only "
                    "one layer may call it",
                    FileOf(*lowWord), lowWord->location.line());
        ErrorLog::OnError(text, *BaseTransform::NextNonWhite(open));
        ok = false;
    }
    if (!ok)
        return false;

    DropHead(*lowDecl, *lowOpen);
    Lex::Token* at = lead ? lead : open;
    if (lowLead)
        at = MoveAfter(at, Range(BaseTransform::NextNonWhite(lowOpen), lowLead));
    MoveAfter(at, Range(lowOpen, lowClose));
    // The value is a name token of its own: a constructor above renames it
    // as any other use of its parameter.
    Lex::Token* pos = lowOpen;
    for (int i = 0; i < aliases.GetCount(); ++i) {
        if (aliases[i].IsEmpty())
            continue;
        pos = &pos->AddTokenAfter(*BaseTransform::NewTextToken(aliases[i].GetBuffer()));
        pos = &pos->AddTokenAfter(SyntaxEdit::NewToken(Lex::TOK_ID, Lex::Token::identifier_id, to[i]->text->text));
        pos = &pos->AddTokenAfter(*BaseTransform::NewTextToken("; "));
    }
    return true;
}
