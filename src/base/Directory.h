// Reading a folder, and static helpers for the current folder, creating
// folders and turning paths absolute or relative. Folders are listed, made
// and resolved through the run's DiskInterface; the process's current folder
// is never changed.
#pragma once

#include "base/Str.h"
#include "base/StringArray.h"

class Directory {
public:
    Directory() : m_pError(nullptr), m_Next(0), m_bOpen(false), m_bReadWhole(false) {}

    // Lists the folder; on failure the error text is "failed to open dir".
    bool Open(char const* path);
    // The next entry other than "." and ".."; null at the end or when closed.
    char const* NextEntry();
    // False when no folder is open.
    bool Close();
    // Every entry of the open folder could be read.
    bool ReadWhole() const { return m_bReadWhole; }
    // The error text of the last failure, null when none.
    char const* GetError() const { return m_pError; }

    // Creates one folder, mode 0777 less the process mask.
    static bool mkdir(char const* path);
    // True when path is a folder that can be entered.
    static bool exists(char const* path);
    // Why path names no folder that can be entered and listed, for a
    // message about it: "does not exist", "is no folder", or "cannot be
    // read (<reason>)" when it or a folder above it is not open to this
    // user; empty when it is such a folder.
    static Str WhyNoFolder(char const* path);
    // The current folder, of any length; empty when it cannot be read.
    static Str CurrentDir();
    // Creates the folder and its missing parents ('\' read as '/'); answers
    // the result of the last mkdir, so false when the folder existed.
    static bool CreateRecursive(Str path);
    // The absolute path of a folder that can be entered, links resolved;
    // empty otherwise.
    static Str MakeAbsPath(Str const& path);
    // MakeAbsPath of base + "/" + path.
    static Str MakeAbsPath(Str const& base, Str const& path);
    // Creates the folder with its parents unless this run made or found it
    // already, and answers MakeAbsPath of it.
    static Str MakeFolder(Str const& path);
    // A run resolves an absolute folder path and makes a folder once:
    // resolving costs a system call per path component. Forgets both at
    // the start of a run, so that it sees the folders as they are now.
    static void ForgetResolvedFolders();
    // The path relative to the folder base, in "./" and "../" forms. A path
    // shorter than base is answered as it is.
    static Str MakeRelPath(Str base, Str path);

private:
    Directory(Directory const&) = delete;
    Directory& operator=(Directory const&) = delete;

    char const* m_pError;
    StringArray m_Names;
    int m_Next;
    bool m_bOpen;
    bool m_bReadWhole;
};
