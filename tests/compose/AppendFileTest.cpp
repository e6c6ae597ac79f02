/*
 * Checks how layer files that are not composed are joined into the output folder. Each layer's
 * copy of a file is appended in stack order behind a header that names its source in a form chosen
 * by the file kind. The result is written only when its bytes differ, so an unchanged output keeps
 * its old modification time. The AppendFiles fixture builds src with layers A and B and an
 * equation p, and loads a fresh LayerStack for each run. It points -o at out and captures what
 * each pass prints. Other tests cover copy files, clashes with composed classes, unreadable
 * sources, unwritable targets and the joining of equation files under -eq and -eqonly.
 */
#include "compose/AppendFile.h"

#include "base/Config.h"
#include "base/ErrorLog.h"
#include "base/OutputRecord.h"
#include "compose/DerivativeLayers.h"
#include "compose/Layer.h"
#include "compose/LayerStack.h"
#include "compose/OutputNames.h"
#include "compose/TransformedModule.h"

#include "../Captured.h"
#include "CommandLine.h"

#include "../scanner/TempFolder.h"
#include "../RunConfig.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <sys/stat.h>
#include <utime.h>
#include <vector>

using testutil::ReadFile;
using testutil::TempFolder;

namespace {

using testutil::SetCommandLine;
using testutil::MTime;
using testutil::Exists;

// Gives the file a modification time far enough in the past that a rewrite
// shows.
time_t Age(std::string const& path)
{
    // 1000 seconds back, so a rewrite during the test gives a time that plainly differs from the
    // one returned.
    time_t old = time(nullptr) - 1000;
    utimbuf times{old, old};
    EXPECT_EQ(0, ::utime(path.c_str(), &times)) << path;
    return old;
}

// Layers A (bottom) and B below src, composed into out.
class AppendFiles : public testing::Test {
protected:
    void SetUp() override
    {
        dir.folder("src");
        dir.folder("src/A");
        dir.folder("src/B");
        dir.folder("out");
        // The equation lists the layers bottom first: A, then B.
        dir.file("src/p.equation", "A\nB\n");
    }
    // Resets the process-wide command line, so the next test does not inherit these options.
    void TearDown() override { SetCommandLine({"x"}); }

    // Loads the equation into a new stack with the options (-o=out unless
    // another output is asked for); the stack lives until the next call.
    LayerStack& Load(std::vector<std::string> options = {})
    {
        // An option of its own starting with -o= wins. With noOut set no output folder is passed
        // at all, which the -eq tests need for their src/.output.p folder.
        bool hasOut = false;
        for (auto const& option : options)
            hasOut = hasOut || option.compare(0, 3, "-o=") == 0;
        if (!hasOut && !noOut)
            options.push_back("-o=" + dir.path("out"));
        options.push_back(dir.path("src/p"));
        SetCommandLine(options);
        stack.reset(new LayerStack(testutil::RunConfig()));
        // What loading prints is kept, so a failed load shows its messages in the expectation.
        testutil::Captured captured;
        bool ok = stack->LoadEquation(dir.path("src/p").c_str());
        std::string printed = captured.All();
        ErrorLog::CloseLogFile(); // the log must not outlive the test's folder
        EXPECT_TRUE(ok) << printed;
        return *stack;
    }

    // One append pass over a fresh stack; what it printed.
    std::string Run(std::vector<std::string> options = {})
    {
        LayerStack& s = Load(options);
        testutil::Captured captured;
        s.TransformNonSourceFiles();
        return captured.All();
    }

    std::string Out(std::string const& name) { return dir.path("out/" + name); }

    TempFolder dir;
    std::unique_ptr<LayerStack> stack;
    bool noOut = false;
};

// The stack's layer names from index 0 up, joined by spaces, such as "X Y A B" once equation
// layers are imported below A and B.
std::string Layers(LayerStack& stack)
{
    std::string text;
    for (int i = 0; i < stack.GetCount(); ++i)
        text += std::string(i ? " " : "") + stack[i]->m_LayerName.GetBuffer();
    return text;
}

} // namespace

