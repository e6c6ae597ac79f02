// What the composition layer keeps of one run, a part of the run's state:
// the composition project (made on first use), the run's source files, the
// maker of transformation units, and the run's tables of feature modules, unit
// ids, statistics and the mixin classes being expanded.
#pragma once

#include "base/Map.h"
#include "base/RunState.h"
#include "compose/FileStatistics.h"
#include "compose/SourceFiles.h"

#include <functional>
#include <memory>
#include <utility>

class FOPModule;
class FopParseProject;
class Module;
class TransformationUnit;
class TransformedModule;

class CompositionState : public RunState::Part {
public:
    // The part of the run working on this thread.
    static CompositionState& Current() { return RunState::Current().Get<CompositionState>(); }

    CompositionState();
    // Deletes the project, and with it the layer stack.
    ~CompositionState() override;

    FopParseProject& GetProject();
    SourceFiles& GetSourceFiles() { return m_SourceFiles; }
    // Makes the transformation units of the composed classes: the
    // composition groups a class's modules into units, the code generation
    // gives the units their type. Set by the run before any class is
    // prepared.
    using UnitFactory = std::function<TransformationUnit*(TransformedModule&)>;
    void SetUnitFactory(UnitFactory factory) { m_UnitFactory = std::move(factory); }
    TransformationUnit* NewUnit(TransformedModule& cls);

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
    SourceFiles m_SourceFiles;
    UnitFactory m_UnitFactory;
};
