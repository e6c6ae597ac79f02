#include "parser/CBlockStack.h"

// Holds the open blocks with the file node at index 0; Pop makes the block beneath current and
// never removes the file node.
void CBlockStack::Reset(NodeBlock* fileNode)
{
    m_pActBlock = fileNode;
    m_Blocks.RemoveAll();
    m_Blocks.Add(fileNode);
}

void CBlockStack::Pop()
{
    int n = m_Blocks.GetCount();
    if (n > 1) {
        m_Blocks.RemoveAt(n - 1, 1);
        m_pActBlock = m_Blocks[n - 2];
    }
}
