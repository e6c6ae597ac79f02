// Interned names. Every distinct identifier exists once as a Name and every
// distinct qualified name (text "::A::B") once as a QualName, so names are
// equal exactly when they are the same object. A qualified name is its
// scope (the qualified name of all but its last component) and its last
// component, so names in deep scopes share their outer part. Objects are made only by the
// registries of the run (Registry()), live for the whole run and are deleted
// with it.
#pragma once

#include "base/Array.h"
#include "base/Diagnostics.h"
#include "base/Map.h"
#include "base/Str.h"
#include "scanner/Location.h"

#include <atomic>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

namespace Lex {
class Token;
}

class Name;
class QualName;
class RunState;

// A number no other call of the process returns.
uint64_t NewNameMapSerial();

// Registry of the objects of one kind, keyed by their texts. It owns the
// objects and deletes them in its destructor. Intern may be called from
// several threads: a look-up takes no lock, and only a new object takes the
// lock of its shard, one of a few picked by the text. The map itself gets the new
// objects when it is read (Find, the statistics, the destructor).
template <class T>
class NameMap : public MapStringTo<T*, T*> {
public:
    using Base = MapStringTo<T*, T*>;

    NameMap()
    {
        this->InitBuckets(1017);
        // Every identifier of the run passes through here.
        this->SetIndexed();
    }
    ~NameMap() override
    {
        Enter();
        for (auto* node = this->GetFirst(); node; node = this->GetNext(node))
            delete node->GetValue();
    }

    // The entry of the text, or null; counts no request.
    typename Base::HashNode* Find(char const* text) const
    {
        Enter();
        return Base::Find(text);
    }

    // Size estimate in bytes: texts, lower-case texts, 8 per location, keys
    // and 11 per entry.
    int32_t GetMemSize() const;
    // "namerequests: %d / allocs: %d (%dkB)\n" on standard output.
    void PrintDebugInfo() const;

