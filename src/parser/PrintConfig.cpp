#include "parser/PrintConfig.h"

#include "parser/ParserRunState.h"
#include "parser/SourceCodePrinter.h"

PrintConfig::PrintConfig()
    : m_MemberSeparator("\n"), m_ParamSeparator(", "), m_BaseSeparator(", "), m_bDeleteOnClose(false),
      m_bOmitVarNames(false), m_bPrintBodies(true), m_pPrinter(nullptr)
{
}

PrintConfig::~PrintConfig()
{
    delete m_pPrinter;
}

void PrintConfig::Close()
{
    if (m_bDeleteOnClose)
        delete this;
}

SourceCodePrinter* CppCodePrintConfig::CreatePrinter()
{
    return new CppCodePrinter(this);
}

SourceCodePrinter* CCodePrintConfig::CreatePrinter()
{
    return new CCodePrinter(this);
}

HtmlCodePrintConfig::HtmlCodePrintConfig()
{
    m_MemberSeparator = "<br />";
    m_BaseSeparator = "";
}

SourceCodePrinter* HtmlCodePrintConfig::CreatePrinter()
{
    return new HtmlCodePrinter(this);
}

SourceCodePrinter* HtmlDokuPrintConfig::CreatePrinter()
{
    return new HtmlDokuPrinter(this);
}

SourceCodePrinter* SourceCodePrinterFactory::SetConfig(PrintConfig& config, bool deleteOnClose)
{
    ParserRunState& run = ParserRunState::Current();
    run.m_pPrinter = nullptr;
    if (run.m_pUsedConfig && run.m_pUsedConfig != &config)
        run.m_pUsedConfig->Close();
    run.m_pUsedConfig = &config;
    config.m_bDeleteOnClose = deleteOnClose;
    delete config.m_pPrinter;
    config.m_pPrinter = config.CreatePrinter();
    run.m_pPrinter = config.m_pPrinter;
    return config.m_pPrinter;
}

SourceCodePrinter* SourceCodePrinterFactory::CreateDefaultPrinter()
{
    ParserRunState& run = ParserRunState::Current();
    if (!run.m_pUsedConfig)
        SetConfig(*new CppCodePrintConfig, true);
    return run.m_pUsedConfig->m_pPrinter;
}

SourceCodePrinter* SourceCodePrinterFactory::InitCppPrinter()
{
    return SetConfig(*new CppCodePrintConfig, true);
}

SourceCodePrinter* SourceCodePrinterFactory::InitCPrinter()
{
    return SetConfig(*new CCodePrintConfig, true);
}

SourceCodePrinter* SourceCodePrinterFactory::InitCInterfaceCreator()
{
    return SetConfig(*new CCodePrintConfig, true);
}

SourceCodePrinter* SourceCodePrinterFactory::InitHtmlPrinter()
{
    return SetConfig(*new HtmlCodePrintConfig, true);
}

SourceCodePrinter* SourceCodePrinterFactory::InitHtmlDokuPrinter()
{
    PrintConfig* config = new HtmlDokuPrintConfig;
    config->m_bPrintBodies = false;
    return SetConfig(*config, true);
}

PrintConfig* SourceCodePrinterFactory::GetUsedConfig()
{
    return ParserRunState::Current().m_pUsedConfig;
}

void SourceCodePrinterFactory::SavePrinter()
{
    ParserRunState& run = ParserRunState::Current();
    run.m_SavedPrinters.Add(run.m_pUsedConfig);
    run.m_pUsedConfig = nullptr;
}

void SourceCodePrinterFactory::RestorePrinter()
{
    ParserRunState& run = ParserRunState::Current();
    int n = run.m_SavedPrinters.GetCount();
    if (n == 0)
        return;
    run.m_pUsedConfig = run.m_SavedPrinters[n - 1];
    run.m_SavedPrinters.RemoveAt(n - 1, 1);
}
