#include "compose/LayerStack.h"

#include "base/Config.h"
#include "base/CppKeywords.h"
#include "base/Diagnostics.h"
#include "base/Directory.h"
#include "base/ErrorLog.h"
#include "base/FileName.h"
#include "base/OutputRecord.h"
#include "base/StringTokenizer.h"
#include "base/ThreadPool.h"
#include "compose/AppendFile.h"
#include "compose/DerivativeLayers.h"
#include "compose/EquationFile.h"
#include "compose/FOPModule.h"
#include "compose/HeaderReach.h"
#include "compose/FopParseProject.h"
#include "compose/GeneratedNames.h"
#include "compose/Layer.h"
#include "compose/LayerConfig.h"
#include "compose/Module.h"
#include "compose/OutputFolder.h"
#include "compose/OutputNames.h"
#include "compose/TransformedModule.h"
#include "parser/NodeBaseClass.h"
#include "parser/NodeClassDef.h"
#include "parser/NodeID.h"
#include "parser/SourceCodePrinter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

LayerStack::LayerStack(Config& config)
    : m_Config(config), m_pEquation(std::make_unique<EquationFile>()), m_bHasDynamicLayer(false)
{
    // A line may compose thousands of classes, each looked up by name.
    m_ComposedClasses.SetIndexed();
}

LayerStack::~LayerStack()
{
    // The classes' units and outputs refer to the layers' feature modules;
    // layers point at their configurations, which the equation owns.
    m_OwnedClasses.clear();
    DeleteLayers();
}

void LayerStack::DeleteLayers()
{
    // Bottom first, in stack order.
    for (auto& layer : m_Layers)
        layer.reset();
    m_Layers.clear();
    RemoveAll();
}

bool LayerStack::InitLayers()
{
    if (m_pEquation->HasDynamicLayer())
        m_bHasDynamicLayer = true;
    Array<LayerConfig*> configs = m_pEquation->GetLayerConfigs();
    DeleteLayers();
    StringArray folders;
    bool anyFound = false;
    for (int i = 0; i < configs.GetCount(); ++i) {
        folders.Add(GetAbsLayerDir(configs[i]->GetLayerName()));
        anyFound = anyFound || Directory::exists(folders[i]);
    }
    // A -s folder that holds none of the layers is one mistake, not one
    // per layer.
    Str sourceOption = m_Config.GetSourceDir();
    if (!anyFound && configs.GetCount() > 0 && !sourceOption.IsEmpty()) {
        ErrorLog::OnError("the source folder '" + sourceOption + "' (-s) holds none of the layers of the equation; " +
                          "-s=<folder> names the folder that holds the layer folders");
        return false;
    }
    bool ok = true;
    // A folder listed twice would hold every module of its classes twice.
    for (int i = 0; i < configs.GetCount(); ++i)
        for (int j = 0; j < i; ++j) {
            if (folders[i] != folders[j])
                continue;
            LayerConfig const& earlier = *configs[j];
            Str text;
            text.Format("layer %s is listed twice: line %d of %s lists it already; remove one of the lines",
                        configs[i]->GetLayerName().GetBuffer(), earlier.GetLine(), earlier.GetFile().GetBuffer());
            configs[i]->Error(text);
            ok = false;
            break;
        }
    if (!ok)
        return false;
    // So would one folder under two names, through a link.
    std::unordered_map<std::string, int> real;
    for (int i = 0; i < configs.GetCount(); ++i) {
        char* resolved = realpath(folders[i].GetBuffer(), nullptr);
        if (!resolved)
            continue;
        auto [earlier, fresh] = real.emplace(resolved, i);
        free(resolved);
        if (fresh)
            continue;
        LayerConfig const& first = *configs[earlier->second];
        Str text;
        text.Format("layer %s is the folder of layer %s (line %d of %s) under another name, through a link: its "
                    "modules would be composed twice; list the folder once",
                    configs[i]->GetLayerName().GetBuffer(), first.GetLayerName().GetBuffer(), first.GetLine(),
                    first.GetFile().GetBuffer());
        configs[i]->Error(text);
        ok = false;
    }
    if (!ok)
        return false;
    for (int i = 0; i < configs.GetCount(); ++i)
        ok = NewLayer(*configs[i], folders[i], nullptr)->HasFolder() && ok;
    // The layers' folders are read side by side; listing a folder can add
    // derived layers above it, which are listed in turn.
    int const named = GetCount();
    // Into an output folder that does not exist yet every module is read
    // at once, and its time taken then: the plain files listed need no
    // status of their own.
    bool const filesStatus = m_OutDir.IsEmpty() || Directory::exists(m_OutDir);
    ThreadPool::ForEach(static_cast<size_t>(named),
                        [this, filesStatus](size_t i) { (*this)[static_cast<int>(i)]->ReadFolder(filesStatus); });
    // The layers whose entries are all plain files are sorted side by side:
    // they report nothing and add no layer. The others follow in order.
    std::vector<Layer*> plain;
    for (int i = 0; i < named; ++i)
        if ((*this)[i]->ListsOnlyFiles())
            plain.push_back((*this)[i]);
    ThreadPool::ForEach(plain.size(), [&plain](size_t i) { plain[i]->LoadModules(); });
    for (int i = 0; i < GetCount(); ++i)
        (*this)[i]->LoadModules();
    for (int i = 0; i < GetCount(); ++i)
        ok = ok && (*this)[i]->HasFolder();
    for (int i = 0; i < GetCount(); ++i)
        ok = CheckSwitchedModules(*(*this)[i]) && ok;
    return ok && CheckFeatureConfigModule() && CheckUnitClassNames();
}

