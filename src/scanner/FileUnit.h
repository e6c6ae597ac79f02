// A unit scanned from a file; knows the resolved absolute path of its name.
#pragma once

#include "scanner/Unit.h"

#include <memory>

namespace Lex {

class FileUnit : public Unit {
public:
    FileUnit();
    FileUnit(FileUnit const& other);
    ~FileUnit() override;

    // Stores the name and resolves its absolute path (through symbolic
    // links); returns that path, or a copy of s when it cannot be resolved.
    char const* name(char const* s) override;
    // Stores the name with the absolute path its caller resolved.
    char const* name(char const* s, char const* resolved);
    char const* name() const { return Unit::name(); }
    bool isFile() const override { return true; }
    Unit* duplicate() const override;

    void setLocation(char const* s);
    char const* location() const { return location_text.get(); }
    char const* absPath() const { return abs_path.get(); }

    // The path with symbolic links of the last component followed (at most
    // max_link_depth links); null when the folder cannot be resolved.
    static std::unique_ptr<char[]> resolvePath(char const* path);
    // The path made of the resolved folder part and the file part; the
    // working folder is never changed. Null for null or an unresolved folder.
    static std::unique_ptr<char[]> absolutePath(char const* path);

    static constexpr int max_link_depth = 40;

    std::unique_ptr<char[]> location_text;
    std::unique_ptr<char[]> abs_path;
    unsigned char flags; // always 0
};

} // namespace Lex
