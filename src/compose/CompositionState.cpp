#include "compose/CompositionState.h"

#include "compose/FopParseProject.h"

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
