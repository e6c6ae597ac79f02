/*
 * Holds the one scanner, parser and parser configuration that every module's parse uses; both
 * constructors create them. AddFile turns file paths into modules: each folder and base name maps
 * to one Module in m_Modules, m_OwnedModules owns it, and m_ModuleList keeps creation order.
 * PrepareFile can do the path work, and make the module, before AddFile. ParseFiles parses every
 * listed module and records them in files.txt, and Parse wraps it behind m_bBusy. GetClasses and
 * GetAllNames answer look-ups into arrays the project reuses.
 */
#include "compose/ParseProject.h"

#include "base/Diagnostics.h"
#include "base/Directory.h"
#include "base/DiskInterface.h"
#include "base/ErrorLog.h"
#include "base/FileName.h"
#include "base/Name.h"
#include "base/PathIterator.h"
#include "base/StringTokenizer.h"
#include "compose/Module.h"
#include "parser/Node.h"
#include "parser/ParserConfig.h"
#include "parser/SimpleCPPParser.h"
#include "scanner/CScanner.h"
#include "scanner/SysCall.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <vector>

ParseProject::ParseProject() : m_bError(false), m_bBusy(false), m_ProgramTime(0)
{
    CreateTools();
}

ParseProject::ParseProject(std::ostream& errors)
    : m_Errors(errors), m_bError(false), m_bBusy(false), m_ProgramTime(0)
{
    CreateTools();
}

void ParseProject::CreateTools()
{
    m_Errors.reset();
    m_pScanner = std::make_unique<Lex::CScanner>(m_Errors);
    // C, C++ and fop keywords are on; aspect keywords, wildcards and pre-token mode are off for
    // every file this scanner reads.
    m_pScanner->c_keywords(true);
    m_pScanner->cpp_keywords(true);
    m_pScanner->fop_keywords(true);
    m_pScanner->aspect_keywords(false);
    m_pScanner->wildcards(false);
    m_pScanner->pre_token_mode(false);
    m_pParser = std::make_unique<SimpleCPPParser>();
    m_pParserConfig = std::make_unique<ParserConfig>();
}

ParseProject::~ParseProject() = default;

bool ParseProject::Init(int argc, char** argv, bool flag)
{
    // argv0 is null when argc is 0 or argv is null, which yields an empty path.
    m_ProgramPath = GetAppPath(argc > 0 && argv ? argv[0] : nullptr);
    // A failed look-up only warns: m_ProgramTime stays 0, and HasApplicationChangedSince then
    // reports a change for any time.
    if (m_ProgramPath.IsEmpty() || !DiskInterface::Get().GetMTime(m_ProgramPath, m_ProgramTime))
        Diagnostics::Printf(DiagKind::Warning, DiagFlush::None, "warning: unable to stat %s\n",
                            ErrorLog::Escape(m_ProgramPath).GetBuffer());
    m_pParserConfig->Init(argc, argv, flag);
    if (m_pParserConfig->Gpp())
        Diagnostics::Printf(DiagKind::Info, DiagFlush::None, "using gpp settings\n");
    return true;
}

Module* ParseProject::AddFile(char const* path)
{
    PreparedFile prepared;
    PrepareFile(path, false, prepared);
    return AddFile(prepared);
}

void ParseProject::PrepareFile(char const* path, bool makeModule, PreparedFile& prepared)
{
    Str copy(path);
    // Backslashes become slashes first, so a path written with backslashes splits at its last
    // separator too.
    copy.Replace("\\", "/");
    char const* text = copy.GetBuffer();
    char const* slash = strrchr(text, '/');
    // "src/a.h" gives the folder "src"; "a.h" and "/a.h" leave the folder empty.
    if (slash && slash != text)
        prepared.folder.SetData(text, static_cast<size_t>(slash - text));
    prepared.file = FileName(copy);
    if (makeModule) {
        prepared.module = std::make_unique<Module>(*this, prepared.folder, false);
        // A fresh module takes any file of a module kind.
        prepared.module->AddFile(prepared.file);
    }
}

