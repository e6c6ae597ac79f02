// The blocks the parser has opened, the file node at the bottom, and the
// block the next nodes go into. A block is opened before it becomes
// current: its head is still read in the enclosing one.
#pragma once

#include "base/Array.h"

class NodeBlock;

class CBlockStack {
public:
    CBlockStack() : m_pActBlock(nullptr) {}
    CBlockStack(CBlockStack const&) = delete;
    CBlockStack& operator=(CBlockStack const&) = delete;

    // Start of a file: the file node is the only open block and current.
    void Reset(NodeBlock* fileNode);
    void Push(NodeBlock& block) { m_Blocks.Add(&block); }
    void SetActBlock(NodeBlock* block) { m_pActBlock = block; }
    // Closes the innermost block; the one below is current. The file node
    // is never closed.
    void Pop();

    NodeBlock* GetActBlock() const { return m_pActBlock; }
    int GetCount() const { return m_Blocks.GetCount(); }
    // The open block at depth i (0 the file node).
    NodeBlock* GetAt(int i) const { return m_Blocks[i]; }

private:
    Array<NodeBlock*> m_Blocks;
    NodeBlock* m_pActBlock;
};
