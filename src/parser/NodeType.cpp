/*
 * Builds type nodes from a name id or a simple-type token, names their TypeInfo, and manages
 * modifier nodes that are held both in m_Modifiers and among the children. SpelledName, Spell and
 * TemplateArgsAfter turn a template-id's token stretch into one interned name, so types that
 * differ only in their arguments get different names. AddModifiers puts const behind the children
 * and other modifiers in front of them, and sets the info's flags. DeleteModifier removes a
 * modifier together with its tokens, while ReleaseModifier only detaches it and clears its flag.
 * GetFirstToken works out from the tokens still linked where the type begins, and AsString prints
 * the children with the declarators placed among them.
 */
#include "parser/NodeType.h"

#include "base/Name.h"
#include "parser/CRoundBlockParser.h"
#include "parser/NodeID.h"
#include "parser/NodeModifier.h"
#include "parser/NodeVarDecl.h"
#include "parser/TokenScan.h"

#include <cstring>

namespace {

// Null when there is no token; otherwise the interned name of the token's text.
Name* TextName(Lex::Token* token)
{
    return token ? Name::GetName(token->text->text) : nullptr;
}

// The first token of a name child: an id's first token or the token of a
// single-token node; null when it is not in a list.
Lex::Token* LinkedToken(Node* child)
{
    if (!child)
        return nullptr;
    Lex::Token* token = nullptr;
    if (child->GetKind() == NT_ID)
        token = static_cast<NodeID*>(child)->GetFirstToken();
    else
        token = child->GetToken();
    // A token unlinked from its list counts as no token, so GetFirstToken moves on to the next
    // child.
    return token && token->list() ? token : nullptr;
}

bool IsWordChar(char c)
{
    // Letters, digits, '_' and '$' count as word characters; Spell puts a blank only between two
    // of them.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
}

// A type's tokens are at most this far apart; a longer stretch is no type.
int const MAX_SPELLED_TOKENS = 400;

// The name of the type made from id: a plain or qualified name gives its
// last component (A::B is B); a name with template arguments is named as it
// is written, arguments included ("std::vector<int>"), so that types that
// differ only in their arguments stay apart.
Name* SpelledName(NodeID& id)
{
    Lex::Token* first = id.GetFirstToken();
    Lex::Token* last = id.GetLastToken();
    // An id without tokens, or one that begins or ends with an operator token, keeps the id's own
    // name.
    if (!first || !last || first->type == Lex::TOK_OPERATOR || last->type == Lex::TOK_OPERATOR)
        return id.GetName();
    // Arguments count when a `<...>` follows the last token or a `<` stands inside the id; only in
    // the first case does the spelling run through the closing token, so `std::vector` followed by
    // `<int>` spells "std::vector<int>".
    Lex::Token* close = NodeType::TemplateArgsAfter(last);
    bool arguments = close != nullptr;
    for (Lex::Token* t = first; t && t != last && !arguments; t = t->next())
        arguments = t->type == Lex::TOK_LESS;
    if (!arguments)
        return id.GetName();
    Str text = NodeType::Spell(first, close ? close : last);
    // Spell gives an empty text when last is not reached within MAX_SPELLED_TOKENS tokens; the
    // plain name is used then.
    return text.IsEmpty() ? id.GetName() : Name::GetName(text.GetBuffer());
}

bool IsSimpleTypeWord(Lex::Token* token)
{
    return token && CRoundBlockParser::IsSimpleType(token->type);
}

} // namespace

// Blank tokens are skipped but do not end the walk. last is checked after its text is added, so it
// is included: const, char, * gives "const char*", and unsigned, long gives "unsigned long".
Str NodeType::Spell(Lex::Token* first, Lex::Token* last)
{
    Str text;
    int n = 0;
    for (Lex::Token* t = first; t && n < MAX_SPELLED_TOKENS; t = t->next(), ++n) {
        if (!TokenScan::IsBlankToken(t)) {
            // A token without text adds nothing.
            char const* part = t->text ? t->text->text : "";
            size_t length = text.GetLength();
            // The length test keeps the look at the previous character inside the text.
            if (length && part[0] && IsWordChar(text.GetBuffer()[length - 1]) && IsWordChar(part[0]))
                text += " ";
            text += part;
        }
        if (t == last)
            return text;
    }
    // The list ended or the limit was hit before last: the empty text, which callers take as no
    // spelling.
    return Str();
}