    // The object of the text, made when missing; every call counts as a
    // request, every object made as an allocation. A new object is handed
    // to init before any other thread can find it.
    T* Intern(char const* text) { return Intern(text, [](T&) {}); }
    // Counts a request that was answered without Intern, from what the
    // calling thread found before.
    void CountRequest() { m_Requests[CounterSlot()].m_Count.fetch_add(1, std::memory_order_relaxed); }
    // Takes back requests counted for the parts of one request.
    void UncountRequests(int32_t count)
    {
        m_Requests[CounterSlot()].m_Count.fetch_sub(count, std::memory_order_relaxed);
    }
    template <class Init>
    T* Intern(char const* text, Init const& init)
    {
        std::string_view key(text);
        size_t const hash = std::hash<std::string_view>()(key);
        Shard& shard = m_Shards[hash % shard_count];
        CountRequest();
        // Most requests find their object, without a lock.
        if (T* found = shard.Find(hash, key))
            return found;
        // Made before the shard is taken; dropped when another thread made
        // it meanwhile.
        T* object = new T(text);
        std::lock_guard<std::mutex> hold(shard.m_Lock);
        if (T* found = shard.Find(hash, key)) {
            delete object;
            return found;
        }
        ++shard.m_Allocations;
        init(*object);
        shard.Add(hash, object);
        shard.m_Made.push_back(object);
        if (m_bScoped)
            shard.m_Scoped.push_back({hash, object});
        return object;
    }
    // While a scope is open, the objects made are listed apart. Once it is
    // closed, TakeScoped removes those of each shard from the map again and
    // hands them over, several shards at once on several threads; those a
    // read also entered into the map are taken out of it by RemoveEntered,
    // on one thread. The count of allocations keeps them. All only while no
    // other thread may be interning or reading.
    void OpenScope() { m_bScoped = true; }
    bool IsScopeOpen() const { return m_bScoped; }
    void CloseScope()
    {
        m_bScoped = false;
        m_Serial = NewNameMapSerial();
    }
    // shard is below shard_count.
    void TakeScoped(size_t shard, std::vector<T*>& taken, std::vector<T*>& entered);
    void RemoveEntered(std::vector<T*> const& entered)
    {
        for (T* object : entered)
            Base::Remove(object->GetKeyText());
    }
    // The objects are spread over this many shards by their hashes.
    static constexpr size_t shard_count = 64;
    // Tells this map from every other map of the process, also from one
    // made later at the same address, and from itself before CloseScope:
    // what a thread kept of its objects under another serial may be gone.
    uint64_t GetSerial() const { return m_Serial; }
    // Frees the tables that grown ones replaced; only while no other
    // thread may be reading the map.
    void ReleaseOldTables()
    {
        for (Shard& shard : m_Shards) {
            std::lock_guard<std::mutex> hold(shard.m_Lock);
            if (shard.m_Tables.size() > 1)
                shard.m_Tables.erase(shard.m_Tables.begin(), shard.m_Tables.end() - 1);
        }
    }
    int32_t GetRequests() const
    {
        int32_t sum = 0;
        for (Counter const& counter : m_Requests)
            sum += counter.m_Count.load(std::memory_order_relaxed);
        return sum;
    }
    int32_t GetAllocations() const
    {
        int32_t sum = 0;
        for (Shard const& shard : m_Shards)
            sum += shard.m_Allocations;
        return sum;
    }

private:
    // A shard's objects by hash: open addressing with linear probing, at
    // most half full. An object is published after its hash, so a reader
    // that sees it sees its hash; a full table is replaced by one twice its
    // size, and the old one stays until the map goes, as readers may still
    // be in it.
    struct Slot {
        std::atomic<size_t> m_Hash{0};
        std::atomic<T*> m_pObject{nullptr};
    };
    struct Table {
        explicit Table(size_t size) : m_Mask(size - 1), m_Slots(new Slot[size]) {}
        size_t m_Mask;
        std::unique_ptr<Slot[]> m_Slots;
    };
    struct alignas(64) Shard {
        // Safe on any thread at any time.
        T* Find(size_t hash, std::string_view key) const
        {
            Table const* table = m_pTable.load(std::memory_order_acquire);
            if (!table)
                return nullptr;
            for (size_t i = (hash / shard_count) & table->m_Mask;; i = (i + 1) & table->m_Mask) {
                Slot const& slot = table->m_Slots[i];
                T* object = slot.m_pObject.load(std::memory_order_acquire);
                if (!object)
                    return nullptr;
                // The text is read only when the hash matches: reading it
                // for every slot passed would miss the cache each time.
                if (slot.m_Hash.load(std::memory_order_relaxed) != hash)
                    continue;
                char const* text = object->GetKeyText();
                if (strncmp(text, key.data(), key.size()) == 0 && text[key.size()] == '\0')
                    return object;
            }
        }
        // Under the lock.
        void Add(size_t hash, T* object)
        {
            Table* table = m_pTable.load(std::memory_order_relaxed);
            if (!table || 2 * (m_Count + 1) > table->m_Mask + 1) {
                auto grown = std::make_unique<Table>(table ? 2 * (table->m_Mask + 1) : 64);
                for (size_t i = 0; table && i <= table->m_Mask; ++i)
                    if (T* old = table->m_Slots[i].m_pObject.load(std::memory_order_relaxed))
                        Place(*grown, table->m_Slots[i].m_Hash.load(std::memory_order_relaxed), old);
                table = grown.get();
                m_Tables.push_back(std::move(grown));
                m_pTable.store(table, std::memory_order_release);
            }
            Place(*table, hash, object);
            ++m_Count;
        }
        // Removes the object. Under the lock, and only while no other
        // thread reads the table: the objects after it may move back.
        void Remove(size_t hash, T* object)
        {
            Table* table = m_pTable.load(std::memory_order_relaxed);
            if (!table)
                return;
            size_t const mask = table->m_Mask;
            size_t i = (hash / shard_count) & mask;
            for (; table->m_Slots[i].m_pObject.load(std::memory_order_relaxed) != object; i = (i + 1) & mask)
                if (!table->m_Slots[i].m_pObject.load(std::memory_order_relaxed))
                    return;
            for (size_t j = (i + 1) & mask;; j = (j + 1) & mask) {
                Slot& next = table->m_Slots[j];
                T* moved = next.m_pObject.load(std::memory_order_relaxed);
                if (!moved)
                    break;
                // An object whose own slot lies after the gap and up to its
                // place stays; any other would no longer be found past it.
                size_t const home = (next.m_Hash.load(std::memory_order_relaxed) / shard_count) & mask;
                if (((home - i - 1) & mask) < ((j - i) & mask))
                    continue;
                table->m_Slots[i].m_Hash.store(next.m_Hash.load(std::memory_order_relaxed), std::memory_order_relaxed);
                table->m_Slots[i].m_pObject.store(moved, std::memory_order_relaxed);
                i = j;
            }
            table->m_Slots[i].m_pObject.store(nullptr, std::memory_order_relaxed);
            table->m_Slots[i].m_Hash.store(0, std::memory_order_relaxed);
            --m_Count;
        }
        static void Place(Table& table, size_t hash, T* object)
        {
            size_t i = (hash / shard_count) & table.m_Mask;
            while (table.m_Slots[i].m_pObject.load(std::memory_order_relaxed))
                i = (i + 1) & table.m_Mask;
            table.m_Slots[i].m_Hash.store(hash, std::memory_order_relaxed);
            table.m_Slots[i].m_pObject.store(object, std::memory_order_release);
        }

