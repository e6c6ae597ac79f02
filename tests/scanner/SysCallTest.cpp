/*
 * Tests the SysCall wrappers around POSIX file, folder, link and time calls. Each wrapper takes an
 * optional ErrorSink. On failure it returns its failure value and, only when a sink is given,
 * writes one line in the form that fatal builds. The tests work inside a TempFolder, so every
 * file, folder and link they make is removed when the test ends. Other tests check a create,
 * write, stat and read round trip, folder listings without dot entries, reading links against
 * buffer capacity, paths resolved through links, file times and rewriting of path separators.
 */
#include "scanner/ErrorStream.h"
#include "scanner/SysCall.h"
#include "../Captured.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using Lex::SysCall;

// Builds the expected report line. For open on a missing path it gives "fatal: SysCall::open(): ",
// the path, ": ", strerror(ENOENT) and a newline.
std::string fatal(char const* call, std::string const& argument, int err)
{
    return "fatal: SysCall::" + std::string(call) + "(): " + argument + ": " + std::strerror(err) + "\n";
}

TEST(SysCall, FailuresReportOneFatalLineOnlyWithSink)
{
    testutil::TempFolder tmp;
    std::string missing = tmp.path("missing.h");
    std::string existing = tmp.folder("there");
    Lex::FileInfo info{};
    char buf[8];

    struct Case {
        char const* call;
        std::string argument;
        int err;
        // Each case's lambda makes one failing call with the given sink and returns true when the
        // call reports failure. The shared info and buf serve the calls that need an output
        // argument.
        bool (*fails)(Lex::ErrorSink*, std::string const&, Lex::FileInfo&, char*);
    };
    std::vector<Case> const cases = {
        {"open", missing, ENOENT,
         [](Lex::ErrorSink* s, std::string const& p, Lex::FileInfo&, char*) {
             return SysCall::open(p.c_str(), O_RDONLY, s) == -1;
         }},
        {"close", "9999", EBADF,
         [](Lex::ErrorSink* s, std::string const&, Lex::FileInfo&, char*) { return !SysCall::close(9999, s); }},
        {"read", "-1", EBADF,
         [](Lex::ErrorSink* s, std::string const&, Lex::FileInfo&, char* b) {
             return SysCall::read(-1, b, 8, s) == -1;
         }},
        {"write", "-1", EBADF,
         [](Lex::ErrorSink* s, std::string const&, Lex::FileInfo&, char* b) {
             return SysCall::write(-1, b, 8, s) == -1;
         }},
        {"chdir", missing, ENOENT,
         [](Lex::ErrorSink* s, std::string const& p, Lex::FileInfo&, char*) { return !SysCall::chdir(p.c_str(), s); }},
        {"stat", missing, ENOENT,
         [](Lex::ErrorSink* s, std::string const& p, Lex::FileInfo& i, char*) {
             return !SysCall::stat(p.c_str(), i, s);
         }},
        {"fstat", "-1", EBADF,
         [](Lex::ErrorSink* s, std::string const&, Lex::FileInfo& i, char*) { return !SysCall::fstat(-1, i, s); }},
        {"mkdir", existing, EEXIST,
         [](Lex::ErrorSink* s, std::string const& p, Lex::FileInfo&, char*) { return !SysCall::mkdir(p.c_str(), s); }},
        {"opendir", missing, ENOENT,
         [](Lex::ErrorSink* s, std::string const& p, Lex::FileInfo&, char*) {
             return SysCall::opendir(p.c_str(), s) == nullptr;
         }},
        {"fopen", missing, ENOENT,
         [](Lex::ErrorSink* s, std::string const& p, Lex::FileInfo&, char*) {
             return SysCall::fopen(p.c_str(), "r", s) == nullptr;
         }},
        {"readlink", missing, ENOENT,
         [](Lex::ErrorSink* s, std::string const& p, Lex::FileInfo&, char* b) {
             return SysCall::readlink(p.c_str(), b, 8, s) == nullptr;
         }},
    };
    for (Case const& c : cases) {
        std::ostringstream out;
        Lex::ErrorStream stream(out);
        EXPECT_TRUE(c.fails(&stream, c.argument, info, buf)) << c.call;
        // The argument in the report is the path for calls that take a path and the descriptor
        // number for calls that take a descriptor.
        EXPECT_EQ(fatal(c.call, c.argument, c.err), out.str());
        // The second run passes no sink: the call must still fail, and there is no stream for it
        // to write to.
        EXPECT_TRUE(c.fails(nullptr, c.argument, info, buf)) << c.call;
    }
}