TEST_F(AppendFiles, LayersAreConcatenatedAndAnUnchangedResultKeepsItsTime)
{
    dir.file("src/A/notes.txt", "lower\n");
    dir.file("src/B/notes.txt", "upper\n");

    // Each layer's file is announced in stack order, and the summary counts one output file,
    // changed because it is new.
    EXPECT_EQ("appending file A/notes.txt\nappending file B/notes.txt\n1 files appended (1 changed)\n", Run());
    // Text files get no header, so the output is the bare concatenation.
    EXPECT_EQ("lower\nupper\n", ReadFile(Out("notes.txt")));

    time_t old = Age(Out("notes.txt"));
    // The same bytes on the second pass: the file counts as unchanged and is not rewritten, so the
    // aged time survives.
    EXPECT_EQ("appending file A/notes.txt\nappending file B/notes.txt\n1 files appended (0 changed)\n", Run());
    EXPECT_EQ("lower\nupper\n", ReadFile(Out("notes.txt")));
    EXPECT_EQ(old, MTime(Out("notes.txt")));

    // One more byte in the higher layer's file: changed, with a new time.
    dir.file("src/B/notes.txt", "upper!\n");
    EXPECT_EQ("appending file A/notes.txt\nappending file B/notes.txt\n1 files appended (1 changed)\n", Run());
    EXPECT_EQ("lower\nupper!\n", ReadFile(Out("notes.txt")));
    EXPECT_NE(old, MTime(Out("notes.txt")));
}

TEST_F(AppendFiles, HeadersNameTheSourceByKind)
{
    struct Case {
        char const* path;
        bool noLine;
        char const* header;
    };
    // C and C++ sources and headers get a newline and a #line directive, whatever the case of the
    // extension ("x.CC"), and -noline comments it out with //. Makefiles carry it behind "# src:
    // ". Resource files always get the // form. Backslashes in Windows paths become slashes. Text,
    // HTML and grammar files get no header.
    Case const cases[] = {
        {"/l/Foo.cpp", false, "\n#line 1 \"/l/Foo.cpp\"\n"},
        {"/l/Foo.cpp", true, "\n//#line 1 \"/l/Foo.cpp\"\n"},
        {"/l/x.c", false, "\n#line 1 \"/l/x.c\"\n"},
        {"/l/x.c", true, "\n//#line 1 \"/l/x.c\"\n"},
        {"/l/x.CC", false, "\n#line 1 \"/l/x.CC\"\n"},
        {"/l/x.h", false, "\n#line 1 \"/l/x.h\"\n"},
        {"/l/x.hpp", true, "\n//#line 1 \"/l/x.hpp\"\n"},
        {"/l/rules.mk", false, "\n# src: #line 1 \"/l/rules.mk\"\n"},
        {"/l/rules.mk", true, "\n# src: //#line 1 \"/l/rules.mk\"\n"},
        {"/l/app.rc", false, "\n//#line 1 \"/l/app.rc\"\n"},
        {"/l/app.rc2", true, "\n//#line 1 \"/l/app.rc2\"\n"},
        {"/l/app.rcinc", false, "\n//#line 1 \"/l/app.rcinc\"\n"},
        {"C:\\src\\l\\Foo.cpp", false, "\n#line 1 \"C:/src/l/Foo.cpp\"\n"},
        {"/l/notes.txt", false, ""},
        {"/l/page.html", true, ""},
        {"/l/grammar.g", false, ""},
        // A comment to the equation's reader, which tells mistakes at the
        // layer's own file.
        {"/l/sub.equation", false, "\n#line 1 \"/l/sub.equation\"\n"},
        {"/l/sub.equation", true, ""},
    };
    for (Case const& c : cases)
        EXPECT_EQ(c.header, std::string(AppendFile::GetHeader(c.path, c.noLine).GetBuffer()))
            << c.path << (c.noLine ? " -noline" : "");
}

