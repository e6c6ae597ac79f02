/*
 * Routes the tool's messages. Report counts errors and warnings in the run's RunState under its
 * lock and hands the text to the installed consumer, or to the console. A DiagnosticsLimit on the
 * calling thread holds back repeated kinds of problems and those over its quota, still counting
 * them. A DiagnosticsBuffer installed on the thread keeps reports, counts and ordered actions
 * aside until Replay sends them on. Limits and buffers nest per thread, each restoring the one it
 * replaced.
 */
#include "base/Diagnostics.h"

#include "base/RunState.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <utility>

namespace {

// The limit of the messages shown that the calling thread set up.
thread_local DiagnosticsLimit* s_pLimit = nullptr;
// The buffer that keeps the calling thread's reports, if any.
thread_local DiagnosticsBuffer* s_pBuffer = nullptr;

DiagnosticConsumer& Console()
{
    // Process-wide, as the standard streams it writes to are; it holds no
    // state. Never destroyed: reports stay possible while the process ends.
    static DiagnosticConsumer* console = new ConsoleConsumer;
    return *console;
}

// The caller holds the run's message lock; Recovered, Info and Failure change no count.
void CountLocked(RunState& run, DiagKind kind)
{
    if (kind == DiagKind::Error)
        ++run.GetMessages().m_Errors;
    else if (kind == DiagKind::Warning)
        ++run.GetMessages().m_Warnings;
}

} // namespace

bool ConsoleConsumer::Handle(Diagnostic const& diagnostic)
{
    // OutBefore flushes stdout first, so the text follows the output already printed.
    FILE* stream = diagnostic.stream == DiagStream::Err ? stderr : stdout;
    if (diagnostic.flush == DiagFlush::OutBefore)
        fflush(stdout);
    std::string const& text = diagnostic.text;
    bool ok = fwrite(text.data(), 1, text.size(), stream) == text.size();
    // Standard error is flushed at every text, as stdio leaves it unbuffered.
    if ((diagnostic.flush == DiagFlush::After || stream == stderr) && fflush(stream) != 0)
        ok = false;
    return ok;
}

bool CapturingConsumer::Handle(Diagnostic const& diagnostic)
{
    m_Entries.push_back(Entry{diagnostic.kind, diagnostic.stream, diagnostic.flush, diagnostic.text});
    return true;
}

bool DeferringConsumer::Handle(Diagnostic const& diagnostic)
{
    // Failures are not captured but handed on at once, to the next consumer or the console.
    if (diagnostic.kind == DiagKind::Failure)
        return (m_pNext ? *m_pNext : Console()).Handle(diagnostic);
    return CapturingConsumer::Handle(diagnostic);
}

bool DeferringConsumer::Forward()
{
    DiagnosticConsumer& next = m_pNext ? *m_pNext : Console();
    bool ok = true;
    for (Entry const& entry : Entries()) {
        // As when shown at once: a message that could not be written fails
        // the run, a progress line or a listing does not.
        bool message = entry.kind == DiagKind::Error || entry.kind == DiagKind::Warning || entry.kind == DiagKind::Info;
        if (!next.Handle(Diagnostic{entry.kind, entry.stream, entry.flush, entry.text}) && message)
            ok = false;
    }
    // Cleared even after a failed write, so a second Forward sends nothing twice.
    Clear();
    return ok;
}

std::string CapturingConsumer::Joined(DiagStream stream) const
{
    std::string text;
    for (Entry const& entry : m_Entries)
        if (entry.stream == stream)
            text += entry.text;
    return text;
}

std::string CapturingConsumer::All() const
{
    std::string text;
    for (Entry const& entry : m_Entries)
        text += entry.text;
    return text;
}

