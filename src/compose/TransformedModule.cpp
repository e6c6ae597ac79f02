#include "compose/TransformedModule.h"


#include "base/Diagnostics.h"
#include "base/DiskInterface.h"
#include "base/ErrorLog.h"
#include "base/FileName.h"
#include "base/FileStat.h"
#include "base/OutputRecord.h"
#include "compose/ClassDependencies.h"
#include "compose/FOPModule.h"
#include "compose/RefinedMethods.h"
#include "compose/UndeclaredDefinitions.h"
#include "compose/FopParseProject.h"
#include "compose/Layer.h"
#include "compose/LayerStack.h"
#include "compose/MixinExpansion.h"
#include "compose/Module.h"
#include "compose/OutputFolder.h"
#include "compose/SourceFiles.h"
#include "compose/TransformationUnit.h"
#include "parser/ForwardDeclaration.h"
#include "parser/Info.h"
#include "parser/NodeClassDecl.h"
#include "parser/NodeClassDef.h"
#include "parser/NodeFuncDecl.h"
#include "parser/NodeTemplateDef.h"
#include "parser/SimpleTU.h"
#include "scanner/SysCall.h"
#include "scanner/Token.h"

#include <strings.h>
#include <utility>

namespace {

// The forward declaration of a plain class of the name.
Str PlainForwardDeclaration(Str const& name)
{
    return "class " + name + ";";
}

} // namespace

// ---- Construction and modules ----

TransformedModule::TransformedModule(LayerStack& stack, FOPModule& module)
    : m_pLayerStack(&stack), m_pFirstModule(&module), m_pFinalModule(&module), m_Scheme(*this), m_Dependencies(*this),
      m_AccessNode(*this)
{
    OnCreate();
    m_Name = module.GetName();
    // A folder that cannot be made yet is tried again, and reported, when
    // the class is transformed: the clean-up of a full rebuild may remove
    // what stands in its way.
    InitDestDir(false);
    if (!stack.IsAddingModules())
        LoadDependencies();
}

TransformedModule::TransformedModule(LayerStack& stack)
    : m_pLayerStack(&stack), m_pFirstModule(nullptr), m_pFinalModule(nullptr), m_Scheme(*this), m_Dependencies(*this),
      m_AccessNode(*this)
{
    OnCreate();
    m_bNoOutDir = true;
}

TransformedModule::~TransformedModule() = default;

void TransformedModule::OnCreate()
{
    m_pProject = FopParseProject::GetInstance();
    // One entry per member of the class: a big class has thousands.
    m_Members.SetIndexed();
    m_bParsed = false;
    m_bTransformed = false;
    m_DeclOutputChanged = -1;
    m_StartDestFileTime = 0;
    m_bStartDestFileTimeKnown = false;
    m_bHasError = false;
    m_bNeedsSplPtr = false;
    m_bNoOutDir = false;
    m_bMixinOnly = false;
}

void TransformedModule::InitDestDir(bool report)
{
    Str layerDir = m_pFirstModule && m_pFirstModule->GetLayer() ? m_pFirstModule->GetLayer()->m_DestDir : Str();
    Str absolute = OutputFolder::Make(layerDir, report);
    if (absolute.IsEmpty()) {
        // Nothing of this class is read from or written to any folder.
        m_bNoOutDir = true;
        m_DestDir = "";
        m_DestBase = "";
        return;
    }
    m_bNoOutDir = false;
    m_DestDir = absolute + "/";
    m_DestBase = m_DestDir + m_Name;
}

bool TransformedModule::HasFopModule(FOPModule const& module) const
{
    return FindPositions(module).first >= 0;
}

std::pair<int, int> TransformedModule::FindPositions(FOPModule const& module) const
{
    if (m_bPositionsStale)
        IndexModules();
    if (m_ModulePositions.empty()) {
        std::pair<int, int> found(-1, -1);
        for (int i = 0; i < m_Modules.GetCount(); ++i)
            if (m_Modules[i] == &module) {
                if (found.first < 0)
                    found.first = i;
                found.second = i;
            }
        return found;
    }
    auto it = m_ModulePositions.find(&module);
    return it == m_ModulePositions.end() ? std::make_pair(-1, -1) : it->second;
}

