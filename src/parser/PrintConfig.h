// Print configurations: the separators and switches of a printer, and the
// factory that installs a configuration and its printer as the current one.
#pragma once

#include "base/Str.h"

#include <memory>

class SourceCodePrinter;

class PrintConfig {
public:
    PrintConfig();
    virtual ~PrintConfig();
    PrintConfig(PrintConfig const&) = delete;
    PrintConfig& operator=(PrintConfig const&) = delete;

    virtual Str GetLanguage() { return Str("undefined"); }

    // The configuration's printer, made on first use.
    SourceCodePrinter& GetPrinter();

    Str const& GetMemberSeparator() const { return m_MemberSeparator; }
    Str const& GetParamSeparator() const { return m_ParamSeparator; }
    Str const& GetBaseSeparator() const { return m_BaseSeparator; }
    // Set while a signature is printed.
    bool GetOmitVarNames() const { return m_bOmitVarNames; }
    void SetOmitVarNames(bool omit) { m_bOmitVarNames = omit; }
    bool GetPrintBodies() const { return m_bPrintBodies; }
    void SetPrintBodies(bool print) { m_bPrintBodies = print; }

protected:
    virtual std::unique_ptr<SourceCodePrinter> CreatePrinter() = 0;

    Str m_MemberSeparator;
    Str m_ParamSeparator;
    Str m_BaseSeparator;

private:
    bool m_bOmitVarNames;
    bool m_bPrintBodies;
    std::unique_ptr<SourceCodePrinter> m_pPrinter;
};

class CppCodePrintConfig : public PrintConfig {
public:
    Str GetLanguage() override { return Str("C++"); }

protected:
    std::unique_ptr<SourceCodePrinter> CreatePrinter() override;
};

class CCodePrintConfig : public PrintConfig {
public:
    Str GetLanguage() override { return Str("C"); }

protected:
    std::unique_ptr<SourceCodePrinter> CreatePrinter() override;
};

class HtmlCodePrintConfig : public PrintConfig {
public:
    HtmlCodePrintConfig();
    Str GetLanguage() override { return Str("HTML"); }

protected:
    std::unique_ptr<SourceCodePrinter> CreatePrinter() override;
};

class HtmlDokuPrintConfig : public HtmlCodePrintConfig {
public:
    HtmlDokuPrintConfig() { SetPrintBodies(false); }

protected:
    std::unique_ptr<SourceCodePrinter> CreatePrinter() override;
};

class SourceCodePrinterFactory {
public:
    SourceCodePrinterFactory() {}
    ~SourceCodePrinterFactory() {}

    // Installs config in place of the installed configuration, which goes;
    // its printer becomes the current printer and is returned.
    static SourceCodePrinter* SetConfig(std::unique_ptr<PrintConfig> config);
    // The installed configuration's printer; installs the C++ one first.
    static SourceCodePrinter* CreateDefaultPrinter();

    static SourceCodePrinter* InitCppPrinter();
    static SourceCodePrinter* InitCPrinter();
    static SourceCodePrinter* InitCInterfaceCreator();
    static SourceCodePrinter* InitHtmlPrinter();
    static SourceCodePrinter* InitHtmlDokuPrinter();

    // Pushes the installed configuration and clears it; Restore pops it back
    // in place of one installed since, which goes, and changes the current
    // printer only when it was the one that went.
    static void SavePrinter();
    static void RestorePrinter();

    // The configuration in use (ParserRunState).
    static PrintConfig* GetUsedConfig();
};