bool Diagnostics::Report(DiagKind kind, DiagStream stream, DiagFlush flush, std::string const& text)
{
    if (DiagnosticsBuffer::IsInstalled()) {
        // A message the limit holds back keeps only a replay of its count; an admitted one is kept
        // as text, copied because KeepText moves from it.
        if (!DiagnosticsLimit::AdmitKept(kind, text))
            return DiagnosticsBuffer::Keep(kind, [kind] { Count(kind); });
        std::string kept(text);
        return DiagnosticsBuffer::KeepText(kind, stream, flush, kept);
    }
    bool problem = kind == DiagKind::Error || kind == DiagKind::Warning || kind == DiagKind::Recovered;
    bool shown = !problem || !s_pLimit || s_pLimit->Admit(text);
    RunState& run = RunState::Current();
    std::lock_guard<std::mutex> hold(run.GetMessages().m_Lock);
    // Counted before the limit decides, so hidden messages still reach GetErrorCount; Recovered
    // passes the limit but is never counted.
    CountLocked(run, kind);
    if (!shown)
        return true;
    // The consumer is called with the lock held, so reports from several threads reach it one at a
    // time.
    DiagnosticConsumer& consumer = run.GetMessages().m_pConsumer ? *run.GetMessages().m_pConsumer : Console();
    return consumer.Handle(Diagnostic{kind, stream, flush, text});
}

bool Diagnostics::Printf(DiagKind kind, DiagFlush flush, char const* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    // The first pass only measures and spends args, hence the copy. Example: "%d files" with 12
    // gives 8; the text is sized 9 for the terminator vsnprintf writes, then cut to 8. A zero or
    // negative length reports an empty text.
    int length = vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text;
    if (length > 0) {
        text.resize(static_cast<size_t>(length) + 1);
        vsnprintf(&text[0], text.size(), format, again);
        text.resize(static_cast<size_t>(length));
    }
    va_end(again);
    return Report(kind, DiagStream::Out, flush, text);
}

void Diagnostics::Count(DiagKind kind)
{
    // Inside a buffer the count is kept as a step that calls Count again on replay, in order with
    // the kept reports.
    if (DiagnosticsBuffer::Keep(kind, [kind] { Count(kind); }))
        return;
    RunState& run = RunState::Current();
    std::lock_guard<std::mutex> hold(run.GetMessages().m_Lock);
    CountLocked(run, kind);
}

int Diagnostics::GetErrorCount()
{
    RunState& run = RunState::Current();
    std::lock_guard<std::mutex> hold(run.GetMessages().m_Lock);
    // Includes errors kept in the calling thread's buffer, so they are seen before Replay.
    return run.GetMessages().m_Errors + DiagnosticsBuffer::KeptErrors();
}

int Diagnostics::GetWarningCount()
{
    RunState& run = RunState::Current();
    std::lock_guard<std::mutex> hold(run.GetMessages().m_Lock);
    return run.GetMessages().m_Warnings + DiagnosticsBuffer::KeptWarnings();
}

void Diagnostics::ResetCounts()
{
    RunState& run = RunState::Current();
    std::lock_guard<std::mutex> hold(run.GetMessages().m_Lock);
    run.GetMessages().m_Errors = 0;
    run.GetMessages().m_Warnings = 0;
}

DiagnosticConsumer* Diagnostics::Install(DiagnosticConsumer* consumer)
{
    RunState& run = RunState::Current();
    std::lock_guard<std::mutex> hold(run.GetMessages().m_Lock);
    DiagnosticConsumer* previous = run.GetMessages().m_pConsumer;
    run.GetMessages().m_pConsumer = consumer;
    return previous;
}

DiagnosticsLimit::DiagnosticsLimit(std::string what, int shown)
    : m_What(std::move(what)), m_Left(shown), m_Hidden(0), m_pOuter(s_pLimit)
{
    // The newest limit is the one consulted; m_pOuter restores the previous one when it goes.
    s_pLimit = this;
}

DiagnosticsLimit::~DiagnosticsLimit()
{
    // The summary is an Info, which no limit holds back; three hidden messages give "<what> :
    // info: 3 more errors and warnings are not shown".
    s_pLimit = m_pOuter;
    if (m_Hidden == 0)
        return;
    std::string text = m_What + " : info: " + std::to_string(m_Hidden) +
                       (m_Hidden == 1 ? " more error or warning is" : " more errors and warnings are") +
                       " not shown\n";
    Diagnostics::Report(DiagKind::Info, DiagStream::Err, DiagFlush::OutBefore, text);
}

bool DiagnosticsLimit::AdmitKept(DiagKind kind, std::string const& text)
{
    bool const problem = kind == DiagKind::Error || kind == DiagKind::Warning || kind == DiagKind::Recovered;
    return !problem || !s_pLimit || s_pLimit->Admit(text);
}

