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
class Layer;
class Module;
class TransformationUnit;
class TransformedModule;

class CompositionState : public RunState::Part {
public:
    // The part of the run working on this thread.
    static CompositionState& Current() { return RunState::Current().Get<CompositionState>(); }

    // The project it makes reads the run's options.
    explicit CompositionState(RunState& run);
    // Deletes the project, and with it the layer stack.
    ~CompositionState() override;

    FopParseProject& GetProject();
    SourceFiles& GetSourceFiles() { return m_SourceFiles; }
    // Makes the transformation units of the composed classes: the
    // composition groups a class's modules into units, the code generation
    // gives the units their type. Set by the run before any class is
    // prepared.
    using UnitFactory = std::function<std::unique_ptr<TransformationUnit>(TransformedModule&)>;
    void SetUnitFactory(UnitFactory factory) { m_UnitFactory = std::move(factory); }
    std::unique_ptr<TransformationUnit> NewUnit(TransformedModule& cls);

    // The feature module of the module object, made for layer on first use
    // (or taken from made, when given: made ahead for module and layer) and
    // shared by every layer that lists the module.
    FOPModule& GetFeatureModule(Module& module, Layer& layer, std::unique_ptr<FOPModule> made = nullptr);
    // Makes room for this many more feature modules at once.
    void ReserveFeatureModules(size_t count);
    // Deletes the module object's feature module when it is fop: a module
    // shared by several layers goes with the first of them.
    void DropFeatureModule(Module* module, FOPModule* fop);
    // The feature modules by module object.
    using FeatureModules = Map<Module*, Module*, std::unique_ptr<FOPModule>, std::unique_ptr<FOPModule>>;
    FeatureModules const& GetFeatureModules() const { return m_AllModules; }
    // The counts over every file written.
    CodeStatistic& GetGlobalStat() { return m_GlobalStat; }
    // The id of the next parse unit, counted on.
    int TakeUnitID() { return m_NextUnitID++; }
    // The mixin classes whose copies are being made and parsed; meeting one
    // of them again is a mixin cycle.
    bool IsMixinInProgress(TransformedModule* cls) const { return m_MixinsInProgress.Contains(cls); }
    void SetMixinInProgress(TransformedModule* cls, bool inProgress);

private:
    Config& m_Config;
    std::unique_ptr<FopParseProject> m_pProject;
    SourceFiles m_SourceFiles;
    UnitFactory m_UnitFactory;
    // One feature module per module object across all layers.
    FeatureModules m_AllModules;
    CodeStatistic m_GlobalStat;
    int m_NextUnitID = 1;
    Set<TransformedModule*> m_MixinsInProgress;
};
