// Every file-system call of a run: the status (of a link too), the
// modification time, the link text and the whole content of a file, reading
// a module, setting times, replacing a file by new content, writing a file
// piece by piece, renaming and removing files, making links, listing,
// making, locking and resolving folders. The run asks the real disk; a test
// installs a disk of its own, which can answer files, folders and times kept
// in memory, so that it neither waits nor backdates files.
#pragma once

#include "base/FileStat.h"
#include "base/Str.h"
#include "base/StringArray.h"
#include "scanner/SysCall.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <sys/types.h>

// A file open for writing; each Write adds at its end.
class DiskWriter {
public:
    virtual ~DiskWriter() {}
    // Writes all n bytes; false with errno set.
    virtual bool Write(char const* data, size_t n) = 0;
    // Closes the file (a writer left open is closed when it goes); false
    // with errno set when the close reports an error, as some file systems
    // report a full disk only then.
    virtual bool Close() = 0;
};

// A lock on a folder that other runs of the tool honour, held while it lives.
class DiskLock {
public:
    virtual ~DiskLock() {}
};

// How DiskInterface::OpenWriter opens a file.
enum class DiskOpen {
    Append,    // an existing file that is no link, written at its end
    CreateNew, // a new file (mode 0666 less the process mask): nothing, no
               // link either, may stand at its name
    Truncate,  // made or emptied, a link followed
    Rewrite,   // an existing file emptied, a link followed
};

// What reading a module found.
enum class ModuleRead {
    NotOpened,  // reported to the error sink as Lex::SysCall::open reports
    Unreadable, // a folder, or its status could not be read
    Read,
    Cut,        // a read failed after the bytes given
};

class DiskInterface {
public:
    virtual ~DiskInterface() {}

    // The status of the file, links followed; false when it cannot be had,
    // reported to errors when given (as Lex::SysCall::stat reports).
    virtual bool Stat(char const* path, Lex::FileInfo& info, Lex::ErrorSink* errors) = 0;
    // The status of the path itself, a link not followed; false with errno
    // set when it cannot be had.
    virtual bool LinkStat(char const* path, struct ::stat& record) = 0;
    // Reads a module file for the scanner: info is the status of the opened
    // file, content every byte that could be read. Any kind of file is read
    // to its end; a folder is not read.
    virtual ModuleRead ReadModule(char const* path, Str& content, Lex::FileInfo& info, Lex::ErrorSink& errors) = 0;
    // The text of the symbolic link; false when it is none or cannot be read.
    virtual bool ReadLink(char const* path, Str& text) = 0;
    // Sets the access and modification times of the file to ns (negative:
    // now); a failure is printed as Lex::SysCall::SetFileTimeNs prints it.
    virtual bool SetTime(char const* path, FileTimeNs ns) = 0;
    // Reads the whole file, every byte kept; false (errno set, content
    // unchanged) when it cannot be opened, is no plain file (a folder, pipe
    // or device) or a read fails.
    virtual bool ReadFile(char const* path, Str& content) = 0;
    // Writes the n bytes under the temporary name of path and renames that
    // over path (a new file is linked to its name once it is whole, where
    // the system can); an existing plain file keeps its mode, a new one gets
    // mode. old is the path's status (lstat, st_mode 0 when there is no
    // file) when the caller has it; null to have it asked. False (errno
    // set, the temporary removed) when any step fails, and with EEXIST when
    // a file said to be absent is there by the time it is linked.
    virtual bool ReplaceFile(char const* path, char const* data, size_t n, mode_t mode, struct ::stat const* old) = 0;
    // Opens the file for writing; null with errno set when it cannot be.
    virtual std::unique_ptr<DiskWriter> OpenWriter(char const* path, DiskOpen how) = 0;
    // rename, unlink, mkdir (mode 0777) and symlink: false with errno set.
    virtual bool Rename(char const* from, char const* to) = 0;
    virtual bool RemoveFile(char const* path) = 0;
    virtual bool MakeFolder(char const* path) = 0;
    // rmdir: removes a folder only when it is empty.
    virtual bool RemoveEmptyFolder(char const* path) { return path == nullptr; }
    virtual bool MakeLink(char const* link, char const* target) = 0;
    // Takes the folder's lock; when another run holds it, calls onWait and
    // waits for it. Null when the folder cannot be opened.
    virtual std::unique_ptr<DiskLock> LockFolder(char const* path, std::function<void()> const& onWait) = 0;
    // The names in the folder but "." and "..", in the order it gives them,
    // and for each whether it is a plain file (no link); false when the
    // folder cannot be opened. errno is 0 after a listing read to its end,
    // else set by the read that failed.
    virtual bool ListFolder(char const* path, StringArray& names, Array<bool>& regular) = 0;
    // Whether the path is a folder that can be entered.
    virtual bool IsFolder(char const* path) = 0;
    // Whether the run may open the file for reading (its permissions allow
    // it); a disk that keeps no permissions answers true.
    virtual bool CanRead(char const* path) { return path != nullptr; }
    // The absolute path of the folder, links resolved; empty when it is no
    // folder or cannot be entered.
    virtual Str ResolveFolder(char const* path) = 0;
    // The absolute path of an existing file or folder, every link resolved;
    // empty when it cannot be resolved.
    virtual Str RealPath(char const* path) = 0;
    // The process's current folder, of any length; empty when it cannot be
    // read.
    virtual Str CurrentFolder() = 0;

    // The modification time of the file; false when it cannot be asked.
    bool GetMTime(char const* path, FileTimeNs& t);
    // Creates the file anew (DiskOpen::CreateNew): a file left at its name
    // by a run that was stopped is removed first. Null with errno set.
    std::unique_ptr<DiskWriter> CreateAnew(char const* path);

    // The disk of the run: the real one unless another is installed.
    static DiskInterface& Get();
    // Installs disk (null: the real one again); answers the one it replaces.
    static DiskInterface* Install(DiskInterface* disk);
};

class RealDiskInterface : public DiskInterface {
public:
    bool Stat(char const* path, Lex::FileInfo& info, Lex::ErrorSink* errors) override;
    bool LinkStat(char const* path, struct ::stat& record) override;
    ModuleRead ReadModule(char const* path, Str& content, Lex::FileInfo& info, Lex::ErrorSink& errors) override;
    bool ReadLink(char const* path, Str& text) override;
    bool SetTime(char const* path, FileTimeNs ns) override;
    bool ReadFile(char const* path, Str& content) override;
    bool ReplaceFile(char const* path, char const* data, size_t n, mode_t mode, struct ::stat const* old) override;
    std::unique_ptr<DiskWriter> OpenWriter(char const* path, DiskOpen how) override;
    bool Rename(char const* from, char const* to) override;
    bool RemoveFile(char const* path) override;
    bool RemoveEmptyFolder(char const* path) override;
    bool MakeFolder(char const* path) override;
    bool MakeLink(char const* link, char const* target) override;
    std::unique_ptr<DiskLock> LockFolder(char const* path, std::function<void()> const& onWait) override;
    bool ListFolder(char const* path, StringArray& names, Array<bool>& regular) override;
    bool IsFolder(char const* path) override;
    bool CanRead(char const* path) override;
    Str ResolveFolder(char const* path) override;
    Str RealPath(char const* path) override;
    Str CurrentFolder() override;
};
