// The layer stack: the one object that holds a composition. It is the array
// of the layers, bottom layer first, and keeps the main equation, the source
// and output folders, the product-line name, the composed classes by module
// name, the open append files and the layer decorators. It sets up the
// folders and layers from the equation and runs the phases of a
// composition: parse, transform, save, restore or touch file times.
#pragma once

#include "base/Array.h"
#include "base/FileStat.h"
#include "base/Map.h"
#include "base/Str.h"
#include "base/StringArray.h"
#include "compose/GeneratorState.h"

#include <atomic>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class AppendFile;
class DiagnosticsBuffer;
class EquationFile;
class Config;
class FOPModule;
class HeaderReach;
class Layer;
class LayerConfig;
class OutputNames;
class TransformedModule;

class LayerStack : public Array<Layer*, Layer* const&> {
public:
    // A stack composed with these options (the run's).
    explicit LayerStack(Config& config);
    LayerStack(LayerStack const&) = delete;
    LayerStack& operator=(LayerStack const&) = delete;
    // Deletes the composed classes, then the layers, bottom first, then the
    // equation (and with it the layer configurations).
    ~LayerStack();
    // The options of the run the stack is composed in.
    Config& GetConfig() const { return m_Config; }
    // Deletes the layers (they are owned) and empties the stack.
    void DeleteLayers();

    // Folders and layers.

    // One layer per equation entry, then the listing of every layer folder
    // (which may add derived layers); false, after an error, when a layer's
    // folder does not exist, or a layer guarded by a run-time feature switch
    // holds a Java-like module.
    bool InitLayers();
    // False, after an error at the layer's equation line, when the layer
    // has a run-time feature switch and holds a Java-like module.
    bool CheckSwitchedModules(Layer& layer);
    // False, after an error at its equation line, when a layer of the
    // equation gives the run nothing (its modules one folder too deep, or
    // none at all); warns of modules in the layers' subfolders.
    bool CheckLayerContents();
    // With run-time feature switches, whether a configuration layer holds
    // the module of DynamicFeatureConfig, which lists them; an error at the
    // configuration layer's line when none does.
    bool CheckFeatureConfigModule();
    // Whether name is one of the "::" parts of the namespace the classes
    // are written in.
    bool IsNameSpacePart(Str const& name) const;
    // With binding units, whether each unit's layer class has a name of its
    // own in the output folder; an error at the layer's line otherwise.
    bool CheckUnitClassNames();
    // Creates a layer (parents null for an ordinary layer) and adds it.
    Layer* NewLayer(LayerConfig& config, Str const& folder, Set<Layer*, Layer*>* parents);
    // The lowest layer whose full name, else plain name, equals the name.
    Layer* FindLayer(Str const& name);
    // The folder of a layer from its full name: "<source>/<name with / for
    // .>", a "<first part>.lnk" link beside the sources, or a family folder
    // under MOSAC_HOME.
    Str GetAbsLayerDir(Str name);
    // Compares two layer names part by part ("/"-separated) by the order of
    // their layers in the equation.
    int CompareLayerNames(Str const& a, Str const& b);
    // Adds the composed classes other than name that depend on it (and,
    // with recursive, those depending on them) and are not in result yet.
    void GetDependingFiles(Str const& name, Set<TransformedModule*, TransformedModule*>& result, bool recursive);

    // The run.

    // Loads the equation ('\' read as '/') and sets up folders and layers;
    // false when that reported an error.
    bool LoadEquation(char const* path);
    // Takes the product-line name from the equation and sets up the folders
    // and the layers again; false, before the output folder is opened, when
    // an error was reported since the equation began to load.
    bool OnEquationChanged();
    // Removes the earlier outputs of the classes whose module files the
    // listing of the layers told as errors.
    void RemoveFailedClassOutputs();
    // Every composed class prepares its transformation.
    void PrepareParse();
    // The newest modification time of the composed classes' main output
    // files; 0 when there is none.
    FileTimeNs GetLastTransformTime();
    // Parses what must be parsed and, in a full rebuild, removes the
    // outputs of the last run; false when a composed class failed to parse.
    // The code generation then transforms and writes the classes, calling
    // the steps below in this order.
    bool Parse();
    // Makes the output folder, appends the layers' plain files into it and
    // says the transformation begins.
    void BeginTransform();
    // Appends the layers' plain files into the output folder.
    void TransformNonSourceFiles();
    // Spreads the classes' accesses of the product line through the
    // class-access graph.
    void SecondTransformStep();
    // After classes were composed again: the graph holds the accesses found
    // by parsing and transforming them; the flags are spread anew.
    void SpreadAccessFlagsAnew();
    // The transformed methods and extensions of the modules, and those of
    // them inlined.
    struct MethodCounts {
        int m_Methods = 0;
        int m_InlinedMethods = 0;
        int m_Extensions = 0;
        int m_InlinedExtensions = 0;
    };
    // "layer %s: %d LoC" per layer, the total and the method counts.
    void PrintLayerLoc(MethodCounts const& counts);
    // Which classes need the product line is known only when every class
    // ended its transformation: the errors of using it where it is not
    // there.
    void ReportErrorsOfSplUse();

