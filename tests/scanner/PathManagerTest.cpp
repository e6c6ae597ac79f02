/*
 * Tests Lex::PathManager against a small folder tree built in a temporary folder, with its
 * diagnostics sent to an ErrorStream that writes into a string stream. Each test first registers
 * folders through addPath, with or without recursion and kept status records. It then checks the
 * iterators over files and folders, how links are followed, the messages printed on failures, the
 * queries isBelow, inPath and isProtected, and the configure and join steps. The helpers drain an
 * iterator into a vector, and sorted is applied wherever the listing order is not part of the
 * expectation.
 */
#include "scanner/PathManager.h"
#include "../Captured.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// Calls iterate until it returns null; the default pattern ".*" lets every registered file
// through.
Strings files(Lex::PathManager const& pm, char const* pattern = ".*")
{
    Lex::PathIterator it(pattern);
    Strings names;
    while (char const* name = pm.iterate(it))
        names.push_back(name);
    return names;
}

// Same as files, but over the registered folders through iterate_dirs.
Strings dirs(Lex::PathManager const& pm, char const* pattern = ".*")
{
    Lex::PathIterator it(pattern);
    Strings names;
    while (char const* name = pm.iterate_dirs(it))
        names.push_back(name);
    return names;
}

// Takes its argument by value, so the caller's vector stays in listing order.
Strings sorted(Strings names)
{
    std::sort(names.begin(), names.end());
    return names;
}

// A layer folder: b.h, a.h, a.cpp and x/ holding y.h and z/w.h.
class PathManagerTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so out exists before err binds to it and err exists
    // before pm is given it.
    PathManagerTest() : err(out), pm(err)
    {
        tmp.folder("d");
        tmp.file("d/b.h");
        tmp.file("d/a.h");
        tmp.file("d/a.cpp");
        tmp.folder("d/x");
        tmp.file("d/x/y.h");
        tmp.folder("d/x/z");
        tmp.file("d/x/z/w.h");
        // Expected names are built by p from this path, so the listings must join folder and name
        // with exactly one slash.
        d = tmp.path("d");
    }

    std::string p(std::string const& name) const { return d + "/" + name; }

    testutil::TempFolder tmp;
    std::ostringstream out;
    Lex::ErrorStream err;
    Lex::PathManager pm;
    std::string d;
};

TEST_F(PathManagerTest, ListsOneLevelWithoutRecursion)
{
    // Both spellings of the folder, with and without a trailing slash, must give the same
    // single-slash names.
    for (std::string folder : {d, d + "/"}) {
        Lex::PathManager one(err);
        one.addPath(folder.c_str(), nullptr, false, false);
        EXPECT_EQ((Strings{p("a.cpp"), p("a.h"), p("b.h")}), sorted(files(one))) << folder;
        EXPECT_EQ((Strings{p("x")}), dirs(one)) << folder;
    }
    // Nothing is reported for a plain readable folder.
    EXPECT_EQ("", out.str());
}

TEST_F(PathManagerTest, RecursionListsFoldersBeforeTheirSubfolders)
{
    pm.addPath(d.c_str(), nullptr, true, false);
    EXPECT_EQ((Strings{p("a.cpp"), p("a.h"), p("b.h"), p("x/y.h"), p("x/z/w.h")}), sorted(files(pm)));
    // The folder list is compared unsorted: x must come before its subfolder x/z.
    EXPECT_EQ((Strings{p("x"), p("x/z")}), dirs(pm));
}

TEST_F(PathManagerTest, RegisteringAgainOrBelowAddsNothing)
{
    pm.addPath(d.c_str(), nullptr, false, false);
    // The same folder with a trailing slash counts as already registered, so asking for recursion
    // now adds nothing.
    pm.addPath((d + "/").c_str(), nullptr, true, false);
    pm.addPath(p("x").c_str(), nullptr, true, false);
    // Still 3 files and 1 folder, the counts of the first, non-recursive registration.
    EXPECT_EQ(3u, files(pm).size());
    EXPECT_EQ(1u, dirs(pm).size());
}

