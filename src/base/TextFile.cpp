/*
 * Reads and writes whole files through DiskInterface, keeping the content in one Str beside its
 * file name. Save opens a writer, writes the content by its stored length and closes it, so a
 * failed close also fails the save. The static helpers each use a temporary TextFile for one call.
 */
#include "base/TextFile.h"

#include "base/DiskInterface.h"

#include <cstring>
#include <memory>

bool TextFile::Load()
{
    return DiskInterface::Get().ReadFile(m_FileName, m_Content);
}

bool TextFile::Load(char const* path)
{
    m_FileName = path;
    return Load();
}

bool TextFile::Save(bool create, bool)
{
    std::unique_ptr<DiskWriter> writer =
        DiskInterface::Get().OpenWriter(m_FileName, create ? DiskOpen::Truncate : DiskOpen::Rewrite);
    if (!writer)
        return false;
    bool ok = writer->Write(m_Content.GetBuffer(), m_Content.GetLength());
    // Some file systems report a full disk only here.
    return writer->Close() && ok;
}

bool TextFile::Save(char const* text, bool create, bool truncate)
{
    m_Content = text;
    return Save(create, truncate);
}

bool TextFile::SaveAs(char const* text, Str const& path)
{
    m_FileName = path;
    return Save(text, true, true);
}

// text is passed on as a C string, so the content saved is read up to its first NUL.
bool TextFile::WriteFileContent(Str const& path, Str& text)
{
    TextFile file;
    return file.SaveAs(text, path);
}

void TextFile::AddLine(Str const& line)
{
    m_Content += line;
    m_Content += "\n";
}

void TextFile::GetLines(StringArray& lines) const
{
    char const* start = m_Content.GetBuffer();
    // strchr stops at the first NUL, so content past it yields no lines; a final "\n" still adds
    // an empty last line. Example: "a\r\nb\n" gives "a", "b" and "".
    while (char const* newline = strchr(start, '\n')) {
        char const* end = newline;
        while (end > start && end[-1] == '\r')
            --end;
        Str line;
        line.SetData(start, static_cast<size_t>(end - start));
        lines.Add(line);
        start = newline + 1;
    }
    lines.Add(start);
}

bool TextFile::GetFileContent(Str const& path, StringArray& lines)
{
    TextFile file(path);
    if (!file.Load())
        return false;
    file.GetLines(lines);
    return true;
}

bool TextFile::GetFileContent(Str const& path, Str& content)
{
    TextFile file(path);
    if (!file.Load())
        return false;
    // Every byte, NULs included.
    content.SetData(file.m_Content.GetBuffer(), file.m_Content.GetLength());
    return true;
}