bool LayerStack::IsNameSpacePart(Str const& name) const
{
    Str const space = m_Config.GetNameSpace();
    std::string const text(space.GetBuffer(), space.GetLength());
    std::string const word(name.GetBuffer(), name.GetLength());
    for (size_t begin = 0; begin <= text.size();) {
        size_t const end = std::min(text.find("::", begin), text.size());
        if (text.compare(begin, end - begin, word) == 0 && end - begin == word.size())
            return true;
        begin = end + 2;
    }
    return false;
}

bool LayerStack::CheckUnitClassNames()
{
    if (!m_pEquation->HasDynamicLayer())
        return true;
    // Each binding unit gets a layer class named after it ("." as "_") in
    // the output folder, beside the composed classes and the product-line
    // interface: a unit named like one of them would overwrite it.
    std::unordered_map<std::string, Str> classes;
    for (int i = 0; i < GetCount(); ++i)
        for (int m = 0; m < (*this)[i]->m_ModuleFiles.GetCount(); ++m) {
            Str const& path = (*this)[i]->m_ModuleFiles[m];
            char const* slash = strrchr(path.GetBuffer(), '/');
            char const* name = slash ? slash + 1 : path.GetBuffer();
            char const* dot = strrchr(name, '.');
            classes.emplace(dot ? std::string(name, dot) : std::string(name), path);
        }
    bool ok = true;
    std::unordered_set<std::string> units;
    std::unordered_map<std::string, Str> unitClasses;
    for (int i = 0; i < GetCount(); ++i) {
        Layer& layer = *(*this)[i];
        if (!layer.m_pConfig || layer.m_DestDir != m_OutDir)
            continue;
        Str unit = layer.GetBindingName();
        if (!units.insert(unit.GetBuffer()).second)
            continue;
        Str cls = unit;
        cls.Replace(".", "_");
        Str clash;
        auto [other, fresh] = unitClasses.emplace(cls.GetBuffer(), unit);
        if (!fresh)
            clash = "the binding unit '" + other->second + "'";
        else if (cls == m_ProductLineName)
            clash = "the product-line interface, named after the equation";
        else if (auto found = classes.find(cls.GetBuffer()); found != classes.end())
            clash = "the class of " + found->second;
        // The namespace the layer classes are written in.
        if (IsNameSpacePart(cls)) {
            bool const own = layer.m_pConfig->IsLoadDynamic();
            layer.m_pConfig->Error((own ? "the binding unit '" + unit + "' of layer " + layer.m_LayerName
                                        : "the layers without a binding unit form the unit '" + unit + "', which") +
                                   " names its layer class " + cls + " like the namespace " +
                                   m_Config.GetNameSpace() + " the classes are written in (-namespace); " +
                                   (own ? "name the unit otherwise ('bindingunit <unit>')" : "write another -namespace"));
            ok = false;
            continue;
        }
        // The names the layer classes meet in the product.
        Str reserved = GeneratedNames::ReservedClassName(cls.GetBuffer());
        if (!reserved.IsEmpty() && layer.m_pConfig->IsLoadDynamic()) {
            layer.m_pConfig->Error("the binding unit '" + unit + "' of layer " + layer.m_LayerName +
                                   " names its layer class " + cls + " like " + reserved +
                                   "; name the unit otherwise ('bindingunit <unit>')");
            ok = false;
            continue;
        }
        if (clash.IsEmpty())
            continue;
        bool const own = layer.m_pConfig->IsLoadDynamic();
        Str const who = own ? "the binding unit '" + unit + "' of layer " + layer.m_LayerName
                            : "the layers without a binding unit form the unit '" + unit + "', which";
        Str const what = own                        ? "name the unit otherwise ('bindingunit <unit>')"
                         : cls == m_ProductLineName ? "rename the equation file"
                                                    : "name the class otherwise";
        layer.m_pConfig->Error(who + " names its layer class " + cls + " like " + clash + ": both would be written to " +
                               cls + ".h; " + what);
        ok = false;
    }
    // The product-line interface and the runtime and factory classes stand
    // beside the composed classes too.
    if (auto found = classes.find(m_ProductLineName.GetBuffer()); found != classes.end()) {
        ErrorLog::OnError("the product-line name '" + m_ProductLineName + "' names the interface class of a product "
                              "line with binding units like the class of " + found->second + ": both would be "
                              "written to " + m_ProductLineName + ".h; rename the equation file",
                          m_pEquation->GetPath());
        ok = false;
    }
    // A class composed per unit writes its parts as <Class>__<unit>.
    std::unordered_set<std::string> told;
    for (int i = 0; i < GetCount(); ++i)
        for (int m = 0; m < (*this)[i]->m_ModuleFiles.GetCount(); ++m) {
            Str const& path = (*this)[i]->m_ModuleFiles[m];
            char const* slash = strrchr(path.GetBuffer(), '/');
            char const* file = slash ? slash + 1 : path.GetBuffer();
            char const* dot = strrchr(file, '.');
            std::string const name = dot ? std::string(file, dot) : std::string(file);
            size_t const at = name.find("__");
            bool const part = at != std::string::npos && at != 0 && classes.count(name.substr(0, at));
            Str use = GeneratedNames::GeneratedNameUse(name.c_str());
            // The factories of the product-line interface are New_<Class>
            // and New_<Class>_Role of the composed classes.
            if (name.compare(0, 4, "New_") == 0) {
                std::string made = name.substr(4);
                if (!classes.count(made) && made.size() > 5 && made.compare(made.size() - 5, 5, "_Role") == 0)
                    made.resize(made.size() - 5);
                if (!classes.count(made))
                    use = Str();
            }
            if ((!part && use.IsEmpty()) || !told.insert(name).second)
                continue;
            if (part)
                ErrorLog::OnError(Str("the class ") + name.c_str() + " is named like the part of class " +
                                      name.substr(0, at).c_str() + " in a binding unit (<Class>__<unit>), which a "
                                      "product line with binding units writes, and C++ keeps names holding '__' for "
                                      "itself; name the class otherwise",
                                  path, 1);
            else
                ErrorLog::OnError(Str("the class ") + name.c_str() + " is named like " + use +
                                      ", which a product line with binding units uses; name the class otherwise",
                                  path, 1);
            ok = false;
        }
    return ok;
}

