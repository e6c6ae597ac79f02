// A composed class: the modules of one name across the layers of a
// composition, bottom layer first. It chooses the transformation units (one
// jampack unit, or one per binding unit), parses its modules and steps the
// code generator through transforming and saving them, knows its output
// folder, decides whether it must be rebuilt, and keeps its dependency sets
// and its node in the class-access graph. It keeps the members of all its
// modules by name, so that function bodies can be checked for member uses.
#pragma once

#include "base/Array.h"
#include "base/FileStat.h"
#include "base/Map.h"
#include "base/Str.h"
#include "base/StringArray.h"
#include "compose/BindingScheme.h"
#include "compose/ClassAccessGraphNode.h"
#include "compose/ClassDependencies.h"
#include "compose/GeneratorState.h"
#include "parser/ComposedClass.h"

#include <atomic>
#include <ctime>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

class FOPModule;
class FopParseProject;
class FuncInfo;
class LayerStack;
class MemberInfo;
class NodeFuncDecl;
class TransformationUnit;

namespace Lex {
class Token;
}

class TransformedModule : public ComposedClass {
public:
    // Takes the module's name, creates the output folder and reads the
    // dependency file of the last run. The module enters the class by Add.
    TransformedModule(LayerStack& stack, FOPModule& module);
    // A class without modules, for tests of the lookups.
    explicit TransformedModule(LayerStack& stack);
    ~TransformedModule() override;
    TransformedModule(TransformedModule const&) = delete;
    TransformedModule& operator=(TransformedModule const&) = delete;

    // Modules.
    // Appends a module on top; a module already in the class is not added
    // again. Returns this.
    TransformedModule* Add(FOPModule& module);
    // Places mixin directly below module; false when module is not here.
    bool InsertAbove(FOPModule& module, FOPModule& mixin);
    bool HasFopModule(FOPModule const& module) const;
    // Chooses the transformation units of the modules (BindingScheme).
    void PrepareParse() { m_Scheme.InitTransformation(m_Modules); }


    // Run steps.
    // The class's outputs were written in this run.
    bool WasSaved() const { return m_bTransformed && !m_bHasError && !m_bNoOutDir; }
    FileTimeNs GetDestFileTime();
    // Parses the modules when the class must be composed again (always with
    // force); false when a module fails to parse.
    bool Parse(bool force = false);
    // Parse in its steps, for classes parsed side by side. Whether the class
    // must be parsed now (it takes the answer found ahead); parsing the
    // modules, which adds mixin copies and reads other classes' modules, in
    // class order; linking each method to those it refines and is refined
    // by, which reads only the class's own modules (any thread); and the
    // end, in class order again, failing the class on errors reported
    // since the count.
    bool NeedsParse(bool force);
    // Parses, on any thread, what of the modules reads only their own
    // parses made ahead, in module order, up to the first module with a
    // mixin or one to be parsed anew; ParseModules goes on from there.
    void ParseModulesAside();
    bool ParseModules();
    void MatchMethods();
    void EndParse(int errors);
    // Whether the class can be composed now: its lowest module introduces
    // it and its output folders exist (made for a class composed per
    // binding unit). The code generation then transforms its modules and
    // marks it transformed (SetTransformed).
    bool PrepareTransform();
    void SetTransformed() { m_bTransformed = true; }
    // Marks the class failed when errors were reported since the count.
    void FailOnErrorsSince(int errors);
    void SecondTransformStep();
    // Settles whether the class needs the product-line pointer; true when
    // the code generation must add it (a purely jampack-composed class).
    bool OnTransformEnd();
    // Before the class's outputs are written: false, after the dependency
    // record of a class parsed but not written is removed, when nothing is
    // to be written; else the dependencies are collected anew.
    bool BeginSave();
    // After the outputs are written: the dependency file.
    void EndSave();
    // The earliest time at which the run read a module that was saved again
    // since; 0 when none was. Safe on a helper thread.
    FileTimeNs GetTimeBeforeEdits() const;
    // Gives the main output a time before that (GetTimeBeforeEdits), so that
    // the next run composes the class again.
    void KeepEditsDuringTheRun(FileTimeNs before);
    bool HasOutputChanged(bool decl);