void TransformedModule::IndexModules() const
{
    m_ModulePositions.clear();
    m_bPositionsStale = false;
    if (m_Modules.GetCount() <= max_unindexed_modules)
        return;
    for (int i = 0; i < m_Modules.GetCount(); ++i) {
        auto it = m_ModulePositions.emplace(m_Modules[i], std::make_pair(i, i)).first;
        it->second.second = i;
    }
}

TransformedModule* TransformedModule::Add(FOPModule& module)
{
    // The same module reached twice (a layer named twice, two links to one
    // folder) would be transformed and written twice.
    if (HasFopModule(module))
        return this;
    m_Modules.Add(&module);
    int const last = m_Modules.GetCount() - 1;
    if (!m_ModulePositions.empty())
        m_ModulePositions.emplace(&module, std::make_pair(last, last));
    else if (m_Modules.GetCount() > max_unindexed_modules)
        IndexModules();
    module.SetTransformedClass(*this);
    if (m_pFinalModule && m_pFinalModule != &module)
        module.SetRefinedModule(m_pFinalModule);
    m_pFinalModule = &module;
    return this;
}

bool TransformedModule::InsertAbove(FOPModule& module, FOPModule& mixin)
{
    int index = -1;
    for (int i = 0; i < m_Modules.GetCount(); ++i)
        if (m_Modules[i] == &module) {
            index = i;
            break;
        }
    if (index < 0)
        return false;
    m_Modules.InsertAt(index, &mixin);
    m_ModulePositions.clear();
    m_bPositionsStale = m_Modules.GetCount() > max_unindexed_modules;
    mixin.SetTransformedClass(*this);
    if (module.GetRefinedModule())
        mixin.SetRefinedModule(module.GetRefinedModule());
    module.SetRefinedModule(&mixin);
    return true;
}

// ---- Run steps ----

FileTimeNs TransformedModule::GetDestFileTime()
{
    if (m_bNoOutDir)
        return 0;
    Str path = GetMainDestFilePath();
    if (path.IsEmpty())
        return 1;
    FileTimeNs modified = 0;
    if (!DiskInterface::Get().GetMTime(path, modified))
        return 0;
    return modified;
}

Str TransformedModule::GetMainDestFilePath()
{
    return m_pFirstModule ? m_pFirstModule->GetDeclFilePath() : Str();
}

bool TransformedModule::Parse(bool force)
{
    if (!NeedsParse(force))
        return true;
    int const errors = Diagnostics::GetErrorCount();
    if (!ParseModules())
        return false;
    MatchMethods();
    EndParse(errors);
    return true;
}

bool TransformedModule::NeedsParse(bool force)
{
    if (m_bParsed)
        return false;
    // The answer found ahead (FindWhetherChanged) is taken once.
    int const ahead = m_ChangedAhead;
    m_ChangedAhead = -1;
    return force || (ahead >= 0 ? ahead != 0 : ChangedSinceLastTransform()) || (m_pProject && m_pProject->IsRebuild());
}

void TransformedModule::ParseModulesAside()
{
    int i = 0;
    for (; i < m_Modules.GetCount(); ++i) {
        FOPModule* module = m_Modules[i];
        if (module->IsParsed())
            continue;
        if (!module->CanParseOwnAside())
            break;
        if (!module->ParseOwn()) {
            m_bAsideFailed = true;
            return;
        }
        // Expanding mixins reads other classes' modules.
        if (module->HasMixinBase()) {
            m_pMixinsPending = module;
            ++i;
            break;
        }
    }
    m_AsideNext = i;
}

bool TransformedModule::ParseModules()
{
    int i = std::exchange(m_AsideNext, 0);
    FOPModule* pending = std::exchange(m_pMixinsPending, nullptr);
    if (std::exchange(m_bAsideFailed, false) || (pending && !pending->ProcessMixins()))
        return false;
    // Parsing a module can insert mixin copies, so the count is read afresh.
    for (; i < m_Modules.GetCount(); ++i) {
        FOPModule* module = m_Modules[i];
        if (module->IsParsed())
            continue;
        if (!module->Parse())
            return false;
    }
    MixinExpansion::DropProvidedDeclarations(m_Modules);
    MixinExpansion::KeepAccessAroundCopies(m_Modules);
    return true;
}

void TransformedModule::MatchMethods()
{
    for (int i = 0; i < m_Modules.GetCount(); ++i) {
        m_Modules[i]->OnParsed();
        m_Modules[i]->GetMembers(m_Members);
    }
    // The definitions after the class that give a version declared
    // elsewhere its body, then each method against the version it refines,
    // once every module is linked.
    m_DefinitionsElsewhere.clear();
    UndeclaredDefinitions::Bind(*this);
    RefinedMethods::Check(*this);
    FindModuleInstantiations();
}

