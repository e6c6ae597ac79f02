#include "base/RunState.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The run each thread works for; set only by RunState::Scope.
thread_local RunState* t_pCurrent = nullptr;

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

RunState::Scope::Scope(RunState& state) : m_pPrevious(t_pCurrent)
{
    t_pCurrent = &state;
}

RunState::Scope::~Scope()
{
    t_pCurrent = m_pPrevious;
}
