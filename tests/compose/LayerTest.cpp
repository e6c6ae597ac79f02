/*
 * Tests Layer, which turns one folder into a layer of a composition. Listing a folder sorts its
 * entries into module files, sources to append, files to copy and equation files, and reports
 * entries it cannot use. Link files and symbolic links to folders are kept in both forms and may
 * create derived layers in the LayerStack. Layer names resolve to folders under the source folder
 * or under MOSAC_HOME. Other tests cover the prefix and parents taken at construction, FOP modules
 * shared by layers that reach one module, the line of a refinement head, and warnings about
 * modules in subfolders. Most listings run with the current folder moved to the root, so paths
 * cannot rest on it.
 */
#include "compose/CompositionState.h"
#include "compose/Layer.h"

#include "../Captured.h"
#include "../base/CurrentFolder.h"
#include "../base/VirtualDisk.h"
#include "../scanner/TempFolder.h"

#include "base/Directory.h"
#include "base/ErrorLog.h"
#include "compose/EquationFile.h"
#include "compose/FOPModule.h"
#include "compose/LayerConfig.h"
#include "compose/LayerStack.h"
#include "compose/Module.h"
#include "compose/ParseProject.h"
#include "compose/TransformedModule.h"
#include "parser/SimpleTU.h"
#include "../RunConfig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>
#include <vector>

using testutil::TempFolder;
using testutil::Exists;

namespace {

// The names (without folder) of a file list, sorted: the listing order is
// the system's.
std::vector<std::string> LayerNames(StringArray const& paths)
{
    std::vector<std::string> names;
    for (int i = 0; i < paths.GetCount(); ++i) {
        std::string path = paths[i].GetBuffer();
        // rfind gives npos for a path without '/', and npos + 1 wraps to 0, so such a path is kept
        // whole.
        names.push_back(path.substr(path.rfind('/') + 1));
    }
    std::sort(names.begin(), names.end());
    return names;
}

using NameList = std::vector<std::string>;

// readlink writes no terminating null, so the string is built from the returned length. A path
// that is no link, or any failure, gives an empty string.
std::string LinkTarget(std::string const& path)
{
    char buffer[4096];
    ssize_t n = ::readlink(path.c_str(), buffer, sizeof buffer - 1);
    return n < 0 ? std::string() : std::string(buffer, static_cast<size_t>(n));
}

std::string RealPath(std::string const& path)
{
    // With a null buffer realpath allocates the result, which is freed after copying; a path that
    // does not resolve gives an empty string.
    char* real = ::realpath(path.c_str(), nullptr);
    std::string text = real ? real : "";
    std::free(real);
    return text;
}

// A layer over a folder, listed, with what the listing printed.
struct Listed {
    // The layer is built and loaded inside one capture, so messages from both steps land in out
    // (everything printed) and err (standard error alone).
    Listed(std::string const& folder, char const* name = "L")
        : config(Str(name), Str(name))
    {
        testutil::Captured captured;
        layer.reset(new Layer(stack, Str(folder.c_str()), config, nullptr));
        layer->LoadModules();
        err = captured.Err();
        out = captured.All();
    }

