// The storage of the tokens scanned into one unit: tokens made in blocks,
// destroyed with the store. A stored token may move to other lists; a list
// that drops it only unlinks it, and destroying the store unlinks it from
// whatever list still holds it.
#pragma once

#include "scanner/Token.h"

#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace Lex {

class TokenStore {
public:
    TokenStore() : m_used(0), m_expected(0) {}
    TokenStore(TokenStore const&) = delete;
    TokenStore& operator=(TokenStore const&) = delete;
    ~TokenStore();

    // A new token in the store, in no list; arguments as for Token's
    // constructor.
    template <class... Args>
    Token& make(Args&&... args)
    {
        Token* t = ::new (slot()) Token(std::forward<Args>(args)...);
        ++m_used; // only once made: a token that throws is not destroyed again
        t->m_bStored = true;
        return *t;
    }

    // About n more tokens will be made: the next block is made for them.
    void expect(std::size_t n) { m_expected = n; }

private:
    struct alignas(Token) Slot {
        unsigned char bytes[sizeof(Token)];
    };
    struct Block {
        std::unique_ptr<Slot[]> slots;
        std::size_t capacity;
    };

    // The free slot for the next token, in a new block when the last is
    // full: one of the expected size, else blocks that grow from a few tokens
    // (small units stay small) to a fixed size.
    void* slot();

    std::vector<Block> m_blocks;
    std::size_t m_used; // slots taken in the last block; the others are full
    std::size_t m_expected; // 0 when nothing is expected
};

} // namespace Lex
