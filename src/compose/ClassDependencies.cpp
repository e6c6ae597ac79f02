#include "compose/ClassDependencies.h"

#include "base/Diagnostics.h"
#include "base/DiskInterface.h"
#include "base/ErrorLog.h"
#include "base/OutputRecord.h"
#include "base/TextFile.h"
#include "compose/FOPModule.h"
#include "compose/HeaderReach.h"
#include "compose/LayerStack.h"
#include "compose/Module.h"
#include "compose/TransformedModule.h"

#include <cctype>
#include <cstring>
#include <map>
#include <set>
#include <string>

namespace {

// Prefixes of the dependency file's lines. "src:" lines give the module
// files the class was composed from, "mixin:<class>:" lines the files of the
// mixin copies, "access:" lines the classes the class accesses in the
// class-access graph, "bind:<class>:<state>" lines the binding states the
// outputs were written for, "class:" and "failed:" lines the included names
// that were composed classes, or classes that failed to compose. A class
// composed per binding unit has a "units:" line and one "unit:" line for
// each thing it gave the product line's generated classes.
char const DeclPrefix[] = "decl:";
char const ImplPrefix[] = "impl:";
char const SourcePrefix[] = "src:";
char const MixinPrefix[] = "mixin:";
char const ForwardPrefix[] = "fwd:";
char const AccessPrefix[] = "access:";
char const BindingPrefix[] = "bind:";
char const StampPrefix[] = "stamp:";
char const ClassPrefix[] = "class:";
char const FailedPrefix[] = "failed:";
char const UnitsPrefix[] = "units:";
char const UnitPrefix[] = "unit:";

// "<modification time in ns>:<size>", as a "stamp:" line gives them.
Str StampText(FileTimeNs t, long long size)
{
    Str text;
    text.Format("%lld:%lld", t, size);
    return text;
}

// The stamp of a file no module of the run lists; empty when the file
// cannot be examined.
Str StampOnDisk(char const* path)
{
    Lex::FileInfo info;
    if (!DiskInterface::Get().Stat(path, info, nullptr))
        return Str();
    return StampText(info.mod_time_ns(), info.st_size);
}

// The files of a module with their stamps now; an unreadable file gets an
// empty stamp.
template <typename Visit>
void ForEachModuleFile(FOPModule& module, Visit visit)
{
    for (ParseUnit const* unit : {&module.GetModule()->GetDecl(), &module.GetModule()->GetImpl()}) {
        if (!unit->HasFile())
            continue;
        FileTimeNs t = 0;
        long long size = 0;
        visit(unit->GetPath(), unit->GetStamp(t, size) ? StampText(t, size) : Str());
    }
}

bool StartsWith(Str const& text, char const* prefix)
{
    return std::strncmp(text.GetBuffer(), prefix, std::strlen(prefix)) == 0;
}


bool SameLists(StringArray const& a, StringArray const& b)
{
    if (a.GetCount() != b.GetCount())
        return false;
    for (int i = 0; i < a.GetCount(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

bool ContainsString(StringArray const& list, Str const& text)
{
    for (int i = 0; i < list.GetCount(); ++i)
        if (list[i] == text)
            return true;
    return false;
}

} // namespace

char const ClassDependencies::PlainBinding[] = "j";

ClassDependencies::ClassDependencies(TransformedModule& owner) : m_Owner(owner) {}

ClassDependencies::~ClassDependencies() = default;

void ClassDependencies::Load(Str const& path)
{
    StringArray lines;
    if (!TextFile::GetFileContent(path, lines))
        return;
    for (int i = 0; i < lines.GetCount(); ++i) {
        Str line = lines[i];
        // The text after the last line end loses its "\r" characters too.
        size_t length = line.GetLength();
        while (length > 0 && line.GetBuffer()[length - 1] == '\r')
            --length;
        if (length < line.GetLength())
            line.SetData(lines[i].GetBuffer(), length);
        if (line.IsEmpty())
            continue;
        if (StartsWith(line, ImplPrefix)) {
            m_ImplDependencies.Add(line.GetBuffer() + std::strlen(ImplPrefix));
        } else if (StartsWith(line, DeclPrefix)) {
            m_DeclDependencies.Add(line.GetBuffer() + std::strlen(DeclPrefix));
        } else if (StartsWith(line, SourcePrefix)) {
            m_bHasSourceRecord = true;
            m_RecordedSources.Add(line.GetBuffer() + std::strlen(SourcePrefix));
        } else if (StartsWith(line, ClassPrefix)) {
            m_RecordedClasses.Add(line.GetBuffer() + std::strlen(ClassPrefix));
        } else if (StartsWith(line, FailedPrefix)) {
            m_RecordedFailedClasses.Add(line.GetBuffer() + std::strlen(FailedPrefix));
        } else if (StartsWith(line, StampPrefix)) {
            // The path follows the second colon.
            char const* rest = line.GetBuffer() + std::strlen(StampPrefix);
            char const* colon = std::strchr(rest, ':');
            colon = colon ? std::strchr(colon + 1, ':') : nullptr;
            if (!colon)
                continue;
            Str stamp;
            stamp.SetData(rest, static_cast<size_t>(colon - rest));
            m_RecordedStamps[colon + 1] = stamp;
        } else if (StartsWith(line, ForwardPrefix)) {
            m_RecordedForward = line.GetBuffer() + std::strlen(ForwardPrefix);
        } else if (StartsWith(line, AccessPrefix)) {
            m_RecordedAccesses.Add(line.GetBuffer() + std::strlen(AccessPrefix));
        } else if (StartsWith(line, BindingPrefix)) {
            char const* rest = line.GetBuffer() + std::strlen(BindingPrefix);
            char const* colon = std::strrchr(rest, ':');
            if (!colon)
                continue;
            Str name;
            name.SetData(rest, static_cast<size_t>(colon - rest));
            m_RecordedBindings[name] = colon + 1;
        } else if (StartsWith(line, UnitsPrefix)) {
            m_bHasUnitRecord = true;
        } else if (StartsWith(line, UnitPrefix)) {
            m_RecordedUnitLines.Add(line.GetBuffer() + std::strlen(UnitPrefix));
        } else if (StartsWith(line, MixinPrefix)) {
            char const* rest = line.GetBuffer() + std::strlen(MixinPrefix);
            char const* colon = std::strchr(rest, ':');
            if (!colon)
                continue;
            Str name;
            name.SetData(rest, static_cast<size_t>(colon - rest));
            m_RecordedMixins[name].Add(colon + 1);
        } else {
            m_DeclDependencies.Add(line);
        }
    }
}

void ClassDependencies::Save(Str const& path)
{
    Str text;
    for (auto* entry = m_DeclDependencies.GetFirst(); entry; entry = m_DeclDependencies.GetNext(entry))
        if (entry->GetKey() != m_Owner.GetName())
            text += DeclPrefix + entry->GetKey() + "\n";
    for (auto* entry = m_ImplDependencies.GetFirst(); entry; entry = m_ImplDependencies.GetNext(entry))
        if (entry->GetKey() != m_Owner.GetName())
            text += ImplPrefix + entry->GetKey() + "\n";
    // The names that the outputs include as composed classes: when one of
    // them comes or goes, the outputs are written otherwise.
    LayerStack& stack = *m_Owner.GetLayerStack();
    StringSet included;
    for (StringSet* names : {&m_DeclDependencies, &m_ImplDependencies})
        for (auto* entry = names->GetFirst(); entry; entry = names->GetNext(entry))
            if (entry->GetKey() != m_Owner.GetName() && !included.Contains(entry->GetKey())) {
                bool composed = stack.IncludesComposedClass(entry->GetKey());
                if (!composed && !stack.NamesClass(entry->GetKey()))
                    continue;
                included.Add(entry->GetKey());
                text += (composed ? ClassPrefix : FailedPrefix) + entry->GetKey() + "\n";
            }
    Array<FOPModule*>& modules = m_Owner.GetModules();
    for (int i = 0; i < modules.GetCount(); ++i) {
        FOPModule* module = modules[i];
        if (module->IsMixin())
            text += MixinPrefix + module->GetMixinName() + ":" + module->GetSourcePath() + "\n";
        else
            text += SourcePrefix + module->GetSourcePath() + "\n";
    }
    // The time and size of every module file as this run listed it: a file
    // that differs next time, older or newer, was edited.
    StringSet stamped;
    for (int i = 0; i < modules.GetCount(); ++i)
        ForEachModuleFile(*modules[i], [&](Str const& file, Str const& stamp) {
            if (!stamp.IsEmpty() && !stamped.Contains(file)) {
                stamped.Add(file);
                text += StampPrefix + stamp + ":" + file + "\n";
            }
        });
    Str forward = m_Owner.GetForwardDeclaration();
    if (!forward.IsEmpty())
        text += ForwardPrefix + forward + "\n";
    // The accesses matter only where a class is delegated dynamically. The
    // lines are sorted: the graph's sets are ordered by address.
    std::set<std::string> accessed;
    std::map<std::string, TransformedModule*> bound;
    bound[m_Owner.GetName().GetBuffer()] = &m_Owner;
    Set<TransformedModule*> const& accesses = m_Owner.GetAccessNode().GetAccessed();
    for (auto* entry = accesses.GetFirst(); entry; entry = accesses.GetNext(entry)) {
        TransformedModule* cls = entry->GetKey();
        accessed.insert(cls->GetName().GetBuffer());
        bound[cls->GetName().GetBuffer()] = cls;
    }
    for (StringSet* names : {&m_DeclDependencies, &m_ImplDependencies})
        for (auto* entry = names->GetFirst(); entry; entry = names->GetNext(entry))
            if (TransformedModule* cls = m_Owner.GetLayerStack()->GetModule(entry->GetKey()))
                bound[cls->GetName().GetBuffer()] = cls;
    if (m_Owner.GetLayerStack()->HasDynamicLayer())
        for (std::string const& name : accessed)
            text += AccessPrefix + Str(name.c_str()) + "\n";
    for (auto const& entry : bound) {
        Str state = entry.second->GetBindingState();
        if (state != PlainBinding)
            text += BindingPrefix + Str(entry.first.c_str()) + ":" + state + "\n";
    }
    if (m_Owner.GetScheme().IsPerUnit()) {
        text += UnitsPrefix;
        text += "\n";
        for (int i = 0; i < m_UnitLines.GetCount(); ++i)
            text += UnitPrefix + m_UnitLines[i] + "\n";
    }
    if (text.IsEmpty())
        return;
    // A file that cannot be written (reported with its reason) leaves the
    // last run's record in place. Files are written in the run's order, also
    // those of a class written on a helper thread.
    DiagnosticsBuffer::InOrder([path, text] { OutputRecord::Write(path, text.GetBuffer(), text.GetLength()); });
}

void ClassDependencies::ResetDependencies()
{
    m_DeclDependencies.RemoveAll();
    m_ImplDependencies.RemoveAll();
}

bool ClassDependencies::DependensOnChangedModule()
{
    if (!m_Owner.HasOutDir())
        return false;
    if (m_Owner.GetFirstModule() && m_Owner.GetFirstModule()->GetFileType() == Module::FT_JAK)
        return false;
    // The include graph is walked once for the run, also when no output
    // changed, so that a recursive dependency is reported as in any other run.
    LayerStack& stack = *m_Owner.GetLayerStack();
    HeaderReach const& reach = stack.GetHeaderReach(&m_Owner);
    if (!stack.IsAnyOutputChanged())
        return false;
    for (auto* entry = m_ImplDependencies.GetFirst(); entry; entry = m_ImplDependencies.GetNext(entry)) {
        TransformedModule* cls = stack.GetModule(entry->GetKey());
        if (cls && cls != &m_Owner && (cls->HasOutputChanged(true) || reach.ReachesChanged(*cls)))
            return true;
    }
    return reach.ReachesChanged(m_Owner);
}

bool ClassDependencies::Depends(Str const& name)
{
    return m_DeclDependencies.Contains(name) || m_ImplDependencies.Contains(name);
}

bool ClassDependencies::HasModuleSetChanged()
{
    if (!m_bHasSourceRecord)
        return true;
    StringArray current;
    m_Owner.GetSourcePaths(current);
    if (!SameLists(current, m_RecordedSources))
        return true;
    // Each mixin class must still consist of the files its copies were
    // made from.
    for (auto* entry = m_RecordedMixins.GetFirst(); entry; entry = m_RecordedMixins.GetNext(entry)) {
        auto* found = m_Owner.GetLayerStack()->GetComposedClasses().Find(entry->GetKey());
        if (!found)
            return true;
        StringArray mixinPaths;
        found->GetValue()->GetSourcePaths(mixinPaths);
        StringArray const& recorded = entry->GetValue();
        for (int i = 0; i < mixinPaths.GetCount(); ++i)
            if (!ContainsString(recorded, mixinPaths[i]))
                return true;
        for (int i = 0; i < recorded.GetCount(); ++i)
            if (!ContainsString(mixinPaths, recorded[i]))
                return true;
    }
    return false;
}

bool ClassDependencies::HaveIncludedClassesChanged()
{
    LayerStack& stack = *m_Owner.GetLayerStack();
    for (StringSet* names : {&m_DeclDependencies, &m_ImplDependencies})
        for (auto* entry = names->GetFirst(); entry; entry = names->GetNext(entry))
            if (entry->GetKey() != m_Owner.GetName() &&
                (stack.IncludesComposedClass(entry->GetKey()) != m_RecordedClasses.Contains(entry->GetKey()) ||
                 (m_RecordedFailedClasses.Contains(entry->GetKey()) && !stack.NamesClass(entry->GetKey()))))
                return true;
    return false;
}

bool ClassDependencies::MentionsAny(StringSet const& names)
{
    StringArray files;
    Array<FOPModule*>& modules = m_Owner.GetModules();
    for (int i = 0; i < modules.GetCount(); ++i)
        ForEachModuleFile(*modules[i], [&](Str const& file, Str const&) { files.Add(file); });
    for (auto* entry = m_RecordedMixins.GetFirst(); entry; entry = m_RecordedMixins.GetNext(entry))
        for (int i = 0; i < entry->GetValue().GetCount(); ++i)
            files.Add(entry->GetValue()[i]);
    auto isWordChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    for (int i = 0; i < files.GetCount(); ++i) {
        Str text;
        // What cannot be read is composed again, and reported then.
        if (!TextFile::GetFileContent(files[i], text))
            return true;
        // Every word, also in comments and strings: a word too many only
        // costs a composition that comes out the same.
        char const* p = text.GetBuffer();
        char const* end = p + text.GetLength();
        while (p < end) {
            if (!isWordChar(*p)) {
                ++p;
                continue;
            }
            char const* start = p;
            while (p < end && isWordChar(*p))
                ++p;
            Str word;
            word.SetData(start, static_cast<size_t>(p - start));
            if (names.Contains(word))
                return true;
        }
    }
    return false;
}

bool ClassDependencies::HaveFilesChanged()
{
    // A record without stamps, of an older version of the tool, tells
    // nothing of the files.
    if (m_RecordedStamps.GetCount() == 0)
        return true;
    StringSet seen;
    bool changed = false;
    Array<FOPModule*>& modules = m_Owner.GetModules();
    for (int i = 0; i < modules.GetCount() && !changed; ++i)
        ForEachModuleFile(*modules[i], [&](Str const& file, Str const& stamp) {
            auto* recorded = m_RecordedStamps.Find(file);
            changed = changed || !recorded || stamp.IsEmpty() || recorded->GetValue() != stamp;
            seen.Add(file);
        });
    // The files of the mixin copies made last run.
    for (auto* entry = m_RecordedStamps.GetFirst(); entry && !changed; entry = m_RecordedStamps.GetNext(entry))
        if (!seen.Contains(entry->GetKey()))
            changed = StampOnDisk(entry->GetKey()) != entry->GetValue();
    return changed;
}

bool ClassDependencies::HasBindingStateChanged()
{
    auto differs = [this](TransformedModule* cls) {
        auto* recorded = m_RecordedBindings.Find(cls->GetName());
        return cls->GetBindingState() != (recorded ? recorded->GetValue().GetBuffer() : PlainBinding);
    };
    if (differs(&m_Owner))
        return true;
    for (int i = 0; i < m_RecordedAccesses.GetCount(); ++i) {
        TransformedModule* cls = m_Owner.GetLayerStack()->GetModule(m_RecordedAccesses[i]);
        if (!cls || differs(cls))
            return true;
    }
    for (StringSet* names : {&m_DeclDependencies, &m_ImplDependencies})
        for (auto* entry = names->GetFirst(); entry; entry = names->GetNext(entry))
            if (TransformedModule* cls = m_Owner.GetLayerStack()->GetModule(entry->GetKey()))
                if (differs(cls))
                    return true;
    // A class recorded as bound otherwise that is gone.
    for (auto* entry = m_RecordedBindings.GetFirst(); entry; entry = m_RecordedBindings.GetNext(entry))
        if (!m_Owner.GetLayerStack()->GetModule(entry->GetKey()))
            return true;
    return false;
}

void ClassDependencies::StoreRecordedAccesses()
{
    for (int i = 0; i < m_RecordedAccesses.GetCount(); ++i)
        m_Owner.StoreClassAccess(m_Owner.GetLayerStack()->GetModule(m_RecordedAccesses[i]));
}
