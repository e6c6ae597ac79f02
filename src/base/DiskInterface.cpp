#include "base/DiskInterface.h"

#include "base/File.h"
#include "base/OutputRecord.h"
#include "base/RunState.h"
#include "scanner/FdSource.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

size_t const ReadPiece = 65535;

class FdWriter : public DiskWriter {
public:
    explicit FdWriter(int fd) : m_Fd(fd) {}
    ~FdWriter() override { Close(); }
    bool Write(char const* data, size_t n) override { return File::WriteAll(m_Fd, data, n); }
    bool Close() override
    {
        if (m_Fd < 0)
            return true;
        int fd = m_Fd;
        m_Fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_Fd;
};

class FolderLock : public DiskLock {
public:
    explicit FolderLock(int fd) : m_Fd(fd) {}
    ~FolderLock() override { ::close(m_Fd); }

private:
    int m_Fd;
};

// Reads the source to its end, or its first limit bytes when limit is not
// negative, into content; false (errno set, content holding the bytes before
// the failure) when a read fails. A file's size from its status (expected)
// sizes the buffer one byte larger, so that its end is found without growing
// it.
bool ReadAll(Lex::Source& source, Str& content, long long limit = -1, long long expected = -1)
{
    // The bytes may hold NULs, so they are gathered here and handed to the
    // string in one piece.
    size_t capacity = limit >= 0      ? static_cast<size_t>(limit) + 1
                      : expected >= 0 ? static_cast<size_t>(expected) + 1
                                      : ReadPiece;
    size_t length = 0;
    char* data = static_cast<char*>(malloc(capacity));
    if (!data)
        abort();
    bool ok = true;
    while (limit < 0 || length < static_cast<size_t>(limit)) {
        if (limit < 0 && length == capacity) {
            capacity *= 2;
            data = static_cast<char*>(realloc(data, capacity));
            if (!data)
                abort();
        }
        size_t want = limit < 0 ? capacity - length : static_cast<size_t>(limit) - length;
        int count = source.read(data + length, static_cast<int>(std::min<size_t>(want, INT_MAX)));
        if (count == 0)
            break;
        if (count < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        length += static_cast<size_t>(count);
    }
    content.SetData(data, length);
    free(data);
    return ok;
}

} // namespace

bool DiskInterface::GetMTime(char const* path, FileTimeNs& t)
{
    Lex::FileInfo info;
    if (!path || !Stat(path, info, nullptr))
        return false;
    t = info.mod_time_ns();
    return true;
}

std::unique_ptr<DiskWriter> DiskInterface::CreateAnew(char const* path)
{
    // Removing only what stands in the way spares a call for every file.
    std::unique_ptr<DiskWriter> writer = OpenWriter(path, DiskOpen::CreateNew);
    if (writer || errno != EEXIST)
        return writer;
    if (!RemoveFile(path)) {
        // The name that could not be made is what the caller reports.
        errno = EEXIST;
        return nullptr;
    }
    return OpenWriter(path, DiskOpen::CreateNew);
}

DiskInterface& DiskInterface::Get()
{
    return RunState::Current().GetDisk();
}

DiskInterface* DiskInterface::Install(DiskInterface* disk)
{
    return RunState::Current().SetDisk(disk);
}

bool RealDiskInterface::Stat(char const* path, Lex::FileInfo& info, Lex::ErrorSink* errors)
{
    return Lex::SysCall::stat(path, info, errors);
}

bool RealDiskInterface::LinkStat(char const* path, struct ::stat& record)
{
    return ::lstat(path, &record) == 0;
}

ModuleRead RealDiskInterface::ReadModule(char const* path, Str& content, Lex::FileInfo& info, Lex::ErrorSink& errors)
{
    Lex::FileSource file(Lex::SysCall::open(path, O_RDONLY, &errors));
    if (file.fd() < 0)
        return ModuleRead::NotOpened;
    // The scanner takes as many bytes as the status gives, or reads to the
    // end where it gives none (a pipe, or a file of the proc file system).
    if (!Lex::SysCall::fstat(file.fd(), info, &errors) || info.is_folder())
        return ModuleRead::Unreadable;
    long long size = info.st_size > 0 ? static_cast<long long>(info.st_size) : -1;
    return ReadAll(file, content, size) ? ModuleRead::Read : ModuleRead::Cut;
}

bool RealDiskInterface::ReadLink(char const* path, Str& text)
{
    std::string raw;
    if (!Lex::SysCall::readlink(path, raw, nullptr))
        return false;
    text.SetData(raw.data(), raw.size());
    return true;
}

bool RealDiskInterface::SetTime(char const* path, FileTimeNs ns)
{
    return Lex::SysCall::SetFileTimeNs(path, ns);
}

bool RealDiskInterface::ReadFile(char const* path, Str& content)
{
    // Only a plain file is read: a pipe or device in the place of one (of an
    // old output, say) would stop the run or never end. A pipe opened
    // without waiting for a writer tells its kind.
    int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd == -1)
        return false;
    struct stat record;
    if (::fstat(fd, &record) != 0 || !S_ISREG(record.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return false;
    }

    Str read;
    Lex::FdSource source(fd);
    bool ok = ReadAll(source, read, -1, record.st_size);
    int error = errno;
    ::close(fd);
    errno = error;
    if (ok)
        content = read;
    return ok;
}

namespace {

// Writes a file that is not there yet as an unnamed file of its folder and
// links it to its name once it is whole: a run stopped meanwhile leaves no
// part of it, and the folder changes once instead of twice (a file made
// under a temporary name, then renamed). False when the file system or the
// process cannot (no /proc), and with errno EEXIST when something stands at
// the name by now.
bool WriteUnnamed(char const* path, char const* data, size_t n, mode_t mode)
{
#ifdef O_TMPFILE
    char const* slash = strrchr(path, '/');
    std::string folder = !slash ? std::string(".") : slash == path ? std::string("/") : std::string(path, slash);
    int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (fd < 0)
        return false;
    bool ok = File::WriteAll(fd, data, n);
    bool linked = false;
    if (ok) {
        // Linked through the descriptor itself where the kernel lets a
        // process link the files it opened; else through its /proc name.
        linked = ::linkat(fd, "", AT_FDCWD, path, AT_EMPTY_PATH) == 0;
        if (!linked && errno != EEXIST) {
            std::string self = "/proc/self/fd/" + std::to_string(fd);
            linked = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path, AT_SYMLINK_FOLLOW) == 0;
        }
    }
    int const error = errno;
    // Some file systems report a full disk only when the file is closed:
    // the file that was linked goes again.
    if (::close(fd) != 0 && linked) {
        ::unlink(path);
        return false;
    }
    errno = error;
    return linked;
#else
    (void)path, (void)data, (void)n, (void)mode;
    return false;
#endif
}

} // namespace

