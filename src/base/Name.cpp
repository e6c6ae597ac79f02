#include "base/Name.h"

#include "base/RunState.h"
#include "base/ThreadPool.h"
#include "scanner/Token.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

uint64_t NewNameMapSerial()
{
    // Process-wide: a serial is never given twice, so an entry a thread
    // cached for one run's names is never taken for another run's.
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

template <>
NameMap<Name>& NameBase<Name>::Registry()
{
    return RunState::Current().GetNames().m_Names;
}

template <>
NameMap<QualName>& NameBase<QualName>::Registry()
{
    return RunState::Current().GetNames().m_QualNames;
}

namespace {

// The locations requested on a helper thread of the run, handed to the run
// when the helper is done: names such as "int" are requested on every thread
// at once.
thread_local std::vector<std::pair<Name*, Lex::Location>> t_PendingLocations;

// The names a thread found last for the texts of scanned tokens. A token's
// text is the scanner's one entry for those bytes, kept for the whole
// process, so its address stands for the text: most identifiers repeat, and
// are then found without hashing and comparing their text again. The run
// keeps one such cache for each thread that works for it (RecentNames), and
// an entry holds only as long as the serial of the registry that made it
// stays.
struct RecentName {
    char const* text = nullptr;
    uint64_t registry = 0;
    Name* name = nullptr;
};
constexpr size_t recent_names = 4096;

// The qualified names a thread found last, by their components: the same
// names are asked for again and again while a class is parsed and
// transformed. An entry holds for the registry that made it only, as long as
// its serial stays.
struct RecentQualName {
    static constexpr int most = 4;
    Name* components[most] = {};
    int count = 0;
    uint64_t registry = 0;
    QualName* name = nullptr;
};
constexpr size_t recent_qual_names = 1024;

} // namespace

// The caches of one thread of a run.
struct RecentNames {
    RecentName m_Names[recent_names];
    RecentQualName m_QualNames[recent_qual_names];
};

void RecentNamesDelete::operator()(RecentNames* recent) const
{
    delete recent;
}

std::unique_ptr<RecentNames, RecentNamesDelete> MakeRecentNames()
{
    return std::unique_ptr<RecentNames, RecentNamesDelete>(new RecentNames);
}

namespace {

Name* InternTokenText(RunState& run, char const* text)
{
    RecentName& recent = run.GetRecentNames().m_Names[(reinterpret_cast<uintptr_t>(text) >> 4) % recent_names];
    if (recent.text == text && recent.registry == run.GetNames().m_Names.GetSerial()) {
        run.GetNames().m_Names.CountRequest();
        return recent.name;
    }
    recent = {text, run.GetNames().m_Names.GetSerial(), run.GetNames().m_Names.Intern(text)};
    return recent.name;
}

} // namespace

template <>
Name* NameBase<Name>::GetName(char const* text, Lex::Token* token)
{
    RunState& run = RunState::Current();
    bool const scanned = token && token->text && token->text->text == text;
    Name* name = scanned ? InternTokenText(run, text) : run.GetNames().m_Names.Intern(text);
    if (token) {
        if (RunState::OnHelperThread()) {
            t_PendingLocations.emplace_back(name, token->location);
        } else {
            std::lock_guard<Lex::SpinLock> hold(run.GetNameLock(name));
            name->m_Locations.Add(token->location);
        }
    }
    return name;
}

void Name::KeepPendingLocations()
{
    if (t_PendingLocations.empty())
        return;
    RunState& run = RunState::Current();
    // They stay until the end of the run: without the room the growth left.
    t_PendingLocations.shrink_to_fit();
    std::lock_guard<std::mutex> hold(run.GetNames().m_PendingLocationLock);
    run.GetNames().m_PendingLocations.push_back(std::move(t_PendingLocations));
    t_PendingLocations = {};
}

void Name::EnterPendingLocations()
{
    RunState& run = RunState::Current();
    std::lock_guard<std::mutex> hold(run.GetNames().m_PendingLocationLock);
    for (auto& pending : run.GetNames().m_PendingLocations)
        for (auto& entry : pending) {
            std::lock_guard<Lex::SpinLock> name(run.GetNameLock(entry.first));
            entry.first->m_Locations.Add(entry.second);
        }
    run.GetNames().m_PendingLocations.clear();
}

void Name::AddQualName(QualName& qualName)
{
    int n = m_QualNames.GetCount();
    for (int i = 0; i < n; ++i)
        if (m_QualNames[i] == &qualName)
            return;
    m_QualNames.Add(&qualName);
}

void Name::GetQualNames(Array<char const*, char const* const&>& texts) const
{
    int n = m_QualNames.GetCount();
    for (int i = 0; i < n; ++i)
        texts.Add(m_QualNames[i]->c_str());
}

namespace {


RecentQualName* RecentSlot(RunState& run, Array<Name*, Name* const&> const& components)
{
    int const n = components.GetCount();
    if (n == 0 || n > RecentQualName::most)
        return nullptr;
    uintptr_t hash = 0;
    for (int i = 0; i < n; ++i)
        hash = hash * 31 + (reinterpret_cast<uintptr_t>(components[i]) >> 4);
    return &run.GetRecentNames().m_QualNames[hash % recent_qual_names];
}

} // namespace

QualName* QualName::GetName(Array<Name*, Name* const&> const& components)
{
    RunState& run = RunState::Current();
    int const n = components.GetCount();
    RecentQualName* recent = RecentSlot(run, components);
    bool found = recent && recent->registry == run.GetNames().m_QualNames.GetSerial() && recent->count == n;
    for (int i = 0; found && i < n; ++i)
        found = recent->components[i] == components[i];
    if (found) {
        run.GetNames().m_QualNames.CountRequest();
        return recent->name;
    }
    QualName* const qualName = Intern(run, components);
    if (recent) {
        for (int i = 0; i < n; ++i)
            recent->components[i] = components[i];
        recent->count = n;
        recent->registry = run.GetNames().m_QualNames.GetSerial();
        recent->name = qualName;
    }
    return qualName;
}

QualName* QualName::Intern(RunState& run, Array<Name*, Name* const&> const& components)
{
    // The key is built in a buffer of the thread: most names are found.
    thread_local std::string key;
    key.clear();
    int n = components.GetCount();
    for (int i = 0; i < n; ++i) {
        Str const& text = components[i]->GetText();
        key.append("::", 2).append(text.GetBuffer(), text.GetLength());
    }
    // A qualified name gets its components when it is made, and each of
    // them then lists it; a name that is listed need not be searched again,
    // which keeps names such as "std" cheap however many qualified names
    // they are part of.
    // One made while the registry's scope is open goes with the scope, and
    // is listed by none.
    bool fresh = false;
    QualName* qualName = run.GetNames().m_QualNames.Intern(key.c_str(), [&](QualName& made) {
        made.m_Components = components;
        fresh = true;
    });
    if (fresh && run.GetNames().m_QualNames.IsScopeOpen())
        return qualName;
    // An object made without components stays fresh (nothing to list).
    fresh = fresh || qualName->m_Components.GetCount() == 0;
    Array<Name*, Name* const&> const& made = qualName->m_Components;
    for (int i = 0; i < n; ++i) {
        Name* component = components[i];
        // A component's list is only taken when it changes: names such as
        // "std" are components of names made on every thread.
        if (fresh) {
            std::lock_guard<Lex::SpinLock> hold(run.GetNameLock(component));
            // Only this call has listed it so far, always last.
            Array<QualName*, QualName* const&>& listed = component->m_QualNames;
            int count = listed.GetCount();
            if (count == 0 || listed[count - 1] != qualName)
                listed.Add(qualName);
        } else if (i >= made.GetCount() || made[i] != component) {
            std::lock_guard<Lex::SpinLock> hold(run.GetNameLock(component));
            component->AddQualName(*qualName);
        }
    }
    return qualName;
}

QualName* QualName::GetName(char const* text)
{
    // Every run of bytes other than ':' is a component.
    Array<Name*, Name* const&> components;
    thread_local std::string piece;
    for (char const* p = text ? text : ""; *p;) {
        if (*p == ':') {
            ++p;
            continue;
        }
        char const* end = std::strchr(p, ':');
        size_t const n = end ? size_t(end - p) : std::strlen(p);
        piece.assign(p, n);
        components.Add(Name::GetName(piece.c_str()));
        p += n;
    }
    return GetName(components);
}

void QualName::DropScoped(RunState& run, std::function<void(size_t part)> const& alongside)
{
    NameMap<QualName>& registry = run.GetNames().m_QualNames;
    registry.CloseScope();
    // On all cores, the shards of a part together: each name is read for
    // the first time in a while.
    size_t const threads = ThreadPool::GetThreadCount();
    size_t const shards = NameMap<QualName>::shard_count;
    std::vector<std::vector<QualName*>> entered(threads);
    ThreadPool::ForEach(threads, [&](size_t t) {
        alongside(t);
        std::vector<QualName*> taken;
        for (size_t s = shards * t / threads; s < shards * (t + 1) / threads; ++s)
            registry.TakeScoped(s, taken, entered[t]);
        for (QualName* name : taken)
            delete name;
    });
    for (std::vector<QualName*> const& names : entered) {
        registry.RemoveEntered(names);
        for (QualName* name : names)
            delete name;
    }
}

Str QualName::GetScopeName() const
{
    Str scope;
    int n = m_Components.GetCount();
    for (int i = 0; i + 1 < n; ++i) {
        scope += "::";
        scope += m_Components[i]->GetText();
    }
    if (scope.IsEmpty())
        scope = "::";
    return scope;
}