TEST_F(AppendFiles, ImplementationFilesBeginWithTheirHeader)
{
    // A header beside its implementation is appended too, not composed.
    dir.file("src/B/Util.h", "int util();\n");
    dir.file("src/B/Util.cpp", "int util() { return 1; }\n");

    // Both files are appended, not composed, and each is counted as changed because both are new.
    std::string printed = Run();
    EXPECT_NE(std::string::npos, printed.find("appending file B/Util.cpp\n"));
    EXPECT_NE(std::string::npos, printed.find("appending file B/Util.h\n"));
    EXPECT_NE(std::string::npos, printed.find("2 files appended (2 changed)\n"));
    // The implementation starts with its own header pointing at the source in layer B.
    EXPECT_EQ("\n#line 1 \"" + dir.path("src/B/Util.cpp") + "\"\nint util() { return 1; }\n",
              ReadFile(Out("Util.cpp")));

    // A second pass with -noline rewrites the header with the directive commented out.
    Run({"-noline"});
    EXPECT_EQ("\n//#line 1 \"" + dir.path("src/B/Util.h") + "\"\nint util();\n", ReadFile(Out("Util.h")));
}

TEST_F(AppendFiles, FilesOfAComposedClassAreErrors)
{
    dir.file("src/B/Bar.cpp", "raw implementation\n");
    dir.file("src/B/Bar.h", "raw header\n");
    dir.file("src/B/Barn.cpp", "other\n");
    dir.file("out/Bar.cpp", "composed implementation\n");
    dir.file("out/Bar.h", "composed header\n");
    time_t old = Age(Out("Bar.h"));
    Age(Out("Bar.cpp"));

    LayerStack& s = Load();
    TransformedModule bar(s);
    // Registering Bar as a composed class gives it the output names Bar.cpp and Bar.h, so the
    // plain files of those names in layer B clash with it.
    s.AddComposedClass("Bar", bar);
    testutil::Captured captured;
    // The check fails on the clash before any append runs.
    EXPECT_FALSE(OutputNames::CheckPlainFiles(s));
    s.TransformNonSourceFiles();
    std::string printed = captured.All();

    // Told by the check, and again by the append that would follow it.
    for (char const* name : {"Bar.cpp", "Bar.h"}) {
        std::string line = dir.path(std::string("src/B/") + name) + "(1) : error: not appended: " + name +
                           " of the output is the file of the composed class Bar, and one would replace the other; "
                           "move its code into a module of class Bar (after the class), or rename the file\n";
        size_t first = printed.find(line);
        EXPECT_NE(std::string::npos, first) << printed;
        // Searching again from just after the first hit finds the second copy of the same error.
        EXPECT_NE(std::string::npos, printed.find(line, first + 1)) << printed;
    }
    // Barn.cpp only begins like Bar, so it is appended as usual.
    EXPECT_NE(std::string::npos, printed.find("appending file B/Barn.cpp\n"));
    EXPECT_NE(std::string::npos, printed.find("1 files appended (1 changed)\n"));
    EXPECT_EQ("composed implementation\n", ReadFile(Out("Bar.cpp")));
    EXPECT_EQ("composed header\n", ReadFile(Out("Bar.h")));
    // The clashing files were not written: the composed outputs keep their bytes and Bar.h keeps
    // its aged time.
    EXPECT_EQ(old, MTime(Out("Bar.h")));

    // Other kinds of the same name and other names are not the class's.
    OutputNames names(s);
    // The kind matches without regard to case ("CPP"), and dep belongs to the class as well. A
    // kind like txt, or a name that merely ends in Bar, belongs to no one.
    EXPECT_EQ(Str("the composed class Bar"), names.GetWriter("Bar", "dep"));
    EXPECT_EQ(Str("the composed class Bar"), names.GetWriter("Bar", "CPP"));
    EXPECT_TRUE(names.GetWriter("Bar", "txt").IsEmpty());
    EXPECT_TRUE(names.GetWriter("CBar", "cpp").IsEmpty());
}

