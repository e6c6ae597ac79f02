// What one run of the tool keeps in the base layer: the arena of the
// parser's model, the interned names, the message counters and the consumer
// they go to, the log, the command-line settings, the folders made and
// resolved, the record of the files written and the disk. The run object of
// the composition owns one; nothing of a run lives in a static, so two runs
// in one process, one after the other or on two threads, share nothing that
// changes a result.
//
// What the runs of a process do share, each said where it is declared:
// - interning tables whose entries stand for their bytes alone: the
//   dictionary of token texts with its entries of the fixed texts, and the
//   table of file names;
// - the records of the few tokens that have one, which go with the token;
// - the thread pool and its epoch;
// - the scanner's message hook, whose target holds no state and reports to
//   the run installed on the calling thread;
// - the numbers of the part types and the serials of the name maps;
// - per thread: the cache of recent texts of the dictionary (its entries
//   never change), and the block pool's chunks and free lists
//   (scanner/BlockPool.cpp). They cannot be a run's: a block freed on
//   another thread joins that thread's lists, a pool thread carves blocks
//   for whichever run it works for, and a few blocks made during a run
//   outlive it (the text of a local static, such as the default binding
//   unit name), so a chunk holds blocks of several runs. A block taken
//   from a list is the new owner's alone; no run reads what another left
//   in it;
// - tables built once and then only read (automata, keyword tables).
// scripts/count_globals.sh lists them from the program.
//
// A run hands the pieces of its state that an object uses (its options,
// for one) to the object when it is made. The code that does not take them
// yet reaches the state through Current(): a run installs its state on its
// thread for as long as it works (Scope), and the thread pool installs the
// caller's state on its helpers.
// A higher layer keeps its own state of a run in a part of its own (Get),
// so that no lower folder needs to know the higher ones.
#pragma once

#include "base/Arena.h"
#include "base/Config.h"
#include "base/Diagnostics.h"
#include "base/DiskInterface.h"
#include "base/ErrorLog.h"
#include "base/Name.h"
#include "base/OutputRecord.h"
#include "scanner/SpinLock.h"
#include "scanner/TokenStore.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

class RunState {
public:
    RunState();
    RunState(RunState const&) = delete;
    RunState& operator=(RunState const&) = delete;
    // Closes the log when it is still open and releases the output folder.
    ~RunState();

    // The state installed on the calling thread; a program that uses the
    // lower layers without a run installed is stopped with a message.
    static RunState& Current();

    // Installs a state on the calling thread while it lives and restores
    // the one before. A helper thread of the run (helper) gets a model arena
    // and a token store of its own, which live as long as the run.
    class Scope {
    public:
        explicit Scope(RunState& state, bool helper = false);
        ~Scope();
        Scope(Scope const&) = delete;
        Scope& operator=(Scope const&) = delete;

    private:
        RunState* m_pPrevious;
        Arena* m_pPreviousModel;
        Lex::TokenStore* m_pPreviousTokens;
        RecentNames* m_pPreviousRecent;
    };

    // Whether the calling thread is a helper thread of its run (a helper
    // Scope is installed).
    static bool OnHelperThread();

    // While it lives, the model and the tokens made for the run, on its own
    // thread and on its helpers, go to stores of the window, and they are
    // destroyed with it, on the run's threads: a part of the work that is
    // done gives its memory back. So do the qualified names made meanwhile
    // (they name what the model holds): one asked for later is made again.
    // Nothing that stays may point into it then. Made and destroyed on the
    // run's own thread, one at a time, while no helper works for the run.
    class ModelWindow {
    public:
        explicit ModelWindow(RunState& state);
        ~ModelWindow();
        ModelWindow(ModelWindow const&) = delete;
        ModelWindow& operator=(ModelWindow const&) = delete;

    private:
        RunState& m_State;
        std::unique_ptr<Arena> m_pModel;
        std::unique_ptr<Lex::TokenStore> m_pTokens;
        // The number of helper scopes whose stores were made before the
        // window.
        size_t m_HelperScopes;
    };

    // The state that a higher layer keeps for a run.
    class Part {
    public:
        virtual ~Part() {}
    };
    // The run's part of type T (derived from Part), made on first use and
    // destroyed with the run, the latest made first. A part made with the
    // run (T(RunState&)) hands what it makes the pieces of the run they use.
    template <class T>
    T& Get();

    // The parser's model of the run: syntax nodes, scopes, infos and code
    // fragments, in the arena of the calling thread (an arena is used by one
    // thread at a time). All go after the parts, which point into them.
    Arena& GetModel();

    // A token that the parser or a transformation adds to a token list,
    // in no list yet; arguments as for Token's constructor. It lives as long
    // as the run, like the scanned tokens that it stands between: a list
    // that drops it, or a node that removes it from the source, only unlinks
    // it. A helper thread makes its tokens in a store of its own.
    Lex::Token& MakeToken(int type, Lex::LanguageID lang, char const* text);

    // The run's state is grouped by concern; each group is reached through
    // its accessor, and only the code of that concern uses it.

