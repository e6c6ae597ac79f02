// What the parser layer keeps of one run, a part of the run's state: the
// meta-variables of function bodies and the printer configuration in use
// with the ones saved below it.
#pragma once

#include "base/Array.h"
#include "base/Map.h"
#include "base/RunState.h"

class PrintConfig;
class SourceCodePrinter;

class ParserRunState : public RunState::Part {
public:
    // The part of the run working on this thread.
    static ParserRunState& Current() { return RunState::Current().Get<ParserRunState>(); }

    ParserRunState() {}
    // Closes the configuration in use and those saved.
    ~ParserRunState() override;

    // Names that FuncBodyParser reports as meta-variables after "<".
    StringSet m_MetaVars;

    // The current printer (SourceCodePrinter::GetCurrent), owned by the
    // configuration in use.
    SourceCodePrinter* m_pPrinter = nullptr;
    PrintConfig* m_pUsedConfig = nullptr;
    Array<PrintConfig*> m_SavedPrinters;
};