TEST(SysCall, CallsWithoutArgumentLeaveItOut)
{
    std::ostringstream out;
    Lex::ErrorStream stream(out);
    char buf[1];
    // A one-byte buffer cannot hold the working directory path, so getcwd fails with ERANGE. With
    // no argument to show, the report ends right after the call name.
    EXPECT_EQ(nullptr, SysCall::getcwd(buf, sizeof buf, &stream));
    EXPECT_EQ(std::string("fatal: SysCall::getcwd(): ") + std::strerror(ERANGE) + "\n", out.str());

    std::vector<char> cwd(4096);
    EXPECT_EQ(cwd.data(), SysCall::getcwd(cwd.data(), cwd.size(), &stream));
    // With a null output pointer, time still returns the current time, which is positive.
    EXPECT_GT(SysCall::time(nullptr, &stream), 0);
}

TEST(SysCall, OpenCreatesWithReadWriteModeAndFilesRoundTrip)
{
    testutil::TempFolder tmp;
    std::string path = tmp.path("new.txt");
    // The umask is pinned to 022 so the resulting mode is known: read-write for all (0666) less
    // 022 gives the 0644 checked below. The old mask is put back at once.
    mode_t old = ::umask(022);
    int fd = SysCall::open(path.c_str(), O_CREAT | O_WRONLY, nullptr);
    ::umask(old);
    ASSERT_GE(fd, 0);
    char text[] = "hello";
    EXPECT_EQ(5, SysCall::write(fd, text, 5, nullptr));
    EXPECT_TRUE(SysCall::close(fd, nullptr));

    Lex::FileInfo info{};
    ASSERT_TRUE(SysCall::stat(path.c_str(), info, nullptr));
    // Only the permission bits are compared; the file type bits are masked off.
    EXPECT_EQ(mode_t(0644), info.st_mode & 0777);
    EXPECT_FALSE(info.is_folder());
    EXPECT_EQ(5, info.file_size());

    fd = SysCall::open(path.c_str(), O_RDONLY, nullptr);
    char back[8] = {};
    EXPECT_EQ(5, SysCall::read(fd, back, sizeof back, nullptr));
    EXPECT_STREQ("hello", back);
    EXPECT_TRUE(SysCall::close(fd, nullptr));

    EXPECT_TRUE(SysCall::remove(path.c_str()));
    // A second remove of the same path fails because the file is already gone.
    EXPECT_FALSE(SysCall::remove(path.c_str()));
}

TEST(SysCall, ReaddirSkipsDotEntries)
{
    testutil::TempFolder tmp;
    std::string empty = tmp.folder("empty");
    DIR* dir = SysCall::opendir(empty.c_str(), nullptr);
    ASSERT_NE(nullptr, dir);
    // The empty folder still holds "." and "..", so a null first result shows that readdir skips
    // them.
    EXPECT_EQ(nullptr, SysCall::readdir(dir, nullptr));
    EXPECT_TRUE(SysCall::closedir(dir, nullptr));

    tmp.file("b.h");
    tmp.file("a.h");
    dir = SysCall::opendir(tmp.path().c_str(), nullptr);
    ASSERT_NE(nullptr, dir);
    std::vector<std::string> names;
    while (char const* name = SysCall::readdir(dir, nullptr))
        names.push_back(name);
    EXPECT_TRUE(SysCall::closedir(dir, nullptr));
    // The system does not fix the listing order, so the names are sorted before comparing.
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{"a.h", "b.h", "empty"}), names);
}

