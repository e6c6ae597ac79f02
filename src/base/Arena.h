// Objects that live exactly as long as their owner: carved one after the
// other from large blocks, with their destructors run and the blocks freed
// together when the arena goes. A class gives its objects to an arena from
// its operator new (Alloc) and names the function that destroys them; an
// object deleted before (its operator delete: Release) is not destroyed
// again. An arena is used by one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class Arena {
public:
    // Objects are aligned to this; the classes given to an arena need no more.
    static constexpr std::size_t align = 8;

    Arena() {}
    // Destroys the objects not released, those of the newest block first,
    // and frees the blocks.
    ~Arena();
    Arena(Arena const&) = delete;
    Arena& operator=(Arena const&) = delete;

    // Room for an object of size bytes, to be destroyed by destroy(object)
    // when the arena goes.
    void* Alloc(std::size_t size, void (*destroy)(void*));
    // The object at p was destroyed (or never constructed): the arena only
    // keeps its memory.
    static void Release(void* p);

    // The destroy function of Alloc for objects of T and of the classes
    // derived from it, which must begin with their T (T's destructor is
    // virtual).
    template <class T>
    static void Destroy(void* p)
    {
        static_cast<T*>(p)->~T();
    }

private:
    struct Block;
    // Precedes every object: its rounded size with the header, and its
    // destroy function as an index into m_Destroyers, 0 for none.
    struct Header {
        uint32_t m_Size;
        uint32_t m_Destroyer;
    };

    uint32_t DestroyerIndex(void (*destroy)(void*));
    // Starts a block with room for size bytes at least.
    void AllocBlock(std::size_t size);

    Block* m_pBlock = nullptr;
    char* m_pNext = nullptr;
    char* m_pEnd = nullptr;
    std::size_t m_NextBlockSize = 0;
    // Index i + 1 in a header stands for m_Destroyers[i].
    std::vector<void (*)(void*)> m_Destroyers;
};