        std::atomic<Table*> m_pTable{nullptr};
        // Guards writing: the tables, the count and the list below. In a
        // cache line of its own, away from the table that every look-up reads.
        alignas(64) std::mutex m_Lock;
        std::vector<std::unique_ptr<Table>> m_Tables;
        size_t m_Count = 0;
        // Made since the map was last read, in order.
        std::vector<T*> m_Made;
        // Made while a scope was open, in order, with their hashes.
        std::vector<std::pair<size_t, T*>> m_Scoped;
        int32_t m_Allocations = 0; // under the lock alone
    };

    // Every request counts, in a counter of the requesting thread's own:
    // names such as "int" are asked for on every thread at once.
    static constexpr size_t counter_slots = 16;
    struct alignas(64) Counter {
        std::atomic<int32_t> m_Count{0};
    };
    static size_t CounterSlot()
    {
        static std::atomic<size_t> next{0};
        thread_local size_t const slot = next.fetch_add(1, std::memory_order_relaxed) % counter_slots;
        return slot;
    }

    // Enters the objects made since into the map; reads of the map are
    // not made while names are interned.
    void Enter() const
    {
        auto* self = const_cast<NameMap*>(this);
        for (Shard& shard : self->m_Shards) {
            std::lock_guard<std::mutex> hold(shard.m_Lock);
            for (T* object : shard.m_Made)
                self->Put(object->GetKeyText(), object);
            shard.m_Made.clear();
        }
    }

    Shard m_Shards[shard_count];
    Counter m_Requests[counter_slots];
    bool m_bScoped = false;
    uint64_t m_Serial = NewNameMapSerial();
};

// What both kinds hold: the text, the text pointer and the source locations
// the name was requested for.
template <class T>
class NameBase {
public:
    NameBase(NameBase const&) = delete;
    NameBase& operator=(NameBase const&) = delete;

    char const* c_str() const { return m_pText; }
    Str const& GetText() const { return m_Text; }
    // The text the registry knows the object by.
    char const* GetKeyText() const { return m_pText; }
    // Made when asked: only a search that ignores case reads it.
    Str GetLowerText() const;

    // Interns a simple name (T = Name only); the token's location, when a
    // token is given, is recorded on every request. Never null.
    static T* GetName(char const* text, Lex::Token* token = nullptr);

    // The registry of the run working on this thread (RunState).
    static NameMap<T>& Registry();

    // The locations of the tokens the name was requested for, in order
    // (those requested on helper threads in the order of each thread).
    ObjArray<Lex::Location, Lex::Location const&> const& GetLocations() const;

protected:
    explicit NameBase(char const* text);
    ~NameBase() {}

    Str m_Text;
    char const* m_pText;
    ObjArray<Lex::Location, Lex::Location const&> m_Locations;

    friend class NameMap<T>;
};

// The names and qualified names a thread of a run found last; the run keeps
// one for each thread that works for it (RunState::GetRecentNames).
struct RecentNames;
struct RecentNamesDelete {
    void operator()(RecentNames* recent) const;
};
std::unique_ptr<RecentNames, RecentNamesDelete> MakeRecentNames();

class Name : public NameBase<Name> {
public:
    // Appends the text of each qualified name this name is a component of,
    // in the order they were first asked for (not the scopes made on the
    // way to them); the array is not cleared first.
    void GetQualNames(Array<char const*, char const* const&>& texts) const;

    // Hands the locations requested on the calling helper thread to the
    // run; the thread's helper scope does it when it ends. Nothing in a
    // composition reads them: they are entered in their names only when a
    // name's locations are asked for.
    static void KeepPendingLocations();
    // Enters the locations the run's helpers handed over in their names.
    static void EnterPendingLocations();

    // The number of qualified names that have this name among their
    // components.
    int GetQualNameCount() const;

private:
    friend class NameBase<Name>;
    friend class NameMap<Name>;
    friend class QualName;
    explicit Name(char const* text) : NameBase<Name>(text) {}
    ~Name() {}

    // The qualified names whose last component this name is, in the order
    // made; not those made in a scope of the registry, which go with it.
    // Those that have it further out are below these in the scopes.
    Array<QualName*, QualName* const&> m_QualNames;
    // The qualified names that have this name among their components, in
    // the order made.
    void CollectQualNames(std::vector<QualName*>& found) const;
};

class QualName : public NameBase<QualName> {
public:
    // Interns the qualified name of the components, outermost first.
    static QualName* GetName(Array<Name*, Name* const&> const& components);
    // Interns the qualified name of a text such as "A::B"; every run of
    // colons separates two components, empty pieces are skipped, and null
    // counts as empty.
    static QualName* GetName(char const* text);
    // Interns the qualified name of last inside scope (null: at the top).
    static QualName* GetName(QualName* scope, Name& last);
    // The qualified name of the text if the run's registry holds it, split
    // as GetName splits it, or null; counts no request.
    static QualName* Find(char const* text);

