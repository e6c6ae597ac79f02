#include "scanner/TokenStore.h"

#include "scanner/BlockPool.h"

namespace Lex {

struct TokenStore::Block {
    // As many slots as fit in the largest block of the pool beside the link.
    static constexpr std::size_t capacity = (BlockPool::max_block - sizeof(void*)) / sizeof(Slot);

    static_assert(capacity >= 8, "a block holds several tokens");

    Block* previous;
    Slot slots[capacity];
};

TokenStore::~TokenStore()
{
    std::size_t made = m_used;
    while (Block* block = m_pLast) {
        for (std::size_t i = 0; i < made; ++i)
            reinterpret_cast<Token*>(&block->slots[i])->~Token();
        m_pLast = block->previous;
        BlockPool::Free(block, sizeof(Block));
        made = Block::capacity;
    }
}

void* TokenStore::slot()
{
    if (!m_pLast || m_used == Block::capacity) {
        // Not cleared: every slot is constructed before use.
        Block* block = static_cast<Block*>(BlockPool::Alloc(sizeof(Block)));
        block->previous = m_pLast;
        m_pLast = block;
        m_used = 0;
    }
    return &m_pLast->slots[m_used];
}

} // namespace Lex
