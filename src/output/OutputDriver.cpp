#include "output/OutputDriver.h"

#include "base/Config.h"
#include "base/Diagnostics.h"
#include "base/ErrorLog.h"
#include "base/OutputRecord.h"
#include "base/RunState.h"
#include "base/ThreadPool.h"
#include "compose/Application.h"
#include "compose/CompositionState.h"
#include "compose/FOPModule.h"
#include "compose/FopParseProject.h"
#include "compose/Layer.h"
#include "compose/LayerStack.h"
#include "compose/MixinExpansion.h"
#include "compose/Module.h"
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
#include "parser/SimpleCPPParser.h"
#include "parser/SourceCodePrinter.h"

#include <cctype>
#include <cstring>
#include <map>
#include <optional>
#include <unordered_map>
#include <unordered_set>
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

// What one module adds to the method counts: its own counts, and for each
// extension its module and that of the method it extends.
struct ModuleMethods {
    LayerStack::MethodCounts m_Counts;
    std::vector<std::pair<FOPModule*, FOPModule*>> m_Extensions;
};

ModuleMethods CountModuleMethods(FOPModule& module)
{
    ModuleMethods m;
    LayerStack::MethodCounts& c = m.m_Counts;
    ModuleOutput::Of(module).GetTransformedFuncs().CountMethods(c.m_Methods, c.m_InlinedMethods, c.m_Extensions,
                                                               m.m_Extensions);
    return m;
}

// The transformed methods and extensions of the modules composed in this
// run; a module whose model went was counted before (counted).
LayerStack::MethodCounts CountMethods(LayerStack& stack, std::unordered_map<FOPModule*, ModuleMethods>* counted)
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
    std::vector<ModuleMethods> counts(modules.size());
    ThreadPool::ForEach(modules.size(), [&](size_t i) {
        if (counted)
            if (auto known = counted->find(modules[i]); known != counted->end()) {
                counts[i] = std::move(known->second);
                return;
            }
        counts[i] = CountModuleMethods(*modules[i]);
    });
    LayerStack::MethodCounts sum;
    std::map<std::pair<Layer*, Layer*>, bool> inlined;
    for (ModuleMethods const& m : counts) {
        sum.m_Methods += m.m_Counts.m_Methods;
        sum.m_InlinedMethods += m.m_Counts.m_InlinedMethods;
        sum.m_Extensions += m.m_Counts.m_Extensions;
        for (auto const& [module, refined] : m.m_Extensions) {
            // Without both modules an extension is not inlined.
            bool yes = false;
            if (module && refined) {
                auto key = std::make_pair(module->GetLayer(), refined->GetLayer());
                auto known = inlined.find(key);
                if (known == inlined.end())
                    known = inlined.emplace(key, TransformedFuncs::IsInlined(module, refined)).first;
                yes = known->second;
            }
            if (yes) {
                ++sum.m_InlinedExtensions;
                ++sum.m_InlinedMethods;
            }
        }
    }
    return sum;
}

// The names the outputs of the class use; cutting up the code after a
// class reports its faults here, the first time.
void CollectUsedClasses(TransformedModule& cls, StringSet& names)
{
    StringSet forward, include;
    for (int i = 0; i < cls.GetModules().GetCount(); ++i)
        ModuleOutput::Of(*cls.GetModules()[i]).GetUsedClasses(names, forward, include);
    for (auto* n = forward.GetFirst(); n; n = forward.GetNext(n))
        names.Add(n->GetKey());
    for (auto* n = include.GetFirst(); n; n = include.GetNext(n))
        names.Add(n->GetKey());
}

} // namespace

// What the windows keep of each class until the end: its messages and file
// writes by step, and how far it came.
struct OutputDriver::WindowedClasses {
    explicit WindowedClasses(std::vector<TransformedModule*> list)
        : classes(std::move(list)), parsing(classes.size()), naming(classes.size()), transforming(classes.size()),
          prepared(classes.size(), 0), made(classes.size(), 0)
    {
        for (size_t i = 0; i < classes.size(); ++i)
            saving.emplace_back(true);
    }

