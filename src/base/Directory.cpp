#include "base/Directory.h"

#include "base/DiskInterface.h"
#include "base/RunState.h"

#include <cerrno>
#include <cstring>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Absolute folder paths resolved in this run (FolderCache::m_Resolved), and
// the folders made in it (m_Made), with their resolutions. Only
// folders found are kept: a missing one may be made later in the run.
typedef std::unordered_map<std::string, Str> RunState::FolderCache::*Folders;

// The resolution kept for path; false when none is.
bool FindFolder(Folders folders, char const* path, Str& result)
{
    RunState& run = RunState::Current();
    std::shared_lock<std::shared_mutex> hold(run.GetFolders().m_Lock);
    auto found = (run.GetFolders().*folders).find(path);
    if (found == (run.GetFolders().*folders).end())
        return false;
    result = found->second;
    return true;
}

void KeepFolder(Folders folders, char const* path, Str const& result)
{
    RunState& run = RunState::Current();
    std::lock_guard<std::shared_mutex> hold(run.GetFolders().m_Lock);
    (run.GetFolders().*folders)[path] = result;
}

// Removes every trailing character that is one of seps.
void TrimTrailing(Str& text, char const* seps)
{
    size_t n = text.GetLength();
    while (n > 0 && strchr(seps, text.GetBuffer()[n - 1]))
        --n;
    if (n != text.GetLength())
        text = text.Left(n);
}

void ToSlashes(Str& text)
{
    text.Replace("\\", "/");
}

// Index of the first '/' at or after pos, or -1.
long NextSlash(Str const& text, size_t pos)
{
    if (pos >= text.GetLength())
        return -1;
    char const* found = strchr(text.GetBuffer() + pos, '/');
    return found ? found - text.GetBuffer() : -1;
}

} // namespace

bool Directory::Open(char const* path)
{
    Close();
    Array<bool> regular;
    errno = 0;
    m_bOpen = path && DiskInterface::Get().ListFolder(path, m_Names, regular);
    if (!m_bOpen) {
        m_pError = "failed to open dir";
        return false;
    }
    m_bReadWhole = errno == 0;
    return true;
}

char const* Directory::NextEntry()
{
    if (!m_bOpen || m_Next >= m_Names.GetCount())
        return nullptr;
    return m_Names[m_Next++];
}

bool Directory::Close()
{
    bool wasOpen = m_bOpen;
    m_bOpen = false;
    m_bReadWhole = false;
    m_Names.RemoveAll();
    m_Next = 0;
    return wasOpen;
}

bool Directory::mkdir(char const* path)
{
    return DiskInterface::Get().MakeFolder(path);
}

bool Directory::exists(char const* path)
{
    if (!path)
        return false;
    return DiskInterface::Get().IsFolder(path);
}

Str Directory::WhyNoFolder(char const* path)
{
    struct stat record;
    if (::stat(path, &record) != 0)
        return errno == ENOENT || errno == ENOTDIR ? Str("does not exist")
                                                   : Str("cannot be read (") + strerror(errno) + ")";
    if (!S_ISDIR(record.st_mode))
        return "is no folder";
    if (::faccessat(AT_FDCWD, path, R_OK | X_OK, AT_EACCESS) != 0)
        return Str("cannot be read (") + strerror(errno) + ")";
    return Str();
}

Str Directory::CurrentDir()
{
    return DiskInterface::Get().CurrentFolder();
}

bool Directory::CreateRecursive(Str path)
{
    ToSlashes(path);
    TrimTrailing(path, "/");
    for (long sep = NextSlash(path, 0); sep >= 0; sep = NextSlash(path, static_cast<size_t>(sep) + 1)) {
        // A leading '/' names the root, which exists.
        if (sep > 0)
            mkdir(path.Left(static_cast<size_t>(sep)));
    }
    return mkdir(path);
}

Str Directory::MakeAbsPath(Str const& path)
{
    bool absolute = path.GetBuffer()[0] == '/';
    Str result;
    if (absolute && FindFolder(&RunState::FolderCache::m_Resolved, path, result))
        return result;
    result = DiskInterface::Get().ResolveFolder(path);
    if (absolute && !result.IsEmpty())
        KeepFolder(&RunState::FolderCache::m_Resolved, path, result);
    return result;
}

Str Directory::MakeFolder(Str const& path)
{
    Str result;
    if (FindFolder(&RunState::FolderCache::m_Made, path, result))
        return result;
    CreateRecursive(path);
    result = MakeAbsPath(path);
    if (!result.IsEmpty() && path.GetBuffer()[0] == '/')
        KeepFolder(&RunState::FolderCache::m_Made, path, result);
    return result;
}

void Directory::ForgetResolvedFolders()
{
    RunState& run = RunState::Current();
    std::lock_guard<std::shared_mutex> hold(run.GetFolders().m_Lock);
    run.GetFolders().m_Resolved.clear();
    run.GetFolders().m_Made.clear();
}

Str Directory::MakeAbsPath(Str const& base, Str const& path)
{
    return MakeAbsPath(base + "/" + path);
}

Str Directory::MakeRelPath(Str base, Str path)
{
    TrimTrailing(base, "/\\");
    TrimTrailing(path, "/\\");
    ToSlashes(path);
    if (path.GetLength() < base.GetLength())
        return path;
    // The base's own text counts the folders to climb: a backslash in it is
    // part of a folder's name. Only the search for the common part reads
    // it as a separator.
    Str const baseText = base;
    ToSlashes(base);

    // The common part ends at a component boundary of both texts. The last
    // component of the base is only matched when the path ends there too.
    size_t const baseLength = base.GetLength();
    size_t common = 0;
    size_t pos = 0;
    for (;;) {
        long baseSep = NextSlash(base, pos);
        long pathSep = NextSlash(path, pos);
        if (baseSep != pathSep)
            break;
        size_t compared = baseSep < 0 ? baseLength : static_cast<size_t>(baseSep);
        if (memcmp(base.GetBuffer(), path.GetBuffer(), compared) != 0)
            break;
        if (baseSep < 0) {
            if (path.GetLength() == baseLength)
                common = baseLength;
            break;
        }
        common = compared;
        pos = compared + 1;
    }

    // Skip the separator that follows the common part, when there is one.
    auto rest = [common](Str const& text, Str const& separators) {
        size_t from = common;
        if (from < separators.GetLength() && separators.GetBuffer()[from] == '/')
            ++from;
        return Str(text.GetBuffer() + (from < text.GetLength() ? from : text.GetLength()));
    };
    Str baseRest = rest(baseText, base);
    Str pathRest = rest(path, path);

    Str result;
    if (baseRest.IsEmpty()) {
        result = "./";
    } else {
        result = "../";
        for (char const* p = baseRest.GetBuffer(); *p; ++p)
            if (*p == '/')
                result += "../";
    }
    result += pathRest;
    return result;
}