Lex::Token* NodeType::TemplateArgsAfter(Lex::Token* name)
{
    // Only an identifier can carry template arguments, and its next significant token must be `<`.
    if (!name || name->type != Lex::TOK_ID)
        return nullptr;
    Lex::Token* next = TokenScan::NextSignificant(name);
    // The name is a type's: its arguments may hold `&&` and `||`
    // (`enable_if_t<A && B, int>`).
    return next && next->type == Lex::TOK_LESS ? TokenScan::FindAngleClose(next, true) : nullptr;
}

// The info is named from the id before the id becomes child 0.
NodeType::NodeType(NodeID& id) : Node(NT_TYPE), m_TypeInfo(SpelledName(id))
{
    AddChild(&id);
}

bool NodeType::AddSimpleTypeToken(NodeToken& token)
{
    Lex::Token* word = token.GetToken();
    // A type without children, or a token that is not a simple-type word, is never extended.
    if (!IsSimpleTypeWord(word) || GetChildCount() == 0)
        return false;
    Str text;
    for (int i = 0; i < GetChildCount(); ++i) {
        Node* child = GetChild(i);
        // Modifiers take no part in the name. Every other child must be a simple-type token, so a
        // named type such as `Foo` is never extended.
        if (!child || child->GetKind() == NT_MODIFIER)
            continue;
        if (child->GetKind() != NT_TOKEN || !IsSimpleTypeWord(child->GetToken()))
            return false;
        if (!text.IsEmpty())
            text += " ";
        text += child->GetToken()->text->text;
    }
    // Only modifiers among the children leaves no simple-type word to continue.
    if (text.IsEmpty())
        return false;
    text += " ";
    text += word->text->text;
    // A trailing const stays the last child.
    int at = GetChildCount();
    // Example: children unsigned and const plus the token long give unsigned, long, const, and the
    // name "unsigned long".
    while (at > 0 && GetChild(at - 1) && GetChild(at - 1)->GetKind() == NT_MODIFIER)
        --at;
    InsertChild(at, token);
    m_TypeInfo.SetName(Name::GetName(text.GetBuffer()));
    return true;
}

NodeType::NodeType(NodeToken& token) : Node(NT_TYPE), m_TypeInfo(TextName(token.GetToken()))
{
    AddChild(&token);
}

Name* NodeType::GetName() const
{
    Node* first = ChildAt(0);
    return first ? first->GetName() : nullptr;
}

Lex::Token* NodeType::GetFirstToken()
{
    // Child 0 normally; a child whose token was unlinked (a removed
    // `virtual`) no longer marks where the type begins.
    Lex::Token* result = nullptr;
    // The first child whose token is still linked; a removed modifier at child 0 is passed over.
    for (int i = 0; i < GetChildCount() && !result; ++i)
        result = LinkedToken(GetChild(i));
    if (!result)
        return nullptr;
    // A modifier whose token lies at most 10 tokens before the current result takes its place. For
    // `static inline Foo` the children are inline, static, Foo; the loop above finds inline, then
    // static, which has inline among its next tokens, becomes the result.
    for (int i = 0; i < m_Modifiers.GetCount(); ++i) {
        Lex::Token* token = m_Modifiers[i] ? m_Modifiers[i]->GetToken() : nullptr;
        if (!token || !token->list())
            continue;
        Lex::Token* t = token->next();
        for (int n = 0; n < 10 && t; ++n, t = t->next())
            if (t == result) {
                result = token;
                break;
            }
    }
    return result;
}

NodeModifier* NodeType::GetModifier(Lex::CTokens type)
{
    for (int i = 0; i < m_Modifiers.GetCount(); ++i) {
        Lex::Token* token = m_Modifiers[i] ? m_Modifiers[i]->GetToken() : nullptr;
        // The first match in the order the modifiers were added.
        if (token && token->type == type)
            return m_Modifiers[i];
    }
    return nullptr;
}

NodeModifier* NodeType::GetModifier(char const* text)
{
    if (!text)
        return nullptr;
    for (int i = 0; i < m_Modifiers.GetCount(); ++i) {
        Lex::Token* token = m_Modifiers[i] ? m_Modifiers[i]->GetToken() : nullptr;
        // An exact text comparison: the token must be spelled just as given.
        if (token && strcmp(token->text->text, text) == 0)
            return m_Modifiers[i];
    }
    return nullptr;
}