TEST_F(PathManagerTest, IteratorsFilterAndStartOver)
{
    pm.addPath(d.c_str(), nullptr, true, false);
    EXPECT_EQ((Strings{p("a.h"), p("b.h"), p("x/y.h"), p("x/z/w.h")}), sorted(files(pm, "\\.h$")));
    // The pattern is searched anywhere in the name, not anchored, and only a.cpp contains "a.c".
    EXPECT_EQ((Strings{p("a.cpp")}), files(pm, "a\\.c"));

    Lex::PathIterator it("\\.cpp$");
    EXPECT_EQ(p("a.cpp"), pm.iterate(it));
    // Once no more names match, iterate returns null and the iterator rewinds to position 0.
    EXPECT_EQ(nullptr, pm.iterate(it));
    EXPECT_EQ(0, it.position());
    EXPECT_STREQ(p("a.cpp").c_str(), it.file().name());   // the last match stays
    // The next call starts over from the first registered name.
    EXPECT_EQ(p("a.cpp"), pm.iterate(it));

    it.pattern(nullptr);
    // A null pattern matches every name: the 5 files of the recursive tree.
    EXPECT_EQ(5u, files(pm, nullptr).size());
}

// The unbalanced parenthesis makes the pattern fail to compile; the message goes to standard error
// rather than to out.
TEST_F(PathManagerTest, BadPatternReportsOnceAndMatchesNothing)
{
    pm.addPath(d.c_str(), nullptr, false, false);
    testutil::Captured captured;
    Strings names = files(pm, "(a");
    std::string printed = captured.Err();
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(0u, printed.find("error: RegComp: ")) << printed;
    // Exactly one line is printed while the list is drained.
    EXPECT_EQ(1, std::count(printed.begin(), printed.end(), '\n')) << printed;
}

TEST_F(PathManagerTest, LinksAreFollowedAndDanglingOnesReported)
{
    // Reading the dangling link fails with ENOENT, which is reported as fatal, yet the other
    // entries are still registered.
    std::string dangling = tmp.link("d/gone.h", "nowhere.h");
    // A link to a folder is listed among the folders under its own name.
    tmp.link("d/up", "x");
    pm.addPath(d.c_str(), nullptr, false, false);
    EXPECT_EQ("fatal: SysCall::stat(): " + dangling + ": " + std::strerror(ENOENT) + "\n", out.str());
    EXPECT_EQ((Strings{p("a.cpp"), p("a.h"), p("b.h")}), sorted(files(pm)));
    EXPECT_EQ((Strings{p("up"), p("x")}), sorted(dirs(pm)));
}

// The links point back to x's parent and to their own folders, so a recursive walk that followed
// them would never end.
TEST_F(PathManagerTest, LinkLoopsEnd)
{
    tmp.link("d/x/back", "..");
    tmp.link("d/x/self", ".");
    tmp.link("d/x/z/self", ".");
    pm.addPath(d.c_str(), nullptr, true, false);
    // The files under the looping links are not listed a second time, and nothing is reported.
    EXPECT_EQ((Strings{p("a.cpp"), p("a.h"), p("b.h"), p("x/y.h"), p("x/z/w.h")}), sorted(files(pm)));
    EXPECT_EQ((Strings{p("x"), p("x/back"), p("x/self"), p("x/z"), p("x/z/self")}), sorted(dirs(pm)));
    EXPECT_EQ("", out.str());
}

// The failed opendir gives a fatal line carrying the system error text, then an error line naming
// the folder.
TEST_F(PathManagerTest, MissingFolderReportsTwoLines)
{
    std::string missing = tmp.path("missing");
    pm.addPath(missing.c_str(), nullptr, true, false);
    EXPECT_EQ("fatal: SysCall::opendir(): " + missing + ": " + std::strerror(ENOENT) + "\n"
                  "error: Couldn't open directory `" + missing + "'.\n",
              out.str());
    EXPECT_TRUE(files(pm).empty());
    EXPECT_TRUE(dirs(pm).empty());
}

// The fourth argument true keeps status records, which FileInfoIterator walks without a pattern.
TEST_F(PathManagerTest, KeptStatusRecords)
{
    pm.addPath(d.c_str(), nullptr, true, true);
    Lex::FileInfoIterator it;
    int records = 0, folders = 0;
    while (Lex::FileInfo const* info = pm.iterate(it)) {
        ++records;
        folders += info->is_folder();
    }
    // 7 records: the 5 files plus the 2 folders x and x/z.
    EXPECT_EQ(7, records);
    EXPECT_EQ(2, folders);
    EXPECT_EQ(0, it.position());
}