void TransformedModule::EndParse(int errors)
{
    InitModuleInstantiations();
    m_bParsed = true;
    FailOnErrorsSince(errors);
}

void TransformedModule::FailOnErrorsSince(int errors)
{
    // An error reported while the class was composed leaves it unwritten:
    // its old outputs go as well, so that nothing wrong is compiled, and
    // the next run composes it (and reports the error) again.
    if (Diagnostics::GetErrorCount() > errors)
        m_bHasError = true;
}

bool TransformedModule::ChangedSinceLastTransform()
{
    // A class composed per binding unit gives the layer classes, which are
    // written anew in every run, its factory methods: left as it was, it
    // gives them from its record, and without one it is composed again.
    if (m_Scheme.IsPerUnit() && !m_Dependencies.HasUnitRecord())
        return true;
    FileTimeNs t = m_bStartDestFileTimeKnown ? m_StartDestFileTime : GetDestFileTime();
    m_bStartDestFileTimeKnown = false;
    if (t == 0)
        return true;
    // An implementation file the last run wrote and someone deleted since
    // is written again.
    if (m_pFirstModule && !m_DestBase.IsEmpty()) {
        Str impl = m_pFirstModule->GetGeneratedImplFileName(m_DestBase);
        if (!impl.IsEmpty() && OutputRecord::IsRecordedButGone(impl))
            return true;
        // So is a unit's part of a class composed per binding unit, and its
        // interface header, which is not the class's main output there.
        if (m_Scheme.IsPerUnit()) {
            Str decl = m_pFirstModule->GetGeneratedDeclFileName(m_DestBase);
            if (!decl.IsEmpty() && OutputRecord::IsRecordedButGone(decl))
                return true;
            if (OutputRecord::IsAnyRecordedButGone(m_DestBase + "__"))
                return true;
        }
    }
    // A module file with another time or size than when the class was
    // composed, older ones too (a file copied or restored with its time).
    return m_Dependencies.HasModuleSetChanged() || m_Dependencies.HaveFilesChanged();
}

void TransformedModule::GetSourcePaths(StringArray& paths) const
{
    for (int i = 0; i < m_Modules.GetCount(); ++i)
        if (!m_Modules[i]->IsMixin())
            paths.Add(m_Modules[i]->GetSourcePath());
}

Str TransformedModule::GetBindingState()
{
    // Units are chosen for every class before parsing; a class without any
    // is composed in one.
    Str state = !m_Scheme.IsPerUnit() ? ClassDependencies::PlainBinding : m_Scheme.HasDynamicDelegation() ? "d" : "u";
    if (m_AccessNode.IsDynAccessSet())
        state += "p";
    return state;
}

void TransformedModule::InitModuleInstantiations()
{
    for (TransformedModule* accessed : m_Instantiated)
        StoreClassAccess(accessed);
    m_Instantiated.clear();
}

void TransformedModule::FindModuleInstantiations()
{
    m_Instantiated.clear();
    for (auto* entry = m_Members.GetFirst(); entry; entry = m_Members.GetNext(entry)) {
        MemberInfo* member = entry->GetValue();
        if (!member || !member->IsField())
            continue;
        VarDeclInfo* var = member->GetVarDeclInfo();
        TypeInfo* type = var ? var->GetType() : nullptr;
        if (!type || type->GetIndirection() != TypeInfo::BY_VALUE || !type->GetName())
            continue;
        if (TransformedModule* accessed = m_pLayerStack->GetModule(type->GetNameText()))
            m_Instantiated.push_back(accessed);
    }
}

