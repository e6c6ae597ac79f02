// One run of the tool, from the command line to the last file written: the
// run's state (names, messages, log, options, disk and the parts of the
// higher layers: project, layer stack, classes, output files). main makes
// one and has the output driver execute it; a process may make several, one
// after the other or side by side on threads, and they share nothing.
#pragma once

#include "base/RunState.h"

class Run {
public:
    Run() = default;
    Run(Run const&) = delete;
    Run& operator=(Run const&) = delete;

    RunState& GetState() { return m_State; }

private:
    RunState m_State;
};
