// One feature folder of the composition: its files sorted by kind (module
// files, files to append, copy files, layer equation files), the links it
// holds, and the feature modules made from its module files.
#pragma once

#include "base/Array.h"
#include "base/FileStat.h"
#include "base/Map.h"
#include "base/Str.h"
#include "base/StringArray.h"

#include <memory>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class FOPModule;
class LayerConfig;
class LayerStack;
class Module;
class TransformedModule;

class Layer {
public:
    // parents is null for an ordinary layer; a derived layer copies it.
    Layer(LayerStack& stack, Str const& folder, LayerConfig& config, Set<Layer*, Layer*>* parents);
    // Deletes the feature modules it is the first of their layers to drop.
    ~Layer();
    Layer(Layer const&) = delete;
    Layer& operator=(Layer const&) = delete;

    // Lists the folder and asks each entry's status, for LoadModules; safe
    // on a helper thread, so that the layers' folders are read side by side.
    // Without filesStatus, an entry the listing shows as a plain file is
    // taken for one without asking: its modules are listed with a time of
    // 0, for a run that reads every module at once and takes the time then.
    void ReadFolder(bool filesStatus = true);
    // Lists the folder once (ReadFolder, when it was not called) and sorts
    // every entry into its list; links become derived layers. A second call
    // does nothing.
    void LoadModules();
    // Whether the folder was read (ReadFolder) and LoadModules will report
    // nothing and make no layer: every entry is a regular file that could
    // be examined, and none is a link file. Such layers may be loaded side
    // by side.
    bool ListsOnlyFiles() const;
    // A file to append: a header beside a same-named .cpp/.c (or any header
    // when the folder holds ".notransform"), or an implementation or other
    // text kind. path is the full path.
    bool IsAppendFile(Str const& path);
    // A module file; fileName is the name without folder.
    bool ValidFileExt(Str const& fileName);
    // A file copied to the output folder (ico, lib, dll, bmp).
    bool IsCopyFile(Str const& path);
    // Keeps both forms of the link folder/name in place and makes the
    // derived layer of this layer and the layer the link names. target is
    // the folder the link points to.
    void ProcessLink(Str const& folder, Str const& name, Str const& target);
    void InitOutDir();
    void OnCreate();
    void UpdatePrefix(Set<Layer*, Layer*>& parents);

    // Adds a module of this layer (once) and its feature module to the
    // composed class of its name; made, when given, is that feature module
    // made ahead of time (as CreateModule takes it).
    void AddModule(Module& module, std::unique_ptr<FOPModule> made = nullptr);
    // The feature module of a module object, shared across layers.
    FOPModule* CreateModule(Module& module, std::unique_ptr<FOPModule> made = nullptr);
    bool HasModule(Module& module) const;
    FOPModule* GetFopModule(TransformedModule& cls) const;

    Str const& GetBindingName() const;
    // Whether the layer's folder existed when the layer was made.
    bool HasFolder() const { return m_bHasFolder; }
    // Whether the listed folder gives the run nothing: no module, no file to
    // append or copy, no equation file and no link.
    bool ContributesNothing() const;
    // Looks into each plain subfolder of the layer that is no layer's folder
    // (folders holds those, as Directory::MakeAbsPath gives them) for module
    // files, which the run does not compose: a warning names them unless
    // warn is false; a subfolder that cannot be listed is an error. Answers
    // the subfolders' files found ("sub/A.h").
    StringArray FindNestedModules(std::unordered_set<std::string> const& folders, bool warn);
    // The line of the first `refines` that begins a class head in the text
    // (comments and literals passed over); 0 when there is none.
    static int FindRefinesLine(Str const& text);
    bool LinkDynamic();
    bool ComposeDynamic();
    bool CanCreateDelegation();
    // The lines counted in the feature modules of this layer.
    int GetLocWritten();
    bool DynamicIfConfig();
    void GetDynamicIfConfigNames(StringArray& names);
    // The copy files (but the entries a higher layer's copy of the same
    // name replaces) and files to append into the output folder; answers
    // the number of files to append.
    int ProcessNonSourceFiles(std::unordered_set<Str const*> const& replaced = {});
    // The layer's equation files appended; answers their number.
    int ProcessEquationFiles();