bool LayerStack::CheckLayerContents()
{
    // The folders that are a layer's own (a derived layer's may lie inside
    // another layer) or the output folder are no stray subfolders.
    std::unordered_set<std::string> folders;
    bool anySub = false;
    for (int i = 0; i < GetCount(); ++i)
        anySub = anySub || (*this)[i]->m_SubFolders.GetCount() > 0;
    if (anySub) {
        for (int i = 0; i < GetCount(); ++i) {
            Str dir = Directory::MakeAbsPath((*this)[i]->m_Dir);
            folders.emplace(dir.GetBuffer(), dir.GetLength());
        }
        Str out = Directory::MakeAbsPath(m_OutDir);
        folders.emplace(out.GetBuffer(), out.GetLength());
    }
    bool ok = true;
    for (int i = 0; i < GetCount(); ++i) {
        Layer& layer = *(*this)[i];
        // A layer of the equation that gives the run nothing is a slip: its
        // modules lie elsewhere, or it is listed by mistake.
        bool const empty = !layer.m_bDerived && layer.ContributesNothing();
        // A subfolder that cannot be read is an error too.
        int const errors = ErrorLog::GetErrorCount();
        StringArray nested =
            layer.m_SubFolders.GetCount() ? layer.FindNestedModules(folders, !empty) : StringArray();
        if (ErrorLog::GetErrorCount() > errors)
            ok = false;
        if (!empty)
            continue;
        Str text = "layer " + layer.m_PlainName + " holds nothing to compose: its folder " + layer.m_Dir +
                   " holds no module and no file to append or copy; ";
        // The classes of the modules one folder too deep keep no outputs of
        // the run before they were moved.
        for (int k = 0; k < nested.GetCount(); ++k)
            OutputFolder::RemoveClassOutputs(FileName(nested[k]).GetName());
        if (nested.GetCount() > 0) {
            char const* first = nested[0].GetBuffer();
            Str sub = nested[0].Left(static_cast<size_t>(strchr(first, '/') - first));
            Str path(layer.m_LayerName);
            path.Replace(".", "/");
            text += "its subfolder " + sub + " holds " + nested[0] +
                    (nested.GetCount() > 1 ? Str(" and other modules") : Str()) +
                    ": move the modules up into the layer's folder, or name the subfolder in the equation (" +
                    path + "/" + sub + ")";
        } else {
            text += "put the layer's modules into it, or remove the layer from the equation";
        }
        layer.m_pConfig->Error(text);
        ok = false;
    }
    return ok;
}

bool LayerStack::CheckFeatureConfigModule()
{
    StringArray switches;
    m_pEquation->GetDynJampackLayers(switches);
    Layer* configuration = nullptr;
    for (int i = 0; i < GetCount() && switches.GetCount() > 0; ++i) {
        Layer& layer = *(*this)[i];
        if (!layer.m_pConfig || layer.m_bDerived || !layer.m_pConfig->IsConfigurationLayer())
            continue;
        if (!configuration)
            configuration = &layer;
        for (int m = 0; m < layer.m_ModuleFiles.GetCount(); ++m) {
            Str const& path = layer.m_ModuleFiles[m];
            char const* slash = strrchr(path.GetBuffer(), '/');
            char const* name = slash ? slash + 1 : path.GetBuffer();
            char const* dot = strrchr(name, '.');
            if (dot && std::string(name, dot) == "DynamicFeatureConfig")
                return true;
        }
    }
    // Without the class the guards name enumerators nobody declares.
    if (!configuration)
        return true;
    configuration->m_pConfig->Error(
        "the configuration layer " + configuration->m_LayerName +
        " holds no module DynamicFeatureConfig, which lists the run-time feature switches of the equation: write " +
        configuration->m_Dir + "/DynamicFeatureConfig.h with an enum holding the comment <ADD_FEATURES /> and a "
        "constructor holding the comment <ADD_FEATURE_MAPPING />");
    return false;
}

bool LayerStack::CheckSwitchedModules(Layer& layer)
{
    if (!layer.DynamicIfConfig())
        return true;
    // The switch guards each method with C++ code; a Java-like class would
    // be written with it.
    for (int i = 0; i < layer.m_ModuleFiles.GetCount(); ++i) {
        Str const& path = layer.m_ModuleFiles[i];
        char const* dot = strrchr(path.GetBuffer(), '.');
        if (!dot || !Module::IsJavaLikeType(Module::GetFileType(dot + 1)))
            continue;
        layer.m_pConfig->Error("layer " + layer.m_LayerName + " holds the Java-like module " + path +
                               ", and a run-time feature switch guards C++ methods only: leave the switch out, "
                               "or move the module to a layer without one");
        return false;
    }
    return true;
}

Layer* LayerStack::NewLayer(LayerConfig& config, Str const& folder, Set<Layer*, Layer*>* parents)
{
    auto layer = std::make_unique<Layer>(*this, folder, config, parents);
    Layer* made = layer.get();
    Add(std::move(layer));
    return made;
}

std::vector<int> LayerStack::ParentRanks(Layer const& layer) const
{
    std::vector<int> ranks;
    for (auto* node = layer.m_BaseLayers.GetFirst(); node; node = layer.m_BaseLayers.GetNext(node))
        for (int i = 0; i < GetCount(); ++i)
            if ((*this)[i] == node->GetKey()) {
                ranks.push_back(i);
                break;
            }
    std::sort(ranks.begin(), ranks.end(), std::greater<int>());
    return ranks;
}

