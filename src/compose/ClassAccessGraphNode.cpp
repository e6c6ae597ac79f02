/*
 * Records access edges in both directions and spreads the dynamic-access flag backwards along
 * them. StoreClassAccess fills both the owner's accessed set and the target's accessing set under
 * the layer stack's lock.
 */
#include "compose/ClassAccessGraphNode.h"

#include "compose/LayerStack.h"
#include "compose/TransformedModule.h"

#include <mutex>

ClassAccessGraphNode::ClassAccessGraphNode(TransformedModule& owner)
    : m_pOwner(&owner), m_DynAccess(DynAccessNotSet)
{
}

void ClassAccessGraphNode::StoreClassAccess(TransformedModule* accessed)
{
    if (!accessed)
        return;
    LayerStack* stack = m_pOwner->GetLayerStack();
    // An owner without a layer stack adds its edges with no lock held.
    std::unique_lock<std::mutex> hold;
    if (stack)
        hold = std::unique_lock<std::mutex>(stack->GetAccessGraphLock());
    m_Accessed.Add(accessed);
    accessed->GetAccessNode().AddAccessingClass(m_pOwner);
}

void ClassAccessGraphNode::AddAccessingClass(TransformedModule* accessing)
{
    if (accessing)
        m_Accessing.Add(accessing);
}

void ClassAccessGraphNode::PropagateDynAccessFlag(DynamicInstAccess access)
{
    // A node flagged before is not visited again; this also ends cycles.
    if (m_DynAccess != DynAccessNotSet)
        return;
    // The owner's own dynamic delegation sets the flag even when the caller passes NotSet; an
    // unset node stays open to a later call.
    if (m_pOwner->GetScheme().HasDynamicDelegation())
        access = DynAccessSet;
    m_DynAccess = access;
    if (access != DynAccessSet)
        return;
    // The recursion goes as deep as the longest chain of accessing classes.
    for (auto* entry = m_Accessing.GetFirst(); entry; entry = m_Accessing.GetNext(entry))
        entry->GetKey()->GetAccessNode().PropagateDynAccessFlag(DynAccessSet);
}
