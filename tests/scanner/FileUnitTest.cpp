/*
 * Checks how FileUnit resolves a file name through symbolic links to an absolute path, and how its
 * static absolutePath handles relative, absolute, unresolvable and null names.
 */
#include "scanner/FileUnit.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <unistd.h>

namespace {

// Turns an owned result into a string, and a null pointer into "<null>", so null results can be
// compared too.
std::string owned(std::unique_ptr<char[]> text)
{
    return text ? std::string(text.get()) : std::string("<null>");
}

TEST(FileUnit, ResolvesRelativeLinksIntoTheirFolder)
{
    testutil::TempFolder tmp;
    ASSERT_EQ(0, ::mkdir(tmp.path("a").c_str(), 0777));
    ASSERT_EQ(0, ::mkdir(tmp.path("b").c_str(), 0777));
    // The link target is relative, so it is resolved against the link's own folder a, not against
    // the working directory.
    ASSERT_EQ(0, ::symlink("../b/real.h", tmp.path("a/link.h").c_str()));
    // A chain: a/chain.h -> link.h -> ../b/real.h
    ASSERT_EQ(0, ::symlink("link.h", tmp.path("a/chain.h").c_str()));

    Lex::FileUnit unit;
    // name(path) returns the resolved target, while name() keeps the name as it was given.
    EXPECT_EQ(tmp.path("b/real.h"), std::string(unit.name(tmp.path("a/link.h").c_str())));
    EXPECT_EQ(tmp.path("a/link.h"), std::string(unit.name()));
    EXPECT_EQ(tmp.path("b/real.h"), std::string(unit.name(tmp.path("a/chain.h").c_str())));
    EXPECT_TRUE(unit.isFile());

    std::unique_ptr<Lex::Unit> copy(unit.duplicate());
    EXPECT_EQ(tmp.path("b/real.h"), std::string(static_cast<Lex::FileUnit*>(copy.get())->absPath()));
}

TEST(FileUnit, AbsolutePathForms)
{
    char* cwd = ::getcwd(nullptr, 0);
    std::string here = cwd;
    std::free(cwd);

    EXPECT_EQ(here + "/x.h", owned(Lex::FileUnit::absolutePath("x.h")));
    EXPECT_EQ("/x.h", owned(Lex::FileUnit::absolutePath("/x.h")));
    EXPECT_EQ("<null>", owned(Lex::FileUnit::absolutePath("/no/such/folder/x.h")));
    EXPECT_EQ("<null>", owned(Lex::FileUnit::absolutePath(nullptr)));
}

TEST(FileUnit, LinkCycleAndNullNameDoNotHang)
{
    testutil::TempFolder tmp;
    // Two links point at each other; resolving must stop and yield some path inside the folder.
    ASSERT_EQ(0, ::symlink("b.h", tmp.path("a.h").c_str()));
    ASSERT_EQ(0, ::symlink("a.h", tmp.path("b.h").c_str()));

    Lex::FileUnit unit;
    std::string resolved = unit.name(tmp.path("a.h").c_str());
    EXPECT_EQ(0u, resolved.rfind(tmp.path(""), 0));

    EXPECT_EQ(nullptr, unit.name(nullptr));
    EXPECT_EQ(nullptr, unit.absPath());
}

TEST(FileUnit, UnresolvableFolderKeepsTheGivenName)
{
    Lex::FileUnit unit;
    // When the folder does not exist, name returns the given text unchanged.
    EXPECT_STREQ("/no/such/folder/m.h", unit.name("/no/such/folder/m.h"));
}

} // namespace