TEST_F(AppendFiles, EmptySourceEmptiesTheTargetAndCountsAsChanged)
{
    dir.file("src/A/notes.txt", "");
    dir.file("out/notes.txt", "old text\n");
    // A record in out lists notes.txt as a file of a complete earlier run, beside the old output.
    dir.file("out/mosac.record", "state complete\noptions \nfile notes.txt\nend\n");
    time_t old = Age(Out("notes.txt"));

    // The empty source empties the old text and counts as changed, with a new time.
    EXPECT_EQ("appending file A/notes.txt\n1 files appended (1 changed)\n", Run());
    EXPECT_EQ("", ReadFile(Out("notes.txt")));
    EXPECT_NE(old, MTime(Out("notes.txt")));

    // An empty result never counts as unchanged.
    EXPECT_EQ("appending file A/notes.txt\n1 files appended (1 changed)\n", Run());
}

TEST_F(AppendFiles, UnreadableSourceWarnsAndTheHeaderStillGoesOut)
{
    // A folder stands where the source file should be, made after the
    // listing, which would refuse it.
    LayerStack& s = Load();
    // The folder is made after Load has listed the layers, and AppendFileData is called on it
    // directly.
    std::string source = dir.folder("src/A/Broken.cpp");
    testutil::Captured captured;
    AppendFile::AppendFileData(*s[0], source.c_str());
    int changed = -1;
    // Writes the pending appended outputs, here one, and sets changed to one as well.
    int total = s.CloseAppendFiles(changed);
    std::string printed = captured.All();

    // The warning comes before the announcement, and the output holds only the header.
    EXPECT_EQ(source + " : warning: could not read from file\nappending file A/Broken.cpp\n", printed);
    EXPECT_EQ(1, total);
    EXPECT_EQ(1, changed);
    EXPECT_EQ("\n#line 1 \"" + source + "\"\n", ReadFile(Out("Broken.cpp")));
}

TEST_F(AppendFiles, TargetThatCannotBeWrittenIsAnErrorOnceAndCountsAsChanged)
{
    dir.file("src/A/notes.txt", "lower\n");
    dir.file("src/B/notes.txt", "upper\n");
    // A folder stands where the output file goes. The write reports the system's "Is a directory"
    // message once, and the file still counts as changed.
    std::string target = dir.folder("out/notes.txt");
    dir.file("out/mosac.record", "state complete\noptions \nfile notes.txt\nend\n");

    EXPECT_EQ("appending file A/notes.txt\n"
              "appending file B/notes.txt\n"
              "mosa++ : error: cannot write file " +
                  target + ": Is a directory\n1 files appended (1 changed)\n",
              Run());
}

TEST(AppendFile, ContentIsComparedByteForByte)
{
    TempFolder dir;
    // The old content has a NUL in the middle, so a comparison that stopped at the NUL would
    // wrongly call "a\0c" unchanged.
    std::string const old("a\0b", 3);
    std::string path = dir.file("t.bin", old);

    struct Case {
        std::vector<std::string> chunks;
        bool changed;
    };
    Case const cases[] = {
        {{std::string("a\0b", 3)}, false},
        {{"a", std::string("\0b", 2)}, false},
        {{std::string("a\0c", 3)}, true}, // differs after a NUL byte
        {{"a"}, true},                      // a prefix of the old content
        {{std::string("a\0bb", 4)}, true},  // longer
        {{"a", std::string("\0", 1), "x"}, true},     // departs in a later piece
        {{std::string("a\0b", 3), "c", "d"}, true},   // goes on after the whole old content
        {{"x", std::string("\0b", 2)}, true},         // departs in the first piece
        {{"", "a", "", std::string("\0b", 2)}, false}, // empty pieces
    };
    // Each case restores and ages the old file, then writes its chunks. Close must return whether
    // the bytes differed, the time must change just then, and the file must end up holding the
    // joined chunks either way.
    for (Case const& c : cases) {
        dir.file("t.bin", old);
        time_t aged = Age(path);
        AppendFile file{Str(path.c_str())};
        for (std::string const& chunk : c.chunks)
            EXPECT_TRUE(file.Write(chunk.data(), chunk.size()));
        EXPECT_EQ(c.changed, file.Close()) << c.chunks.size() << " " << c.chunks[0].size();
        EXPECT_EQ(c.changed, MTime(path) != aged);
        std::string all;
        for (std::string const& chunk : c.chunks)
            all += chunk;
        EXPECT_EQ(all, ReadFile(path)) << c.chunks.size() << " " << c.chunks[0].size();
    }
}

