// The window of the last nodes the parser made: a ring of slots, the newest
// last, that the parsers look back into to tell a declaration from an
// expression. The end of a statement empties the slots; the newest node
// stays known across it.
#pragma once

class Node;

class CNodeWindow {
public:
    enum { SLOTS = 100 };

    CNodeWindow();
    CNodeWindow(CNodeWindow const&) = delete;
    CNodeWindow& operator=(CNodeWindow const&) = delete;

    // Start of a file: every slot empty, the position at the first slot, no
    // newest node.
    void Reset();
    // Every slot empty; the position and the newest node stay.
    void Clear();
    // The node fills the next slot and is the newest.
    void Add(Node& node);
    // The node added back slots ago (1 the newest, at most 99); null for an
    // empty slot or any other count.
    Node* GetLastNode(int back) const;
    // The node added last, also after the slots were emptied; null before
    // the first.
    Node* GetNewest() const { return m_pNewest; }
    // Distance of the newest identifier node in the window; 0 when an empty
    // slot comes first or there is none.
    int GetLastIDOrOperatorPos() const;
    // Steps back count slots, emptying them; the newest node stays.
    void RemoveFromLastTokens(int count);
    // Steps back one slot, emptying it; the node before becomes the newest.
    void DropNewest();
    // The nodes added after node leave the window and node is the newest;
    // nothing changes when node is not in the window.
    void DropAfter(Node& node);
    // Steps back to the slot of node, emptying the slots after it, so that
    // the next node added takes its place; true then. False when an empty
    // slot comes first (the slots stepped over stay empty).
    bool RewindTo(Node const& node);
    // The node added right before node; null when node is not in the window.
    Node* GetNodeBefore(Node const& node) const;
    // The slot the next node fills.
    int GetPos() const { return m_Pos; }

private:
    Node* m_Slots[SLOTS];
    int m_Pos;
    Node* m_pNewest;
};
