/*
 * Reads an equation file into an ordered list of owned layer configurations, following its imports
 * recursively. LoadFile loads the text through Load, then reads each line as an import, a "compose
 * static" marker, a misspelled keyword or a layer line. Imports are read by a temporary
 * EquationFile in LoadImport, whose configurations are then moved into this one. The temporaries
 * share the loading and read lists through m_pLoading and m_pRead, so import cycles are refused
 * and each file read is recorded once. Every insertion passes through InsertLayer, which updates
 * the meta, runtime-adapt and dynamic flags.
 */
#include "compose/EquationFile.h"

#include "base/DiskInterface.h"
#include "base/ErrorLog.h"
#include "base/File.h"
#include "compose/LayerConfig.h"
#include "base/StringTokenizer.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <unordered_map>
#include <sys/stat.h>

namespace {

// "import" or "compose" in another letter case ("Import"), which would read
// as a layer named so with a switch word; null when the word is none.
char const* KeywordInOtherCase(char const* line, size_t length)
{
    // The whole word must match a keyword in length and differ only in case, so "import" itself
    // and "imports" both give null.
    for (char const* keyword : {"import", "compose"})
        if (length == strlen(keyword) && strncasecmp(line, keyword, length) == 0 && strncmp(line, keyword, length) != 0)
            return keyword;
    return nullptr;
}

// The file's path with every link resolved, so that one file reached by two
// names is recognised; the path as it is when it cannot be resolved.
Str RealPath(Str const& path)
{
    // An empty result is taken as a failure to resolve.
    Str real = File::RealPath(path);
    return real.IsEmpty() ? path : real;
}

// Exact, case-sensitive linear search; -1 when absent.
int IndexOf(StringArray const& list, Str const& text)
{
    for (int i = 0; i < list.GetCount(); ++i)
        if (list[i] == text)
            return i;
    return -1;
}

} // namespace

// Both list pointers start at this object's own lists; LoadImport points a temporary's at the
// importer's lists, so the outermost equation collects everything.
EquationFile::EquationFile()
    : StringListFile("equation"), m_bMetaInfo(false),
      m_bRuntimeAdapt(false), m_bHasDynamicLayer(false), m_pLoading(&m_OwnLoading),
      m_pRead(&m_OwnRead)
{
}

EquationFile::~EquationFile() = default;

// Raw pointers only: the equation keeps ownership, and a pointer lives until DeleteDerivatives
// removes its configuration or the equation is destroyed.
Array<LayerConfig*> EquationFile::GetLayerConfigs() const
{
    Array<LayerConfig*> configs;
    for (auto const& config : m_LayerConfigs)
        configs.Add(config.get());
    return configs;
}

bool EquationFile::Load(Str const& fileName)
{
    // Only the file's own name decides whether the ending is missing, so
    // that a folder such as "equations" does not suppress it.
    Str path = fileName;
    // Only the text after the last separator is searched for the default ending, and strstr
    // accepts it anywhere in that text, not only at the end.
    char const* name = path.GetBuffer() + File::LastSeparator(path) + 1;
    if (!strstr(name, GetDefaultExt()))
        path = fileName + "." + GetDefaultExt();
    // Only a regular file is read: a pipe or a device would block or never end.
    Lex::FileInfo info;
    // Cleared so that a stale value is not taken as the Stat failure.
    errno = 0;
    bool found = DiskInterface::Get().Stat(path, info, nullptr);
    // A file that exists without the right to see it is no missing file.
    int const statError = found ? 0 : errno;
    // A path Stat cannot find still goes to the loader so that its own failure handling applies;
    // only an existing entry that is not a regular file is skipped.
    bool readable = !found || S_ISREG(info.st_mode);
    errno = 0;
    if (readable && StringListFile::Load(path))
        return true;
    // Taken at once, before further calls can overwrite errno.
    int const loadError = errno;
    // Nothing is added when the loader has already reported the failure.
    if (!HasReportedFailure()) {
        // The first reason that holds is used: an access error other than missing, the name
        // without its ending existing as a plain file, missing, a folder, another non-regular
        // entry, refused reading; otherwise no reason.
        Str reason = !found && statError != 0 && statError != ENOENT && statError != ENOTDIR
                         ? Str(": ") + path + " cannot be read (" + strerror(statError) + ")"
                     : !found && path != fileName && DiskInterface::Get().Stat(fileName, info, nullptr) &&
                             S_ISREG(info.st_mode)
                         ? Str(": ") + path + " does not exist; " + fileName +
                               " does, but an equation file's name ends in ." + GetDefaultExt() +
                               " (in lower case): rename it"
                     : !found                 ? Str(": ") + path + " does not exist"
                     : S_ISDIR(info.st_mode)  ? Str(": ") + path + " is a folder"
                     : !S_ISREG(info.st_mode) ? Str(": ") + path + " is no plain file"
                     : loadError == EACCES    ? Str(": ") + path + " cannot be read (" + strerror(loadError) +
                                                  "); give the user of the run read permission on it (chmod a+r)"
                                              : Str();
        // For an imported equation the error stands at the import line; the main one has no import
        // file.
        ErrorLog::OnError("failed to load equation file '" + fileName + "'" + reason, GetImportFile(),
                          m_ImportLine);
    }
    return false;
}

