#include "output/OutputDriver.h"

#include "base/Config.h"
#include "base/Diagnostics.h"
#include "base/ErrorLog.h"
#include "base/ThreadPool.h"
#include "compose/Application.h"
#include "compose/CompositionState.h"
#include "compose/FOPModule.h"
#include "compose/FopParseProject.h"
#include "compose/Layer.h"
#include "compose/LayerStack.h"
#include "compose/MixinExpansion.h"
#include "compose/OutputFolder.h"
#include "compose/Run.h"
#include "compose/TransformedModule.h"
#include "output/ClassOutput.h"
#include "output/FeatureFileNames.h"
#include "output/ModuleOutput.h"
#include "output/ModuleTransform.h"
#include "output/OutFile.h"
#include "output/PLFactory.h"
#include "output/Templates.h"
#include "output/TransformedFuncs.h"
#include "parser/FuncBodyParser.h"
#include "parser/Info.h"
#include "parser/SourceCodePrinter.h"

#include <map>
#include <utility>
#include <vector>

namespace {

// While it lives, every composed class answers the forward declaration it
// had when it was made: classes handled side by side read each other's while
// their own heads may change.
class HeldForwardDeclarations {
public:
    explicit HeldForwardDeclarations(LayerStack& stack) : m_Classes(stack.GetComposedClassList())
    {
        for (TransformedModule* cls : m_Classes)
            cls->HoldForwardDeclaration();
    }
    ~HeldForwardDeclarations()
    {
        for (TransformedModule* cls : m_Classes)
            cls->ReleaseForwardDeclaration();
    }
    HeldForwardDeclarations(HeldForwardDeclarations const&) = delete;
    HeldForwardDeclarations& operator=(HeldForwardDeclarations const&) = delete;

private:
    std::vector<TransformedModule*> m_Classes;
};

// The transformed methods and extensions of the modules composed in this
// run.
LayerStack::MethodCounts CountMethods(LayerStack& stack)
{
    // A module not composed in this run has no output state and no methods
    // to count.
    std::vector<FOPModule*> modules;
    for (int i = 0; i < stack.GetCount(); ++i) {
        Layer& layer = *stack[i];
        for (int m = 0; m < layer.m_FopModules.GetCount(); ++m)
            if (FOPModule* module = layer.m_FopModules[m]; module && module->GetGeneratorState())
                modules.push_back(module);
    }
    // The modules' methods are counted on all cores; whether an extension
    // is inlined depends on its two layers only and is asked once for each
    // pair, in module order, as the first question for a pair may make a
    // layer's decorator.
    std::vector<LayerStack::MethodCounts> counted(modules.size());
    std::vector<std::vector<std::pair<FOPModule*, FuncInfo*>>> extensions(modules.size());
    ThreadPool::ForEach(modules.size(), [&](size_t i) {
        LayerStack::MethodCounts& c = counted[i];
        ModuleOutput::Of(*modules[i]).GetTransformedFuncs().CountMethods(c.m_Methods, c.m_InlinedMethods,
                                                                         c.m_Extensions, extensions[i]);
    });
    LayerStack::MethodCounts counts;
    std::map<std::pair<Layer*, Layer*>, bool> inlined;
    for (size_t i = 0; i < modules.size(); ++i) {
        counts.m_Methods += counted[i].m_Methods;
        counts.m_InlinedMethods += counted[i].m_InlinedMethods;
        counts.m_Extensions += counted[i].m_Extensions;
        for (auto const& [module, refined] : extensions[i]) {
            // Without both modules an extension is not inlined.
            bool yes = false;
            if (module && refined && refined->GetModule()) {
                auto key = std::make_pair(module->GetLayer(), refined->GetModule()->GetLayer());
                auto known = inlined.find(key);
                if (known == inlined.end())
                    known = inlined.emplace(key, TransformedFuncs::IsInlined(module, refined)).first;
                yes = known->second;
            }
            if (yes) {
                ++counts.m_InlinedExtensions;
                ++counts.m_InlinedMethods;
            }
        }
    }
    return counts;
}

} // namespace