    // Declared first, so it is built before the constructor body makes the layer over it, and
    // destroyed after the layer.
    LayerStack stack{testutil::RunConfig()};
    LayerConfig config;
    std::unique_ptr<Layer> layer;
    std::string out;
    std::string err;
};

// Sets an environment variable for one test and restores it.
class EnvVar {
public:
    // The old value is saved before the change so the destructor can put it back; a null value
    // unsets the variable for the test.
    EnvVar(char const* name, char const* value) : m_Name(name)
    {
        if (char const* old = getenv(name)) {
            m_bHad = true;
            m_Old = old;
        }
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvVar()
    {
        if (m_bHad)
            setenv(m_Name.c_str(), m_Old.c_str(), 1);
        else
            unsetenv(m_Name.c_str());
    }

private:
    std::string m_Name;
    std::string m_Old;
    // Tells an unset variable from one set to an empty string, so the destructor unsets rather
    // than sets it empty.
    bool m_bHad = false;
};

} // namespace

TEST(Layer, SortsEveryFileKind)
{
    TempFolder tmp;
    tmp.folder("L");
    tmp.folder("other");
    // The expected lists show which names count as which kind. A header with a .cpp or .c of the
    // same stem is appended, while a lone header, .jak or .Java file is a module. .ICO and .dll
    // files are copied, and only a name ending in .equation is an equation file. Makefile, a bare
    // equation, sub/Deep.h and both shortcuts are in no list.
    for (char const* name : {"L/A.b.h", "L/Makefile", "L/X.CPP", "L/Foo.h", "L/Foo.cpp", "L/Bar.h", "L/Bar.c",
                             "L/Solo.h", "L/Base.equation", "L/equation", "L/i.ICO", "L/lib.dll", "L/Y.LNK",
                             "L/Z.lnk", "L/M.jak", "L/N.Java", "L/page.html", "L/T.txt", "other/Real.h"})
        tmp.file(name);
    tmp.folder("L/sub");
    tmp.file("L/sub/Deep.h");
    tmp.link("L/Linked.h", "../other/Real.h"); // a link to a file is a file

    // The listing must use the layer's own folder path, not the current folder.
    testutil::CurrentFolder elsewhere("/");
    Listed listed(tmp.path("L"));
    Layer& layer = *listed.layer;

    EXPECT_EQ((NameList{"A.b.h", "Linked.h", "M.jak", "N.Java", "Solo.h"}), LayerNames(layer.m_ModuleFiles));
    EXPECT_EQ((NameList{"Bar.c", "Bar.h", "Foo.cpp", "Foo.h", "T.txt", "X.CPP", "page.html"}),
              LayerNames(layer.m_AppendSources));
    EXPECT_EQ((NameList{"i.ICO", "lib.dll"}), LayerNames(layer.m_CopyFiles));
    EXPECT_EQ((NameList{"Base.equation"}), LayerNames(layer.m_EquationFiles));
    EXPECT_FALSE(layer.m_bNoTransform);
    // Every module path begins with the layer's folder and a slash.
    for (int i = 0; i < layer.m_ModuleFiles.GetCount(); ++i)
        EXPECT_EQ(0u, std::string(layer.m_ModuleFiles[i].GetBuffer()).find(tmp.path("L") + "/"));
    // ".lnk" is an exact suffix: Y.LNK is silently ignored.
    EXPECT_NE(std::string::npos, listed.out.find(tmp.path("L/Z.lnk") + " : warning: cannot resolve link"));
    EXPECT_EQ(std::string::npos, listed.out.find("Y.LNK"));
    // Standard error holds exactly this one warning, which also appears in out.
    EXPECT_EQ(tmp.path("L/Z.lnk") +
                  " : warning: cannot resolve link: this .lnk file is no symbolic link (a Windows shortcut), which "
                  "mosa++ does not read; make it a symbolic link to the folder (ln -s <folder> Z.lnk), or write the "
                  "folder into a file Z.link\n",
              listed.err);
}

// Listed entirely on the virtual disk.
TEST(Layer, NoTransformAppendsEveryHeader)
{
    testutil::VirtualDisk disk;
    disk.AddFolder("/virtual");
    disk.AddFolder("/virtual/L");
    for (char const* name : {"L/.notransform", "L/A.h", "L/B.jak", "L/C.cs", "L/D.ah", "L/E.java", "L/F.cpp"})
        disk.AddFile(std::string("/virtual/") + name, "", 1000);
    Listed listed("/virtual/L");
    // With the .notransform file present, the layer prints nothing for these files.
    EXPECT_EQ("", listed.out);
    EXPECT_TRUE(listed.layer->m_bNoTransform);
    // The header A.h is appended beside F.cpp instead of being a module, while .jak, .cs, .ah and
    // .java files stay modules. The marker file itself is in no list.
    EXPECT_EQ((NameList{"B.jak", "C.cs", "D.ah", "E.java"}), LayerNames(listed.layer->m_ModuleFiles));
    EXPECT_EQ((NameList{"A.h", "F.cpp"}), LayerNames(listed.layer->m_AppendSources));
}

TEST(Layer, KindTestsByName)
{
    TempFolder tmp;
    tmp.folder("L");
    tmp.file("L/Foo.c");
    LayerStack stack{testutil::RunConfig()};
    LayerConfig config(Str("L"), Str("L"));
    testutil::Captured captured;
    // The layer is only built, never loaded: each case asks the kind tests directly, and only
    // Foo.c exists on disk.
    Layer layer(stack, Str(tmp.path("L").c_str()), config, nullptr);

    // The table shows that only the last extension counts (x.h.bak is nothing), that .H and .AH
    // match as module kinds, and that .exe and a name without an extension are of no kind.
    struct Case {
        char const* name;
        // The expected answers of IsAppendFile, ValidFileExt and IsCopyFile, in that order.
        bool append, module, copy;
    } const cases[] = {
        {"Foo.h", true, true, false}, // module kind by name, appended beside Foo.c
        {"Bar.h", false, true, false},  {"Bar.H", false, true, false},  {"x.hpp", true, false, false},
        {"x.rc2", true, false, false},  {"x.rcinc", true, false, false}, {"x.g", true, false, false},
        {"x.mk", true, false, false},   {"x.hc", true, false, false},   {"x.i", true, false, false},
        {"x.htm", true, false, false},  {"x.php", true, false, false},  {"x.AH", false, true, false},
        {"x.bmp", false, false, true},  {"x.lib", false, false, true},  {"x.exe", false, false, false},
        {"x", false, false, false},     {"x.h.bak", false, false, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Str path(tmp.path(std::string("L/") + c.name).c_str());
        // IsAppendFile and IsCopyFile take the full path, ValidFileExt the name alone.
        EXPECT_EQ(c.append, layer.IsAppendFile(path));
        EXPECT_EQ(c.module, layer.ValidFileExt(Str(c.name)));
        EXPECT_EQ(c.copy, layer.IsCopyFile(path));
    }
}

TEST(Layer, LinksKeepBothFormsRelativeToTheirFolder)
{
    TempFolder tmp;
    tmp.folder("src");
    tmp.folder("src/L");
    tmp.folder("src/F");
    tmp.folder("src/G");
    tmp.link("src/L/Y", "../F");          // a folder link gets its own link file
    tmp.file("src/L/X.link", "../G\n");   // an own link file gets its symbolic link
    tmp.file("src/L/E.link", " \n");      // holds no word, names no layer: kept
    tmp.file("src/L/M.link", "../Gone");  // target missing: kept and reported
    tmp.link("src/L/B", "nowhere");       // broken, of no kind read: skipped
    tmp.link("src/L/D.h", "nowhere");     // a broken module: reported and skipped
    tmp.folder("src/L/plain");            // a plain sub-folder is ignored

    // The links are resolved against their own folder, whatever the
    // current folder is. X and Y are layers of the equation, so their links
    // are kept in both forms.
    testutil::CurrentFolder elsewhere("/");
    // Registers X, Y and L in the equation in that order, each over its folder, and loads only L.
    // The links in L's folder therefore find X and Y as layers.
    struct Stack {
        Stack(TempFolder& tmp)
        {
            for (char const* name : {"X", "Y", "L"}) {
                LayerConfig& config = stack.GetEquation().AddLayer(std::make_unique<LayerConfig>(Str(name)));
                // X lies over src/G and Y over src/F, the targets of L's links X.link and Y.
                std::string folder = tmp.path(*name == 'X' ? "src/G" : *name == 'Y' ? "src/F" : "src/L");
                Layer* made = stack.NewLayer(config, Str(folder.c_str()), nullptr);
                if (*name == 'L')
                    layer = made;
            }
            testutil::Captured captured;
            layer->LoadModules();
            err = captured.Err();
            out = captured.All();
        }
        LayerStack stack{testutil::RunConfig()};
        Layer* layer = nullptr;
        std::string out;
        std::string err;
    };
    Stack listed(tmp);
    Layer& layer = *listed.layer;

    // The folder link Y got a link file holding its target, written without a newline.
    EXPECT_EQ("../F", testutil::ReadFile(tmp.path("src/L/Y.link")));
    EXPECT_EQ("../G", LinkTarget(tmp.path("src/L/X")));
    // The new symbolic link X reaches the folder its link file names.
    EXPECT_EQ(RealPath(tmp.path("src/G")), RealPath(tmp.path("src/L/X")));
    EXPECT_TRUE(Exists(tmp.path("src/L/E.link")));
    EXPECT_TRUE(Exists(tmp.path("src/L/M.link")));
    // M.link names a missing folder, so no symbolic link is made for it.
    EXPECT_FALSE(Exists(tmp.path("src/L/M")));
    EXPECT_NE(std::string::npos, listed.out.find(tmp.path("src/L/M.link") + " : warning: cannot resolve link"));
    std::string said = listed.out + listed.err;
    // The broken link B, of no kind read, passes without a word, unlike D.h.
    EXPECT_EQ(std::string::npos, said.find(tmp.path("src/L/B"))) << said;
    EXPECT_NE(std::string::npos,
              said.find(tmp.path("src/L/D.h") + " : error: dangling link: the file 'nowhere' it names does not exist"))
        << said;
    EXPECT_EQ(std::string::npos, said.find("SysCall")) << said;
    // Nothing in L's folder is a file of any kind, so all four lists stay empty.
    EXPECT_EQ(0, layer.m_ModuleFiles.GetCount() + layer.m_AppendSources.GetCount() + layer.m_CopyFiles.GetCount()
                     + layer.m_EquationFiles.GetCount());

    // A second listing finds both forms in place and changes nothing.
    Stack again(tmp);
    EXPECT_EQ("../F", testutil::ReadFile(tmp.path("src/L/Y.link")));
    EXPECT_EQ("../G", LinkTarget(tmp.path("src/L/X")));
    // X.link keeps its newline: the second listing did not rewrite it.
    EXPECT_EQ("../G\n", testutil::ReadFile(tmp.path("src/L/X.link")));
}

TEST(Layer, MissingFolderIsReportedAndListsNothing)
{
    TempFolder tmp;
    tmp.file("file");
    // A missing path and a regular file give different errors; both leave the layer without a
    // folder and with nothing listed.
    for (std::string folder : {tmp.path("none"), tmp.path("file")}) {
        Listed listed(folder, "Feat");
        EXPECT_EQ(folder == tmp.path("none")
                      ? "mosa++ : error: folder " + folder +
                            " for feature Feat does not exist; correct the layer's name in the equation or make the "
                            "folder\n"
                      : "mosa++ : error: " + folder +
                            " for feature Feat is a file, not a folder; correct the layer's name in the equation or "
                            "make the folder\n",
                  listed.out);
        EXPECT_FALSE(listed.layer->HasFolder());
        EXPECT_EQ(0, listed.layer->m_ModuleFiles.GetCount());
    }
}

TEST(Layer, ConstructionTakesNamesAndPrefix)
{
    LayerStack stack{testutil::RunConfig()};
    stack.SetOutDir("/out");
    TempFolder tmp;
    // full and plain are the names given to LayerConfig; prefix and meta are the expected results.
    struct Case {
        char const* full;
        char const* plain;
        char const* prefix;
        bool meta;
    } const cases[] = {
        {"pre.Base", "Base", "pre", false},
        {"Base", "Base", "", false},
        {"a.b.Base", "Base", "a.b", false},
        {"xBase", "Base", "", false}, // no joining character: empty
        {"MetaLayer", "MetaLayer", "", true},
        {"Met", "Met", "", false},
    };
    // The table shows the prefix as what stands before the dot that joins it to the plain name
    // (a.b.Base gives a.b). xBase ends in Base but has no dot, so it has no prefix. Of these names
    // only MetaLayer makes a meta layer.
    for (Case const& c : cases) {
        SCOPED_TRACE(c.full);
        LayerConfig config(Str(c.full), Str(c.plain));
        Layer layer(stack, Str(tmp.path().c_str()), config, nullptr);
        EXPECT_STREQ(c.prefix, layer.m_Prefix);
        EXPECT_EQ(c.meta, layer.m_bMeta);
        EXPECT_FALSE(layer.m_bDerived);
        // A layer built without parents is its own base layer.
        EXPECT_TRUE(layer.m_BaseLayers.Contains(&layer));
        // The destination folder is taken from the stack's output folder at construction.
        EXPECT_STREQ("/out", layer.m_DestDir);
        EXPECT_EQ(nullptr, layer.m_pLayerBelow);
    }
}

TEST(Layer, DerivedLayerTakesItsParentsAndTheirCommonPrefix)
{
    LayerStack stack{testutil::RunConfig()};
    TempFolder tmp;
    Str dir(tmp.path().c_str());
    LayerConfig a(Str("lib.A"), Str("A")), b(Str("lib.B"), Str("B")), c(Str("C"), Str("C"));
    Layer la(stack, dir, a, nullptr), lb(stack, dir, b, nullptr), lc(stack, dir, c, nullptr);
    // Only la has an if-config name, so the derived layer's dynamic names list just that one.
    la.m_IfConfigName = "IfA";

    LayerConfig ab(Str("A/B"), Str("A/B"));
    Set<Layer*, Layer*> same;
    same.Add(&la);
    same.Add(&lb);
    // Passing a set of parents makes a derived layer. Its base layers are those parents, not
    // itself, and its prefix is the lib shared by lib.A and lib.B.
    Layer derived(stack, dir, ab, &same);
    EXPECT_TRUE(derived.m_bDerived);
    EXPECT_STREQ("lib", derived.m_Prefix);
    EXPECT_TRUE(derived.m_BaseLayers.Contains(&la));
    EXPECT_FALSE(derived.m_BaseLayers.Contains(&derived));
    EXPECT_TRUE(derived.DynamicIfConfig());
    StringArray names;
    derived.GetDynamicIfConfigNames(names);
    ASSERT_EQ(1, names.GetCount());
    EXPECT_STREQ("IfA", names[0]);

    Set<Layer*, Layer*> mixed;
    mixed.Add(&la);
    mixed.Add(&lc);
    // With C, which has no prefix, among the parents, the shared prefix is empty.
    Layer none(stack, dir, ab, &mixed);
    EXPECT_STREQ("", none.m_Prefix);
    EXPECT_FALSE(lc.DynamicIfConfig());
}

TEST(Layer, ResolvesLayerFolders)
{
    TempFolder tmp;
    tmp.folder("src");
    tmp.folder("src/A");
    tmp.folder("src/A/B");
    tmp.folder("ext");
    tmp.folder("ext/F");
    tmp.folder("ext/F/sub");
    tmp.link("src/Feature.lnk", "../ext/F");
    tmp.link("src/Abs.lnk", tmp.path("ext/F"));
    tmp.link("src/Broken.lnk", "nowhere");
    tmp.folder("home");
    for (char const* f : {"home/env", "home/env/compiler", "home/env/compiler/gcc", "home/src", "home/src/A",
                          "home/src/A/B", "home/org", "home/org/X"})
        tmp.folder(f);
    std::string src = tmp.path("src");
    std::string home = tmp.path("home");
    // The trailing double slash is trimmed: the expected paths join home with single slashes.
    EnvVar mosacHome("MOSAC_HOME", (home + "//").c_str());

    // Dots and slashes both separate folders. A .lnk link stands for its target folder, with a
    // trailing slash, and a broken one falls back to a plain subfolder. Names beginning env, vrenk
    // or org resolve under MOSAC_HOME when the folder exists there (vrenk maps to home/src);
    // otherwise they resolve under the source folder. The two names with a message are reported as
    // shown.
    struct Case {
        char const* name;
        std::string expected;
        std::string message;
    } const cases[] = {
        {"A.B", src + "/A/B", ""},
        {"A/B", src + "/A/B", ""},
        {"Feature", src + "/../ext/F/", ""},
        {"Feature.sub", src + "/../ext/F/sub", ""},
        {"Abs", tmp.path("ext/F") + "/", ""},
        {"Broken", src + "/Broken", ""},
        {"env.compiler.gcc", home + "/env/compiler/gcc", ""},
        {"vrenk.A.B", home + "/src/A/B", ""},
        {"org.X", home + "/org/X", ""},
        {"org.env.X", src + "/org/env/X", "mosa++ : error: 'env' should not follow 'vrenk' in org/env/X\n"},
        {"vrenk.MetaLevelProgram.Y", src + "/vrenk/MetaLevelProgram/Y",
         "mosa++ : error: 'MetaLevelProgram' should not follow 'vrenk' in vrenk/MetaLevelProgram/Y\n"},
        {"env.none", src + "/env/none", ""},
        {"other.X", src + "/other/X", ""},
    };
    testutil::CurrentFolder elsewhere("/");
    // The error counter is reset so the count below holds only this test's errors.
    ErrorLog::Reset();
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // A run resolves a folder several times; a fault is told once.
        for (int round = 0; round < 2; ++round) {
            testutil::Captured captured;
            Str dir = Layer::ResolveLayerDir(Str(src.c_str()), Str(c.name));
            EXPECT_EQ(round == 0 ? c.message : "", captured.All());
            EXPECT_EQ(c.expected, dir.GetBuffer());
        }
    }
    // Two errors in all: one for each faulty name, though each was resolved twice.
    EXPECT_EQ(2, ErrorLog::GetErrorCount());
    ErrorLog::Reset();

    // With MOSAC_HOME unset, even an env name resolves under the source folder.
    EnvVar unset("MOSAC_HOME", nullptr);
    EXPECT_STREQ((src + "/env/compiler/gcc").c_str(), Layer::ResolveLayerDir(Str(src.c_str()), Str("env.compiler.gcc")));
    LayerStack stack{testutil::RunConfig()};
    stack.SetSourceDir(src.c_str());
    // GetAbsLayerDir resolves against the folder set with SetSourceDir.
    EXPECT_STREQ((src + "/A/B").c_str(), stack.GetAbsLayerDir(Str("A.B")));
}

TEST(Layer, LayersReachingOneModuleShareOneFeatureModule)
{
    std::ostringstream errors;
    ParseProject project(errors);
    Module* module = project.AddFile("/nowhere/A.h");
    LayerStack stack{testutil::RunConfig()};
    TempFolder tmp;
    LayerConfig a(Str("A"), Str("A")), b(Str("B"), Str("B"));
    // Raw pointers let the test choose which layer is deleted first.
    Layer* first = new Layer(stack, Str(tmp.path().c_str()), a, nullptr);
    Layer* second = new Layer(stack, Str(tmp.path().c_str()), b, nullptr);

    // The second layer reaching the same module gets the first one's FOP module. That module keeps
    // the first layer as its own and is listed by both layers.
    FOPModule* fop = first->CreateModule(*module);
    EXPECT_EQ(fop, second->CreateModule(*module));
    EXPECT_EQ(first, fop->GetLayer());
    EXPECT_EQ(1, first->m_FopModules.GetCount());
    EXPECT_EQ(1, second->m_FopModules.GetCount());
    // The shared module is registered in the current CompositionState under its Module.
    ASSERT_NE(nullptr, CompositionState::Current().GetFeatureModules().Find(module));

    // Deleted once, by the first layer to go; the sanitizer build checks it.
    delete second;
    // Deleting the second layer, which is not the FOP module's own layer, already removes the
    // registration.
    EXPECT_EQ(nullptr, CompositionState::Current().GetFeatureModules().Find(module));
    delete first;
}

TEST(Layer, EachLinkMakesItsDerivedLayerOnce)
{
    TempFolder tmp;
    tmp.folder("A");
    tmp.folder("B");
    tmp.folder("F");
    // A/B is both a symbolic link and a link file to F. B is a layer of the equation, so following
    // the link makes the derived layer A/B.
    tmp.link("A/B", "../F");
    tmp.file("A/B.link", "../F");
    tmp.link("A/Nobody", "../F"); // names no layer: left as it is

    LayerStack stack{testutil::RunConfig()};
    LayerConfig& a = stack.GetEquation().AddLayer(std::make_unique<LayerConfig>(Str("A dynamicload")));
    LayerConfig& b = stack.GetEquation().AddLayer(std::make_unique<LayerConfig>(Str("B dynamiclink bindingunit U")));
    Layer* la = stack.NewLayer(a, Str(tmp.path("A").c_str()), nullptr);
    stack.NewLayer(b, Str(tmp.path("B").c_str()), nullptr);

    testutil::CurrentFolder elsewhere("/");
    testutil::Captured captured;
    la->LoadModules();
    std::string out = captured.All();

    // The combined binding unit is announced once: the link was followed once.
    EXPECT_EQ("mosa++ : warning: creating new binding unit: A.U\n", out);
    // The derived layer comes after A and B. Its folder is the real path of F, and A is among its
    // base layers.
    ASSERT_EQ(3, stack.GetCount());
    Layer* derived = stack[2];
    EXPECT_TRUE(derived->m_bDerived);
    EXPECT_STREQ("A/B", derived->m_LayerName);
    EXPECT_STREQ(RealPath(tmp.path("F")).c_str(), derived->m_Dir);
    EXPECT_TRUE(derived->m_BaseLayers.Contains(la));
    struct stat record;
    // A/Nobody names no layer, so no link file Nobody.link is made for it.
    EXPECT_NE(0, ::lstat(tmp.path("A/Nobody.link").c_str(), &record));
}

// Only a folder of plain files may be sorted beside other layers: any entry
// that may report something or make a layer keeps its layer in order.
TEST(Layer, OnlyAFolderOfPlainFilesIsSortedSideBySide)
{
    struct Case {
        char const* name;
        std::vector<char const*> files;
        char const* extra; // "dir", "link", or a further file; null for none
        bool plain;
    };
    // plain is the expected ListsOnlyFiles once the folder is read. Hidden files and an empty
    // folder keep it true; a subfolder, a link, a link file or a shortcut make it false.
    Case const cases[] = {
        {"modules and sources", {"A.h", "B.h", "C.cpp"}, nullptr, true},
        // A header beside its .cpp is appended, and read for a refinement.
        {"a header beside its source", {"A.h", "B.h", "B.cpp"}, nullptr, false},
        {"a hidden file", {"A.h", ".B.h"}, nullptr, true},
        {"empty folder", {}, nullptr, true},
        {"a subfolder", {"A.h"}, "dir", false},
        {"a link to a file", {"A.h"}, "link", false},
        {"a link file", {"A.h"}, "F.link", false},
        {"a shortcut", {"A.h"}, "F.lnk", false},
    };
    for (Case const& c : cases) {
        TempFolder tmp;
        tmp.folder("L");
        for (char const* file : c.files)
            tmp.file(std::string("L/") + file);
        if (c.extra && std::string(c.extra) == "dir")
            tmp.folder("L/sub");
        else if (c.extra && std::string(c.extra) == "link")
            tmp.link("L/Linked.h", "A.h");
        else if (c.extra)
            tmp.file(std::string("L/") + c.extra, "nowhere");
        // Listed without the plain files' status, a folder sorts the same,
        // its modules without a time.
        std::vector<std::string> sorted[2];
        // Each case is read twice, with and without the plain files' status, in a fresh stack each
        // time.
        for (bool status : {true, false}) {
            LayerStack stack{testutil::RunConfig()};
            LayerConfig& config = stack.GetEquation().AddLayer(std::make_unique<LayerConfig>(Str("L")));
            Layer* layer = stack.NewLayer(config, Str(tmp.path("L").c_str()), nullptr);
            EXPECT_FALSE(layer->ListsOnlyFiles()) << c.name << ": the folder is not read yet";
            layer->ReadFolder(status);
            EXPECT_EQ(c.plain, layer->ListsOnlyFiles()) << c.name;
            testutil::Captured captured;
            // Loading twice must not list the modules twice, and after loading the layer no longer
            // counts as listing only files.
            layer->LoadModules();
            int const modules = layer->m_ModuleFiles.GetCount();
            layer->LoadModules();
            EXPECT_EQ(modules, layer->m_ModuleFiles.GetCount()) << c.name << ": loaded twice";
            EXPECT_FALSE(layer->ListsOnlyFiles()) << c.name;
            for (int i = 0; i < modules; ++i) {
                std::string const file = layer->m_ModuleFiles[i].GetBuffer();
                // The bool indexes the array as 0 or 1.
                sorted[status].push_back(file);
                // A link's status is asked all the same.
                bool const stated = status || file.find("Linked") != std::string::npos;
                // m_ModuleTimes runs parallel to m_ModuleFiles; a nonzero time marks a module
                // whose status was read.
                EXPECT_EQ(stated, layer->m_ModuleTimes[i] != 0) << c.name << ": " << file;
            }
        }
        // Both readings list the modules in the same order.
        EXPECT_EQ(sorted[true], sorted[false]) << c.name;
    }
}

TEST(Layer, AddModuleOnceIntoItsComposedClass)
{
    TempFolder tmp;
    tmp.folder("out");
    std::ostringstream errors;
    ParseProject project(errors);
    // The module's file need not exist; its stem A names the composed class that AddModule makes.
    Module* module = project.AddFile(tmp.path("A.h").c_str());
    LayerStack stack{testutil::RunConfig()};
    stack.SetOutDir(tmp.path("out").c_str());
    LayerConfig& config = stack.GetEquation().AddLayer(std::make_unique<LayerConfig>(Str("L"), Str("L")));
    Layer* layer = stack.NewLayer(config, Str(tmp.path().c_str()), nullptr);

    // Adding the same module twice leaves one module and one FOP module in the layer.
    layer->AddModule(*module);
    layer->AddModule(*module);
    EXPECT_EQ(1, layer->m_Modules.size());
    ASSERT_EQ(1, layer->m_FopModules.GetCount());
    EXPECT_TRUE(layer->HasModule(*module));
    TransformedModule* cls = stack.GetModule("A");
    ASSERT_NE(nullptr, cls);
    // GetFopModule finds the layer's FOP module from its composed class.
    EXPECT_EQ(layer->m_FopModules[0], layer->GetFopModule(*cls));
    // Nothing has been written yet, so the written line count is zero.
    EXPECT_EQ(0, layer->GetLocWritten());
}

TEST(Layer, EveryListedModuleParses)
{
    TempFolder tmp;
    tmp.folder("L");
    tmp.folder("other");
    tmp.file("L/A.h", "class A {\n  int f() { return 1; }\n};\n");
    tmp.file("L/R.jak", "refines class R {\n  void g() { Super.g(); }\n}\n");
    tmp.file("other/Real.h", "class B { };\n");
    // The link B.h to a file elsewhere is listed and parsed like the other modules.
    tmp.link("L/B.h", "../other/Real.h");
    testutil::CurrentFolder elsewhere("/");
    Listed listed(tmp.path("L"));

    std::ostringstream errors;
    ParseProject project(errors);
    ASSERT_EQ(3, listed.layer->m_ModuleFiles.GetCount());
    for (int i = 0; i < listed.layer->m_ModuleFiles.GetCount(); ++i) {
        // Each listed path is parsed as its own module and must yield one class, with nothing
        // written to the error stream.
        Module* module = project.AddFile(listed.layer->m_ModuleFiles[i]);
        SCOPED_TRACE(module->GetName().GetBuffer());
        EXPECT_TRUE(module->Parse(false));
        ASSERT_NE(nullptr, module->GetDecl().GetTU());
        EXPECT_EQ(1, module->GetDecl().GetTU()->GetClassCount());
    }
    EXPECT_EQ("", errors.str());
}

TEST(Layer, FindsTheLineOfARefinementHead)
{
    // line is the line of the first refinement head, counted from 1, or 0 when there is none. The
    // word inside comments, strings, character literals or other identifiers does not count. A
    // head may run over lines, with a comment between its words.
    struct Case {
        char const* text;
        int line;
    } const cases[] = {
        {"refines class A { };", 1},
        {"// a note\n#include \"B.h\"\ntemplate <class T>\nrefines struct A { };", 4},
        {"refines\n  /* key */ union A { };", 1},
        {"refines interface I { }", 1},
        {"// refines class A\n/* refines class A\n */ class A { };", 0},
        {"char const* s = \"refines class A\";\nchar c = '\\'';\nclass A { };", 0},
        {"int refines = 1; int refinesclass; class A { int xrefines; };", 0},
        {"class A { };\nrefines class B { };", 2},
    };
    for (Case const& c : cases)
        EXPECT_EQ(c.line, Layer::FindRefinesLine(Str(c.text))) << c.text;
}

// What stands where a module or plain file should be and is no file, and
// what the listing passes over.
TEST(Layer, EntriesThatAreNoFilesAreErrorsAndHiddenOnesArePassedOver)
{
    TempFolder tmp;
    tmp.folder("L");
    tmp.file("L/A.h", "class A { };\n");
    tmp.folder("L/T.h");               // a folder in a module's place
    tmp.folder("L/notes.txt");         // ... in a plain file's place
    tmp.folder("L/docs");              // a plain subfolder
    ASSERT_EQ(0, ::mkfifo(tmp.path("L/P.jak").c_str(), 0644));
    ASSERT_EQ(0, ::mkfifo(tmp.path("L/pipe").c_str(), 0644)); // of no kind
    tmp.file("L/.B.h", "class B { };\n");
    tmp.link("L/.#A.h", "user@host.1234:1"); // an editor's lock
    tmp.file("L/A.h~");
    tmp.file("L/#A.h#");
    Listed listed(tmp.path("L"));
    // Only A.h is listed; entries of the wrong type are reported, not listed.
    EXPECT_EQ((NameList{"A.h"}), LayerNames(listed.layer->m_ModuleFiles));
    EXPECT_EQ(0, listed.layer->m_AppendSources.GetCount());
    for (char const* name : {"T.h", "notes.txt", "P.jak"})
        EXPECT_NE(std::string::npos, listed.out.find(tmp.path(std::string("L/") + name) + " : error: this is a "))
            << name << "\n" << listed.out;
    // Each error says what the entry is and which kind its name gives it in layer L.
    EXPECT_NE(std::string::npos, listed.out.find("a named pipe (FIFO), but its name makes it a module of layer L"));
    EXPECT_NE(std::string::npos, listed.out.find("a folder, but its name makes it a file to append of layer L"));
    EXPECT_NE(std::string::npos, listed.out.find(tmp.path("L/.B.h") + " : warning: passed over: a file whose name "
                                                                         "begins with '.' is hidden, not a module"));
    // Entries of no kind, editor locks and backup files are passed over without a message.
    for (char const* name : {"docs", "pipe", ".#A.h", "A.h~", "#A.h#"})
        EXPECT_EQ(std::string::npos, listed.out.find(tmp.path(std::string("L/") + name) + " ")) << name;
    // One subfolder is recorded, though three folders stand in L.
    EXPECT_EQ(1, listed.layer->m_SubFolders.GetCount());
    // A.h alone is enough for the layer to contribute.
    EXPECT_FALSE(listed.layer->ContributesNothing());
}

// A header appended as a plain file that holds a refinement is an error at
// the refinement's line; one without is appended as before.
TEST(Layer, APlainHeaderThatRefinesIsAnError)
{
    TempFolder tmp;
    tmp.folder("L");
    tmp.file("L/A.h", "// A\nrefines class A { };\n");
    tmp.file("L/A.cpp");
    tmp.file("L/B.h", "refines class B { };\n");
    tmp.file("L/B.c");
    tmp.file("L/C.h", "class C { };\n");
    tmp.file("L/C.cpp");
    Listed listed(tmp.path("L"));
    // Headers with a .cpp or .c beside them stay appended even when they refine. The error is
    // reported at the refinement head's line, 2 for A.h.
    EXPECT_EQ((NameList{"A.cpp", "A.h", "B.c", "B.h", "C.cpp", "C.h"}), LayerNames(listed.layer->m_AppendSources));
    EXPECT_NE(std::string::npos,
              listed.out.find(tmp.path("L/A.h") + "(2) : error: this header refines a class, but A.cpp beside it "
                                                  "makes it a plain file"));
    EXPECT_NE(std::string::npos, listed.out.find(tmp.path("L/B.h") + "(1) : error: this header refines a class, "
                                                                     "but B.c beside it"));
    EXPECT_EQ(std::string::npos, listed.out.find("C.h"));

    // The folder is listed again with .notransform added, which makes D.h a plain file, so its
    // refinement is an error too.
    tmp.file("L/.notransform");
    tmp.file("L/D.h", "refines class D { };\n");
    Listed marked(tmp.path("L"));
    EXPECT_NE(std::string::npos, marked.out.find(tmp.path("L/D.h") + "(1) : error: this header refines a class, but "
                                                                     "the file .notransform in the folder of layer L"));
}

// The modules of a subfolder are not composed: a warning names them, unless
// the subfolder is a layer's own folder; a layer that gives nothing is told.
TEST(Layer, ModulesInASubfolderAreNamed)
{
    TempFolder tmp;
    tmp.folder("L");
    tmp.folder("L/sub");
    tmp.folder("L/own");
    tmp.folder("L/.git");
    tmp.file("L/sub/S.h");
    tmp.file("L/sub/T.jak");
    tmp.file("L/sub/notes.txt");
    tmp.file("L/own/O.h");
    tmp.file("L/.git/G.h");
    Listed listed(tmp.path("L"));
    // L's own folder holds only subfolders, so the layer contributes nothing.
    EXPECT_TRUE(listed.layer->ContributesNothing());
    // Real paths of layers' own folders: a subfolder among them is not searched.
    std::unordered_set<std::string> folders{RealPath(tmp.path("L/own"))};
    testutil::Captured captured;
    // The second argument turns the warning on. own and .git are not searched, notes.txt is no
    // module, and the warning names S.h and T.jak.
    StringArray found = listed.layer->FindNestedModules(folders, true);
    EXPECT_EQ((NameList{"S.h", "T.jak"}), LayerNames(found));
    EXPECT_EQ(tmp.path("L/sub") + " : warning: this subfolder of layer L holds the module files S.h, T.jak, which are "
                                  "not composed: a layer's modules lie directly in its folder; move them up, or list "
                                  "the subfolder as a layer of its own (L/sub) in the equation\n",
              captured.All());
    testutil::Captured quiet;
    // Without the warning the same two modules are found and nothing is printed.
    EXPECT_EQ(2, listed.layer->FindNestedModules(folders, false).GetCount());
    EXPECT_EQ("", quiet.All());

    // One plain file directly in L makes the layer contribute.
    tmp.file("L/notes.txt");
    Listed plain(tmp.path("L"));
    EXPECT_FALSE(plain.layer->ContributesNothing());
}
