/*
 * Installs the run's state and its code generator for the calling thread, then has an Application
 * process the command line.
 */
#include "compose/Run.h"

#include "compose/Application.h"
#include "compose/CodeGenerator.h"

Run::Run(CodeGenerator& generator) : m_pGenerator(&generator) {}

int Run::Execute(int argc, char** argv)
{
    RunState::Scope scope(m_State);
    CodeGenerator::Install(m_pGenerator);
    Application application;
    return application.Run(argc, argv);
}
