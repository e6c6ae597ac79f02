// What the output layer keeps of one run, a part of the run's state: the
// code templates, the output files of the composed classes and the sources
// that no output may overwrite.
#pragma once

#include "base/Map.h"
#include "base/RunState.h"
#include "output/OutFile.h"
#include "output/Templates.h"

class OutputRunState : public RunState::Part {
public:
    // The part of the run working on this thread.
    static OutputRunState& Current() { return RunState::Current().Get<OutputRunState>(); }

    Templates m_Templates;
    // Every output file of the composed classes by path.
    OutFileList m_AllFiles;
    // The keys of the module and appended files of the run (OutFile).
    StringSet m_SourceFiles;
    // The count of feature modules when the sources were last entered;
    // -1 before.
    int m_RegisteredModules = -1;
};
