#include "compose/Layer.h"

#include "base/Config.h"
#include "base/Directory.h"
#include "base/DiskInterface.h"
#include "base/ErrorLog.h"
#include "base/File.h"
#include "base/FileName.h"
#include "base/GenericFileLink.h"
#include "base/TextFile.h"
#include "base/ThreadPool.h"
#include "compose/AppendFile.h"
#include "compose/CompositionState.h"
#include "compose/DerivativeLayers.h"
#include "compose/FOPModule.h"
#include "compose/LayerConfig.h"
#include "compose/LayerStack.h"
#include "compose/Module.h"
#include "scanner/ErrorStream.h"
#include "scanner/LineEnd.h"
#include "scanner/SysCall.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace {

// folder + "/" + name, without doubling a '/' that ends the folder.
Str JoinPath(Str const& folder, Str const& name)
{
    Str path(folder);
    size_t n = path.GetLength();
    if (n == 0 || path.GetBuffer()[n - 1] != '/')
        path += "/";
    path += name;
    return path;
}

// The text after the last '.' of the name part of path; empty when none.
Str ExtensionOf(char const* path)
{
    char const* name = path;
    for (char const* p = path; *p; ++p)
        if (*p == '/' || *p == '\\')
            name = p + 1;
    char const* dot = strrchr(name, '.');
    return Str(dot ? dot + 1 : "");
}

// C and C++ files the run does not take, by the names other tools give them.
char const* const otherCode[] = {"hh", "hxx", "h++", "cxx", "c++", "cp", "inl", "ipp", "tpp", nullptr};

bool ExtIn(Str const& extension, char const* const* kinds)
{
    for (; *kinds; ++kinds)
        if (strcasecmp(extension, *kinds) == 0)
            return true;
    return false;
}

bool EndsWith(Str const& text, char const* suffix)
{
    size_t n = strlen(suffix);
    return text.GetLength() >= n && strcmp(text.GetBuffer() + text.GetLength() - n, suffix) == 0;
}

// The link name: name without a trailing ".link", else without ".lnk".
Str LinkName(Str const& name)
{
    if (EndsWith(name, ".link"))
        return name.Left(name.GetLength() - 5);
    if (EndsWith(name, ".lnk"))
        return name.Left(name.GetLength() - 4);
    return name;
}

// The first word of an own link file as stored; empty when none.
Str OwnLinkWord(Str const& path)
{
    Str content;
    Str word;
    if (!TextFile::GetFileContent(path, content))
        return word;
    char const* p = content.GetBuffer();
    while (*p && isspace(static_cast<unsigned char>(*p)))
        ++p;
    char const* end = p;
    while (*end && !isspace(static_cast<unsigned char>(*end)))
        ++end;
    word.SetData(p, static_cast<size_t>(end - p));
    return word;
}

// Whether the first word of an own link file names a file, not a folder.
bool IsFileTarget(Str const& linkFile)
{
    Str word = OwnLinkWord(linkFile);
    if (word.IsEmpty())
        return false;
    Str target = word;
    if (word.GetBuffer()[0] != '/') {
        long sep = File::LastSeparator(linkFile);
        target = (sep > 0 ? linkFile.Left(static_cast<size_t>(sep)) : Str(".")) + "/" + word;
    }
    Lex::FileInfo info;
    return DiskInterface::Get().Stat(target, info, nullptr) && !info.is_folder();
}

// The folder a link's text names, resolved: a relative text is read from
// the folder that holds the link. The plain path when it cannot be resolved.
Str LinkedFolder(Str const& folder, Str const& target)
{
    bool const absolute = target.GetBuffer()[0] == '/';
    Str resolved = absolute ? Directory::MakeAbsPath(target) : Directory::MakeAbsPath(folder, target);
    if (resolved.IsEmpty())
        resolved = absolute ? target : JoinPath(folder, target);
    return resolved;
}

// What the user may have meant by a layer folder that does not exist: a
// folder beside it whose name differs only in letter case, or one whose name
// goes on after a blank (the equation takes the words after a layer's name
// for keywords). Empty when there is none.
Str NearFolderHint(Str const& dir)
{
    long sep = File::LastSeparator(dir);
    if (sep <= 0)
        return Str();
    Str parent = dir.Left(static_cast<size_t>(sep));
    Str base(dir.GetBuffer() + sep + 1);
    StringArray names;
    Array<bool> regular;
    if (base.IsEmpty() || !DiskInterface::Get().ListFolder(parent, names, regular))
        return Str();
    size_t const n = base.GetLength();
    for (int i = 0; i < names.GetCount(); ++i) {
        Str const& name = names[i];
        if (!Directory::exists(JoinPath(parent, name)))
            continue;
        if (name.GetLength() == n && strcasecmp(name, base) == 0)
            return " (the folder '" + name + "' differs in letter case only, and names are case-sensitive: write '" +
                   name + "' in the equation or rename the folder)";
        if (name.GetLength() > n && strncmp(name, base, n) == 0 && isspace(static_cast<unsigned char>(name.GetBuffer()[n])))
            return " (the folder '" + name +
                   "' holds a blank, and the words after a layer's name on its line are keywords: rename the folder "
                   "without blanks)";
    }
    return Str();
}

} // namespace

