// A disk for the change tests, installed while it lives. It holds folders and
// files in memory: a file added here, or written, renamed or made in a folder
// added here, lives only in memory, and a run's decisions about it never
// touch the real disk. The modification times set here answer for their
// files, in memory or not. Nothing in memory is a link, and its folders'
// locks are never contended. Every other path the real disk answers.
#pragma once

#include "base/DiskInterface.h"
#include "scanner/ErrorSink.h"
#include "scanner/SysCall.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>

namespace testutil {

class VirtualDisk : public DiskInterface {
public:
    VirtualDisk() : m_pPrevious(DiskInterface::Install(this)) {}
    ~VirtualDisk() override { DiskInterface::Install(m_pPrevious); }
    VirtualDisk(VirtualDisk const&) = delete;
    VirtualDisk& operator=(VirtualDisk const&) = delete;

    void SetTime(std::string const& path, FileTimeNs t) { m_Times[path] = t; }
    // Whole seconds, as most tests think of times.
    void SetSeconds(std::string const& path, long long seconds) { SetTime(path, seconds * 1000000000LL); }
    // The time, in whole seconds, of what is written in memory from now on
    // (and of a time set to now); until it is set such files have none.
    void SetClock(long long seconds) { m_Clock = seconds * 1000000000LL; }

    // A folder in memory (an absolute path without a trailing "/").
    void AddFolder(std::string const& path) { m_Folders.insert(path); }
    // A file in memory with its content and time in whole seconds.
    void AddFile(std::string const& path, std::string const& content, long long seconds)
    {
        m_Files[path] = content;
        SetSeconds(path, seconds);
    }
    bool HasFile(std::string const& path) const { return m_Files.count(path) != 0; }
    std::string GetFile(std::string const& path) const
    {
        auto found = m_Files.find(path);
        return found != m_Files.end() ? found->second : std::string();
    }
    // The number of files written over the disk.
    int GetWrites() const { return m_Writes; }

    bool Stat(char const* path, Lex::FileInfo& info, Lex::ErrorSink* errors) override
    {
        std::lock_guard<std::recursive_mutex> hold(m_Lock);
        bool file = m_Files.count(path) != 0;
        if (file || m_Folders.count(path)) {
            memset(static_cast<struct ::stat*>(&info), 0, sizeof(struct ::stat));
            info.st_mode = file ? S_IFREG | 0644 : S_IFDIR | 0755;
            info.st_size = file ? static_cast<off_t>(m_Files[path].size()) : 0;
            info.st_nlink = 1;
        } else if (InFolder(path)) {
            errno = ENOENT;
            return false;
        } else if (!m_pPrevious->Stat(path, info, errors)) {
            return false;
        }
        SetStatTime(path, info);
        return true;
    }

    // Nothing in memory is a link.
    bool LinkStat(char const* path, struct ::stat& record) override
    {
        std::lock_guard<std::recursive_mutex> hold(m_Lock);
        if (!InMemory(path))
            return m_pPrevious->LinkStat(path, record);
        Lex::FileInfo info;
        if (!Stat(path, info, nullptr))
            return false;
        record = info;
        return true;
    }

    ModuleRead ReadModule(char const* path, Str& content, Lex::FileInfo& info, Lex::ErrorSink& errors) override
    {
        std::lock_guard<std::recursive_mutex> hold(m_Lock);
        if (!InMemory(path)) {
            ModuleRead read = m_pPrevious->ReadModule(path, content, info, errors);
            SetStatTime(path, info);
            return read;
        }
        if (!Stat(path, info, nullptr)) {
            Lex::SysCall::printerror(&errors, "open", path);
            return ModuleRead::NotOpened;
        }
        if (info.is_folder())
            return ModuleRead::Unreadable;
        ReadFile(path, content);
        return ModuleRead::Read;
    }

    // Nothing in memory is a link.
    bool ReadLink(char const* path, Str& text) override
    {
        std::lock_guard<std::recursive_mutex> hold(m_Lock);
        return InMemory(path) ? Fail(m_Files.count(path) || m_Folders.count(path) ? EINVAL : ENOENT)
                              : m_pPrevious->ReadLink(path, text);
    }

