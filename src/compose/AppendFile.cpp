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

AppendFile::AppendFile(Str const& path) : m_bChanged(false), m_File(path), m_bClosed(false) {}

void AppendFile::UseRecord(bool trust, std::vector<OutputRecord::Source> const& sources)
{
    m_bStamped = true;
    m_bKept = trust && OutputRecord::IsKept(m_File.GetName(), sources);
}

bool AppendFile::Write(char const* data, size_t n)
{
    m_NewContent.append(data, n);
    return true;
}

bool AppendFile::Close()
{
    if (m_bClosed)
        return m_bChanged;
    m_bClosed = true;
    Str const& path = m_File.GetName();
    if (m_bKept) {
        if (OutputRecord::Add(path))
            OutputRecord::KeepAsRecorded(path);
        return false;
    }
    // The old content is read now, one target at a time.
    Str oldContent;
    if (m_File.ReadTime())
        TextFile::GetFileContent(path, oldContent);
    size_t old = oldContent.GetLength();
    m_bChanged = !(old > 0 && m_NewContent.size() == old
                   && memcmp(oldContent.GetBuffer(), m_NewContent.data(), old) == 0);
    // An unchanged target stays as it is, but it is the tool's all the same.
    // A file that cannot be written was reported with its reason.
    bool const ok = !m_bChanged ? OutputRecord::Add(path)
                                : OutputRecord::Write(path, m_NewContent.data(), m_NewContent.size());
    if (ok && m_bStamped && m_bReadAll)
        OutputRecord::Keep(path, m_Sources);
    std::string().swap(m_NewContent);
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

    FileName file(sourcePath);
    Str const& ext = file.GetExt();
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
    FileName file(path);
    Str target = file.NameWithExt();
    // A file the composition writes too would replace the appended code, or
    // be replaced by it; the run is stopped before this, as a rule.
    if (OutputNames const* names = layer.m_pStack->GetOutputNames())
        if (names->Refuse(path, "appended"))
            return;
    AppendFile& out = layer.m_pStack->GetAppendFile(target);
    if (out.IsKept()) {
        Diagnostics::Printf(DiagKind::Progress, DiagFlush::After, "appending file %s\n",
                            ErrorLog::Escape(layer.m_PlainName + "/" + target).GetBuffer());
        return;
    }

    // The status before the read: a file saved meanwhile is read again next
    // run.
    std::string stamp = out.m_bStamped ? OutputRecord::SourceStamp(path) : std::string();
    Str content;
    bool const read = TextFile::GetFileContent(path, content);
    if (!read)
        ErrorLog::OnWarning("could not read from file", path);
    out.m_Sources.push_back({path.GetBuffer(), stamp});
    out.m_bReadAll = out.m_bReadAll && read;

    Str header = GetHeader(path, Config::GetInstance().GetNoLine());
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

bool AppendFile::CopyFile(Layer& layer, Str const& path, bool trust)
{
    FileName file(path);
    Str name = file.NameWithExt();
    Str dest = layer.m_DestDir + "/" + name;
    Diagnostics::Printf(DiagKind::Progress, DiagFlush::After, "copy file %s\n", ErrorLog::Escape(name).GetBuffer());

    // The status before the read: a file saved meanwhile is read again next
    // run.
    std::vector<OutputRecord::Source> sources{{path.GetBuffer(), OutputRecord::SourceStamp(path)}};
    if (trust && OutputRecord::IsKept(dest, sources)) {
        bool const ok = OutputRecord::Add(dest);
        if (ok)
            OutputRecord::KeepAsRecorded(dest);
        return ok;
    }
    Str content;
    bool ok = TextFile::GetFileContent(path, content);
    if (ok) {
        Str old;
        FileStat record;
        if (record.stat(dest) && !record.is_dir() && TextFile::GetFileContent(dest, old)
            && old.GetLength() == content.GetLength()
            && memcmp(old.GetBuffer(), content.GetBuffer(), content.GetLength()) == 0) {
            // An identical copy is left alone, but it is the tool's.
            if (OutputRecord::Add(dest))
                OutputRecord::Keep(dest, sources);
            return true;
        }
        if (!Directory::exists(layer.m_DestDir))
            Directory::CreateRecursive(layer.m_DestDir);
        FileStat source;
        mode_t mode = source.stat(path) ? (source.st_mode & 0777) : 0666;
        // A copy that cannot be written was reported with its reason.
        if (!OutputRecord::Write(dest, content.GetBuffer(), content.GetLength(), mode))
            return false;
        OutputRecord::Keep(dest, sources);
        return true;
    }
    ErrorLog::OnWarning("could not copy file", path);
    return false;
}

int AppendFile::ProcessNonSourceFiles(Layer& layer, std::unordered_set<Str const*> const& replaced, bool trust)
{
    for (int i = 0; i < layer.m_CopyFiles.GetCount(); ++i)
        if (!replaced.count(&layer.m_CopyFiles[i]))
            CopyFile(layer, layer.m_CopyFiles[i], trust);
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