Layer::Layer(LayerStack& stack, Str const& folder, LayerConfig& config, Set<Layer*, Layer*>* parents)
    : m_PlainName(config.GetPlainName()), m_LayerName(config.GetLayerName()), m_Dir(folder), m_pStack(&stack),
      m_pLayerBelow(nullptr), m_bMeta(false), m_bDerived(false), m_bStatic(config.IsStatic()), m_pConfig(&config),
      m_bNoTransform(false), m_pListed(nullptr)
{
    m_bHasFolder = Directory::exists(m_Dir);
    // A folder there without the right to enter or to list it is told so:
    // composed without its modules, the product would lack the feature.
    Str why = Directory::WhyNoFolder(m_Dir);
    bool const unreadable = strncmp(why, "cannot", 6) == 0;
    if (unreadable)
        m_bHasFolder = false;
    if (!m_bHasFolder) {
        Str text;
        Lex::FileInfo found;
        if (unreadable)
            text.Format("folder %s for feature %s %s; give the user of the run the right to read and enter it",
                        m_Dir.GetBuffer(), m_PlainName.GetBuffer(), why.GetBuffer());
        else if (DiskInterface::Get().Stat(m_Dir, found, nullptr) && !found.is_folder())
            text.Format("%s for feature %s is a file, not a folder; %s", m_Dir.GetBuffer(), m_PlainName.GetBuffer(),
                        parents ? "let the link name a folder or remove the link"
                                : "correct the layer's name in the equation or make the folder");
        else
            text.Format("folder %s for feature %s does not exist; %s%s", m_Dir.GetBuffer(), m_PlainName.GetBuffer(),
                        parents ? "make the folder the link names or remove the link"
                                : "correct the layer's name in the equation or make the folder",
                        parents ? "" : NearFolderHint(m_Dir).GetBuffer());
        config.Error(text);
    }
    Lex::FileInfo info;
    if (DiskInterface::Get().Stat(JoinPath(m_Dir, ".notransform"), info, nullptr))
        m_bNoTransform = true;
    InitOutDir();

    size_t full = m_LayerName.GetLength();
    size_t plain = m_PlainName.GetLength();
    if (full > plain && EndsWith(m_LayerName, m_PlainName))
        m_Prefix = m_LayerName.Left(full - plain - 1);

    m_bMeta = strncmp(m_LayerName.GetBuffer(), "Meta", 4) == 0;

    if (parents) {
        m_bDerived = true;
        for (auto* node = parents->GetFirst(); node; node = parents->GetNext(node))
            m_BaseLayers.Add(node->GetKey());
        if (m_Prefix.IsEmpty())
            UpdatePrefix(*parents);
    } else {
        m_BaseLayers.Add(this);
    }
    m_pLayerBelow = nullptr;
    OnCreate();
}

Layer::~Layer()
{
    // A feature module shared with another layer is deleted by the first of
    // its layers to go: its entry is gone for the others.
    int n = m_FopKeys.GetCount() < m_FopModules.GetCount() ? m_FopKeys.GetCount() : m_FopModules.GetCount();
    CompositionState& state = CompositionState::Current();
    for (int i = 0; i < n; ++i)
        state.DropFeatureModule(m_FopKeys[i], m_FopModules[i]);
}

void Layer::InitOutDir()
{
    m_DestDir = m_pStack->GetOutDir();
    if (m_pStack->GetConfig().GetLinkDir() && m_pConfig->IsLinkDynamic()) {
        m_DestDir += "/";
        m_DestDir += m_pConfig->GetBindingUnitName();
    }
}

void Layer::OnCreate()
{
    m_IfConfigName = m_pConfig->GetIfConfigName();
}

void Layer::UpdatePrefix(Set<Layer*, Layer*>& parents)
{
    // Parents that share one prefix hand it on; differing prefixes leave
    // the layer without one, whatever the order of the set.
    bool first = true;
    for (auto* node = parents.GetFirst(); node; node = parents.GetNext(node)) {
        Layer* parent = node->GetKey();
        if (first) {
            m_Prefix = parent->m_Prefix;
            first = false;
        } else if (parent->m_Prefix != m_Prefix) {
            m_Prefix = "";
            return;
        }
    }
}