    Str m_PlainName;
    Str m_LayerName;
    Str m_Prefix;
    Str m_Dir;
    // The modules added to the layer, looked up for every module added.
    std::unordered_set<Module const*> m_Modules;
    Array<FOPModule*> m_FopModules;
    LayerStack* m_pStack;
    Set<Layer*, Layer*> m_BaseLayers;
    StringArray m_ModuleFiles;
    // The listed modification time and size of each module file; a time of
    // 0 for none.
    Array<FileTimeNs> m_ModuleTimes;
    Array<long long> m_ModuleSizes;
    // Per module file: the listing showed a regular file, no link.
    Array<bool> m_ModuleRegular;
    StringArray m_CopyFiles;
    StringArray m_AppendSources;
    // The plain headers to append whose text was read for the check of
    // their text, by path, until they are appended: each is read once.
    std::unordered_map<std::string, Str> m_ReadAppendSources;
    StringArray m_EquationFiles;
    Layer* m_pLayerBelow;
    bool m_bMeta;
    bool m_bDerived;
    bool m_bStatic;
    LayerConfig* m_pConfig;
    Str m_DestDir;
    bool m_bNoTransform;
    Str m_IfConfigName;
    // The plain subfolders of the layer's folder (not hidden, no link), by name.
    StringArray m_SubFolders;
    // The classes whose module file was reported as an error while the
    // folder was listed (a folder or pipe in its place, an unreadable one, a
    // header made a plain file): their outputs of earlier runs go.
    StringArray m_FailedClasses;
    // The links that made or named a derived layer.
    int m_LinkCount = 0;
    // The names of the layer's folder while LoadModules lists it; null otherwise.
    std::unordered_set<std::string_view> const* m_pListed;

    // The folder of a layer from its full name and the source folder: the
    // plain path "<source>/<name with / for .>" when it exists, else a
    // "<first part>.lnk" link beside the sources, else a family folder under
    // MOSAC_HOME, else the plain path. LayerStack::GetAbsLayerDir answers it.
    static Str ResolveLayerDir(Str const& sourceDir, Str name);

private:
    // Sorts one file entry of the listing.
    // listed, size: the file's modification time and size found by the
    // folder's listing, a time of 0 when it was not listed.
    // regular: the listing showed the entry as a regular file, no link.
    struct LinkEntry;
    void AddFileEntry(Str const& folder, Str const& name, std::vector<LinkEntry>& links, FileTimeNs listed = 0,
                      long long size = 0, bool regular = false);
    // An entry of the listing that cannot be examined (a link to nothing, a
    // link loop): an error naming it when it is a file the tool would read,
    // else nothing.
    void OnUnreachableEntry(Str const& path, Str const& name);
    // Whether the run reads an entry of that name: a module, a file to
    // append or copy, an equation or own link file.
    bool IsReadKind(Str const& path, Str const& name);
    // Whether a link of that name (no ".link" or ".lnk") makes a derived
    // layer: it names a layer, also with this layer's import prefix.
    bool NamesLayer(Str const& linkName) const;
    // An entry of a kind the run reads (module, file to append or copy,
    // equation file) that is no file: an error naming it.
    void OnNoFile(Str const& path, Str const& name, mode_t mode);
    // A header appended as a plain file (a .cpp or .c beside it, or the
    // folder's .notransform) that holds a refinement: an error at its line.
    // Its text is kept for the append.
    void CheckPlainHeader(Str const& path, Str const& name);
    // A link found while the folder is listed: the folder that holds it, the
    // entry's name and the folder it names as written.
    struct LinkEntry {
        Str folder;
        Str name;
        Str target;
    };
    // Notes a link of the listing; ProcessLinks handles it.
    void OnLinkEntry(Str const& folder, Str const& name, Str const& target, std::vector<LinkEntry>& links);
    // Handles each link name of the listing once: the forms of a link named
    // after a layer that name different folders are an error naming both.
    void ProcessLinks(std::vector<LinkEntry> const& links);

    // The module object of each entry of m_FopModules made by CreateModule,
    // by index: the key under which the destructor finds a feature module
    // without touching it, as another layer may have deleted it already.
    Array<Module*> m_FopKeys;
    bool m_bHasFolder = false;
    bool m_bModulesLoaded = false;
    // The entries of the listing reported as errors.
    int m_EntryErrors = 0;
    // LoadModules read the folder's listing.
    bool m_bListedFolder = false;
    // What ReadFolder found, until LoadModules takes it.
    struct FolderListing;
    std::unique_ptr<FolderListing> m_pListing;
};
