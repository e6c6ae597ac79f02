/*
 * Registers source folders and lists the entries below them. addPath skips a source that starts
 * with an already registered source text, stores it, then calls traverse, which recurses through
 * SysCall::listdir. Files go to a deduplicated list, folders to their own list, and, with
 * keepInfo, status records to a deque. traverse carries a Chain of device and inode numbers so
 * that it stops at loops and long link chains. The iterate methods walk those lists by position
 * through a regular expression, and isProtected, inPath and isBelow decide folder containment on
 * resolved or lexically normalized absolute paths.
 */
#include "scanner/PathManager.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace Lex {

namespace {

// REG_NOSUB: a match only answers yes or no, which is all match(text, 0) needs.
int const pattern_flags = REG_EXTENDED | REG_NOSUB;
// Longest chain of symbolic links followed in one descent or lookup.
int const max_links = 40;
// First capacity tried for the current folder's path.
unsigned long const path_capacity = 4096;

bool ends_in_slash(std::string const& text)
{
    return !text.empty() && text.back() == '/';
}

// Doubles the buffer while getcwd fails with ERANGE, so a 5000-character path fails at 4096 and
// succeeds at 8192; any other errno gives false.
bool current_folder(std::string& text)
{
    std::vector<char> buf(path_capacity);
    while (!SysCall::getcwd(buf.data(), buf.size(), nullptr)) {
        if (errno != ERANGE)
            return false;
        buf.resize(buf.size() * 2);
    }
    text = buf.data();
    return true;
}

// Drops empty and "." parts of an absolute path and one folder per "..".
std::string normalized(std::string const& path)
{
    std::vector<std::string> parts;
    size_t start = 0;
    // The <= bound also reads the part after the last '/'. For "/a/./b/../c" the parts are "",
    // "a", ".", "b", "..", "c"; "b" is popped, leaving "/a/c". A ".." at the root is dropped, so
    // "/../x" gives "/x".
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        std::string part = path.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string result;
    for (std::string const& part : parts)
        result += "/" + part;
    // No parts left, as for "/" or "/..", means the root.
    return result.empty() ? "/" : result;
}

bool resolved(char const* path, std::string& text)
{
    // With a null buffer realpath allocates the result, which is released with free; it fails for
    // a path that does not exist.
    char* real = ::realpath(path, nullptr);
    if (!real)
        return false;
    text = real;
    std::free(real);
    return true;
}

} // namespace

// ---------------------------------------------------------------- PathInfo

void PathInfo::src(char const* text)
{
    if (!text)
        return;
    m_src = text;
    m_bSrc = true;
}

void PathInfo::dest(char const* text)
{
    m_dest = text ? text : "";
    m_bDest = text != nullptr;
}

// ------------------------------------------------------------ PathIterator

PathIterator::PathIterator(char const* pattern)
    : m_position(0), m_pattern(pattern ? pattern : ".*", pattern_flags)
{
    if (!m_pattern.compiled()) {
        ErrorStream err;
        err.reset();
        m_pattern.comperror(err);
    }
}

void PathIterator::pattern(char const* pattern)
{
    m_pattern.compile(pattern ? pattern : ".*", pattern_flags);
}

// ------------------------------------------------------------- PathManager

// One folder of the current descent, to stop at link chains and loops.
struct PathManager::Chain {
    dev_t dev;
    ino_t ino;
    int links;
    Chain const* parent;
};

PathManager::PathManager(ErrorStream& err)
    : m_err(&err)
{
}

void PathManager::action(PathIterator&) {}

void PathManager::addPath(char const* src, char const* dest, bool recurse, bool keepInfo)
{
    // Without a source nothing is listed; only a destination entry is stored.
    if (!src) {
        if (dest) {
            PathInfo entry;
            entry.dest(addSeparator(dest).c_str());
            m_paths.Add(entry);
        }
        return;
    }
    std::string const text = addSeparator(src);
    // Prefix test over the known source's length; both texts end in '/', so with "/a/b/"
    // registered "/a/b/c/" is skipped but "/a/bc/" is not.
    for (int i = m_paths.GetCount() - 1; i >= 0; --i) {
        char const* known = m_paths[i].src();
        if (known && std::strncmp(text.c_str(), known, std::strlen(known)) == 0)
            return;
    }
    PathInfo entry;
    entry.src(text.c_str());
    if (dest)
        entry.dest(addSeparator(dest).c_str());
    m_paths.Add(entry);

    // The root of the chain holds src's own device and inode, so a link back to src is seen as a
    // loop; when stat fails they stay zero.
    Chain root{0, 0, 0, nullptr};
    FileInfo info{};
    if (SysCall::stat(src, info, nullptr)) {
        root.dev = info.st_dev;
        root.ino = info.st_ino;
    }
    traverse(src, recurse, keepInfo, &root);
}