TEST(SysCall, ListdirGivesEachEntryWithWhetherItIsAPlainFile)
{
    testutil::TempFolder tmp;
    tmp.folder("d");
    tmp.file("d/a.h");
    tmp.folder("d/sub");
    ASSERT_TRUE(SysCall::createlink(tmp.path("d/link.h").c_str(), "a.h"));
    std::vector<std::pair<std::string, bool>> seen;
    // errno is set to a nonzero value first, so a zero after listdir shows the listing ran to its
    // end and did not leave an earlier error standing.
    errno = EINVAL;
    ASSERT_TRUE(SysCall::listdir(
        tmp.path("d").c_str(), [&](char const* name, bool regular) { seen.emplace_back(name, regular); }, nullptr));
    EXPECT_EQ(0, errno) << "a listing read to its end";
    std::sort(seen.begin(), seen.end());
    // Only a.h is flagged true. The link to a.h and the folder are both reported as not plain, so
    // the flag does not follow links.
    EXPECT_EQ((std::vector<std::pair<std::string, bool>>{{"a.h", true}, {"link.h", false}, {"sub", false}}), seen);

    std::ostringstream out;
    Lex::ErrorStream err(out);
    bool called = false;
    EXPECT_FALSE(SysCall::listdir(tmp.path("missing").c_str(), [&](char const*, bool) { called = true; }, &err));
    // When the folder cannot be opened, the callback never runs and the report names opendir.
    EXPECT_FALSE(called);
    EXPECT_EQ(fatal("opendir", tmp.path("missing"), ENOENT), out.str());
}

TEST(SysCall, LinksAreMadeAndReadWithinCapacity)
{
    testutil::TempFolder tmp;
    std::string link = tmp.path("l");
    EXPECT_TRUE(SysCall::createlink(link.c_str(), "abc"));      // dangling target is fine
    EXPECT_FALSE(SysCall::createlink(link.c_str(), "other"));   // link exists

    char buf[16];
    std::memset(buf, 'x', sizeof buf);
    // buf is prefilled with 'x', so reading back "abc" shows that readlink adds the terminator
    // itself.
    EXPECT_EQ(buf, SysCall::readlink(link.c_str(), buf, sizeof buf, nullptr));
    EXPECT_STREQ("abc", buf);
    std::string plain = tmp.file("plain");
    // A plain file is not a link, so readlink fails.
    EXPECT_EQ(nullptr, SysCall::readlink(plain.c_str(), buf, sizeof buf, nullptr));

    // A 4095-character text fits a 4096-byte buffer with its terminator; a
    // buffer one byte smaller fails without writing past its end.
    std::string longText(4095, 'a');
    std::string longLink = tmp.path("long");
    ASSERT_TRUE(SysCall::createlink(longLink.c_str(), longText.c_str()));
    std::vector<char> big(4097, 'x');
    ASSERT_EQ(big.data(), SysCall::readlink(longLink.c_str(), big.data(), 4096, nullptr));
    EXPECT_EQ(longText, std::string(big.data()));
    // The byte just past the 4096 that were offered stays untouched.
    EXPECT_EQ('x', big[4096]);

    std::fill(big.begin(), big.end(), 'x');
    std::ostringstream out;
    Lex::ErrorStream stream(out);
    EXPECT_EQ(nullptr, SysCall::readlink(longLink.c_str(), big.data(), 4095, &stream));
    EXPECT_EQ(fatal("readlink", longLink, ENAMETOOLONG), out.str());
    // A 4095-byte buffer leaves no room for the terminator after 4095 characters, so the call
    // fails with ENAMETOOLONG and big[4095] is never written.
    EXPECT_EQ('x', big[4095]);

    // A 4096-character text is either refused by the system or not read.
    std::string tooLong(4096, 'b');
    std::string tooLongLink = tmp.path("toolong");
    // The system may refuse a 4096-character link text, so the read is checked only when creation
    // succeeded. A 4096-byte buffer has no room for the terminator of such a text.
    if (SysCall::createlink(tooLongLink.c_str(), tooLong.c_str())) {
        EXPECT_EQ(nullptr, SysCall::readlink(tooLongLink.c_str(), big.data(), 4096, nullptr));
    }

    // Read into a string, a link text of any length comes whole.
    std::string text;
    EXPECT_TRUE(SysCall::readlink(longLink.c_str(), text, nullptr));
    EXPECT_EQ(longText, text);
    std::ostringstream noLink;
    Lex::ErrorStream noLinkStream(noLink);
    EXPECT_FALSE(SysCall::readlink(plain.c_str(), text, &noLinkStream));
    // On a file that is not a link, the string overload fails with EINVAL and reports under the
    // name readlink.
    EXPECT_EQ(fatal("readlink", plain, EINVAL), noLink.str());
}