Str Layer::ResolveLayerDir(Str const& sourceDir, Str name)
{
    name.Replace(".", "/");
    Str plain = sourceDir + "/" + name;
    if (Directory::exists(plain))
        return plain;

    Str first(name);
    Str rest;
    if (char const* slash = strchr(name.GetBuffer(), '/')) {
        size_t at = static_cast<size_t>(slash - name.GetBuffer());
        first = name.Left(at);
        rest = slash + 1;
    }

    // "<first part>.lnk" beside the sources; its text is read relative to
    // the source folder that holds it.
    Str lnk = sourceDir + "/" + first + ".lnk";
    Lex::FileInfo info;
    if (DiskInterface::Get().Stat(lnk, info, nullptr)) {
        Str text;
        if (!DiskInterface::Get().ReadLink(lnk, text))
            return plain;
        std::string target =
            Lex::SysCall::linkedPath(lnk.GetBuffer(), std::string(text.GetBuffer(), text.GetLength()));
        return Str(target.c_str()) + "/" + rest;
    }

    char const* home = getenv("MOSAC_HOME");
    if (!home)
        return plain;
    bool vrenk = first == "vrenk";
    if (!(first == "env" || vrenk || first == "MetaLevelProgram" || first == "org"))
        return plain;
    if (char const* slash = strchr(rest.GetBuffer(), '/')) {
        Str part;
        part.SetData(rest.GetBuffer(), static_cast<size_t>(slash - rest.GetBuffer()));
        if (part == "env" || part == "MetaLevelProgram") {
            // A layer's folder is resolved several times a run (set-up, the
            // output folder's guard, equation passes): one report suffices.
            ErrorLog::OnErrorOnce("'" + part + "' should not follow 'vrenk' in " + name);
            return plain;
        }
    }
    Str folder(home);
    folder.Replace("\\", "/");
    while (EndsWith(folder, "/"))
        folder = folder.Left(folder.GetLength() - 1);
    Str candidate = folder + (vrenk ? Str("/src/") : "/" + first + "/") + rest;
    if (!Directory::exists(candidate))
        return plain;
    ErrorLog::OnInfo("using folder '" + candidate + "' for feature '" + name + "'");
    return candidate;
}

// A folder's entries with their status, in the listing's order.
struct Layer::FolderListing {
    bool m_bListed = false;
    // The error of a listing that failed.
    int m_ListError = 0;
    StringArray m_Names;
    Array<bool> m_Regular;
    // What is read of an entry's status: kept small, as a large folder's
    // full records would take fresh memory.
    struct Status {
        mode_t mode = 0;
        // The error of the entry's status, 0 when it was had.
        int failure = 0;
        FileTimeNs time = 0;
        long long size = 0;
        // A file the run may not read.
        bool unreadable = false;
    };
    std::vector<Status> m_Status;
};

void Layer::ReadFolder(bool filesStatus)
{
    auto listing = std::make_unique<FolderListing>();
    StringArray& names = listing->m_Names;
    listing->m_bListed = DiskInterface::Get().ListFolder(m_Dir, names, listing->m_Regular);
    if (!listing->m_bListed)
        listing->m_ListError = errno ? errno : EACCES;
    size_t const count = listing->m_bListed ? static_cast<size_t>(names.GetCount()) : 0;
    listing->m_Status.resize(count);
    // The entries' status is asked on all cores.
    ThreadPool::ForEach(count, [&](size_t i) {
        FolderListing::Status& status = listing->m_Status[i];
        Str const& name = names[static_cast<int>(i)];
        // Hidden entries are passed over.
        if (name.GetBuffer()[0] == '.') {
            status.mode = S_IFREG;
            return;
        }
        Str const path = JoinPath(m_Dir, name);
        if (!filesStatus && listing->m_Regular[static_cast<int>(i)]) {
            status.mode = S_IFREG;
            status.unreadable = !DiskInterface::Get().CanRead(path);
            return;
        }
        Lex::FileInfo info;
        if (!DiskInterface::Get().Stat(path, info, nullptr)) {
            status.failure = errno ? errno : ENOENT;
            return;
        }
        status.mode = info.st_mode;
        status.time = info.mod_time_ns();
        status.size = info.st_size;
        // A file anyone may read needs no further question.
        if (S_ISREG(info.st_mode) && !(info.st_mode & S_IROTH))
            status.unreadable = !DiskInterface::Get().CanRead(path);
    });
    m_pListing = std::move(listing);
}

bool Layer::ListsOnlyFiles() const
{
    if (!m_pListing || m_bModulesLoaded)
        return false;
    FolderListing const& listing = *m_pListing;
    // A folder that cannot be listed is reported; so may be a header that
    // is appended as a plain file.
    if (!listing.m_bListed || m_bNoTransform)
        return false;
    std::unordered_set<std::string_view> names;
    names.reserve(static_cast<size_t>(listing.m_Names.GetCount()));
    for (int i = 0; i < listing.m_Names.GetCount(); ++i)
        names.emplace(listing.m_Names[i].GetBuffer(), listing.m_Names[i].GetLength());
    for (int i = 0; i < listing.m_Names.GetCount(); ++i) {
        FolderListing::Status const& status = listing.m_Status[static_cast<size_t>(i)];
        Str const& name = listing.m_Names[i];
        if (!listing.m_Regular[i] || status.failure || status.unreadable || !S_ISREG(status.mode) ||
            EndsWith(name, ".link") || EndsWith(name, ".lnk"))
            return false;
        Str const ext = ExtensionOf(name);
        if (strcasecmp(ext, "hpp") == 0 || ExtIn(ext, otherCode))
            return false;
        if (strcasecmp(ext, "h") == 0) {
            std::string stem(name.GetBuffer(), name.GetLength() - 2);
            if (names.count(stem + ".cpp") || names.count(stem + ".c"))
                return false;
        }
    }
    return true;
}

