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
    // Tokens are kept in large blocks, so that the tokens of a unit lie one
    // after another: a run walks its token lists again and again, and in
    // small blocks reused from freed models each step of a walk would be a
    // cache miss. Each block links to the one made before it.
    struct Block;

    // The free slot for the next token, in a new block when the last is
    // full.
    void* slot();

    Block* m_pLast;
    std::size_t m_used; // slots taken in the last block; the others are full
};

} // namespace Lex
