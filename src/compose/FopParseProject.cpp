#include "compose/FopParseProject.h"

#include "base/Config.h"
#include "base/Diagnostics.h"
#include "base/Directory.h"
#include "base/DiskInterface.h"
#include "base/ErrorLog.h"
#include "base/File.h"
#include "base/FileName.h"
#include "base/OutputRecord.h"
#include "base/ThreadPool.h"
#include "compose/CompositionState.h"
#include "compose/DerivativeLayers.h"
#include "compose/EquationFile.h"
#include "compose/FOPModule.h"
#include "compose/Layer.h"
#include "compose/LayerStack.h"
#include "compose/Module.h"
#include "compose/OutputFolder.h"
#include "compose/OutputNames.h"
#include "compose/SourceFiles.h"
#include "compose/TransformedModule.h"
#include "scanner/CScanner.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

FopParseProject* FopParseProject::GetInstance()
{
    return &CompositionState::Current().GetProject();
}

FopParseProject::FopParseProject(Config& config) : m_pLayerStack(std::make_unique<LayerStack>(config)), m_bRebuild(true)
{
    m_pScanner->aspect_keywords(true);
}

FopParseProject::~FopParseProject() = default;

bool FopParseProject::Init(int argc, char** argv, bool)
{
    Directory::ForgetResolvedFolders();
    // Without a usable argv[0] (null, empty, or naming nothing found here
    // or on PATH) the program is the running executable.
    if (argc > 0 && argv && GetAppPath(argv[0]).IsEmpty()) {
        m_ExePath = File::RealPath("/proc/self/exe");
        if (!m_ExePath.IsEmpty()) {
            m_Args.RemoveAll();
            for (int i = 0; i < argc; ++i)
                m_Args.Add(argv[i]);
            m_Args.Add(nullptr);
            m_Args[0] = const_cast<char*>(m_ExePath.GetBuffer());
            argv = &m_Args[0];
        }
    }
    return ParseProject::Init(argc, argv, false);
}

bool FopParseProject::AddPath(char const* equation)
{
    if (!m_pLayerStack->LoadEquation(equation))
        return false;
    Config const& config = m_pLayerStack->GetConfig();
    if (config.GetEqOnly() || config.GetEq()) {
        if (!DerivativeLayers::TransformEquationFiles(*m_pLayerStack))
            return false;
        if (config.GetEqOnly())
            return true;
    }
    // A layer that gives the run nothing, and two module files of one class
    // in one layer, stop the run before anything is written, as a mistake
    // in the equation does.
    bool ok = m_pLayerStack->CheckLayerContents();
    m_pLayerStack->BeginAddingModules();
    for (int done = 0; done < m_pLayerStack->GetCount();) {
        int const count = m_pLayerStack->GetCount();
        ok = AddFiles(done, count) && ok;
        done = count;
    }
    m_pLayerStack->EndAddingModules();
    // A plain file named like a file the composition writes: one of the two
    // would be lost.
    ok = OutputNames::CheckPlainFiles(*m_pLayerStack) && ok;
    if (!ok)
        KeepRebuildOwed();
    return ok;
}

bool FopParseProject::AddFiles(int first, int end)
{
    struct Entry {
        Layer* layer;
        int index;
    };
    std::vector<Entry> all;
    for (int l = first; l < end; ++l) {
        Layer* layer = (*m_pLayerStack)[l];
        for (int i = 0; i < layer->m_ModuleFiles.GetCount(); ++i)
            all.push_back({layer, i});
    }
    // The tables each module is entered into are sized for all at once.
    ReserveModules(all.size());
    CompositionState::Current().ReserveFeatureModules(all.size());
    m_pLayerStack->ReserveClasses(all.size());
    // The paths are taken apart and the modules and their feature modules
    // made on all cores, some files at a time; this thread enters and
    // numbers them in the order of the layers and their files while later
    // ones are made. A module of a name already entered is dropped with its
    // feature module.
    constexpr size_t files_per_job = 32;
    struct Made {
        PreparedFile file;
        std::unique_ptr<FOPModule> feature;
    };
    std::vector<std::unique_ptr<Made>> made(all.size());
    // Into a folder without a record or a log of an earlier run every
    // module is composed: the files are read here, on the cores that would
    // wait for this thread to enter the modules in order.
    bool const readAhead = !OutputRecord::Found() && !OutputRecord::TakesExistingFiles();
    bool ok = true;
    auto enter = [this, &ok](Layer& layer, int i, Made& item) {
        int errors = ErrorLog::GetErrorCount();
        Module* const fresh = item.file.module.get();
        Module* module = AddFile(item.file);
        if (ErrorLog::GetErrorCount() > errors) {
            // The class's old outputs go: they hold only one of the modules.
            OutputFolder::RemoveClassOutputs(FileName(layer.m_ModuleFiles[i]).GetName());
            ok = false;
        }
        if (!module)
            return;
        if (fresh && module != fresh) {
            module->GetDecl().AdoptReadAhead(fresh->GetDecl());
            module->GetImpl().AdoptReadAhead(fresh->GetImpl());
        }
        // The listing's time and size stand for the file's: no second stat.
        if (i < layer.m_ModuleTimes.GetCount())
            module->GetDecl().SetListedStamp(layer.m_ModuleTimes[i], layer.m_ModuleSizes[i], layer.m_ModuleRegular[i]);
        layer.AddModule(*module, module == fresh ? std::move(item.feature) : nullptr);
    };
    ThreadPool::ForEachInOrder(
        (all.size() + files_per_job - 1) / files_per_job,
        [&](size_t job) {
            for (size_t k = job * files_per_job; k < all.size() && k < (job + 1) * files_per_job; ++k) {
                made[k] = std::make_unique<Made>();
                PrepareFile(all[k].layer->m_ModuleFiles[all[k].index], true, made[k]->file);
                made[k]->feature = std::make_unique<FOPModule>(*made[k]->file.module, *all[k].layer);
                if (readAhead)
                    for (ParseUnit* unit : {&made[k]->file.module->GetDecl(), &made[k]->file.module->GetImpl()})
                        if (unit->HasFile())
                            unit->ReadAhead();
            }
        },
        [&](size_t job) {
            for (size_t k = job * files_per_job; k < all.size() && k < (job + 1) * files_per_job; ++k)
                enter(*all[k].layer, all[k].index, *made[k]);
        });
    // The modules dropped go on all cores, as they were made.
    ThreadPool::ForEach(made.size(), [&](size_t k) { made[k].reset(); });
    return ok;
}

