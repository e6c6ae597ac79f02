// The source files of a run, module files and appended files, which no
// output may overwrite or remove. They are kept by their real paths: the
// folder resolved, the file name itself not followed when it is a link.
#pragma once

#include "base/Map.h"

#include <atomic>
#include <mutex>

class SourceFiles {
public:
    // The sources of the run working on this thread (CompositionState).
    static SourceFiles& Current();

    // Enters the files of every feature module of the run and of its
    // layers (their listings first); again only when modules were added
    // since the last call. Any thread may call it while no module is added.
    void Register();
    // Enters one path. A path known to be a regular file (regular) is not
    // asked whether it is a link.
    void Add(char const* path, bool regular = false);
    // Nothing at the path is no source; otherwise the files are registered
    // first, so a run that asks about no path that is there (a full run
    // into a new folder) enters no file.
    bool Contains(char const* path);
    void Clear();

private:
    StringSet m_Keys;
    // The count of feature modules when the files were last entered; -1
    // before. Set under the lock, read without it.
    std::atomic<int> m_RegisteredModules{-1};
    std::mutex m_Lock;
};