void ParseProject::ReserveModules(size_t count)
{
    // One entry per module file, looked up for every file added; only the
    // clean-up walks the table, so its size changes nothing the tool writes.
    // Made on the first files, so that a project without files stays cheap;
    // the index keeps a look-up at one probe however many files there are.
    m_Modules.InitBuckets(16381);
    m_Modules.SetIndexed();
    m_Modules.ReserveIndex(count);
}

Module* ParseProject::AddFile(PreparedFile& prepared)
{
    FileName const& file = prepared.file;
    char const* key = file.GetDirAndName();
    Module* module = nullptr;
    bool holdsFile = false;
    ReserveModules(1);
    // An existing module takes the file, and any prepared module stays in prepared and is dropped
    // with it.
    if (auto* node = m_Modules.Find(key)) {
        module = node->GetValue();
    } else {
        // A prepared module already holds the file from PrepareFile, so holdsFile skips the
        // AddFile call below; only here does it get its ids.
        holdsFile = prepared.module != nullptr;
        if (holdsFile)
            prepared.module->TakeIDs();
        else
            prepared.module = std::make_unique<Module>(*this, prepared.folder);
        // The project owns the module; the map and the list hold raw pointers that stay valid as
        // long as m_OwnedModules keeps it.
        m_OwnedModules.push_back(std::move(prepared.module));
        module = m_OwnedModules.back().get();
        m_Modules.Put(key, module);
        m_ModuleList.Add(module);
    }
    // The error needs three things: the file was refused, it is a declaration file, and a
    // declaration is already present. The module is returned either way.
    if (!holdsFile && !module->AddFile(file) && Module::IsDeclFile(file) && module->GetDecl().HasFile()) {
        // One folder holds two module files of one name (A.h and A.jak).
        Str other = FileName(module->GetDecl().GetPath()).NameWithExt();
        Str text = file.NameWithExt() + " and " + other + " in one layer both hold a module of class " +
                   file.GetName() + ": remove or rename one of them";
        ErrorLog::OnError(text, file.GetPath(), 1);
    }
    return module;
}

Module& ParseProject::AddModuleCopy(Module& original)
{
    // The copy is neither mapped nor listed, so ParseFiles, HasModule and GetModules never see it.
    m_OwnedModules.push_back(std::make_unique<Module>(original));
    return *m_OwnedModules.back();
}

bool ParseProject::ParseFiles()
{
    // Having no modules counts as an error, and nothing is written.
    if (m_ModuleList.GetCount() == 0) {
        m_bError = true;
        return false;
    }
    bool parsed = false;
    for (int i = 0; i < m_ModuleList.GetCount(); ++i)
        parsed = m_ModuleList[i]->Parse(true) || parsed;
    // files.txt is rewritten only when at least one module parsed; otherwise the flag is set and
    // any earlier file is left as it was.
    if (parsed) {
        // Truncated, so that a shorter list leaves no old records behind.
        char const* const path = "files.txt";
        std::unique_ptr<DiskWriter> writer = DiskInterface::Get().OpenWriter(path, DiskOpen::Truncate);
        if (writer) {
            for (int i = 0; i < m_ModuleList.GetCount(); ++i)
                if (m_ModuleList[i]->SaveInfo(*writer) < 0)
                    m_bError = true;
            if (!writer->Close())
                Lex::SysCall::printerror(&m_Errors, "close", path);
        } else {
            Lex::SysCall::printerror(&m_Errors, "open", path);
            m_bError = true;
        }
    } else {
        m_bError = true;
    }
    // The counts are printed whether or not the parse succeeded.
    ClassDB& db = m_pParser->GetProjectDB();
    Diagnostics::Printf(DiagKind::Listing, DiagFlush::None, "%d namespaces\n%d classes\n%d(%d) functions\n\n",
                        db.GetNamespaceCount(), db.GetClassCount(), db.GetFuncDefCount(), db.GetFuncDeclCount());
    Name::Registry().PrintDebugInfo();
    QualName::Registry().PrintDebugInfo();
    return !m_bError;
}

void ParseProject::Parse()
{
    // A second call while m_bBusy is set does nothing; only ParseThreadFunc clears the flag.
    if (m_bBusy)
        return;
    m_bBusy = true;
    // Runs on the calling thread, so the flag is cleared again before Parse returns.
    ParseThreadFunc(this);
}

