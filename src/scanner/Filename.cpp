/*
 * Sets, reads and compares the text of a shared file-name body. The folder part is derived on
 * first request and cached in the body, so every handle sharing that body reuses it.
 */
#include "scanner/Filename.h"

#include "scanner/StrCol.h"

#include <cstring>

namespace Lex {

void Filename::name(char const* text)
{
    // Copy first: text may live in the body this handle is about to release.
    FilenameInfo* body = new FilenameInfo;
    if (text)
        body->name.reset(StrCol::dup(text));
    data(body);
}

char const* Filename::name() const
{
    FilenameInfo* body = info();
    return body ? body->name.get() : nullptr;
}

char const* Filename::path() const
{
    FilenameInfo* body = info();
    if (!body || !body->name)
        return nullptr;
    if (!body->folder) {
        char const* const text = body->name.get();
        char const* slash = std::strrchr(text, '/');
        if (!slash)
            return "";
        // Example: "src/a.c" gives "src", and "/a.c" gives "/" (length 1).
        size_t len = slash == text ? 1 : size_t(slash - text);
        body->folder.reset(StrCol::dup(text, int(len)));
    }
    return body->folder.get();
}

bool Filename::is_absolute() const
{
    char const* n = name();
    if (!n)
        return false;
    if (n[0] == '/' || n[0] == '\\')
        return true;
    bool letter = (n[0] >= 'a' && n[0] <= 'z') || (n[0] >= 'A' && n[0] <= 'Z');
    // Also true for a drive-letter path such as "C:/x" or "C:\x"; "C:x" is not absolute.
    return letter && n[1] == ':' && (n[2] == '/' || n[2] == '\\');
}

bool Filename::operator==(Filename const& other) const
{
    // The same body, or two empty handles, compare equal at once.
    if (data() == other.data())
        return true;
    char const* a = name();
    char const* b = other.name();
    if (!info() || !other.info())
        return false;
    // Two bodies without a name are equal; a name and no name are not.
    if (!a || !b)
        return a == b;
    return std::strcmp(a, b) == 0;
}

void Filename::print(std::ostream& os) const
{
    if (char const* n = name())
        os << n;
}

} // namespace Lex