void Layer::LoadModules()
{
    if (m_bModulesLoaded)
        return;
    m_bModulesLoaded = true;
    if (!m_pListing)
        ReadFolder();
    std::unique_ptr<FolderListing> listing = std::move(m_pListing);
    if (!listing->m_bListed) {
        // A folder that can be entered but not read would compose as an
        // empty layer.
        if (m_bHasFolder && m_pConfig) {
            Str text;
            text.Format("folder %s for feature %s cannot be read: %s; give the user of the run read permission "
                        "on it (chmod a+r)",
                        m_Dir.GetBuffer(), m_PlainName.GetBuffer(),
                        listing->m_ListError == EACCES ? "permission denied" : strerror(listing->m_ListError));
            m_pConfig->Error(text);
        }
        return;
    }
    m_bListedFolder = true;
    StringArray const& names = listing->m_Names;
    Array<bool> const& regular = listing->m_Regular;

    // Entries that cannot be reached (broken links, link loops) are left
    // out; the listing goes on. Files are sorted first, then the links to
    // folders.
    StringArray folders;
    std::vector<LinkEntry> links;
    std::unordered_set<std::string_view> listed;
    listed.reserve(static_cast<size_t>(names.GetCount()));
    for (int i = 0; i < names.GetCount(); ++i)
        listed.emplace(names[i].GetBuffer(), names[i].GetLength());
    m_pListed = &listed;
    for (int i = 0; i < names.GetCount(); ++i) {
        // Hidden entries (".B.h", an editor's lock ".#B.h") are no part of
        // the layer; ".notransform" was looked for already. A hidden file
        // named like a module is told, as the user may mean it as one.
        if (names[i].GetBuffer()[0] == '.') {
            char const* plain = names[i].GetBuffer() + 1;
            if (plain[0] && plain[0] != '#' && plain[0] != '.' && Module::IsDeclFile(FileName(plain)))
                ErrorLog::OnWarning(Str("passed over: a file whose name begins with '.' is hidden, not a module; "
                                        "rename it ") + plain + " to compose it",
                                    JoinPath(m_Dir, names[i]));
            continue;
        }
        Str path = JoinPath(m_Dir, names[i]);
        // A link that would make a derived layer and leads nowhere is told
        // as such; the listing shows every link as no regular file.
        Str text;
        if (!regular[i] && DiskInterface::Get().ReadLink(path, text) && NamesLayer(LinkName(names[i]))
            && !Directory::exists(path)) {
            ++m_EntryErrors;
            Lex::FileInfo info;
            ErrorLog::OnError("cannot resolve link: the folder '" + text + "' it names " +
                                  (DiskInterface::Get().Stat(path, info, nullptr) ? "is a file, not a folder"
                                                                                  : "does not exist") +
                                  "; correct the link or remove it",
                              path);
            continue;
        }
        FolderListing::Status const& status = listing->m_Status[static_cast<size_t>(i)];
        if (status.failure) {
            errno = status.failure;
            OnUnreachableEntry(path, names[i]);
            continue;
        }
        // Pipes, sockets and devices would block or never end when read.
        if (!S_ISDIR(status.mode) && !S_ISREG(status.mode)) {
            OnNoFile(path, names[i], status.mode);
            continue;
        }
        if (S_ISDIR(status.mode)) {
            folders.Add(names[i]);
            continue;
        }
        if (status.unreadable && IsReadKind(path, names[i])) {
            ++m_EntryErrors;
            if (ValidFileExt(names[i]))
                m_FailedClasses.Add(FileName(path).GetName());
            ErrorLog::OnError("the file cannot be read: permission denied; give the user of the run read "
                              "permission on it (chmod a+r), or remove it",
                              path, 1);
            continue;
        }
        AddFileEntry(m_Dir, names[i], links, status.time, status.size, regular[i]);
    }
    m_pListed = nullptr;
    for (int i = 0; i < folders.GetCount(); ++i) {
        Str text;
        Str path = JoinPath(m_Dir, folders[i]);
        if (DiskInterface::Get().ReadLink(path, text))
            OnLinkEntry(m_Dir, folders[i], text, links);
        else if (IsReadKind(path, folders[i]))
            OnNoFile(path, folders[i], S_IFDIR);
        else
            m_SubFolders.Add(folders[i]);
    }
    ProcessLinks(links);
}

bool Layer::IsReadKind(Str const& path, Str const& name)
{
    Str ext = ExtensionOf(name);
    return ValidFileExt(name) || IsAppendFile(path) || IsCopyFile(path) || strcasecmp(ext, "link") == 0 ||
           strcasecmp(ext, "equation") == 0;
}