int ParseProject::ParseThreadFunc(void* project)
{
    ParseProject* self = static_cast<ParseProject*>(project);
    self->ParseFiles();
    self->m_bBusy = false;
    return 0;
}

bool ParseProject::HasApplicationChangedSince(FileTimeNs t) const
{
    // A time of 0 means unknown; otherwise a program time equal to t also counts, so both at 100
    // gives true.
    return m_ProgramTime == 0 || m_ProgramTime >= t;
}

void ParseProject::GetFiles(char const* folder, StringArray& files)
{
    PathIterator entries(folder);
    while (!entries.GetName().IsEmpty()) {
        Str path(folder);
        path += "/";
        path += entries.GetName();
        // The kind is read before ReadNext moves the iterator to the next entry.
        bool isDir = entries.GetStat().is_dir();
        entries.ReadNext();
        // Folders recurse in place, so a folder's files are appended where the folder was met.
        if (isDir)
            GetFiles(path, files);
        else
            files.Add(path);
    }
}

bool ParseProject::HasModule(Module& module) const
{
    // Only listed modules match, by address; copies from AddModuleCopy do not.
    for (int i = 0; i < m_ModuleList.GetCount(); ++i)
        if (m_ModuleList[i] == &module)
            return true;
    return false;
}

bool ParseProject::GetClasses(char const* filter, char const**& names, int& count, bool ignoreCase)
{
    std::vector<char const*>& found = m_FoundClasses;
    // While busy, names and count are left untouched.
    if (m_bBusy)
        return false;
    std::string wanted(filter ? filter : "");
    // The filter is lowered here and each name through GetLowerText, while found keeps the
    // original spelling; an empty filter matches every class.
    if (ignoreCase)
        for (char& c : wanted)
            c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    Array<Name*> classes;
    m_pParser->GetProjectDB().GetClasses().GetAllNames(classes);
    found.clear();
    for (int i = 0; i < classes.GetCount(); ++i) {
        Name* name = classes[i];
        if (!name)
            continue;
        Str const lower = ignoreCase ? name->GetLowerText() : Str();
        char const* text = ignoreCase ? lower.GetBuffer() : name->c_str();
        if (strstr(text, wanted.c_str()))
            found.push_back(name->c_str());
    }
    // The pointers stay valid until the next GetClasses call clears m_FoundClasses; with no match,
    // names is null and count is 0.
    names = found.empty() ? nullptr : found.data();
    count = static_cast<int>(found.size());
    return true;
}

bool ParseProject::GetAllNames(char const* name, char const**& names, int& count)
{
    Array<char const*, char const* const&>& found = m_FoundNames;
    if (m_bBusy || !name)
        return false;
    auto* node = Name::Registry().Find(name);
    if (!node)
        return false;
    // The reused array is emptied before it is filled, so no earlier answer remains.
    found.RemoveAll();
    node->GetValue()->GetQualNames(found);
    names = found.GetCount() ? &found[0] : nullptr;
    count = found.GetCount();
    return true;
}

namespace {

// A program file: something that can be stat'ed and is no folder.
bool IsProgramFile(Str const& path)
{
    Lex::FileInfo info;
    // A failed stat and a folder both count as no program file.
    return DiskInterface::Get().Stat(path, info, nullptr) && !info.is_folder();
}

} // namespace

Str GetAppPath(char const* argv0)
{
    Str name(argv0 ? argv0 : "");
    if (name.IsEmpty())
        return Str();
    Str candidate(name);
    // A relative name is joined to the current folder, so "bin/tool" is tried as the current
    // folder plus "/bin/tool".
    if (name.GetBuffer()[0] != '/') {
        candidate = Directory::CurrentDir();
        candidate += "/";
        candidate += name;
    }
    if (IsProgramFile(candidate))
        return candidate;
    char const* env = getenv("PATH");
    Str path(env ? env : "");
    if (!path.IsEmpty()) {
        // PATH entries are split at ':' and tried in order; the first entry that holds a program
        // file of that name wins.
        StringTokenizer pieces(path, ':');
        while (pieces.HasMoreTokens()) {
            candidate = pieces.GetNextToken();
            candidate += "/";
            candidate += name;
            if (IsProgramFile(candidate))
                return candidate;
        }
    }
    return Str();
}