TEST_F(AppendFiles, CopyFilesAreCopiedByteForByte)
{
    // Copy files are announced as "copy file" and are not counted among the appended files.
    std::string const bytes("IC\0\x01\xff" "O", 6);
    dir.file("src/A/app.ico", bytes);

    std::string printed = Run();
    EXPECT_EQ("copy file app.ico\n0 files appended (0 changed)\n", printed);
    EXPECT_EQ(bytes, ReadFile(Out("app.ico")));

    // Identical: left alone with its time. Different: replaced.
    time_t old = Age(Out("app.ico"));
    Run();
    EXPECT_EQ(old, MTime(Out("app.ico")));
    dir.file("src/A/app.ico", "new");
    Run();
    EXPECT_EQ("new", ReadFile(Out("app.ico")));
    // The replacement leaves no file with the suffix .new behind.
    EXPECT_FALSE(Exists(Out("app.ico.new")));
}

TEST_F(AppendFiles, CopyMakesTheDestinationFolderAndReportsAFailure)
{
    dir.file("src/A/lib.dll", "DLL");
    LayerStack& s = Load();
    // The layer's destination does not exist yet, and CopyFile makes out/unit/deep on the way.
    s[0]->m_DestDir = Str(dir.path("out/unit/deep").c_str());
    testutil::Captured captured;
    EXPECT_TRUE(AppendFile::CopyFile(*s[0], dir.path("src/A/lib.dll").c_str()));
    EXPECT_EQ("copy file lib.dll\n", captured.All());
    EXPECT_EQ("DLL", ReadFile(dir.path("out/unit/deep/lib.dll")));

    // A folder stands where the recorded copy should go: it stays, with an
    // error.
    dir.folder("out/lib.dll");
    dir.file("out/mosac.record", "state complete\noptions \nfile lib.dll\nend\n");
    OutputRecord::Reset();
    // The record naming lib.dll is opened for out before the copy that targets it.
    OutputRecord::Open(dir.path("out").c_str());
    s[0]->m_DestDir = Str(dir.path("out").c_str());
    captured.Clear();
    EXPECT_FALSE(AppendFile::CopyFile(*s[0], dir.path("src/A/lib.dll").c_str()));
    EXPECT_EQ("copy file lib.dll\nmosa++ : error: cannot write file " + Out("lib.dll") + ": Is a directory\n",
              captured.All());
    struct stat record;
    ASSERT_EQ(0, ::stat(Out("lib.dll").c_str(), &record));
    EXPECT_TRUE(S_ISDIR(record.st_mode));
    EXPECT_FALSE(Exists(Out("lib.dll.new")));
}

