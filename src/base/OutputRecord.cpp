#include "base/OutputRecord.h"

#include "base/RunState.h"

#include "base/Diagnostics.h"
#include "base/Directory.h"
#include "base/DiskInterface.h"
#include "base/ErrorLog.h"
#include "base/File.h"
#include "base/Map.h"
#include "base/TextFile.h"
#include "scanner/SpinLock.h"
#include "scanner/SysCall.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <sys/stat.h>

namespace {

char const StateLine[] = "state ";
char const OptionsLine[] = "options ";
char const EndLine[] = "end\n";
char const FileLine[] = "file ";
char const LogName[] = "mosac.log.xml";
char const TemporarySuffix[] = ".mosa-new";

OutputRecord::State& Record()
{
    return RunState::Current().GetRecord();
}

// Held by what the run's threads may do at once: enter, write and remove
// files. It is held for a look-up or two, while every thread that writes
// files asks for it: a thread that finds it taken tries again for a few
// microseconds before the kernel puts it to sleep.
std::unique_lock<std::recursive_mutex> LockRecord()
{
    std::recursive_mutex& lock = RunState::Current().GetRecordLock();
    for (int round = 0; round < 200; ++round) {
        if (lock.try_lock())
            return std::unique_lock<std::recursive_mutex>(lock, std::adopt_lock);
        Lex::SpinLock::Pause();
    }
    return std::unique_lock<std::recursive_mutex>(lock);
}

// The names in a folder, or null when it cannot be read.
std::unique_ptr<std::unordered_set<std::string>> ListFolder(Str const& path)
{
    Directory dir;
    if (!dir.Open(path))
        return nullptr;
    // A folder that fails while it is read counts as unreadable: its files
    // are then asked for one by one.
    if (!dir.ReadWhole())
        return nullptr;
    auto names = std::make_unique<std::unordered_set<std::string>>();
    while (char const* name = dir.NextEntry())
        names->insert(name);
    return names;
}

Str RecordPath()
{
    return Record().folder + "/" + OutputRecord::FileName;
}

// The path below the folder ('\' read as '/', repeated '/' as one); empty
// for a path outside it.
std::string Relative(char const* path)
{
    Str const& folder = Record().folder;
    if (!path || folder.IsEmpty())
        return std::string();
    std::string text;
    for (char const* p = path; *p; ++p) {
        char c = *p == '\\' ? '/' : *p;
        if (c == '/' && !text.empty() && text.back() == '/')
            continue;
        text += c;
    }
    size_t n = folder.GetLength();
    if (text.size() <= n + 1 || text.compare(0, n, folder.GetBuffer()) != 0 || text[n] != '/')
        return std::string();
    return text.substr(n + 1);
}

void ReportRecordFailure()
{
    auto hold = LockRecord();
    OutputRecord::State& state = Record();
    if (state.failureShown)
        return;
    state.failureShown = true;
    Str text;
    text.Format("cannot write file %s: %s", RecordPath().GetBuffer(), strerror(errno));
    ErrorLog::OnError(text);
}

Str RecordText(bool complete)
{
    OutputRecord::State& state = Record();
    Str text = StateLine;
    // A run that takes the outputs of a lost or damaged record as its own
    // leaves that to the next run until it finished: a stopped one has not
    // entered them all.
    bool const adopting = state.adoptExisting;
    text += adopting && (!complete || state.writeFailed) ? "damaged\n"
            : !complete                                   ? "running\n"
            : state.writeFailed                           ? "failed\n"
                                                          : "complete\n";
    text += OptionsLine + state.options + "\n";
    for (auto const& entry : state.files) {
        text += FileLine;
        text += entry.first.c_str();
        text += "\n";
    }
    // A finished record ends with its own line: one cut after a whole line
    // is told from a whole one.
    if (complete)
        text += EndLine;
    return text;
}

bool Append(std::string const& relative)
{
    OutputRecord::State& state = Record();
    std::string line = FileLine + relative + "\n";
    if (state.appender && state.appender->Write(line.data(), line.size()))
        return true;
    ReportRecordFailure();
    return false;
}

void ReportWriteFailure(char const* path, char const* reason)
{
    auto hold = LockRecord();
    ++Record().failedWrites;
    Record().writeFailed = true;
    ErrorLog::OnError(Str().Format("cannot write file %s: %s", ErrorLog::Escape(path).GetBuffer(), reason));
}

// Removes what a stopped run of the tool may have left at the temporary
// name of a file of the record; a name of the user's is never removed.
void RemoveLeftTemporary(std::string const& relative)
{
    OutputRecord::State& state = Record();
    if (relative == OutputRecord::FileName || (state.interrupted && state.files.count(relative)))
        DiskInterface::Get().RemoveFile(OutputRecord::TemporaryName((state.folder + "/" + relative.c_str()).GetBuffer()));
}

// Tells why an existing file could not be written: a file or folder at its
// temporary name that the tool did not leave, or errno's reason.
void ReportReplaceFailure(char const* path)
{
    int const error = errno;
    Str temporary = OutputRecord::TemporaryName(path);
    struct stat record;
    if (error == EEXIST && DiskInterface::Get().LinkStat(temporary, record)) {
        ReportWriteFailure(path, (Str(S_ISDIR(record.st_mode) ? "a folder" : "a file") +
                                  " that mosa++ did not make has its temporary name " + ErrorLog::Escape(temporary) +
                                  "; move it away")
                                     .GetBuffer());
        return;
    }
    ReportWriteFailure(path, strerror(error));
}

// Folder below the output folder → its names (null: unreadable).
using Listings = std::map<std::string, std::unique_ptr<std::unordered_set<std::string>>>;

// Whether the file (a path below the folder) is gone from it: each folder is
// listed once into listings; a file of a folder that cannot be read is
// asked for by itself.
bool IsGone(Listings& listings, std::string const& relative)
{
    OutputRecord::State& state = Record();
    size_t slash = relative.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : relative.substr(0, slash);
    auto found = listings.find(folder);
    if (found == listings.end())
        found = listings.emplace(folder, ListFolder(folder.empty() ? state.folder : state.folder + "/" + folder.c_str()))
                    .first;
    // npos + 1 is 0: a name without a folder is looked up whole.
    if (found->second)
        return found->second->count(relative.substr(slash + 1)) == 0;
    struct stat record;
    return !DiskInterface::Get().LinkStat(state.folder + "/" + relative.c_str(), record) && errno == ENOENT;
}

// A device, pipe or socket.
bool IsSpecial(struct stat const& record)
{
    return !S_ISREG(record.st_mode) && !S_ISLNK(record.st_mode) && !S_ISDIR(record.st_mode);
}

// The first folder on the way from the output folder to the file that is a
// symbolic link; empty when there is none.
Str LinkOnTheWay(std::string const& relative)
{
    Str folder = Record().folder;
    for (size_t slash = relative.find('/'); slash != std::string::npos; slash = relative.find('/', slash + 1)) {
        Str path = folder + "/" + relative.substr(0, slash).c_str();
        struct stat record;
        if (!DiskInterface::Get().LinkStat(path, record))
            break;
        if (S_ISLNK(record.st_mode))
            return path;
    }
    return Str();
}

// Waits until no other run writes into the folder; the lock holds until
// the record is opened for another folder or the process ends.
void Lock(Str const& folder)
{
    OutputRecord::State& state = Record();
    state.lock = DiskInterface::Get().LockFolder(folder, [&folder] {
        Diagnostics::Printf(DiagKind::Progress, DiagFlush::After,
                            "waiting for another run of mosa++ to finish writing into %s\n",
                            ErrorLog::Escape(folder).GetBuffer());
    });
}

} // namespace

