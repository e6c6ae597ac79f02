#include "scanner/TokenStore.h"

#include <algorithm>

namespace Lex {

namespace {

constexpr std::size_t first_block = 64;
constexpr std::size_t largest_block = 4096;

} // namespace

TokenStore::~TokenStore()
{
    for (Block& block : m_blocks) {
        std::size_t const made = &block == &m_blocks.back() ? m_used : block.capacity;
        for (std::size_t i = 0; i < made; ++i)
            reinterpret_cast<Token*>(&block.slots[i])->~Token();
    }
}

void* TokenStore::slot()
{
    if (m_blocks.empty() || m_used == m_blocks.back().capacity) {
        std::size_t capacity = m_blocks.empty() ? first_block : std::min(2 * m_blocks.back().capacity, largest_block);
        if (m_expected > 0) {
            capacity = m_expected;
            m_expected = 0;
        }
        // Not zeroed: every slot is constructed before use.
        m_blocks.push_back(Block{std::unique_ptr<Slot[]>(new Slot[capacity]), capacity});
        m_used = 0;
    }
    return &m_blocks.back().slots[m_used];
}

} // namespace Lex
