// Recognizers of the four keyword sets: C, C++, feature-oriented and aspect.
// Each accepts one word of its set when a word boundary follows it.
#pragma once

#include "scanner/CTokens.h"
#include "scanner/TableRecognizer.h"

#include <cstddef>

namespace Lex {

// True for the bytes that continue a word: A-Z, a-z, 0-9 and '_'.
inline bool is_word_byte(int c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The types the four keyword sets (C, C++, feature-oriented, aspect, in
// this order) give the word of the given length when a word boundary
// follows it, as their automata read it, 0 where a set lacks it; null when
// no set has the word.
int const* keyword_types(char const* word, std::size_t length);

// Shared run of a keyword automaton. Returns 1 with the keyword's token type
// and length, 0 when no word of the set stands here, -1 on a buffer error.
// The buffer's length is left at the end of the word.
template <class Buffer>
int recognize_keyword(TableRecognizer const& automaton, Buffer& b, int& type, int& len)
{
    int expr = 0;
    int result = automaton.run(b, expr, len);
    if (result != 1)
        return result;
    type = automaton.type_of(expr);
    b.more(len);
    if (b.state() != ScanBuffer::has_more)
        return 1;
    // "int(" is a keyword, "int64" and "intä" are not.
    int following = b.next();
    b.more(len);
    return is_word_byte(following) || following >= 0x80 ? 0 : 1;
}

class CKeywordRecognizer {
public:
    static TableRecognizer const& keyword_recognizer();
    template <class Buffer>
    int recognize(Buffer* b, int& type, int& len) const
    {
        return recognize_keyword(keyword_recognizer(), *b, type, len);
    }
};

class CCKeywordRecognizer {
public:
    static TableRecognizer const& keyword_recognizer();
    template <class Buffer>
    int recognize(Buffer* b, int& type, int& len) const
    {
        return recognize_keyword(keyword_recognizer(), *b, type, len);
    }
};

class FOPKeywordRecognizer {
public:
    static TableRecognizer const& keyword_recognizer();
    template <class Buffer>
    int recognize(Buffer* b, int& type, int& len) const
    {
        return recognize_keyword(keyword_recognizer(), *b, type, len);
    }
};

class AspectKeywordRecognizer {
public:
    static TableRecognizer const& keyword_recognizer();
    template <class Buffer>
    int recognize(Buffer* b, int& type, int& len) const
    {
        return recognize_keyword(keyword_recognizer(), *b, type, len);
    }
};

} // namespace Lex
