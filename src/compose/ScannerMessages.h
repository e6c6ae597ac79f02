// Hands the scanner's console texts to the diagnostics engine: the lines of
// its console error streams with the kind their severity gives (those about
// a place in a file through the message log), its last words and its notes.
#pragma once

#include "scanner/MessageOutput.h"

class ScannerMessages : public Lex::MessageOutput {
public:
    void message(Lex::ErrorSeverity const& severity, std::string const& line) override;
    // A message about a place in a file reads and is logged like the
    // tool's own: "<file>(<line>) : error: <text>".
    void located(Lex::ErrorSeverity const& severity, std::string const& line, char const* file, int lineNumber,
                 std::string const& text) override;
    void failure(std::string const& text) override;
    void note(std::string const& text) override;

    // Installs the one instance as the scanner's output; it holds no state
    // and reports to the run working on the calling thread.
    static void Install();
};
