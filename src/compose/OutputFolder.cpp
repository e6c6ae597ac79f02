#include "compose/OutputFolder.h"

#include "base/Config.h"
#include "base/Directory.h"
#include "base/DiskInterface.h"
#include "base/ErrorLog.h"
#include "base/File.h"
#include "base/OutputRecord.h"
#include "base/StringTokenizer.h"
#include "base/TextFile.h"
#include "compose/EquationFile.h"
#include "compose/FopParseProject.h"
#include "compose/Layer.h"
#include "compose/LayerConfig.h"
#include "compose/LayerStack.h"
#include "compose/TransformedModule.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// True when folder is path or one of its ancestors (both absolute).
bool Contains(Str const& folder, Str const& path)
{
    if (folder.IsEmpty() || path.IsEmpty())
        return false;
    if (folder == "/" || folder == path)
        return true;
    size_t n = folder.GetLength();
    return path.GetLength() > n && strncmp(path, folder, n) == 0 && path.GetBuffer()[n] == '/';
}

Str FolderOf(Str const& path)
{
    long separator = File::LastSeparator(path);
    if (separator < 0)
        return Str(".");
    if (separator == 0)
        return Str("/");
    return path.Left(static_cast<size_t>(separator));
}

// Reports that the -o folder cannot be made, naming a file that stands in
// its way.
void ReportNoOutputFolder(Str const& option)
{
    Str text = "cannot create output folder '" + option + "'";
    Str path = option;
    path.Replace("\\", "/");
    for (size_t end = 1; end <= path.GetLength(); ++end) {
        if (end < path.GetLength() && path.GetBuffer()[end] != '/')
            continue;
        Str part = path.Left(end);
        Lex::FileInfo info;
        errno = 0;
        if (!DiskInterface::Get().Stat(part, info, nullptr)) {
            // The first part that is missing: the folder above it is to
            // hold it, or does not let this user see into it.
            Str above = FolderOf(part);
            if (errno != 0 && errno != ENOENT)
                text += ": the folder '" + above + "' cannot be read (" + strerror(errno) + ")";
            else if (::faccessat(AT_FDCWD, above, W_OK | X_OK, AT_EACCESS) != 0 && errno != ENOENT)
                text += ": the folder '" + above + "' cannot be written into (" + strerror(errno) + ")";
            break;
        }
        if (!S_ISDIR(info.st_mode)) {
            text += ": '" + part + "' is a file, not a folder; -o=<folder> names the folder to write into";
            break;
        }
        if (end == path.GetLength() && ::faccessat(AT_FDCWD, part, W_OK | X_OK, AT_EACCESS) != 0)
            text += ": '" + part + "' cannot be written into (" + strerror(errno) + ")";
    }
    ErrorLog::OnError(text);
}

} // namespace

Str OutputFolder::Resolve(Str const& value)
{
    Str path = value;
    if (path.IsEmpty() || path.GetBuffer()[0] != '/') {
        Str here = Directory::CurrentDir();
        if (here.IsEmpty())
            return Str();
        path = here + "/" + path;
    }
    StringArray names;
    StringTokenizer parts(path, '/');
    while (parts.HasMoreTokens()) {
        Str name = parts.GetNextToken();
        if (!name.IsEmpty())
            names.Add(name);
    }
    // The longest existing prefix.
    int existing = names.GetCount();
    Str prefix;
    for (; existing > 0; --existing) {
        prefix = "";
        for (int i = 0; i < existing; ++i)
            prefix += "/" + names[i];
        if (!File::RealPath(prefix).IsEmpty())
            break;
    }
    Str result = existing > 0 ? File::RealPath(prefix) : Str("/");
    for (int i = existing; i < names.GetCount(); ++i) {
        if (names[i] == ".")
            continue;
        if (names[i] == "..") {
            long separator = File::LastSeparator(result);
            result = separator > 0 ? result.Left(static_cast<size_t>(separator)) : Str("/");
            continue;
        }
        if (result != "/")
            result += "/";
        result += names[i];
    }
    return result;
}

Str OutputFolder::Make(Str const& folder, bool report)
{
    // A folder of the outputs that is a link would have them written
    // elsewhere.
    Str link = OutputRecord::GetLinkOnTheWay(folder + "/");
    if (!link.IsEmpty()) {
        if (report)
            ErrorLog::OnErrorOnce(
                Str().Format("cannot write into folder %s: it is a symbolic link, which mosa++ does not follow",
                             ErrorLog::Escape(link).GetBuffer()));
        return Str();
    }
    Str absolute = folder.IsEmpty() ? Str() : Directory::MakeFolder(folder);
    if (!absolute.IsEmpty() && absolute != "/")
        return absolute;
    if (!report)
        return Str();
    ErrorLog::OnErrorOnce(Str().Format("cannot create output folder %s", folder.GetBuffer()));
    return Str();
}