bool OutputRecord::Start()
{
    OutputRecord::State& state = Record();
    if (state.begun)
        return state.appender != nullptr;
    if (state.folder.IsEmpty())
        return false;
    state.begun = true;
    if (!state.lock) {
        // The folder did not exist when it was opened: it is made and locked
        // now, and a run that wrote into it meanwhile leaves it to that run.
        Directory::CreateRecursive(state.folder);
        Lock(state.folder);
        struct stat record;
        if (DiskInterface::Get().LinkStat(RecordPath(), record)) {
            ErrorLog::OnError(Str().Format("another run of mosa++ wrote into %s while this one read its sources; "
                                           "nothing is written, run again",
                                           ErrorLog::Escape(state.folder).GetBuffer()));
            return false;
        }
    }
    Str text = RecordText(false);
    Str path = RecordPath();
    RemoveLeftTemporary(FileName);
    if (!DiskInterface::Get().ReplaceFile(path, text.GetBuffer(), text.GetLength(), 0666, nullptr)) {
        ReportRecordFailure();
        return false;
    }
    state.appender = DiskInterface::Get().OpenWriter(path, DiskOpen::Append);
    if (!state.appender)
        ReportRecordFailure();
    return state.appender != nullptr;
}

void OutputRecord::Open(Str const& folder)
{
    OutputRecord::State& state = Record();
    if (folder == state.folder)
        return;
    Finish();
    Str options = state.options;
    long long const runStart = state.runStart;
    Reset();
    state.options = options;
    state.runStart = runStart;
    state.folder = folder;
    if (folder.IsEmpty())
        return;
    if (Directory::exists(folder))
        Lock(folder);
    Str text;
    struct stat record;
    // The record bears the time its run began.
    FileTimeNs began = 0;
    if (DiskInterface::Get().GetMTime(RecordPath(), began))
        state.recordedRunStart = began;
    if (!TextFile::GetFileContent(RecordPath(), text)) {
        state.adoptExisting = DiskInterface::Get().LinkStat(folder + "/" + LogName, record);
        state.lost = state.adoptExisting;
        return;
    }
    // A record is read whole or not trusted: one cut short, emptied or
    // rewritten with other line ends is damaged. What it still names is
    // the tool's; the run composes every class anew and takes an existing
    // file at an output's name as its own, as after a lost record.
    char const* p = text.GetBuffer();
    char const* end = p + text.GetLength();
    bool whole = p < end && end[-1] == '\n' && !memchr(p, '\r', text.GetLength());
    bool stateSeen = false;
    bool endSeen = false;
    while (p < end) {
        char const* eol = static_cast<char const*>(memchr(p, '\n', static_cast<size_t>(end - p)));
        // A line cut short may name a part of a name: it is not read.
        if (!eol)
            break;
        std::string line(p, static_cast<size_t>(eol - p));
        p = eol + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (endSeen)
            whole = false;
        if (line + "\n" == EndLine) {
            endSeen = true;
        } else if (line.compare(0, strlen(StateLine), StateLine) == 0 && !stateSeen) {
            stateSeen = true;
            state.found = true;
            state.recordedState = line.substr(strlen(StateLine));
            state.interrupted = state.recordedState != "complete";
        } else if (line.compare(0, strlen(OptionsLine), OptionsLine) == 0) {
            state.recordedOptions = line.substr(strlen(OptionsLine)).c_str();
        } else if (line.compare(0, strlen(FileLine), FileLine) == 0 && line.size() > strlen(FileLine)) {
            std::string relative = line.substr(strlen(FileLine));
            // Only names below the folder are taken: an edited record
            // cannot make the clean-up reach outside.
            if (relative[0] != '/' && ("/" + relative + "/").find("/../") == std::string::npos)
                state.files[relative] = false;
        } else {
            whole = false;
        }
    }
    // A finished run's record ends with its end line; the one a run writes
    // as it begins, and appends to, has none.
    bool const finished = state.recordedState == "complete" || state.recordedState == "failed";
    if (!whole || !stateSeen || (finished && !endSeen)) {
        state.found = true;
        state.interrupted = true;
        state.damaged = true;
    }
    state.adoptExisting = state.damaged || state.recordedState == "damaged";
}