void PathManager::traverse(char const* path, bool recurse, bool keepInfo, Chain const* chain)
{
    std::string folder(path);
    if (!ends_in_slash(folder))
        folder += '/';
    // Called once per entry; an entry whose status cannot be read is skipped, with stat reporting
    // to m_err.
    bool const listed = SysCall::listdir(
        path,
        [&](char const* name, bool) {
            std::string full = folder + name;
            FileInfo info{};
            if (!SysCall::stat(full.c_str(), info, m_err))
                return;
            if (keepInfo)
                m_infos.push_back(info);
            if (!info.is_folder()) {
                addFile(Filename(full.c_str()));
                return;
            }
            m_dirs.Add(Filename(full.c_str()));
            if (!recurse)
                return;
            // A link to a folder of the current descent would list it again
            // without end; long link chains are not followed either.
            std::string target;
            // readlink succeeds only for a symbolic link, so links counts the links on the way
            // down from src; the loop test compares this folder with every ancestor in the chain.
            Chain next{info.st_dev, info.st_ino,
                       chain->links + (SysCall::readlink(full.c_str(), target, nullptr) ? 1 : 0), chain};
            bool loop = false;
            for (Chain const* c = chain; c && !loop; c = c->parent)
                loop = c->dev == next.dev && c->ino == next.ino;
            if (!loop && next.links <= max_links)
                traverse(full.c_str(), recurse, keepInfo, &next);
        },
        m_err);
    if (!listed)
        *m_err << sev_error << "Couldn't open directory `" << path << "'." << Lex::endMessage;
}

void PathManager::addFile(Filename const& file)
{
    // Linear search, so a file reached twice (through a link, say) is listed once.
    for (int i = 0; i < m_files.GetCount(); ++i)
        if (m_files[i] == file)
            return;
    m_files.Add(file);
}

char const* PathManager::iterate(PathIterator& it) const
{
    // Resumes at the stored position and stores the one after the match. At the end the position
    // drops to 0, so the following call starts a new round.
    for (int i = it.m_position; i < m_files.GetCount(); ++i) {
        if (it.m_pattern.match(m_files[i].name(), 0)) {
            it.m_file = m_files[i];
            it.m_position = i + 1;
            return m_files[i].name();
        }
    }
    it.m_position = 0;
    return nullptr;
}

char const* PathManager::iterate_dirs(PathIterator& it) const
{
    for (int i = it.m_position; i < m_dirs.GetCount(); ++i) {
        if (it.m_pattern.match(m_dirs[i].name(), 0)) {
            it.m_file = m_dirs[i];
            it.m_position = i + 1;
            return m_dirs[i].name();
        }
    }
    it.m_position = 0;
    return nullptr;
}

FileInfo const* PathManager::iterate(FileInfoIterator& it) const
{
    // Pointers into the deque stay valid while further records are pushed at its back.
    if (size_t(it.m_position) < m_infos.size()) {
        it.m_info = &m_infos[size_t(it.m_position++)];
        return it.m_info;
    }
    it.m_position = 0;
    return nullptr;
}

void PathManager::glob(char const* pattern)
{
    PathIterator it(pattern);
    while (iterate(it))
        action(it);
}

void PathManager::setDest(char const* src, char const* dest)
{
    if (!src)
        return;
    for (int i = m_paths.GetCount() - 1; i >= 0; --i) {
        char const* known = m_paths[i].src();
        if (known && std::strcmp(known, src) == 0) {
            m_paths[i].dest(dest ? addSeparator(dest).c_str() : nullptr);
            return;
        }
    }
}

void PathManager::protect(char const* pattern)
{
    if (pattern)
        m_protect.emplace_back(pattern, pattern_flags);
}

