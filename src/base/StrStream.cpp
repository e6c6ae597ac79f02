/*
 * Appends every byte written to the stream to a Str through its own streambuf, one character or
 * one block at a time.
 */
#include "base/StrStream.h"

#include <utility>

StrStream::StrStream(Str text) : std::ostream(nullptr), m_Buffer(std::move(text))
{
    // The ostream base is built before m_Buffer exists, so the buffer is attached only here.
    rdbuf(&m_Buffer);
}

Str StrStream::TakeText()
{
    return std::move(m_Buffer.m_Text);
}

StrStream::Buffer::int_type StrStream::Buffer::overflow(int_type c)
{
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    char const byte = traits_type::to_char_type(c);
    m_Text.Append(&byte, 1);
    return c;
}

std::streamsize StrStream::Buffer::xsputn(char const* data, std::streamsize n)
{
    if (n > 0)
        m_Text.Append(data, static_cast<size_t>(n));
    return n;
}
