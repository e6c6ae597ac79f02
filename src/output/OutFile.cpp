#include "output/OutFile.h"

#include "base/Config.h"
#include "base/Diagnostics.h"
#include "base/Directory.h"
#include "base/DiskInterface.h"
#include "base/ErrorLog.h"
#include "base/File.h"
#include "base/OutputRecord.h"
#include "base/StrConvert.h"
#include "base/TextFile.h"
#include "compose/FileStatistics.h"
#include "compose/SourceFiles.h"
#include "output/CppFile.h"
#include "output/OutputRunState.h"
#include "scanner/LineEnd.h"
#include "scanner/SysCall.h"
#include "scanner/Token.h"
#include "scanner/TokenIterator.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>
#include <sys/stat.h>

namespace {

Str Normalized(char const* path)
{
    Str text(path ? path : "");
    text.Replace("\\", "/");
    return text;
}

bool HasLineBreak(Lex::Token const& token)
{
    return Lex::has_line_end(token.text->text, token.text->length);
}

// The token as it was read: its text with the continuations put back, or
// the digraph it was written as. The streams append to a text: most tokens
// go straight to it.
void WriteText(std::ostream& os, Lex::Token const& token)
{
    if (token.prints_more() || !os.good()) {
        token.print(os);
        return;
    }
    std::streamsize const length = std::streamsize(token.text->length);
    if (os.rdbuf()->sputn(token.text->text, length) != length)
        os.setstate(std::ios::badbit);
}

} // namespace

OutFile::OutFile(char const* path, Config const& config)
    : m_Config(config), m_pStream(nullptr), m_Name(Normalized(path)), m_bLineDirectives(true), m_pLastToken(nullptr),
      m_bLineAdvanced(false), m_NameSpace(config.GetNameSpace()), m_pCurrentIter(nullptr),
      m_bNameSpaceOpen(false), m_bChanged(false), m_bChangedKnown(false), m_bOpened(false),
      m_bJavaFile(strcasecmp(m_Name.GetExt(), "java") == 0),
      m_bLayerLineComment(m_bJavaFile || strcasecmp(m_Name.GetExt(), "cs") == 0), m_bWriteError(false), m_LinesWritten(0),
      m_pStatistics(nullptr)
{
    OnCreate();
}

OutFile::~OutFile()
{
    Close();
}

OutFile* OutFile::OnCreate()
{
    m_LinesWritten = 0;
    m_pStatistics = nullptr;
    return this;
}

std::ostream* OutFile::GetStream()
{
    if (m_pStream)
        return m_pStream.get();
    if (m_bWriteError)
        return nullptr;
    CodeStatistic opened;
    opened.m_Files = 1;
    FileStatistics::GetGlobalStat().Add(opened);
    OpenFile();
    return m_pStream.get();
}

void OutFile::OpenFile()
{
    Str const& path = GetPath();
    // A second opening after a Close appends: the content written before and
    // the status taken at the first opening are kept.
    bool reopen = m_bOpened;
    m_bOpened = true;
    // A name that is not there has no old content, no status and is no
    // source file: one look-up tells, where reading and two statuses would
    // each ask the folder again.
    bool there = true;
    if (!reopen) {
        struct ::stat found;
        there = OutputRecord::LinkStat(path, found);
        if (there) {
            ReadFile(m_OldContent);
            m_OldStat.stat(path);
        }
    }
    if (there && SourceFiles::Current().Contains(path)) {
        Str text;
        text.Format("cannot write file %s: it is a source file of the composition", path.GetBuffer());
        m_bWriteError = true;
        ErrorLog::OnError(text, nullptr, 0);
        return;
    }
    // A file opened again goes on after a copy of what it held: a write of
    // the earlier closing may still be to come, from the kept content.
    m_pStream = std::make_unique<StrStream>(reopen ? m_NewContent : Str());
}

std::ostream* OutFile::SaveString(char const* text)
{
    std::ostream* os = GetStream();
    if (os && text)
        *os << text;
    return os;
}