    // Composed classes by module name
    // The composed class of that name; when there is none and the name
    // begins with "C", the class named by the rest of the name (so "CFoo"
    // finds Foo unless a class CFoo exists); else null.
    TransformedModule* GetModule(char const* name);
    // Adds a feature module to the composed class of its name, creating the
    // class for the first module of a name. A module already in the class is
    // not added again.
    TransformedModule* AddFopModule(FOPModule& module);
    // Makes room for this many more composed classes at once.
    void ReserveClasses(size_t count) { m_ComposedClasses.ReserveIndex(count); }
    // The composed classes in the order of GetComposedClasses.
    std::vector<TransformedModule*> GetComposedClassList() const;
    // A new composed class for the module, entered under its name.
    TransformedModule* CreateNewTransformedModule(FOPModule& module);
    // A class made reads the dependency file of the last run, except between
    // these two: the end reads the files of the classes made since the
    // beginning, on all cores.
    void BeginAddingModules();
    void EndAddingModules();
    bool IsAddingModules() const { return m_FirstUnloadedClass != SIZE_MAX; }
    // Enters the names into the set of generated class names.
    void AddGeneratedModules(StringArray const& names);
    // In a full rebuild, which parses every module, scans and parses the
    // classes' module files on all cores first: the parse, in class order,
    // then finds their token lists and parse results ready.
    void PrescanModules(std::vector<TransformedModule*> const& classes);
    // Parses the classes that must be parsed, in class order; false, after
    // StopAtParseFailure, when one fails. Side by side, the methods of the
    // classes are matched on all cores once their modules are parsed.
    bool ParseClasses();
    // The side-by-side parse of ParseClasses for the classes given: the
    // position of the class that failed to parse, SIZE_MAX for none. With
    // kept (a buffer for each class), each class's messages are kept there
    // instead of shown.
    size_t ParseSideBySide(std::vector<TransformedModule*> const& classes, DiagnosticsBuffer* const* kept);
    // Ends the parse at a module of the class that fails to parse: the
    // class's old outputs go, the others stay; false.
    bool StopAtParseFailure(Str const& className);
    // Parses the classes not parsed yet whose modules name a class that no
    // record of the last run knows (a class that came or was renamed), so
    // that they are composed with it; false when a module fails to parse.
    bool ParseClassesNamingNewClasses();
    // Parses the composed base classes of a class composed per binding unit
    // (and theirs), whose member variables its composition asks about;
    // false, with the failed class in failed, when one fails to parse.
    bool ParseComposedBases(TransformedModule& cls, int depth, Str& failed);
    // Whether name names a composed or generated class other than ownName
    // (also as "C" + a composed class's name); a generated name used so is
    // recorded as referenced.
    bool IsOtherModuleName(char const* name, Str const& ownName);
    bool HasGeneratedClassReference(char const* name);
    // The file base names of the names to include: generated and composed
    // classes keep their names (a class with an error is left out), "C" +
    // a composed class's name becomes that name, others stay as they are.
    void GetFileNamesFromModuleNames(StringArray const& names, StringArray& out);
    // Whether GetFileNamesFromModuleNames gives the name as a composed
    // class's (one without an error, or "C" + a class's name).
    bool IncludesComposedClass(char const* name);
    // Whether composed code may name it as a class: a class of the layers
    // (one that fails to compose too), a generated class, or "C" + a
    // class's name.
    bool NamesClass(char const* name);
    // Exact lookup in the table of composed classes.
    bool HasModule(Str const& name);
    // End of composed classes by module name

    // The composed classes by module name.
    MapStringTo<TransformedModule*> const& GetComposedClasses() const { return m_ComposedClasses; }
    // Enters a class made elsewhere (not owned) under the name.
    void AddComposedClass(Str const& name, TransformedModule& cls) { m_ComposedClasses.Put(name, &cls); }

    // The target of the file name among the open append files, made and
    // opened in the output folder on first use.
    AppendFile& GetAppendFile(char const* fileName);
    // Closes and forgets the open append files, in table order, handing
    // each to onClosed (when given) once it is closed. Answers their
    // number; changed counts the changed ones.
    int CloseAppendFiles(int& changed, std::function<void(AppendFile const&)> const& onClosed = nullptr);
    int GetAppendFileCount() const { return m_AppendFiles.GetCount(); }

