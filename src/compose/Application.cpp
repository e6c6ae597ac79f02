#include "compose/Application.h"

#include "base/Config.h"
#include "base/Diagnostics.h"
#include "base/ErrorLog.h"
#include "base/OutputRecord.h"
#include "compose/FopParseProject.h"
#include "compose/LayerStack.h"
#include "compose/ScannerMessages.h"

#include <cstdio>
#include <cstring>

Application::Application(Config& config) : m_Config(config), m_Argc(0), m_Argv(nullptr) {}

bool Application::Start(int argc, char** argv, int& code)
{
    SetArguments(argc, argv);
    OutputRecord::MarkRunStart();
    // The engine counts the run's errors, also those the scanner prints.
    ErrorLog::Reset();
    ScannerMessages::Install();
    code = 1;
    if (Initialize())
        return true;
    if (!m_Config.IsRefused()) {
        // A refused command line was told why; the usage answers the rest.
        PrintUsage(nullptr, nullptr);
        if (m_Config.IsHelpAsked())
            code = 0;
    }
    return false;
}

int Application::Finish(int code)
{
    // The run goes on after most errors and writes what it can; any error
    // it reported fails it.
    if (Diagnostics::HasErrors())
        code = 1;
    // The output record says the run finished; a record, message or log end
    // that could not be written fails the run.
    bool recorded = OutputRecord::Finish();
    if (!ErrorLog::CloseLogFile() || ErrorLog::HasFailed() || !recorded)
        code = 1;
    return code;
}

bool Application::Initialize()
{
    Str path(m_Argc > 0 && m_Argv ? m_Argv[0] : nullptr);
    path.Replace("\\", "/");
    char const* slash = strrchr(path, '/');
    m_Name = slash ? Str(slash + 1) : path;

    return m_Config.Init(m_Argc, m_Argv);
}

void Application::InitProject()
{
    FopParseProject::GetInstance()->Init(m_Argc, m_Argv, false);
}

bool Application::LoadEquation()
{
    FopParseProject* project = FopParseProject::GetInstance();
    Str equation = m_Config.GetEquation();
    if (!project->AddPath(equation)) {
        Diagnostics::Printf(DiagKind::Info, DiagFlush::After, "encountered errors\n");
        return false;
    }
    // The default output folder is hidden in the source folder.
    if (m_Config.GetOutDir().IsEmpty())
        Diagnostics::Printf(DiagKind::Progress, DiagFlush::After, "output folder %s\n",
                            ErrorLog::Escape(project->GetLayerStack()->GetOutDir()).GetBuffer());
    return true;
}

Str Application::GetVersionLine(char const* name) const
{
    Str line;
    line.Format("%s %s (%s : %s)", name ? name : m_Name.GetBuffer(), "- release", __DATE__, __TIME__);
    return line;
}

void Application::PrintUsage(char const* name, char const* params)
{
    Str options = GetOptions();
    Str paramText = params ? Str(params) : GetParams();
    Str text;
    text.Format("%s\nusage: %s%s %s\n", GetVersionLine(name).GetBuffer(), m_Name.GetBuffer(),
                options.IsEmpty() ? "" : " [options]", paramText.GetBuffer());
    if (!options.IsEmpty()) {
        Str list;
        list.Format("Options (defaults as + / -):\n%s\n", options.GetBuffer());
        text += list;
    }
    Diagnostics::Report(DiagKind::Listing, DiagStream::Out, DiagFlush::After, text.GetBuffer());
}

int Application::WaitKey()
{
    return getchar();
}

Str Application::GetOptions()
{
    return m_Config.GetOptions();
}

Str Application::GetParams()
{
    return m_Config.GetParams();
}
