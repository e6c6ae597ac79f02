/*
 * Keeps an identifier node's interned name and qualified name in step, counts renames per thread
 * so that cached lookups can tell they may be stale, and can rewrite the identifier's tokens to a
 * new name. The constructor and Rename both set the name through SetQualName, so both are counted
 * alike.
 */
#include "parser/NodeID.h"

#include "base/Name.h"
#include "parser/NodeModifier.h"

#include <cstring>

NodeID::NodeID() : Node(NT_ID), m_pName(nullptr), m_pQualName(nullptr) {}

NodeID::NodeID(Lex::Token* first, Lex::Token* last, QualName* qualName)
    : Node(NT_ID), FirstAndLastToken(first, last), m_pName(nullptr), m_pQualName(nullptr)
{
    SetQualName(qualName);
}

thread_local unsigned NodeID::s_Renames = 0;

void NodeID::SetQualName(QualName* qualName)
{
    // Setting the same name again, or a first name on an id that had none, is not counted.
    if (m_pQualName && m_pQualName != qualName)
        ++s_Renames;
    m_pQualName = qualName;
    // A null qualified name, or one without a last component, leaves the previous name in place.
    if (qualName && qualName->GetLastComponent())
        m_pName = qualName->GetLastComponent();
}

Str NodeID::AsString()
{
    return Str(m_pName ? m_pName->c_str() : "");
}

bool NodeID::HasModifier(Lex::CTokens type) const
{
    for (int i = 0; i < m_Modifiers.GetCount(); ++i) {
        NodeModifier* modifier = m_Modifiers[i];
        Lex::Token* token = modifier ? modifier->GetToken() : nullptr;
        if (token && token->type == type)
            return true;
    }
    return false;
}

bool NodeID::Rename(char const* text, bool retoken)
{
    if (!text)
        return false;
    // The name leaves out a destructor's tilde.
    Str plain;
    // `A::~A` becomes `A::A`.
    if (strchr(text, '~')) {
        for (char const* p = text; *p; ++p)
            if (*p != '~')
                plain += *p;
        text = plain.GetBuffer();
    }
    SetQualName(QualName::GetName(text));
    // The qualified name is already set even when this returns false.
    if (!m_pLastToken)
        return !retoken;
    if (!retoken)
        return true;

    Array<Name*, Name* const&> const& parts = m_pQualName->GetComponents();
    Lex::Token* token = m_pLastToken;
    // `ns::Foo` over `ns :: Foo` writes "Foo", then "ns"; the walk stops where the tokens run out
    // of `::`-joined identifiers, so leading tokens may keep their old text.
    for (int i = parts.GetCount() - 1; i >= 0; --i) {
        char const* part = parts[i]->c_str();
        token->text = Lex::StrHashTable::insert(part ? part : "");
        if (i == 0)
            break;
        Lex::Token* prev = token->prev();
        if (prev && prev->type == Lex::TOK_TILDE)
            prev = prev->prev();
        if (!prev || prev->type != Lex::TOK_COLON_COLON)
            break;
        prev = prev->prev();
        if (!prev || prev->type != Lex::TOK_ID)
            break;
        token = prev;
    }
    return true;
}

void NodeID::RemoveModifier(NodeModifier const& modifier)
{
    // Walking backwards keeps RemoveAt from shifting entries not yet checked.
    for (int k = m_Modifiers.GetCount() - 1; k >= 0; --k)
        if (m_Modifiers[k] == &modifier)
            m_Modifiers.RemoveAt(k, 1);
}
