// An output stream that appends to a Str: a text made with operator<< is
// kept in the Str it ends up in, with no copy when it is taken.
#pragma once

#include "base/Str.h"

#include <ostream>
#include <streambuf>

class StrStream : public std::ostream {
public:
    // Appends to the given text.
    explicit StrStream(Str text = Str());
    StrStream(StrStream const&) = delete;
    StrStream& operator=(StrStream const&) = delete;

    // What was written, and the text given at the start before it; the
    // stream is left empty.
    Str TakeText();

private:
    class Buffer : public std::streambuf {
    public:
        explicit Buffer(Str text) : m_Text(std::move(text)) {}
        Str m_Text;

    protected:
        int_type overflow(int_type c) override;
        std::streamsize xsputn(char const* data, std::streamsize n) override;
    };

    Buffer m_Buffer;
};
