/*
 * Class head nodes keep an optional template head at child 0 and the name id at child 1. They
 * track the head's first token as a template head is set or copied in front. The key node picks
 * the starting token and tells whether the class is an aspect.
 */
#include "parser/NodeClassDecl.h"

#include "parser/NodeID.h"
#include "parser/NodeKeyword.h"
#include "parser/NodeTemplateDef.h"

NodeClassDecl::NodeClassDecl(NodeKeyword& key, NodeID& id) : Node(NT_CLASS_DECL), m_pKey(&key)
{
    SetChild(0, nullptr);
    SetChild(1, &id);
    // The access modifier wins over `refines`, which wins over the key, so the head starts at the
    // leftmost of them.
    if (key.GetClassModifier())
        m_pFirstToken = key.GetClassModifier()->GetToken();
    else if (key.GetRefines())
        m_pFirstToken = key.GetRefines()->GetToken();
    else
        m_pFirstToken = key.GetToken();
}

Name* NodeClassDecl::GetName() const
{
    Node* id = ChildAt(1);
    return id ? id->GetName() : nullptr;
}

NodeID* NodeClassDecl::GetID() const
{
    return ChildAs<NodeID>(1, NT_ID);
}

NodeTemplateDef* NodeClassDecl::GetTemplDef() const
{
    return ChildAs<NodeTemplateDef>(0, NT_TEMPLATE_DEF);
}

bool NodeClassDecl::IsAspect() const
{
    Lex::Token* token = m_pKey ? m_pKey->GetToken() : nullptr;
    return token && token->type == Lex::TOK_ASPECT;
}

void NodeClassDecl::SetTemplDef(NodeTemplateDef& head)
{
    SetChild(0, &head);
    m_pFirstToken = head.GetFirstToken();
}

void NodeClassDecl::CopyTemplDef(NodeTemplateDef& head)
{
    Lex::Token* former = m_pFirstToken;
    CopyBefore(head);
    Lex::Token* first = m_pFirstToken;
    // Nothing was copied when the first token did not move.
    if (!first || first == former || first->type != Lex::TOK_TEMPLATE)
        return;
    NodeTemplateDef* copy = new NodeTemplateDef(first);
    // The copied tokens end just before the former first token, which closes the new template
    // node's range.
    if (Lex::Token* last = former->prev())
        copy->SetLastToken(*last);
    SetTemplDef(*copy);
}
