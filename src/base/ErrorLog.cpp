#include "base/ErrorLog.h"

#include "base/Diagnostics.h"
#include "base/DiskInterface.h"
#include "base/OutputRecord.h"
#include "base/RunState.h"
#include "base/System.h"
#include "base/XmlString.h"
#include "scanner/ControlBytes.h"
#include "scanner/ErrorSink.h"
#include "scanner/Token.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

namespace {

// A text a kept message holds until it is replayed; null stays null.
std::optional<std::string> Copy(char const* text)
{
    return text ? std::optional<std::string>(text) : std::nullopt;
}

char const* At(std::optional<std::string> const& text)
{
    return text ? text->c_str() : nullptr;
}

} // namespace

ErrorLog::State& ErrorLog::Log()
{
    return RunState::Current().GetLog();
}

void ErrorLog::OnUserInfo(char const* text, char const* file, int line)
{
    PrintMsg(Info, text, file, line);
}

void ErrorLog::OnInfo(char const* text, char const* file, int line)
{
    PrintMsg(InfoExt, text, file, line);
}

void ErrorLog::OnWarning(char const* text, char const* file, int line)
{
    PrintMsg(Warning, text, file, line);
}

void ErrorLog::OnError(char const* text, char const* file, int line)
{
    PrintMsg(Error, text, file, line);
}

void ErrorLog::OnErrorOnce(char const* text, char const* file, int line)
{
    // A kept error is looked up when its buffer is replayed: the first one
    // in the run's order is shown.
    auto keep = [text = Copy(text), file = Copy(file), line] { OnErrorOnce(At(text), At(file), line); };
    if (DiagnosticsBuffer::Keep(DiagKind::Error, keep))
        return;
    // A missing file ("mosa++") is told apart from an empty one.
    std::string key = file ? std::string("file ") + file : std::string("no file");
    key += '\n' + std::to_string(line) + '\n' + (text ? text : "");
    if (Log().m_ReportedOnce.insert(key).second)
        OnError(text, file, line);
}

void ErrorLog::OnReported(Lex::ErrorSeverity const& severity)
{
    if (severity.level >= Lex::sev_error.level)
        Diagnostics::Count(DiagKind::Error);
    else if (severity.level >= Lex::sev_warning.level)
        Diagnostics::Count(DiagKind::Warning);
}

void ErrorLog::Reset()
{
    State& log = Log();
    Diagnostics::ResetCounts();
    log.m_ReportedOnce.clear();
    log.m_bFailed = false;
}

void ErrorLog::OnWarning(char const* text, Lex::Token& token)
{
    OnToken(Warning, text, token);
}

void ErrorLog::OnError(char const* text, Lex::Token& token)
{
    OnToken(Error, text, token);
}

void ErrorLog::OnToken(char const* type, char const* text, Lex::Token& token)
{
    // A token without a position (inserted by the code model) has no file.
    char const* file = token.location.filename().name();
    PrintMsg(type, text, file, file ? token.location.line() : 0);
}

void ErrorLog::DebugMsg(char const*, Lex::Token& token)
{
    (void)token.location.line();
    (void)token.location.filename().name();
}

bool ErrorLog::PrintMsg(char const* type, char const* text, char const* file, int line)
{
    char const* shownType = type ? type : Info;
    // Types are compared by their text (see below).
    DiagKind kind = DiagKind::Info;
    if (strcmp(shownType, Error) == 0)
        kind = DiagKind::Error;
    else if (strcmp(shownType, Warning) == 0)
        kind = DiagKind::Warning;
    // A kept message is logged and shown when its buffer is replayed.
    Str linePart;
    if (line != 0)
        linePart.Format("(%d)", line);
    Str console;
    console.Format("%s%s : %s: %s\n", file ? Escape(file).GetBuffer() : "mosa++", linePart.GetBuffer(), shownType,
                   Escape(text).GetBuffer());
    // A kept message is held to the limit of the file being read now, as
    // it would be if it were shown at once.
    if (DiagnosticsBuffer::IsInstalled() && !DiagnosticsLimit::AdmitKept(kind, console.GetBuffer())) {
        DiagnosticsBuffer::Keep(kind, [type = Copy(type), text = Copy(text), file = Copy(file), line, kind] {
            WriteLogMsg(At(type), At(text), At(file), line);
            Diagnostics::Count(kind);
        });
        return true;
    }
    auto keep = [type = Copy(type), text = Copy(text), file = Copy(file), line] {
        PrintMsg(At(type), At(text), At(file), line);
    };
    if (DiagnosticsBuffer::Keep(kind, keep))
        return true;
    bool ok = WriteLogMsg(type, text, file, line);
    // The type may be a copy of the text rather than the constant itself.
    if (!type || strcmp(type, InfoExt) != 0) {
        // Information goes to the console stream; errors and warnings go to
        // standard error, after what standard output holds so far, so that a
        // joined console keeps their order.
        bool const printed = kind == DiagKind::Info
                                 ? System::out.print(console.GetBuffer())
                                 : Diagnostics::Report(kind, DiagStream::Err, DiagFlush::OutBefore, console.GetBuffer());
        if (!printed) {
            Log().m_bFailed = true;
            ok = false;
        }
    }
    return ok;
}