    // A time set on a file in memory is kept (a negative one is the clock's).
    bool SetTime(char const* path, FileTimeNs ns) override
    {
        std::lock_guard<std::recursive_mutex> hold(m_Lock);
        if (!InMemory(path))
            return m_pPrevious->SetTime(path, ns);
        if (!m_Files.count(path) && !m_Folders.count(path))
            return Fail(ENOENT);
        if (ns < 0)
            Stamp(path);
        else
            m_Times[path] = ns;
        return true;
    }

    bool ReadFile(char const* path, Str& content) override
    {
        std::lock_guard<std::recursive_mutex> hold(m_Lock);
        auto found = m_Files.find(path);
        if (found != m_Files.end()) {
            content.SetData(found->second.data(), found->second.size());
            return true;
        }
        if (InMemory(path))
            return Fail(m_Folders.count(path) ? EINVAL : ENOENT);
        return m_pPrevious->ReadFile(path, content);
    }

    bool ReplaceFile(char const* path, char const* data, size_t n, mode_t mode, struct ::stat const* old) override
    {
        std::lock_guard<std::recursive_mutex> hold(m_Lock);
        if (!InMemory(path))
            return m_pPrevious->ReplaceFile(path, data, n, mode, old);
        if (m_Folders.count(path))
            return Fail(EISDIR);
        m_Files[path].assign(data, n);
        Stamp(path);
        ++m_Writes;
        return true;
    }

    std::unique_ptr<DiskWriter> OpenWriter(char const* path, DiskOpen how) override
    {
        std::lock_guard<std::recursive_mutex> hold(m_Lock);
        if (!InMemory(path))
            return m_pPrevious->OpenWriter(path, how);
        bool exists = m_Files.count(path) != 0;
        if (m_Folders.count(path))
            return FailWriter(how == DiskOpen::CreateNew ? EEXIST : EISDIR);
        if (how == DiskOpen::CreateNew && exists)
            return FailWriter(EEXIST);
        if ((how == DiskOpen::Append || how == DiskOpen::Rewrite) && !exists)
            return FailWriter(ENOENT);
        std::string& content = m_Files[path];
        if (how != DiskOpen::Append)
            content.clear();
        Stamp(path);
        return std::unique_ptr<DiskWriter>(new Writer(content));
    }

    bool MakeLink(char const* link, char const* target) override
    {
        std::lock_guard<std::recursive_mutex> hold(m_Lock);
        return InMemory(link) ? Fail(EPERM) : m_pPrevious->MakeLink(link, target);
    }

    std::unique_ptr<DiskLock> LockFolder(char const* path, std::function<void()> const& onWait) override
    {
        std::lock_guard<std::recursive_mutex> hold(m_Lock);
        if (!InMemory(path))
            return m_pPrevious->LockFolder(path, onWait);
        if (!m_Folders.count(path)) {
            errno = m_Files.count(path) ? ENOTDIR : ENOENT;
            return nullptr;
        }
        return std::unique_ptr<DiskLock>(new DiskLock);
    }

    bool Rename(char const* from, char const* to) override
    {
        std::lock_guard<std::recursive_mutex> hold(m_Lock);
        auto found = m_Files.find(from);
        if (found == m_Files.end())
            return InMemory(from) ? Fail(ENOENT) : m_pPrevious->Rename(from, to);
        std::string content = found->second;
        m_Files.erase(found);
        m_Files[to] = content;
        auto time = m_Times.find(from);
        if (time != m_Times.end()) {
            m_Times[to] = time->second;
            m_Times.erase(time);
        } else {
            m_Times.erase(to);
        }
        return true;
    }

    bool RemoveFile(char const* path) override
    {
        std::lock_guard<std::recursive_mutex> hold(m_Lock);
        if (m_Files.erase(path)) {
            m_Times.erase(path);
            return true;
        }
        return InMemory(path) ? Fail(m_Folders.count(path) ? EISDIR : ENOENT) : m_pPrevious->RemoveFile(path);
    }

