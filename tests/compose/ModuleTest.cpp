/*
 * Tests Module and ParseUnit as ParseProject creates them: how an extension picks a module's type
 * and its declaration or implementation slot, how files of one folder and base name join one
 * module, where a unit's stamp comes from, and how parsing, reading ahead, failed reads and
 * copying behave. Each test writes real files in a TempFolder and catches console output with
 * testutil::Captured, so messages are compared exactly while the project's own error stream is
 * checked apart.
 */
#include "compose/Module.h"

#include "../Captured.h"
#include "../base/VirtualDisk.h"
#include "../scanner/TempFolder.h"

#include "compose/ParseProject.h"
#include "parser/SimpleTU.h"
#include "scanner/FileUnit.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using testutil::TempFolder;

// Each row ties an extension to a type number, the slot its file fills and the implementation
// extension it maps to. "H" and "AH" match their lower-case forms. "ah" maps to "acc", but "acc"
// itself maps to "cpp". "c" and "" get type 0 and neither slot.
TEST(Module, FileTypesAndSlots)
{
    struct Case {
        char const* ext;
        int type;
        bool decl, impl;
        char const* implExt;
    } const cases[] = {
        {"h", 1, true, false, "cpp"},     {"H", 1, true, false, "cpp"},    {"cc", 1, false, true, "cpp"},
        {"cpp", 1, false, true, "cpp"},   {"ah", 2, true, false, "acc"},   {"AH", 2, true, false, "acc"},
        {"acc", 2, false, true, "cpp"},   {"cs", 3, true, false, "cpp"},   {"jak", 4, true, false, "cpp"},
        {"java", 5, true, false, "cpp"},  {"c", 0, false, false, "cpp"},   {"", 0, false, false, "cpp"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.ext);
        FileName file((std::string("A.") + c.ext).c_str());
        EXPECT_EQ(c.type, Module::GetFileType(c.ext));
        EXPECT_EQ(c.decl, Module::IsDeclFile(file));
        EXPECT_EQ(c.impl, Module::IsImplFile(file));
        EXPECT_STREQ(c.implExt, Module::ConvertToImplFileExt(Str(c.ext)));
    }
}

TEST(Module, OneModulePerFolderAndName)
{
    TempFolder tmp;
    tmp.folder("x");
    std::ostringstream errors;
    ParseProject project(errors);

    Module* a = project.AddFile(tmp.path("x/A.h").c_str());
    // AddFile returns the module already holding A.h, so A.cpp fills the implementation slot of
    // that same module instead of making a second one.
    EXPECT_EQ(a, project.AddFile(tmp.path("x/A.cpp").c_str()));
    EXPECT_STREQ("A", a->GetName());
    EXPECT_EQ(1, a->GetType());
    EXPECT_STREQ(tmp.path("x/A.h").c_str(), a->GetDecl().GetPath());
    EXPECT_STREQ(tmp.path("x/A.cpp").c_str(), a->GetImpl().GetPath());
    EXPECT_STREQ(tmp.path("x").c_str(), a->GetFolder());

    // A second declaration is refused; the module keeps its first file.
    EXPECT_EQ(a, project.AddFile(tmp.path("x/A.jak").c_str()));
    EXPECT_STREQ(tmp.path("x/A.h").c_str(), a->GetDecl().GetPath());
    EXPECT_EQ(1, a->GetType());

    // The same folder reached another way is the same module.
    EXPECT_EQ(a, project.AddFile((tmp.path("x") + "/../x/A.h").c_str()));
    // A symbolic link to x reaches the same module, just as "/../x" does, so modules are matched
    // on the folder the path leads to and not on its spelling.
    tmp.link("linked", "x");
    EXPECT_EQ(a, project.AddFile(tmp.path("linked/A.h").c_str()));
    EXPECT_NE(a, project.AddFile(tmp.path("B.h").c_str()));
    // No module kind: a module without a file, still listed.
    Module* other = project.AddFile(tmp.path("x/Other.txt").c_str());
    EXPECT_FALSE(other->GetDecl().HasFile() || other->GetImpl().HasFile());
    EXPECT_EQ(0, other->GetType());
    // Only A, B.h's module and Other exist; each repeated AddFile above found an existing module
    // and added none.
    EXPECT_EQ(3, project.GetModules().GetCount());
    EXPECT_TRUE(project.HasModule(*a));
    // A Module built directly on the project, and not through AddFile, is not one that the project
    // holds.
    Module stranger(project, Str("y"));
    EXPECT_FALSE(project.HasModule(stranger));
}

