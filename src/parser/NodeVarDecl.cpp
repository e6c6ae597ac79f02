/*
 * Builds declarations from a type and a declarator list made on the spot, finds both by position
 * and kind, and prints them through the type so that array bounds follow the declarator names.
 */
#include "parser/NodeVarDecl.h"

#include "parser/NodeID.h"
#include "parser/NodeType.h"

NodeAssignment::NodeAssignment(NodeID* id) : Node(NT_ASSIGNMENT)
{
    // A null id leaves the declarator without a child.
    if (id)
        AddChild(id);
}

NodeID* NodeAssignment::GetID() const
{
    return ChildAs<NodeID>(0, NT_ID);
}

NodeVariableList::NodeVariableList(NodeVarDecl* decl) : Node(NT_VARIABLE_LIST), m_pDecl(decl) {}

NodeVarDecl::NodeVarDecl(NodeType* type) : Node(NT_VAR_DECL)
{
    SetChild(0, type);
    SetChild(1, new NodeVariableList(this));
}

NodeType* NodeVarDecl::GetType() const
{
    return ChildAs<NodeType>(0, NT_TYPE);
}

NodeVariableList* NodeVarDecl::GetVariableList() const
{
    return ChildAs<NodeVariableList>(1, NT_VARIABLE_LIST);
}

Str NodeVarDecl::PrintChilds()
{
    NodeType* type = GetType();
    NodeVariableList* list = GetVariableList();
    // When the type or the list is not found, the generic printing is used.
    if (!type || !list)
        return Node::PrintChilds();
    return type->AsString(*list);
}