Str TransformedModule::MissingBaseReason()
{
    // A header of the class's name in a lower layer with an implementation
    // file beside it is appended, not composed.
    Layer* own = m_pFirstModule ? m_pFirstModule->GetLayer() : nullptr;
    if (!m_pLayerStack || !own)
        return Str();
    Str header = m_Name + ".h";
    for (int i = 0; i < m_pLayerStack->GetCount(); ++i) {
        Layer* layer = (*m_pLayerStack)[i];
        if (layer == own)
            break;
        for (int j = 0; layer && j < layer->m_AppendSources.GetCount(); ++j) {
            FileName file(layer->m_AppendSources[j]);
            if (file.NameWithExt() != header)
                continue;
            Str dir = file.GetDir();
            if (!dir.IsEmpty() && dir.GetBuffer()[dir.GetLength() - 1] != '/')
                dir += "/";
            Lex::FileInfo info;
            Str impl = m_Name + ".cpp";
            if (!DiskInterface::Get().Stat(dir + impl, info, nullptr))
                impl = m_Name + ".c";
            Str where = layer->m_PlainName + "/";
            return ": " + where + header + " is not a module because " + where + impl +
                   " is beside it; put the code of " + impl + " after the class in " + header;
        }
    }
    return Str();
}

Str TransformedModule::IntroductionHint()
{
    // A layer above that introduces the class is listed too late.
    for (int i = 0; i < m_Modules.GetCount(); ++i)
        if (!m_Modules[i]->IsMixin() && m_Modules[i]->GetMainClass() && !m_Modules[i]->IsRefinement())
            return ": " + m_Modules[i]->GetSourcePath() + ", in a layer above, introduces it; list the layers in the "
                   "equation bottom first, the one that introduces the class before those that refine it";
    // A class of the name in another letter case is the likely one meant.
    if (m_pLayerStack)
        for (auto* entry = m_pLayerStack->GetComposedClasses().GetFirst(); entry;
             entry = m_pLayerStack->GetComposedClasses().GetNext(entry)) {
            TransformedModule* other = entry->GetValue();
            FOPModule* first = other ? other->GetFirstModule() : nullptr;
            if (other == this || !first || other->m_Name.GetLength() != m_Name.GetLength()
                || strcasecmp(other->m_Name.GetBuffer(), m_Name.GetBuffer()) != 0)
                continue;
            return ": " + first->GetSourcePath() + " holds class " + other->m_Name +
                   ", whose name differs in letter case; name the refinement and its file like it";
        }
    return ": write `class " + m_Name + " { ... };` in it to introduce the class there, or add the layer that "
           "introduces it below";
}

bool TransformedModule::CanTransform()
{
    if (!m_bParsed)
        return false;
    // Without a module that introduces the class there is nothing to
    // refine: the class is not composed, and the run fails.
    if (m_pFirstModule && m_pFirstModule->IsRefinement()) {
        // A module refining a class of another name is named for its file's
        // sake only: the message names the class it declares.
        if (!m_pFirstModule->ValidModule())
            return false;
        Layer* layer = m_pFirstModule->GetLayer();
        Str module = FileName(m_pFirstModule->GetSourcePath()).NameWithExt();
        if (layer)
            module = layer->m_PlainName + "/" + module;
        Str reason = MissingBaseReason();
        if (reason.IsEmpty())
            reason = IntroductionHint();
        m_pFirstModule->PrintError("class " + m_Name + " is not composed: its lowest module " + module +
                                       " refines it, and no layer below introduces it" + reason,
                                   0);
        return false;
    }
    return true;
}

bool TransformedModule::PrepareTransform()
{
    if (!CanTransform())
        return false;
    if (m_bNoOutDir && m_pFirstModule)
        InitDestDir(true);
    if (m_bNoOutDir)
        return false;
    // The units of a class composed per binding unit are joined in C++ only:
    // a Java-like class would be written as pieces that nothing joins.
    if (!m_Scheme.IsPureJampack())
        for (int i = 0; i < m_Modules.GetCount(); ++i)
            if (!m_Modules[i]->IsCppModule()) {
                m_Modules[i]->PrintError("class " + m_Name + " has modules in more than one binding unit, and only "
                                         "C++ classes can be composed per binding unit: put the layers of its "
                                         "modules into one binding unit",
                                         0);
                return false;
            }
    // A class template has no objects for the product line to make: each
    // instance would need its own chain of unit classes.
    if (!m_Scheme.IsPureJampack())
        for (int i = 0; i < m_Modules.GetCount(); ++i) {
            NodeClassDef* cls = m_Modules[i]->GetMainClass();
            NodeClassDecl* head = cls ? cls->GetClassDecl() : nullptr;
            NodeTemplateDef* templ = head ? head->GetTemplDef() : nullptr;
            Lex::Token* at = templ ? templ->GetFirstToken() : nullptr;
            if (!at)
                continue;
            ErrorLog::OnError("class template " + m_Name + " has modules in more than one binding unit, and a class "
                              "template cannot be composed per binding unit: put the layers of its modules into "
                              "one binding unit",
                              *at);
            return false;
        }
    // The delegation objects of a class composed per binding unit lie in
    // their layers' output folders.
    if (!m_Scheme.IsPureJampack())
        for (int i = 0; i < m_Modules.GetCount(); ++i)
            if (OutputFolder::Make(m_Modules[i]->GetLayer()->m_DestDir, true).IsEmpty()) {
                m_bNoOutDir = true;
                return false;
            }
    return true;
}