bool OutputFolder::IsSafe(LayerStack& stack, Str const& outDir)
{
    Str out = Resolve(outDir);
    if (out.IsEmpty())
        out = outDir;
    Str why;
    auto refuse = [&](Str const& reason) {
        if (why.IsEmpty())
            why = reason;
    };

    if (out == "/")
        refuse("is the file-system root");
    StringArray homes;
    if (char const* home = getenv("HOME"))
        homes.Add(home);
    // The reentrant look-up: two runs may check their folders side by side.
    std::vector<char> buffer(16384);
    passwd entry;
    passwd* user = nullptr;
    while (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &user) == ERANGE && buffer.size() < (1u << 20))
        buffer.resize(buffer.size() * 2);
    if (user && user->pw_dir)
        homes.Add(user->pw_dir);
    for (int i = 0; i < homes.GetCount(); ++i) {
        Str home = File::RealPath(homes[i]);
        if (Contains(out, home))
            refuse(out == home ? "is the home folder" : "contains the home folder '" + home + "'");
    }

    StringArray sources;
    sources.Add(stack.GetSourceDir());
    Array<LayerConfig*> configs = stack.GetEquation().GetLayerConfigs();
    for (int i = 0; i < configs.GetCount(); ++i)
        sources.Add(stack.GetAbsLayerDir(configs[i]->GetLayerName()));
    for (int i = 0; i < stack.GetCount(); ++i)
        sources.Add(stack[i]->m_Dir);
    for (int i = 0; i < sources.GetCount(); ++i)
        if (Contains(out, File::RealPath(sources[i])))
            refuse("contains sources");

    // Every equation file read, imports included; those this run composed
    // itself into the output folder (-eq) are its own.
    StringArray const& equations = stack.GetEquation().GetReadFiles();
    for (int i = 0; i < equations.GetCount(); ++i)
        if (!OutputRecord::IsFromThisRun(equations[i]) && Contains(out, FolderOf(equations[i])))
            refuse("contains the equation file '" + equations[i] + "'");

    // The tool's own folder holds its code templates.
    StringArray programs;
    programs.Add(FopParseProject::GetInstance()->GetProgramPath());
    programs.Add(File::RealPath("/proc/self/exe"));
    for (int i = 0; i < programs.GetCount(); ++i) {
        if (programs[i].IsEmpty())
            continue;
        Str folder = File::RealPath(FolderOf(programs[i]));
        if (Contains(out, folder))
            refuse("contains the folder of mosa++ '" + folder + "'");
        else if (Contains(folder, out))
            refuse("lies in the folder of mosa++ '" + folder + "'");
    }

    if (why.IsEmpty())
        return true;
    ErrorLog::OnError("output folder '" + outDir + "' " + why + "; refusing to use it");
    return false;
}

bool OutputFolder::InitDirectories(LayerStack& stack)
{
    Config const& config = stack.GetConfig();
    EquationFile& equation = stack.GetEquation();
    Str sourceOption = config.GetSourceDir();
    Str source = sourceOption.IsEmpty() ? equation.GetDir() : Directory::MakeAbsPath(sourceOption);
    stack.SetSourceDir(source);
    if (source.IsEmpty()) {
        Str why = sourceOption.IsEmpty() ? Str() : Directory::WhyNoFolder(sourceOption);
        ErrorLog::OnError(sourceOption.IsEmpty() ? "source folder of equation '" + equation.GetName() + "' not found"
                                                 : "source folder '" + sourceOption + "' " +
                                                       (strncmp(why, "cannot", 6) == 0 ? why
                                                        : why == "is no folder"
                                                            ? Str("is a file, not a folder; -s=<folder> names the "
                                                                  "folder that holds the layer folders")
                                                            : Str("not found")));
        return false;
    }

    // The record keeps the source folder on one line.
    if (strpbrk(source, "\r\n")) {
        ErrorLog::OnError("source folder '" + ErrorLog::Escape(source) +
                          "' has a line break in its path, which the output record cannot hold: rename it");
        return false;
    }

    // The output folder is only named here; it is judged and made once the
    // layers are known (OpenOutputFolder), before anything is written.
    Str outOption = config.GetOutDir();
    Str out;
    if (!outOption.IsEmpty()) {
        Str value = outOption;
        value.Replace("\\", "/");
        out = Resolve(value);
    } else {
        out = source == "/" ? Str("") : source;
        out += "/.output.";
        out += stack.GetProductLineName();
    }
    stack.SetOutDir(out);
    if (out.IsEmpty()) {
        ReportNoOutputFolder(outOption);
        return false;
    }
    if (strpbrk(out, "\r\n")) {
        ErrorLog::OnError("output folder '" + ErrorLog::Escape(out) +
                          "' has a line break in its path: name another with -o=<folder>");
        return false;
    }
    // A folder that is there but closed to this user is told so before
    // anything is read or written.
    struct stat record;
    if (::stat(out, &record) == 0 && S_ISDIR(record.st_mode) &&
        ::faccessat(AT_FDCWD, out, R_OK | W_OK | X_OK, AT_EACCESS) != 0) {
        ErrorLog::OnError("output folder '" + out + "' cannot be written into (" + strerror(errno) +
                          "): give the user of the run the right to write into it, or name another with -o=<folder>");
        return false;
    }
    return IsSafe(stack, out);
}

