/*
 * Keeps the parser's recent nodes in a fixed ring of SLOTS pointers: Add writes at m_Pos and
 * advances it modulo SLOTS, and the lookups count backwards from m_Pos. Removal steps m_Pos back
 * and nulls slots, so a null slot marks where the lookback ends. m_pNewest is tracked apart from
 * the ring.
 */
#include "parser/CNodeWindow.h"

#include "parser/Node.h"

CNodeWindow::CNodeWindow() : m_Pos(0), m_pNewest(nullptr)
{
    Clear();
}

void CNodeWindow::Reset()
{
    m_pNewest = nullptr;
    m_Pos = 0;
    Clear();
}

void CNodeWindow::Clear()
{
    for (Node*& slot : m_Slots)
        slot = nullptr;
}

void CNodeWindow::Add(Node& node)
{
    m_pNewest = &node;
    m_Slots[m_Pos] = &node;
    m_Pos = (m_Pos + 1) % SLOTS;
}

Node* CNodeWindow::GetLastNode(int back) const
{
    if (back < 1 || back >= SLOTS)
        return nullptr;
    // Adding SLOTS keeps the index non-negative: with m_Pos 0 and back 1 this reads slot
    // (0-1+100)%100 = 99.
    return m_Slots[(m_Pos - back + SLOTS) % SLOTS];
}

int CNodeWindow::GetLastIDOrOperatorPos() const
{
    // back reaches SLOTS here, so after a wrap the oldest slot, at m_Pos itself, is also checked.
    for (int back = 1; back <= SLOTS; ++back) {
        Node* node = m_Slots[(m_Pos - back + SLOTS) % SLOTS];
        if (!node)
            return 0;
        if (node->GetKind() == NT_ID || node->GetKind() == 23)
            return back;
    }
    return 0;
}

void CNodeWindow::RemoveFromLastTokens(int count)
{
    for (int i = 0; i < count; ++i) {
        // Adding SLOTS before subtracting turns m_Pos 0 into 99 rather than -1.
        m_Pos = (m_Pos + SLOTS - 1) % SLOTS;
        m_Slots[m_Pos] = nullptr;
    }
}

void CNodeWindow::DropNewest()
{
    RemoveFromLastTokens(1);
    m_pNewest = GetLastNode(1);
}

void CNodeWindow::DropAfter(Node& node)
{
    int back = 1;
    for (; back < SLOTS; ++back) {
        Node* slot = GetLastNode(back);
        if (!slot)
            return;
        if (slot == &node)
            break;
    }
    if (back >= SLOTS)
        return;
    // back counts node itself, so back-1 removes only the later nodes.
    RemoveFromLastTokens(back - 1);
    m_pNewest = &node;
}

bool CNodeWindow::RewindTo(Node const& node)
{
    int slot = m_Pos;
    for (int i = 0; i < SLOTS; ++i) {
        slot = (slot + SLOTS - 1) % SLOTS;
        if (!m_Slots[slot])
            return false;
        if (m_Slots[slot] == &node) {
            m_Pos = slot;
            return true;
        }
        m_Slots[slot] = nullptr;
    }
    return false;
}

Node* CNodeWindow::GetNodeBefore(Node const& node) const
{
    int slot = m_Pos;
    for (int i = 0; i < SLOTS; ++i) {
        slot = (slot + SLOTS - 1) % SLOTS;
        if (!m_Slots[slot])
            return nullptr;
        if (m_Slots[slot] == &node)
            return m_Slots[(slot + SLOTS - 1) % SLOTS];
    }
    return nullptr;
}