    // Parts of the steps.
    bool ChangedSinceLastTransform();
    // Answers ChangedSinceLastTransform ahead of Parse, which takes the
    // answer; the classes of a run ask it side by side.
    void FindWhetherChanged() { m_ChangedAhead = ChangedSinceLastTransform() ? 1 : 0; }
    Str GetMainDestFilePath();
    // The composed classes the class holds members of by value are found
    // with the methods (any thread), then entered as accessed in class
    // order: entering one edits the accessed class too.
    void FindModuleInstantiations();
    void InitModuleInstantiations();
    // Why a lower layer gives the class no base (": " and the reason), empty
    // when no reason is known.
    Str MissingBaseReason();
    // For a class whose lowest module refines it: what to write instead,
    // after a ": ".
    Str IntroductionHint();
    // False, with an error, when the class's lowest module refines it.
    bool CanTransform();

    // Dependencies (ClassDependencies): the dependency file of the last run
    // and of this one, the classes the header reaches.
    void LoadDependencies();
    void SaveDependencies();
    // Removes the dependency file at path when it holds a source record
    // (a class's outputs there no longer stand for its sources).
    static void RemoveDependencyRecord(Str const& path);
    void Touch();
    // How the classes that name this class see it: "j" composed in one unit,
    // "u" per binding unit, "d" per unit with a dynamically loaded one, each
    // followed by "p" when the class holds the product-line pointer (as the
    // class-access graph of this run decides).
    Str GetBindingState();
    // Whether the class, written on its own and not parsed in this run, must
    // be composed again: its outputs depend on a binding state (of its own
    // or of a class it accesses or includes) that the class-access graph now
    // decides otherwise than its dependency file records, or it includes a
    // name that is a composed class now and was not then (or the other way
    // round).
    bool IsBindingOutdated();
    // The declaration paths of the module files the class is made of (mixin
    // copies left out), in module order.
    void GetSourcePaths(StringArray& paths) const;

    // Queries.
    Str GetName() const { return m_Name; }
    Str GetOrigClassName();
    Str GetBaseClass();
    // True when a module's first base is a pack expansion (`Bs...`).
    bool FirstBaseIsPack();
    NodeFuncDecl* GetRefiningMethod(FOPModule const& module, FuncInfo const& func);
    // The definitions after the class, in other modules, that give a
    // version declared without a body its body (UndeclaredDefinitions):
    // the version's transformation renames them with it.
    void AddDefinitionElsewhere(FuncInfo const& version, NodeFuncDecl& definition)
    {
        m_DefinitionsElsewhere[&version].push_back(&definition);
    }
    std::vector<NodeFuncDecl*> const* GetDefinitionsElsewhere(FuncInfo const& version) const
    {
        auto found = m_DefinitionsElsewhere.find(&version);
        return found == m_DefinitionsElsewhere.end() ? nullptr : &found->second;
    }
    NodeFuncDecl* GetRefinedMethod(FOPModule const& module, FuncInfo const& func);
    // The member registered under the name; null when there is none (or no
    // name is given).
    MemberInfo* GetMember(char const* name) override;
    // The class of that name in the layer stack (LayerStack::GetModule);
    // null without a layer stack.
    TransformedModule* FindComposedClass(char const* name) override;
    // The declaration that names the class ahead of its definition, on one
    // line, in the class's namespace blocks, with the class key and the
    // template head (without default arguments) of the class head that is
    // written: "namespace a { template <class T> struct X; }". From the
    // dependency file of the last run when the class is not parsed; empty
    // when it is not known or the class is composed per binding unit.
    Str GetForwardDeclaration();
    // While classes are composed side by side, their heads are edited: each
    // answers the forward declaration it had before (Hold), until Release.
    void HoldForwardDeclaration() { m_HeldForward = GetForwardDeclaration(); }
    // While classes are composed in windows, a class not parsed yet answers
    // the forward declaration of a plain class of its name: whether that was
    // asked for and differs from the one it holds once parsed.
    bool WasForwardDeclarationMisguessed() const;
    // Once the class is written: forgets what it keeps of its modules'
    // model and drops their parses. Its records, flags and outputs stay.
    void ReleaseModel();
    void ReleaseForwardDeclaration() { m_HeldForward.reset(); }
    void StoreClassAccess(TransformedModule* accessed);
    // False when the class has no usable output folder.
    bool HasOutDir() const { return !m_bNoOutDir; }