    // Diagnostics: the consumer the run's messages go to and their counts.
    // Reports may come from the run's helper threads: all under m_Lock.
    struct MessageState {
        std::mutex m_Lock;
        DiagnosticConsumer* m_pConsumer = nullptr;
        int m_Errors = 0;
        int m_Warnings = 0;
    };
    MessageState& GetMessages() { return m_Messages; }
    // The consumer of the run's messages; null for the console.
    DiagnosticConsumer* GetConsumer()
    {
        std::lock_guard<std::mutex> hold(m_Messages.m_Lock);
        return m_Messages.m_pConsumer;
    }
    void SetConsumer(DiagnosticConsumer* consumer)
    {
        std::lock_guard<std::mutex> hold(m_Messages.m_Lock);
        m_Messages.m_pConsumer = consumer;
    }

    ErrorLog::State& GetLog() { return m_Log; }

    // The interned names and qualified names of the run.
    struct NameTables {
        NameMap<Name> m_Names;
        NameMap<QualName> m_QualNames;
        // The locations requested on helper threads, each helper's in a
        // list of its own, until a name's locations are asked for.
        std::mutex m_PendingLocationLock;
        std::vector<std::vector<std::pair<Name*, Lex::Location>>> m_PendingLocations;
        // The caches of the names each thread found last, one for each
        // thread that worked for the run, made when it first asks.
        std::mutex m_RecentLock;
        std::vector<std::pair<std::thread::id, std::unique_ptr<RecentNames, RecentNamesDelete>>> m_Recent;
    };
    NameTables& GetNames() { return m_NameTables; }
    // The cache of the names the calling thread found last in this run;
    // the run installed on the thread (Scope) is this one.
    RecentNames& GetRecentNames();
    // Files are parsed on the run's helper threads too: what a name lists
    // (the locations it was requested for, the qualified names it is part
    // of) is guarded by one of a few locks picked by the name's address.
    Lex::SpinLock& GetNameLock(void const* name)
    {
        return m_NameLocks[(reinterpret_cast<uintptr_t>(name) >> 4) % name_locks];
    }

    // The command-line settings.
    Config& GetConfig() { return m_Config; }

    // Absolute folder paths resolved in this run, and the folders made in
    // it, with their resolutions (Directory).
    struct FolderCache {
        std::unordered_map<std::string, Str> m_Resolved;
        std::unordered_map<std::string, Str> m_Made;
        // Guards both: modules are read, and their folders resolved, on the
        // pool's threads. Look-ups share it: every module asks for its
        // folder, on all cores at once, and nearly always finds it.
        std::shared_mutex m_Lock;
    };
    FolderCache& GetFolders() { return m_Folders; }

    // The record of the files written, and its lock: a run that composes in
    // windows writes its files on the pool's threads.
    OutputRecord::State& GetRecord() { return m_Record; }
    std::recursive_mutex& GetRecordLock() { return m_RecordLock; }

    // The disk the run reads and writes: the real one unless another is set.
    DiskInterface& GetDisk() { return *m_pDisk; }
    // Sets the disk, null for the real one; returns the one before.
    DiskInterface* SetDisk(DiskInterface* disk)
    {
        DiskInterface* previous = m_pDisk;
        m_pDisk = disk ? disk : &m_RealDisk;
        return previous;
    }
    // The disk set, null when it is the real one.
    DiskInterface* GetOtherDisk() { return m_pDisk == &m_RealDisk ? nullptr : m_pDisk; }

private:
    MessageState m_Messages;
    ErrorLog::State m_Log;
    NameTables m_NameTables;
    Config m_Config;
    FolderCache m_Folders;
    OutputRecord::State m_Record;
    std::recursive_mutex m_RecordLock;
    RealDiskInterface m_RealDisk;
    DiskInterface* m_pDisk = &m_RealDisk;

    // Each part type has a slot of its own, numbered on first use; a part
    // is asked for on every thread, often, and found without a lock.
    static constexpr size_t part_slots = 16;
    static size_t NextPartSlot();
    // The part of the slot, made by make when it is missing.
    Part& GetPart(size_t slot, std::unique_ptr<Part> (*make)(RunState&));

    std::atomic<Part*> m_PartSlots[part_slots] = {};
    // Guards making parts; in the order made, with their slots.
    std::mutex m_PartLock;
    std::vector<std::pair<size_t, std::unique_ptr<Part>>> m_Parts;

    // Destroyed after the parts and the model; a stored token unlinks itself
    // from any list still holding it, so either order would be safe. A
    // helper scope makes its tokens in a store of its own.
    std::mutex m_TokenLock;
    Lex::TokenStore m_Tokens;
    // The store of the run's own thread: m_Tokens, or a window's.
    Lex::TokenStore* m_pTokens = &m_Tokens;
    std::vector<std::unique_ptr<Lex::TokenStore>> m_HelperTokens;

    static constexpr size_t name_locks = 64;
    Lex::SpinLock m_NameLocks[name_locks];

    // The model made on the run's helper threads, an arena per helper scope.
    std::mutex m_ModelLock;
    std::vector<std::unique_ptr<Arena>> m_HelperModels;
    // The pool thread that made each helper scope's model and tokens.
    std::vector<unsigned> m_HelperThreads;
    Arena m_Model;
    // The arena of the run's own thread: m_Model, or a window's.
    Arena* m_pModel = &m_Model;
};

template <class T>
T& RunState::Get()
{
    static size_t const slot = NextPartSlot();
    Part* part = m_PartSlots[slot].load(std::memory_order_acquire);
    if (!part)
        part = &GetPart(slot, [](RunState& run) {
            if constexpr (std::is_constructible<T, RunState&>::value)
                return std::unique_ptr<Part>(new T(run));
            else
                return std::unique_ptr<Part>(new T);
        });
    return static_cast<T&>(*part);
}
