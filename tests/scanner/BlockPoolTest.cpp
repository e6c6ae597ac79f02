#include "scanner/BlockPool.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using Lex::BlockPool;

// A freed block is the next one handed out for its size, on every build.
TEST(BlockPool, AFreedBlockIsHandedOutAgain)
{
    for (std::size_t size : {std::size_t(1), std::size_t(24), BlockPool::max_block}) {
        void* first = BlockPool::Alloc(size);
        std::memset(first, 1, size);
        BlockPool::Free(first, size);
        void* again = BlockPool::Alloc(size);
        EXPECT_EQ(first, again) << size;
        std::memset(again, 2, size);
        BlockPool::Free(again, size);
    }
    void* large = BlockPool::Alloc(BlockPool::max_block + 1);
    std::memset(large, 3, BlockPool::max_block + 1);
    BlockPool::Free(large, BlockPool::max_block + 1);

    char* text = static_cast<char*>(BlockPool::AllocBytes(5));
    std::memcpy(text, "text", 5);
    BlockPool::FreeBytes(text);
    void* again = BlockPool::AllocBytes(5);
    EXPECT_EQ(text, again);
    BlockPool::FreeBytes(again);
}

// Under the address sanitizer only the bytes asked for are open: a read past
// them, a read of a freed block, a second free and a write over a text's
// header are reported.
TEST(BlockPoolDeathTest, SanitizerReportsUsesOutsideTheBytesHandedOut)
{
#ifndef LEX_ADDRESS_SANITIZER
    GTEST_SKIP() << "the reports come from the address sanitizer";
#endif
    char volatile* block = static_cast<char*>(BlockPool::Alloc(20));
    block[19] = 1;
    EXPECT_DEATH(block[20] = 1, "use-after-poison");
    BlockPool::Free(const_cast<char*>(block), 20);
    EXPECT_DEATH((void)block[0], "use-after-poison");
    EXPECT_DEATH(BlockPool::Free(const_cast<char*>(block), 20), "use-after-poison");
    char volatile* text = static_cast<char*>(BlockPool::AllocBytes(3));
    EXPECT_DEATH(text[-1] = 0, "use-after-poison");
    BlockPool::FreeBytes(const_cast<char*>(text));
}

} // namespace
