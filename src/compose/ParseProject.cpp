#include "compose/ParseProject.h"

#include "base/Diagnostics.h"
#include "base/Directory.h"
#include "base/DiskInterface.h"
#include "base/ErrorLog.h"
#include "base/FileName.h"
#include "base/StringTokenizer.h"
#include "compose/Module.h"
#include "parser/ParserConfig.h"
#include "parser/SimpleCPPParser.h"
#include "scanner/CScanner.h"

#include <cstdlib>
#include <cstring>
#include <memory>

ParseProject::ParseProject() : m_bError(false), m_ProgramTime(0)
{
    CreateTools();
}

ParseProject::ParseProject(std::ostream& errors)
    : m_Errors(errors), m_bError(false), m_ProgramTime(0)
{
    CreateTools();
}

void ParseProject::CreateTools()
{
    m_Errors.reset();
    m_pScanner = std::make_unique<Lex::CScanner>(m_Errors);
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
    m_ProgramPath = GetAppPath(argc > 0 && argv ? argv[0] : nullptr);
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
    Str copy(path);
    copy.Replace("\\", "/");
    Str folder;
    char const* text = copy.GetBuffer();
    char const* slash = strrchr(text, '/');
    if (slash && slash != text)
        folder.SetData(text, static_cast<size_t>(slash - text));
    return AddFile(copy, folder);
}

Module* ParseProject::AddFile(char const* path, char const* folder)
{
    FileName file(path);
    char const* key = file.GetDirAndName();
    Module* module = nullptr;
    // One entry per module file, looked up for every file added; only the
    // clean-up walks the table, so its size changes nothing the tool writes.
    // Made on the first file, so that a project without files stays cheap.
    m_Modules.InitBuckets(16381);
    if (auto* node = m_Modules.Find(key)) {
        module = node->GetValue();
    } else {
        m_OwnedModules.push_back(std::make_unique<Module>(*this, Str(folder)));
        module = m_OwnedModules.back().get();
        m_Modules.Put(key, module);
        m_ModuleList.Add(module);
    }
    if (!module->AddFile(file) && Module::IsDeclFile(file) && module->GetDecl().HasFile()) {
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
    m_OwnedModules.push_back(std::make_unique<Module>(original));
    return *m_OwnedModules.back();
}

bool ParseProject::HasApplicationChangedSince(FileTimeNs t) const
{
    return m_ProgramTime == 0 || m_ProgramTime >= t;
}

namespace {

// A program file: something that can be stat'ed and is no folder.
bool IsProgramFile(Str const& path)
{
    Lex::FileInfo info;
    return DiskInterface::Get().Stat(path, info, nullptr) && !info.is_folder();
}

} // namespace

Str GetAppPath(char const* argv0)
{
    Str name(argv0 ? argv0 : "");
    if (name.IsEmpty())
        return Str();
    Str candidate(name);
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