void OutFile::SaveTokens(Lex::Token* first, Lex::Token* last, char const* startAfter, char const* stopAt)
{
    FileStatistics statistics(&m_LinesWritten);
    m_pStatistics = &statistics;
    std::ostream* os = GetStream();
    m_pLastToken = nullptr;
    Lex::TokenIterator it(first, last);
    m_pCurrentIter = &it;
    if (os) {
        if (startAfter) {
            while (Lex::Token* t = it.Next())
                if (strcmp(t->text->text, startAfter) == 0)
                    break;
        }
        while (Lex::Token* t = it.Next()) {
            // A token that is not written does not move the line either.
            if (!t->condition() || *t->condition()) {
                WriteLineDirective(*t);
                SaveToken(*t);
                m_pLastToken = t;
            }
            if (stopAt && strcmp(t->text->text, stopAt) == 0)
                break;
        }
    }
    m_pCurrentIter = nullptr;
    m_pStatistics = nullptr;
    m_pLastToken = nullptr;
}

char const* OutFile::SaveToken(Lex::Token& token)
{
    if (m_pStatistics)
        m_pStatistics->OnToken(token);
    return Languages_Jak_SaveToken(token);
}

void OutFile::WriteLineDirective(Lex::Token& token)
{
    if (token.location.empty() || !token.location.filename().name())
        return;
    Lex::Token* previous = m_pLastToken;
    int b = token.location.line();
    // Continuations are written back, so their line ends count as well.
    int c = token.get_line_breaks() + token.get_continuations();
    bool due;
    // The token's file has a name: a previous token of another file, or of
    // a file without a name, starts a new line directive.
    if (!previous || !previous->location.same_file(token.location)) {
        due = true;
    } else {
        int a = previous->location.line();
        if (c == 0 && b == a + 1) {
            due = false;
            m_bLineAdvanced = true;
        } else if (m_bLineAdvanced && previous->language == Lex::Token::white_id && HasLineBreak(*previous)) {
            due = true;
        } else {
            due = b != a + c;
        }
    }
    if (!due)
        return;
    m_bLineAdvanced = false;
    if (m_Config.GetNoLine() || !m_bLineDirectives || !m_pStream)
        return;
    std::ostream& os = *m_pStream;
    os << std::endl << (m_bJavaFile ? "//#line" : "#line") << ' ' << (b - c) << " \""
       << StrConvert::EscapeQuoted(token.location.filename().name()).GetBuffer() << "\"" << std::endl;
}

char const* OutFile::Languages_Jak_SaveToken(Lex::Token& token)
{
    if (!m_pStream)
        return token.text->text;
    std::ostream& os = *m_pStream;
    // A Java-like file has no `layer` declaration: the rest of its line becomes a comment.
    // Every other keyword is written as the module spells it (`throw` and `throws` too).
    if (m_bLayerLineComment && token.type == Lex::TOK_LAYER)
        os << "//";
    if (m_bNameSpaceOpen && token.language == Lex::Token::pre_id && token.type == Lex::PRE_INCLUDE)
        return HandleIncludeAndFwd(token);
    // Line ends are written as the module has them: this build's streams do
    // not translate them, so carriage returns are kept.
    WriteText(os, token);
    return token.text->text;
}

char const* OutFile::HandleIncludeAndFwd(Lex::Token& token)
{
    CppFile frame(this);
    frame.CloseNS();
    std::ostream* os = GetStream();
    if (!os)
        return token.text->text;
    WriteText(*os, token);
    if (m_pCurrentIter) {
        while (Lex::Token* t = m_pCurrentIter->Next()) {
            WriteText(*os, *t);
            m_pLastToken = t;
            if (t->language == Lex::Token::white_id && HasLineBreak(*t))
                break;
        }
    }
    frame.OpenNS();
    return token.text->text;
}