bool EquationFile::LoadFile(Str const& fileName)
{
    if (!Load(fileName))
        return false;
    // The real path makes one entry of a file reached through two names.
    Str real = RealPath(GetPath());
    // m_pLoading holds only the files still open in the chain, so a file imported twice side by
    // side loads twice, and only a file inside its own import chain is refused.
    if (IndexOf(*m_pLoading, real) >= 0) {
        ErrorLog::OnError("recursive import of equation file '" + fileName + "'", GetImportFile(), m_ImportLine);
        return false;
    }
    m_pLoading->Add(real);
    // m_pRead keeps the order of first reading without duplicates.
    if (IndexOf(*m_pRead, real) < 0)
        m_pRead->Add(real);
    // The depth marks this file's entry; nested LoadFile calls have removed their own entries
    // before the end.
    int depth = m_pLoading->GetCount();

    bool ok = true;
    bool composeStatic = false;
    // The line of a "compose static" that no layer line of this file
    // follows yet: it would mark nothing.
    int markingNothing = 0;
    Str markingFile;
    StringArray const& lines = GetList();
    // The loop stops at the first failed import; errors of other lines are reported and reading
    // goes on.
    for (int i = 0; i < lines.GetCount() && ok; ++i) {
        char const* line = lines[i].GetBuffer();
        while (*line == ' ' || *line == '\t')
            ++line;
        size_t length = strlen(line);
        size_t word = strcspn(line, " \t");
        // The test on word's length makes "imports x" fall through to the other cases instead.
        if (word == 6 && strncmp(line, "import", 6) == 0) {
            // "import" alone would be read as a layer named so.
            if (line[strspn(line + 6, " \t") + 6] == '\0') {
                ErrorLog::OnError("'import' names no equation file: write 'import <file> [as <prefix>]'",
                                  GetSourcePath(i), GetSourceLine(i));
                continue;
            }
            // line + 7 skips "import" and the one blank after it; LoadImport's tokenizer skips any
            // further blanks.
            ok = LoadImport(fileName, line + 7, false, GetSourceLine(i), GetSourcePath(i));
        } else if (length > 13 && strncmp(line, "compose static", 14) == 0) {
            composeStatic = true;
            // A layer written on the same line would be lost.
            char const* rest = line + 14;
            rest += strspn(rest, " \t");
            // Text right after "static" with no blank ("compose staticX") is taken as a
            // misspelling and the line is skipped.
            if (rest == line + 14 && *rest) {
                ErrorLog::OnError(Str("'") + line + "' is no layer line: did you mean `compose static`?",
                                  GetSourcePath(i), GetSourceLine(i));
                continue;
            }
            // The first pending marker's line is kept; a following layer line resets it to 0.
            if (!markingNothing) {
                markingNothing = GetSourceLine(i);
                markingFile = GetSourcePath(i);
            }
            // A comment starting with "#", ";" or "//" may follow the marker.
            if (*rest && *rest != '#' && *rest != ';' && strncmp(rest, "//", 2) != 0)
                ErrorLog::OnError(Str("'") + rest + "' after 'compose static' is no layer line: write 'compose "
                                  "static' on a line of its own and each layer on its own line below it",
                                  GetSourcePath(i), GetSourceLine(i));
        } else if (word == 7 && strncmp(line, "compose", 7) == 0) {
            ErrorLog::OnError(Str("'") + line + "' is no layer line: did you mean `compose static`?",
                              GetSourcePath(i), GetSourceLine(i));
        } else if (strstr(line, "\xEF\xBB\xBF")) {
            // A byte-order mark inside the file (left where files were
            // joined) would make an invisible part of a layer's name.
            ErrorLog::OnError("the line holds a UTF-8 byte-order mark (bytes EF BB BF, invisible in most editors), "
                              "as left where files are joined: remove it",
                              GetSourcePath(i), GetSourceLine(i));
        } else if (char const* keyword = KeywordInOtherCase(line, word); keyword && line[word]) {
            // Only when more text follows the word; a lone "Import" is read as a layer line.
            ErrorLog::OnError(Str("'") + Str(line).Left(word) + "' is no keyword, and keywords are lower case: did "
                              "you mean `" + (strcmp(keyword, "compose") == 0 ? "compose static" : keyword) + "`?",
                              GetSourcePath(i), GetSourceLine(i));
        } else {
            // LayerConfig reads the line itself and reports its own mistakes.
            auto config = std::make_unique<LayerConfig>(Str(line), GetSourcePath(i), GetSourceLine(i));
            // Reported already; no folder to look for.
            if (!config->HasPathName())
                continue;
            // A load-dynamic layer keeps its binding under "compose static".
            if (composeStatic && !config->IsLoadDynamic())
                config->SetStatic();
            markingNothing = 0;
            AddLayer(std::move(config));
        }
    }
    // Skipped when an import failed, so an aborted file gets no second message.
    if (markingNothing && ok)
        ErrorLog::OnError("'compose static' marks no layer: it marks the layer lines after it in this file, not the "
                          "layers of an import; write it above the layer lines it is for, or in the imported file",
                          markingFile, markingNothing);
    // Removes this file's entry, so a sibling import may read it again.
    m_pLoading->RemoveAt(depth - 1, 1);
    return ok;
}

