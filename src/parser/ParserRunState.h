// What the parser layer keeps of one run, a part of the run's state: the
// meta-variables of function bodies and the printer configuration in use
// with the ones saved below it.
#pragma once

#include "base/Map.h"
#include "base/RunState.h"
#include "parser/PrintConfig.h"

#include <memory>
#include <vector>

class SourceCodePrinter;

class ParserRunState : public RunState::Part {
public:
    // The part of the run working on this thread.
    static ParserRunState& Current() { return RunState::Current().Get<ParserRunState>(); }

    ParserRunState() {}

    // Names that FuncBodyParser reports as meta-variables after "<".
    StringSet m_MetaVars;

    // The current printer (SourceCodePrinter::GetCurrent), owned by the
    // configuration in use or by a saved one.
    SourceCodePrinter* m_pPrinter = nullptr;
    std::unique_ptr<PrintConfig> m_pUsedConfig;
    std::vector<std::unique_ptr<PrintConfig>> m_SavedConfigs;
};
