#include "scanner/BlockPool.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <sys/mman.h>

#ifdef LEX_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#define POISON(p, size) ASAN_POISON_MEMORY_REGION(p, size)
#define UNPOISON(p, size) ASAN_UNPOISON_MEMORY_REGION(p, size)
// A read of a block's first byte, which is open while the block is handed
// out: the sanitizer reports a block freed twice or never handed out.
#define CHECK_OPEN(p) ((void)*static_cast<char volatile*>(p))
#else
#define POISON(p, size) ((void)(p), (void)(size))
#define UNPOISON(p, size) ((void)(p), (void)(size))
#define CHECK_OPEN(p) ((void)(p))
#endif

namespace Lex {

namespace {

constexpr std::size_t align = 16;
constexpr std::size_t size_classes = BlockPool::max_object / align;
// A thread's chunks grow from first_chunk_size to last_chunk_size, twice
// the last each time, so that a small run takes little and a large one few
// chunks. Chunks of a huge page and more are aligned to it, so that the
// kernel can back them with huge pages: a full run touches hundreds of
// megabytes, and one fault per 4 KiB page costs a large share of it. The
// first, small chunks are in plain pages: the first touch of a huge page
// clears all of it at once, which the program's start would wait for.
constexpr std::size_t huge_page = std::size_t(2) << 20;
constexpr std::size_t first_chunk_size = std::size_t(256) << 10;
constexpr std::size_t last_chunk_size = 2 * huge_page;

#ifdef LEX_ADDRESS_SANITIZER
// The chunks of all threads, each holding the one before at its start.
std::atomic<void*> all_chunks{nullptr};
#endif

struct FreeBlock {
    FreeBlock* next;
};

// Per thread, so that threads never share a list; a block deleted by
// another thread simply joins that thread's list.
struct Pool {
    FreeBlock* free[size_classes] = {};
    char* next = nullptr;
    char* end = nullptr;
    std::size_t next_chunk = first_chunk_size;

    void* Carve(std::size_t size)
    {
        if (static_cast<std::size_t>(end - next) < size) {
            std::size_t const bytes = next_chunk;
            next_chunk = bytes < last_chunk_size ? 2 * bytes : last_chunk_size;
            bool const huge = bytes >= huge_page;
            void* chunk = huge ? std::aligned_alloc(huge_page, bytes) : std::malloc(bytes);
            if (!chunk)
                throw std::bad_alloc();
            if (huge)
                madvise(chunk, bytes, MADV_HUGEPAGE);
            next = static_cast<char*>(chunk);
            end = next + bytes;
#ifdef LEX_ADDRESS_SANITIZER
            // The leak checker takes no pointer in poisoned memory for one:
            // a chunk whose blocks are all free, or whose thread ended,
            // would seem lost. All chunks are kept in one list.
            void* last = all_chunks.load(std::memory_order_relaxed);
            do
                *reinterpret_cast<void**>(next) = last;
            while (!all_chunks.compare_exchange_weak(last, next));
            next += align;
#endif
            POISON(next, end - next);
        }
        void* block = next;
        next += size;
        return block;
    }
};

// Per thread and for the life of the thread, shared by the runs of the
// process: the blocks a run freed serve the next run on the thread, whose
// objects say nothing of the last one's. A chunk is no one run's to give
// back: a block freed on another thread joins that thread's lists, a pool
// thread carves for every run it works for, and some blocks made during a
// run outlive it (the text of a local static). Emptying
// the lists would lose their chunks without freeing them.
thread_local Pool pool;

std::size_t Rounded(std::size_t size) { return (size + align - 1) & ~(align - 1); }

} // namespace

namespace {

void* Take(std::size_t size)
{
    std::size_t const rounded = Rounded(size);
    FreeBlock*& head = pool.free[rounded / align - 1];
    void* block = head;
    if (block) {
        // The blocks of a freed model lie spread over memory: the next one
        // is loaded now, so that its miss overlaps the work until the next
        // block of this size is asked for.
        UNPOISON(block, sizeof(FreeBlock));
        head = head->next;
        __builtin_prefetch(head, 1);
    } else {
        block = pool.Carve(rounded);
    }
    // Only the bytes asked for: the rest of the block stays closed.
    POISON(block, rounded);
    UNPOISON(block, size);
    return block;
}

void Give(void* p, std::size_t size)
{
    std::size_t const rounded = Rounded(size);
    FreeBlock* block = static_cast<FreeBlock*>(p);
    FreeBlock*& head = pool.free[rounded / align - 1];
    CHECK_OPEN(p);
    UNPOISON(block, sizeof(FreeBlock));
    block->next = head;
    head = block;
    POISON(block, rounded);
}

} // namespace

void* BlockPool::Alloc(std::size_t size)
{
    if (size && size <= max_block)
        return Take(size);
    return ::operator new(size);
}

void BlockPool::Free(void* p, std::size_t size)
{
    if (!p)
        return;
    if (size && size <= max_block)
        Give(p, size);
    else
        ::operator delete(p);
}

void* BlockPool::AllocObject(std::size_t size)
{
    if (size && size <= max_object)
        return Take(size);
    return ::operator new(size);
}

void BlockPool::FreeObject(void* p, std::size_t size)
{
    if (!p)
        return;
    if (size && size <= max_object)
        Give(p, size);
    else
        ::operator delete(p);
}

// The header is one alignment unit, so that the buffer stays aligned; it
// holds the block size, 0 for a buffer from malloc.
void* BlockPool::AllocBytes(std::size_t size)
{
    // No object is larger than half the address space; the header must not
    // wrap the size around.
    if (size > PTRDIFF_MAX - align)
        throw std::bad_alloc();
    std::size_t block = size + align;
    std::size_t* header;
    if (block <= max_block) {
        header = static_cast<std::size_t*>(Alloc(block));
        *header = block;
        // The header is the pool's own: a write before the buffer is
        // reported.
        POISON(header, align);
    } else {
        header = static_cast<std::size_t*>(std::malloc(block));
        if (!header)
            throw std::bad_alloc();
        *header = 0;
    }
    return reinterpret_cast<char*>(header) + align;
}

void BlockPool::FreeBytes(void* p)
{
    if (!p)
        return;
    std::size_t* header = reinterpret_cast<std::size_t*>(static_cast<char*>(p) - align);
    UNPOISON(header, sizeof(std::size_t));
    if (*header)
        Free(header, *header);
    else
        std::free(header);
}

} // namespace Lex