bool TransformedModule::IsBindingOutdated()
{
    return !m_bParsed && !IsMixinOnly() && HasOutDir() &&
           (m_Dependencies.HasBindingStateChanged() || m_Dependencies.HaveIncludedClassesChanged());
}

void TransformedModule::SecondTransformStep()
{
    m_AccessNode.PropagateDynAccessFlag(ClassAccessGraphNode::DynAccessNotSet);
}

bool TransformedModule::OnTransformEnd()
{
    m_bNeedsSplPtr = m_AccessNode.IsDynAccessSet();
    return m_bNeedsSplPtr && m_Scheme.IsPureJampack();
}

void TransformedModule::AddErrorIfSplNeeded(TransformedModule& target, Lex::Token& at, Str const& text)
{
    m_SplUseErrors.push_back(SplUseError{&target, &at, text});
}

void TransformedModule::ReportErrorsOfSplUse()
{
    for (SplUseError const& e : m_SplUseErrors)
        if (e.m_pTarget->IsSplPtrNeeded()) {
            ErrorLog::OnError(e.m_Text, *e.m_pAt);
            m_bHasError = true;
        }
    m_SplUseErrors.clear();
}

void TransformedModule::LoadDependencies()
{
    if (!m_bNoOutDir)
        m_Dependencies.Load(m_DestBase + ".dep");
}

void TransformedModule::SaveDependencies()
{
    if (!m_bNoOutDir)
        m_Dependencies.Save(m_DestBase + ".dep");
}

void TransformedModule::RemoveDependencyRecord(Str const& path)
{
    if (!SourceFiles::Current().Contains(path))
        OutputRecord::Remove(path);
}

bool TransformedModule::BeginSave()
{
    if (!WasSaved()) {
        // Parsed but not written: the record of the files the outputs were
        // made from no longer holds; without it the class is composed again
        // next run, also when a module comes back with an old time.
        if (m_bParsed && !m_bNoOutDir && !m_DestBase.IsEmpty())
            RemoveDependencyRecord(m_DestBase + ".dep");
        return false;
    }
    m_Dependencies.ResetDependencies();
    return true;
}

void TransformedModule::EndSave()
{
    SaveDependencies();
}

FileTimeNs TransformedModule::GetTimeBeforeEdits() const
{
    FileTimeNs before = 0;
    for (int i = 0; i < m_Modules.GetCount(); ++i) {
        FileTimeNs t = m_Modules[i]->GetModule()->GetTimeBeforeEdit();
        if (t != 0 && (before == 0 || t < before))
            before = t;
    }
    return before;
}

void TransformedModule::KeepEditsDuringTheRun(FileTimeNs before)
{
    // A module saved again after this run read it: the outputs show it as
    // it was read, so the main output takes a time before that edit, and
    // the next run composes the class again.
    Str path = GetMainDestFilePath();
    if (before > 1 && !path.IsEmpty())
        OutputRecord::SetTime(path, before - 1);
}

bool TransformedModule::HasOutputChanged(bool decl)
{
    if (decl && m_DeclOutputChanged >= 0)
        return m_DeclOutputChanged != 0;
    bool changed = false;
    for (int i = 0; i < m_Scheme.GetUnitCount() && !changed; ++i)
        changed = m_Scheme.GetUnit(i).HasOutputChanged(decl);
    // Every class that includes this header asks again.
    if (decl)
        m_DeclOutputChanged = changed;
    return changed;
}

// ---- Dependency file ----

void TransformedModule::Touch()
{
    if (m_bNoOutDir)
        return;
    Diagnostics::Printf(DiagKind::Progress, DiagFlush::None, "touch-dep: %s (%s)\n",
                        ErrorLog::Escape(m_DestBase).GetBuffer(), ErrorLog::Escape(m_Name).GetBuffer());
    // A class composed into its header alone has no implementation file to
    // touch; its header already names what it includes.
    // Now, to the nanosecond: a build that compiled the file within this
    // second must see it as newer. A file in its place that is no plain
    // output of the tool (a link) is not touched.
    OutputRecord::SetTime(m_DestBase + ".cpp", -1);
}