    bool MakeFolder(char const* path) override
    {
        std::lock_guard<std::recursive_mutex> hold(m_Lock);
        if (m_Folders.count(path) || m_Files.count(path))
            return Fail(EEXIST);
        if (!InFolder(path))
            return m_pPrevious->MakeFolder(path);
        m_Folders.insert(path);
        return true;
    }

    // A folder in memory lists what it holds, in the order of the names.
    bool ListFolder(char const* path, StringArray& names, Array<bool>& regular) override
    {
        std::lock_guard<std::recursive_mutex> hold(m_Lock);
        if (!InMemory(path))
            return m_pPrevious->ListFolder(path, names, regular);
        if (!m_Folders.count(path))
            return Fail(m_Files.count(path) ? ENOTDIR : ENOENT);
        std::string prefix = std::string(path) + "/";
        // The name of an entry right in the folder; empty for any other.
        auto child = [&prefix](std::string const& entry) {
            bool in = entry.compare(0, prefix.size(), prefix) == 0
                && entry.find('/', prefix.size()) == std::string::npos;
            return in ? entry.substr(prefix.size()) : std::string();
        };
        std::map<std::string, bool> entries;
        for (auto const& file : m_Files)
            if (!child(file.first).empty())
                entries[child(file.first)] = true;
        for (auto const& folder : m_Folders)
            if (!child(folder).empty())
                entries[child(folder)] = false;
        for (auto const& entry : entries) {
            names.Add(entry.first.c_str());
            regular.Add(entry.second);
        }
        return true;
    }

    bool IsFolder(char const* path) override
    {
        std::lock_guard<std::recursive_mutex> hold(m_Lock);
        return m_Folders.count(path) || (!InMemory(path) && m_pPrevious->IsFolder(path));
    }

    Str ResolveFolder(char const* path) override
    {
        std::lock_guard<std::recursive_mutex> hold(m_Lock);
        if (m_Folders.count(path))
            return Str(path);
        return InFolder(path) ? Str() : m_pPrevious->ResolveFolder(path);
    }

    Str RealPath(char const* path) override
    {
        std::lock_guard<std::recursive_mutex> hold(m_Lock);
        if (m_Folders.count(path) || m_Files.count(path))
            return Str(path);
        return InFolder(path) ? Str() : m_pPrevious->RealPath(path);
    }

    Str CurrentFolder() override { return m_pPrevious->CurrentFolder(); }

private:
    // Writes at the end of a file in memory.
    class Writer : public DiskWriter {
    public:
        explicit Writer(std::string& content) : m_Content(content) {}
        bool Write(char const* data, size_t n) override
        {
            m_Content.append(data, n);
            return true;
        }
        bool Close() override { return true; }

    private:
        std::string& m_Content;
    };

    void Stamp(std::string const& path)
    {
        if (m_Clock >= 0)
            m_Times[path] = m_Clock;
        else
            m_Times.erase(path);
    }
    static std::unique_ptr<DiskWriter> FailWriter(int error)
    {
        errno = error;
        return nullptr;
    }
    void SetStatTime(std::string const& path, Lex::FileInfo& info) const
    {
        auto found = m_Times.find(path);
        if (found != m_Times.end()) {
            info.st_mtim.tv_sec = static_cast<time_t>(found->second / 1000000000LL);
            info.st_mtim.tv_nsec = static_cast<long>(found->second % 1000000000LL);
        }
    }
    static bool Fail(int error)
    {
        errno = error;
        return false;
    }
    // Whether the folder holding the path is one in memory.
    bool InFolder(std::string const& path) const
    {
        size_t slash = path.rfind('/');
        return slash != std::string::npos && slash > 0 && m_Folders.count(path.substr(0, slash));
    }
    bool InMemory(std::string const& path) const
    {
        return m_Files.count(path) || m_Folders.count(path) || InFolder(path);
    }

    DiskInterface* m_pPrevious;
    // A run writes its files on several threads at once.
    std::recursive_mutex m_Lock;
    std::map<std::string, FileTimeNs> m_Times;
    std::map<std::string, std::string> m_Files;
    std::set<std::string> m_Folders;
    int m_Writes = 0;
    FileTimeNs m_Clock = -1;
};

} // namespace testutil
