/*
 * Splits a path into folder, name and extension. The folder is made absolute where
 * Directory::MakeAbsPath can, and the extension follows the last '.' after the last separator.
 */
#include "base/FileName.h"

#include "base/Directory.h"
#include "base/File.h"

#include <cstring>

namespace {

// Splits the name after the last separator at its last '.'.
void SplitAt(Str const& path, long sep, Str& name, Str& ext)
{
    name = sep < 0 ? path.GetBuffer() : path.GetBuffer() + sep + 1;
    // For "a/b.tar.gz" the name becomes "b.tar" and the extension "gz"; without a '.' ext is left
    // untouched.
    if (char const* dot = strrchr(name.GetBuffer(), '.')) {
        size_t at = static_cast<size_t>(dot - name.GetBuffer());
        ext = dot + 1;
        name = name.Left(at);
    }
}

} // namespace

FileName::FileName(char const* path)
    : m_Path(path)
{
    long sep = File::LastSeparator(m_Path);
    if (sep > 0)
        m_Dir = m_Path.Left(static_cast<size_t>(sep));
    SplitAt(m_Path, sep, m_Name, m_Ext);

    if (!m_Dir.IsEmpty()) {
        Str absolute = Directory::MakeAbsPath(m_Dir);
        if (!absolute.IsEmpty())
            m_Dir = absolute;
    }
    // A path with no folder still gives "/name" here.
    m_DirAndName = m_Dir + "/" + m_Name;
}

void FileName::SplitName(char const* path, Str& name, Str& ext)
{
    Str const whole(path);
    // SplitAt leaves ext unchanged when there is no '.', so it is emptied first.
    ext = Str();
    SplitAt(whole, File::LastSeparator(whole), name, ext);
}

Str FileName::NameWithExt() const
{
    // The '.' is added even for an empty extension, giving "name.".
    return m_Name + "." + m_Ext;
}

bool FileName::SetFile(FileName const& other, bool overwrite)
{
    // A name already set is kept unless overwrite is true; the parts are copied together so that
    // they match.
    if (!m_Name.IsEmpty() && !overwrite)
        return false;
    m_Name = other.m_Name;
    m_Dir = other.m_Dir;
    m_Ext = other.m_Ext;
    m_Path = other.m_Path;
    m_DirAndName = other.m_DirAndName;
    return true;
}
