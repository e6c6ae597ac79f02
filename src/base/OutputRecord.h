// The record of what the tool wrote into its output folder, kept in the file
// "mosac.record" there, and the one way output files land on disk.
//
// Every file is entered into the record before it is written (so a run that
// is killed leaves no file the record does not name), and gets its name only
// when every byte was written (a new file is linked to it, an old one is
// replaced by a temporary beside it): a reader sees the old file or the new
// one, never a part of one.
// The record also keeps the options that shaped the outputs and whether the
// run that wrote it finished. A clean-up removes recorded files and nothing
// else, so a file the tool did not write survives every run: an output whose
// name an unrecorded file holds is not written. Nothing is written, touched
// or removed through a folder below the output folder that is a symbolic
// link. One run at a time writes into a folder: opening it waits for the
// lock that another run holds.
//
// Record text, one entry a line: "state running", "state complete",
// "state failed" (an output could not be written, or a full rebuild stopped
// at a module that fails to parse) or "state damaged" (a run after a lost or
// damaged record did not finish: existing outputs are still taken),
// "options <text>", "file <path below the folder>", and "end" closing the
// record of a finished run. The record of a finished run bears the time the
// run began. A record that is not
// whole (a line cut short, other line ends, no state) counts as damaged: the
// next run composes every class anew.
#pragma once

#include "base/DiskInterface.h"
#include "base/Str.h"
#include "base/StringArray.h"

#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <unordered_set>

class OutputRecord {
public:
    // What a run knows of its output folder.
    struct State {
        Str folder;
        bool found = false;
        bool interrupted = false;
        Str recordedOptions;
        Str options;
        // When this run began, and when the run that wrote the record did
        // (0: unknown), in ns since the epoch.
        long long runStart = 0;
        long long recordedRunStart = 0;
        // Path below the folder → entered by this run.
        std::map<std::string, bool> files;
        // The record file is open for appending; this run writes into the
        // folder.
        bool begun = false;
        std::unique_ptr<DiskWriter> appender;
        bool failureShown = false;
        // An output could not be written: the run did not finish its work.
        bool writeFailed = false;
        size_t failedWrites = 0;
        // Recorded files that could not be removed in this run: tried once.
        std::unordered_set<std::string> stuck;
        // No record, but the log of an earlier run: a folder the tool wrote
        // before it kept a record, or whose record was lost. An existing file
        // at an output's name counts as the tool's.
        bool adoptExisting = false;
        // The folder has the log of an earlier run but no record (lost), or
        // a record that cannot be read whole (damaged).
        bool lost = false;
        bool damaged = false;
        // The word of the record's state line.
        std::string recordedState;
        // The open folder, locked against other runs.
        std::unique_ptr<DiskLock> lock;
        // The names in the folder when it was listed (TakeListing).
        std::unique_ptr<std::unordered_set<std::string>> listed;
        // Folder below the output folder → its names (null: unreadable),
        // for IsRecordedButGone.
        std::map<std::string, std::unique_ptr<std::unordered_set<std::string>>> present;
    };

    static constexpr char FileName[] = "mosac.record";

    // Sets the output folder (absolute), locks it against other runs when it
    // exists (waiting for a run that holds it) and reads its record; writes
    // nothing. Opening the same folder again keeps what is known.
    static void Open(Str const& folder);
    // Marks the record "running" before the first file of this run is
    // written (a folder that did not exist when it was opened is made and
    // locked now); false, after an error message, when it cannot be, or
    // when another run wrote a record into a folder that was new to this
    // one: then this run writes nothing into the folder.
    static bool Start();
    static Str const& GetFolder();
    // A record was found in the folder when it was opened.
    static bool Found();
    // The run that wrote the record was stopped before it finished, or could
    // not write an output.
    static bool WasInterrupted();
    // No record was found, but the log of an earlier run was: existing files
    // at the names of outputs count as the tool's.
    static bool TakesExistingFiles();
    // Why the record cannot tell what the last run left (it is lost or
    // damaged), so that every class is composed anew; null when it can.
    static char const* GetLossReason();
    // The options recorded by the last run, and those of this run.
    static Str const& GetRecordedOptions();
    // Takes the time this run begins, on the clock that gives files their
    // times: a source saved after it is newer. Opening a folder keeps it.
    static void MarkRunStart();
    // The time the run that wrote the record began (the record's time); 0
    // when there is no record.
    static long long GetRecordedRunTime();
    // A run that stops before it composes: the outputs still hold what the
    // last composing run made of its sources, so the record keeps that run's
    // time, and an equation or tool newer than it still asks the next run
    // for a rebuild.
    static void KeepRecordedRunTime();
    static void SetOptions(Str const& options);