void LayerStack::Add(std::unique_ptr<Layer> owned)
{
    Layer& layer = *owned;
    Set<Layer*, Layer*>& parents = layer.m_BaseLayers;
    int position = -1;
    if (parents.GetCount() >= 2) {
        for (int i = 0; i < GetCount(); ++i) {
            Layer* other = (*this)[i];
            bool below = parents.Contains(other);
            if (!below && other->m_BaseLayers.GetCount() >= 2) {
                below = true;
                for (auto* node = other->m_BaseLayers.GetFirst(); node && below;
                     node = other->m_BaseLayers.GetNext(node))
                    below = parents.Contains(node->GetKey());
            }
            if (below)
                position = i + 1;
        }
    }
    if (position < 0)
        position = GetCount();
    // Derived layers that share their highest parent but are not made of
    // one another's parents lie in the order of their parents in the stack,
    // whatever order their links were found in: the order a folder lists
    // its entries in would otherwise decide how the classes are composed.
    else if (position < GetCount()) {
        std::vector<int> const rank = ParentRanks(layer);
        while (position < GetCount() && (*this)[position]->m_BaseLayers.GetCount() >= 2 &&
               ParentRanks(*(*this)[position]) < rank)
            ++position;
    }
    InsertAt(position, &layer);
    m_Layers.insert(m_Layers.begin() + position, std::move(owned));
    layer.m_pLayerBelow = position > 0 ? (*this)[position - 1] : nullptr;
    if (position + 1 < GetCount())
        (*this)[position + 1]->m_pLayerBelow = &layer;
}

Layer* LayerStack::FindLayer(Str const& name)
{
    for (int i = 0; i < GetCount(); ++i) {
        Layer* layer = (*this)[i];
        if (layer->m_LayerName == name || layer->m_PlainName == name)
            return layer;
    }
    return nullptr;
}

Str LayerStack::GetAbsLayerDir(Str name)
{
    return Layer::ResolveLayerDir(m_SourceDir, name);
}

int LayerStack::CompareLayerNames(Str const& a, Str const& b)
{
    if (a == b)
        return 0;
    StringTokenizer left(a, '/');
    StringTokenizer right(b, '/');
    while (left.HasMoreTokens() && right.HasMoreTokens()) {
        Str x = left.GetNextToken();
        Str y = right.GetNextToken();
        if (x != y)
            return m_pEquation->CompareLayers(x, y);
    }
    return 0;
}

void LayerStack::GetDependingFiles(Str const& name, Set<TransformedModule*, TransformedModule*>& result,
                                   bool recursive)
{
    for (auto* node = m_ComposedClasses.GetFirst(); node; node = m_ComposedClasses.GetNext(node)) {
        TransformedModule* cls = node->GetValue();
        if (node->GetKey() == name || result.Contains(cls) || !cls->GetDependencies().Depends(name))
            continue;
        result.Add(cls);
        if (recursive)
            GetDependingFiles(node->GetKey(), result, true);
    }
}

bool LayerStack::LoadEquation(char const* path)
{
    Str copy(path);
    copy.Replace("\\", "/");
    m_EquationErrors = ErrorLog::GetErrorCount();
    bool loaded = m_pEquation->LoadFile(copy);
    // The equation names the product line's namespace unless -ns does;
    // its name is known also when the file could not be read.
    m_Config.SetEquationName(m_pEquation->GetName());
    if (!loaded)
        return false;
    // A product of no layers is never the one asked for: the file is
    // empty, holds only comments, or is not the equation meant.
    if (!m_pEquation->HasLayers() && ErrorLog::GetErrorCount() == m_EquationErrors) {
        ErrorLog::OnError("the equation names no layers: list the layer folders below the source folder, one per "
                          "line, bottom first",
                          m_pEquation->GetPath(), 1);
        return false;
    }
    return OnEquationChanged();
}

bool LayerStack::OnEquationChanged()
{
    m_ProductLineName = m_pEquation->GetName();
    m_pEquation->CheckSwitches();
    // The product-line interface of a line with binding units is a class
    // named after the equation.
    if (m_pEquation->HasDynamicLayer() &&
        (!LayerConfig::IsIdentifier(m_ProductLineName) || IsCppKeyword(m_ProductLineName.GetBuffer())))
        ErrorLog::OnError("the product-line name '" + m_ProductLineName +
                              (LayerConfig::IsIdentifier(m_ProductLineName) ? "' is a C++ keyword"
                                                                            : "' is not a C++ identifier") +
                              ", and a product line with binding units names its "
                              "interface class after it: rename the equation file",
                          m_pEquation->GetPath());
    else if (Str reserved = GeneratedNames::ReservedClassName(m_ProductLineName.GetBuffer());
             m_pEquation->HasDynamicLayer() && !reserved.IsEmpty())
        ErrorLog::OnError("the product-line name '" + m_ProductLineName + "' names the interface class of a product "
                              "line with binding units like " + reserved + ": rename the equation file",
                          m_pEquation->GetPath());
    // "-namespace" without a name puts the classes into the namespace named
    // after the equation.
    Config const& config = m_Config;
    if (!config.GetNameSpaceOption()) {
        Str problem = Config::CheckNameSpace(m_ProductLineName);
        if (!problem.IsEmpty())
            ErrorLog::OnError("-namespace without a name takes the equation's name '" + m_ProductLineName +
                                  "', which names no namespace: " + problem +
                                  "; write -namespace=<name> or rename the equation file",
                              m_pEquation->GetPath());
    }
    if (!OutputFolder::InitDirectories(*this))
        return false;
    if (!InitLayers())
        return false;
    // A product without a layer the equation names, or built from a
    // mistaken line, is not the product asked for: nothing is written.
    if (ErrorLog::GetErrorCount() > m_EquationErrors) {
        RemoveFailedClassOutputs();
        return false;
    }
    // Derived layers found while listing may lie anywhere.
    if (!OutputFolder::IsSafe(*this, m_OutDir))
        return false;
    return OutputFolder::Open(*this);
}

