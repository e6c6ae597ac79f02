// Small blocks for the many objects that live until the end of a run
// (tokens, syntax nodes, infos, scopes, short texts): carved from large
// chunks, kept on a free list per size when deleted, never given back to the
// system. This saves a heap call per object, and the chunks can be backed by
// huge pages, which makes first touches of fresh memory far cheaper.
#pragma once

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define LEX_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LEX_ADDRESS_SANITIZER 1
#endif
#endif

namespace Lex {

class BlockPool {
public:
    // Blocks up to this size come from the pool; larger ones from the heap.
    static constexpr std::size_t max_block = 512;

    // Under AddressSanitizer a block is open only while it is handed out:
    // the free and the not yet carved ones are poisoned, so that a use of a
    // deleted object or a read past one is still reported.
    static void* Alloc(std::size_t size);
    // size is the one given to Alloc (sized delete passes it).
    static void Free(void* p, std::size_t size);

    // Objects of a class that gives the pool its operator new and delete:
    // up to max_object bytes from the pool, larger ones from the heap. Larger
    // than max_block, for the few kinds of object a run makes thousands of
    // (one per module): the heap would take a page fault per 4 KiB of them.
    static constexpr std::size_t max_object = 1024;
    static void* AllocObject(std::size_t size);
    static void FreeObject(void* p, std::size_t size);

    // Byte buffers that are freed without their size (texts): a small
    // header keeps it. Large buffers come from malloc.
    static void* AllocBytes(std::size_t size);
    static void FreeBytes(void* p);
};

} // namespace Lex