// isBelow works on the path text: names need not exist, ".." steps are resolved, and the
// comparison respects folder boundaries.
TEST_F(PathManagerTest, BelowAndProtected)
{
    tmp.folder("dd");
    std::string sibling = tmp.file("dd/f.h");
    std::string into = tmp.link("in.h", "d/a.h");
    std::string dangling = tmp.link("later.h", "d/later.h");
    pm.addPath(d.c_str(), nullptr, false, false);

    EXPECT_TRUE(pm.isBelow(p("a.h").c_str()));
    EXPECT_TRUE(pm.isBelow(p("x/not-yet.h").c_str()));       // need not exist
    EXPECT_TRUE(pm.isBelow((d + "/x/../new.h").c_str()));
    EXPECT_FALSE(pm.isBelow(sibling.c_str()));                 // "dd" begins with "d"
    EXPECT_FALSE(pm.isBelow((d + "/../dd/f.h").c_str()));

    Lex::Filename found;
    // inPath follows the link, but found keeps the name as it was given.
    EXPECT_TRUE(pm.inPath(into.c_str(), &found));              // resolves into the folder
    EXPECT_STREQ(into.c_str(), found.name());
    // For a dangling link, found holds the link's target resolved under d.
    EXPECT_TRUE(pm.inPath(dangling.c_str(), &found));          // its link text lies below
    EXPECT_STREQ(p("later.h").c_str(), found.name());

    EXPECT_FALSE(pm.isProtected(p("a.cpp").c_str()));
    // Files outside every registered path count as protected; names inside count as protected only
    // when they match a pattern added with protect.
    EXPECT_TRUE(pm.isProtected(sibling.c_str()));
    EXPECT_FALSE(pm.isProtected(nullptr));
    pm.protect("\\.cpp$");
    EXPECT_TRUE(pm.isProtected(p("a.cpp").c_str()));
    EXPECT_FALSE(pm.isProtected(p("a.h").c_str()));
}

// la and lb point at each other, so resolving either never reaches a real file.
TEST_F(PathManagerTest, LinkChainLoopInLookupEnds)
{
    std::string a = tmp.link("la", "lb");
    tmp.link("lb", "la");
    pm.addPath(d.c_str(), nullptr, false, false);
    // The lookup stops and answers false instead of looping.
    EXPECT_FALSE(pm.isBelow(a.c_str()));
}

TEST_F(PathManagerTest, ConfigureAndJoin)
{
    // "-p" registers x recursively, since x/z/w.h is listed, and "-w" adds a protect pattern; the
    // "-p" entry with two arguments adds nothing that the listing shows.
    pm.configure({{"-p", {p("x")}},
                  {"-d", {tmp.path("out")}},
                  {"-w", {"y\\.h$"}},
                  {"-p", {"ignored", "two arguments"}}});
    EXPECT_EQ((Strings{p("x/y.h"), p("x/z/w.h")}), sorted(files(pm)));
    EXPECT_TRUE(pm.isProtected(p("x/y.h").c_str()));
    EXPECT_FALSE(pm.isProtected(p("x/z/w.h").c_str()));

    Lex::PathManager other(err);
    other.addPath(d.c_str(), nullptr, false, false);
    // join takes over pm's folders and protect patterns.
    other.join(pm);
    EXPECT_EQ(3u, files(other).size());                 // x lies below d: not added
    EXPECT_TRUE(other.isProtected(p("x/y.h").c_str()));

    Lex::PathManager third(err);
    // An empty manager takes over pm's folder together with its recursion.
    third.join(pm);
    EXPECT_EQ((Strings{p("x/y.h"), p("x/z/w.h")}), sorted(files(third)));
}

TEST(PathManager, AddSeparator)
{
    struct Case { char const* text; char const* expected; };
    // A slash is appended only when missing; both an empty string and null give "/".
    Case const cases[] = {{"a", "a/"}, {"a/", "a/"}, {"", "/"}, {nullptr, "/"}};
    for (Case const& c : cases)
        EXPECT_EQ(c.expected, Lex::PathManager::addSeparator(c.text));
}

} // namespace
