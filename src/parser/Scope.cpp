#include "parser/Scope.h"

#include "parser/Info.h"
#include "parser/NodeClassDef.h"
#include "parser/NodeFile.h"
#include "parser/NodeFuncDecl.h"
#include "parser/NodeFuncDef.h"
#include "parser/NodeNSDef.h"

Scope::Scope(ScopeType type, Node& node) : m_Type(type), m_pNode(&node), m_pParent(nullptr)
{
    // A file or namespace scope may hold every class of a product line: the
    // index serves it. The children are only looked up, never walked, so one
    // bucket does for the many scopes of a few children.
    m_Children.SetBucketCount(1);
    m_Children.SetIndexed();
}

Scope::~Scope() {}

void Scope::AddChild(Scope& child)
{
    Name* name = child.m_pNode->GetName();
    if (!name)
        return;
    m_Children.FindOrAdd(name)->GetValue().Add(&child);
    child.m_pParent = this;
}

Scope* Scope::GetFirstChild(Name* name) const
{
    auto* entry = m_Children.Find(name);
    return entry && entry->GetValue().GetCount() > 0 ? entry->GetValue()[0] : nullptr;
}

Scope* Scope::FindPath(Array<Name*> const& names, int count) const
{
    return FindPathFrom(names, 0, count);
}

Scope* Scope::FindPathFrom(Array<Name*> const& names, int first, int count) const
{
    if (first >= count)
        return const_cast<Scope*>(this);
    auto* entry = m_Children.Find(names[first]);
    if (!entry)
        return nullptr;
    // Only namespaces are opened more than once: each opening is tried
    // until one holds the rest. Every scope is the child of one scope, so
    // a search visits each at most once.
    Array<Scope*> const& children = entry->GetValue();
    for (int i = 0; i < children.GetCount(); ++i)
        if (Scope* found = children[i]->FindPathFrom(names, first + 1, count))
            return found;
    return nullptr;
}

InfoWithMembers* ScopeWithFunctions::GetInfoWithWembers()
{
    return static_cast<InfoWithMembers*>(GetInfo());
}

FileScope::FileScope(NodeFile& node) : ScopeWithFunctions(SCOPE_FILE, node) {}

Info* FileScope::GetInfo()
{
    return &static_cast<NodeFile*>(m_pNode)->GetFileInfo();
}

NSScope::NSScope(NodeNSDef& node) : ScopeWithFunctions(SCOPE_NAMESPACE, node) {}

Info* NSScope::GetInfo()
{
    return &static_cast<NodeNSDef*>(m_pNode)->GetNSInfo();
}

ClassScope::ClassScope(NodeClassDef& node) : ScopeWithFunctions(SCOPE_CLASS, node) {}

ClassScope::ClassScope(ScopeType type, NodeClassDef& node) : ScopeWithFunctions(type, node) {}

Info* ClassScope::GetInfo()
{
    return &GetClassDef().GetClassInfo();
}

NodeClassDef& ClassScope::GetClassDef() const
{
    return *static_cast<NodeClassDef*>(m_pNode);
}

FuncScope::FuncScope(NodeFuncDef& node) : Scope(SCOPE_FUNCTION, node) {}

Info* FuncScope::GetInfo()
{
    NodeFuncDecl* decl = static_cast<NodeFuncDef*>(m_pNode)->GetDecl();
    return decl ? decl->GetInfo() : nullptr;
}