int OutputDriver::Execute(Run& run, int argc, char** argv)
{
    RunState::Scope scope(run.GetState());
    Prepare();
    Application application;
    int code = 1;
    if (application.Start(argc, argv, code)) {
        FopParseProject& project = *FopParseProject::GetInstance();
        application.InitProject();
        Templates::GetInstance()->InitTemplateFolder(project.GetProgramPath());
        if (!application.LoadEquation()) {
            code = 1;
        } else {
            if (!Config::GetInstance().GetEqOnly()) {
                project.PrepareParse();
                if (!project.Error() && !OutputDriver(*project.GetLayerStack()).Compose())
                    project.SetError();
            }
            code = project.Error() ? 1 : 0;
        }
    }
    return application.Finish(code);
}

void OutputDriver::Prepare()
{
    CompositionState::Current().SetUnitFactory(
        [](TransformedModule& cls) -> std::unique_ptr<TransformationUnit> {
            return std::make_unique<JampackModuleTransform>(cls);
        });
}

bool OutputDriver::Compose()
{
    StringArray generated;
    PLFactory::GetClassNames(generated);
    m_Stack.AddGeneratedModules(generated);
    m_GeneratedCount = 0;
    m_DependentCount = 0;
    if (!m_Stack.Parse())
        return false;
    TransformClasses();
    ClassOutput::CloseRemainingOpenFiles();
    if (m_Stack.HasDynamicLayer())
        FeatureFileNames::GenerateFeatureClasses(m_Stack);
    OutputFolder::RemoveDeadOutputs(m_Stack);
    return true;
}

void OutputDriver::TransformClasses()
{
    MapStringTo<TransformedModule*> const& classes = m_Stack.GetComposedClasses();
    m_Stack.BeginTransform();
    std::vector<TransformedModule*> parsed;
    for (auto* node = classes.GetFirst(); node; node = classes.GetNext(node))
        if (node->GetValue()->IsParsed())
            parsed.push_back(node->GetValue());
    bool const sideBySide = CanTransformSideBySide(parsed.size());
    // What the outputs of each class parsed in this run name; cutting up
    // the code after a class reports its faults here, the first time.
    UsedClassNames used;
    for (TransformedModule* cls : parsed)
        used[cls];
    auto collect = [&used](TransformedModule& cls) {
        StringSet& names = used.at(&cls);
        StringSet forward, include;
        for (int i = 0; i < cls.GetModules().GetCount(); ++i)
            ModuleOutput::Of(*cls.GetModules()[i]).GetUsedClasses(names, forward, include);
        for (auto* n = forward.GetFirst(); n; n = forward.GetNext(n))
            names.Add(n->GetKey());
        for (auto* n = include.GetFirst(); n; n = include.GetNext(n))
            names.Add(n->GetKey());
    };
    if (sideBySide) {
        // Each class's faults are shown in class order.
        std::vector<DiagnosticsBuffer> reports(parsed.size());
        ThreadPool::ForEach(parsed.size(), [&](size_t i) {
            DiagnosticsBuffer::Scope keep(reports[i]);
            collect(*parsed[i]);
        });
        for (DiagnosticsBuffer& buffer : reports)
            buffer.Replay();
    } else {
        for (TransformedModule* cls : parsed)
            collect(*cls);
    }
    MixinExpansion::FindMixinOnlyClasses(m_Stack, used);
    std::vector<TransformedModule*> composed;
    for (TransformedModule* cls : parsed)
        if (!cls->IsMixinOnly())
            composed.push_back(cls);
    if (sideBySide) {
        TransformSideBySide(composed);
    } else {
        for (TransformedModule* cls : composed)
            if (Transform(*cls))
                ++m_GeneratedCount;
    }
    m_Stack.SecondTransformStep();
    RecomposeClassesOfChangedBinding();
    EndTransformation();
    SaveFiles();
    TouchDependingFiles();
    Diagnostics::Printf(DiagKind::Progress, DiagFlush::After, "%d files generated (%d + %d dependent)\n",
                        m_GeneratedCount + m_DependentCount, m_GeneratedCount, m_DependentCount);
}

