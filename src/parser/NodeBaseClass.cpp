/*
 * Models a class's base list and its entries over the token list. Each entry keeps its first
 * token, with its name and its template arguments as children. GetEndToken and GetTypeText find
 * the entry's extent and its type text by walking the tokens from there, never past a `{`, `;` or
 * `}`. DeleteBase unlinks an entry's tokens and one separator and then drops the node.
 * AddBaseClass appends a node and leaves the tokens alone.
 */
#include "parser/NodeBaseClass.h"

#include "parser/NodeID.h"
#include "parser/NodeTemplateDef.h"
#include "parser/TokenScan.h"

#include <cctype>

namespace {

// Tokens that end a class head; no walk over a base list goes past them.
bool EndsHead(Lex::Token const* t)
{
    return t->type == Lex::TOK_OPEN_CURLY || t->type == Lex::TOK_SEMI_COLON || t->type == Lex::TOK_CLOSE_CURLY;
}

} // namespace

// ---- NodeBaseClass

NodeBaseClass::NodeBaseClass(AccessTypes access, Lex::Token* first, NodeID& id) : Node(NT_BASE_CLASS), m_Access(access)
{
    m_pFirstToken = first;
    SetChild(0, &id);
    SetChild(1, nullptr);
}

NodeID* NodeBaseClass::GetID() const
{
    return ChildAs<NodeID>(0, NT_ID);
}

NodeTempleInstanceDef* NodeBaseClass::GetTemplArgs() const
{
    return ChildAs<NodeTempleInstanceDef>(1, NT_TEMPLE_INSTANCE_DEF);
}

void NodeBaseClass::SetTemplArgs(NodeTempleInstanceDef* args)
{
    SetChild(1, args);
}

Lex::Token* NodeBaseClass::GetEndToken() const
{
    NodeID* id = GetID();
    Lex::Token* name = id ? id->GetLastToken() : nullptr;
    NodeTempleInstanceDef* args = GetTemplArgs();
    Lex::Token* end = args ? args->GetLastToken() : nullptr;
    // With no template arguments, the entry ends at its name.
    if (!end)
        return name;
    // Y<int>::Inner: the name goes on after the arguments.
    bool afterArgs = false;
    // Example: for `Y<int>::Inner` the arguments end at `>`, but the name's last token, `Inner`,
    // comes after it, so the name is returned. For `Y<int>` the name never follows `>`, so `>` is
    // returned.
    for (Lex::Token* t = id ? id->GetFirstToken() : nullptr; name && t && !EndsHead(t); t = t->next()) {
        if (t == end)
            afterArgs = true;
        else if (t == name && afterArgs)
            return name;
    }
    return end;
}

Str NodeBaseClass::GetTypeText() const
{
    Str text;
    bool lead = true; // still among the access and `virtual` words
    bool lastWord = false;
    int angle = 0;
    for (Lex::Token* t = m_pFirstToken; t; t = t->next()) {
        if (TokenScan::IsBlankToken(t) || !t->text)
            continue;
        int const type = t->type;
        // A `,` ends the entry only outside angle brackets, so `B<int, long>` stays whole.
        if (angle == 0 && (type == Lex::TOK_COMMA || EndsHead(t)))
            break;
        if (lead && (type == Lex::TOK_PUBLIC || type == Lex::TOK_PROTECTED || type == Lex::TOK_PRIVATE
                     || type == Lex::TOK_VIRTUAL || type == Lex::TOK_MIXIN))
            continue;
        lead = false;
        if (type == Lex::TOK_ELLIPSIS && angle == 0)
            return Str();
        Lex::Token* close = type == Lex::TOK_OPEN_ROUND || type == Lex::TOK_OPEN_SQUARE ? TokenScan::MatchingBracket(t)
                                                                                         : nullptr;
        if (type == Lex::TOK_LESS)
            ++angle;
        else if (type == Lex::TOK_GREATER && angle > 0)
            --angle;
        else if (type == Lex::TOK_RSH)
            angle = angle > 2 ? angle - 2 : 0;
        // A bracketed group goes whole, so that no `,` or `{` inside ends
        // the entry.
        for (Lex::Token* u = t;; u = u->next()) {
            if (!TokenScan::IsBlankToken(u) && u->text) {
                // A space goes only between two word tokens, so `ns :: B < int >` reads back as
                // "ns::B<int>".
                bool word = isalnum(static_cast<unsigned char>(u->text->text[0])) || u->text->text[0] == '_';
                if (word && lastWord)
                    text += " ";
                text += u->text->text;
                lastWord = word;
            }
            if (!close || u == close)
                break;
        }
        // Moves past the group just copied, so its tokens are not read twice.
        if (close)
            t = close;
    }
    return text;
}

void NodeBaseClass::DeleteTokens()
{
    Lex::Token* first = m_pFirstToken;
    if (!first || !first->list())
        return;
    // The token before the entry is taken now, because the backward walk below starts from it once
    // the entry's tokens are unlinked.
    Lex::Token* before = first->prev();

    // The entry, and the `,` that ends it when another entry follows.
    int round = 0;
    int angle = 0;
    // Round brackets are counted so that the `{` and `}` inside `decltype(B{})` do not end the
    // walk.
    for (Lex::Token* t = first; t && !(EndsHead(t) && round == 0);) {
        Lex::Token* next = t->next();
        int const type = t->type;
        t->delete_token();
        if (type == Lex::TOK_OPEN_ROUND) {
            ++round;
        } else if (type == Lex::TOK_CLOSE_ROUND) {
            if (round > 0)
                --round;
        } else if (round == 0 && type == Lex::TOK_LESS) {
            ++angle;
        } else if (round == 0 && type == Lex::TOK_GREATER) {
            if (angle > 0)
                --angle;
        } else if (round == 0 && type == Lex::TOK_RSH) {
            angle = angle > 2 ? angle - 2 : 0;
        } else if (type == Lex::TOK_COMMA && round == 0 && angle == 0) {
            return;
        }
        t = next;
    }

    // The last entry: the separator in front of it goes.
    for (Lex::Token* t = before; t && !EndsHead(t);) {
        Lex::Token* prev = t->prev();
        int const type = t->type;
        t->delete_token();
        if (type == Lex::TOK_COLON || type == Lex::TOK_COMMA)
            break;
        t = prev;
    }
}

// ---- NodeBaseClassDecl

NodeBaseClassDecl::NodeBaseClassDecl(NodeClassDef* cls) : Node(NT_BASE_CLASS_DECL), m_pClass(cls) {}

NodeBaseClass* NodeBaseClassDecl::GetBase(int index) const
{
    return ChildAs<NodeBaseClass>(index, NT_BASE_CLASS);
}

void NodeBaseClassDecl::DeleteBase(NodeBaseClass& entry)
{
    if (IndexOfChild(&entry) < 0)
        return;
    entry.DeleteTokens();
    RemoveChild(&entry);
}

NodeBaseClass* NodeBaseClassDecl::AddBaseClass(Lex::CTokens access, Lex::Token& first, NodeID& id)
{
    NodeBaseClass* entry = new NodeBaseClass(ConvertCTokenToAccessType(access), &first, id);
    AddChild(entry);
    return entry;
}
