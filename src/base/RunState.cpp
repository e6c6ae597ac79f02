#include "base/RunState.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The run each thread works for; set only by RunState::Scope.
thread_local RunState* t_pCurrent = nullptr;
// The model arena of a helper thread of that run; null for the run's own.
thread_local Arena* t_pModel = nullptr;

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
        m_Parts.pop_back();
    }
    ErrorLog::CloseLogFile();
    OutputRecord::Reset();
}

RunState::Part& RunState::GetPart(std::type_index type, std::unique_ptr<Part> (*make)())
{
    std::lock_guard<std::mutex> hold(m_PartLock);
    for (auto& part : m_Parts)
        if (part.first == type)
            return *part.second;
    m_Parts.emplace_back(type, make());
    return *m_Parts.back().second;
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
    return t_pModel ? *t_pModel : m_Model;
}

RunState::Scope::Scope(RunState& state, bool helper) : m_pPrevious(t_pCurrent), m_pPreviousModel(t_pModel)
{
    t_pCurrent = &state;
    t_pModel = nullptr;
    if (helper) {
        std::lock_guard<std::mutex> hold(state.m_ModelLock);
        state.m_HelperModels.push_back(std::make_unique<Arena>());
        t_pModel = state.m_HelperModels.back().get();
    }
}

bool RunState::OnHelperThread()
{
    return t_pModel != nullptr;
}

RunState::Scope::~Scope()
{
    if (t_pModel)
        Name::EnterPendingLocations();
    t_pCurrent = m_pPrevious;
    t_pModel = m_pPreviousModel;
}
