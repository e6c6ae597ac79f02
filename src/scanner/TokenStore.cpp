#include "scanner/TokenStore.h"

#include <cstdlib>
#include <new>

namespace Lex {

namespace {

constexpr std::size_t block_bytes = std::size_t(16) << 10;

} // namespace

struct TokenStore::Block {
    // As many slots as fit in a block beside the link.
    static constexpr std::size_t capacity = (block_bytes - sizeof(void*)) / sizeof(Slot);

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
        std::free(block);
        made = Block::capacity;
    }
}

void* TokenStore::slot()
{
    if (!m_pLast || m_used == Block::capacity) {
        // Not cleared: every slot is constructed before use.
        Block* block = static_cast<Block*>(std::malloc(sizeof(Block)));
        if (!block)
            throw std::bad_alloc();
        block->previous = m_pLast;
        m_pLast = block;
        m_used = 0;
    }
    return &m_pLast->slots[m_used];
}

} // namespace Lex
