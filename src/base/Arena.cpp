#include "base/Arena.h"

#include "scanner/BlockPool.h"

#include <cstdlib>
#include <new>
#include <sys/mman.h>

#ifdef LEX_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#define POISON(p, size) ASAN_POISON_MEMORY_REGION(p, size)
#define UNPOISON(p, size) ASAN_UNPOISON_MEMORY_REGION(p, size)
#else
#define POISON(p, size) ((void)(p), (void)(size))
#define UNPOISON(p, size) ((void)(p), (void)(size))
#endif

namespace {

// Under AddressSanitizer only the objects are open: the headers, the room
// not yet used and a gap behind each object are poisoned, so that a read
// past an object, of a released one or after the arena went is reported.
#ifdef LEX_ADDRESS_SANITIZER
constexpr std::size_t gap = 16;
#else
constexpr std::size_t gap = 0;
#endif

constexpr std::size_t first_block = std::size_t(64) << 10;
// Blocks of the largest size are aligned to huge pages and as large as two
// of them, so that the kernel can back them with huge pages: a run's model
// takes hundreds of megabytes, and one fault per 4 KiB page costs much of it.
constexpr std::size_t huge_page = std::size_t(2) << 20;
constexpr std::size_t last_block = 2 * huge_page;

std::size_t Rounded(std::size_t size) { return (size + Arena::align - 1) & ~(Arena::align - 1); }

} // namespace

// A block's objects lie from its end up to m_pUsed.
struct Arena::Block {
    Block* m_pPrevious;
    char* m_pUsed;

    char* Begin() { return reinterpret_cast<char*>(this) + Rounded(sizeof(Block)); }
};

Arena::~Arena()
{
    if (m_pBlock)
        m_pBlock->m_pUsed = m_pNext;
    while (Block* block = m_pBlock) {
        UNPOISON(block->Begin(), block->m_pUsed - block->Begin());
        for (char* at = block->Begin(); at < block->m_pUsed;) {
            Header* header = reinterpret_cast<Header*>(at);
            if (header->m_Destroyer)
                m_Destroyers[header->m_Destroyer - 1](at + sizeof(Header));
            at += header->m_Size;
        }
        m_pBlock = block->m_pPrevious;
        std::free(block);
    }
}

uint32_t Arena::DestroyerIndex(void (*destroy)(void*))
{
    // A handful of classes share an arena: the last one asked is the
    // likeliest.
    for (std::size_t i = m_Destroyers.size(); i-- > 0;)
        if (m_Destroyers[i] == destroy)
            return static_cast<uint32_t>(i + 1);
    m_Destroyers.push_back(destroy);
    return static_cast<uint32_t>(m_Destroyers.size());
}

void Arena::AllocBlock(std::size_t size)
{
    // Blocks grow from first_block to last_block; an object larger than the
    // next block gets one of its own.
    std::size_t need = Rounded(sizeof(Block)) + size;
    std::size_t blockSize = m_NextBlockSize < first_block ? first_block : m_NextBlockSize;
    m_NextBlockSize = blockSize < last_block ? 2 * blockSize : last_block;
    if (need > blockSize)
        blockSize = need;
    void* memory = blockSize == last_block ? std::aligned_alloc(huge_page, blockSize) : std::malloc(blockSize);
    if (!memory)
        throw std::bad_alloc();
    if (blockSize == last_block)
        madvise(memory, blockSize, MADV_HUGEPAGE);

    Block* block = static_cast<Block*>(memory);
    block->m_pPrevious = m_pBlock;
    if (m_pBlock)
        m_pBlock->m_pUsed = m_pNext;
    m_pBlock = block;
    m_pNext = block->Begin();
    m_pEnd = static_cast<char*>(memory) + blockSize;
    POISON(m_pNext, m_pEnd - m_pNext);
}

void* Arena::Alloc(std::size_t size, void (*destroy)(void*))
{
    std::size_t room = sizeof(Header) + Rounded(size) + gap;
    if (static_cast<std::size_t>(m_pEnd - m_pNext) < room)
        AllocBlock(room);
    Header* header = reinterpret_cast<Header*>(m_pNext);
    UNPOISON(header, sizeof(Header));
    header->m_Size = static_cast<uint32_t>(room);
    header->m_Destroyer = DestroyerIndex(destroy);
    POISON(header, sizeof(Header));
    UNPOISON(header + 1, size);
    m_pNext += room;
    return header + 1;
}

void Arena::Release(void* p)
{
    if (!p)
        return;
    Header* header = static_cast<Header*>(p) - 1;
    UNPOISON(header, sizeof(Header));
    header->m_Destroyer = 0;
    POISON(header, header->m_Size);
}