Str ErrorLog::Escape(char const* text)
{
    return Str(Lex::ShowControlBytes(text).c_str());
}

bool ErrorLog::WriteLogMsg(char const* type, char const* text, char const* file, int line)
{
    Str attributes;
    attributes += "type=\"";
    attributes += XmlString::EncodeText(type ? type : Info);
    attributes += "\" file=\"";
    attributes += XmlString::EncodeText(Escape(file));
    attributes += "\" ";
    if (file) {
        Str value;
        value.Format("line=\"%d\" ", line);
        attributes += value;
    }
    XmlString element;
    element.Add("MSG", attributes, XmlString::EncodeText(Escape(text)));
    element += "\n";
    return WriteLog(element);
}

bool ErrorLog::WriteLog(Str const& text)
{
    State& log = Log();
    if (!log.m_pLogWriter)
        return true;
    char const* data = text.GetBuffer();
    if (log.m_pLogWriter->Write(data, strlen(data)))
        return true;
    LogFailed("write", errno);
    return false;
}

void ErrorLog::LogFailed(char const* what, int error)
{
    State& log = Log();
    log.m_bFailed = true;
    if (log.m_bLogFailureShown)
        return;
    log.m_bLogFailureShown = true;
    Str text;
    text.Format("mosa++: cannot %s the log file %s: %s\n", what,
                log.m_LogPath.GetBuffer(), strerror(error));
    Diagnostics::Report(DiagKind::Failure, DiagStream::Err, DiagFlush::None, text.GetBuffer());
}

bool ErrorLog::HasFailed()
{
    return Log().m_bFailed;
}

void ErrorLog::InitLogFile(char const* path)
{
    State& log = Log();
    if (log.m_pLogWriter || !path || !OutputRecord::Add(path))
        return;
    // Written under the temporary name and renamed over the log when it is
    // closed: an old log, or a link in its place, is replaced, never written
    // through.
    log.m_LogPath = path;
    log.m_pLogWriter = DiskInterface::Get().CreateAnew(OutputRecord::TemporaryName(path));
    log.m_bLogFailureShown = false;
    if (!log.m_pLogWriter) {
        LogFailed("write", errno);
        log.m_LogPath = "";
        return;
    }
    WriteLog("<log>\n");
}

bool ErrorLog::CloseLogFile()
{
    State& log = Log();
    if (!log.m_pLogWriter)
        return true;
    bool ok = WriteLog("</log>\n");
    // A full disk may show only when the data reaches it.
    if (!log.m_pLogWriter->Close() && ok) {
        LogFailed("write", errno);
        ok = false;
    }
    Str const& path = log.m_LogPath;
    Str temporary = OutputRecord::TemporaryName(path);
    if (ok && !DiskInterface::Get().Rename(temporary, path)) {
        LogFailed("write", errno);
        ok = false;
    }
    // A log that could not be written whole leaves the old one as it was.
    if (!ok)
        DiskInterface::Get().RemoveFile(temporary);
    log.m_pLogWriter.reset();
    log.m_LogPath = "";
    return ok;
}

void ErrorLog::DiscardLogFile()
{
    State& log = Log();
    if (!log.m_pLogWriter)
        return;
    log.m_pLogWriter->Close();
    log.m_pLogWriter.reset();
    DiskInterface::Get().RemoveFile(OutputRecord::TemporaryName(log.m_LogPath));
    log.m_LogPath = "";
}

Str ErrorLog::GetLogPath()
{
    State& log = Log();
    return log.m_LogPath;
}
