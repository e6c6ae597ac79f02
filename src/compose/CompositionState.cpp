#include "compose/CompositionState.h"

#include "base/Diagnostics.h"
#include "compose/FopParseProject.h"

#include <cstdlib>

CompositionState::CompositionState() {}

CompositionState::~CompositionState()
{
    m_pProject.reset();
}

FopParseProject& CompositionState::GetProject()
{
    if (!m_pProject)
        m_pProject = std::make_unique<FopParseProject>();
    return *m_pProject;
}

TransformationUnit* CompositionState::NewUnit(TransformedModule& cls)
{
    if (!m_UnitFactory) {
        Diagnostics::Report(DiagKind::Failure, DiagStream::Err, DiagFlush::After,
                            "mosa++: internal error: no maker of transformation units\n");
        std::abort();
    }
    return m_UnitFactory(cls);
}
