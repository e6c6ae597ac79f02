/*
 * Tests TransformedModule, the composed class that chains one module per layer. Its scheme groups
 * those modules into transformation units by binding unit. The tests check how modules reached
 * twice or inserted as mixins are linked, how a run composes a class or refuses it, and how the
 * class records its sources in a .dep file. They also check how file times, file sizes and the
 * recorded module set decide whether the class must be composed again, how its output folder is
 * made, and what its dependencies and member accesses hold. Most tests build the line with
 * ComposedLine, then either Run it whole or call PrepareParse, Parse and the OutputDriver steps
 * one by one.
 */
#include "compose/TransformedModule.h"

#include "../Captured.h"
#include "ComposedLine.h"
#include "../base/VirtualDisk.h"

#include "base/ErrorLog.h"
#include "compose/FopParseProject.h"
#include "compose/HeaderReach.h"
#include "compose/TransformationUnit.h"
#include "../Texts.h"
#include "../scanner/TempFolder.h"
#include "../RunConfig.h"

#include <gtest/gtest.h>

#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <string>
#include <vector>

using testutil::ComposedLine;
using testutil::ReadFile;
using testutil::Contains;
using testutil::Exists;

namespace {

using Names = std::vector<std::string>;

// The layers of each unit's modules.
std::vector<Names> UnitLayers(TransformedModule& cls)
{
    std::vector<Names> units;
    // Walks the scheme's units in order and lists, for each unit, the plain layer name of each of
    // its modules.
    for (int u = 0; u < cls.GetScheme().GetUnitCount(); ++u) {
        Names layers;
        TransformationUnit& unit = cls.GetScheme().GetUnit(u);
        for (int i = 0; i < unit.GetModules().GetCount(); ++i)
            layers.push_back(unit.GetModules()[i]->GetLayer()->m_PlainName.GetBuffer());
        units.push_back(layers);
    }
    return units;
}

} // namespace

TEST(TransformedModuleUnits, OneUnitForOneBindingUnit)
{
    ComposedLine line;
    Layer& l1 = line.AddLayer("L1");
    Layer& l2 = line.AddLayer("L2");
    line.AddModule(l1, "Foo.h", "class Foo { };\n");
    line.AddModule(l2, "Foo.h", "refines class Foo { };\n");
    TransformedModule& cls = *line.Class("Foo");
    // PrepareParse is called before the scheme is read, as in every unit test here.
    cls.PrepareParse();
    EXPECT_EQ((std::vector<Names>{{"L1", "L2"}}), UnitLayers(cls));
    // Layers that name no binding unit share one unit, called base. With a single unit and no
    // dynamic delegation, the scheme counts as pure Jampack.
    EXPECT_STREQ("base", cls.GetScheme().GetUnit(0).GetBindingUnitName());
    EXPECT_TRUE(cls.GetScheme().IsSingleBindingUnit());
    EXPECT_TRUE(cls.GetScheme().IsPureJampack());
    EXPECT_FALSE(cls.GetScheme().HasDynamicDelegation());
}

