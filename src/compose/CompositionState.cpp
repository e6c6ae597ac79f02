/*
 * Holds one run's composition state, reached per thread through the run state. The project is made
 * on the first GetProject call, and each feature module is kept in one table by module object, so
 * every layer listing a module shares it. Transformation units come only from the factory the run
 * sets.
 */
#include "compose/CompositionState.h"

#include "base/Diagnostics.h"
#include "compose/FOPModule.h"
#include "compose/FopParseProject.h"
#include "compose/TransformationUnit.h"

#include <cstdlib>

CompositionState::CompositionState(RunState& run) : m_Config(run.GetConfig()) {}

CompositionState::~CompositionState()
{
    // Resetting here deletes the project before the other members, which are destroyed before it
    // otherwise.
    m_pProject.reset();
}

FopParseProject& CompositionState::GetProject()
{
    if (!m_pProject)
        m_pProject = std::make_unique<FopParseProject>(m_Config);
    return *m_pProject;
}

std::unique_ptr<TransformationUnit> CompositionState::NewUnit(TransformedModule& cls)
{
    if (!m_UnitFactory) {
        Diagnostics::Report(DiagKind::Failure, DiagStream::Err, DiagFlush::After,
                            "mosa++: internal error: no maker of transformation units\n");
        std::abort();
    }
    return m_UnitFactory(cls);
}

void CompositionState::ReserveFeatureModules(size_t count)
{
    // Large product lines hold tens of thousands of modules; the table is
    // only looked up, so its bucket count changes no order of the output,
    // and its index keeps a look-up at one probe.
    m_AllModules.InitBuckets(16381);
    m_AllModules.SetIndexed();
    m_AllModules.ReserveIndex(count);
}

FOPModule& CompositionState::GetFeatureModule(Module& module, Layer& layer, std::unique_ptr<FOPModule> made)
{
    ReserveFeatureModules(1);
    std::unique_ptr<FOPModule>& fop = m_AllModules.FindOrAdd(&module)->GetValue();
    if (!fop)
        fop = made ? std::move(made) : std::make_unique<FOPModule>(module, layer);
    return *fop;
}

void CompositionState::DropFeatureModule(Module* module, FOPModule* fop)
{
    auto* node = m_AllModules.Find(module);
    // Removes the entry only while it still holds fop, so dropping an already removed shared
    // module does nothing.
    if (fop && node && node->GetValue().get() == fop)
        m_AllModules.Remove(module);
}

void CompositionState::SetMixinInProgress(TransformedModule* cls, bool inProgress)
{
    if (inProgress)
        m_MixinsInProgress.Add(cls);
    else
        m_MixinsInProgress.Remove(cls);
}