// The folder is the part before the last separator, and "\\" counts as one. A file right under the
// root gives "" and not "/".
TEST(Module, FolderOfTheGivenPath)
{
    std::ostringstream errors;
    ParseProject project(errors);
    struct Case {
        char const* path;
        char const* folder;
    } const cases[] = {
        {"A.h", ""}, {"/A.h", ""}, {"x/y/B.h", "x/y"}, {"x\\C.h", "x"}, {"/abs/D.h", "/abs"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_STREQ(c.folder, project.AddFile(c.path)->GetFolder());
    }
}

TEST(Module, StampsOfItsFiles)
{
    TempFolder tmp;
    std::string decl = tmp.file("A.h", "class A { };\n");
    testutil::VirtualDisk disk;
    // The virtual disk reports 1000 seconds for the file, and GetStamp returns the time in
    // nanoseconds: 1000 * 10^9. The size 13 is the byte count of "class A { };\n".
    disk.SetSeconds(decl, 1000);
    std::ostringstream errors;
    ParseProject project(errors);
    FileTimeNs const second = 1000000000LL;
    ParseUnit& unit = project.AddFile(decl.c_str())->GetDecl();
    FileTimeNs t = 0;
    long long size = 0;
    ASSERT_TRUE(unit.GetStamp(t, size)) << "asked of the disk";
    EXPECT_EQ(1000 * second, t);
    EXPECT_EQ(13, size);
    // Once a listed stamp is set, GetStamp returns it in place of the disk's, down to the extra 7
    // ns and the size 99.
    unit.SetListedStamp(1500 * second + 7, 99, true);
    ASSERT_TRUE(unit.GetStamp(t, size)) << "the listing's stamp";
    EXPECT_EQ(1500 * second + 7, t);
    EXPECT_EQ(99, size);
    ParseUnit& gone = project.AddFile(tmp.path("Gone.h").c_str())->GetDecl();
    // A file that doesn't exist has no stamp, so GetStamp returns false.
    EXPECT_FALSE(gone.GetStamp(t, size));
}

TEST(Module, ParsesItsFilesThroughTheParser)
{
    TempFolder tmp;
    tmp.file("A.h", "class A {\npublic:\n  int f();\n};\n");
    tmp.file("A.cpp", "int A::f() { return 1; }\n");
    std::ostringstream errors;
    ParseProject project(errors);
    Module* a = project.AddFile(tmp.path("A.h").c_str());
    project.AddFile(tmp.path("A.cpp").c_str());

    testutil::Captured captured;
    // Parse(true) prints each file's name as it is parsed, the declaration first and then the
    // implementation.
    EXPECT_TRUE(a->Parse(true));
    EXPECT_EQ("A.h\nA.cpp\n", captured.All());
    ASSERT_NE(nullptr, a->GetDecl().GetTU());
    ASSERT_NE(nullptr, a->GetImpl().GetTU());
    EXPECT_EQ(1, a->GetDecl().GetTU()->GetClassCount());
    EXPECT_EQ(1, a->GetImpl().GetTU()->GetFuncDefCount());
    ASSERT_NE(nullptr, a->GetDecl().GetUnit());
    EXPECT_NE(0, a->GetDecl().GetUnit()->mtime);
    EXPECT_EQ("", errors.str());
}

// A file read ahead is scanned from what was read, once; the next parse
// reads the file again, and one that cannot be read is not read ahead.
TEST(Module, AParseTakesWhatWasReadAheadOnce)
{
    TempFolder tmp;
    std::string decl = tmp.file("A.h", "class A { };\n");
    std::ostringstream errors;
    ParseProject project(errors);
    Module* a = project.AddFile(decl.c_str());
    ParseUnit& unit = a->GetDecl();
    ASSERT_TRUE(unit.ReadAhead());
    ASSERT_NE(nullptr, unit.GetReadAhead());
    EXPECT_EQ(Str("class A { };\n"), *unit.GetReadAhead());
    // The file is rewritten after the read ahead, so the class count shows which text a parse
    // scanned. The first parse counts 1, from the held copy, and then drops that copy. The second
    // parse reads the disk and counts 2.
    tmp.file("A.h", "class A { }; class B { };\n");
    testutil::Captured captured;
    ASSERT_TRUE(unit.Parse(false));
    EXPECT_EQ(nullptr, unit.GetReadAhead());
    EXPECT_EQ(1, unit.GetTU()->GetClassCount());
    ASSERT_TRUE(unit.Parse(false));
    EXPECT_EQ(2, unit.GetTU()->GetClassCount());

    ParseUnit& gone = project.AddFile(tmp.path("Gone.h").c_str())->GetDecl();
    // A missing file fails to read ahead and leaves nothing held.
    EXPECT_FALSE(gone.ReadAhead());
    EXPECT_EQ(nullptr, gone.GetReadAhead());
    EXPECT_EQ("", captured.All());
}

TEST(Module, FailedParses)
{
    TempFolder tmp;
    tmp.file("B.cpp", "int g() { return 2; }\n");
    tmp.folder("D.h");
    std::ostringstream errors;
    ParseProject project(errors);

    // The declaration cannot be opened, the implementation parses: true.
    Module* b = project.AddFile(tmp.path("B.h").c_str());
    project.AddFile(tmp.path("B.cpp").c_str());
    {
        testutil::Captured captured;
        EXPECT_TRUE(b->Parse(false));
        // The message takes the form path(1) : error:, followed by the system's reason in
        // parentheses. The missing declaration doesn't fail the module, since its implementation
        // parsed.
        EXPECT_EQ(tmp.path("B.h") + "(1) : error: the file cannot be opened (No such file or directory)\n",
                  captured.All());
    }
    EXPECT_EQ(nullptr, b->GetDecl().GetTU());

    // A folder where the file should be is a failed parse with a message.
    errors.str("");
    Module* d = project.AddFile(tmp.path("D.h").c_str());
    {
        testutil::Captured captured;
        EXPECT_FALSE(d->Parse(false));
        EXPECT_NE(std::string::npos,
                  captured.All().find(tmp.path("D.h") + "(1) : error: the module is a folder, not a file"))
            << captured.All();
    }

    // A file whose reading fails halfway: the scan stops, the parse fails.
    errors.str("");
    // The link makes a file whose read fails partway through. That message goes to the project's
    // error stream, not to the console, and no translation unit is kept.
    tmp.link("M.h", "/proc/self/mem");
    Module* m = project.AddFile(tmp.path("M.h").c_str());
    EXPECT_FALSE(m->Parse(false));
    EXPECT_EQ(nullptr, m->GetDecl().GetTU());
    EXPECT_NE(std::string::npos, errors.str().find("stopped before the end of the file")) << errors.str();

    // No file at all.
    Module empty(project, Str(""));
    EXPECT_FALSE(empty.Parse(false));
}

TEST(Module, CopySharesFilesButNoParseResult)
{
    TempFolder tmp;
    tmp.file("A.h", "class A { };\n");
    std::ostringstream errors;
    ParseProject project(errors);
    Module* a = project.AddFile(tmp.path("A.h").c_str());
    ASSERT_TRUE(a->Parse(false));

    // The copy has the same name, type and file paths, but its units get new IDs and start
    // unparsed. Its own parse builds a translation unit apart from the original's.
    Module copy(*a);
    EXPECT_STREQ("A", copy.GetName());
    EXPECT_EQ(1, copy.GetType());
    EXPECT_STREQ(a->GetDecl().GetPath(), copy.GetDecl().GetPath());
    EXPECT_FALSE(copy.GetImpl().HasFile());
    EXPECT_EQ(nullptr, copy.GetDecl().GetTU());
    EXPECT_NE(a->GetDecl().GetID(), copy.GetDecl().GetID());
    EXPECT_TRUE(copy.Parse(false));
    EXPECT_NE(a->GetDecl().GetTU(), copy.GetDecl().GetTU());
}