void LayerStack::RemoveFailedClassOutputs()
{
    // A module file told while its folder was listed leaves no outputs of
    // its class from an earlier run, as a module that fails to parse does:
    // a build that ignores the exit code stops at a missing header. Only an
    // output folder that exists and is safe is opened for that.
    bool any = false;
    for (int i = 0; i < GetCount(); ++i)
        any = any || (*this)[i]->m_FailedClasses.GetCount() > 0;
    if (!any || m_OutDir.IsEmpty() || !Directory::exists(m_OutDir) || !OutputFolder::IsSafe(*this, m_OutDir) ||
        !OutputFolder::Open(*this))
        return;
    for (int i = 0; i < GetCount(); ++i) {
        StringArray const& failed = (*this)[i]->m_FailedClasses;
        for (int k = 0; k < failed.GetCount(); ++k)
            OutputFolder::RemoveClassOutputs(failed[k]);
    }
    FopParseProject::GetInstance()->KeepRebuildOwed();
}

void LayerStack::PrepareParse()
{
    // Each class chooses its units from its own modules: on all cores.
    std::vector<TransformedModule*> classes = GetComposedClassList();
    ThreadPool::ForEach(classes.size(), [&classes](size_t i) { classes[i]->PrepareParse(); });
}

FileTimeNs LayerStack::GetLastTransformTime()
{
    // The outputs' times are asked on all cores.
    std::vector<TransformedModule*> classes = GetComposedClassList();
    std::vector<FileTimeNs> times(classes.size());
    ThreadPool::ForEach(classes.size(), [&](size_t i) { times[i] = classes[i]->GetDestFileTime(); });
    FileTimeNs last = 0;
    for (size_t i = 0; i < classes.size(); ++i) {
        classes[i]->SetStartDestFileTime(times[i]);
        if (last == 0 || times[i] > last)
            last = times[i];
    }
    return last;
}

bool LayerStack::Parse()
{
    Diagnostics::Printf(DiagKind::Progress, DiagFlush::After, "parsing..\n");
    PrescanModules(GetComposedClassList());
    // Which classes changed since the last run is asked on all cores: a
    // class's answer reads its own modules and records only.
    if (!FopParseProject::GetInstance()->IsRebuild()) {
        std::vector<TransformedModule*> classes = GetComposedClassList();
        ThreadPool::ForEach(classes.size(), [&](size_t i) { classes[i]->FindWhetherChanged(); });
    }
    if (!ParseClasses())
        return false;
    if (!ParseClassesNamingNewClasses())
        return false;
    for (auto* node = m_ComposedClasses.GetFirst(); node; node = m_ComposedClasses.GetNext(node)) {
        TransformedModule* cls = node->GetValue();
        Str failed;
        if (cls->IsParsed() && !cls->GetScheme().IsSingleBindingUnit() && !ParseComposedBases(*cls, 0, failed))
            return StopAtParseFailure(failed);
    }
    // A class whose forward declaration changed (another namespace, class
    // key or template head; a module that held no class of its name and
    // now does, or the other way) is declared anew by the classes that use
    // it. The users of each name, in class order, are gathered once, when
    // the first such class is met.
    using ClassNode = decltype(m_ComposedClasses.GetFirst());
    std::unordered_map<std::string, std::vector<ClassNode>> users;
    bool usersKnown = false;
    for (auto* node = m_ComposedClasses.GetFirst(); node; node = m_ComposedClasses.GetNext(node)) {
        TransformedModule* used = node->GetValue();
        if (!used->IsParsed() || !used->GetDependencies().HasSourceRecord() ||
            used->GetForwardDeclaration() == used->GetDependencies().GetRecordedForward())
            continue;
        if (!usersKnown) {
            usersKnown = true;
            for (auto* user = m_ComposedClasses.GetFirst(); user; user = m_ComposedClasses.GetNext(user)) {
                TransformedModule* cls = user->GetValue();
                if (cls->IsParsed())
                    continue;
                ClassDependencies& record = cls->GetDependencies();
                for (StringSet* names : {&record.GetDeclDependencyNames(), &record.GetImplDependencyNames()})
                    for (auto* entry = names->GetFirst(); entry; entry = names->GetNext(entry)) {
                        std::vector<ClassNode>& list = users[entry->GetKey().GetBuffer()];
                        if (list.empty() || list.back() != user)
                            list.push_back(user);
                    }
            }
        }
        auto found = users.find(node->GetKey().GetBuffer());
        if (found == users.end())
            continue;
        for (ClassNode user : found->second)
            if (!user->GetValue()->IsParsed() && !user->GetValue()->Parse(true))
                return StopAtParseFailure(user->GetKey());
    }
    // A full rebuild removes the outputs of the last run only now: a run
    // that stops at a module above leaves them as they were.
    FopParseProject* project = FopParseProject::GetInstance();
    if (project->IsRebuild())
        project->DeleteOutputFiles();
    return true;
}

bool LayerStack::StopAtParseFailure(Str const& className)
{
    // Nothing is written in this run; the class's old outputs go, so that
    // no build compiles what its modules no longer say. The other classes
    // keep theirs; after a full rebuild stopped here they may stand for
    // other options or another equation, so the record says the run did
    // not finish and the next run composes everything again.
    OutputFolder::RemoveClassOutputs(className);
    if (FopParseProject::GetInstance()->IsRebuild())
        OutputRecord::SetFailed();
    OutputRecord::KeepRecordedRunTime();
    return false;
}

