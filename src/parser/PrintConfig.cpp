/*
 * Each configuration makes its matching printer on first use. The factory installs configurations
 * for the run through ParserRunState, and the run's printer pointer follows the installed one.
 * SavePrinter and RestorePrinter keep a stack of configurations, so a printer can be switched for
 * a while and then put back.
 */
#include "parser/PrintConfig.h"

#include "parser/ParserRunState.h"
#include "parser/SourceCodePrinter.h"

PrintConfig::PrintConfig()
    : m_MemberSeparator("\n"), m_ParamSeparator(", "), m_BaseSeparator(", "), m_bOmitVarNames(false),
      m_bPrintBodies(true)
{
}

PrintConfig::~PrintConfig() {}

SourceCodePrinter& PrintConfig::GetPrinter()
{
    // The printer is made once; later calls return the same printer, owned by the configuration.
    if (!m_pPrinter)
        m_pPrinter = CreatePrinter();
    return *m_pPrinter;
}

std::unique_ptr<SourceCodePrinter> CppCodePrintConfig::CreatePrinter()
{
    return std::make_unique<CppCodePrinter>(this);
}

std::unique_ptr<SourceCodePrinter> CCodePrintConfig::CreatePrinter()
{
    return std::make_unique<CCodePrinter>(this);
}

HtmlCodePrintConfig::HtmlCodePrintConfig()
{
    m_MemberSeparator = "<br />";
    m_BaseSeparator = "";
}

std::unique_ptr<SourceCodePrinter> HtmlCodePrintConfig::CreatePrinter()
{
    return std::make_unique<HtmlCodePrinter>(this);
}

std::unique_ptr<SourceCodePrinter> HtmlDokuPrintConfig::CreatePrinter()
{
    return std::make_unique<HtmlDokuPrinter>(this);
}

SourceCodePrinter* SourceCodePrinterFactory::SetConfig(std::unique_ptr<PrintConfig> config)
{
    ParserRunState& run = ParserRunState::Current();
    // The printer is taken before the move empties config; the configuration installed before is
    // destroyed, together with its printer.
    SourceCodePrinter* printer = &config->GetPrinter();
    run.m_pPrinter = printer;
    run.m_pUsedConfig = std::move(config);
    return printer;
}

SourceCodePrinter* SourceCodePrinterFactory::CreateDefaultPrinter()
{
    ParserRunState& run = ParserRunState::Current();
    // After SavePrinter nothing is installed, so a fresh C++ configuration is installed here.
    if (!run.m_pUsedConfig)
        SetConfig(std::make_unique<CppCodePrintConfig>());
    return &run.m_pUsedConfig->GetPrinter();
}

SourceCodePrinter* SourceCodePrinterFactory::InitCppPrinter()
{
    return SetConfig(std::make_unique<CppCodePrintConfig>());
}

SourceCodePrinter* SourceCodePrinterFactory::InitCPrinter()
{
    return SetConfig(std::make_unique<CCodePrintConfig>());
}

SourceCodePrinter* SourceCodePrinterFactory::InitCInterfaceCreator()
{
    // The same C configuration as InitCPrinter.
    return SetConfig(std::make_unique<CCodePrintConfig>());
}

SourceCodePrinter* SourceCodePrinterFactory::InitHtmlPrinter()
{
    return SetConfig(std::make_unique<HtmlCodePrintConfig>());
}

SourceCodePrinter* SourceCodePrinterFactory::InitHtmlDokuPrinter()
{
    return SetConfig(std::make_unique<HtmlDokuPrintConfig>());
}

PrintConfig* SourceCodePrinterFactory::GetUsedConfig()
{
    return ParserRunState::Current().m_pUsedConfig.get();
}

void SourceCodePrinterFactory::SavePrinter()
{
    ParserRunState& run = ParserRunState::Current();
    // The installed slot is left empty; what is pushed may be null when nothing was installed.
    run.m_SavedConfigs.push_back(std::move(run.m_pUsedConfig));
}

void SourceCodePrinterFactory::RestorePrinter()
{
    ParserRunState& run = ParserRunState::Current();
    // Without a saved configuration nothing changes.
    if (run.m_SavedConfigs.empty())
        return;
    std::unique_ptr<PrintConfig> restored = std::move(run.m_SavedConfigs.back());
    run.m_SavedConfigs.pop_back();
    // The current printer moves to the restored configuration only when it is the printer of the
    // configuration being replaced.
    if (run.m_pUsedConfig && run.m_pPrinter == &run.m_pUsedConfig->GetPrinter())
        run.m_pPrinter = restored ? &restored->GetPrinter() : nullptr;
    run.m_pUsedConfig = std::move(restored);
}
