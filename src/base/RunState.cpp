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
    ErrorLog::CloseLogFile();
}

RunState& RunState::Current()
{
    if (!t_pCurrent) {
        fputs("mosa++: internal error: no run is installed on this thread\n", stderr);
        abort();
    }
    return *t_pCurrent;
}

bool RunState::IsInstalled()
{
    return t_pCurrent != nullptr;
}

RunState::Scope::Scope(RunState& state) : m_pPrevious(t_pCurrent)
{
    t_pCurrent = &state;
}

RunState::Scope::~Scope()
{
    t_pCurrent = m_pPrevious;
}