    std::vector<TransformedModule*> classes;
    std::vector<DiagnosticsBuffer> parsing, naming, transforming, saving;
    std::vector<char> prepared, made;
    // The classes a window began to parse, and the one whose module stopped
    // the parse (SIZE_MAX while none did).
    std::vector<char> reached = std::vector<char>(classes.size(), 0);
    size_t stopped = SIZE_MAX;
    // The methods of the modules written, counted before their model went.
    std::unordered_map<FOPModule*, ModuleMethods> counted;
    // The classes the modules may take as mixins, by name, and of what each
    // class's outputs name, the names of those (what tells a class used only
    // as a mixin).
    std::unordered_set<TransformedModule*> mixins;
    std::unordered_set<std::string> mixinNames;
    UsedClassNames used;
};

int OutputDriver::Execute(Run& run, int argc, char** argv)
{
    int code = Attempt(run, argc, argv, true);
    if (code != retry)
        return code;
    // The windows could not compose the product: the run starts again, with
    // nothing of the first attempt, composes it all at once, and says what
    // a run that never tried the windows says.
    run.Renew();
    return Attempt(run, argc, argv, false);
}

int OutputDriver::Attempt(Run& run, int argc, char** argv, bool windows)
{
    RunState::Scope scope(run.GetState());
    Prepare(run.GetState());
    // A run made again after the windows gave up keeps quiet until it
    // composes: the first one showed what comes before. Should it not get
    // there, it shows what it said.
    DeferringConsumer quiet(run.GetState().GetConsumer());
    std::optional<DiagnosticsGuard> keepQuiet;
    if (!windows)
        keepQuiet.emplace(quiet);
    Application application(run.GetState().GetConfig());
    int code = 1;
    if (application.Start(argc, argv, code)) {
        FopParseProject& project = *FopParseProject::GetInstance();
        application.InitProject();
        Templates::GetInstance()->InitTemplateFolder(project.GetProgramPath());
        if (!application.LoadEquation()) {
            code = 1;
        } else {
            if (!run.GetState().GetConfig().GetEqOnly()) {
                project.PrepareParse();
                if (!project.Error()) {
                    OutputDriver driver(*project.GetLayerStack());
                    if (keepQuiet) {
                        keepQuiet.reset();
                        quiet.Drop();
                    }
                    if (windows && driver.CanComposeInWindows()) {
                        // What the windows say is shown once they composed
                        // the product; else the run is made again.
                        DeferringConsumer deferred(run.GetState().GetConsumer());
                        WindowsOutcome outcome;
                        {
                            DiagnosticsGuard guard(deferred);
                            outcome = driver.ComposeInWindows();
                        }
                        if (outcome == WindowsOutcome::gaveUp) {
                            // The files the windows wrote, the record and
                            // the log go: the folder is as the run found it.
                            ErrorLog::DiscardLogFile();
                            OutputRecord::Discard();
                            return retry;
                        }
                        if (!deferred.Forward())
                            ErrorLog::SetFailed();
                        if (outcome == WindowsOutcome::parseStopped)
                            project.SetError();
                    } else if (!driver.Compose()) {
                        project.SetError();
                    }
                }
            }
            code = project.Error() ? 1 : 0;
        }
    }
    if (keepQuiet) {
        keepQuiet.reset();
        if (!quiet.Forward())
            ErrorLog::SetFailed();
    }
    return application.Finish(code);
}

void OutputDriver::Prepare(RunState& state)
{
    state.Get<CompositionState>().SetUnitFactory(
        [](TransformedModule& cls) -> std::unique_ptr<TransformationUnit> {
            return std::make_unique<JampackModuleTransform>(cls);
        });
}

void OutputDriver::BeginComposition()
{
    StringArray generated;
    PLFactory::GetClassNames(generated);
    m_Stack.AddGeneratedModules(generated);
    m_GeneratedCount = 0;
    m_DependentCount = 0;
}

bool OutputDriver::Compose()
{
    BeginComposition();
    if (!m_Stack.Parse())
        return false;
    TransformClasses();
    EndComposition();
    return true;
}

