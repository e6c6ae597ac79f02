#include "compose/SourceFiles.h"

#include "base/Directory.h"
#include "base/DiskInterface.h"
#include "base/File.h"
#include "compose/CompositionState.h"
#include "compose/FOPModule.h"
#include "compose/Layer.h"

#include <cstring>
#include <sys/stat.h>

namespace {

// The key of a path: its folder made absolute with the name appended, or the
// real path when the name is a link (or not a plain name); empty when
// nothing is there.
Str FileKey(char const* path, bool regular = false)
{
    char const* slash = path ? strrchr(path, '/') : nullptr;
    char const* name = slash ? slash + 1 : nullptr;
    if (!slash || slash == path || !*name || strcmp(name, ".") == 0 || strcmp(name, "..") == 0)
        return File::RealPath(path);
    struct stat own;
    if (!regular) {
        // A path without status has no real path either.
        if (!DiskInterface::Get().LinkStat(path, own))
            return Str();
        if (S_ISLNK(own.st_mode))
            return File::RealPath(path);
    }
    Str folder = Directory::MakeAbsPath(Str(path).Left(static_cast<size_t>(slash - path)));
    if (folder.IsEmpty())
        return File::RealPath(path);
    if (folder != "/")
        folder += "/";
    return folder + name;
}

} // namespace

SourceFiles& SourceFiles::Current()
{
    return CompositionState::Current().GetSourceFiles();
}

void SourceFiles::Register()
{
    auto const& all = CompositionState::Current().GetFeatureModules();
    int const count = all.GetCount();
    if (count == m_RegisteredModules.load(std::memory_order_acquire))
        return;
    std::lock_guard<std::mutex> hold(m_Lock);
    if (count == m_RegisteredModules.load(std::memory_order_relaxed))
        return;
    // The layers' listings name most module files first, with what they
    // know of them; a path is entered once.
    Set<Layer*, Layer*> layers;
    StringSet added;
    added.SetIndexed();
    auto add = [this, &added](char const* path, bool regular) {
        if (!path || added.Contains(path))
            return;
        added.Add(path);
        Add(path, regular);
    };
    for (auto* node = all.GetFirst(); node; node = all.GetNext(node)) {
        FOPModule* module = node->GetValue().get();
        if (!module)
            continue;
        Layer* layer = module->GetLayer();
        if (layer && !layers.Contains(layer)) {
            layers.Add(layer);
            for (int i = 0; i < layer->m_ModuleFiles.GetCount(); ++i)
                add(layer->m_ModuleFiles[i], i < layer->m_ModuleRegular.GetCount() && layer->m_ModuleRegular[i]);
            for (int i = 0; i < layer->m_AppendSources.GetCount(); ++i)
                add(layer->m_AppendSources[i], false);
        }
        add(module->GetSourcePath(), false);
    }
    m_RegisteredModules.store(count, std::memory_order_release);
}

void SourceFiles::Add(char const* path, bool regular)
{
    Str key = FileKey(path, regular);
    // Every module file of the run is entered, tens of thousands in a large
    // product line; the set is only looked up, never walked. The index keeps
    // a look-up at one probe however many there are.
    m_Keys.InitBuckets(16381);
    m_Keys.SetIndexed();
    if (!key.IsEmpty())
        m_Keys.Add(key);
}

bool SourceFiles::Contains(char const* path)
{
    // Nothing at the path is no source file: the sources are entered when
    // a path that is there is first asked about.
    Str key = FileKey(path);
    if (key.IsEmpty())
        return false;
    Register();
    return m_Keys.GetCount() != 0 && m_Keys.Contains(key);
}

void SourceFiles::Clear()
{
    m_Keys.RemoveAll();
}