Str const& OutputRecord::GetFolder()
{
    return Record().folder;
}

bool OutputRecord::Found()
{
    return Record().found;
}

bool OutputRecord::WasInterrupted()
{
    return Record().found && Record().interrupted;
}

char const* OutputRecord::GetLossReason()
{
    return Record().damaged ? "the record of the last run is damaged"
           : Record().lost  ? "the record of the last run is lost"
                            : nullptr;
}

bool OutputRecord::TakesExistingFiles()
{
    return Record().adoptExisting;
}

Str const& OutputRecord::GetRecordedOptions()
{
    return Record().recordedOptions;
}

void OutputRecord::MarkRunStart()
{
    // File times come from the kernel's coarse clock, which lags the fine
    // one by up to a tick: read on it, a file saved later is never older.
    struct timespec now;
    if (clock_gettime(CLOCK_REALTIME_COARSE, &now) != 0)
        return;
    Record().runStart = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

long long OutputRecord::GetRecordedRunTime()
{
    return Record().recordedRunStart;
}

void OutputRecord::KeepRecordedRunTime()
{
    OutputRecord::State& state = Record();
    if (state.recordedRunStart != 0)
        state.runStart = state.recordedRunStart;
}

void OutputRecord::SetOptions(Str const& options)
{
    Record().options = options;
}

bool OutputRecord::Add(char const* path)
{
    struct stat found;
    return Add(path, found);
}

void OutputRecord::TakeListing()
{
    State& state = Record();
    state.listed.reset();
    if (state.folder.IsEmpty())
        return;
    struct stat record;
    errno = 0;
    if (DiskInterface::Get().LinkStat(state.folder, record))
        state.listed = S_ISDIR(record.st_mode) ? ListFolder(state.folder) : nullptr;
    else if (errno == ENOENT)
        state.listed = std::make_unique<std::unordered_set<std::string>>();
}

void OutputRecord::DropListing()
{
    Record().listed.reset();
}

bool OutputRecord::LinkStat(char const* path, struct ::stat& record)
{
    State& state = Record();
    if (state.listed) {
        std::string relative = Relative(path);
        if (!relative.empty() && relative.find('/') == std::string::npos && !state.listed->count(relative)) {
            auto hold = LockRecord();
            if (!state.files.count(relative))
                return false;
        }
    }
    return DiskInterface::Get().LinkStat(path, record);
}

bool OutputRecord::Add(char const* path, struct ::stat& record)
{
    // A device, pipe or socket is never the tool's: it is not replaced by
    // a file, and its name leaves the record.
    OutputRecord::State& state = Record();
    bool const exists = LinkStat(path, record);
    if (!exists)
        record.st_mode = 0;
    auto hold = LockRecord();
    if (exists && IsSpecial(record)) {
        ReportWriteFailure(path, "it is no plain file");
        state.files.erase(Relative(path));
        return false;
    }
    if (state.folder.IsEmpty())
        return true;
    std::string relative = Relative(path);
    if (relative.empty() || relative == FileName) {
        ReportWriteFailure(path, "it lies outside the output folder");
        return false;
    }
    // The record holds a name a line.
    if (relative.find_first_of("\r\n") != std::string::npos) {
        ReportWriteFailure(path, "its name holds a line break, which the output record cannot hold; rename its source");
        return false;
    }
    Str link = LinkOnTheWay(relative);
    if (!link.IsEmpty()) {
        ReportWriteFailure(path, "folder " + ErrorLog::Escape(link) + " is a symbolic link, which mosa++ does not follow");
        return false;
    }
    auto found = state.files.find(relative);
    bool added = found == state.files.end();
    // The log's name is the tool's: every run writes it anew.
    if (added && !state.adoptExisting && relative != LogName && exists) {
        // Only the record tells which files the tool wrote.
        ReportWriteFailure(path, "a file that mosa++ did not write has its name; it is left as it is");
        return false;
    }
    // Entered before it is written: a run killed while it writes leaves no
    // file that the record does not name.
    if (!Start())
        return false;
    state.files[relative] = true;
    if (!added)
        return true;
    // Each line is one write at the end of the record: the other threads
    // need not wait for it.
    hold.unlock();
    if (Append(relative))
        return true;
    hold.lock();
    state.files.erase(relative);
    return false;
}

bool OutputRecord::Contains(char const* path)
{
    auto hold = LockRecord();
    std::string relative = Relative(path);
    return !relative.empty() && Record().files.count(relative) > 0;
}

bool OutputRecord::IsFromThisRun(char const* path)
{
    auto hold = LockRecord();
    std::string relative = Relative(path);
    auto found = Record().files.find(relative);
    return found != Record().files.end() && found->second;
}

bool OutputRecord::IsRecordedButGone(char const* path)
{
    auto hold = LockRecord();
    OutputRecord::State& state = Record();
    std::string relative = Relative(path);
    if (relative.empty() || !state.files.count(relative))
        return false;
    return IsGone(state.present, relative);
}

bool OutputRecord::IsAnyRecordedButGone(char const* prefix)
{
    auto hold = LockRecord();
    OutputRecord::State& state = Record();
    std::string start = Relative(prefix);
    if (start.empty())
        return false;
    for (auto it = state.files.lower_bound(start); it != state.files.end(); ++it) {
        if (it->first.compare(0, start.size(), start) != 0)
            break;
        if (IsGone(state.present, it->first))
            return true;
    }
    return false;
}

bool OutputRecord::Write(char const* path, char const* data, size_t n, mode_t mode)
{
    // The status Add took tells whether a plain file keeps its mode.
    struct stat found;
    if (!Add(path, found))
        return false;
    if (found.st_mode != 0) {
        {
            auto hold = LockRecord();
            RemoveLeftTemporary(Relative(path));
        }
        // A file that holds these bytes already keeps its time: build tools
        // compile again only what changed.
        Str old;
        if (S_ISREG(found.st_mode) && static_cast<size_t>(found.st_size) == n &&
            DiskInterface::Get().ReadFile(path, old) && old.GetLength() == n && memcmp(old.GetBuffer(), data, n) == 0)
            return true;
    }
    if (DiskInterface::Get().ReplaceFile(path, data, n, mode, &found))
        return true;
    ReportReplaceFailure(path);
    return false;
}

bool OutputRecord::SetTime(char const* path, long long ns)
{
    if (Record().folder.IsEmpty())
        return DiskInterface::Get().SetTime(path, ns);
    std::string relative = Relative(path);
    struct stat record;
    if (relative.empty() || Record().files.count(relative) == 0 || !LinkOnTheWay(relative).IsEmpty()
        || !DiskInterface::Get().LinkStat(path, record) || !S_ISREG(record.st_mode))
        return false;
    // A file with other names (a hard link) shares its time with them: it
    // becomes a file of its own first, so that the time of none changes.
    Str text;
    if (record.st_nlink > 1)
        RemoveLeftTemporary(relative);
    if (record.st_nlink > 1
        && (!TextFile::GetFileContent(path, text)
            || !DiskInterface::Get().ReplaceFile(path, text.GetBuffer(), text.GetLength(), 0666, nullptr)))
        return false;
    return DiskInterface::Get().SetTime(path, ns);
}

Str OutputRecord::GetLinkOnTheWay(char const* path)
{
    std::string relative = Relative(path);
    return relative.empty() ? Str() : LinkOnTheWay(relative);
}

size_t OutputRecord::GetFailedWrites()
{
    return Record().failedWrites;
}

Str OutputRecord::TemporaryName(char const* path)
{
    Str text(path);
    long separator = File::LastSeparator(text);
    Str folder = separator >= 0 ? text.Left(static_cast<size_t>(separator) + 1) : Str();
    Str name = text.GetBuffer() + (separator + 1);
    // A name that fits keeps a temporary name that fits: a long one is cut
    // and told apart from others cut alike by its hash.
    size_t const longest = NAME_MAX - 1 - (sizeof TemporarySuffix - 1);
    if (name.GetLength() > longest) {
        Str hash;
        hash.Format("~%08x", static_cast<unsigned>(HashString(name)));
        name = name.Left(longest - hash.GetLength()) + hash;
    }
    return folder + "." + name + TemporarySuffix;
}

bool OutputRecord::Remove(char const* path)
{
    auto hold = LockRecord();
    std::string relative = Relative(path);
    OutputRecord::State& state = Record();
    auto found = state.files.find(relative);
    if (relative.empty() || found == state.files.end() || state.stuck.count(relative) > 0)
        return false;
    if (!Start())
        return false;
    // A folder replaced by a link no longer holds the file the tool wrote:
    // nothing is removed through it; nor is a device, pipe or socket.
    struct stat record;
    if (LinkOnTheWay(relative).IsEmpty() && !(DiskInterface::Get().LinkStat(path, record) && IsSpecial(record))) {
        if (!DiskInterface::Get().RemoveFile(path) && errno != ENOENT) {
            // It stays in the record, so that every run tries again.
            state.stuck.insert(relative);
            ErrorLog::OnError(
                Str().Format("cannot remove file %s: %s", ErrorLog::Escape(path).GetBuffer(), strerror(errno)));
            return false;
        }
        RemoveLeftTemporary(relative);
        // A folder the tool's files were in (a unit's folder) goes with its
        // last file, as a run from scratch would not make it.
        size_t slash = relative.rfind('/');
        if (slash != std::string::npos)
            DiskInterface::Get().RemoveEmptyFolder(state.folder + "/" + relative.substr(0, slash).c_str());
    }
    state.files.erase(found);
    return true;
}

void OutputRecord::RemoveAllButThisRun()
{
    StringArray paths;
    GetFilesNotFromThisRun(paths);
    for (int i = 0; i < paths.GetCount(); ++i)
        Remove(paths[i]);
}

void OutputRecord::GetFilesNotFromThisRun(StringArray& paths)
{
    OutputRecord::State& state = Record();
    for (auto const& entry : state.files)
        if (!entry.second)
            paths.Add(state.folder + "/" + entry.first.c_str());
}

void OutputRecord::SetFailed()
{
    Record().writeFailed = true;
}

bool OutputRecord::Finish()
{
    OutputRecord::State& state = Record();
    if (!state.begun)
        return true;
    state.begun = false;
    state.appender.reset();
    // Files removed since they were entered (by the user, or by a step of
    // the run) are no longer the tool's to remove. Each folder is read once
    // instead of asking for every file; a file of a folder that cannot be
    // read is asked for by itself.
    Listings listings;
    for (auto entry = state.files.begin(); entry != state.files.end();) {
        std::string const& name = entry->first;
        // The log takes its place when it is closed, after the record.
        if (name == LogName) {
            ++entry;
            continue;
        }
        bool const gone = IsGone(listings, name);
        if (gone)
            entry = state.files.erase(entry);
        else
            ++entry;
    }
    Str text = RecordText(true);
    RemoveLeftTemporary(FileName);
    if (!DiskInterface::Get().ReplaceFile(RecordPath(), text.GetBuffer(), text.GetLength(), 0666, nullptr)) {
        ReportRecordFailure();
        return false;
    }
    // The record takes the time the run began: the outputs keep theirs
    // when their bytes stay, so the next run asks it whether an equation or
    // the tool is newer than the sources this run composed.
    if (state.runStart != 0)
        DiskInterface::Get().SetTime(RecordPath(), state.runStart);
    return true;
}

bool OutputRecord::HasEnteredFiles()
{
    for (auto const& entry : Record().files)
        if (entry.second && entry.first != LogName)
            return true;
    return false;
}

void OutputRecord::Discard()
{
    OutputRecord::State& state = Record();
    if (state.begun && !state.found) {
        // The record goes last: a run killed meanwhile leaves a record of
        // files that are gone, never files that no record names.
        for (auto const& [relative, entered] : state.files)
            if (entered && relative != LogName) {
                Str const path = state.folder + "/" + relative.c_str();
                DiskInterface::Get().RemoveFile(path);
            }
        state.appender.reset();
        DiskInterface::Get().RemoveFile(RecordPath());
    }
    Reset();
}

void OutputRecord::RemoveEnteredFiles()
{
    auto hold = LockRecord();
    OutputRecord::State& state = Record();
    if (state.found)
        return;
    for (auto entry = state.files.begin(); entry != state.files.end();) {
        std::string const relative = entry->first;
        if (!entry->second || relative == LogName) {
            ++entry;
            continue;
        }
        DiskInterface::Get().RemoveFile(state.folder + "/" + relative.c_str());
        RemoveLeftTemporary(relative);
        // The folders made for it go with their last file, inner first.
        for (size_t slash = relative.rfind('/'); slash != std::string::npos && slash > 0;
             slash = relative.rfind('/', slash - 1))
            if (!DiskInterface::Get().RemoveEmptyFolder(state.folder + "/" + relative.substr(0, slash).c_str()))
                break;
        entry = state.files.erase(entry);
    }
}

void OutputRecord::Reset()
{
    Record() = OutputRecord::State();
}