    // Enters a file into the record before it is written and marks it as
    // made by this run. False, after an error naming the file, when the tool
    // may not write it: it lies outside the folder or behind a link, or an
    // existing file that the record does not hold has its name (in a folder
    // that has the log but lost its record such a file counts as the
    // tool's). Without a folder every path may be written.
    static bool Add(char const* path);
    // Lists the folder once, for a run that is to write many new files into
    // it: until DropListing, a file directly in the folder that was not
    // listed and that this run did not enter is known to be absent. Asking
    // the file system for each name would wait on the folder's lock, which
    // the other threads' new files take.
    static void TakeListing();
    static void DropListing();
    // The status of a path as lstat gives it; false when nothing is there.
    static bool LinkStat(char const* path, struct ::stat& record);

    // The file is in the record / was entered by this run.
    static bool Contains(char const* path);
    static bool IsFromThisRun(char const* path);
    // The record names the file, but it is gone from the folder (deleted
    // since the last run). Each folder is listed once for all the asks.
    static bool IsRecordedButGone(char const* path);
    // Whether a file the record lists whose path begins with the prefix
    // (the parts of a class composed per binding unit: "<dir>/<Class>__")
    // is no longer in the folder.
    static bool IsAnyRecordedButGone(char const* prefix);
    // Records the file, then writes the data and gives it the file's name
    // once whole; mode applies to a new file (an existing one keeps its
    // permissions). False, after an error naming the file and
    // the reason, with the old file untouched, when it was not written.
    static bool Write(char const* path, char const* data, size_t n, mode_t mode = 0666);
    // Outputs that could not be written in this run.
    static size_t GetFailedWrites();
    // The temporary name a file is written under before it is renamed; it
    // fits the file system whenever the name fits.
    static Str TemporaryName(char const* path);
    // The first folder below the output folder on the way to the path that
    // is a symbolic link; empty when there is none.
    static Str GetLinkOnTheWay(char const* path);
    // Sets the modification time (ns since the epoch, negative: now) of a
    // recorded output that is a plain file reached through no link; false
    // for any other path. Without a folder every path may be touched.
    static bool SetTime(char const* path, long long ns);

    // Removes a recorded file (and a temporary left of it) and drops it from
    // the record; a file the record does not name stays, and so do one
    // behind a link and a device, pipe or socket (they are dropped). False,
    // after an error naming the file, when it cannot be removed: it stays in
    // the record, and this run does not try again.
    static bool Remove(char const* path);
    // Removes every recorded file that this run did not make.
    static void RemoveAllButThisRun();
    // The recorded files that this run did not make, as absolute paths.
    static void GetFilesNotFromThisRun(StringArray& paths);

    // The run did not finish its work: the record will say "state failed".
    static void SetFailed();
    // Rewrites the record with "state complete" (or "failed" after a failed
    // write); nothing when this run
    // wrote nothing into the folder. False after an error message when the
    // record could not be written.
    static bool Finish();
    // Forgets everything and releases the lock of the folder.
    static void Reset();
    // Whether this run entered a file other than the log.
    static bool HasEnteredFiles();
    // Leaves a folder that had no record as the run found it: the files
    // this run wrote there (into folders that were there) and the record it
    // started go, and the folder is released. Not for a folder whose
    // existing files the run takes as its own.
    static void Discard();
    // In a folder that had no record: removes the files this run wrote there
    // but the log, and forgets them, the record still open; a run that
    // stops before it writes anything leaves the folder as one that never
    // wrote a class.
    static void RemoveEnteredFiles();

private:
    // Add, giving the path's status as it found it (st_mode 0: no file).
    static bool Add(char const* path, struct ::stat& found);
};
