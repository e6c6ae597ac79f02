#include "base/OutputRecord.h"

#include "base/File.h"

#include "../Captured.h"
#include "../scanner/TempFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <fcntl.h>

#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using testutil::Exists;

namespace {

TEST(OutputRecord, RecordsWhatItWritesAndSaysWhenTheRunFinished)
{
    testutil::TempFolder out;
    OutputRecord::SetOptions("noline=1");
    OutputRecord::Open(out.path().c_str());
    EXPECT_FALSE(OutputRecord::Found());

    out.folder("b");
    ASSERT_TRUE(OutputRecord::Write(out.path("b/X.h").c_str(), "x\n", 2));
    ASSERT_TRUE(OutputRecord::Write(out.path("A.h").c_str(), "a\n", 2));
    EXPECT_EQ("x\n", testutil::ReadFile(out.path("b/X.h")));
    EXPECT_FALSE(Exists(out.path("b/.X.h.mosa-new")));
    // While the run goes on, the record says so and already names the files.
    EXPECT_EQ("state running\noptions noline=1\nfile b/X.h\nfile A.h\n",
              testutil::ReadFile(out.path("mosac.record")));
    ASSERT_TRUE(OutputRecord::Finish());
    EXPECT_EQ("state complete\noptions noline=1\nfile A.h\nfile b/X.h\nend\n",
              testutil::ReadFile(out.path("mosac.record")));

    OutputRecord::Reset();
    OutputRecord::Open(out.path().c_str());
    EXPECT_TRUE(OutputRecord::Found());
    EXPECT_FALSE(OutputRecord::WasInterrupted());
    EXPECT_EQ(std::string("noline=1"), OutputRecord::GetRecordedOptions().GetBuffer());
    EXPECT_TRUE(OutputRecord::Contains(out.path("b//X.h").c_str()));
    EXPECT_FALSE(OutputRecord::IsFromThisRun(out.path("b/X.h").c_str()));
}

TEST(OutputRecord, AFailedWriteMarksTheRunUnfinished)
{
    testutil::TempFolder out;
    OutputRecord::Open(out.path().c_str());
    EXPECT_FALSE(OutputRecord::Write(out.path("none/X.h").c_str(), "x", 1)) << "the folder is not made here";
    ASSERT_TRUE(OutputRecord::Finish());
    EXPECT_EQ("state failed\noptions \nend\n", testutil::ReadFile(out.path("mosac.record")));
    OutputRecord::Reset();
    OutputRecord::Open(out.path().c_str());
    EXPECT_TRUE(OutputRecord::WasInterrupted());
}

TEST(OutputRecord, ReadsOnlyWholeLinesBelowTheFolder)
{
    testutil::TempFolder out;
    out.file("mosac.record", "state running\noptions o\nfile A.h\nfile ../escape.h\nfile /abs.h\nfile a/../../x\n"
                             "file a..b.h\nfile Cut.h");
    OutputRecord::Open(out.path().c_str());
    EXPECT_TRUE(OutputRecord::WasInterrupted());
    StringArray files;
    OutputRecord::GetFilesNotFromThisRun(files);
    ASSERT_EQ(2, files.GetCount());
    EXPECT_EQ(out.path("A.h"), files[0].GetBuffer());
    EXPECT_EQ(out.path("a..b.h"), files[1].GetBuffer());
}

// The temporaries of recorded files go when the last run was stopped:
// only then can they be the tool's.
TEST(OutputRecord, RemovesOnlyRecordedFilesAndTheirTemporaries)
{
    testutil::TempFolder out;
    out.file("mosac.record", "state running\noptions \nfile Old.h\nfile Kept.h\n");
    out.file("Old.h", "old");
    out.file(".Old.h.mosa-new", "half");
    out.file("Kept.h", "kept");
    out.file("User.h", "the user's");
    OutputRecord::Open(out.path().c_str());
    EXPECT_FALSE(OutputRecord::Remove(out.path("User.h").c_str()));
    OutputRecord::Add(out.path("Kept.h").c_str()); // made again by this run
    OutputRecord::RemoveAllButThisRun();
    EXPECT_FALSE(Exists(out.path("Old.h")));
    EXPECT_FALSE(Exists(out.path(".Old.h.mosa-new")));
    EXPECT_TRUE(Exists(out.path("Kept.h")));
    EXPECT_TRUE(Exists(out.path("User.h")));
    ASSERT_TRUE(OutputRecord::Finish());
    EXPECT_EQ("state complete\noptions \nfile Kept.h\nend\n", testutil::ReadFile(out.path("mosac.record")));
}

TEST(OutputRecord, AReplacedFileKeepsItsPermissionsAndALinkIsReplacedNotFollowed)
{
    testutil::TempFolder out;
    std::string path = out.file("X.sh", "old");
    ASSERT_EQ(0, ::chmod(path.c_str(), 0750));
    std::string target = out.file("target", "must stay");
    ASSERT_EQ(0, ::symlink(target.c_str(), out.path("L.h").c_str()));
    out.file("mosac.record", "state complete\noptions \nfile L.h\nfile X.sh\nend\n");
    OutputRecord::Open(out.path().c_str());
    ASSERT_TRUE(OutputRecord::Write(path.c_str(), "new", 3));
    ASSERT_TRUE(OutputRecord::Write(out.path("L.h").c_str(), "new", 3));
    struct stat record;
    ASSERT_EQ(0, ::stat(path.c_str(), &record));
    EXPECT_EQ(0750u, record.st_mode & 07777);
    EXPECT_EQ("must stay", testutil::ReadFile(target));
    ASSERT_EQ(0, ::lstat(out.path("L.h").c_str(), &record));
    EXPECT_TRUE(S_ISREG(record.st_mode));
}

// What the tool may not write: a file outside the folder, one behind a
// folder that is a link, a device, and an existing file the record does not
// hold. Each is an error naming the file; nothing there changes, and the
// record says the run did not finish its work.
TEST(OutputRecord, RefusedWritesLeaveEveryFileAsItWas)
{
    testutil::TempFolder out;
    testutil::TempFolder elsewhere;
    std::string outside = elsewhere.file("Z.h", "theirs");
    ASSERT_EQ(0, ::symlink(elsewhere.path().c_str(), out.path("unit").c_str()));
    std::string mine = out.file("Calc.h", "mine");
    // A pipe in the place of a recorded output is neither written nor
    // removed, and leaves the record.
    ASSERT_EQ(0, ::mkfifo(out.path("Pipe.h").c_str(), 0666));
    out.file("mosac.record", "state complete\noptions \nfile Pipe.h\nend\n");
    OutputRecord::Open(out.path().c_str());
    ASSERT_TRUE(OutputRecord::Start());
    testutil::Captured captured;
    EXPECT_FALSE(OutputRecord::Write(outside.c_str(), "x", 1));
    EXPECT_FALSE(OutputRecord::Write(out.path("unit/Z.h").c_str(), "x", 1));
    EXPECT_FALSE(OutputRecord::Write(mine.c_str(), "x", 1));
    EXPECT_FALSE(OutputRecord::Add(mine.c_str())) << "an unchanged output is not adopted either";
    EXPECT_FALSE(OutputRecord::Write("/dev/null", "x", 1));
    EXPECT_FALSE(OutputRecord::Write(out.path("Pipe.h").c_str(), "x", 1));
    OutputRecord::RemoveAllButThisRun();
    EXPECT_EQ("mosa++ : error: cannot write file " + outside + ": it lies outside the output folder\n"
              "mosa++ : error: cannot write file " + out.path("unit/Z.h") + ": folder " + out.path("unit") +
                  " is a symbolic link, which mosa++ does not follow\n"
                  "mosa++ : error: cannot write file " + mine +
                  ": a file that mosa++ did not write has its name; it is left as it is\n"
                  "mosa++ : error: cannot write file " + mine +
                  ": a file that mosa++ did not write has its name; it is left as it is\n"
                  "mosa++ : error: cannot write file /dev/null: it is no plain file\n"
                  "mosa++ : error: cannot write file " + out.path("Pipe.h") + ": it is no plain file\n",
              captured.All());
    EXPECT_EQ("theirs", testutil::ReadFile(outside));
    EXPECT_EQ("mine", testutil::ReadFile(mine));
    EXPECT_EQ(6u, OutputRecord::GetFailedWrites());
    ASSERT_TRUE(OutputRecord::Finish());
    EXPECT_TRUE(Exists(out.path("Pipe.h")));
    EXPECT_EQ("state failed\noptions \nend\n", testutil::ReadFile(out.path("mosac.record")));
}

// Names read from one listing: a file there then is found, one made after
// it is never written over, and one this run wrote is asked for again.
TEST(OutputRecord, AListedFolderKnowsItsFilesAndOverwritesNoneMadeSince)
{
    testutil::TempFolder out;
    std::string mine = out.file("Calc.h", "mine");
    OutputRecord::Open(out.path().c_str());
    OutputRecord::TakeListing();
    struct stat record;
    EXPECT_TRUE(OutputRecord::LinkStat(mine.c_str(), record));
    std::string late = out.file("Late.h", "theirs");
    EXPECT_FALSE(OutputRecord::LinkStat(late.c_str(), record)) << "taken as absent, as listed";
    testutil::Captured captured;
    EXPECT_FALSE(OutputRecord::Write(mine.c_str(), "x", 1));
    EXPECT_FALSE(OutputRecord::Write(late.c_str(), "x", 1));
    EXPECT_EQ("mosa++ : error: cannot write file " + mine +
                  ": a file that mosa++ did not write has its name; it is left as it is\n"
                  "mosa++ : error: cannot write file " + late + ": " + strerror(EEXIST) + "\n",
              captured.All());
    EXPECT_EQ("mine", testutil::ReadFile(mine));
    EXPECT_EQ("theirs", testutil::ReadFile(late));
    std::string made = out.path("Made.h");
    ASSERT_TRUE(OutputRecord::Write(made.c_str(), "1", 1));
    EXPECT_TRUE(OutputRecord::LinkStat(made.c_str(), record));
    ASSERT_TRUE(OutputRecord::Write(made.c_str(), "2", 1)) << "written again over its own file";
    EXPECT_EQ("2", testutil::ReadFile(made));
    OutputRecord::DropListing();
    EXPECT_TRUE(OutputRecord::LinkStat(late.c_str(), record));
    OutputRecord::Reset();
}

// A folder with the tool's log but no record was written before the record
// existed, or lost it: its files at output names are the tool's.
TEST(OutputRecord, AFolderWithALogButNoRecordHasItsOutputsTakenOver)
{
    testutil::TempFolder out;
    out.file("mosac.log.xml", "<log>\n</log>\n");
    std::string old = out.file("Calc.h", "old output");
    OutputRecord::Open(out.path().c_str());
    EXPECT_TRUE(OutputRecord::TakesExistingFiles());
    ASSERT_TRUE(OutputRecord::Write(old.c_str(), "new", 3));
    EXPECT_EQ("new", testutil::ReadFile(old));
}

TEST(OutputRecord, ARecordThatCannotBeMarkedRunningLetsNothingBeWritten)
{
    testutil::TempFolder out;
    out.folder("mosac.record");
    OutputRecord::Open(out.path().c_str());
    testutil::Captured captured;
    EXPECT_FALSE(OutputRecord::Start());
    EXPECT_FALSE(OutputRecord::Write(out.path("A.h").c_str(), "a", 1));
    EXPECT_FALSE(Exists(out.path("A.h")));
    EXPECT_EQ("mosa++ : error: cannot write file " + out.path("mosac.record") + ": Is a directory\n",
              captured.All());
}

// A recorded file that cannot be removed stays in the record, so that the
// next run tries again; one behind a folder that became a link is dropped
// and what the link leads to stays, and so is a pipe in its place.
TEST(OutputRecord, RemovalNeverGoesThroughALinkAndAFailureKeepsTheEntry)
{
    testutil::TempFolder out;
    testutil::TempFolder elsewhere;
    std::string theirs = elsewhere.file("B.h", "theirs");
    ASSERT_EQ(0, ::symlink(elsewhere.path().c_str(), out.path("unit").c_str()));
    out.folder("Stuck.h");
    out.file("Stuck.h/inside", "");
    ASSERT_EQ(0, ::mkfifo(out.path("Pipe.h").c_str(), 0666));
    out.file("mosac.record", "state complete\noptions \nfile Pipe.h\nfile Stuck.h\nfile unit/B.h\nend\n");
    OutputRecord::Open(out.path().c_str());
    testutil::Captured captured;
    EXPECT_FALSE(OutputRecord::Remove(out.path("Stuck.h").c_str()));
    EXPECT_FALSE(OutputRecord::Remove(out.path("Stuck.h").c_str())) << "tried once a run, told once";
    EXPECT_TRUE(OutputRecord::Remove(out.path("unit/B.h").c_str()));
    EXPECT_TRUE(OutputRecord::Remove(out.path("Pipe.h").c_str()));
    EXPECT_TRUE(Exists(out.path("Pipe.h")));
    EXPECT_EQ("mosa++ : error: cannot remove file " + out.path("Stuck.h") + ": Is a directory\n", captured.All());
    EXPECT_EQ("theirs", testutil::ReadFile(theirs));
    EXPECT_FALSE(OutputRecord::SetTime(out.path("unit/B.h").c_str(), 0));
    ASSERT_TRUE(OutputRecord::Finish());
    EXPECT_EQ("state complete\noptions \nfile Stuck.h\nend\n", testutil::ReadFile(out.path("mosac.record")));
}

// Only a recorded plain file reached through no link gets a new time; a
// hard link becomes a file of its own first.
TEST(OutputRecord, ATimeIsSetOnRecordedPlainFilesOnly)
{
    testutil::TempFolder out;
    std::string target = out.file("target", "theirs");
    ASSERT_EQ(0, ::symlink(target.c_str(), out.path("Link.cpp").c_str()));
    ASSERT_EQ(0, ::link(target.c_str(), out.path("Hard.cpp").c_str()));
    out.file("Own.cpp", "");
    out.file("mosac.record", "state complete\noptions \nfile Hard.cpp\nfile Link.cpp\nfile Own.cpp\nend\n");
    OutputRecord::Open(out.path().c_str());
    struct stat before;
    ASSERT_EQ(0, ::stat(target.c_str(), &before));
    EXPECT_FALSE(OutputRecord::SetTime(out.path("Link.cpp").c_str(), 1000000000LL));
    EXPECT_FALSE(OutputRecord::SetTime(target.c_str(), 1000000000LL)) << "not recorded";
    EXPECT_TRUE(OutputRecord::SetTime(out.path("Own.cpp").c_str(), 1000000000LL));
    EXPECT_TRUE(OutputRecord::SetTime(out.path("Hard.cpp").c_str(), 1000000000LL));
    struct stat after;
    ASSERT_EQ(0, ::stat(target.c_str(), &after));
    EXPECT_EQ(before.st_mtime, after.st_mtime);
    EXPECT_EQ(1u, after.st_nlink);
    ASSERT_EQ(0, ::stat(out.path("Own.cpp").c_str(), &after));
    EXPECT_EQ(1, after.st_mtime);
    ASSERT_EQ(0, ::stat(out.path("Hard.cpp").c_str(), &after));
    EXPECT_EQ(1, after.st_mtime);
    EXPECT_EQ("theirs", testutil::ReadFile(out.path("Hard.cpp")));
}

// A name that fits the file system has a temporary name that fits too.
TEST(OutputRecord, TheTemporaryNameOfALongNameFits)
{
    testutil::TempFolder out;
    OutputRecord::Open(out.path().c_str());
    std::string longest(NAME_MAX, 'C');
    std::string other = longest.substr(1) + "D";
    Str first = OutputRecord::TemporaryName(out.path(longest).c_str());
    EXPECT_LE(strlen(File::ExtractFileName(first)), static_cast<size_t>(NAME_MAX));
    EXPECT_NE(first, OutputRecord::TemporaryName(out.path(other).c_str()));
    EXPECT_EQ(out.path(".x.h.mosa-new"), OutputRecord::TemporaryName(out.path("x.h").c_str()).GetBuffer());
    ASSERT_TRUE(OutputRecord::Write(out.path(longest).c_str(), "x", 1));
    EXPECT_EQ("x", testutil::ReadFile(out.path(longest)));
}

// An open folder is locked: another run waits for it.
TEST(OutputRecord, AnOpenFolderIsLocked)
{
    testutil::TempFolder out;
    OutputRecord::Open(out.path().c_str());
    int fd = ::open(out.path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    EXPECT_NE(0, ::flock(fd, LOCK_EX | LOCK_NB));
    OutputRecord::Reset();
    EXPECT_EQ(0, ::flock(fd, LOCK_EX | LOCK_NB));
    ::close(fd);
}

} // namespace

TEST(OutputRecord, FinishForgetsFilesThatAreGoneWhereverTheyLay)
{
    testutil::TempFolder out;
    out.file("mosac.record", "state complete\noptions \nfile A.h\nfile Gone.h\nfile b/B.h\nfile b/Gone.h\n"
                             "file c/C.h\nfile d/D.h\nfile Link.h\nend\n");
    out.folder("b");
    out.file("b/B.h", "b");
    out.file("d", "a file where the folder was"); // d/D.h cannot be asked: kept
    ASSERT_EQ(0, ::symlink("nowhere", out.path("Link.h").c_str())); // a dangling link is there
    OutputRecord::Open(out.path().c_str());
    ASSERT_TRUE(OutputRecord::Write(out.path("A.h").c_str(), "a", 1));
    ASSERT_TRUE(OutputRecord::Finish());
    EXPECT_EQ("state complete\noptions \nfile A.h\nfile Link.h\nfile b/B.h\nfile d/D.h\nend\n",
              testutil::ReadFile(out.path("mosac.record")));
}

// A record that cannot be read whole is damaged: the run composes anew and
// takes existing files at its outputs' names; what it still names is the
// tool's to remove. A folder with the log but no record lost its record.
TEST(OutputRecord, ARecordNotReadWholeCountsAsDamaged)
{
    struct Case {
        char const* text;
        char const* reason;
    } const cases[] = {
        {"state complete\noptions \nfile Old.h\nend\n", nullptr},
        {"", "the record of the last run is damaged"},
        {"state complete\r\noptions \r\nfile Old.h\r\n", "the record of the last run is damaged"},
        {"state complete\noptions \nfile Old.h", "the record of the last run is damaged"},
        {"state comp", "the record of the last run is damaged"},
        {"options \nfile Old.h\n", "the record of the last run is damaged"},
        {"state complete\n\x01garbage\nfile Old.h\nend\n", "the record of the last run is damaged"},
        // cut after a whole line: no end
        {"state complete\noptions \nfile Old.h\n", "the record of the last run is damaged"},
        {"state complete\noptions \nend\nfile Old.h\n", "the record of the last run is damaged"},
        // the record a run writes as it begins has no end yet
        {"state running\noptions \nfile Old.h\n", nullptr},
    };
    for (Case const& c : cases) {
        testutil::TempFolder out;
        out.file("mosac.record", c.text);
        out.file("Old.h", "old");
        out.file("Taken.h", "an output of the run the record lost");
        OutputRecord::Open(out.path().c_str());
        char const* reason = OutputRecord::GetLossReason();
        EXPECT_STREQ(c.reason, reason) << c.text;
        EXPECT_EQ(c.reason != nullptr || std::strstr(c.text, "running"), OutputRecord::WasInterrupted()) << c.text;
        EXPECT_EQ(c.reason != nullptr, OutputRecord::Write(out.path("Taken.h").c_str(), "new", 3)) << c.text;
        if (std::strstr(c.text, "file Old.h\n") || std::strstr(c.text, "file Old.h\r\n")) {
            EXPECT_TRUE(OutputRecord::Remove(out.path("Old.h").c_str())) << c.text;
            EXPECT_FALSE(Exists(out.path("Old.h"))) << c.text;
        }
        OutputRecord::Reset();
    }
    testutil::TempFolder lost;
    lost.file("mosac.log.xml", "<log>\n</log>\n");
    OutputRecord::Open(lost.path().c_str());
    EXPECT_STREQ("the record of the last run is lost", OutputRecord::GetLossReason());
    OutputRecord::Reset();
}

// A file at the temporary name of an output stays when the last run
// finished: the output is not written, and the message names the file in
// the way. After a stopped run it is the tool's and gives way.
TEST(OutputRecord, AFileAtATemporaryNameIsLeftUnlessAStoppedRunLeftIt)
{
    for (char const* state : {"complete", "running"}) {
        testutil::TempFolder out;
        std::string const finished = std::string(state) == "complete" ? "end\n" : "";
        out.file("mosac.record", std::string("state ") + state + "\noptions \nfile A.h\n" + finished);
        out.file("A.h", "old");
        out.file(".A.h.mosa-new", "the user's");
        OutputRecord::Open(out.path().c_str());
        testutil::Captured captured;
        bool written = OutputRecord::Write(out.path("A.h").c_str(), "new", 3);
        bool stopped = std::string(state) == "running";
        EXPECT_EQ(stopped, written) << state;
        EXPECT_EQ(stopped ? "new" : "old", testutil::ReadFile(out.path("A.h"))) << state;
        EXPECT_EQ(!stopped, Exists(out.path(".A.h.mosa-new"))) << state;
        if (!stopped) {
            EXPECT_NE(std::string::npos, captured.All().find("has its temporary name " + out.path(".A.h.mosa-new")))
                << captured.All();
        }
        OutputRecord::Reset();
    }
}