    // The text ("::A::B"), made when first asked for.
    char const* c_str() const { return GetText().GetBuffer(); }
    Str const& GetText() const;
    Str GetLowerText() const;

    // The name without its last component; "::" when nothing is left.
    Str GetScopeName() const;
    // The qualified name without its last component; null for a name of
    // one component or none.
    QualName* GetScope() const { return m_pScope; }
    // The scope count components out; this name for 0.
    QualName* GetOuter(int count);

    // Removes the qualified names the run made since its registry opened a
    // scope from the registry, and deletes them, in one pass on all cores
    // that also runs alongside(part) for every part below the thread count;
    // only while no other thread works for the run, and once nothing points
    // to them.
    static void DropScoped(RunState& run, std::function<void(size_t part)> const& alongside);

    // The components, outermost first, made when first asked for.
    Array<Name*, Name* const&> const& GetComponents() const;
    int GetComponentCount() const { return m_Count; }
    Name* GetLastComponent() const { return m_pLast; }

private:
    friend class NameMap<QualName>;
    friend class Name;
    explicit QualName(char const* text) : NameBase<QualName>(text) {}
    ~QualName() {}

    // Interns last inside scope without marking it asked for: the scopes
    // made on the way to a name.
    static QualName* Inner(RunState& run, QualName* scope, Name& last);
    // Gives the name its place in the order of names asked for, once.
    void MarkAsked();
    // Zero for a name only made as the scope of another.
    uint64_t GetAskedSerial() const { return m_AskedSerial.load(std::memory_order_relaxed); }

    QualName* m_pScope = nullptr;
    Name* m_pLast = nullptr;
    int m_Count = 0;
    // Tells the order the names were made in; unique in the process.
    uint64_t m_Serial = 0;
    // Tells the order the names were first asked for.
    std::atomic<uint64_t> m_AskedSerial{0};
    // The qualified names made inside this one (not those of a scope of
    // the registry), in the order made.
    Array<QualName*, QualName* const&> m_Inner;
    mutable std::once_flag m_TextMade;
    mutable Str m_FullText;
    mutable std::once_flag m_ComponentsMade;
    mutable Array<Name*, Name* const&> m_Components;
};

template <>
NameMap<Name>& NameBase<Name>::Registry();
template <>
NameMap<QualName>& NameBase<QualName>::Registry();
template <>
Name* NameBase<Name>::GetName(char const* text, Lex::Token* token);

template <class T>
NameBase<T>::NameBase(char const* text) : m_Text(text), m_pText(m_Text.GetBuffer())
{
}

template <class T>
Str NameBase<T>::GetLowerText() const
{
    size_t const n = m_Text.GetLength();
    Str text;
    text.AllocBuf(n + 1);
    for (size_t i = 0; i < n; ++i)
        text += static_cast<char>(tolower(static_cast<unsigned char>(m_pText[i])));
    return text;
}

template <class T>
ObjArray<Lex::Location, Lex::Location const&> const& NameBase<T>::GetLocations() const
{
    Name::EnterPendingLocations();
    return m_Locations;
}

template <class T>
void NameMap<T>::TakeScoped(size_t index, std::vector<T*>& taken, std::vector<T*>& entered)
{
    Shard& shard = m_Shards[index];
    std::lock_guard<std::mutex> hold(shard.m_Lock);
    for (auto const& [hash, object] : shard.m_Scoped)
        shard.Remove(hash, object);
    // Both lists are in the order made, and every object made since the
    // scope opened is in it: those made since the map was last read end
    // both lists, the others were entered into the map.
    size_t made = shard.m_Made.size(), scoped = shard.m_Scoped.size();
    for (; made && scoped && shard.m_Made[made - 1] == shard.m_Scoped[scoped - 1].second; --made, --scoped) {
    }
    shard.m_Made.resize(made);
    for (size_t i = 0; i < shard.m_Scoped.size(); ++i)
        (i < scoped ? entered : taken).push_back(shard.m_Scoped[i].second);
    shard.m_Scoped.clear();
}

template <class T>
int32_t NameMap<T>::GetMemSize() const
{
    Name::EnterPendingLocations();
    Enter();
    int32_t size = 0;
    for (auto* node = this->GetFirst(); node; node = this->GetNext(node)) {
        T const* object = node->GetValue();
        // The lower-case text and the key are as long as the text.
        size += static_cast<int32_t>(3 * object->GetText().GetLength() + 11)
            + 8 * object->m_Locations.GetCount();
    }
    return size;
}

template <class T>
void NameMap<T>::PrintDebugInfo() const
{
    Diagnostics::Printf(DiagKind::Listing, DiagFlush::None, "namerequests: %d / allocs: %d (%dkB)\n", GetRequests(),
                        GetAllocations(), GetMemSize() / 1024);
}
