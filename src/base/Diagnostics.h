// The one path of every console text of the tool. Errors, warnings, infos,
// progress lines, listings and the tool's own output failures are reported
// to the engine with their kind, their stream and their exact bytes; the
// installed consumer writes them. Without an installed consumer the console
// consumer writes each text to its stream as stdio does, flushing as the
// text asks, so that standard output and standard error interleave as the
// reports were made.
//
// The engine counts the errors and warnings of a run; the driver decides the
// exit code from them. Reports may come from several threads.
#pragma once

#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

enum class DiagKind {
    Error,
    Warning,
    // A fault of the input that the parser skips over; not counted as an
    // error, the run goes on and does not fail for it.
    Recovered,
    // A message line of the log, or a remark of the tool.
    Info,
    // A line that tells how far the run has come.
    Progress,
    // Usage, statistics and other listings asked for.
    Listing,
    // The tool could not write its log, or ends for lack of memory.
    Failure,
};

enum class DiagStream { Out, Err };

// What the console flushes around the text.
enum class DiagFlush {
    None,
    // Its stream, after the text.
    After,
    // Standard output, before the text: standard error written by a C++
    // stream that is tied to standard output.
    OutBefore,
};

struct Diagnostic {
    DiagKind kind;
    DiagStream stream;
    DiagFlush flush;
    std::string const& text;
};

class DiagnosticConsumer {
public:
    virtual ~DiagnosticConsumer() {}
    // False when the text could not be written.
    virtual bool Handle(Diagnostic const& diagnostic) = 0;
};

// Writes to the process's standard output and standard error.
class ConsoleConsumer : public DiagnosticConsumer {
public:
    bool Handle(Diagnostic const& diagnostic) override;
};

// Keeps every text, per stream and in the order reported.
class CapturingConsumer : public DiagnosticConsumer {
public:
    struct Entry {
        DiagKind kind;
        DiagStream stream;
        DiagFlush flush;
        std::string text;
    };

    bool Handle(Diagnostic const& diagnostic) override;

    // The texts of one stream, joined.
    std::string Out() const { return Joined(DiagStream::Out); }
    std::string Err() const { return Joined(DiagStream::Err); }
    // Both streams, interleaved as reported.
    std::string All() const;
    std::vector<Entry> const& Entries() const { return m_Entries; }
    void Clear() { m_Entries.clear(); }

private:
    std::string Joined(DiagStream stream) const;

    std::vector<Entry> m_Entries;
};

// Keeps every text with how it is flushed, until Forward hands them on in
// order or the consumer goes with them: for work whose outcome decides
// whether its texts are shown. A failure of the tool itself goes on at once,
// as the process may end right after it.
class DeferringConsumer : public CapturingConsumer {
public:
    // The consumer the texts go on to; null for the console.
    explicit DeferringConsumer(DiagnosticConsumer* next) : m_pNext(next) {}

    bool Handle(Diagnostic const& diagnostic) override;
    // False when a message (an error, a warning or an info) could not be
    // written.
    bool Forward();
    // Forgets the texts kept.
    void Drop() { Clear(); }

private:
    DiagnosticConsumer* m_pNext;
};

class Diagnostics {
public:
    // Hands the text to the installed consumer and counts an error or a
    // warning; false when the consumer could not write it.
    static bool Report(DiagKind kind, DiagStream stream, DiagFlush flush, std::string const& text);
    // The printf-formatted text for standard output.
    static bool Printf(DiagKind kind, DiagFlush flush, char const* format, ...)
        __attribute__((format(printf, 3, 4)));

    // Counts a message that was written elsewhere (a stream of the scanner
    // with its own target).
    static void Count(DiagKind kind);
    static int GetErrorCount();
    static int GetWarningCount();
    static bool HasErrors() { return GetErrorCount() > 0; }
    // No errors and no warnings.
    static void ResetCounts();

    // Installs the consumer (null for the console) and returns the one
    // installed before.
    static DiagnosticConsumer* Install(DiagnosticConsumer* consumer);
};

// Installs a consumer for its lifetime and then restores the one before.
class DiagnosticsGuard {
public:
    explicit DiagnosticsGuard(DiagnosticConsumer& consumer) : m_pPrevious(Diagnostics::Install(&consumer)) {}
    ~DiagnosticsGuard() { Diagnostics::Install(m_pPrevious); }
    DiagnosticsGuard(DiagnosticsGuard const&) = delete;
    DiagnosticsGuard& operator=(DiagnosticsGuard const&) = delete;

private:
    DiagnosticConsumer* m_pPrevious;
};