void OutputDriver::EndComposition()
{
    ClassOutput::CloseRemainingOpenFiles();
    if (m_Stack.HasDynamicLayer())
        FeatureFileNames::GenerateFeatureClasses(m_Stack);
    OutputFolder::RemoveDeadOutputs(m_Stack);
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
    // What the outputs of each class parsed in this run name.
    UsedClassNames used;
    for (TransformedModule* cls : parsed)
        used[cls];
    auto collect = [&used](TransformedModule& cls) { CollectUsedClasses(cls, used.at(&cls)); };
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
    EndWriting();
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
    m_Stack.PrintLayerLoc(CountMethods(m_Stack, m_pWindows ? &m_pWindows->counted : nullptr));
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
            [&](size_t i) { WriteClass(*classes[i], made[i] ? &kept[i] : nullptr, saved); });
    } else {
        for (size_t i = 0; i < count; ++i)
            WriteClass(*classes[i], nullptr, saved);
    }
    KeepEditsDuringTheRun(saved);
}

void OutputDriver::WriteClass(TransformedModule& cls, DiagnosticsBuffer* made, std::vector<TransformedModule*>& saved)
{
    int errors = ErrorLog::GetErrorCount();
    if (made) {
        made->Replay();
        saved.push_back(&cls);
    } else if (SaveOutputs(cls)) {
        saved.push_back(&cls);
    }
    // A class whose files could not all be written is not counted.
    if (ErrorLog::GetErrorCount() > errors && cls.WasSaved() && m_GeneratedCount > 0)
        --m_GeneratedCount;
}

void OutputDriver::EndWriting()
{
    TouchDependingFiles();
    Diagnostics::Printf(DiagKind::Progress, DiagFlush::After, "%d files generated (%d + %d dependent)\n",
                        m_GeneratedCount + m_DependentCount, m_GeneratedCount, m_DependentCount);
}

