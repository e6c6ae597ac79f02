/*
 * Sorts a module's files by extension into a declaration unit and an implementation unit; the
 * first accepted file fixes the module's name and file type. Parsing, the token listener and the
 * edit-time query cover both units, while SaveInfo and PrintDebugInfo use only the declaration
 * unit.
 */
#include "compose/Module.h"

#include "base/Directory.h"
#include "compose/ParseProject.h"

#include <strings.h>

namespace {

// Compares without regard to case, so "H" and "CPP" match "h" and "cpp".
bool ExtIs(char const* extension, char const* kind)
{
    return strcasecmp(extension, kind) == 0;
}

} // namespace

Module::Module(ParseProject& project, Str const& folder, bool numbered)
    : m_Folder(folder), m_Decl(project, numbered), m_Impl(project, numbered), m_FileType(FT_NONE)
{
}

Module::Module(Module& other)
    : m_Name(other.m_Name), m_Folder(other.m_Folder), m_Decl(other.GetProject()), m_Impl(other.GetProject()),
      m_FileType(other.m_FileType)
{
    m_Decl.SetFile(other.m_Decl, true);
    m_Impl.SetFile(other.m_Impl, true);
}

bool Module::AddFile(FileName const& file)
{
    bool accepted = false;
    if (IsDeclFile(file))
        accepted = m_Decl.SetFile(file, false);
    else if (IsImplFile(file))
        accepted = m_Impl.SetFile(file, false);
    if (!accepted)
        return false;
    // Later files leave the name and type set by the first accepted file as they are.
    if (m_Name.IsEmpty())
        m_Name = file.GetName();
    if (m_FileType == FT_NONE)
        m_FileType = GetFileType(file.GetExt());
    return true;
}

bool Module::IsDeclFile(FileName const& file)
{
    char const* ext = file.GetExt();
    return ExtIs(ext, "h") || ExtIs(ext, "ah") || ExtIs(ext, "cs") || ExtIs(ext, "jak") || ExtIs(ext, "java");
}

bool Module::IsImplFile(FileName const& file)
{
    char const* ext = file.GetExt();
    return ExtIs(ext, "cc") || ExtIs(ext, "cpp") || ExtIs(ext, "acc");
}

int Module::GetFileType(char const* extension)
{
    // A null extension yields FT_NONE.
    if (!extension)
        return FT_NONE;
    if (ExtIs(extension, "h") || ExtIs(extension, "cc") || ExtIs(extension, "cpp"))
        return FT_CPP;
    if (ExtIs(extension, "ah") || ExtIs(extension, "acc"))
        return FT_ASPECT;
    if (ExtIs(extension, "cs"))
        return FT_CS;
    if (ExtIs(extension, "jak"))
        return FT_JAK;
    if (ExtIs(extension, "java"))
        return FT_JAVA;
    return FT_NONE;
}

char const* Module::ConvertToImplFileExt(Str const& extension)
{
    if (ExtIs(extension, "ah"))
        return "acc";
    return "cpp";
}

bool Module::Parse(bool verbose)
{
    bool parsed = false;
    if (m_Decl.HasFile())
        parsed = m_Decl.Parse(verbose);
    if (m_Impl.HasFile())
        parsed = m_Impl.Parse(verbose) || parsed;
    return parsed;
}

FileTimeNs Module::GetTimeBeforeEdit() const
{
    FileTimeNs t = 0;
    // 0 means none found yet: with the declaration read at 100 and changed and the implementation
    // read at 80 and unchanged, the result is 100; with both changed, it is 80.
    for (ParseUnit const* unit : {&m_Decl, &m_Impl})
        if (unit->ChangedSinceRead() && (t == 0 || unit->GetReadTime() < t))
            t = unit->GetReadTime();
    return t;
}

Str Module::RelPath(Str const& path) const
{
    return Directory::MakeRelPath(m_Folder, path);
}

ParseUnit* Module::SetTokenListener(CTokenListener* listener)
{
    m_Impl.SetTokenListener(listener);
    // Both units get the listener; the declaration unit's return value is the one passed back.
    return m_Decl.SetTokenListener(listener);
}

int Module::SaveInfo(DiskWriter& writer)
{
    return m_Decl.SaveInfo(writer);
}

void Module::PrintDebugInfo()
{
    m_Decl.PrintDebugInfo();
}
