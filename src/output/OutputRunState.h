// What the output layer keeps of one run, a part of the run's state: the
// code templates and the output files of the composed classes.
#pragma once

#include "base/Map.h"
#include "base/RunState.h"
#include "output/OutFile.h"
#include "output/Templates.h"

class OutputRunState : public RunState::Part {
public:
    // The part of the run working on this thread.
    static OutputRunState& Current() { return RunState::Current().Get<OutputRunState>(); }

    // Its templates and files read the run's options.
    explicit OutputRunState(RunState& run) : m_Templates(run.GetConfig()), m_AllFiles(run.GetConfig()) {}

    Templates& GetTemplates() { return m_Templates; }
    // Every output file of the composed classes by path.
    OutFileList& GetAllFiles() { return m_AllFiles; }

private:
    Templates m_Templates;
    OutFileList m_AllFiles;
};