TEST(SysCall, LinkedPathIsSeenFromTheLinksFolder)
{
    struct {
        char const* link;
        char const* text;
        char const* path;
    } const cases[] = {
        {"a/b/l.h", "../c/x.h", "a/b/../c/x.h"},
        {"a/b/l.h", "/abs/x.h", "/abs/x.h"},
        {"l.h", "x.h", "x.h"},
        {"/l.h", "x.h", "/x.h"},
    };
    // The link text is taken relative to the link's own folder. For a/b/l.h pointing at ../c/x.h,
    // the folder a/b/ is prefixed unchanged, giving a/b/../c/x.h. An absolute text is returned as
    // is, and a link with no folder part leaves the text alone.
    for (auto const& c : cases)
        EXPECT_EQ(c.path, SysCall::linkedPath(c.link, c.text)) << c.link << " -> " << c.text;
}

TEST(SysCall, SetFileTime)
{
    testutil::TempFolder tmp;
    std::string path = tmp.file("f");
    time_t t = 1000000000;
    EXPECT_TRUE(SysCall::SetFileTime(path.c_str(), t, false));
    Lex::FileInfo info{};
    ASSERT_TRUE(SysCall::stat(path.c_str(), info, nullptr));
    // mod_time gives back exactly the seconds that were set.
    EXPECT_EQ(t, info.mod_time());

    std::string missing = tmp.path("missing");
    testutil::Captured captured;
    EXPECT_FALSE(SysCall::SetFileTime(missing.c_str(), t, false));
    std::string printed = captured.All();
    // The text from ctime ends with its own newline, so the expected line carries that newline
    // before " failed: ". The number that follows is errno, here ENOENT.
    EXPECT_EQ("utime " + std::string(std::ctime(&t)) + " failed: " + std::to_string(ENOENT) + "\n", printed);

    // A time ctime cannot render prints as seconds.
    time_t huge = LONG_MAX;
    // This makes sure ctime really returns null for LONG_MAX here, so the fallback path is the one
    // being tested.
    ASSERT_EQ(nullptr, std::ctime(&huge));
    captured.Clear();
    EXPECT_FALSE(SysCall::SetFileTime(missing.c_str(), huge, false));
    printed = captured.All();
    EXPECT_EQ("utime " + std::to_string(huge) + " failed: " + std::to_string(ENOENT) + "\n", printed);
}

TEST(SysCall, PathSeparators)
{
    char text[] = "a\\b\\c/d";
    SysCall::MakeUnixPath(text);
    EXPECT_STREQ("a/b/c/d", text);
    // A null path is accepted and changes nothing.
    SysCall::MakeUnixPath(nullptr);
    char dos[] = "a/b\\c";
    SysCall::MakeDosPath(dos);
    // MakeDosPath leaves this text exactly as it was, forward slash included.
    EXPECT_STREQ("a/b\\c", dos);
}

} // namespace