char const* OutFile::Close()
{
    if (!m_pStream)
        return GetPath();
    m_NewContent = m_pStream->TakeText();
    m_pStream.reset();
    // Files are written in the run's order, also those of a class composed
    // on a helper thread, from the content kept here: a file opened again
    // only grows, so what this closing wrote stays the start of it.
    size_t const length = m_NewContent.GetLength();
    DiagnosticsBuffer::InOrder([this, length] {
        Str const& path = GetPath();
        long slash = File::LastSeparator(path);
        // A folder is made once in a run, not for each of its files.
        if (slash > 0)
            Directory::MakeFolder(path.Left(static_cast<size_t>(slash)));
        // A file that could not be written was reported with its reason.
        if (!OutputRecord::Write(path, m_NewContent.GetBuffer(), length))
            m_bWriteError = true;
    });
    return GetPath();
}

char const* OutFile::ReadFile(Str& text)
{
    TextFile::GetFileContent(GetPath(), text);
    return text;
}

bool OutFile::HasDataChanged()
{
    if (m_bChangedKnown)
        return m_bChanged;
    m_bChangedKnown = true;
    if (!m_bOpened)
        m_bChanged = false;
    else if (m_bWriteError)
        m_bChanged = true;
    else
        m_bChanged = m_NewContent.GetLength() != m_OldContent.GetLength() ||
                     memcmp(m_NewContent.GetBuffer(), m_OldContent.GetBuffer(), m_NewContent.GetLength()) != 0;
    return m_bChanged;
}

void OutFile::ReleaseContent()
{
    HasDataChanged();
    m_OldContent = Str();
    m_NewContent = Str();
}

bool OutFile::RestoreMTime()
{
    FileTimeNs old = m_OldStat.GetMTime();
    if (m_bWriteError || old == 0)
        return false;
    OutputRecord::SetTime(GetPath(), old);
    return true;
}

FileTimeNs OutFile::GetMTime()
{
    FileStat record;
    if (!File::stat(GetPath(), record))
        return 0;
    return record.GetMTime();
}

OutFileList::~OutFileList()
{
    CloseAll();
}

Str OutFileList::MakeKey(char const* path)
{
    return Normalized(path);
}

OutFileList::Shard& OutFileList::ShardOf(Str const& key)
{
    return m_Shards[HashString(key) % shard_count];
}

OutFile* OutFileList::GetFileObject(char const* path)
{
    Str key = MakeKey(path);
    Shard& shard = ShardOf(key);
    std::lock_guard<std::mutex> hold(shard.m_Lock);
    Entry& entry = shard.m_Files.FindOrAdd(key)->GetValue();
    if (!entry.file) {
        entry.file = std::make_unique<OutFile>(path, m_Config);
        entry.made = m_Made++;
    }
    return entry.file.get();
}

bool OutFileList::HasChangedFile()
{
    for (Shard& shard : m_Shards)
        for (auto* node = shard.m_Files.GetFirst(); node; node = shard.m_Files.GetNext(node)) {
            OutFile* file = node->GetValue().file.get();
            if (file->IsOpened() && (file->IsBeingWritten() || file->HasDataChanged()))
                return true;
        }
    return false;
}

OutFile* OutFileList::GetOpenFile(char const* path)
{
    Str key = MakeKey(path);
    Shard& shard = ShardOf(key);
    std::lock_guard<std::mutex> hold(shard.m_Lock);
    auto* node = shard.m_Files.Find(key);
    return node ? node->GetValue().file.get() : nullptr;
}

int OutFileList::GetCount() const
{
    int count = 0;
    for (Shard const& shard : m_Shards) {
        std::lock_guard<std::mutex> hold(shard.m_Lock);
        count += shard.m_Files.GetCount();
    }
    return count;
}

void OutFileList::CloseAll()
{
    // In the order the files were made: a file closed here may still be
    // written, and its failure reported.
    std::vector<Entry*> entries;
    for (Shard& shard : m_Shards)
        for (auto* node = shard.m_Files.GetFirst(); node; node = shard.m_Files.GetNext(node))
            entries.push_back(&node->GetValue());
    std::sort(entries.begin(), entries.end(), [](Entry* a, Entry* b) { return a->made < b->made; });
    for (Entry* entry : entries)
        entry->file.reset();
    for (Shard& shard : m_Shards)
        shard.m_Files.RemoveAll();
}
