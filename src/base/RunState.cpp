#include "base/RunState.h"

#include "base/ThreadPool.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

// The run each thread works for; set only by RunState::Scope.
thread_local RunState* t_pCurrent = nullptr;
// The model arena and the token store of a helper thread of that run; null
// for the run's own.
thread_local Arena* t_pModel = nullptr;
thread_local Lex::TokenStore* t_pTokens = nullptr;
// The run's cache of the names this thread found last; found on first use.
thread_local RecentNames* t_pRecentNames = nullptr;

} // namespace

RunState::RunState() {}

RunState::~RunState()
{
    Scope scope(*this);
    // A part stays listed while it is destroyed: what it destroys may still
    // ask the run for it.
    while (!m_Parts.empty()) {
        delete m_Parts.back().second.get();
        m_Parts.back().second.release();
        m_PartSlots[m_Parts.back().first].store(nullptr, std::memory_order_release);
        m_Parts.pop_back();
    }
    ErrorLog::CloseLogFile();
    OutputRecord::Reset();
}

size_t RunState::NextPartSlot()
{
    // Process-wide: a slot stands for a type of part, the same in every run.
    static std::atomic<size_t> next{0};
    size_t const slot = next.fetch_add(1);
    if (slot >= part_slots) {
        fputs("mosa++: internal error: too many kinds of run state\n", stderr);
        abort();
    }
    return slot;
}

RunState::Part& RunState::GetPart(size_t slot, std::unique_ptr<Part> (*make)(RunState&))
{
    std::lock_guard<std::mutex> hold(m_PartLock);
    if (Part* part = m_PartSlots[slot].load(std::memory_order_relaxed))
        return *part;
    m_Parts.emplace_back(slot, make(*this));
    Part* part = m_Parts.back().second.get();
    m_PartSlots[slot].store(part, std::memory_order_release);
    return *part;
}

RunState& RunState::Current()
{
    if (!t_pCurrent) {
        fputs("mosa++: internal error: no run is installed on this thread\n", stderr);
        abort();
    }
    return *t_pCurrent;
}

Arena& RunState::GetModel()
{
    return t_pModel ? *t_pModel : *m_pModel;
}

RunState::Scope::Scope(RunState& state, bool helper)
    : m_pPrevious(t_pCurrent), m_pPreviousModel(t_pModel), m_pPreviousTokens(t_pTokens),
      m_pPreviousRecent(t_pRecentNames)
{
    t_pCurrent = &state;
    t_pRecentNames = nullptr;
    t_pModel = nullptr;
    t_pTokens = nullptr;
    if (helper) {
        std::lock_guard<std::mutex> hold(state.m_ModelLock);
        state.m_HelperModels.push_back(std::make_unique<Arena>());
        t_pModel = state.m_HelperModels.back().get();
        state.m_HelperTokens.push_back(std::make_unique<Lex::TokenStore>());
        t_pTokens = state.m_HelperTokens.back().get();
        state.m_HelperThreads.push_back(ThreadPool::GetThreadIndex());
    }
}

Lex::Token& RunState::MakeToken(int type, Lex::LanguageID lang, char const* text)
{
    if (t_pTokens)
        return t_pTokens->make(type, lang, text);
    std::lock_guard<std::mutex> lock(m_TokenLock);
    return m_pTokens->make(type, lang, text);
}

bool RunState::OnHelperThread()
{
    return t_pModel != nullptr;
}

RunState::Scope::~Scope()
{
    if (t_pModel)
        Name::KeepPendingLocations();
    t_pCurrent = m_pPrevious;
    t_pModel = m_pPreviousModel;
    t_pTokens = m_pPreviousTokens;
    t_pRecentNames = m_pPreviousRecent;
}

RecentNames& RunState::GetRecentNames()
{
    if (t_pRecentNames)
        return *t_pRecentNames;
    std::thread::id const self = std::this_thread::get_id();
    std::lock_guard<std::mutex> hold(m_NameTables.m_RecentLock);
    for (auto& kept : m_NameTables.m_Recent)
        if (kept.first == self)
            return *(t_pRecentNames = kept.second.get());
    m_NameTables.m_Recent.emplace_back(self, MakeRecentNames());
    return *(t_pRecentNames = m_NameTables.m_Recent.back().second.get());
}

RunState::ModelWindow::ModelWindow(RunState& state)
    : m_State(state), m_pModel(std::make_unique<Arena>()), m_pTokens(std::make_unique<Lex::TokenStore>())
{
    std::lock_guard<std::mutex> hold(state.m_ModelLock);
    m_HelperScopes = state.m_HelperThreads.size();
    state.GetNames().m_QualNames.OpenScope();
    state.m_pModel = m_pModel.get();
    state.m_pTokens = m_pTokens.get();
}

RunState::ModelWindow::~ModelWindow()
{
    // The stores of the window by the pool thread that made them; this
    // thread made the window's own.
    unsigned const threads = ThreadPool::GetThreadCount();
    struct Stores {
        std::vector<std::unique_ptr<Arena>> models;
        std::vector<std::unique_ptr<Lex::TokenStore>> tokens;
    };
    std::vector<Stores> made(threads);
    {
        std::lock_guard<std::mutex> hold(m_State.m_ModelLock);
        m_State.m_pModel = &m_State.m_Model;
        m_State.m_pTokens = &m_State.m_Tokens;
        for (size_t i = m_HelperScopes; i < m_State.m_HelperThreads.size(); ++i) {
            Stores& stores = made[m_State.m_HelperThreads[i] % threads];
            stores.models.push_back(std::move(m_State.m_HelperModels[i]));
            stores.tokens.push_back(std::move(m_State.m_HelperTokens[i]));
        }
        m_State.m_HelperModels.resize(m_HelperScopes);
        m_State.m_HelperTokens.resize(m_HelperScopes);
        m_State.m_HelperThreads.resize(m_HelperScopes);
    }
    Stores& own = made[ThreadPool::GetThreadIndex() % threads];
    own.models.push_back(std::move(m_pModel));
    own.tokens.push_back(std::move(m_pTokens));
    // No helper reads the names now: the tables they outgrew go too.
    m_State.GetNames().m_Names.ReleaseOldTables();
    m_State.GetNames().m_QualNames.ReleaseOldTables();
    // The stores go on all cores, each thread first with those it made,
    // in the pass that drops the window's qualified names: neither the
    // model, the tokens nor the names read anything on their way but their
    // own memory, which then goes back to the heap and the block lists of
    // the thread that made it, and that makes the next window's.
    QualName::DropScoped(m_State, [&made](size_t t) {
        made[t].models.clear();
        made[t].tokens.clear();
    });
}