bool EquationFile::LoadImport(char const* importingFile, char const* importText, bool atFront, int line,
                              Str const& written)
{
    // Where the import line was written: the file the user edits.
    Str const where = written.IsEmpty() ? GetPath() : written;
    // The importing file's folder, or "." when its name has no separator past the first character.
    Str folder(".");
    if (importingFile) {
        long separator = File::LastSeparator(importingFile);
        if (separator > 0)
            folder.SetData(importingFile, static_cast<size_t>(separator));
    }

    StringTokenizer words(Str(importText), Str(" \t"));
    // An empty import text fails without a message.
    if (!words.HasMoreTokens())
        return false;
    Str fileWord = words.GetNextToken();
    // Without "as" the layers lie in the folder the file word names, the
    // file's ending left out: "import gui.equation" as "import gui".
    Str prefix = fileWord;
    Str ending = Str(".") + GetDefaultExt();
    // "gui.equation" gives the prefix "gui"; a word without the ending, such as "sub/gui", is used
    // whole.
    if (prefix.GetLength() > ending.GetLength() &&
        strcmp(prefix.GetBuffer() + prefix.GetLength() - ending.GetLength(), ending.GetBuffer()) == 0)
        prefix = prefix.Left(prefix.GetLength() - ending.GetLength());
    // What follows the file is "as <prefix>" and at most a comment: other
    // words would be dropped, and the layers would lie elsewhere than meant.
    auto comment = [](Str const& word) {
        return word.GetBuffer()[0] == '#' || word.GetBuffer()[0] == ';' || strncmp(word, "//", 2) == 0;
    };
    Str after = words.HasMoreTokens() ? words.GetNextToken() : Str();
    Str stray;
    if (after == "as") {
        prefix = words.HasMoreTokens() ? words.GetNextToken() : Str();
        if (prefix.IsEmpty() || comment(prefix)) {
            ErrorLog::OnError("'as' names no prefix: write 'import " + fileWord +
                                  " as <prefix>' ('as .' for none)",
                              where, line);
            return false;
        }
        // "as ." stands for no prefix.
        if (prefix == ".")
            prefix = "";
        // Only the first word after the prefix is checked; once it is a comment, anything after it
        // passes.
        stray = words.HasMoreTokens() ? words.GetNextToken() : Str();
    } else {
        stray = after;
    }
    if (!stray.IsEmpty() && !comment(stray)) {
        ErrorLog::OnError("'" + stray + "' in the import of '" + fileWord + "' means nothing: write 'import " +
                              fileWord + " [as <prefix>]'",
                          where, line);
        return false;
    }

    // A temporary on the stack: its configurations are moved out below and it is destroyed on
    // return.
    EquationFile imported;
    imported.m_pLoading = m_pLoading;
    imported.m_pRead = m_pRead;
    // The import line is where a file that cannot be read is named.
    imported.m_ImportFile = line > 0 ? where : Str();
    imported.m_ImportLine = line;
    // The file word is resolved relative to the importing file's folder.
    if (!imported.LoadFile(folder + "/" + fileWord))
        return false;
    // The prefix puts the imported layers in folders below the source folder.
    if (!imported.m_LayerConfigs.empty() && !prefix.IsEmpty() && !LayerConfig::IsPathName(prefix)) {
        ErrorLog::OnError("the layers of '" + fileWord + "' would lie in '" + prefix +
                              "', which is no folder below the source folder: write 'import " + fileWord +
                              " as <prefix>' ('as .' for none)",
                          where, line);
        return false;
    }
    for (size_t i = 0; i < imported.m_LayerConfigs.size(); ++i) {
        std::unique_ptr<LayerConfig>& config = imported.m_LayerConfigs[i];
        if (!prefix.IsEmpty())
            config->SetImportPrefix(prefix);
        // Inserting at i keeps the imported order in front of the existing layers: X, Y into A
        // give X, Y, A.
        if (atFront)
            InsertLayer(std::move(config), static_cast<int>(i));
        else
            AddLayer(std::move(config));
    }
    return true;
}