bool LayerStack::ParseClassesNamingNewClasses()
{
    // The names the records of the last run know: every class it composed
    // was named there by the classes whose modules name it.
    StringSet known;
    known.SetIndexed();
    for (auto* node = m_ComposedClasses.GetFirst(); node; node = m_ComposedClasses.GetNext(node)) {
        ClassDependencies& record = node->GetValue()->GetDependencies();
        for (StringSet* names : {&record.GetDeclDependencyNames(), &record.GetImplDependencyNames()})
            for (auto* entry = names->GetFirst(); entry; entry = names->GetNext(entry))
                known.Add(entry->GetKey());
        MapStringTo<StringArray> const& mixins = record.GetRecordedMixins();
        for (auto* entry = mixins.GetFirst(); entry; entry = mixins.GetNext(entry))
            known.Add(entry->GetKey());
    }
    // A class without a record of its own (new, or failed last run) that no
    // record names.
    StringSet fresh;
    for (auto* node = m_ComposedClasses.GetFirst(); node; node = m_ComposedClasses.GetNext(node))
        if (!node->GetValue()->GetDependencies().HasSourceRecord() && !known.Contains(node->GetKey())) {
            fresh.Add(node->GetKey());
            fresh.Add("C" + node->GetKey());
        }
    if (fresh.GetCount() == 0)
        return true;
    for (auto* node = m_ComposedClasses.GetFirst(); node; node = m_ComposedClasses.GetNext(node)) {
        TransformedModule* cls = node->GetValue();
        if (!cls->IsParsed() && cls->HasOutDir() && cls->GetDependencies().MentionsAny(fresh) && !cls->Parse(true))
            return StopAtParseFailure(node->GetKey());
    }
    return true;
}

bool LayerStack::ParseComposedBases(TransformedModule& cls, int depth, Str& failed)
{
    Array<FOPModule*>& modules = cls.GetModules();
    for (int m = 0; m < modules.GetCount() && depth < 16; ++m) {
        NodeClassDef* head = modules[m] ? modules[m]->GetMainClass() : nullptr;
        NodeBaseClassDecl* bases = head ? head->GetBaseClassDecl() : nullptr;
        for (int i = 0; bases && bases->GetBase(i); ++i) {
            NodeID* id = bases->GetBase(i)->GetID();
            TransformedModule* base = id ? GetModule(id->AsString()) : nullptr;
            if (!base || base == &cls)
                continue;
            if (!base->IsParsed() && !base->Parse(true)) {
                failed = id->AsString();
                return false;
            }
            if (!ParseComposedBases(*base, depth + 1, failed))
                return false;
        }
    }
    return true;
}

bool LayerStack::ParseClasses()
{
    if (!CanComposeSideBySide()) {
        for (auto* node = m_ComposedClasses.GetFirst(); node; node = m_ComposedClasses.GetNext(node))
            if (!node->GetValue()->Parse())
                return StopAtParseFailure(node->GetKey());
        return true;
    }
    // Each class's messages are kept and shown in class order, so that a
    // class failing to parse comes after what the classes before it are
    // told, as when the classes are parsed one by one.
    std::vector<TransformedModule*> const classes = GetComposedClassList();
    std::vector<DiagnosticsBuffer> said(classes.size());
    std::vector<DiagnosticsBuffer*> kept;
    for (DiagnosticsBuffer& buffer : said)
        kept.push_back(&buffer);
    size_t const failed = ParseSideBySide(classes, kept.data());
    for (DiagnosticsBuffer& buffer : said)
        buffer.Replay();
    if (failed == SIZE_MAX)
        return true;
    auto* node = m_ComposedClasses.GetFirst();
    for (size_t i = 0; i < failed; ++i)
        node = m_ComposedClasses.GetNext(node);
    return StopAtParseFailure(node->GetKey());
}

size_t LayerStack::ParseSideBySide(std::vector<TransformedModule*> const& classes, DiagnosticsBuffer* const* kept)
{
    // What of the modules reads only their parses made ahead is parsed on
    // all cores, each class's messages kept; then the modules are parsed in
    // class order, each class going on from there after its messages are
    // shown. The methods of every class parsed are matched on all cores;
    // each class then ends its parse in class order, failing on the errors
    // its modules and its methods reported. A class that fails to parse
    // stops the parse after the classes before it are done.
    std::vector<DiagnosticsBuffer> aside(classes.size());
    if (FopParseProject::GetInstance()->IsRebuild()) {
        ThreadPool::ForEach(classes.size(), [&](size_t i) {
            if (classes[i]->IsParsed())
                return;
            DiagnosticsBuffer::Scope keep(aside[i]);
            classes[i]->ParseModulesAside();
        });
    }
    std::vector<size_t> parsed;
    std::vector<int> moduleErrors;
    size_t failed = SIZE_MAX;
    for (size_t i = 0; i < classes.size(); ++i) {
        TransformedModule* cls = classes[i];
        if (!cls->NeedsParse(false))
            continue;
        std::optional<DiagnosticsBuffer::Scope> keep;
        if (kept)
            keep.emplace(*kept[i]);
        int const errors = Diagnostics::GetErrorCount();
        aside[i].Replay();
        if (!cls->ParseModules()) {
            failed = i;
            break;
        }
        parsed.push_back(i);
        moduleErrors.push_back(Diagnostics::GetErrorCount() - errors);
    }
    std::vector<DiagnosticsBuffer> said(parsed.size());
    // Matching the methods prints their types: the printer is made before
    // the threads share it.
    SourceCodePrinter::GetCurrent();
    ThreadPool::ForEach(parsed.size(), [&](size_t i) {
        DiagnosticsBuffer::Scope keep(said[i]);
        classes[parsed[i]]->MatchMethods();
    });
    for (size_t i = 0; i < parsed.size(); ++i) {
        std::optional<DiagnosticsBuffer::Scope> keep;
        if (kept)
            keep.emplace(*kept[parsed[i]]);
        int const errors = Diagnostics::GetErrorCount() - moduleErrors[i];
        said[i].Replay();
        classes[parsed[i]]->EndParse(errors);
    }
    return failed;
}