// ---- Queries ----

Str TransformedModule::GetOrigClassName()
{
    return m_pFirstModule ? m_pFirstModule->GetOrigClassName() : Str();
}

Str TransformedModule::GetBaseClass()
{
    Str name;
    for (int i = 0; i < m_Modules.GetCount(); ++i)
        if (m_Modules[i]->GetBaseClass(name))
            return name;
    return Str();
}

bool TransformedModule::FirstBaseIsPack()
{
    for (int i = 0; i < m_Modules.GetCount(); ++i)
        if (m_Modules[i]->FirstBaseIsPack())
            return true;
    return false;
}

NodeFuncDecl* TransformedModule::FindMethodFrom(FOPModule const& module, FuncInfo const& func, int step)
{
    // From the module's first place upwards, or from its last downwards.
    std::pair<int, int> const places = FindPositions(module);
    if (places.first < 0)
        return nullptr;
    int const count = m_Modules.GetCount();
    for (int i = (step > 0 ? places.first : places.second) + step; i >= 0 && i < count; i += step)
        if (NodeFuncDecl* decl = m_Modules[i]->GetMethod(func))
            return decl;
    return nullptr;
}

NodeFuncDecl* TransformedModule::GetRefiningMethod(FOPModule const& module, FuncInfo const& func)
{
    return FindMethodFrom(module, func, 1);
}

NodeFuncDecl* TransformedModule::GetRefinedMethod(FOPModule const& module, FuncInfo const& func)
{
    return FindMethodFrom(module, func, -1);
}

MemberInfo* TransformedModule::GetMember(char const* name)
{
    if (!name)
        return nullptr;
    if ((!m_bParsed || m_bModelReleased) && m_pLayerStack && m_pLayerStack->IsComposingInWindows())
        m_pLayerStack->MissWindow();
    auto* entry = m_Members.Find(name);
    return entry ? entry->GetValue() : nullptr;
}

TransformedModule* TransformedModule::FindComposedClass(char const* name)
{
    return m_pLayerStack ? m_pLayerStack->GetModule(name) : nullptr;
}

Str TransformedModule::GetForwardDeclaration()
{
    if (m_HeldForward)
        return *m_HeldForward;
    if (!m_bParsed && m_pLayerStack && m_pLayerStack->IsComposingInWindows()) {
        m_bForwardGuessed = true;
        return PlainForwardDeclaration(m_Name);
    }
    if (!m_bParsed)
        return m_Dependencies.GetRecordedForward();
    if (!m_Scheme.IsPureJampack() || !m_pFirstModule)
        return Str();
    // The class head that is written is the one of the unit's first module.
    FOPModule* first = m_Scheme.GetUnit(0).GetFirstTransformationModule();
    return ForwardDeclaration::GetText(first ? first->GetMainClass() : nullptr, m_pFirstModule->GetOrigClassName());
}

bool TransformedModule::WasForwardDeclarationMisguessed() const
{
    return m_bForwardGuessed && (!m_HeldForward || *m_HeldForward != PlainForwardDeclaration(m_Name));
}

void TransformedModule::StoreClassAccess(TransformedModule* accessed)
{
    // Java-like classes are never composed per binding unit, and a C++ and
    // a Java-like class of one name are two classes: neither needs the
    // product line through the other.
    auto javaLike = [](TransformedModule* cls) {
        FOPModule* first = cls ? cls->GetFirstModule() : nullptr;
        return first && first->IsJavaLike();
    };
    if (javaLike(this) || javaLike(accessed))
        return;
    m_AccessNode.StoreClassAccess(accessed);
}

void TransformedModule::ReleaseModel()
{
    m_bModelReleased = true;
    m_Members.RemoveAll();
    m_DefinitionsElsewhere.clear();
    std::vector<SplUseError>().swap(m_SplUseErrors);
    for (int i = 0; i < m_Scheme.GetUnitCount(); ++i)
        m_Scheme.GetUnit(i).ReleaseModel();
    for (int i = 0; i < m_Modules.GetCount(); ++i)
        m_Modules[i]->ReleaseModel();
}
