// The storage of the tokens scanned into one unit: tokens made in blocks,
// destroyed with the store. A stored token may move to other lists; a list
// that drops it only unlinks it, and destroying the store unlinks it from
// whatever list still holds it.
#pragma once

#include "scanner/Token.h"

#include <cstddef>
#include <new>
#include <utility>

namespace Lex {

class TokenStore {
public:
    TokenStore() : m_pLast(nullptr), m_used(0) {}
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

private:
    struct alignas(Token) Slot {
        unsigned char bytes[sizeof(Token)];
    };
    // Tokens are kept in small blocks from the block pool, whose large
    // chunks the kernel backs with huge pages: the tokens are the largest
    // share of a run's memory, and first touches of fresh memory cost far
    // less that way. Each block links to the one made before it.
    struct Block;

    // The free slot for the next token, in a new block when the last is
    // full.
    void* slot();

    Block* m_pLast;
    std::size_t m_used; // slots taken in the last block; the others are full
};

} // namespace Lex
