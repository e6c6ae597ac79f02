// Text helpers of the tests.
#pragma once

#include <cstddef>
#include <string>

namespace testutil {

inline bool Contains(std::string const& text, std::string const& part)
{
    return text.find(part) != std::string::npos;
}

// How often part occurs in text, overlapping occurrences counted.
inline int Count(std::string const& text, std::string const& part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

} // namespace testutil