TEST_F(AppendFiles, EqOnlyComposesEquationFilesOnAFirstRunWithoutOutputFolder)
{
    // The joined file is read as -eq reads it: its layers must exist.
    dir.folder("src/X");
    dir.folder("src/Y");
    dir.file("src/A/sub.equation", "X\n");
    dir.file("src/B/sub.equation", "Y\n");
    // Without -o the joined equation files go to src/.output.p.
    noOut = true;
    LayerStack& s = Load({"-eqonly"});
    std::string out = dir.path("src/.output.p");
    // The output folder is absent, so this is a first run.
    ASSERT_FALSE(Exists(out));

    testutil::Captured captured;
    DerivativeLayers::TransformEquationFiles(s);
    std::string printed = captured.All();
    // Only the joins are announced, with no summary line.
    EXPECT_EQ("appending file A/sub.equation\nappending file B/sub.equation\n", printed);
    EXPECT_EQ("\n#line 1 \"" + dir.path("src/A/sub.equation") + "\"\nX\n\n#line 1 \"" + dir.path("src/B/sub.equation") +
                  "\"\nY\n",
              ReadFile(out + "/sub.equation"));
    // X and Y, named by the joined file, are imported below A and B.
    EXPECT_EQ("X Y A B", Layers(s));
    // Equation files are joined at once and are not left as pending appends.
    EXPECT_EQ(0, s.GetAppendFileCount());

    // Unchanged on the next run: the old time stays.
    time_t old = Age(out + "/sub.equation");
    // The second Load makes a new stack and ends the first one.
    LayerStack& again = Load({"-eqonly"});
    DerivativeLayers::TransformEquationFiles(again);
    EXPECT_EQ(old, MTime(out + "/sub.equation"));
}

// A mistake in a joined file is told at the line of the layer's own file,
// with -eqonly as with -eq.
TEST_F(AppendFiles, EqOnlyTellsTheMistakesOfTheJoinedFiles)
{
    dir.file("src/A/sub.equation", "X\n");
    noOut = true;
    LayerStack& s = Load({"-eqonly"});
    testutil::Captured captured;
    EXPECT_FALSE(DerivativeLayers::TransformEquationFiles(s));
    ErrorLog::CloseLogFile();
    EXPECT_NE(std::string::npos, captured.All().find(dir.path("src/A/sub.equation") + "(1) : error: folder " +
                                                     dir.path("src/X") + " for feature X does not exist"))
        << captured.All();
}

TEST_F(AppendFiles, EqImportsComposedEquationFilesBelowTheMainLayers)
{
    dir.folder("src/X");
    dir.folder("src/Y");
    dir.file("src/A/sub.equation", "X\n");
    dir.file("src/B/sub.equation", "Y\n");

    // Without a folder "sub" the layers keep their names.
    noOut = true;
    LayerStack& s = Load({"-eq"});
    testutil::Captured captured;
    DerivativeLayers::TransformEquationFiles(s);
    ErrorLog::CloseLogFile();
    // Under -eq too, the joined layers X and Y lie below A and B.
    EXPECT_EQ("X Y A B", Layers(s));
    EXPECT_EQ("\n#line 1 \"" + dir.path("src/A/sub.equation") + "\"\nX\n\n#line 1 \"" + dir.path("src/B/sub.equation") +
                  "\"\nY\n",
              ReadFile(dir.path("src/.output.p/sub.equation")));

    // With a folder "sub" below the sources they lie in it.
    dir.folder("src/sub");
    dir.folder("src/sub/X");
    dir.folder("src/sub/Y");
    LayerStack& t = Load({"-eq"});
    DerivativeLayers::TransformEquationFiles(t);
    ErrorLog::CloseLogFile();
    // Layers found in src/sub are named with the prefix "sub." and their folders lie inside it.
    EXPECT_EQ("sub.X sub.Y A B", Layers(t));
    EXPECT_STREQ(dir.path("src/sub/X").c_str(), t[0]->m_Dir);
}

TEST_F(AppendFiles, EqWithoutEquationFilesChangesNothing)
{
    noOut = true;
    LayerStack& s = Load({"-eq"});
    testutil::Captured captured;
    DerivativeLayers::TransformEquationFiles(s);
    // No layer has a sub.equation, so nothing is printed, the layers stay as they were and no
    // output folder is made.
    EXPECT_EQ("", captured.All());
    EXPECT_EQ("A B", Layers(s));
    EXPECT_FALSE(Exists(dir.path("src/.output.p")));
}