TEST(TransformedModuleUnits, OneUnitPerBindingUnitInOrderOfAppearance)
{
    ComposedLine line;
    // The binding unit follows the word bindingunit in the layer name. L1 and L3 both name A, so
    // their modules share one unit even though L2 lies between them.
    Layer& l1 = line.AddLayer("L1 bindingunit A");
    Layer& l2 = line.AddLayer("L2 bindingunit B");
    Layer& l3 = line.AddLayer("L3 bindingunit A");
    FOPModule& m1 = line.AddModule(l1, "Foo.h", "class Foo { };\n");
    line.AddModule(l2, "Foo.h", "refines class Foo { };\n");
    FOPModule& m3 = line.AddModule(l3, "Foo.h", "refines class Foo { };\n");
    TransformedModule& cls = *line.Class("Foo");
    cls.PrepareParse();
    EXPECT_EQ((std::vector<Names>{{"L1", "L3"}, {"L2"}}), UnitLayers(cls));
    EXPECT_STREQ("A", cls.GetScheme().GetUnit(0).GetBindingUnitName());
    EXPECT_STREQ("B", cls.GetScheme().GetUnit(1).GetBindingUnitName());
    // The top module belongs to the first unit, the one for A, because A was seen first.
    EXPECT_EQ(&cls.GetScheme().GetUnit(0), m3.GetTransformationModule());
    EXPECT_FALSE(cls.GetScheme().IsSingleBindingUnit());
    EXPECT_FALSE(cls.GetScheme().IsPureJampack());
    EXPECT_TRUE(cls.GetScheme().HasDynamicDelegation());
    // The delegation object is named by the unit once the class is parsed.
    EXPECT_STREQ("Foo", m1.GetDelegationObjectName());
    ASSERT_TRUE(line.Parse("Foo"));
    // After Parse the name carries its unit, Foo__A, and the declaration file takes that name
    // inside the output folder.
    EXPECT_STREQ("Foo__A", m1.GetDelegationObjectName());
    EXPECT_EQ(line.tmp.path("out/Foo__A.h"), std::string(m1.GetDeclFilePath().GetBuffer()));
}

TEST(TransformedModuleModules, ModuleReachedTwiceIsAddedOnce)
{
    ComposedLine line;
    Layer& l1 = line.AddLayer("L1");
    line.AddModule(l1, "Foo.h", "class Foo { };\n");
    // The same folder as a second layer: the same module object.
    line.configs.emplace_back(new LayerConfig(Str("L1")));
    // A second layer is opened over L1's folder, and its module is added through AddFile on the
    // same path.
    Layer& again = *line.stack.NewLayer(*line.configs.back(), Str(line.tmp.path("L1").c_str()), nullptr);
    again.AddModule(*line.project.AddFile(line.tmp.path("L1/Foo.h").c_str()));
    TransformedModule& cls = *line.Class("Foo");
    // The class keeps one entry, and that module is not made to refine itself.
    EXPECT_EQ(1, cls.GetModules().GetCount());
    EXPECT_EQ(nullptr, cls.GetModules()[0]->GetRefinedModule());
}

// A class keeps a table of its modules' places only once it has many: a
// module reached again is found with and without it.
TEST(TransformedModuleModules, ModulesReachedAgainAreAddedOnceInClassesOfAnySize)
{
    // Each count builds a fresh line of that many layers, the lowest introducing Foo and each
    // higher one refining it.
    for (int layers : {3, 16, 17, 40}) {
        ComposedLine line;
        std::vector<FOPModule*> modules;
        for (int i = 0; i < layers; ++i) {
            Layer& layer = line.AddLayer("L" + std::to_string(i));
            modules.push_back(&line.AddModule(layer, "Foo.h", i ? "refines class Foo { };\n" : "class Foo { };\n"));
        }
        TransformedModule& cls = *line.Class("Foo");
        // After the class exists, every module is reached a second time through a new layer over
        // its folder.
        for (int i = 0; i < layers; ++i) {
            std::string folder = line.tmp.path("L" + std::to_string(i));
            line.configs.emplace_back(new LayerConfig(Str(("L" + std::to_string(i)).c_str())));
            Layer& again = *line.stack.NewLayer(*line.configs.back(), Str(folder.c_str()), nullptr);
            again.AddModule(*line.project.AddFile((folder + "/Foo.h").c_str()));
        }
        ASSERT_EQ(layers, cls.GetModules().GetCount()) << layers << " layers";
        // Order and chain stay as first built: module i refines module i-1, and the lowest module
        // refines nothing.
        for (int i = 0; i < layers; ++i) {
            EXPECT_EQ(modules[static_cast<size_t>(i)], cls.GetModules()[i]) << layers << " layers";
            EXPECT_EQ(i ? modules[static_cast<size_t>(i) - 1] : nullptr, modules[static_cast<size_t>(i)]->GetRefinedModule())
                << layers << " layers, module " << i;
        }
    }
}

