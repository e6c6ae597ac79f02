// Line ends as C and C++ compilers read them: a newline (LF), a carriage
// return and a newline (CRLF), or a carriage return alone (CR, as old Mac
// editors save). A file may mix the three; each is one line end.
#pragma once

#include <cstddef>
#include <cstring>

namespace Lex {

// The two bytes that end lines.
inline bool is_line_end_byte(int c)
{
    return c == '\n' || c == '\r';
}

// The length of the line end at p: 2 for CRLF, 1 for LF or a lone CR, 0 when
// none starts there.
inline int line_end_length(char const* p, char const* end)
{
    if (p >= end)
        return 0;
    if (*p == '\n')
        return 1;
    if (*p != '\r')
        return 0;
    return p + 1 < end && p[1] == '\n' ? 2 : 1;
}

// Whether the text holds a line end: a CR is one, alone or before its LF.
inline bool has_line_end(char const* text, std::size_t n)
{
    return text && (std::memchr(text, '\n', n) || std::memchr(text, '\r', n));
}
inline bool has_line_end(char const* text)
{
    return text && std::strpbrk(text, "\r\n") != nullptr;
}

// The number of line ends in the text, a CRLF counted once. A CR closing the
// text counts; when the next text opens with its LF, pass cr_before so that
// the pair is not counted twice.
inline int count_line_ends(char const* text, std::size_t n, bool cr_before = false)
{
    int lines = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (text[i] == '\r')
            ++lines;
        else if (text[i] == '\n' && !(i > 0 ? text[i - 1] == '\r' : cr_before))
            ++lines;
    }
    return lines;
}

// The first line end in the text (the CR of a CRLF), or null.
inline char const* find_line_end(char const* text, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        if (is_line_end_byte(static_cast<unsigned char>(text[i])))
            return text + i;
    return nullptr;
}

} // namespace Lex