bool EquationFile::Prepend(char const* importingFile, char const* importText)
{
    return LoadImport(importingFile, importText, true);
}

LayerConfig* EquationFile::FindSwitchWithoutConfiguration() const
{
    // A configuration layer anywhere in the list answers null; otherwise the first switched layer
    // in list order is returned.
    LayerConfig* first = nullptr;
    for (auto const& owned : m_LayerConfigs) {
        LayerConfig* config = owned.get();
        if (config->IsConfigurationLayer())
            return nullptr;
        if (!first && !config->GetIfConfigName().IsEmpty())
            first = config;
    }
    return first;
}

bool EquationFile::CheckSwitches() const
{
    // A missing configuration layer is reported once, and the other checks are not run.
    if (LayerConfig* config = FindSwitchWithoutConfiguration()) {
        config->Error("the run-time feature switch '" + config->GetIfConfigName() + "' of layer " +
                      config->GetLayerName() +
                      " needs a configuration layer: no layer of the equation ends with "
                      "DynConditionalConfig (the layer whose DynamicFeatureConfig lists the switches)");
        return false;
    }
    bool ok = true;
    std::unordered_map<std::string, LayerConfig const*> switched;
    for (auto const& owned : m_LayerConfigs) {
        LayerConfig const& config = *owned;
        Str const& name = config.GetIfConfigName();
        if (name.IsEmpty())
            continue;
        if (config.IsConfigurationLayer()) {
            config.Error("the configuration layer " + config.GetLayerName() +
                         " cannot have the run-time feature switch '" + name +
                         "': its DynamicFeatureConfig lists the switches and cannot be switched off itself; remove '" +
                         name + "' from the line");
            ok = false;
            continue;
        }
        // Names that differ only in letter case are two enumerators, but
        // read as one switch: told like the same name.
        std::string folded(name.GetBuffer(), name.GetLength());
        for (char& c : folded)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // The first layer per folded name is kept; each later one is reported against it.
        auto [earlier, fresh] = switched.emplace(folded, &config);
        if (fresh)
            continue;
        LayerConfig const& other = *earlier->second;
        Str text;
        // The same spelling and a case-only difference get different messages.
        if (other.GetIfConfigName() == name)
            text.Format("the run-time feature switch '%s' of layer %s is the switch of layer %s already (line %d of "
                        "%s): DynamicFeatureConfig lists one switch per layer; give layer %s a switch name of its own",
                        name.GetBuffer(), config.GetLayerName().GetBuffer(), other.GetLayerName().GetBuffer(),
                        other.GetLine(), other.GetFile().GetBuffer(), config.GetLayerName().GetBuffer());
        else
            text.Format("the run-time feature switch '%s' of layer %s differs only in letter case from the switch "
                        "'%s' of layer %s (line %d of %s), and would be read as that one; give layer %s a switch "
                        "name of its own",
                        name.GetBuffer(), config.GetLayerName().GetBuffer(), other.GetIfConfigName().GetBuffer(),
                        other.GetLayerName().GetBuffer(), other.GetLine(), other.GetFile().GetBuffer(),
                        config.GetLayerName().GetBuffer());
        config.Error(text);
        ok = false;
    }
    return ok;
}