TEST(TransformedModuleModules, InsertAbove)
{
    ComposedLine line;
    Layer& l1 = line.AddLayer("L1");
    Layer& l2 = line.AddLayer("L2");
    FOPModule& low = line.AddModule(l1, "Foo.h", "class Foo { };\n");
    FOPModule& other = line.AddModule(l1, "Bar.h", "class Bar { };\n");
    FOPModule& mixin = line.AddModule(l2, "Baz.h", "class Baz { };\n");
    TransformedModule& cls = *line.Class("Foo");
    // A module that is not one of the class's is refused, and the class keeps its single module.
    EXPECT_FALSE(cls.InsertAbove(other, mixin));
    EXPECT_EQ(1, cls.GetModules().GetCount());
    // Once inserted, the mixin is the first entry of GetModules and low refines it. GetFirstModule
    // still answers low, and the mixin now belongs to the class.
    EXPECT_TRUE(cls.InsertAbove(low, mixin));
    EXPECT_EQ(&mixin, cls.GetModules()[0]);
    EXPECT_EQ(&mixin, low.GetRefinedModule());
    EXPECT_EQ(&low, cls.GetFirstModule());
    EXPECT_EQ(&cls, mixin.GetTransformedClass());
}

TEST(TransformedModuleRun, FirstModuleRefinementIsAnError)
{
    ComposedLine line;
    Layer& l1 = line.AddLayer("L1");
    line.AddModule(l1, "Foo.h", "refines class Foo { };\n");
    line.AddModule(l1, "Bar.h", "class Bar { };\n");
    // ErrorLog's counts are shared, so they are reset before and after, leaving only this run's
    // single error to count.
    ErrorLog::Reset();
    // Run still returns true: the error stops only Foo, while Bar is composed and written.
    EXPECT_TRUE(line.Run());
    EXPECT_TRUE(Contains(line.out, "L1/Foo.h(1) : error: class Foo is not composed: its lowest module L1/Foo.h refines it, "
                                   "and no layer below introduces it: write `class Foo { ... };` in it to "
                                   "introduce the class there, or add the layer that introduces it below\n"))
        << line.out;
    EXPECT_EQ(1, ErrorLog::GetErrorCount());
    ErrorLog::Reset();
    EXPECT_FALSE(line.Class("Foo")->IsTransformed());
    EXPECT_FALSE(Exists(line.tmp.path("out/Foo.h")));
    EXPECT_TRUE(Exists(line.tmp.path("out/Bar.h")));
}

TEST(TransformedModuleRun, ComposesAndRecordsItsSources)
{
    ComposedLine line;
    Layer& l1 = line.AddLayer("L1");
    Layer& l2 = line.AddLayer("L2");
    line.AddModule(l1, "M.h", "class M {\npublic:\n  int m();\n};\n");
    line.AddModule(l1, "Foo.h", "class Foo {\npublic:\n  int f() { return 1; }\n};\n");
    // The refinement takes M as its mixin, so M's member m appears in Foo's composed header.
    line.AddModule(l2, "Foo.h", "refines class Foo : mixin M {\npublic:\n  int f() { return super::f() + 1; }\n};\n");
    ASSERT_TRUE(line.Run());
    std::string header = ReadFile(line.tmp.path("out/Foo.h"));
    EXPECT_TRUE(Contains(header, "class Foo")) << header;
    EXPECT_TRUE(Contains(header, "int m();")) << header;
    std::string dep = ReadFile(line.tmp.path("out/Foo.dep"));
    // The module files in class order, the mixin copy below its user.
    EXPECT_TRUE(Contains(dep, "src:" + line.tmp.path("L1/Foo.h") + "\nmixin:M:" + line.tmp.path("L1/M.h")
                                  + "\nsrc:" + line.tmp.path("L2/Foo.h") + "\n"))
        << dep;
    EXPECT_FALSE(Contains(dep, "decl:src")) << dep;
}

