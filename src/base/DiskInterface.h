// What a run's change decisions and its output writing ask of the file
// system: the status (of a link too), the modification time, the link text
// and the whole content of a file, setting its time, replacing a file by new
// content, renaming and removing files, listing, making and resolving
// folders. The run asks the real disk; a test installs a disk of its own,
// which can answer files, folders and times kept in memory, so that it
// neither waits nor backdates files.
#pragma once

#include "base/FileStat.h"
#include "base/Str.h"
#include "base/StringArray.h"
#include "scanner/SysCall.h"

#include <cstddef>
#include <sys/types.h>

class DiskInterface {
public:
    virtual ~DiskInterface() {}

    // The status of the file, links followed; false when it cannot be had,
    // reported to errors when given (as Lex::SysCall::stat reports).
    virtual bool Stat(char const* path, Lex::FileInfo& info, Lex::ErrorSink* errors) = 0;
    // The status of the path itself, a link not followed; false with errno
    // set when it cannot be had.
    virtual bool LinkStat(char const* path, struct ::stat& record) = 0;
    // The modification time of a file the run has open and read, whose
    // status is opened.
    virtual FileTimeNs ReadTime(char const* path, Lex::FileInfo const& opened) = 0;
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
    // over path; an existing plain file keeps its mode, a new one gets mode.
    // False (errno set, the temporary removed) when any step fails.
    virtual bool ReplaceFile(char const* path, char const* data, size_t n, mode_t mode) = 0;
    // rename, unlink and mkdir (mode 0777): false with errno set.
    virtual bool Rename(char const* from, char const* to) = 0;
    virtual bool RemoveFile(char const* path) = 0;
    virtual bool MakeFolder(char const* path) = 0;
    // The names in the folder but "." and "..", in the order it gives them,
    // and for each whether it is a plain file (no link); false when the
    // folder cannot be opened.
    virtual bool ListFolder(char const* path, StringArray& names, Array<bool>& regular) = 0;
    // Whether the path is a folder that can be entered.
    virtual bool IsFolder(char const* path) = 0;
    // The absolute path of the folder, links resolved; empty when it is no
    // folder or cannot be entered.
    virtual Str ResolveFolder(char const* path) = 0;

    // The modification time of the file; false when it cannot be asked.
    bool GetMTime(char const* path, FileTimeNs& t);

    // The disk of the run: the real one unless another is installed.
    static DiskInterface& Get();
    // Installs disk (null: the real one again); answers the one it replaces.
    static DiskInterface* Install(DiskInterface* disk);
};

class RealDiskInterface : public DiskInterface {
public:
    bool Stat(char const* path, Lex::FileInfo& info, Lex::ErrorSink* errors) override;
    bool LinkStat(char const* path, struct ::stat& record) override;
    FileTimeNs ReadTime(char const* path, Lex::FileInfo const& opened) override;
    bool ReadLink(char const* path, Str& text) override;
    bool SetTime(char const* path, FileTimeNs ns) override;
    bool ReadFile(char const* path, Str& content) override;
    bool ReplaceFile(char const* path, char const* data, size_t n, mode_t mode) override;
    bool Rename(char const* from, char const* to) override;
    bool RemoveFile(char const* path) override;
    bool MakeFolder(char const* path) override;
    bool ListFolder(char const* path, StringArray& names, Array<bool>& regular) override;
    bool IsFolder(char const* path) override;
    Str ResolveFolder(char const* path) override;
};