    // Whether any output file changed in the run; until the run's files are
    // written, assumed so.
    bool IsAnyOutputChanged() const { return m_bAnyOutputChanged; }
    // Setting it starts a new change test: the include graph is walked again.
    void SetAnyOutputChanged(bool changed);
    // The classes whose headers reach a changed header, from one walk of the
    // include graph made at the first call after SetAnyOutputChanged (from
    // `asking` first).
    HeaderReach const& GetHeaderReach(TransformedModule* asking);
    // Whether the generated factory code provides a class of that name.
    bool IsGeneratedClassName(char const* name) const { return m_GeneratedClassNames.Contains(name); }
    // Records that some module uses the generated class of that name.
    void AddReferencedGeneratedName(char const* name);
    // Guards the class-access graph's edges: classes composed side by side
    // store their accesses to other classes.
    std::mutex& GetAccessGraphLock() { return m_AccessGraphLock; }
    // The absolute source folder; layer names are folder paths below it.
    Str const& GetSourceDir() const { return m_SourceDir; }
    void SetSourceDir(Str const& folder) { m_SourceDir = folder; }
    // The absolute output folder.
    Str const& GetOutDir() const { return m_OutDir; }
    void SetOutDir(Str const& folder) { m_OutDir = folder; }
    // The equation's name.
    Str const& GetProductLineName() const { return m_ProductLineName; }
    void SetProductLineName(Str const& name) { m_ProductLineName = name; }
    // The main equation.
    EquationFile& GetEquation() const { return *m_pEquation; }
    // Some layer of the equation has a binding unit.
    bool HasDynamicLayer() const { return m_bHasDynamicLayer; }
    // The names of the files the composition writes; null until the plain
    // files are appended.
    OutputNames const* GetOutputNames() const { return m_pOutputNames.get(); }
    // Whether the classes may be parsed, transformed and written apart from
    // each other: no layer is bound at run time and no class is composed per
    // binding unit, which adds to code that its layers' classes share, in
    // class order.
    bool CanComposeApart() const;
    // CanComposeApart, on several threads.
    bool CanComposeSideBySide() const;
    // Whether the classes are composed a window of them at a time: each
    // window parsed, transformed and written before the next is parsed.
    bool IsComposingInWindows() const { return m_bInWindows; }
    void SetComposingInWindows(bool windows)
    {
        m_bInWindows = windows;
        m_bWindowMissed = false;
    }
    // A class asked for what another class's model holds while that model
    // is not there (not parsed yet, or gone): the windows do not compose
    // the product the classes composed all at once would. Any thread.
    void MissWindow() { m_bWindowMissed = true; }
    bool WasWindowMissed() const { return m_bWindowMissed; }
    // While a window's outputs are written: every class of the window has
    // failed or not for good, as when all classes are written at once.
    void SetWritingWindow(bool writing) { m_bWritingWindow = writing; }
    // What the code generator keeps with the stack (owned).
    GeneratorState* GetGeneratorState() const { return m_pGeneratorState.get(); }
    void SetGeneratorState(std::unique_ptr<GeneratorState> state) { m_pGeneratorState = std::move(state); }

private:
    // Whether the class failed, as another class's outputs ask it.
    bool FailedAsRead(TransformedModule& cls) const;
    // Puts the layer into the stack: a layer with two or more parents right
    // above its highest parent and above every derived layer made only of
    // its parents, and among the derived layers beside it in the order of
    // their parents (ParentRanks); any other layer at the top. Keeps
    // m_pLayerBelow.
    void Add(std::unique_ptr<Layer> layer);
    // The stack positions of the layer's parents, highest first: compared
    // as sequences, a derived layer comes after every one made of a part of
    // its parents.
    std::vector<int> ParentRanks(Layer const& layer) const;

    Config& m_Config;
    // The layers in stack order, as the array lists them.
    std::vector<std::unique_ptr<Layer>> m_Layers;
    // The composed classes by module name, and those the stack made.
    MapStringTo<TransformedModule*> m_ComposedClasses;
    std::vector<std::unique_ptr<TransformedModule>> m_OwnedClasses;
    // The first class whose dependency file is left to EndAddingModules;
    // none while no modules are being added.
    size_t m_FirstUnloadedClass = SIZE_MAX;
    // The open append files of the output folder by file name.
    MapStringTo<std::unique_ptr<AppendFile>> m_AppendFiles;
    Str m_SourceDir;
    Str m_ProductLineName;
    Str m_OutDir;
    std::unique_ptr<EquationFile> m_pEquation;
    bool m_bHasDynamicLayer;
    // What writes each name, made before the plain files are appended.
    std::unique_ptr<OutputNames> m_pOutputNames;
    bool m_bAnyOutputChanged = true;
    std::unique_ptr<HeaderReach> m_pHeaderReach;
    bool m_bInWindows = false;
    bool m_bWritingWindow = false;
    std::atomic<bool> m_bWindowMissed{false};
    // Class names that the generated factory code provides, and those of
    // them that some module uses.
    StringSet m_GeneratedClassNames;
    StringSet m_ReferencedGeneratedNames;
    std::mutex m_ReferencedGeneratedLock;
    std::mutex m_AccessGraphLock;
    std::unique_ptr<GeneratorState> m_pGeneratorState;
    // The error count when the equation began to load.
    int m_EquationErrors = 0;
};