// The forward declaration follows the head that is written: its namespace
// blocks, class key and template head without default arguments.
TEST(TransformedModuleRun, ForwardDeclarationFollowsTheWrittenHead)
{
    // Each case has a trace label, the text of Foo.h, and the forward declaration expected from
    // it.
    struct Case {
        char const* what;
        char const* module;
        char const* forward;
    } const cases[] = {
        {"file scope", "class Foo { };\n", "class Foo;"},
        {"struct in nested blocks", "namespace a { namespace b {\nstruct Foo { };\n} }\n",
         "namespace a { namespace b { struct Foo; } }"},
        {"a::b block", "namespace a::b {\nstruct Foo { int i; };\n}\n", "namespace a::b { struct Foo; }"},
        {"inline block", "namespace a { inline namespace v1 {\nclass Foo { };\n} }\n",
         "namespace a { inline namespace v1 { class Foo; } }"},
        {"template defaults dropped", "template <class T = int, int N = (2 > 1), class U = std::pair<T, T>>\nclass Foo { };\n",
         "template <class T, int N, class U> class Foo;"},
        {"lowest mixin copy takes the class's key", "class Foo : mixin M { };\n", "class Foo;"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        ComposedLine line;
        Layer& l1 = line.AddLayer("L1");
        // M.h is added in every case, so the mixin case has M to use; the other cases never name
        // it.
        line.AddModule(l1, "M.h", "struct M { int m; };\n");
        line.AddModule(l1, "Foo.h", c.module);
        ASSERT_TRUE(line.Parse("Foo")) << line.out;
        EXPECT_EQ(c.forward, std::string(line.Class("Foo")->GetForwardDeclaration().GetBuffer()));
    }
}

// The run compares each module file's time and size with those recorded
// when the class was composed: a module older than then (copied or restored
// with its time) counts, an output older than its modules does not.
TEST(TransformedModuleChangeDetection, TimesAndModuleSets)
{
    testutil::VirtualDisk disk;
    // Every time is set relative to t, so all of them lie before the run itself.
    time_t const t = std::time(nullptr) - 100;
    // outputTime is given to out/Foo.h and moduleTime to L2/Foo.h after the first run, and changed
    // is the expected answer of ChangedSinceLastTransform. For example, output t with module t+1
    // counts as changed, but output t-50 with module t does not, because only the time recorded at
    // composition is compared.
    struct Case {
        char const* what;
        time_t outputTime;
        time_t moduleTime;
        bool removeOutput;
        bool dropTop;     // the top module's file is gone
        bool addLayer;    // a new module with an old time
        bool grow;        // the top module is longer, its time the same
        bool changed;
    } const cases[] = {
        {"the times recorded", t, t, false, false, false, false, false},
        {"module one second newer", t, t + 1, false, false, false, false, true},
        {"module older", t, t - 50, false, false, false, false, true},
        {"output older than the modules", t - 50, t, false, false, false, false, false},
        {"same time, another size", t, t, false, false, false, true, true},
        {"no output", t, t, true, false, false, false, true},
        {"module removed", t, t, false, true, false, false, true},
        {"module added with an old time", t, t, false, false, true, false, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        ComposedLine first;
        Layer& a1 = first.AddLayer("L1");
        Layer& a2 = first.AddLayer("L2");
        first.AddModule(a1, "Foo.h", "class Foo { };\n");
        first.AddModule(a2, "Foo.h", "refines class Foo { };\n");
        // Both modules get time t before the first run, so t is what gets recorded.
        disk.SetSeconds(first.tmp.path("L1/Foo.h"), t);
        disk.SetSeconds(first.tmp.path("L2/Foo.h"), t);
        ASSERT_TRUE(first.Run()) << first.out;
        ASSERT_TRUE(Exists(first.tmp.path("out/Foo.h")));

        // The next run over the same folders.
        first.tmp.folder("L3");
        // The module is rewritten with longer text. Its time is set back to moduleTime below, so
        // only its size differs.
        if (c.grow)
            first.tmp.file("L2/Foo.h", "refines class Foo { int x; };\n");
        // A second line over the same source and output folders stands for the next run, which
        // reads what the first run recorded.
        ComposedLine next;
        next.stack.SetOutDir(first.stack.GetOutDir());
        next.stack.SetSourceDir(first.stack.GetSourceDir());
        auto layer = [&](char const* name) -> Layer& {
            next.configs.emplace_back(new LayerConfig(Str(name)));
            return *next.stack.NewLayer(*next.configs.back(), Str(first.tmp.path(name).c_str()), nullptr);
        };
        Layer& b1 = layer("L1");
        Layer& b2 = layer("L2");
        Layer& b3 = layer("L3");
        b1.AddModule(*next.project.AddFile(first.tmp.path("L1/Foo.h").c_str()));
        if (!c.dropTop)
            b2.AddModule(*next.project.AddFile(first.tmp.path("L2/Foo.h").c_str()));
        if (c.addLayer) {
            std::string added = first.tmp.file("L3/Foo.h", "refines class Foo { };\n");
            disk.SetSeconds(added, t - 50);
            b3.AddModule(*next.project.AddFile(added.c_str()));
        }
        // The times are set after the next run's modules are added but before PrepareParse, so the
        // check sees them.
        disk.SetSeconds(first.tmp.path("out/Foo.h"), c.outputTime);
        disk.SetSeconds(first.tmp.path("L2/Foo.h"), c.moduleTime);
        if (c.removeOutput)
            ::remove(first.tmp.path("out/Foo.h").c_str());
        TransformedModule& cls = *next.Class("Foo");
        cls.PrepareParse();
        EXPECT_EQ(c.changed, cls.ChangedSinceLastTransform());
    }
}

TEST(TransformedModuleChangeDetection, AModuleSavedWhileTheRunReadsItIsComposedAgain)
{
    ComposedLine line;
    Layer& l1 = line.AddLayer("L1");
    line.AddModule(l1, "Foo.h", "class Foo { };\n");
    line.AddModule(line.AddLayer("L2"), "Bar.h", "class Bar { };\n");
    // The modules were saved an hour ago: an output written now is newer
    // even where the file system's clock ticks coarsely.
    for (char const* module : {"L1/Foo.h", "L2/Bar.h"}) {
        // Both the access and the modification time are set to an hour before now.
        timespec hourAgo[2];
        clock_gettime(CLOCK_REALTIME, &hourAgo[0]);
        hourAgo[0].tv_sec -= 3600;
        hourAgo[1] = hourAgo[0];
        ASSERT_EQ(0, ::utimensat(AT_FDCWD, line.tmp.path(module).c_str(), hourAgo, 0));
    }
    TransformedModule& foo = *line.Class("Foo");
    TransformedModule& bar = *line.Class("Bar");
    // Each class is parsed and transformed, but not yet saved, so the module can be touched before
    // its outputs are written.
    for (TransformedModule* cls : {&foo, &bar}) {
        cls->PrepareParse();
        ASSERT_TRUE(cls->Parse());
        ASSERT_TRUE(OutputDriver::Transform(*cls));
        OutputDriver::EndTransform(*cls);
    }
    // Saved again after it was read, before the outputs are written.
    struct stat module;
    ASSERT_EQ(0, ::stat(line.tmp.path("L1/Foo.h").c_str(), &module));
    // Moves the time 500 ns later and carries into the seconds when the nanoseconds wrap. For
    // example, 999999800 ns becomes 300 ns of the next second.
    timespec later[2] = {module.st_mtim, module.st_mtim};
    later[0].tv_nsec = later[1].tv_nsec = (module.st_mtim.tv_nsec + 500) % 1000000000;
    if (later[1].tv_nsec < module.st_mtim.tv_nsec)
        later[0].tv_sec = ++later[1].tv_sec;
    ASSERT_EQ(0, ::utimensat(AT_FDCWD, line.tmp.path("L1/Foo.h").c_str(), later, 0));
    testutil::Captured captured;
    OutputDriver::Save(foo);
    OutputDriver::Save(bar);
    // Closes the output files still open, so their times are final before stat reads them.
    ClassOutput::CloseRemainingOpenFiles();

    // The next run compares the modules with the main outputs.
    auto mtime = [&](char const* name) {
        struct stat record;
        EXPECT_EQ(0, ::stat(line.tmp.path(name).c_str(), &record)) << name;
        // The modification time in nanoseconds, so that times within one second can still be
        // ordered.
        return record.st_mtim.tv_sec * 1000000000LL + record.st_mtim.tv_nsec;
    };
    // Foo's output must stay older than the edit, so that the next run composes Foo again.
    EXPECT_LT(mtime("out/Foo.h"), mtime("L1/Foo.h")) << "the edit would be lost";
    EXPECT_GT(mtime("out/Bar.h"), mtime("L2/Bar.h")) << "an unedited module's output keeps its time";
}

TEST(TransformedModuleChangeDetection, UnchangedClassIsNotParsed)
{
    testutil::VirtualDisk disk;
    FopParseProject* project = FopParseProject::GetInstance();
    // Rebuild is a setting of the whole project. It is turned off so that the time check can skip
    // Foo, and restored at the end.
    bool rebuild = project->IsRebuild();
    project->SetRebuild(false);
    ComposedLine first;
    Layer& l1 = first.AddLayer("L1");
    first.AddModule(l1, "Foo.h", "class Foo { };\n");
    time_t t = std::time(nullptr) - 100;
    disk.SetSeconds(first.tmp.path("L1/Foo.h"), t);
    ASSERT_TRUE(first.Run());
    // The output gets the module's own time t, so the next run finds nothing newer than its
    // record.
    disk.SetSeconds(first.tmp.path("out/Foo.h"), t);

    ComposedLine next;
    next.stack.SetOutDir(first.stack.GetOutDir());
    next.configs.emplace_back(new LayerConfig(Str("L1")));
    Layer& again = *next.stack.NewLayer(*next.configs.back(), Str(first.tmp.path("L1").c_str()), nullptr);
    again.AddModule(*next.project.AddFile(first.tmp.path("L1/Foo.h").c_str()));
    EXPECT_TRUE(next.Parse("Foo"));
    // Nothing is printed and IsParsed is false: Parse succeeds without parsing the unchanged
    // class.
    EXPECT_EQ("", next.out);
    EXPECT_FALSE(next.Class("Foo")->IsParsed());
    project->SetRebuild(rebuild);
}

TEST(TransformedModuleChangeDetection, EditedMixinRecomposesItsUser)
{
    testutil::VirtualDisk disk;
    time_t t = std::time(nullptr) - 100;
    ComposedLine first;
    Layer& l1 = first.AddLayer("L1");
    Layer& l2 = first.AddLayer("L2");
    first.AddModule(l1, "M.h", "class M { };\n");
    first.AddModule(l2, "C.h", "class C : mixin M { };\n");
    for (char const* file : {"L1/M.h", "L2/C.h"})
        disk.SetSeconds(first.tmp.path(file), t);
    ASSERT_TRUE(first.Run()) << first.out;
    // After the run, both outputs get time t.
    for (char const* file : {"out/C.h", "out/M.h"})
        disk.SetSeconds(first.tmp.path(file), t);

    // First with nothing touched, then with M's module five seconds newer. C, which uses M as a
    // mixin, must count as changed only in the second pass.
    for (bool edit : {false, true}) {
        SCOPED_TRACE(edit);
        if (edit)
            disk.SetSeconds(first.tmp.path("L1/M.h"), t + 5);
        ComposedLine next;
        next.stack.SetOutDir(first.stack.GetOutDir());
        for (char const* name : {"L1", "L2"}) {
            next.configs.emplace_back(new LayerConfig(Str(name)));
            next.stack.NewLayer(*next.configs.back(), Str(first.tmp.path(name).c_str()), nullptr);
        }
        next.stack[0]->AddModule(*next.project.AddFile(first.tmp.path("L1/M.h").c_str()));
        next.stack[1]->AddModule(*next.project.AddFile(first.tmp.path("L2/C.h").c_str()));
        TransformedModule& c = *next.Class("C");
        c.PrepareParse();
        EXPECT_EQ(edit, c.ChangedSinceLastTransform());
    }
}

TEST(TransformedModuleOutDir, FolderThatCannotBeCreated)
{
    // The output folder lies below blocker, which is then made a file, so the folder cannot be
    // created.
    ComposedLine line("blocker/out");
    line.tmp.file("blocker", "a file where a folder should be");
    Layer& l1 = line.AddLayer("L1");
    line.AddModule(l1, "Foo.h", "class Foo { };\n");
    line.AddModule(l1, "Bar.h", "class Bar { };\n");
    TransformedModule& cls = *line.Class("Foo");
    // Without a folder, the class reports none and a destination time of 0.
    EXPECT_FALSE(cls.HasOutDir());
    EXPECT_EQ(0, cls.GetDestFileTime());
    EXPECT_TRUE(line.Run());
    EXPECT_TRUE(Contains(line.out, "error: cannot create output folder " + line.tmp.path("blocker/out")))
        << line.out;
    // find and rfind agree only when the message appears once, even though both Foo and Bar need
    // the folder.
    EXPECT_EQ(line.out.find("cannot create"), line.out.rfind("cannot create")) << "reported once: " << line.out;
    EXPECT_TRUE(cls.IsParsed());
    EXPECT_FALSE(cls.IsTransformed());
    // The file that stands in the way is left as it was.
    EXPECT_EQ("a file where a folder should be", ReadFile(line.tmp.path("blocker")));
}

TEST(TransformedModuleOutDir, FolderFreedBeforeTheClassIsWritten)
{
    // What stood in the way at set-up is gone (a full rebuild cleaned it).
    ComposedLine line("out/unit");
    line.tmp.folder("out");
    line.tmp.file("out/unit", "old");
    Layer& l1 = line.AddLayer("L1");
    line.AddModule(l1, "Foo.h", "class Foo { };\n");
    ::remove(line.tmp.path("out/unit").c_str());
    EXPECT_TRUE(line.Run());
    EXPECT_FALSE(Contains(line.out, "cannot create")) << line.out;
    EXPECT_TRUE(Exists(line.tmp.path("out/unit/Foo.h")));
}

TEST(TransformedModuleOutDir, NothingIsWrittenWithoutAnOutputFolder)
{
    ComposedLine line;
    // An empty output folder name gives the class no destination, and the checks below make sure
    // nothing lands at the root instead.
    line.stack.SetOutDir("");
    Layer& l1 = line.AddLayer("L1");
    line.AddModule(l1, "Zq9Foo.h", "class Zq9Foo { };\n");
    TransformedModule& cls = *line.Class("Zq9Foo");
    EXPECT_TRUE(cls.GetDestDir().IsEmpty());
    EXPECT_TRUE(line.Run());
    EXPECT_TRUE(Contains(line.out, "cannot create output folder")) << line.out;
    EXPECT_FALSE(cls.IsTransformed());
    EXPECT_FALSE(Exists("/Zq9Foo.h"));
    EXPECT_FALSE(Exists("/Zq9Foo.dep"));
}

TEST(TransformedModuleOutDir, CreatedWithParentsAndAbsolute)
{
    // The relative path is resolved against the temp folder, so a/b/../c/out becomes a/c/out. The
    // folder gets a trailing slash, and the base adds the class name.
    ComposedLine line("a/b/../c/out");
    Layer& l1 = line.AddLayer("L1");
    line.AddModule(l1, "Foo.h", "class Foo { };\n");
    TransformedModule& cls = *line.Class("Foo");
    EXPECT_EQ(line.tmp.path("a/c/out/"), std::string(cls.GetDestDir().GetBuffer()));
    EXPECT_EQ(line.tmp.path("a/c/out/Foo"), std::string(cls.GetDestBase().GetBuffer()));
}

TEST(TransformedModuleDependencies, ReadsTheLastRunsFile)
{
    ComposedLine line;
    line.tmp.folder("out");
    // The record mixes CRLF and LF line ends and finishes with an empty line. Entries carry the
    // prefixes decl:, impl:, src: and mixin:name:, while a line with no prefix (C) is counted as a
    // declaration dependency, as the count of two below shows.
    line.tmp.file("out/Foo.dep", "decl:A\r\nimpl:B\r\nC\r\nsrc:/x/Foo.h\nmixin:M:/x/M.h\n\n");
    Layer& l1 = line.AddLayer("L1");
    line.AddModule(l1, "Foo.h", "class Foo { };\n");
    TransformedModule& cls = *line.Class("Foo");
    EXPECT_TRUE(cls.GetDependencies().GetDeclDependencyNames().Contains("A"));
    EXPECT_TRUE(cls.GetDependencies().GetDeclDependencyNames().Contains("C"));
    EXPECT_EQ(2, cls.GetDependencies().GetDeclDependencyNames().GetCount());
    EXPECT_TRUE(cls.GetDependencies().GetImplDependencyNames().Contains("B"));
    EXPECT_EQ(1, cls.GetDependencies().GetImplDependencyNames().GetCount());
    ASSERT_EQ(1, cls.GetDependencies().GetRecordedSources().GetCount());
    EXPECT_STREQ("/x/Foo.h", cls.GetDependencies().GetRecordedSources()[0]);
    ASSERT_TRUE(cls.GetDependencies().GetRecordedMixins().Find("M"));
    // The recorded module is not this run's module.
    cls.PrepareParse();
    EXPECT_TRUE(cls.GetDependencies().HasModuleSetChanged());
}

TEST(TransformedModuleMembers, FieldsByValueRecordAccesses)
{
    ComposedLine line;
    Layer& l1 = line.AddLayer("L1");
    line.AddModule(l1, "B.h", "class B { };\n");
    line.AddModule(l1, "C.h", "class C { };\n");
    line.AddModule(l1, "D.h", "class D { };\n");
    // Only b and b2 hold B by value. C* and D& record no access, so A accesses one class, B, once
    // even though two fields name it.
    line.AddModule(l1, "A.h", "class A {\n  B b;\n  B b2;\n  C* c;\n  D& d;\n  int n;\n  void f();\n};\n");
    ASSERT_TRUE(line.Parse("A"));
    TransformedModule& a = *line.Class("A");
    EXPECT_EQ(1, a.GetAccessNode().GetAccessed().GetCount());
    EXPECT_TRUE(a.GetAccessNode().GetAccessed().Contains(line.Class("B")));
    // The access is recorded on both sides, accessed on A and accessing on B.
    EXPECT_TRUE(line.Class("B")->GetAccessNode().GetAccessing().Contains(&a));
    EXPECT_TRUE(a.GetMember("f"));
    EXPECT_TRUE(a.GetMember("b"));
    EXPECT_FALSE(a.GetMember("g"));
}

TEST(TransformedModuleDependencies, RecursiveDeclarationDependenciesEnd)
{
    // Two classes are built by hand on one stack, each naming the other as a declaration
    // dependency, which forms a cycle.
    LayerStack stack{testutil::RunConfig()};
    TransformedModule a(stack), b(stack);
    a.SetName("A");
    b.SetName("B");
    stack.AddComposedClass("A", a);
    stack.AddComposedClass("B", b);
    a.GetDependencies().GetDeclDependencyNames().Add("B");
    b.GetDependencies().GetDeclDependencyNames().Add("A");
    a.SetNoOutDir(false);
    testutil::Captured captured;
    // The walk ends at the cycle, reports it under A's name, and answers false.
    EXPECT_FALSE(a.GetDependencies().DependensOnChangedModule());
    std::string out = captured.All();
    EXPECT_TRUE(Contains(out, "A : error: there is a recursive dependency")) << out;
    // A change of either header reaches A's, its own through B's.
    for (TransformedModule* changed : {&a, &b})
        EXPECT_TRUE(HeaderReach(stack, &a, [&](TransformedModule& cls) { return &cls == changed; }).ReachesChanged(a));
}
