// One run of the tool, from the command line to the last file written: the
// run's state (names, messages, log, options, disk and the parts of the
// higher layers: project, layer stack, classes, output files). main makes
// one and has the output driver execute it; a process may make several, one
// after the other or side by side on threads, and they share nothing that
// changes a result. What they do share, listed in RunState.h: the interning
// tables of token texts and file names, the thread pool, the message hook
// of the scanner, the numbers of the part types, and per thread the block
// pool's lists and the dictionary's cache of recent texts.
#pragma once

#include "base/RunState.h"

#include <memory>

class Run {
public:
    Run() = default;
    Run(Run const&) = delete;
    Run& operator=(Run const&) = delete;

    RunState& GetState() { return *m_pState; }
    // Starts the run again: its state goes and a fresh one takes its
    // place, on the same console and disk. Not while a scope of the state
    // is installed.
    void Renew()
    {
        DiagnosticConsumer* consumer = m_pState->GetConsumer();
        DiskInterface* disk = m_pState->GetOtherDisk();
        m_pState = std::make_unique<RunState>();
        m_pState->SetConsumer(consumer);
        m_pState->SetDisk(disk);
    }

private:
    std::unique_ptr<RunState> m_pState = std::make_unique<RunState>();
};
