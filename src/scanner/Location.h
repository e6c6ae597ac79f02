// Source positions: a file name and a line, held by value.
#pragma once

#include "scanner/Filename.h"

#include <cstdint>

namespace Lex {

// A position. Copying shares the file name's body (one increment), so a
// token holds its position without a heap object of its own; it has no
// virtual functions (no table pointer of its own). An empty location is one
// never set up.
class Location {
public:
    Location() : m_line(0), m_set(false) {}
    Location(Filename const& file, int line) : m_file(file), m_line(line), m_set(true) {}

    void setup(Filename const& file, int line);
    int line() const { return m_line; }
    // The file name; an empty handle for an empty location.
    Filename const& filename() const { return m_file; }
    bool empty() const { return !m_set; }

    bool operator==(Location const& other) const;
    bool operator!=(Location const& other) const { return !(*this == other); }
    // Same file and an earlier line; an empty location comes first.
    bool operator<(Location const& other) const;

    void print(std::ostream& os) const;

private:
    Filename m_file;
    int32_t m_line;
    bool m_set;
};

inline std::ostream& operator<<(std::ostream& os, Location const& location)
{
    location.print(os);
    return os;
}

} // namespace Lex