Str EquationFile::GetChangedSince(FileTimeNs t) const
{
    // A file whose time cannot be read counts as changed, and so does one whose time equals t.
    for (int i = 0; i < m_pRead->GetCount(); ++i) {
        FileTimeNs modified = 0;
        if (!DiskInterface::Get().GetMTime((*m_pRead)[i], modified) || modified >= t)
            return (*m_pRead)[i];
    }
    return Str();
}

LayerConfig& EquationFile::AddLayer(std::unique_ptr<LayerConfig> config)
{
    // Appending is insertion at the end, so the flags are noted here as well.
    return InsertLayer(std::move(config), static_cast<int>(m_LayerConfigs.size()));
}

LayerConfig& EquationFile::InsertLayer(std::unique_ptr<LayerConfig> config, int index)
{
    // The flags are noted before the insertion; index must lie between 0 and the list's size.
    OnNewLayer(*config);
    // insert answers an iterator to the new element; the double dereference gives the
    // configuration.
    return **m_LayerConfigs.insert(m_LayerConfigs.begin() + index, std::move(config));
}

LayerConfig* EquationFile::InsertLayer(std::unique_ptr<LayerConfig> config, LayerConfig const& after)
{
    // Matched by identity, not by name.
    for (size_t i = 0; i < m_LayerConfigs.size(); ++i)
        if (m_LayerConfigs[i].get() == &after)
            return &InsertLayer(std::move(config), static_cast<int>(i + 1));
    return nullptr;
}

void EquationFile::OnNewLayer(LayerConfig& config)
{
    // Exact names; these flags are only ever set, and removing layers does not clear them.
    if (config.GetLayerName() == "MetaLevelProgram.MOP.Info")
        m_bMetaInfo = true;
    else if (config.GetLayerName() == "MetaLevelProgram.MOP.RuntimeAdapt")
        m_bRuntimeAdapt = true;
    if (config.IsLoadDynamic())
        m_bHasDynamicLayer = true;
}

bool EquationFile::HasLayer(Str const& name) const
{
    for (auto const& config : m_LayerConfigs)
        if (config->GetLayerName() == name)
            return true;
    return false;
}

void EquationFile::DeleteDerivatives()
{
    // The unique_ptrs destroy the derived configurations, so pointers to them taken earlier from
    // GetLayerConfigs dangle afterwards.
    m_LayerConfigs.erase(std::remove_if(m_LayerConfigs.begin(), m_LayerConfigs.end(),
                                        [](std::unique_ptr<LayerConfig> const& config) { return config->IsDerivative(); }),
                         m_LayerConfigs.end());
}

void EquationFile::GetDynJampackLayers(StringArray& names) const
{
    // Appends to names without clearing it.
    for (auto const& config : m_LayerConfigs)
        if (!config->GetIfConfigName().IsEmpty())
            names.Add(config->GetIfConfigName());
}

int EquationFile::CompareLayers(Str const& a, Str const& b) const
{
    if (a == b)
        return 0;
    // Whichever of a or b comes first in list order decides: with A, B, C listed, a = C and b = A
    // meets A first and gives 1.
    for (auto const& config : m_LayerConfigs) {
        Str const& name = config->GetLayerName();
        if (name == a)
            return -1;
        if (name == b)
            return 1;
    }
    return 0;
}