void FopParseProject::PrepareParse()
{
    m_bRebuild = false;
    m_pLayerStack->PrepareParse();
    m_bRebuild = HasEquationOrAppChanged();
    // The folder was checked when it was set up; the layers listed since
    // then (derived ones included) are checked again before a full rebuild
    // removes anything. The removal waits until every module parsed.
    Str const& outDir = m_pLayerStack->GetOutDir();
    if (m_bRebuild && (outDir.IsEmpty() || !OutputFolder::IsSafe(*m_pLayerStack, outDir)))
        m_bError = true;
}

char const* FopParseProject::GetRecordRebuildReason() const
{
    if (char const* lost = OutputRecord::GetLossReason())
        return lost;
    if (OutputRecord::WasInterrupted())
        return "previous run did not finish";
    if (OutputRecord::Found() && WithoutEquationSum(OutputRecord::GetRecordedOptions()) !=
                                     WithoutEquationSum(OutputFolder::GetOptions(*m_pLayerStack)))
        return "options changed";
    return nullptr;
}

Str FopParseProject::WithoutEquationSum(Str const& options)
{
    char const* sum = strstr(options.GetBuffer(), " equation=");
    return sum ? options.Left(static_cast<size_t>(sum - options.GetBuffer())) : options;
}

void FopParseProject::KeepRebuildOwed() const
{
    // A run that stops before it composes leaves the outputs as they were;
    // were they left unfinished, made with other options or from another
    // equation text, the record says so still, or the record written now
    // would pass them as this run's.
    if (GetRecordRebuildReason() ||
        (OutputRecord::Found() && OutputRecord::GetRecordedOptions() != OutputFolder::GetOptions(*m_pLayerStack)))
        OutputRecord::SetFailed();
    OutputRecord::KeepRecordedRunTime();
}

bool FopParseProject::HasEquationOrAppChanged()
{
    // An output folder that a run left unfinished, or that was composed
    // with other options, is composed anew.
    char const* reason = GetRecordRebuildReason();
    if (reason) {
        Diagnostics::Printf(DiagKind::Progress, DiagFlush::After, "%s.. rebuilding complete sources\n", reason);
        return true;
    }
    FileTimeNs last = m_pLayerStack->GetLastTransformTime();
    // The outputs keep their times when a run writes the same bytes: the
    // time the last run began, which its record keeps, is the time of its
    // sources.
    FileTimeNs began = OutputRecord::GetRecordedRunTime();
    FileTimeNs since = last != 0 && began != 0 ? began : last;
    Str equation = m_pLayerStack->GetEquation().GetChangedSince(since);
    // An equation edited with an old modification time differs in its sum.
    if (equation.IsEmpty() && last != 0 && OutputRecord::Found() &&
        OutputRecord::GetRecordedOptions() != OutputFolder::GetOptions(*m_pLayerStack))
        equation = m_pLayerStack->GetEquation().GetPath();
    bool program = HasApplicationChangedSince(since);
    if (equation.IsEmpty() && !program)
        return false;
    Str what = last == 0              ? Str("no outputs of an earlier run")
               : !equation.IsEmpty() ? "equation file " + ErrorLog::Escape(equation) + " changed since the last run"
                                     : Str("mosa++ changed since the last run");
    Diagnostics::Printf(DiagKind::Progress, DiagFlush::After, "%s.. rebuilding complete sources\n", what.GetBuffer());
    return true;
}

void FopParseProject::DeleteOutputFiles()
{
    // The recorded outputs stay until the run ends: one written again with
    // the same bytes keeps its time, and those this run did not write go
    // with the dead outputs then.
    if (OutputRecord::Found())
        return;
    // A folder written before the record existed (it has a log): only the
    // files this run writes for its classes go, so that each is written
    // anew; none behind a folder that is a symbolic link. In any other
    // folder without a record the files are the user's.
    if (!OutputRecord::TakesExistingFiles())
        return;
    MapStringTo<TransformedModule*> const& classes = m_pLayerStack->GetComposedClasses();
    for (auto* node = classes.GetFirst(); node; node = classes.GetNext(node)) {
        TransformedModule* cls = node->GetValue();
        if (!cls->HasOutDir() || !cls->GetFirstModule())
            continue;
        Str const& base = cls->GetDestBase();
        Str paths[] = {cls->GetMainDestFilePath(), cls->GetFirstModule()->GetGeneratedImplFileName(base), base + ".dep"};
        for (Str const& path : paths)
            if (!path.IsEmpty() && !OutputRecord::IsFromThisRun(path) && !SourceFiles::Current().Contains(path)
                && OutputRecord::GetLinkOnTheWay(path).IsEmpty())
                DiskInterface::Get().RemoveFile(path);
    }
}
