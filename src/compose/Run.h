// One run of the tool, from the command line to the last file written: the
// run's state (names, messages, log, options, disk and the parts of the
// higher layers: project, layer stack, classes, output files) and the code
// generator it hands the composed classes to. main makes one; a process may
// make several, one after the other or side by side on threads, and they
// share nothing.
#pragma once

#include "base/RunState.h"

class CodeGenerator;

class Run {
public:
    explicit Run(CodeGenerator& generator);
    Run(Run const&) = delete;
    Run& operator=(Run const&) = delete;

    // Reads the command line and composes, with the run's state installed on
    // the calling thread; the exit code (Application::Run).
    int Execute(int argc, char** argv);

    RunState& GetState() { return m_State; }

private:
    RunState m_State;
    CodeGenerator* m_pGenerator;
};