bool LayerStack::CanComposeSideBySide() const
{
    return ThreadPool::GetThreadCount() > 1 && CanComposeApart();
}

bool LayerStack::CanComposeApart() const
{
    if (m_bHasDynamicLayer)
        return false;
    for (auto* node = m_ComposedClasses.GetFirst(); node; node = m_ComposedClasses.GetNext(node))
        if (!node->GetValue()->GetScheme().IsPureJampack())
            return false;
    return true;
}

void LayerStack::PrescanModules(std::vector<TransformedModule*> const& classes)
{
    if (ThreadPool::GetThreadCount() <= 1 || !FopParseProject::GetInstance()->IsRebuild())
        return;
    std::vector<ParseUnit*> units;
    std::unordered_set<ParseUnit*> listed;
    for (TransformedModule* cls : classes) {
        if (cls->IsParsed())
            continue;
        for (int i = 0; i < cls->GetModules().GetCount(); ++i) {
            Module* module = cls->GetModules()[i]->GetModule();
            for (ParseUnit* unit : {&module->GetDecl(), &module->GetImpl()})
                if (unit->HasFile() && listed.insert(unit).second)
                    units.push_back(unit);
        }
    }
    // The printer the parse may print names with is made before the threads
    // share it.
    SourceCodePrinter::GetCurrent();
    ThreadPool::ForEach(units.size(), [&](size_t i) { units[i]->Prescan(); });
}

void LayerStack::BeginTransform()
{
    if (!m_OutDir.IsEmpty())
        Directory::CreateRecursive(m_OutDir);
    TransformNonSourceFiles();
    Diagnostics::Printf(DiagKind::Progress, DiagFlush::After, "transforming..\n");
}

void LayerStack::TransformNonSourceFiles()
{
    m_pOutputNames = std::make_unique<OutputNames>(*this);
    // A copy file of one name in two layers (of one unit folder) is the
    // highest layer's: the lower one is not written first, so that an
    // unchanged copy keeps its time.
    std::unordered_map<std::string, Str const*> highest;
    std::unordered_set<Str const*> replaced;
    for (int i = 0; i < GetCount(); ++i) {
        Layer& layer = *(*this)[i];
        for (int k = 0; k < layer.m_CopyFiles.GetCount(); ++k) {
            Str dest = layer.m_DestDir + "/" + FileName(layer.m_CopyFiles[k]).NameWithExt();
            Str const*& top = highest[dest.GetBuffer()];
            if (top)
                replaced.insert(top);
            top = &layer.m_CopyFiles[k];
        }
    }
    for (int i = 0; i < GetCount(); ++i)
        (*this)[i]->ProcessNonSourceFiles(replaced);
    int changed = 0;
    int appended = CloseAppendFiles(changed);
    Diagnostics::Printf(DiagKind::Progress, DiagFlush::After, "%d files appended (%d changed)\n", appended, changed);
}

AppendFile& LayerStack::GetAppendFile(char const* fileName)
{
    // A target that cannot be opened stays in the table: every file
    // appended to it then reports its failed write.
    std::unique_ptr<AppendFile>& file = m_AppendFiles[fileName];
    if (!file)
        file = std::make_unique<AppendFile>(m_OutDir + "/" + fileName);
    return *file;
}

int LayerStack::CloseAppendFiles(int& changed, std::function<void(AppendFile const&)> const& onClosed)
{
    int total = 0;
    changed = 0;
    for (auto* node = m_AppendFiles.GetFirst(); node; node = m_AppendFiles.GetNext(node)) {
        AppendFile& file = *node->GetValue();
        ++total;
        if (file.Close())
            ++changed;
        if (onClosed)
            onClosed(file);
    }
    m_AppendFiles.RemoveAll();
    return total;
}

void LayerStack::SecondTransformStep()
{
    // A class not parsed in this run accesses what its modules accessed last
    // run: its modules are the same.
    for (auto* node = m_ComposedClasses.GetFirst(); node; node = m_ComposedClasses.GetNext(node))
        if (!node->GetValue()->IsParsed())
            node->GetValue()->GetDependencies().StoreRecordedAccesses();
    for (auto* node = m_ComposedClasses.GetFirst(); node; node = m_ComposedClasses.GetNext(node))
        node->GetValue()->SecondTransformStep();
}

void LayerStack::SpreadAccessFlagsAnew()
{
    for (auto* node = m_ComposedClasses.GetFirst(); node; node = m_ComposedClasses.GetNext(node))
        node->GetValue()->GetAccessNode().ResetDynAccess();
    for (auto* node = m_ComposedClasses.GetFirst(); node; node = m_ComposedClasses.GetNext(node))
        node->GetValue()->SecondTransformStep();
}

void LayerStack::ReportErrorsOfSplUse()
{
    for (auto* node = m_ComposedClasses.GetFirst(); node; node = m_ComposedClasses.GetNext(node))
        node->GetValue()->ReportErrorsOfSplUse();
}

void LayerStack::PrintLayerLoc(MethodCounts const& counts)
{
    int total = 0;
    for (int i = 0; i < GetCount(); ++i) {
        Layer& layer = *(*this)[i];
        int loc = layer.GetLocWritten();
        Diagnostics::Printf(DiagKind::Listing, DiagFlush::None, "layer %s: %d LoC\n",
                            ErrorLog::Escape(layer.m_LayerName).GetBuffer(), loc);
        total += loc;
    }
    Diagnostics::Printf(DiagKind::Listing, DiagFlush::None, "*** total: %d LoC\n", total);
    Diagnostics::Printf(DiagKind::Listing, DiagFlush::After,
                        "*** %d methods (%d inlined), %d extensions (%d inlined)\n", counts.m_Methods,
                        counts.m_InlinedMethods, counts.m_Extensions, counts.m_InlinedExtensions);
}

