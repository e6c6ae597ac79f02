#include "compose/AppendFile.h"

#include "base/Config.h"
#include "base/Diagnostics.h"
#include "base/Directory.h"
#include "base/ErrorLog.h"
#include "base/FileName.h"
#include "base/OutputRecord.h"
#include "base/StrConvert.h"
#include "base/TextFile.h"
#include "compose/Layer.h"
#include "compose/LayerStack.h"
#include "compose/OutputNames.h"

#include <cstring>
#include <strings.h>

namespace {

bool ExtIn(char const* ext, char const* const* list)
{
    for (; *list; ++list)
        if (strcasecmp(ext, *list) == 0)
            return true;
    return false;
}

} // namespace

AppendFile::AppendFile(Str const& path) : m_bChanged(false), m_File(path), m_bClosed(false)
{
    if (m_File.ReadTime())
        TextFile::GetFileContent(path, m_OldContent);
}

bool AppendFile::Write(char const* data, size_t n)
{
    if (m_bSame) {
        if (n <= m_OldContent.GetLength() - m_SameLength
            && memcmp(m_OldContent.GetBuffer() + m_SameLength, data, n) == 0) {
            m_SameLength += n;
            return true;
        }
        // The new content departs from the old: its equal start is copied
        // out, and the old content is no longer needed.
        m_bSame = false;
        m_NewContent.assign(m_OldContent.GetBuffer(), m_SameLength);
        m_OldContent = Str();
    }
    m_NewContent.append(data, n);
    return true;
}

bool AppendFile::Close()
{
    if (m_bClosed)
        return m_bChanged;
    m_bClosed = true;
    // Content that never departed from the old one is the same when it is
    // as long and not empty; a shorter one is the old content's start.
    size_t const old = m_OldContent.GetLength();
    m_bChanged = !(m_bSame && old > 0 && m_SameLength == old);
    Str const& path = m_File.GetName();
    // An unchanged target stays as it is, but it is the tool's all the same.
    // A file that cannot be written was reported with its reason.
    if (!m_bChanged)
        OutputRecord::Add(path);
    else if (m_bSame)
        OutputRecord::Write(path, m_OldContent.GetBuffer(), m_SameLength);
    else
        OutputRecord::Write(path, m_NewContent.data(), m_NewContent.size());
    return m_bChanged;
}

Str AppendFile::GetBaseName() const
{
    Str name = File::ExtractFileName(m_File.GetName());
    if (char const* dot = strrchr(name, '.'))
        return name.Left(static_cast<size_t>(dot - name.GetBuffer()));
    return name;
}

Str AppendFile::GetHeader(Str const& sourcePath, bool noLine)
{
    static char const* const code[] = {"cpp", "cc", "c", "h", "hpp", nullptr};
    static char const* const make[] = {"mk", nullptr};
    static char const* const resource[] = {"rc", "rc2", "rcinc", nullptr};

    Str name;
    Str ext;
    FileName::SplitName(sourcePath, name, ext);
    char const* marker;
    if (ExtIn(ext, code))
        marker = noLine ? "//" : "";
    else if (ExtIn(ext, make))
        marker = noLine ? "# src: //" : "# src: ";
    else if (ExtIn(ext, resource))
        marker = "//";
    else if (strcasecmp(ext, "equation") == 0 && !noLine)
        // A comment to the equation's reader, which tells a mistake of the
        // joined file at the line of the layer's own file.
        marker = "";
    else
        return Str();

    Str header;
    // The equation's reader takes the name between the quotes as it is; a
    // compiler reads it as a string literal.
    Str path = sourcePath;
    path.Replace("\\", "/");
    if (strcasecmp(ext, "equation") != 0)
        path = StrConvert::EscapeQuoted(path.GetBuffer());
    header.Format("\n%s#line 1 \"%s\"\n", marker, path.GetBuffer());
    return header;
}

void AppendFile::AppendFileData(Layer& layer, Str const& path)
{
    Str name;
    Str ext;
    FileName::SplitName(path, name, ext);
    Str const target = name + "." + ext;
    // A file the composition writes too would replace the appended code, or
    // be replaced by it; the run is stopped before this, as a rule.
    if (OutputNames const* names = layer.m_pStack->GetOutputNames())
        if (names->Refuse(path, "appended"))
            return;
    AppendFile& out = layer.m_pStack->GetAppendFile(target);

    // A plain header was read when its layer was listed.
    Str content;
    auto read = layer.m_ReadAppendSources.find(std::string(path.GetBuffer(), path.GetLength()));
    if (read != layer.m_ReadAppendSources.end()) {
        content = std::move(read->second);
        layer.m_ReadAppendSources.erase(read);
    } else if (!TextFile::GetFileContent(path, content)) {
        ErrorLog::OnWarning("could not read from file", path);
    }

    Str header = GetHeader(path, layer.m_pStack->GetConfig().GetNoLine());
    out.Write(header.GetBuffer(), header.GetLength());
    Diagnostics::Printf(DiagKind::Progress, DiagFlush::After, "appending file %s\n",
                        ErrorLog::Escape(layer.m_PlainName + "/" + target).GetBuffer());
    // A byte-order mark opening the file goes with the file's start: behind
    // the line directive, or amid the pieces before, a compiler reads it as
    // a stray character.
    char const* data = content.GetBuffer();
    size_t length = content.GetLength();
    if (!header.IsEmpty() && length >= 3 && memcmp(data, "\xEF\xBB\xBF", 3) == 0) {
        data += 3;
        length -= 3;
    }
    out.Write(data, length);
}

bool AppendFile::CopyFile(Layer& layer, Str const& path)
{
    FileName file(path);
    Str name = file.NameWithExt();
    Str dest = layer.m_DestDir + "/" + name;
    Diagnostics::Printf(DiagKind::Progress, DiagFlush::After, "copy file %s\n", ErrorLog::Escape(name).GetBuffer());

    Str content;
    bool ok = TextFile::GetFileContent(path, content);
    if (ok) {
        Str old;
        FileStat record;
        if (record.stat(dest) && !record.is_dir() && TextFile::GetFileContent(dest, old)
            && old.GetLength() == content.GetLength()
            && memcmp(old.GetBuffer(), content.GetBuffer(), content.GetLength()) == 0) {
            // An identical copy is left alone, but it is the tool's.
            OutputRecord::Add(dest);
            return true;
        }
        if (!Directory::exists(layer.m_DestDir))
            Directory::CreateRecursive(layer.m_DestDir);
        FileStat source;
        mode_t mode = source.stat(path) ? (source.st_mode & 0777) : 0666;
        // A copy that cannot be written was reported with its reason.
        return OutputRecord::Write(dest, content.GetBuffer(), content.GetLength(), mode);
    }
    ErrorLog::OnWarning("could not copy file", path);
    return false;
}

int AppendFile::ProcessNonSourceFiles(Layer& layer, std::unordered_set<Str const*> const& replaced)
{
    for (int i = 0; i < layer.m_CopyFiles.GetCount(); ++i)
        if (!replaced.count(&layer.m_CopyFiles[i]))
            CopyFile(layer, layer.m_CopyFiles[i]);
    for (int i = 0; i < layer.m_AppendSources.GetCount(); ++i)
        AppendFileData(layer, layer.m_AppendSources[i]);
    return layer.m_AppendSources.GetCount();
}

int AppendFile::ProcessEquationFiles(Layer& layer)
{
    for (int i = 0; i < layer.m_EquationFiles.GetCount(); ++i)
        AppendFileData(layer, layer.m_EquationFiles[i]);
    return layer.m_EquationFiles.GetCount();
}