    // Accessors, in the groups of the fields below.
    // Identity and place in the layer stack.
    LayerStack* GetLayerStack() const { return m_pLayerStack; }
    void SetLayerStack(LayerStack* stack) { m_pLayerStack = stack; }
    void SetName(Str const& name) { m_Name = name; }
    // Modules.
    FOPModule* GetFirstModule() const { return m_pFirstModule; }
    FOPModule* GetFinalModule() const { return m_pFinalModule; }
    Array<FOPModule*>& GetModules() { return m_Modules; }
    MapStringTo<MemberInfo*>& GetMembers() { return m_Members; }
    // Parse and transform state.
    bool IsParsed() const { return m_bParsed; }
    bool IsTransformed() const { return m_bTransformed; }
    bool HasError() const { return m_bHasError; }
    void SetHasError(bool error) { m_bHasError = error; }
    // While classes are composed in windows: another class asked whether
    // this one failed before that was settled (its window transformed, or
    // outside the writing of a window's outputs), where a composition of
    // all classes at once may have answered otherwise. Any thread.
    void NoteFailureReadEarly() { m_bFailureReadEarly.store(true, std::memory_order_relaxed); }
    bool WasFailureReadEarly() const { return m_bFailureReadEarly.load(std::memory_order_relaxed); }
    // Whether the class fails is known for the rest of the run.
    void SettleFailure() { m_bFailureSettled = true; }
    bool IsFailureSettled() const { return m_bFailureSettled; }
    bool IsMixinOnly() const { return m_bMixinOnly; }
    void SetMixinOnly(bool mixinOnly) { m_bMixinOnly = mixinOnly; }
    // The run keeps the outputs the last run wrote for the class: it is not
    // composed again, and it is no mixin only (whose outputs go).
    bool IsLeftAsItWas() const { return !m_bParsed && !m_bMixinOnly; }
    // The class holds the product-line pointer.
    bool IsSplPtrNeeded() const { return m_bNeedsSplPtr; }
    // The flag itself, for the conditions of inserted tokens: it is set at
    // the end of the transform (OnTransformEnd), after the tokens are made.
    bool const& GetSplPtrNeededFlag() const { return m_bNeedsSplPtr; }
    // An error at token at, reported by ReportErrorsOfSplUse once the end of
    // the transform shows that target needs the product line; the class is
    // then not written.
    void AddErrorIfSplNeeded(TransformedModule& target, Lex::Token& at, Str const& text);
    void ReportErrorsOfSplUse();
    // The class's transformation units, its dependencies and its node in
    // the class-access graph.
    BindingScheme& GetScheme() { return m_Scheme; }
    BindingScheme const& GetScheme() const { return m_Scheme; }
    ClassDependencies& GetDependencies() { return m_Dependencies; }
    ClassAccessGraphNode& GetAccessNode() { return m_AccessNode; }
    // Output and naming.
    Str const& GetDestBase() const { return m_DestBase; }
    Str const& GetDestDir() const { return m_DestDir; }
    void SetNoOutDir(bool noOutDir) { m_bNoOutDir = noOutDir; }
    // The header's time when the run began (LayerStack::GetLastTransformTime).
    void SetStartDestFileTime(FileTimeNs t)
    {
        m_StartDestFileTime = t;
        m_bStartDestFileTimeKnown = true;
    }
    // What the code generator keeps with the class (owned).
    GeneratorState* GetGeneratorState() const { return m_pGeneratorState.get(); }
    void SetGeneratorState(std::unique_ptr<GeneratorState> state) { m_pGeneratorState = std::move(state); }

private:
    // Identity and place in the layer stack.
    LayerStack* m_pLayerStack;
    FopParseProject* m_pProject;
    Str m_Name;

