/*
 * Routes the scanner's messages into the tool's reporting, grading each by how its severity level
 * compares with the scanner's error and warning levels.
 */
#include "compose/ScannerMessages.h"

#include "base/Diagnostics.h"
#include "base/ErrorLog.h"

void ScannerMessages::message(Lex::ErrorSeverity const& severity, std::string const& line)
{
    DiagKind kind = DiagKind::Info;
    // Each threshold is met at or above its level and error is tested first, so a level between
    // the two becomes a warning and anything below both becomes info.
    if (severity.level >= Lex::sev_error.level)
        kind = DiagKind::Error;
    else if (severity.level >= Lex::sev_warning.level)
        kind = DiagKind::Warning;
    Diagnostics::Report(kind, DiagStream::Err, DiagFlush::OutBefore, line);
}

void ScannerMessages::located(Lex::ErrorSeverity const& severity, std::string const&, char const* file,
                              int lineNumber, std::string const& text)
{
    if (severity.level >= Lex::sev_error.level)
        ErrorLog::OnError(text.c_str(), file, lineNumber);
    else if (severity.level >= Lex::sev_warning.level)
        ErrorLog::OnWarning(text.c_str(), file, lineNumber);
    else
        ErrorLog::OnUserInfo(text.c_str(), file, lineNumber);
}

void ScannerMessages::failure(std::string const& text)
{
    Diagnostics::Report(DiagKind::Failure, DiagStream::Err, DiagFlush::None, text);
}

void ScannerMessages::note(std::string const& text)
{
    // Notes alone go to the output stream; every other text here goes to the error stream.
    Diagnostics::Report(DiagKind::Info, DiagStream::Out, DiagFlush::None, text);
}

void ScannerMessages::Install()
{
    // Never destroyed: texts may come while the process ends.
    static ScannerMessages* instance = new ScannerMessages;
    Lex::message_output(instance);
}