bool OutputFolder::Open(LayerStack& stack)
{
    Config const& config = stack.GetConfig();
    if (!config.GetOutDir().IsEmpty()) {
        Directory::CreateRecursive(stack.GetOutDir());
        Str made = Directory::MakeAbsPath(stack.GetOutDir());
        if (made.IsEmpty()) {
            ReportNoOutputFolder(config.GetOutDir());
            return false;
        }
        stack.SetOutDir(made);
    }
    Str const& out = stack.GetOutDir();
    OutputRecord::SetOptions(GetOptions(stack));
    OutputRecord::Open(out);
    // The log is kept in the output folder once that exists; a run that
    // cannot mark the folder's record as running writes nothing.
    if (Directory::exists(out)) {
        if (!OutputRecord::Start())
            return false;
        ErrorLog::InitLogFile(out + "/mosac.log.xml");
    }
    return true;
}

Str OutputFolder::GetOptions(LayerStack const& stack)
{
    Config const& config = stack.GetConfig();
    Str options;
    options.Format("noline=%d namespace=%s source=%s linkdir=%d gpp=%d eq=%d", config.GetNoLine() ? 1 : 0,
                   config.GetNameSpace().GetBuffer(), stack.GetSourceDir().GetBuffer(), config.GetLinkDir() ? 1 : 0,
                   config.GetGpp() ? 1 : 0, config.GetEq() ? 1 : 0);
    // The equation's text shapes the outputs beyond the modules it lists
    // (the switch names, the binding units): a sum of its files tells an
    // edit that kept an old modification time.
    unsigned long long sum = 14695981039346656037ull;
    StringArray const& files = stack.GetEquation().GetReadFiles();
    for (int i = 0; i < files.GetCount(); ++i) {
        Str text;
        if (!TextFile::GetFileContent(files[i], text))
            text = "?";
        for (char const* p = files[i].GetBuffer(); *p; ++p)
            sum = (sum ^ static_cast<unsigned char>(*p)) * 1099511628211ull;
        for (size_t k = 0; k < text.GetLength(); ++k)
            sum = (sum ^ static_cast<unsigned char>(text.GetBuffer()[k])) * 1099511628211ull;
    }
    Str equation;
    equation.Format(" equation=%016llx", sum);
    return options + equation;
}

Str OutputFolder::GetClassOfOutput(Str const& path)
{
    // A class's files are named by the class: "<Class>.<ext>", and
    // "<Class>__<unit>.h" for its parts in binding units.
    Str name = File::ExtractFileName(path);
    Str stem = name;
    if (char const* dot = strchr(name.GetBuffer(), '.'))
        stem = name.Left(static_cast<size_t>(dot - name.GetBuffer()));
    if (char const* units = strstr(stem.GetBuffer(), "__"))
        stem = stem.Left(static_cast<size_t>(units - stem.GetBuffer()));
    return stem;
}

void OutputFolder::RemoveClassOutputs(Str const& className)
{
    StringArray paths;
    OutputRecord::GetFilesNotFromThisRun(paths);
    for (int i = 0; i < paths.GetCount(); ++i)
        if (GetClassOfOutput(paths[i]) == className)
            OutputRecord::Remove(paths[i]);
}

void OutputFolder::RemoveDeadOutputs(LayerStack& stack)
{
    StringArray paths;
    OutputRecord::GetFilesNotFromThisRun(paths);
    for (int i = 0; i < paths.GetCount(); ++i) {
        Str stem = GetClassOfOutput(paths[i]);
        // A class not composed in this run keeps its files; one composed
        // again keeps those it wrote now, and one whose composition failed
        // keeps none, as a run from scratch would write none.
        if (auto* entry = stack.GetComposedClasses().Find(stem))
            if (entry->GetValue()->IsLeftAsItWas())
                continue;
        // The factory class is written only in a run that composes a class
        // using it; it serves the classes not composed again as well.
        if (stack.HasDynamicLayer() && stack.IsGeneratedClassName(stem) && !FopParseProject::GetInstance()->IsRebuild())
            continue;
        OutputRecord::Remove(paths[i]);
    }
}
