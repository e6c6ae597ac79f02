/*
 * Keeps a file unit's location text and the absolute path of its name, each held as its own copy,
 * freed on destruction and duplicated by the copy constructor. Naming resolves the path in two
 * steps. First it follows symbolic links of the name. Then it makes the folder part absolute with
 * realpath, keeping the file part as it is.
 */
#include "scanner/FileUnit.h"

#include "scanner/StrCol.h"
#include "scanner/SysCall.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace Lex {

FileUnit::FileUnit() : location_text(nullptr), abs_path(nullptr), flags(0) {}

FileUnit::FileUnit(FileUnit const& other)
    : Unit(other), location_text(StrCol::dup(other.location_text)), abs_path(StrCol::dup(other.abs_path)), flags(0)
{
}

FileUnit::~FileUnit()
{
    delete[] location_text;
    delete[] abs_path;
}

char const* FileUnit::name(char const* s)
{
    // Resolve from the stored copy: s may be the name just replaced.
    char const* stored = Unit::name(s);
    // The old path is dropped before resolving, so a null stored name leaves abs_path null.
    delete[] abs_path;
    abs_path = nullptr;
    if (!stored)
        return nullptr;
    abs_path = resolvePath(stored);
    if (!abs_path)
        abs_path = StrCol::dup(stored);
    return abs_path;
}

char const* FileUnit::name(char const* s, char const* resolved)
{
    Unit::name(s);
    // Copying before freeing keeps resolved usable even when it points into the old abs_path.
    char* copy = StrCol::dup(resolved);
    delete[] abs_path;
    abs_path = copy;
    return abs_path;
}

Unit* FileUnit::duplicate() const
{
    return new FileUnit(*this);
}

void FileUnit::setLocation(char const* s)
{
    // Same order as in name: s may be the current location_text.
    char* copy = StrCol::dup(s);
    delete[] location_text;
    location_text = copy;
}

char* FileUnit::resolvePath(char const* path)
{
    if (!path)
        return nullptr;
    std::string current = path;
    std::string target;
    // A chain longer than the limit (a cycle) is left where it stands.
    for (int depth = 0; depth < max_link_depth && SysCall::readlink(current.c_str(), target, nullptr); ++depth) {
        if (target.empty())
            break;
        current = SysCall::linkedPath(current, target);
    }
    return absolutePath(current.c_str());
}

char* FileUnit::absolutePath(char const* path)
{
    if (!path)
        return nullptr;
    char const* slash = std::strrchr(path, '/');
    std::string folder;
    std::string file = slash ? slash + 1 : path;
    // Example: "a/b.c" gives folder "a", "/b.c" gives "/", and "b.c" gives ".".
    if (!slash)
        folder = ".";
    else if (slash == path)
        folder = "/";
    else
        folder.assign(path, size_t(slash - path));

    char* real = ::realpath(folder.c_str(), nullptr);
    if (!real)
        return nullptr;
    std::string result = real;
    std::free(real);
    // realpath of "/" already ends with '/', so "/b.c" gets no second slash.
    if (result.empty() || result.back() != '/')
        result += '/';
    return StrCol::dup((result + file).c_str());
}

} // namespace Lex