void Layer::OnNoFile(Str const& path, Str const& name, mode_t mode)
{
    // An entry of any other kind is no part of the layer.
    if (!IsReadKind(path, name))
        return;
    char const* what = S_ISDIR(mode)    ? "a folder"
                       : S_ISFIFO(mode) ? "a named pipe (FIFO)"
                       : S_ISSOCK(mode) ? "a socket"
                                        : "a device";
    char const* kind = ValidFileExt(name) ? "module" : IsCopyFile(path) ? "file to copy" : "file to append";
    if (strcasecmp(ExtensionOf(name), "equation") == 0)
        kind = "equation file";
    else if (strcasecmp(ExtensionOf(name), "link") == 0)
        kind = "link file";
    ++m_EntryErrors;
    if (strcmp(kind, "module") == 0)
        m_FailedClasses.Add(FileName(path).GetName());
    ErrorLog::OnError(Str("this is ") + what + ", but its name makes it a " + kind + " of layer " + m_PlainName +
                          ": put a file in its place, or rename or remove it",
                      path);
}

void Layer::CheckPlainHeader(Str const& path, Str const& name)
{
    Str content;
    if (!TextFile::GetFileContent(path, content))
        return;
    int line = FindRefinesLine(content);
    m_ReadAppendSources[std::string(path.GetBuffer(), path.GetLength())] = std::move(content);
    if (line == 0)
        return;
    Str ext = ExtensionOf(name);
    Str stem = name.Left(name.GetLength() - ext.GetLength() - 1);
    m_FailedClasses.Add(stem);
    if (strcasecmp(ext, "hpp") == 0) {
        ErrorLog::OnError("this header refines a class, but a ." + ext +
                              " file is a plain header, appended to the output as it is, not composed: name the "
                              "module " + stem + ".h",
                          path, line);
        return;
    }
    Str why;
    Str fix;
    if (m_bNoTransform) {
        why = "the file .notransform in the folder of layer " + m_PlainName + " makes every header of it";
        fix = "remove .notransform from the layer (its headers are then modules) or move this header to a layer "
              "without it; or remove `refines` if the header is meant as a plain file";
    } else {
        Lex::FileInfo info;
        Str impl = stem + ".cpp";
        if (!DiskInterface::Get().Stat(JoinPath(m_Dir, impl), info, nullptr))
            impl = stem + ".c";
        why = impl + " beside it makes it";
        fix = "remove " + impl + " (put its code after the class in " + name +
              "); or remove `refines` if the header is meant as a plain file";
    }
    ErrorLog::OnError("this header refines a class, but " + why +
                          " a plain file that is appended to the output as it is, not composed: " + fix,
                      path, line);
}