    // Modules: the lowest and the highest, all of them bottom first, and
    // their members.
    FOPModule* m_pFirstModule;
    FOPModule* m_pFinalModule;
    Array<FOPModule*> m_Modules;
    // The first and the last place of each module in m_Modules, kept for a
    // class of more modules than max_unindexed_modules (a module per layer
    // that names the class): a few are found faster along m_Modules.
    static constexpr int max_unindexed_modules = 16;
    // Made again when next asked after a module was inserted below others:
    // a class that takes many mixins inserts them one after the other.
    mutable std::unordered_map<FOPModule const*, std::pair<int, int>> m_ModulePositions;
    mutable bool m_bPositionsStale = false;
    // The member infos of the function declarations and member variables of
    // all modules by name; a later module's member replaces an earlier one
    // of the same name. The infos are not owned.
    MapStringTo<MemberInfo*> m_Members;

    // Parse and transform state: the steps done, the transformation units
    // and how the class is bound.
    bool m_bParsed;
    bool m_bTransformed;
    bool m_bHasError;
    std::atomic<bool> m_bFailureReadEarly{false};
    bool m_bFailureSettled = false;
    // The class is used only as a mixin (LayerStack::FindMixinOnlyClasses):
    // it is not written, and its outputs of earlier runs go.
    bool m_bMixinOnly;
    std::optional<Str> m_HeldForward;
    std::atomic<bool> m_bForwardGuessed{false};
    // ReleaseModel was called: what the class held of its model is gone.
    bool m_bModelReleased = false;
    BindingScheme m_Scheme;
    bool m_bNeedsSplPtr;
    struct SplUseError {
        TransformedModule* m_pTarget;
        Lex::Token* m_pAt;
        Str m_Text;
    };
    std::vector<SplUseError> m_SplUseErrors;

    // Dependencies (the dependency file's record and the classes reached
    // through the header's includes) and the class's node in the
    // class-access graph.
    ClassDependencies m_Dependencies;
    ClassAccessGraphNode m_AccessNode;

    // Output and naming: the output folder and the path base of the class's
    // files, and what is known of its header's changes.
    Str m_DestBase;
    Str m_DestDir;
    // The output folder could not be created: the class is never saved.
    bool m_bNoOutDir;
    // Whether the class's header changed in this run: -1 until asked, which
    // is only once every class is written.
    int m_DeclOutputChanged;
    // The time of the class's header when the run began
    // (LayerStack::GetLastTransformTime), kept for the class's change test so
    // that the file is not asked twice.
    FileTimeNs m_StartDestFileTime;
    bool m_bStartDestFileTimeKnown;
    // FindWhetherChanged's answer until Parse takes it; -1 when none.
    int m_ChangedAhead = -1;
    // Where ParseModules goes on after ParseModulesAside: the next module,
    // the module whose mixins are still to be expanded, and whether a
    // module failed.
    int m_AsideNext = 0;
    FOPModule* m_pMixinsPending = nullptr;
    bool m_bAsideFailed = false;
    std::unordered_map<FuncInfo const*, std::vector<NodeFuncDecl*>> m_DefinitionsElsewhere;
    // The classes FindModuleInstantiations found, until they are entered.
    std::vector<TransformedModule*> m_Instantiated;

    // What the code generator keeps with the class: its added code, its
    // interface generator.
    std::unique_ptr<GeneratorState> m_pGeneratorState;

    void OnCreate();
    // The declaration of func in the nearest module past module, walking
    // the modules upwards (step 1) or downwards (step -1).
    NodeFuncDecl* FindMethodFrom(FOPModule const& module, FuncInfo const& func, int step);
    // Makes m_ModulePositions again from m_Modules (empty for a few modules).
    void IndexModules() const;
    // The first and the last place of the module in m_Modules; -1 for both
    // when it is not there.
    std::pair<int, int> FindPositions(FOPModule const& module) const;
    // The first module's layer output folder, created with its parents and
    // made absolute; without one the class has no output folder.
    void InitDestDir(bool report);
};
