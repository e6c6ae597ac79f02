// Source positions: a file name and a line, held by value.
#pragma once

#include "scanner/Filename.h"

#include <cstdint>

namespace Lex {

// A position: two 32-bit words, as every token holds one. The file is the
// number of its name in the process's table of file names, which keeps each
// name it is given for good; a copy copies two numbers. An empty location is
// one never set up.
class Location {
public:
    Location() : m_file(0), m_line(0) {}
    Location(Filename const& file, int line) : m_file(FileNumber(file)), m_line(line) {}

    void setup(Filename const& file, int line);
    // The same file, another line.
    Location on_line(int line) const
    {
        Location other(*this);
        other.m_line = line;
        return other;
    }
    int line() const { return m_line; }
    // The file name it was set up with (an empty handle when none).
    Filename const& filename() const;
    bool empty() const { return m_file == 0; }

    // Both set up with one file name; the same number is the same name.
    bool same_file(Location const& other) const
    {
        return !empty() && !other.empty() && (m_file == other.m_file || filename() == other.filename());
    }

    bool operator==(Location const& other) const;
    bool operator!=(Location const& other) const { return !(*this == other); }
    // Same file and an earlier line; an empty location comes first.
    bool operator<(Location const& other) const;

    void print(std::ostream& os) const;

private:
    // The file's number in the table (from 1), entered when new.
    static uint32_t FileNumber(Filename const& file);

    uint32_t m_file; // 0: not set up
    int32_t m_line;
};

inline std::ostream& operator<<(std::ostream& os, Location const& location)
{
    location.print(os);
    return os;
}

} // namespace Lex
