// Shared, reference-counted file names.
#pragma once

#include "scanner/RefCnt.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <ostream>

namespace Lex {

// Body of a file name: the name text and the folder part computed on demand.
class FilenameInfo : public RefCnt {
public:
    std::unique_ptr<char[]> name;   // copy of the file name, null until set
    std::unique_ptr<char[]> folder; // cache of path(), null until asked
    // The body's number in the table of file names that locations refer
    // to, 0 until a location is set up with it.
    std::atomic<uint32_t> location_number{0};
};

// Handle to a file name. Setting a name always makes a new body, so other
// handles sharing the old body keep their text. Every token's location holds
// one, so it has no virtual functions (one word).
class Filename : public SmartPtr {
public:
    Filename() {}
    explicit Filename(char const* text) { name(text); }
    Filename(Filename const& other) : SmartPtr(other) {}
    Filename& operator=(Filename const& other)
    {
        SmartPtr::operator=(other);
        return *this;
    }
    ~Filename() { clear(); }

    void name(char const* text);
    // The stored text; null for an empty handle or a body without a name.
    char const* name() const;
    // Folder part: the text before the last '/', "/" for a name whose only
    // '/' leads it, "" for a name without '/', null when there is no name.
    char const* path() const;
    bool is_absolute() const;

    bool operator==(Filename const& other) const;
    bool operator!=(Filename const& other) const { return !(*this == other); }

    void print(std::ostream& os) const;

    // The body, null for an empty handle.
    FilenameInfo* info() const { return static_cast<FilenameInfo*>(data()); }
};

inline std::ostream& operator<<(std::ostream& os, Filename const& file)
{
    file.print(os);
    return os;
}

} // namespace Lex