bool PathManager::isProtected(char const* file) const
{
    if (!file)
        return false;
    // Newest patterns are tried first; any match makes the file protected, and otherwise it is
    // protected only when it lies below no source folder.
    for (size_t i = m_protect.size(); i-- > 0;)
        if (m_protect[i].match(file, 0))
            return true;
    return !isBelow(file);
}

bool PathManager::isBelow(char const* file) const
{
    return inPath(file, nullptr);
}

bool PathManager::inPath(char const* file, Filename* out) const
{
    if (!file)
        return false;
    std::string current(file);
    // Tests the current text against every source, then follows one link step. After max_links
    // steps it gives up, so out may receive a link target rather than file itself.
    for (int links = 0;; ++links) {
        for (int i = 0; i < m_paths.GetCount(); ++i) {
            char const* src = m_paths[i].src();
            if (src && isBelow(current.c_str(), src)) {
                if (out)
                    out->name(current.c_str());
                return true;
            }
        }
        std::string target;
        if (links == max_links || !SysCall::readlink(current.c_str(), target, nullptr))
            return false;
        current = SysCall::linkedPath(current, target);
    }
}

bool PathManager::isBelow(char const* file, char const* folder) const
{
    if (!file || !folder)
        return false;
    std::string fileText;
    // A file that cannot be resolved, such as one not yet created, is made absolute against the
    // current folder and normalized by text; the folder, by contrast, must resolve.
    if (!resolved(file, fileText)) {
        std::string joined;
        if (file[0] == '/') {
            joined = file;
        } else {
            if (!current_folder(joined))
                return false;
            joined += '/';
            joined += file;
        }
        fileText = normalized(joined);
    }
    std::string folderText;
    if (!resolved(folder, folderText))
        return false;
    // For the root, realpath gives "/", which becomes "": the prefix test then passes, and
    // fileText[0] is '/', so every absolute file lies below it.
    if (ends_in_slash(folderText))
        folderText.pop_back();
    // The folder must end where a folder of the file ends: /a/bc is not in /a/b.
    return fileText.compare(0, folderText.size(), folderText) == 0
        && (fileText.size() == folderText.size() || fileText[folderText.size()] == '/');
}

std::string PathManager::addSeparator(char const* text)
{
    std::string result = text ? text : "";
    if (!ends_in_slash(result))
        result += '/';
    return result;
}

void PathManager::join(PathManager& other)
{
    // The count is read once, so entries that addPath appends while other is this manager are not
    // visited again.
    int paths = other.m_paths.GetCount();
    for (int i = 0; i < paths; ++i) {
        // Copies: addPath may grow this manager's list, which may be other's.
        PathInfo entry(other.m_paths[i]);
        addPath(entry.src(), entry.dest(), true, false);
    }
    // By index: other may be this manager.
    size_t const patterns = other.m_protect.size();
    for (size_t i = 0; i < patterns; ++i)
        m_protect.push_back(RegComp(other.m_protect[i]));
}

void PathManager::configure(std::vector<Option> const& options)
{
    std::string src, dest;
    bool hasSrc = false, hasDest = false;
    // Pairs sources with destinations in order: a repeated -p flushes the pending source with any
    // pending destination, and a repeated -d does the same with the roles swapped. For "-p a -d x
    // -p b", reading b calls addPath(a, x), and the end calls addPath(b, null); for "-d x -d y",
    // reading y registers x as a bare destination.
    for (Option const& option : options) {
        if (option.args.size() != 1)
            continue;
        std::string const& arg = option.args[0];
        if (option.name == "-w") {
            protect(arg.c_str());
        } else if (option.name == "-p") {
            if (hasSrc) {
                addPath(src.c_str(), hasDest ? dest.c_str() : nullptr, true, false);
                hasDest = false;
            }
            src = arg;
            hasSrc = true;
        } else if (option.name == "-d") {
            if (hasDest) {
                addPath(hasSrc ? src.c_str() : nullptr, dest.c_str(), true, false);
                hasSrc = false;
            }
            dest = arg;
            hasDest = true;
        }
    }
    if (hasSrc || hasDest)
        addPath(hasSrc ? src.c_str() : nullptr, hasDest ? dest.c_str() : nullptr, true, false);
}

} // namespace Lex