void NodeType::DeleteModifier(NodeModifier* modifier)
{
    if (!modifier)
        return;
    // Only a modifier held in m_Modifiers is removed; any other leaves everything as it was.
    int index = -1;
    for (int i = 0; i < m_Modifiers.GetCount() && index < 0; ++i)
        if (m_Modifiers[i] == modifier)
            index = i;
    if (index < 0)
        return;
    m_Modifiers.RemoveAt(index, 1);
    // The name id took the same modifier nodes when the type was made.
    for (int i = 0; i < GetChildCount(); ++i) {
        Node* child = GetChild(i);
        if (!child || child->GetKind() != NT_ID)
            continue;
        static_cast<NodeID*>(child)->RemoveModifier(*modifier);
    }
    // Last, the modifier's tokens are deleted and it leaves the children.
    DeleteChild(modifier);
}

bool NodeType::ReleaseModifier(NodeModifier* modifier)
{
    int index = -1;
    // A null modifier is never found and gives false.
    for (int i = 0; modifier && i < m_Modifiers.GetCount() && index < 0; ++i)
        if (m_Modifiers[i] == modifier)
            index = i;
    if (index < 0)
        return false;
    m_Modifiers.RemoveAt(index, 1);
    // Only the node leaves the children; its token stays in the token list.
    RemoveChild(modifier);
    Lex::Token* token = modifier->GetToken();
    // A modifier without a token counts as TOK_NONE and clears no flag.
    switch (token ? token->type : Lex::TOK_NONE) {
    case Lex::TOK_CONST:
        m_TypeInfo.SetConst(false);
        break;
    case Lex::TOK_INLINE:
        m_TypeInfo.SetInline(false);
        break;
    case Lex::TOK_STATIC:
        m_TypeInfo.SetStatic(false);
        break;
    case Lex::TOK_VIRTUAL:
        m_TypeInfo.SetVirtual(false);
        break;
    default:
        break;
    }
    return true;
}

void NodeType::DeleteModifier(Lex::CTokens type)
{
    DeleteModifier(GetModifier(type));
}

void NodeType::DeleteModifier(char const* text)
{
    DeleteModifier(GetModifier(text));
}

void NodeType::DeleteChild(Node* child)
{
    // A node that is not a child keeps its tokens.
    if (IndexOfChild(child) < 0)
        return;
    child->DeleteTokens();
    RemoveChild(child);
}

void NodeType::Delete()
{
    // Modifier nodes are children too, so their tokens go in this loop before both lists are
    // emptied.
    for (int i = 0; i < GetChildCount(); ++i)
        if (Node* child = GetChild(i))
            child->DeleteTokens();
    RemoveAllChildren();
    m_Modifiers.RemoveAll();
}

void NodeType::AddModifiers(Array<NodeModifier*> const& modifiers)
{
    // Only the newly appended entries are placed, so earlier modifiers keep their place.
    int const start = m_Modifiers.GetCount();
    m_Modifiers.Append(modifiers);
    for (int i = start; i < m_Modifiers.GetCount(); ++i) {
        NodeModifier* modifier = m_Modifiers[i];
        // Null entries stay in m_Modifiers but are neither placed nor flagged.
        if (!modifier)
            continue;
        Lex::Token* token = modifier->GetToken();
        int const type = token ? token->type : Lex::TOK_NONE;
        if (type == Lex::TOK_CONST) {
            AddChild(modifier);
        } else {
            // Each goes to the front, so later ones stand before earlier ones: static, virtual,
            // const on Foo give virtual, static, Foo, const.
            InsertChild(0, *modifier);
        }
        switch (type) {
        case Lex::TOK_CONST:
            SetIsConst();
            break;
        case Lex::TOK_INLINE:
            SetIsInline();
            break;
        case Lex::TOK_STATIC:
            SetIsStatic();
            break;
        case Lex::TOK_VIRTUAL:
            SetIsVirtual();
            break;
        default:
            break;
        }
    }
}

Str NodeType::AsString(NodeVariableList& declarators)
{
    Str text;
    bool written = false;
    bool first = true;
    for (int i = 0; i < GetChildCount(); ++i) {
        Node* child = GetChild(i);
        if (!child)
            continue;
        if (!first)
            text += " ";
        first = false;
        Str part = child->AsString();
        // A child spelled from `[` is an array bound, so the declarators go in front of it: int
        // and [10] with declarator a give "int a[10]".
        if (part.GetBuffer()[0] == '[') {
            text += declarators.AsString();
            written = true;
        }
        text += part;
    }
    // Without a bound the declarators follow the last child after a blank: "int a".
    if (!written) {
        text += " ";
        text += declarators.AsString();
    }
    return text;
}