bool OutputDriver::CanTransformSideBySide(size_t count) const
{
    return count >= 2 && m_Stack.CanComposeSideBySide();
}

void OutputDriver::TransformSideBySide(std::vector<TransformedModule*> const& classes)
{
    size_t const count = classes.size();
    // Each class's messages are kept and shown in class order at the end,
    // with the errors that fail the class counted as one after the other.
    std::vector<DiagnosticsBuffer> reports(count);
    std::vector<char> prepared(count, 0);
    // Output folders are made and checked in class order.
    for (size_t i = 0; i < count; ++i) {
        DiagnosticsBuffer::Scope keep(reports[i]);
        prepared[i] = classes[i]->PrepareTransform();
    }
    // What the transformations share is made before they run; classes read
    // each other's forward declarations while their heads are being edited.
    SourceCodePrinter::GetCurrent();
    FuncBodyParser::AddMetaVar("SplType");
    {
        HeldForwardDeclarations held(m_Stack);
        ThreadPool::ForEach(count, [&](size_t i) {
            if (!prepared[i])
                return;
            DiagnosticsBuffer::Scope keep(reports[i]);
            ClassOutput::Of(*classes[i]).TransformModules();
            classes[i]->SetTransformed();
        });
    }
    for (size_t i = 0; i < count; ++i) {
        int const errors = Diagnostics::GetErrorCount();
        reports[i].Replay();
        classes[i]->FailOnErrorsSince(errors);
        if (prepared[i] && !classes[i]->HasError())
            ++m_GeneratedCount;
    }
}

void OutputDriver::RecomposeClassesOfChangedBinding()
{
    MapStringTo<TransformedModule*> const& classes = m_Stack.GetComposedClasses();
    for (;;) {
        bool recomposed = false;
        for (auto* node = classes.GetFirst(); node; node = classes.GetNext(node)) {
            TransformedModule* cls = node->GetValue();
            // A module that fails to parse now was reported; the class keeps
            // its outputs as a full run would not write them either.
            if (!cls->IsBindingOutdated() || !cls->Parse(true))
                continue;
            if (Transform(*cls))
                ++m_GeneratedCount;
            recomposed = true;
        }
        if (!recomposed)
            return;
        m_Stack.SpreadAccessFlagsAnew();
    }
}

void OutputDriver::EndTransformation()
{
    m_Stack.PrintLayerLoc(CountMethods(m_Stack));
    MapStringTo<TransformedModule*> const& classes = m_Stack.GetComposedClasses();
    for (auto* node = classes.GetFirst(); node; node = classes.GetNext(node))
        EndTransform(*node->GetValue());
    m_Stack.ReportErrorsOfSplUse();
}

