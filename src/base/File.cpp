/*
 * Keeps a file's status and modification time and splits paths, treating '/' and '\\' alike. Times
 * are read through the status object and set through the installed DiskInterface or Lex::SysCall.
 */
#include "base/File.h"

#include "base/DiskInterface.h"
#include "scanner/SysCall.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

bool File::ReadTime()
{
    if (m_Name.IsEmpty())
        return false;
    return m_Stat.stat(m_Name);
}

bool File::RestoreMTime()
{
    FileTimeNs old = m_Stat.GetMTime();
    // A stored time of 0 is not restored, and the answer is false.
    if (old == 0)
        return false;
    DiskInterface::Get().SetTime(m_Name, old);
    return true;
}

bool File::SetMTime(char const* path, FileTime const& t)
{
    // Prints the failure line, with a guard for times ctime cannot render.
    return Lex::SysCall::SetFileTime(path, t.m_Time, false);
}

bool File::WriteAll(int fd, char const* data, size_t n)
{
    while (n > 0) {
        ssize_t count = ::write(fd, data, n);
        if (count < 0 && errno == EINTR)
            continue;
        // A write that takes no bytes would loop forever, so it fails with errno ENOSPC.
        if (count <= 0) {
            if (count == 0)
                errno = ENOSPC;
            return false;
        }
        data += count;
        n -= static_cast<size_t>(count);
    }
    return true;
}

long File::LastSeparator(char const* path)
{
    char const* slash = strrchr(path, '/');
    char const* backslash = strrchr(path, '\\');
    long a = slash ? slash - path : -1;
    long b = backslash ? backslash - path : -1;
    // For "a/b\\c" the slash is at 1 and the backslash at 3, so the answer is 3; it is -1 when
    // neither is present.
    return a > b ? a : b;
}

Str File::ExtractFilePath(Str const& path)
{
    long sep = LastSeparator(path);
    // A separator at 0, as in "/x", gives an empty folder, as no separator does.
    if (sep <= 0)
        return Str();
    return path.Left(static_cast<size_t>(sep));
}

Str File::ExtractFileName(Str const& path)
{
    long sep = LastSeparator(path);
    if (sep < 0)
        return path;
    return Str(path.GetBuffer() + sep + 1);
}

Str File::RealPath(char const* path)
{
    return DiskInterface::Get().RealPath(path);
}