bool DiagnosticsLimit::Admit(std::string const& text)
{
    // The kind of a message is its text after "error: " or "warning: ",
    // without what it quotes: "Unknown token '\x01'" and "Unknown token
    // '\x02'" are one kind. Only the first of each kind is shown, so that
    // the messages that explain stay among the few shown.
    size_t begin = 0;
    // Example "f.h(3) : error: Unknown token 'a': at x": the kind starts after " : error: ",
    // quoted characters are dropped but the quote marks kept, and the unquoted ": " ends it,
    // giving "Unknown token ''".
    for (char const* mark : {" : error: ", " : warning: "}) {
        size_t const at = text.find(mark);
        if (at != std::string::npos) {
            begin = at + std::strlen(mark);
            break;
        }
    }
    // The kind leaves out what is quoted and what follows the first ": ".
    std::string kind;
    bool quoted = false;
    for (size_t i = begin; i < text.size() && (quoted || text.compare(i, 2, ": ") != 0); ++i) {
        if (text[i] == '\'')
            quoted = !quoted;
        if (!quoted || text[i] == '\'')
            kind += text[i];
    }
    // A new kind is recorded even with the quota spent; each hidden message adds to m_Hidden for
    // the summary.
    if (!m_Kinds.insert(kind).second || m_Left <= 0) {
        ++m_Hidden;
        return false;
    }
    --m_Left;
    return true;
}

DiagnosticsBuffer::Scope::Scope(DiagnosticsBuffer& buffer) : m_pPrevious(s_pBuffer)
{
    s_pBuffer = &buffer;
}

DiagnosticsBuffer::Scope::~Scope()
{
    s_pBuffer = m_pPrevious;
}

DiagnosticsBuffer* DiagnosticsBuffer::Counting(DiagKind kind)
{
    DiagnosticsBuffer* buffer = s_pBuffer;
    if (buffer && kind == DiagKind::Error)
        ++buffer->m_Errors;
    else if (buffer && kind == DiagKind::Warning)
        ++buffer->m_Warnings;
    return buffer;
}

bool DiagnosticsBuffer::Keep(DiagKind kind, std::function<void()> replay)
{
    DiagnosticsBuffer* buffer = Counting(kind);
    if (buffer)
        buffer->m_Reports.push_back(Kept{std::move(replay), false, kind, DiagStream::Out, DiagFlush::None, {}});
    // False tells Count and Report that no buffer took the report, so they count it in the run
    // themselves.
    return buffer != nullptr;
}

bool DiagnosticsBuffer::KeepText(DiagKind kind, DiagStream stream, DiagFlush flush, std::string& text)
{
    DiagnosticsBuffer* buffer = Counting(kind);
    if (buffer)
        buffer->m_Reports.push_back(Kept{nullptr, false, kind, stream, flush, std::move(text)});
    return buffer != nullptr;
}

bool DiagnosticsBuffer::IsInstalled()
{
    return s_pBuffer != nullptr;
}

void DiagnosticsBuffer::InOrder(std::function<void()> action)
{
    DiagnosticsBuffer* buffer = s_pBuffer;
    // Kept actions are marked so that RunActions can pick them out; Replay runs them in place
    // among the reports.
    if (buffer && buffer->m_bKeepsActions)
        buffer->m_Reports.push_back(Kept{std::move(action), true, DiagKind::Info, DiagStream::Out, DiagFlush::None, {}});
    else
        action();
}

int DiagnosticsBuffer::KeptErrors()
{
    return s_pBuffer ? s_pBuffer->m_Errors : 0;
}

int DiagnosticsBuffer::KeptWarnings()
{
    return s_pBuffer ? s_pBuffer->m_Warnings : 0;
}

void DiagnosticsBuffer::Replay()
{
    // The counts are zeroed because each replayed report counts again where it goes: into the
    // buffer installed then, or into the run through Report.
    std::vector<Kept> reports;
    reports.swap(m_Reports);
    m_Errors = 0;
    m_Warnings = 0;
    for (Kept& report : reports) {
        if (report.what)
            report.what();
        else if (!KeepText(report.kind, report.stream, report.flush, report.text))
            Diagnostics::Report(report.kind, report.stream, report.flush, report.text);
    }
}

void DiagnosticsBuffer::RunActions()
{
    std::vector<Kept> kept;
    // Only the actions run; the other reports return in order, and the counts stay since those
    // reports are still kept.
    kept.swap(m_Reports);
    for (Kept& entry : kept)
        if (entry.action)
            entry.what();
        else
            m_Reports.push_back(std::move(entry));
}