void OutputDriver::KeepEditsDuringTheRun(std::vector<TransformedModule*> const& saved)
{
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
    // One walk of the include graph for the run: it reports every recursive
    // dependency, also in a run that composed every class anew.
    m_Stack.GetHeaderReach(nullptr);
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

// ---- Composition in windows ----

namespace {

// The source bytes of the classes a window holds at most (at least one
// class): the model of a class takes some tens of times its sources.
constexpr long long window_bytes = 192 << 10;

long long SourceBytes(TransformedModule& cls)
{
    long long bytes = 0;
    for (int i = 0; i < cls.GetModules().GetCount(); ++i) {
        Module* module = cls.GetModules()[i]->GetModule();
        for (ParseUnit* unit : {&module->GetDecl(), &module->GetImpl()}) {
            FileTimeNs t;
            long long size = 0;
            if (unit->HasFile() && unit->GetStamp(t, size))
                bytes += size;
        }
    }
    return bytes;
}

// The composed classes other than cls whose names its modules write before
// "::" (also with a comment or a template's argument list between): what
// they hold may be asked for while cls is transformed (whether a member is
// static), so their model is kept from the start. A name the text hides from
// this look (a macro, a line comment before the "::") is caught later, as a
// class asked for outside its window.
// Calls scan with the text of each source of the modules of cls, read
// once, here or as the module was entered: the scans take what was read.
template <class Scan>
void ScanModuleTexts(TransformedModule& cls, Scan const& scan)
{
    for (int i = 0; i < cls.GetModules().GetCount(); ++i) {
        Module* module = cls.GetModules()[i]->GetModule();
        for (ParseUnit* unit : {&module->GetDecl(), &module->GetImpl()})
            if (unit->GetReadAhead() || unit->ReadAhead())
                scan(*unit->GetReadAhead());
    }
}

bool IsWordChar(char c) { return isalnum(static_cast<unsigned char>(c)) || c == '_'; }

std::vector<TransformedModule*> ScopedClasses(TransformedModule& cls, LayerStack& stack)
{
    std::vector<TransformedModule*> named;
    auto word = IsWordChar;
    ScanModuleTexts(cls, [&](Str const& text) {
        char const* p = text.GetBuffer();
        size_t const n = text.GetLength();
        for (char const* at = p; (at = static_cast<char const*>(memmem(at, n - (at - p), "::", 2)));
             at += 2) {
            // Back over spaces, block comments and a template's
            // argument list to the name, a bounded way back, so that
            // a long text of them costs no more than its length.
            char const* end = at;
            char const* const stop = at - p > 1024 ? at - 1024 : p;
            for (bool moved = true; moved && end > stop;) {
                moved = false;
                while (end > p && isspace(static_cast<unsigned char>(end[-1])))
                    --end;
                if (end - p >= 4 && end[-1] == '/' && end[-2] == '*') {
                    char const* open = end - 2;
                    while (open - stop >= 2 && !(open[-2] == '/' && open[-1] == '*'))
                        --open;
                    if (open - stop >= 2) {
                        end = open - 2;
                        moved = true;
                    }
                } else if (end > p && end[-1] == '>') {
                    int depth = 0;
                    char const* open = end;
                    while (open > stop) {
                        char const c = *--open;
                        if (c == '>')
                            ++depth;
                        else if (c == '<' && --depth == 0)
                            break;
                        else if (c == ';' || c == '{' || c == '}')
                            break;
                    }
                    if (depth == 0 && open < end && *open == '<') {
                        end = open;
                        moved = true;
                    }
                }
            }
            char const* begin = end;
            while (begin > p && word(begin[-1]))
                --begin;
            if (begin == end)
                continue;
            TransformedModule* other = stack.GetModule(std::string(begin, end).c_str());
            if (other && other != &cls)
                named.push_back(other);
        }
    });
    return named;
}

// The composed classes whose names the modules of cls write after the word
// "mixin": the classes it may take as mixins. They are composed after every
// other class was parsed, when it is known which of them are used only as
// mixins and which of their modules are copied. A name the text hides from
// this look (a macro, a line comment between the word and the name) is
// caught after the windows, as a class used as a mixin that was composed
// before its users.
std::vector<TransformedModule*> MixinClasses(TransformedModule& cls, LayerStack& stack)
{
    std::vector<TransformedModule*> named;
    auto word = IsWordChar;
    ScanModuleTexts(cls, [&](Str const& text) {
        char const* p = text.GetBuffer();
        char const* const end = p + text.GetLength();
        for (char const* at = p; (at = static_cast<char const*>(memmem(at, end - at, "mixin", 5))); at += 5) {
            if ((at > p && word(at[-1])) || (at + 5 < end && word(at[5])))
                continue;
            // On over spaces and block comments to the name.
            char const* begin = at + 5;
            for (bool moved = true; moved;) {
                moved = false;
                while (begin < end && isspace(static_cast<unsigned char>(*begin)))
                    ++begin;
                if (end - begin >= 2 && begin[0] == '/' && begin[1] == '*') {
                    char const* const stop = end - begin > 1024 ? begin + 1024 : end;
                    if (auto* close = static_cast<char const*>(memmem(begin + 2, stop - begin - 2, "*/", 2))) {
                        begin = close + 2;
                        moved = true;
                    }
                }
            }
            char const* last = begin;
            while (last < end && word(*last))
                ++last;
            if (last == begin)
                continue;
            TransformedModule* other = stack.GetModule(std::string(begin, last).c_str());
            if (other && other != &cls)
                named.push_back(other);
        }
    });
    return named;
}

// Whatever happens, the classes of a transient window let go of their model
// before it goes.
struct ModelRelease {
    std::vector<TransformedModule*> const& classes;
    bool transient;
    ~ModelRelease()
    {
        if (!transient)
            return;
        ThreadPool::ForEach(classes.size(), [this](size_t c) {
            TransformedModule& cls = *classes[c];
            for (int i = 0; i < cls.GetModules().GetCount(); ++i)
                if (cls.GetModules()[i]->GetGeneratorState())
                    ModuleOutput::Of(*cls.GetModules()[i]).ReleaseModel();
            cls.ReleaseModel();
        });
    }
};

// Adds the names of mixins among names to kept.
void KeepNamedMixins(StringSet const& names, std::unordered_set<std::string> const& mixins, StringSet& kept)
{
    for (auto* n = names.GetFirst(); n; n = names.GetNext(n))
        if (mixins.count(n->GetKey().GetBuffer()))
            kept.Add(n->GetKey());
}

} // namespace

bool OutputDriver::CanComposeInWindows() const
{
    // A full rebuild into a folder without outputs of an earlier run, which
    // removes nothing before the classes are written, and which the run has
    // not written into yet, of classes that may be composed apart.
    if (!FopParseProject::GetInstance()->IsRebuild() || OutputRecord::Found() || OutputRecord::TakesExistingFiles() ||
        OutputRecord::HasEnteredFiles())
        return false;
    MapStringTo<TransformedModule*> const& classes = m_Stack.GetComposedClasses();
    if (classes.GetCount() < 2 || !m_Stack.CanComposeApart())
        return false;
    for (auto* node = classes.GetFirst(); node; node = classes.GetNext(node))
        if (node->GetValue()->IsParsed())
            return false;
    return true;
}

OutputDriver::WindowsOutcome OutputDriver::ComposeInWindows()
{
    BeginComposition();
    Diagnostics::Printf(DiagKind::Progress, DiagFlush::After, "parsing..\n");
    WindowedClasses kept(m_Stack.GetComposedClassList());
    size_t const count = kept.classes.size();
    m_pWindows = &kept;
    // The files go into a folder without outputs: its names are read once
    // instead of asked one by one.
    OutputRecord::TakeListing();
    struct Drop {
        ~Drop() { OutputRecord::DropListing(); }
    } drop;
    // What the threads share is made before the first window, so that it
    // does not go with one.
    SourceCodePrinter::GetCurrent();
    FuncBodyParser::AddMetaVar("SplType");
    SimpleCPPParser& parser = FopParseProject::GetInstance()->GetParser();
    parser.SetProjectWide(false);
    m_Stack.SetComposingInWindows(true);
    // The classes that others name with "::" are composed first, and their
    // model stays; the others a window at a time, in class order.
    // The classes taken as mixins are composed last, once all the others
    // were parsed.
    std::vector<std::vector<TransformedModule*>> scoped(count), mixins(count);
    ThreadPool::ForEach(count, [&](size_t i) {
        scoped[i] = ScopedClasses(*kept.classes[i], m_Stack);
        mixins[i] = MixinClasses(*kept.classes[i], m_Stack);
    });
    std::unordered_set<TransformedModule*> scopedAll;
    for (auto const& named : scoped)
        scopedAll.insert(named.begin(), named.end());
    for (auto const& named : mixins)
        for (TransformedModule* mixin : named)
            if (kept.mixins.insert(mixin).second)
                kept.mixinNames.insert(mixin->GetName().GetBuffer());
    std::vector<size_t> first, last;
    for (size_t i = 0; i < count; ++i)
        if (kept.mixins.count(kept.classes[i]))
            last.push_back(i);
        else if (scopedAll.count(kept.classes[i]))
            first.push_back(i);
    // A mixin whose model the others read from the start would be
    // transformed before its users are parsed.
    bool composed = true;
    for (TransformedModule* mixin : kept.mixins)
        composed = composed && !scopedAll.count(mixin);
    composed = composed && (first.empty() || ComposeWindow(kept, first, false));
    for (size_t next = 0; composed && next < count;) {
        std::vector<size_t> window;
        long long bytes = 0;
        for (; next < count && (window.empty() || bytes < window_bytes); ++next)
            if (!scopedAll.count(kept.classes[next]) && !kept.mixins.count(kept.classes[next])) {
                window.push_back(next);
                bytes += SourceBytes(*kept.classes[next]);
            }
        composed = window.empty() || ComposeWindow(kept, window, true);
    }
    if (composed && !last.empty())
        composed = ComposeWindow(kept, last, true);
    if (kept.stopped != SIZE_MAX) {
        // The classes before the one that stopped the parse are parsed, as
        // when all are parsed at once; one of them may stop it first.
        bool const stopped = ParseBeforeStop(kept) && !m_Stack.WasWindowMissed();
        m_Stack.SetComposingInWindows(false);
        parser.SetProjectWide(true);
        m_pWindows = nullptr;
        if (!stopped)
            return WindowsOutcome::gaveUp;
        // What the classes up to it said while they were parsed is shown,
        // and the folder is left as a run that stops at the parse leaves it.
        for (size_t i = 0; i <= kept.stopped; ++i)
            kept.parsing[i].Replay();
        OutputRecord::RemoveEnteredFiles();
        m_Stack.StopAtParseFailure(kept.classes[kept.stopped]->GetName());
        return WindowsOutcome::parseStopped;
    }
    // A class taken as a mixin that the look above missed was composed
    // before its users were parsed.
    for (size_t i = 0; i < count && composed; ++i)
        if (!kept.mixins.count(kept.classes[i]))
            for (int m = 0; m < kept.classes[i]->GetModules().GetCount(); ++m)
                composed = composed && !kept.classes[i]->GetModules()[m]->IsUsedAsMixin();
    // The class-access graph spreads no run-time binding on a line without
    // binding units; if it did, the classes would need the product-line
    // pointer that the windows did not give them.
    if (composed && !m_Stack.WasWindowMissed()) {
        m_Stack.SecondTransformStep();
        for (size_t i = 0; i < count && composed; ++i)
            composed = !kept.classes[i]->GetAccessNode().IsDynAccessSet() &&
                       !kept.classes[i]->WasForwardDeclarationMisguessed();
    }
    composed = composed && !m_Stack.WasWindowMissed();
    m_Stack.SetComposingInWindows(false);
    parser.SetProjectWide(true);
    if (!composed) {
        m_pWindows = nullptr;
        return WindowsOutcome::gaveUp;
    }
    // The messages, and what follows the writing of the files, in the order
    // of a run that composes all classes at once.
    for (DiagnosticsBuffer& buffer : kept.parsing)
        buffer.Replay();
    FopParseProject::GetInstance()->DeleteOutputFiles();
    m_Stack.BeginTransform();
    for (DiagnosticsBuffer& buffer : kept.naming)
        buffer.Replay();
    for (size_t i = 0; i < count; ++i) {
        kept.transforming[i].Replay();
        if (kept.prepared[i] && !kept.classes[i]->HasError())
            ++m_GeneratedCount;
    }
    RecomposeClassesOfChangedBinding();
    EndTransformation();
    std::vector<TransformedModule*> saved;
    for (size_t i = 0; i < count; ++i)
        WriteClass(*kept.classes[i], kept.made[i] ? &kept.saving[i] : nullptr, saved);
    KeepEditsDuringTheRun(saved);
    EndWriting();
    EndComposition();
    m_pWindows = nullptr;
    return WindowsOutcome::composed;
}

bool OutputDriver::ComposeWindow(WindowedClasses& kept, std::vector<size_t> const& which, bool transient)
{
    std::optional<RunState::ModelWindow> memory;
    if (transient)
        memory.emplace(RunState::Current());
    std::vector<TransformedModule*> classes;
    for (size_t i : which)
        classes.push_back(kept.classes[i]);
    size_t const count = classes.size();
    ModelRelease release{classes, transient};
    // A class that stops the parse ends the windows (kept.stopped); one
    // missing from its window has the classes composed all at once instead.
    // An error or a warning is kept with the class's other messages and
    // shown in its place; a class with an error is not written, as when all
    // are composed at once.
    m_Stack.PrescanModules(classes);
    std::vector<DiagnosticsBuffer*> parsing;
    for (size_t i : which)
        parsing.push_back(&kept.parsing[i]);
    size_t const failed = m_Stack.ParseSideBySide(classes, parsing.data());
    for (size_t i = 0; i < count && i <= failed; ++i)
        kept.reached[which[i]] = 1;
    if (m_Stack.WasWindowMissed())
        return false;
    if (failed != SIZE_MAX) {
        kept.stopped = which[failed];
        return false;
    }
    for (TransformedModule* cls : classes)
        if (!cls->IsParsed())
            return false;
    // The code after each class is cut up, its faults kept as when all
    // classes are composed at once. On a line with mixins, which of them
    // each class's outputs name is kept (the names are looked for before
    // the class is transformed, as when all are composed at once); else
    // what the outputs name is looked for when they are written.
    bool const naming = !kept.mixins.empty();
    if (naming)
        for (TransformedModule* cls : classes)
            kept.used[cls];
    ThreadPool::ForEach(count, [&](size_t i) {
        DiagnosticsBuffer::Scope keep(kept.naming[which[i]]);
        for (int m = 0; m < classes[i]->GetModules().GetCount(); ++m)
            ModuleOutput::Of(*classes[i]->GetModules()[m]).CutTrailingCode();
        if (naming) {
            StringSet names;
            CollectUsedClasses(*classes[i], names);
            KeepNamedMixins(names, kept.mixinNames, kept.used.at(classes[i]));
        }
    });
    if (m_Stack.WasWindowMissed())
        return false;
    // The window of the mixins comes after every other class was parsed:
    // which of them are used only as mixins is known, and those are not
    // composed.
    bool const mixinWindow = !kept.mixins.empty() && kept.mixins.count(classes.front());
    if (mixinWindow)
        MixinExpansion::FindMixinOnlyClasses(m_Stack, kept.used);
    for (size_t i = 0; i < count; ++i) {
        if (mixinWindow && classes[i]->IsMixinOnly())
            continue;
        DiagnosticsBuffer::Scope keep(kept.transforming[which[i]]);
        kept.prepared[which[i]] = classes[i]->PrepareTransform();
    }
    // A class read by one of an earlier window got the forward declaration
    // of a plain class; the one it holds from now on must be that.
    for (TransformedModule* cls : classes) {
        cls->HoldForwardDeclaration();
        if (cls->WasForwardDeclarationMisguessed())
            return false;
    }
    ThreadPool::ForEach(count, [&](size_t i) {
        if (!kept.prepared[which[i]])
            return;
        DiagnosticsBuffer::Scope keep(kept.transforming[which[i]]);
        ClassOutput::Of(*classes[i]).TransformModules();
        classes[i]->SetTransformed();
    });
    // An error while the class was prepared or transformed fails it. Whether
    // each class of the window failed is settled now; an earlier answer to
    // another class about one that failed may not be the one a composition
    // of all classes at once gives.
    for (size_t i = 0; i < count; ++i) {
        if (kept.transforming[which[i]].HasErrors())
            classes[i]->SetHasError(true);
        if (classes[i]->HasError() && classes[i]->WasFailureReadEarly())
            return false;
        classes[i]->SettleFailure();
    }
    if (m_Stack.WasWindowMissed())
        return false;
    // The outputs are written with the forward declarations the classes had
    // before they were transformed.
    for (TransformedModule* cls : classes) {
        Str held = cls->GetForwardDeclaration();
        cls->ReleaseForwardDeclaration();
        cls->HoldForwardDeclaration();
        if (cls->GetForwardDeclaration() != held)
            return false;
    }
    // The methods of each class's modules are counted before their model
    // goes. Each class's files are written as soon as they are made, the
    // messages kept; a class with a problem writes nothing.
    std::vector<std::vector<std::pair<FOPModule*, ModuleMethods>>> methods(count);
    m_Stack.SetWritingWindow(true);
    ThreadPool::ForEach(count, [&](size_t i) {
        TransformedModule& cls = *classes[i];
        for (int m = 0; m < cls.GetModules().GetCount(); ++m)
            if (FOPModule* module = cls.GetModules()[m]; module->GetGeneratorState())
                methods[i].emplace_back(module, CountModuleMethods(*module));
        if (!cls.WasSaved())
            return;
        DiagnosticsBuffer& made = kept.saving[which[i]];
        DiagnosticsBuffer::Scope keep(made);
        kept.made[which[i]] = SaveOutputs(cls);
        // The folder is fresh and the record keeps its names sorted: the
        // files are written here, on any thread; a failure is kept as a
        // problem of the class, and the run then starts again.
        if (!made.HasProblems())
            made.RunActions();
    });
    m_Stack.SetWritingWindow(false);
    bool written = true;
    for (size_t i = 0; i < count; ++i) {
        for (auto& [module, counts] : methods[i])
            kept.counted[module] = std::move(counts);
        written = written && !kept.saving[which[i]].HasProblems();
    }
    return written && !m_Stack.WasWindowMissed();
}

bool OutputDriver::ParseBeforeStop(WindowedClasses& kept)
{
    // In class order, a window of them at a time, their model going with
    // the window; the messages are kept with the class's.
    std::vector<size_t> left;
    for (size_t i = 0; i < kept.stopped; ++i)
        if (!kept.reached[i])
            left.push_back(i);
    for (size_t next = 0; next < left.size();) {
        std::vector<size_t> window;
        long long bytes = 0;
        for (; next < left.size() && (window.empty() || bytes < window_bytes); ++next) {
            window.push_back(left[next]);
            bytes += SourceBytes(*kept.classes[left[next]]);
        }
        RunState::ModelWindow memory(RunState::Current());
        std::vector<TransformedModule*> classes;
        std::vector<DiagnosticsBuffer*> parsing;
        for (size_t i : window) {
            classes.push_back(kept.classes[i]);
            parsing.push_back(&kept.parsing[i]);
        }
        ModelRelease release{classes, true};
        m_Stack.PrescanModules(classes);
        size_t const failed = m_Stack.ParseSideBySide(classes, parsing.data());
        if (m_Stack.WasWindowMissed())
            return false;
        if (failed != SIZE_MAX) {
            kept.stopped = window[failed];
            return true;
        }
    }
    return true;
}