int Layer::FindRefinesLine(Str const& text)
{
    char const* p = text.GetBuffer();
    char const* end = p + text.GetLength();
    int line = 1;
    auto isWord = [](char c) { return isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    // Whether the byte at q ends a line: a CR, or an LF after no CR.
    char const* const begin = p;
    auto breaks = [&](char const* q) { return *q == '\r' || (*q == '\n' && (q == begin || q[-1] != '\r')); };
    // Passes over blanks and comments, counting lines.
    auto skipSpace = [&](char const* q, int& lines) {
        while (q < end) {
            if (breaks(q))
                ++lines, ++q;
            else if (isspace(static_cast<unsigned char>(*q)))
                ++q;
            else if (q + 1 < end && q[0] == '/' && q[1] == '/')
                while (q < end && !Lex::is_line_end_byte(*q))
                    ++q;
            else if (q + 1 < end && q[0] == '/' && q[1] == '*') {
                q += 2;
                while (q < end && !(q + 1 < end && q[0] == '*' && q[1] == '/'))
                    lines += breaks(q++);
                q = q < end ? q + 2 : end;
            } else
                break;
        }
        return q;
    };
    while (p < end) {
        char c = *p;
        if (breaks(p)) {
            ++line;
            ++p;
        } else if (c == '/' && p + 1 < end && (p[1] == '/' || p[1] == '*')) {
            p = skipSpace(p, line);
        } else if (c == '"' || c == '\'') {
            for (++p; p < end && *p != c && !Lex::is_line_end_byte(*p); ++p)
                if (*p == '\\' && p + 1 < end && !Lex::is_line_end_byte(p[1]))
                    ++p;
            if (p < end && *p == c)
                ++p;
        } else if (isWord(c)) {
            char const* word = p;
            while (p < end && isWord(*p))
                ++p;
            if (p - word != 7 || strncmp(word, "refines", 7) != 0)
                continue;
            int after = line;
            char const* next = skipSpace(p, after);
            char const* key = next;
            while (next < end && isWord(*next))
                ++next;
            std::string head(key, static_cast<size_t>(next - key));
            if (head == "class" || head == "struct" || head == "union" || head == "interface")
                return line;
        } else {
            ++p;
        }
    }
    return 0;
}

void Layer::OnUnreachableEntry(Str const& path, Str const& name)
{
    int const error = errno;
    // A file of a kind the tool never reads is passed over, as it would be
    // if it could be reached; so is a link to a folder that names no layer.
    if (!IsReadKind(path, name))
        return;
    ++m_EntryErrors;
    if (ValidFileExt(name))
        m_FailedClasses.Add(FileName(path).GetName());
    Str target;
    if (error == ENOENT && DiskInterface::Get().ReadLink(path, target)) {
        ErrorLog::OnError("dangling link: the file '" + target +
                              "' it names does not exist; correct the link or remove it",
                          path);
        return;
    }
    ErrorLog::OnError(Str("cannot read the file: ") + strerror(error), path, 1);
}

void Layer::AddFileEntry(Str const& folder, Str const& name, std::vector<LinkEntry>& links, FileTimeNs listed, long long size,
                         bool regular)
{
    Str path = JoinPath(folder, name);
    if (EndsWith(name, ".lnk")) {
        // A regular .lnk file is a Windows shortcut, which is not read: the
        // derived layer it would make for a layer of the equation is lost.
        Str linkName = LinkName(name);
        Str text = "this .lnk file is no symbolic link (a Windows shortcut), which mosa++ does not read; make it a "
                   "symbolic link to the folder (ln -s <folder> " + name + "), or write the folder into a file " +
                   linkName + ".link";
        if (NamesLayer(linkName)) {
            ++m_EntryErrors;
            ErrorLog::OnError("cannot resolve link: " + text + ", to make the derived layer of layers " + linkName +
                                  " and " + m_PlainName,
                              path);
        } else {
            ErrorLog::OnWarning("cannot resolve link: " + text, path);
        }
        return;
    }
    if (EndsWith(name, ".link")) {
        GenericFileLink::OwnLinkState state = GenericFileLink::link_unreadable;
        GenericFileLink::ReadOwnLink(path, &state);
        // Only its first word is read: the rest of a folder path with
        // blanks, or a word after it, would be dropped.
        if (state != GenericFileLink::link_empty && state != GenericFileLink::link_unreadable &&
            NamesLayer(LinkName(name))) {
            Str word = OwnLinkWord(path);
            Str content;
            TextFile::GetFileContent(path, content);
            char const* rest = strstr(content.GetBuffer(), word.GetBuffer());
            rest = rest ? rest + word.GetLength() : "";
            while (*rest && isspace(static_cast<unsigned char>(*rest)))
                ++rest;
            if (*rest) {
                char const* end = rest + strcspn(rest, "\r\n");
                ++m_EntryErrors;
                ErrorLog::OnError("this link file holds '" + Str(std::string(rest, end).c_str()) +
                                      "' after the folder '" + word +
                                      "': a .link file holds one folder path without blanks; remove the rest, or "
                                      "make a symbolic link " + LinkName(name) + " to the folder instead",
                                  path);
                return;
            }
        }
        // An empty one of the tool's (named after a layer) goes; a file of
        // the user's that merely ends in ".link" stays.
        if (state == GenericFileLink::link_empty && NamesLayer(LinkName(name)))
            DiskInterface::Get().RemoveFile(path);
        else if (state == GenericFileLink::link_empty)
            return;
        else if (state == GenericFileLink::link_resolved)
            OnLinkEntry(folder, name, OwnLinkWord(path), links);
        else if (state == GenericFileLink::link_target_missing && NamesLayer(LinkName(name)))
            // The derived layer it would make would be missing.
            ErrorLog::OnError("cannot resolve link: the folder '" + OwnLinkWord(path) + "' it names " +
                                  (IsFileTarget(path) ? "is a file, not a folder" : "does not exist") +
                                  "; correct the link or remove it",
                              path);
        else
            ErrorLog::OnWarning("cannot resolve link", path);
        return;
    }
    if (IsAppendFile(path)) {
        m_AppendSources.Add(path);
        Str ext = ExtensionOf(name);
        if (strcasecmp(ext, "h") == 0 || strcasecmp(ext, "hpp") == 0)
            CheckPlainHeader(path, name);
    }
    else if (ValidFileExt(name)) {
        m_ModuleFiles.Add(path);
        m_ModuleTimes.Add(listed);
        m_ModuleSizes.Add(size);
        m_ModuleRegular.Add(regular);
    }
    else if (IsCopyFile(path))
        m_CopyFiles.Add(path);
    else if (strcasecmp(ExtensionOf(name), "equation") == 0)
        m_EquationFiles.Add(path);
    else if (ExtIn(ExtensionOf(name), otherCode))
        // Code of a kind the run does not take would be lost unheard.
        ErrorLog::OnWarning("passed over: the run neither composes nor appends a ." + ExtensionOf(name) +
                                " file; name a module .h, a plain header .hpp, or a source file .cpp",
                            path);
}

bool Layer::ContributesNothing() const
{
    // An entry reported as an error is something the user put there.
    return m_bListedFolder && m_EntryErrors == 0 && m_ModuleFiles.GetCount() == 0 &&
           m_AppendSources.GetCount() == 0 && m_CopyFiles.GetCount() == 0 && m_EquationFiles.GetCount() == 0 &&
           m_LinkCount == 0;
}

StringArray Layer::FindNestedModules(std::unordered_set<std::string> const& folders, bool warn)
{
    StringArray found;
    Str layerPath(m_LayerName);
    layerPath.Replace(".", "/");
    for (int i = 0; i < m_SubFolders.GetCount(); ++i) {
        Str const& sub = m_SubFolders[i];
        Str path = JoinPath(m_Dir, sub);
        Str absolute = Directory::MakeAbsPath(path);
        if (folders.count(std::string(absolute.GetBuffer(), absolute.GetLength())))
            continue;
        StringArray names;
        Array<bool> regular;
        if (!DiskInterface::Get().ListFolder(path, names, regular)) {
            // Modules the run would tell of may lie in it, unseen.
            int const error = errno ? errno : EACCES;
            ErrorLog::OnError(Str("this subfolder of layer ") + m_PlainName + " cannot be read: " +
                                  (error == EACCES ? "permission denied" : strerror(error)) +
                                  "; give the user of the run read permission on it (chmod a+rx), or move it out "
                                  "of the layer's folder",
                              path);
            continue;
        }
        std::vector<std::string> modules;
        for (int j = 0; j < names.GetCount(); ++j)
            if (names[j].GetBuffer()[0] != '.' && ValidFileExt(names[j]))
                modules.emplace_back(names[j].GetBuffer(), names[j].GetLength());
        if (modules.empty())
            continue;
        std::sort(modules.begin(), modules.end());
        Str list;
        for (size_t j = 0; j < modules.size(); ++j) {
            found.Add(sub + "/" + modules[j].c_str());
            if (j < 3)
                list += Str(j ? ", " : "") + modules[j].c_str();
        }
        if (modules.size() > 3) {
            Str more;
            more.Format(" and %d more", static_cast<int>(modules.size() - 3));
            list += more;
        }
        bool const one = modules.size() == 1;
        if (warn)
            ErrorLog::OnWarning("this subfolder of layer " + m_PlainName + " holds " +
                                    (one ? Str("the module file ") : Str("the module files ")) + list +
                                    (one ? Str(", which is") : Str(", which are")) +
                                    " not composed: a layer's modules lie directly in its folder; move " +
                                    (one ? Str("it") : Str("them")) +
                                    " up, or list the subfolder as a layer of its own (" +
                                    layerPath + "/" + sub + ") in the equation",
                                path);
    }
    return found;
}

bool Layer::NamesLayer(Str const& linkName) const
{
    return m_pStack->FindLayer(linkName) ||
           (m_pConfig && m_pStack->FindLayer(m_pConfig->GetImportPrefix() + linkName));
}

void Layer::OnLinkEntry(Str const& folder, Str const& name, Str const& target, std::vector<LinkEntry>& links)
{
    links.push_back({folder, name, target});
}

void Layer::ProcessLinks(std::vector<LinkEntry> const& links)
{
    std::vector<bool> seen(links.size(), false);
    for (size_t i = 0; i < links.size(); ++i) {
        if (seen[i])
            continue;
        Str const linkName = LinkName(links[i].name);
        Str const folder = LinkedFolder(links[i].folder, links[i].target);
        bool const checked = NamesLayer(linkName);
        bool agree = true;
        // The forms of a link (a symbolic link, a .lnk link, an own .link
        // file) that name different folders leave the derived layer's folder
        // to the order of the listing.
        for (size_t k = i + 1; k < links.size(); ++k) {
            if (seen[k] || LinkName(links[k].name) != linkName)
                continue;
            seen[k] = true;
            if (!checked || !agree || LinkedFolder(links[k].folder, links[k].target) == folder)
                continue;
            agree = false;
            ++m_EntryErrors;
            ErrorLog::OnError("this link names the folder '" + links[k].target + "', and " +
                                  JoinPath(links[i].folder, links[i].name) + " names the folder '" + links[i].target +
                                  "': both make the derived layer of layers " + linkName + " and " + m_PlainName +
                                  ", so they must name one folder; correct one of them or remove it",
                              JoinPath(links[k].folder, links[k].name));
        }
        ++m_LinkCount;
        if (agree)
            ProcessLink(links[i].folder, links[i].name, links[i].target);
    }
}

bool Layer::IsAppendFile(Str const& path)
{
    static char const* const appended[] = {"cpp", "cc", "c", "rc", "rc2", "rcinc", "g", "mk", "hc", "i",
                                           "html", "htm", "php", "txt", "hpp", nullptr};
    Str ext = ExtensionOf(path);
    if (strcasecmp(ext, "h") == 0) {
        if (m_bNoTransform)
            return true;
        // The siblings lie beside the header: below a folder, the path
        // without its extension names them, and resolving the folder (a
        // system call per path component) is left out; it names the same
        // files.
        long sep = File::LastSeparator(path);
        Str base;
        if (sep > 0 && path.GetBuffer()[sep] == '/') {
            base = path.Left(path.GetLength() - ext.GetLength() - 1);
        } else {
            FileName file(path);
            base = JoinPath(file.GetDir(), file.GetName());
        }
        // While the layer's folder is listed, a name missing from the listing
        // is no sibling: no system call asks for it.
        if (m_pListed && sep > 0) {
            Str stem = base.GetBuffer() + sep + 1;
            std::string const sibling(stem.GetBuffer(), stem.GetLength());
            if (JoinPath(m_Dir, stem) == base && !m_pListed->count(sibling + ".cpp") &&
                !m_pListed->count(sibling + ".c"))
                return false;
        }
        Lex::FileInfo info;
        return DiskInterface::Get().Stat(base + ".cpp", info, nullptr)
            || DiskInterface::Get().Stat(base + ".c", info, nullptr);
    }
    return ExtIn(ext, appended);
}

bool Layer::ValidFileExt(Str const& fileName)
{
    static char const* const modules[] = {"cs", "ah", "java", "jak", nullptr};
    Str ext = ExtensionOf(fileName);
    if (strcasecmp(ext, "h") == 0)
        return !m_bNoTransform;
    return ExtIn(ext, modules);
}

bool Layer::IsCopyFile(Str const& path)
{
    static char const* const copied[] = {"ico", "lib", "dll", "bmp", nullptr};
    return ExtIn(ExtensionOf(path), copied);
}

void Layer::ProcessLink(Str const& folder, Str const& name, Str const& target)
{
    Str linkName = LinkName(name);
    // A link named like a layer of the equation in another letter case was
    // meant for it: passed over, its derived layer would be lost. No mirror
    // of it is written, so that renaming it mends it.
    bool const namesLayer = NamesLayer(linkName);
    if (!namesLayer) {
        Str meant = DerivativeLayers::LayerInOtherCase(*m_pStack, linkName);
        if (!meant.IsEmpty()) {
            ++m_EntryErrors;
            ErrorLog::OnError("this link is named '" + linkName + "', and no layer of the equation is: layer " + meant +
                                  " differs in letter case only, and names are case-sensitive; name the link " + meant +
                                  " to make the derived layer of " + meant + " and " + m_PlainName,
                              JoinPath(folder, name));
            return;
        }
    }
    // A relative target is relative to the folder that holds the link; both
    // link forms keep it so. A link named after no layer is the user's, and
    // no other form of it is made.
    if (namesLayer)
        GenericFileLink::UpdateLink(folder, linkName, target);
    Str absolute = LinkedFolder(folder, target);
    DerivativeLayers::AddDerivativeLayer(*m_pStack, *this, absolute, linkName, JoinPath(folder, name));
}

void Layer::AddModule(Module& module, std::unique_ptr<FOPModule> made)
{
    if (!m_Modules.insert(&module).second)
        return;
    if (FOPModule* fop = CreateModule(module, std::move(made)))
        m_pStack->AddFopModule(*fop);
}

FOPModule* Layer::CreateModule(Module& module, std::unique_ptr<FOPModule> made)
{
    FOPModule* fop = &CompositionState::Current().GetFeatureModule(module, *this, std::move(made));
    m_FopModules.Add(fop);
    m_FopKeys.Add(&module);
    return fop;
}

bool Layer::HasModule(Module& module) const
{
    return m_Modules.count(&module) != 0;
}

FOPModule* Layer::GetFopModule(TransformedModule& cls) const
{
    for (int i = 0; i < m_FopModules.GetCount(); ++i)
        if (m_FopModules[i] && m_FopModules[i]->GetTransformedClass() == &cls)
            return m_FopModules[i];
    return nullptr;
}

Str const& Layer::GetBindingName() const
{
    return m_pConfig->GetBindingUnitName();
}

bool Layer::LinkDynamic()
{
    return m_pConfig->IsLinkDynamic();
}

bool Layer::ComposeDynamic()
{
    return m_pConfig->IsLoadDynamic();
}

bool Layer::CanCreateDelegation()
{
    return !m_pConfig->IsStatic() && strncmp(m_pConfig->GetLayerName().GetBuffer(), "Meta", 4) != 0;
}

int Layer::GetLocWritten()
{
    int lines = 0;
    for (int i = 0; i < m_FopModules.GetCount(); ++i)
        if (m_FopModules[i])
            lines += m_FopModules[i]->GetLoc();
    return lines;
}

bool Layer::DynamicIfConfig()
{
    if (!m_bDerived)
        return !m_IfConfigName.IsEmpty();
    for (auto* node = m_BaseLayers.GetFirst(); node; node = m_BaseLayers.GetNext(node))
        if (node->GetKey() != this && node->GetKey()->DynamicIfConfig())
            return true;
    return false;
}

void Layer::GetDynamicIfConfigNames(StringArray& names)
{
    if (!m_bDerived) {
        if (!m_IfConfigName.IsEmpty())
            names.Add(m_IfConfigName);
        return;
    }
    for (auto* node = m_BaseLayers.GetFirst(); node; node = m_BaseLayers.GetNext(node))
        if (node->GetKey() != this)
            node->GetKey()->GetDynamicIfConfigNames(names);
}

int Layer::ProcessNonSourceFiles(std::unordered_set<Str const*> const& replaced)
{
    return AppendFile::ProcessNonSourceFiles(*this, replaced);
}

int Layer::ProcessEquationFiles()
{
    return AppendFile::ProcessEquationFiles(*this);
}
