#include "base/Name.h"

#include "base/RunState.h"
#include "base/ThreadPool.h"
#include "scanner/Token.h"

#include <algorithm>
#include <atomic>
#include <cctype>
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

// The same for a name and its scope.
struct RecentInner {
    QualName* scope = nullptr;
    Name* last = nullptr;
    uint64_t registry = 0;
    QualName* name = nullptr;
};
constexpr size_t recent_inner_names = 1024;

} // namespace

// The caches of one thread of a run.
struct RecentNames {
    RecentName m_Names[recent_names];
    RecentQualName m_QualNames[recent_qual_names];
    RecentInner m_Inner[recent_inner_names];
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

void Name::CollectQualNames(std::vector<QualName*>& found) const
{
    // The names whose last component this is, and every name inside them.
    size_t const first = found.size();
    for (int i = 0; i < m_QualNames.GetCount(); ++i)
        found.push_back(m_QualNames[i]);
    for (size_t i = first; i < found.size(); ++i) {
        QualName const* outer = found[i];
        for (int k = 0; k < outer->m_Inner.GetCount(); ++k)
            found.push_back(outer->m_Inner[k]);
    }
    // Only names asked for count, not scopes made on the way to them, in
    // the order they were first asked for; a name that has this one twice
    // (A::A::x) is reached twice.
    found.erase(std::remove_if(found.begin() + first, found.end(),
                               [](QualName const* name) { return name->GetAskedSerial() == 0; }),
                found.end());
    std::sort(found.begin() + first, found.end(), [](QualName const* a, QualName const* b) {
        return a->GetAskedSerial() < b->GetAskedSerial();
    });
    found.erase(std::unique(found.begin() + first, found.end()), found.end());
}

void Name::GetQualNames(Array<char const*, char const* const&>& texts) const
{
    std::vector<QualName*> found;
    CollectQualNames(found);
    for (QualName* qualName : found)
        texts.Add(qualName->c_str());
}

int Name::GetQualNameCount() const
{
    std::vector<QualName*> found;
    CollectQualNames(found);
    return static_cast<int>(found.size());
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
    QualName* qualName = nullptr;
    if (n == 0)
        qualName = run.GetNames().m_QualNames.Intern("");
    for (int i = 0; i < n; ++i)
        qualName = Inner(run, qualName, *components[i]);
    // One request for the whole name, as the registry counts them.
    if (n > 1)
        run.GetNames().m_QualNames.UncountRequests(n - 1);
    qualName->MarkAsked();
    if (recent) {
        for (int i = 0; i < n; ++i)
            recent->components[i] = components[i];
        recent->count = n;
        recent->registry = run.GetNames().m_QualNames.GetSerial();
        recent->name = qualName;
    }
    return qualName;
}

QualName* QualName::GetName(QualName* scope, Name& last)
{
    QualName* qualName = Inner(RunState::Current(), scope, last);
    qualName->MarkAsked();
    return qualName;
}

void QualName::MarkAsked()
{
    uint64_t none = 0;
    if (m_AskedSerial.load(std::memory_order_relaxed) == 0)
        m_AskedSerial.compare_exchange_strong(none, NewNameMapSerial(), std::memory_order_relaxed);
}

namespace {

// The registry's key of last inside scope: the scope by its serial, so the
// key is as long as the last component however deep the scope.
void MakeInnerKey(std::string& key, uint64_t scopeSerial, Str const& last)
{
    key.clear();
    if (scopeSerial)
        key.append("#").append(std::to_string(scopeSerial));
    key.append("::", 2).append(last.GetBuffer(), last.GetLength());
}

} // namespace

QualName* QualName::Inner(RunState& run, QualName* scope, Name& last)
{
    NameMap<QualName>& registry = run.GetNames().m_QualNames;
    RecentInner& recent = run.GetRecentNames().m_Inner[((reinterpret_cast<uintptr_t>(scope) >> 4) * 31
                                                        + (reinterpret_cast<uintptr_t>(&last) >> 4))
                                                       % recent_inner_names];
    if (recent.scope == scope && recent.last == &last && recent.registry == registry.GetSerial()) {
        registry.CountRequest();
        return recent.name;
    }
    // The key is built in a buffer of the thread: most names are found.
    thread_local std::string key;
    MakeInnerKey(key, scope ? scope->m_Serial : 0, last.GetText());
    bool fresh = false;
    QualName* qualName = registry.Intern(key.c_str(), [&](QualName& made) {
        made.m_pScope = scope;
        made.m_pLast = &last;
        made.m_Count = scope ? scope->m_Count + 1 : 1;
        made.m_Serial = NewNameMapSerial();
        fresh = true;
    });
    // One made while the registry's scope is open goes with the scope, and
    // is listed by none.
    if (fresh && !registry.IsScopeOpen()) {
        {
            std::lock_guard<Lex::SpinLock> hold(run.GetNameLock(&last));
            last.m_QualNames.Add(qualName);
        }
        if (scope) {
            std::lock_guard<Lex::SpinLock> hold(run.GetNameLock(scope));
            scope->m_Inner.Add(qualName);
        }
    }
    recent = {scope, &last, registry.GetSerial(), qualName};
    return qualName;
}

namespace {

// Calls each(piece) for every run of bytes other than ':' in text, until it
// returns false; tells whether all were taken.
template <class Each>
bool ForEachComponent(char const* text, Each const& each)
{
    thread_local std::string piece;
    for (char const* p = text ? text : ""; *p;) {
        if (*p == ':') {
            ++p;
            continue;
        }
        char const* end = std::strchr(p, ':');
        size_t const n = end ? size_t(end - p) : std::strlen(p);
        piece.assign(p, n);
        if (!each(piece.c_str()))
            return false;
        p += n;
    }
    return true;
}

} // namespace

QualName* QualName::GetName(char const* text)
{
    Array<Name*, Name* const&> components;
    ForEachComponent(text, [&](char const* piece) {
        components.Add(Name::GetName(piece));
        return true;
    });
    return GetName(components);
}

QualName* QualName::Find(char const* text)
{
    NameMap<QualName>& registry = Registry();
    QualName* found = nullptr;
    bool any = false;
    std::string key;
    bool const all = ForEachComponent(text, [&](char const* piece) {
        auto* name = Name::Registry().Find(piece);
        if (!name || (any && !found))
            return false;
        MakeInnerKey(key, found ? found->m_Serial : 0, name->GetValue()->GetText());
        auto* node = registry.Find(key.c_str());
        found = node ? node->GetValue() : nullptr;
        any = true;
        return found != nullptr;
    });
    if (!any) {
        auto* node = registry.Find("");
        return node ? node->GetValue() : nullptr;
    }
    return all ? found : nullptr;
}

Str const& QualName::GetText() const
{
    std::call_once(m_TextMade, [this] {
        Array<Name*, Name* const&> const& components = GetComponents();
        size_t length = 0;
        for (int i = 0; i < components.GetCount(); ++i)
            length += 2 + components[i]->GetText().GetLength();
        m_FullText.AllocBuf(length + 1);
        for (int i = 0; i < components.GetCount(); ++i) {
            m_FullText += "::";
            m_FullText += components[i]->GetText();
        }
    });
    return m_FullText;
}

Str QualName::GetLowerText() const
{
    Str const& text = GetText();
    Str lower;
    lower.AllocBuf(text.GetLength() + 1);
    for (size_t i = 0; i < text.GetLength(); ++i)
        lower += static_cast<char>(tolower(static_cast<unsigned char>(text.GetBuffer()[i])));
    return lower;
}

Array<Name*, Name* const&> const& QualName::GetComponents() const
{
    std::call_once(m_ComponentsMade, [this] {
        m_Components.SetCount(m_Count);
        int i = m_Count;
        for (QualName const* name = this; name && name->m_pLast; name = name->m_pScope)
            m_Components[--i] = name->m_pLast;
    });
    return m_Components;
}

QualName* QualName::GetOuter(int count)
{
    QualName* name = this;
    for (; name && count > 0; --count)
        name = name->m_pScope;
    return name;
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
    return m_pScope ? m_pScope->GetText() : Str("::");
}
