// What the composition layer keeps of one run, a part of the run's state:
// the composition project (made on first use), the code generator that the
// run hands its classes to, and the run's tables of feature modules, unit
// ids, statistics and the mixin classes being expanded.
#pragma once

#include "base/Map.h"
#include "base/RunState.h"
#include "compose/FileStatistics.h"

#include <memory>

class CodeGenerator;
class FOPModule;
class FopParseProject;
class Module;
class TransformedModule;

class CompositionState : public RunState::Part {
public:
    // The part of the run working on this thread.
    static CompositionState& Current() { return RunState::Current().Get<CompositionState>(); }

    CompositionState();
    // Deletes the project, and with it the layer stack.
    ~CompositionState() override;

    FopParseProject& GetProject();

    // Set by the run; not owned.
    CodeGenerator* m_pGenerator = nullptr;
    // One feature module per module object across all layers.
    Map<Module*, FOPModule*> m_AllModules;
    // The counts over every file written.
    CodeStatistic m_GlobalStat;
    // The id of the next parse unit.
    int m_NextUnitID = 1;
    // The mixin classes whose copies are being made and parsed; meeting one
    // of them again is a mixin cycle.
    Set<TransformedModule*> m_MixinsInProgress;

private:
    std::unique_ptr<FopParseProject> m_pProject;
};
