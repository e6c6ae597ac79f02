/*
 * Checks Location comparison and printing, and Filename's shared, counted bodies: equality by
 * name, a separate body on rename, the rules for path and absoluteness, and how copies in vectors
 * and ObjArrays share one body.
 */
#include "scanner/Array.h"
#include "scanner/Location.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

template <class T>
std::string printed(T const& p)
{
    std::ostringstream os;
    p.print(os);
    return os.str();
}

TEST(Location, EmptyAndSetLocationsCompare)
{
    Lex::Location empty, other_empty;
    Lex::Location a3(Lex::Filename("a.h"), 3), a7(Lex::Filename("a.h"), 7);
    Lex::Location again3(Lex::Filename("a.h"), 3), b3(Lex::Filename("b.h"), 3);

    EXPECT_EQ(0, empty.line());
    EXPECT_EQ("", printed(empty));
    EXPECT_TRUE(empty == other_empty);
    // An empty location sorts before any set one and prints as nothing.
    EXPECT_TRUE(empty < a3);
    EXPECT_FALSE(a3 < empty);
    EXPECT_FALSE(empty == a3);

    EXPECT_TRUE(a3 == again3);
    EXPECT_TRUE(a3 < a7);
    EXPECT_FALSE(a7 < a3);
    // Locations in different files are unordered: neither a3 < b3 nor b3 < a3 holds.
    EXPECT_FALSE(a3 < b3);
    EXPECT_FALSE(b3 < a3);
    EXPECT_EQ("u.h:12", printed(Lex::Location(Lex::Filename("u.h"), 12)));
}

TEST(Filename, SharingAndRenaming)
{
    Lex::Filename a("x.h"), b("x.h"), empty;
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == empty);
    EXPECT_TRUE(empty == Lex::Filename());

    Lex::Filename c;
    c = a;
    // Assignment shares the body and raises its count to 2. Renaming c gives c a body of its own
    // and drops a's count back to 1.
    EXPECT_EQ(a.data(), c.data());
    EXPECT_EQ(2, a.data()->count());
    c.name("y.h");
    EXPECT_STREQ("x.h", a.name());
    EXPECT_STREQ("y.h", c.name());
    EXPECT_EQ(1, a.data()->count());

    // Self-assignment and renaming from the handle's own text keep the body alive.
    c = c;
    EXPECT_STREQ("y.h", c.name());
    c.name(c.name());
    EXPECT_STREQ("y.h", c.name());
}

TEST(Filename, PathAndAbsoluteness)
{
    EXPECT_STREQ("a/b", Lex::Filename("a/b/c.h").path());
    // path() is the text before the last slash, except that a file at the root keeps the slash; a
    // backslash is not a separator here.
    EXPECT_STREQ("/", Lex::Filename("/c.h").path());
    EXPECT_STREQ("", Lex::Filename("c.h").path());
    EXPECT_STREQ("a\\b", Lex::Filename("a\\b/c.h").path());

    for (char const* abs : {"/x", "\\x", "C:/x", "c:\\x"})
        EXPECT_TRUE(Lex::Filename(abs).is_absolute()) << abs;
    // A drive letter needs a slash or backslash after it, and a digit is no drive letter.
    for (char const* rel : {"x/y", "C:", "1:/x"})
        EXPECT_FALSE(Lex::Filename(rel).is_absolute()) << rel;
}

TEST(Location, CopiesShareTheFilenameAndASetLocationIsNeverEmpty)
{
    Lex::Filename f("f.h");
    std::vector<Lex::Location> copies(2, Lex::Location(f, 1));
    EXPECT_EQ(f.data(), copies[1].filename().data());
    // The table of file names keeps the name for good; copies take no
    // reference of their own.
    EXPECT_EQ(2, f.data()->count());
    copies.clear();
    EXPECT_EQ(2, f.data()->count());
    EXPECT_STREQ("f.h", Lex::Location(f, 1).filename().name());

    // Set up with no file name, a location still differs from an empty one.
    Lex::Location nameless(Lex::Filename(), 0), none;
    EXPECT_FALSE(nameless.empty());
    EXPECT_FALSE(nameless == none);
    EXPECT_TRUE(none < nameless);
    // setup with no name turns the empty location into a set one that equals nameless.
    none.setup(Lex::Filename(), 0);
    EXPECT_TRUE(nameless == none);
}

TEST(Filename, ACopyInAnArraySharesTheBody)
{
    Lex::ObjArray<Lex::Filename> names;
    names.Add(Lex::Filename("a"));
    Lex::ObjArray<Lex::Filename> copy(names);
    EXPECT_STREQ("a", copy[0].name());
    // Copying the array copies the Filename handle, which shares the body, so the count is 2.
    EXPECT_EQ(2, names[0].data()->count());
}

} // namespace