void OutputDriver::SaveFiles()
{
    std::vector<TransformedModule*> const classes = m_Stack.GetComposedClassList();
    size_t const count = classes.size();
    std::vector<TransformedModule*> saved;
    // Writes the class's files (or replays the buffer they were made in).
    auto save = [&](size_t i, DiagnosticsBuffer* made) {
        TransformedModule* cls = classes[i];
        int errors = ErrorLog::GetErrorCount();
        if (made) {
            made->Replay();
            saved.push_back(cls);
        } else if (SaveOutputs(*cls)) {
            saved.push_back(cls);
        }
        // A class whose files could not all be written is not counted.
        if (ErrorLog::GetErrorCount() > errors && cls->WasSaved() && m_GeneratedCount > 0)
            --m_GeneratedCount;
    };
    size_t written = 0;
    for (TransformedModule* cls : classes)
        written += cls->WasSaved() ? 1 : 0;
    if (CanTransformSideBySide(written)) {
        // The outputs of the classes to be written are made on the run's
        // threads, each class's messages and file writes kept in its buffer;
        // the buffers are replayed in class order, each as soon as its class
        // is made, while later classes are still being made. Classes read
        // each other's forward declarations.
        HeldForwardDeclarations held(m_Stack);
        std::vector<DiagnosticsBuffer> kept;
        for (size_t i = 0; i < count; ++i)
            kept.emplace_back(true);
        std::vector<char> made(count, 0);
        ThreadPool::ForEachInOrder(
            count,
            [&](size_t i) {
                if (!classes[i]->WasSaved())
                    return;
                DiagnosticsBuffer::Scope keep(kept[i]);
                made[i] = SaveOutputs(*classes[i]);
            },
            [&](size_t i) { save(i, made[i] ? &kept[i] : nullptr); });
    } else {
        for (size_t i = 0; i < count; ++i)
            save(i, nullptr);
    }
    // Once every class is written, whether its modules were saved again
    // since the run read them is asked on all cores.
    std::vector<FileTimeNs> before(saved.size());
    ThreadPool::ForEach(saved.size(), [&](size_t i) { before[i] = saved[i]->GetTimeBeforeEdits(); });
    for (size_t i = 0; i < saved.size(); ++i)
        saved[i]->KeepEditsDuringTheRun(before[i]);
}

void OutputDriver::TouchDependingFiles()
{
    m_Stack.SetAnyOutputChanged(ClassOutput::GetAllFiles().HasChangedFile());
    MapStringTo<TransformedModule*> const& classes = m_Stack.GetComposedClasses();
    for (auto* node = classes.GetFirst(); node; node = classes.GetNext(node)) {
        TransformedModule* cls = node->GetValue();
        if (cls->IsMixinOnly())
            continue;
        if (!cls->IsTransformed()) {
            if (cls->GetDependencies().DependensOnChangedModule()) {
                cls->Touch();
                ++m_DependentCount;
            }
            continue;
        }
        // A class with an error was not saved; its files are not this run's.
        if (cls->HasError() || !cls->GetFirstModule())
            continue;
        KeepUnchangedOutputTimes(*cls);
    }
}

bool OutputDriver::Transform(TransformedModule& cls)
{
    int const errors = Diagnostics::GetErrorCount();
    bool transformed = cls.PrepareTransform();
    if (transformed) {
        ClassOutput::Of(cls).TransformModules();
        cls.SetTransformed();
    }
    cls.FailOnErrorsSince(errors);
    return transformed && !cls.HasError();
}

void OutputDriver::EndTransform(TransformedModule& cls)
{
    if (!cls.OnTransformEnd())
        return;
    int const errors = Diagnostics::GetErrorCount();
    ClassOutput::Of(cls).AddSplPtr();
    cls.FailOnErrorsSince(errors);
}

void OutputDriver::Save(TransformedModule& cls)
{
    if (SaveOutputs(cls))
        cls.KeepEditsDuringTheRun(cls.GetTimeBeforeEdits());
}

bool OutputDriver::SaveOutputs(TransformedModule& cls)
{
    if (!cls.BeginSave())
        return false;
    ClassOutput& output = ClassOutput::Of(cls);
    output.OpenOutputFiles();
    output.SaveModules();
    output.CloseModules();
    cls.EndSave();
    return true;
}

void OutputDriver::KeepUnchangedOutputTimes(TransformedModule& cls)
{
    ModuleOutput& first = ModuleOutput::Of(*cls.GetFirstModule());
    OutFile* decl = first.GetDeclFile();
    if (!decl || !decl->IsOpened())
        return;
    if (cls.HasOutputChanged(true) || cls.GetDependencies().DependensOnChangedModule())
        return;
    ErrorLog::OnUserInfo("no changes found", decl->GetPath());
    decl->RestoreMTime();
    OutFile* impl = first.GetImplFile();
    if (impl && impl != decl && impl->GetPath() != decl->GetPath() && impl->IsOpened()
        && !cls.HasOutputChanged(false)) {
        ErrorLog::OnUserInfo("no changes found", impl->GetPath());
        impl->RestoreMTime();
    }
}