void LayerStack::SetAnyOutputChanged(bool changed)
{
    m_bAnyOutputChanged = changed;
    m_pHeaderReach.reset();
}

HeaderReach const& LayerStack::GetHeaderReach(TransformedModule* asking)
{
    if (!m_pHeaderReach) {
        HeaderReach::ChangedTest changed;
        if (m_bAnyOutputChanged)
            changed = [](TransformedModule& cls) { return cls.HasOutputChanged(true); };
        m_pHeaderReach = std::make_unique<HeaderReach>(*this, asking, changed);
    }
    return *m_pHeaderReach;
}

TransformedModule* LayerStack::GetModule(char const* name)
{
    if (!name)
        return nullptr;
    if (auto* entry = m_ComposedClasses.Find(name))
        return entry->GetValue();
    if (name[0] == 'C')
        if (auto* entry = m_ComposedClasses.Find(name + 1))
            return entry->GetValue();
    return nullptr;
}

// Composed classes by module name

TransformedModule* LayerStack::AddFopModule(FOPModule& module)
{
    TransformedModule* cls = nullptr;
    if (auto* entry = m_ComposedClasses.Find(module.GetName()))
        cls = entry->GetValue();
    if (!cls)
        cls = CreateNewTransformedModule(module);
    return cls->Add(module);
}

TransformedModule* LayerStack::CreateNewTransformedModule(FOPModule& module)
{
    m_OwnedClasses.push_back(std::make_unique<TransformedModule>(*this, module));
    TransformedModule* cls = m_OwnedClasses.back().get();
    m_ComposedClasses.Put(module.GetName(), cls);
    return cls;
}

std::vector<TransformedModule*> LayerStack::GetComposedClassList() const
{
    std::vector<TransformedModule*> classes;
    for (auto* node = m_ComposedClasses.GetFirst(); node; node = m_ComposedClasses.GetNext(node))
        classes.push_back(node->GetValue());
    return classes;
}

void LayerStack::BeginAddingModules()
{
    if (m_FirstUnloadedClass == SIZE_MAX)
        m_FirstUnloadedClass = m_OwnedClasses.size();
}

void LayerStack::EndAddingModules()
{
    size_t const first = m_FirstUnloadedClass;
    m_FirstUnloadedClass = SIZE_MAX;
    if (first < m_OwnedClasses.size())
        ThreadPool::ForEach(m_OwnedClasses.size() - first,
                            [this, first](size_t i) { m_OwnedClasses[first + i]->LoadDependencies(); });
}

void LayerStack::AddGeneratedModules(StringArray const& names)
{
    for (int i = 0; i < names.GetCount(); ++i)
        m_GeneratedClassNames.Add(names[i]);
}

void LayerStack::AddReferencedGeneratedName(char const* name)
{
    // Classes composed side by side name them too.
    std::lock_guard<std::mutex> hold(m_ReferencedGeneratedLock);
    if (!m_ReferencedGeneratedNames.Contains(name))
        m_ReferencedGeneratedNames.Add(name);
}

bool LayerStack::IsOtherModuleName(char const* name, Str const& ownName)
{
    if (!name)
        return false;
    bool composed = m_ComposedClasses.Find(name) != nullptr;
    bool generated = !composed && m_GeneratedClassNames.Contains(name);
    if ((composed || generated) && ownName != name) {
        if (generated)
            AddReferencedGeneratedName(name);
        return true;
    }
    return name[0] == 'C' && m_ComposedClasses.Find(name + 1) && ownName != name + 1;
}

bool LayerStack::HasGeneratedClassReference(char const* name)
{
    return name && m_ReferencedGeneratedNames.Contains(name);
}

void LayerStack::GetFileNamesFromModuleNames(StringArray const& names, StringArray& out)
{
    for (int i = 0; i < names.GetCount(); ++i) {
        char const* name = names[i];
        if (m_GeneratedClassNames.Contains(name)) {
            out.Add(name);
        } else if (auto* entry = m_ComposedClasses.Find(name)) {
            if (!FailedAsRead(*entry->GetValue()))
                out.Add(name);
        } else if (name[0] == 'C' && m_ComposedClasses.Find(name + 1)) {
            out.Add(name + 1);
        } else {
            out.Add(name);
        }
    }
}

bool LayerStack::FailedAsRead(TransformedModule& cls) const
{
    // In windows, an answer given before the class's failure is settled, or
    // outside the writing of outputs, is noted: should the class fail, the
    // windows give up.
    if (m_bInWindows && !(m_bWritingWindow && cls.IsFailureSettled()))
        cls.NoteFailureReadEarly();
    return cls.HasError();
}

bool LayerStack::IncludesComposedClass(char const* name)
{
    if (!name || m_GeneratedClassNames.Contains(name))
        return false;
    if (auto* entry = m_ComposedClasses.Find(name))
        return !FailedAsRead(*entry->GetValue());
    return name[0] == 'C' && m_ComposedClasses.Find(name + 1);
}

bool LayerStack::NamesClass(char const* name)
{
    return name && (m_ComposedClasses.Find(name) || m_GeneratedClassNames.Contains(name) ||
                    (name[0] == 'C' && m_ComposedClasses.Find(name + 1)));
}

bool LayerStack::HasModule(Str const& name)
{
    return m_ComposedClasses.Find(name) != nullptr;
}

// End of composed classes by module name