// While it lives, shows at most a few of the errors and warnings reported on
// its thread, and then how many more there were: one mistake (a binary file,
// a lost brace) gives a few lines, not thousands. Of messages of one kind
// (the same text but for what it quotes) only the first is shown, so that
// twenty copies of one complaint do not hide the message that explains it.
// The hidden ones still count.
class DiagnosticsLimit {
public:
    // What the messages are about (a file name) and how many are shown.
    explicit DiagnosticsLimit(std::string what, int shown = 20);
    ~DiagnosticsLimit();
    DiagnosticsLimit(DiagnosticsLimit const&) = delete;
    DiagnosticsLimit& operator=(DiagnosticsLimit const&) = delete;

    // False when the message (its whole line) is one too many, or of a
    // kind shown already, and is not to be shown.
    bool Admit(std::string const& text);
    // For a report kept while a buffer is installed: whether the limit of
    // the calling thread, if any, admits it now, as it would if the report
    // were shown at once. One it hides is kept to be counted (and logged)
    // only, so that the replay shows what the limit let through.
    static bool AdmitKept(DiagKind kind, std::string const& text);

private:
    std::string m_What;
    int m_Left;
    int m_Hidden;
    DiagnosticsLimit* m_pOuter;
    std::unordered_set<std::string> m_Kinds;
};

// Reports kept for later: while a buffer is installed on a thread (Scope),
// what that thread reports is kept, in order, instead of being shown,
// counted and logged, and the thread's error and warning counts include the
// kept ones. Replay reports everything kept on the calling thread. A class
// composed on a helper thread keeps its messages in a buffer of its own; the
// run replays the buffers in class order, so that the console and the log
// read as on one thread. Work done ahead of its turn (a file parsed early)
// drops its result when its buffer kept anything, and the run does that
// work again in order. A buffer that keeps actions too (the files a class
// writes) does them at their place among the reports when it is replayed.
class DiagnosticsBuffer {
public:
    explicit DiagnosticsBuffer(bool keepsActions = false) : m_bKeepsActions(keepsActions) {}
    DiagnosticsBuffer(DiagnosticsBuffer&&) = default;
    DiagnosticsBuffer& operator=(DiagnosticsBuffer&&) = default;

    class Scope {
    public:
        explicit Scope(DiagnosticsBuffer& buffer);
        ~Scope();
        Scope(Scope const&) = delete;
        Scope& operator=(Scope const&) = delete;

    private:
        DiagnosticsBuffer* m_pPrevious;
    };

    // Keeps a report of the kind made on the calling thread, when a buffer
    // is installed there: replay makes it again. False when none is.
    static bool Keep(DiagKind kind, std::function<void()> replay);
    // The same for a text reported to the engine, which replay reports
    // again; the text is taken only when it is kept.
    static bool KeepText(DiagKind kind, DiagStream stream, DiagFlush flush, std::string& text);
    // Whether a buffer is installed on the calling thread.
    static bool IsInstalled();
    // The errors and warnings kept by the buffer installed on the calling
    // thread; 0 without one.
    static int KeptErrors();
    static int KeptWarnings();
    // Does the action now, or, when the calling thread's buffer keeps
    // actions, when the buffer is replayed.
    static void InOrder(std::function<void()> action);

    // Whether anything was reported into the buffer since its last replay.
    bool HasKept() const { return !m_Reports.empty(); }
    // Whether an error or a warning was, since its last replay.
    bool HasProblems() const { return m_Errors > 0 || m_Warnings > 0; }
    // Whether an error was, since its last replay.
    bool HasErrors() const { return m_Errors > 0; }
    // Reports what was kept, in order, and empties the buffer.
    void Replay();
    // Does the actions kept, in order, and keeps only the reports for
    // Replay.
    void RunActions();

private:
    // A call to make again, or else a text to report again: most kept
    // reports are texts, and a call would hold its own copy of it.
    struct Kept {
        std::function<void()> what;
        bool action;
        DiagKind kind;
        DiagStream stream;
        DiagFlush flush;
        std::string text;
    };

    // The calling thread's buffer, with the report's error or warning
    // counted; null when none is installed.
    static DiagnosticsBuffer* Counting(DiagKind kind);

    std::vector<Kept> m_Reports;
    int m_Errors = 0;
    int m_Warnings = 0;
    bool m_bKeepsActions;
};