bool RealDiskInterface::ReplaceFile(char const* path, char const* data, size_t n, mode_t mode,
                                    struct ::stat const* known)
{
    struct stat old;
    if (known)
        old = *known;
    else if (::lstat(path, &old) != 0)
        old.st_mode = 0;
    if (old.st_mode == 0) {
        if (WriteUnnamed(path, data, n, mode))
            return true;
        // What took the name since it was found free is not written over.
        if (errno == EEXIST)
            return false;
    }
    bool keepMode = S_ISREG(old.st_mode);
    Str temporary = OutputRecord::TemporaryName(path);
    // Whatever stands at the temporary name, a link too, is neither written
    // through nor removed: the write fails with EEXIST, and the caller, who
    // knows whether a stopped run of the tool left it, decides.
    int const flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(temporary, flags, mode);
    if (fd < 0)
        return false;
    bool ok = (!keepMode || ::fchmod(fd, old.st_mode & 07777) == 0) && File::WriteAll(fd, data, n);
    int error = errno;
    // Some file systems report a full disk only when the file is closed.
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(temporary, path) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temporary);
        errno = error;
    }
    return ok;
}

std::unique_ptr<DiskWriter> RealDiskInterface::OpenWriter(char const* path, DiskOpen how)
{
    int flags = O_WRONLY | O_CLOEXEC;
    switch (how) {
    case DiskOpen::Append:
        flags |= O_APPEND | O_NOFOLLOW;
        break;
    case DiskOpen::CreateNew:
        flags |= O_CREAT | O_EXCL | O_NOFOLLOW;
        break;
    case DiskOpen::Truncate:
        flags |= O_CREAT | O_TRUNC;
        break;
    case DiskOpen::Rewrite:
        flags |= O_TRUNC;
        break;
    }
    int fd = ::open(path, flags, 0666);
    if (fd < 0)
        return nullptr;
    return std::unique_ptr<DiskWriter>(new FdWriter(fd));
}

bool RealDiskInterface::Rename(char const* from, char const* to)
{
    return ::rename(from, to) == 0;
}

bool RealDiskInterface::RemoveFile(char const* path)
{
    return ::unlink(path) == 0;
}

bool RealDiskInterface::RemoveEmptyFolder(char const* path)
{
    return ::rmdir(path) == 0;
}

bool RealDiskInterface::MakeFolder(char const* path)
{
    return ::mkdir(path, 0777) == 0;
}

bool RealDiskInterface::MakeLink(char const* link, char const* target)
{
    return Lex::SysCall::createlink(link, target);
}

std::unique_ptr<DiskLock> RealDiskInterface::LockFolder(char const* path, std::function<void()> const& onWait)
{
    int fd = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        onWait();
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    return std::unique_ptr<DiskLock>(new FolderLock(fd));
}

bool RealDiskInterface::ListFolder(char const* path, StringArray& names, Array<bool>& regular)
{
    return Lex::SysCall::listdir(
        path,
        [&](char const* name, bool isRegular) {
            names.Add(name);
            regular.Add(isRegular);
        },
        nullptr);
}

bool RealDiskInterface::IsFolder(char const* path)
{
    struct stat record;
    // A folder can be entered when it is one and may be searched.
    return ::stat(path, &record) == 0 && S_ISDIR(record.st_mode)
        && ::faccessat(AT_FDCWD, path, X_OK, AT_EACCESS) == 0;
}

bool RealDiskInterface::CanRead(char const* path)
{
    return ::faccessat(AT_FDCWD, path, R_OK, AT_EACCESS) == 0;
}

Str RealDiskInterface::ResolveFolder(char const* path)
{
    Str result;
    if (!path || !IsFolder(path))
        return result;
    if (char* real = ::realpath(path, nullptr)) {
        result = real;
        free(real);
    }
    return result;
}

Str RealDiskInterface::RealPath(char const* path)
{
    Str result;
    if (!path || !*path)
        return result;
    if (char* real = ::realpath(path, nullptr)) {
        result = real;
        free(real);
    }
    return result;
}

Str RealDiskInterface::CurrentFolder()
{
    Str result;
    if (char* cwd = ::getcwd(nullptr, 0)) {
        result = cwd;
        free(cwd);
    }
    return result;
}
