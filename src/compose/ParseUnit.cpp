#include "compose/ParseUnit.h"

#include "base/Diagnostics.h"
#include "base/Directory.h"
#include "base/DiskInterface.h"
#include "base/ErrorLog.h"
#include "compose/CompositionState.h"
#include "compose/Module.h"
#include "compose/ParseProject.h"
#include "parser/ParseServices.h"
#include "parser/SimpleCPPParser.h"
#include "parser/SimpleTU.h"
#include "scanner/CScanner.h"
#include "scanner/ErrorCollector.h"
#include "scanner/ErrorSink.h"
#include "scanner/ErrorStream.h"
#include "scanner/FileUnit.h"
#include "scanner/Source.h"
#include "scanner/SysCall.h"
#include "scanner/Token.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

namespace {

// The bytes of a module read through the run's disk, handed to the scanner
// as the file itself would be: a size of 0 (a pipe) is read byte by byte,
// and a read that failed fails after the bytes before it.
class ContentSource : public Lex::Source {
public:
    ContentSource(Str const& content, long size, bool cut)
        : m_Content(content), m_Size(size), m_Pos(0), m_bCut(cut)
    {
    }
    int read(char* buffer, int count) override
    {
        size_t left = m_Content.GetLength() - m_Pos;
        if (count < 0 || (left == 0 && m_bCut))
            return -1;
        size_t n = left < static_cast<size_t>(count) ? left : static_cast<size_t>(count);
        memcpy(buffer, m_Content.GetBuffer() + m_Pos, n);
        m_Pos += n;
        return static_cast<int>(n);
    }
    long size() override { return m_Size; }

private:
    Str const& m_Content;
    long m_Size;
    size_t m_Pos;
    bool m_bCut;
};

// What a parse ahead of time reports to: a stream of its own, read only to
// learn whether anything was said.
class QuietServices : public ParseServices {
public:
    QuietServices() : m_Stream(m_Text) {}
    Lex::ErrorStream& GetErrorStream() override { return m_Stream; }
    bool Said() const { return m_Stream.severity().level != Lex::sev_none.level || !m_Text.str().empty(); }

private:
    std::ostringstream m_Text;
    Lex::ErrorStream m_Stream;
};

} // namespace

struct ParseUnit::ReadContent {
    Str content;
    Lex::FileInfo info;
};

ParseUnit::ParseUnit(ParseProject& project, bool numbered)
    : m_pTokenListener(nullptr), m_PrescannedTime(0), m_pScanner(&project.GetScanner()),
      m_pParser(&project.GetParser()), m_Time(0), m_ReadTime(0), m_ListedTime(0), m_ListedSize(0),
      m_bListedRegular(false), m_pProject(&project)
{
    if (numbered)
        TakeID();
}

void ParseUnit::TakeID()
{
    m_Info.m_ID = CompositionState::Current().TakeUnitID();
}

ParseUnit::~ParseUnit() {}

Str const* ParseUnit::GetReadAhead() const
{
    return m_pReadAhead ? &m_pReadAhead->content : nullptr;
}

bool ParseUnit::ReadAhead()
{
    if (m_Path.IsEmpty())
        return false;
    auto read = std::make_unique<ReadContent>();
    Lex::ErrorCollector errors;
    if (DiskInterface::Get().ReadModule(m_Path, read->content, read->info, errors) != ModuleRead::Read
        || errors.index() != 0)
        return false;
    m_pReadAhead = std::move(read);
    return true;
}

void ParseUnit::SetListedStamp(FileTimeNs t, long long size, bool regular)
{
    if (t == 0 && m_pReadAhead) {
        t = m_pReadAhead->info.mod_time_ns();
        size = m_pReadAhead->info.st_size;
    }
    m_ListedTime = t;
    m_ListedSize = size;
    m_bListedRegular = regular;
}

void ParseUnit::AdoptReadAhead(ParseUnit& other)
{
    if (!m_pReadAhead && other.m_pReadAhead && other.m_Path == m_Path)
        m_pReadAhead = std::move(other.m_pReadAhead);
}

void ParseUnit::ReleaseParse()
{
    m_pReadAhead.reset();
    // In the order the unit's destructor takes.
    m_pScannedUnit.reset();
    m_pPreparsed.reset();
    m_pPrescanned.reset();
    m_pTU.reset();
}

Str ParseUnit::ResolvedPath() const
{
    std::string current = m_Path.GetBuffer();
    // A file the listing found plain is no link.
    Str target;
    for (int depth = 0; !m_bListedRegular && depth < Lex::FileUnit::max_link_depth; ++depth) {
        if (!DiskInterface::Get().ReadLink(current.c_str(), target) || target.IsEmpty())
            break;
        current = Lex::SysCall::linkedPath(current, std::string(target.GetBuffer(), target.GetLength()));
    }
    size_t slash = current.rfind('/');
    Str folder = slash == std::string::npos ? Str(".") : slash == 0 ? Str("/") : Str(current.substr(0, slash).c_str());
    Str result = Directory::MakeAbsPath(folder);
    if (result.IsEmpty())
        return m_Path;
    if (result.GetBuffer()[result.GetLength() - 1] != '/')
        result += "/";
    return result + (slash == std::string::npos ? current : current.substr(slash + 1)).c_str();
}

std::unique_ptr<Lex::FileUnit> ParseUnit::Scan(Lex::CScanner& scanner, Lex::ErrorSink& errors, FileTimeNs& readTime) const
{
    Str content;
    Lex::FileInfo info{};
    ModuleRead read = ModuleRead::Read;
    if (m_pReadAhead) {
        content = std::move(m_pReadAhead->content);
        info = m_pReadAhead->info;
        m_pReadAhead.reset();
    } else {
        // A file that cannot be opened is told at its name, in the form of
        // every other message.
        Lex::ErrorCollector opening;
        read = DiskInterface::Get().ReadModule(m_Path, content, info, opening);
        int const error = errno;
        if (read == ModuleRead::Read || read == ModuleRead::Cut)
            opening.Shift(errors);
        else
            ErrorLog::OnError(error == EACCES ? Str("the file cannot be read (") + strerror(error) +
                                                    "): give the user of the run the right to read it"
                                              : Str("the file cannot be opened (") + strerror(error) + ")",
                              m_Path, 1);
    }
    if (read == ModuleRead::NotOpened)
        return nullptr;
    if (read == ModuleRead::Unreadable) {
        // Opened, but a folder by now, or its status could not be taken.
        ErrorLog::OnError(info.is_folder() ? Str("the module is a folder, not a file: put the module in its place")
                                           : Str("the file cannot be read"),
                          m_Path, 1);
        return nullptr;
    }
    if (read == ModuleRead::Read && !ReportUnscannableText(content))
        return nullptr;

    auto unit = std::make_unique<Lex::FileUnit>();
    unit->mtime = info.mod_time();
    readTime = info.mod_time_ns();
    unit->name(m_Path, ResolvedPath());
    // The size the file had when it was opened decides how it is scanned,
    // as if the file were read directly.
    ContentSource source(content, info.file_size(), read == ModuleRead::Cut);
    scanner.java_like(Module::IsJavaLikeType(Module::GetFileType(m_Ext.GetBuffer())));
    scanner.fill_unit(source, *unit);
    if (scanner.aborted()) {
        errors << Lex::sev_error << "scan of " << m_Path.GetBuffer() << " stopped before the end of the file"
               << Lex::endMessage;
        // Nothing is parsed from the partial token list: it goes.
        return nullptr;
    }
    if (Module::GetFileType(GetExt()) == Module::FT_CPP)
        NamesForJavaWords(*unit);
    return unit;
}

void ParseUnit::NamesForJavaWords(Lex::FileUnit& unit)
{
    // The words of Java-like modules name what a C++ module declares
    // (`int layer() const`, `void import(File&)`); `override` keeps its
    // sense, except as the name of a function. `mixin` is the access word
    // of a base only before the name of the mixin (`: mixin M`) or the end
    // of the entry (which the head's reading reports); a member of a
    // namespace (`ns::mixin<T>`), a template (`mixin<T>`) or a function
    // (`mixin(..)`) is a name.
    auto next = [](Lex::Token* t) {
        for (t = t->next(); t && (t->language == Lex::Token::white_id || (t->flags & Lex::Token::comment_flag));)
            t = t->next();
        return t;
    };
    auto prev = [](Lex::Token* t) {
        for (t = t->prev(); t && (t->language == Lex::Token::white_id || (t->flags & Lex::Token::comment_flag));)
            t = t->prev();
        return t;
    };
    for (Lex::Token* t = unit.first(); t; t = t->next()) {
        if (t->language != Lex::Token::keyword_id)
            continue;
        bool name = false;
        switch (t->type) {
        case Lex::TOK_LAYER:
        case Lex::TOK_EXTENDS:
        case Lex::TOK_IMPLEMENTS:
        case Lex::TOK_INTERFACE:
        case Lex::TOK_IMPORT:
            name = true;
            break;
        case Lex::TOK_OVERRIDE: {
            Lex::Token* after = next(t);
            name = after && after->type == Lex::TOK_OPEN_ROUND;
            break;
        }
        case Lex::TOK_MIXIN: {
            Lex::Token* after = next(t);
            Lex::Token* before = prev(t);
            int const b = before ? before->type : 0;
            int const a = after ? after->type : 0;
            name = b == Lex::TOK_COLON_COLON || b == Lex::TOK_DOT || b == Lex::TOK_PTS
                   || (a != Lex::TOK_ID && a != Lex::TOK_OPEN_CURLY && a != Lex::TOK_COMMA && a != 0);
            break;
        }
        default:
            break;
        }
        if (name) {
            t->type = Lex::TOK_ID;
            t->language = Lex::Token::identifier_id;
        }
    }
}

bool ParseUnit::ReportUnscannableText(Str const& content) const
{
    unsigned char const* bytes = reinterpret_cast<unsigned char const*>(content.GetBuffer());
    size_t const n = content.GetLength();
    // UTF-16 text: a byte-order mark, or an ASCII character and a NUL byte
    // in either order. Scanned, its every other byte would be an unknown
    // token.
    bool const utf16 = n >= 2 && ((bytes[0] == 0xff && bytes[1] == 0xfe) || (bytes[0] == 0xfe && bytes[1] == 0xff) ||
                                  ((bytes[0] == 0) != (bytes[1] == 0) && (bytes[0] | bytes[1]) < 0x80));
    if (utf16) {
        ErrorLog::OnError("the file is saved as UTF-16 text, which mosa++ does not read: save it as UTF-8 (or ASCII)",
                          m_Path, 1);
        return false;
    }
    // An empty module introduces or refines nothing; the class would be
    // composed without what the file was meant to hold.
    if (n == 0 && Module::IsDeclFile(*this)) {
        ErrorLog::OnError("the module is empty (0 bytes): write the class it introduces or refines into it, or "
                          "remove the file",
                          m_Path, 1);
        return false;
    }
    // Only white space says no more than nothing does.
    size_t blank = 0;
    while (blank < n && std::strchr(" \t\r\n\f\v", bytes[blank]) && bytes[blank] != 0)
        ++blank;
    if (n > 0 && blank == n && Module::IsDeclFile(*this)) {
        Str text;
        text.Format("the module holds only white space (%zu bytes): write the class it introduces or refines into "
                    "it, or remove the file",
                    n);
        ErrorLog::OnError(text, m_Path, 1);
        return false;
    }
    return true;
}

void ParseUnit::Prescan()
{
    if (m_Path.IsEmpty() || m_pPrescanned)
        return;
    // Nothing is reported from here: what would be makes Parse do the work
    // again, in the run's order, and the kept reports go.
    DiagnosticsBuffer said;
    DiagnosticsBuffer::Scope keep(said);
    Lex::ErrorCollector errors;
    Lex::CScanner scanner(errors);
    scanner.same_settings(*m_pScanner);
    std::unique_ptr<Lex::FileUnit> unit = Scan(scanner, errors, m_PrescannedTime);
    if (!unit || errors.index() != 0 || said.HasKept())
        return;
    // A parser of its own: the project's parses on the run's thread. Its
    // project-wide class database goes with it; a composition reads only
    // the parse results.
    SimpleCPPParser parser;
    QuietServices services;
    std::unique_ptr<SimpleTU> tu = parser.parse(*unit, services);
    // A refused or reported parse goes (its nodes stay with the run's model,
    // which reads no token when it goes).
    if (!tu || services.Said() || said.HasKept())
        return;
    // The lines are counted here too, for the run's totals to take.
    int lines = 0;
    CodeStatistic totals;
    {
        FileStatistics statistics(&lines, &totals);
        statistics.OnTokens(tu->GetFirstToken());
    }
    m_pPrescanned = std::move(unit);
    m_pPreparsed = std::move(tu);
    m_PrescannedLines = lines;
    m_PrescannedTotals = totals;
}

bool ParseUnit::TakeLineCount(int& lines, CodeStatistic& totals)
{
    if (m_PrescannedLines < 0)
        return false;
    lines = m_PrescannedLines;
    totals = m_PrescannedTotals;
    m_PrescannedLines = -1;
    return true;
}

bool ParseUnit::Parse(bool verbose)
{
    if (m_Path.IsEmpty())
        return false;
    if (verbose)
        Diagnostics::Printf(DiagKind::Progress, DiagFlush::None, "%s\n",
                            ErrorLog::Escape(m_Name + "." + m_Ext).GetBuffer());
    // A binary file or a lost brace gives a few messages, not thousands.
    DiagnosticsLimit limit(ErrorLog::Escape(m_Path).GetBuffer());

    // A parse with a listener sees every token: it is not taken from ahead.
    if (m_pPreparsed && !m_pTokenListener) {
        m_ReadTime = m_PrescannedTime;
        m_pTU = std::move(m_pPreparsed);
        m_pScannedUnit = std::move(m_pPrescanned);
        return true;
    }
    m_pPreparsed.reset();
    m_pPrescanned.reset();
    m_PrescannedLines = -1;
    std::unique_ptr<Lex::FileUnit> unit = Scan(*m_pScanner, m_pProject->GetErrorStream(), m_ReadTime);
    if (!unit)
        return false;

    m_pParser->SetTokenListener(m_pTokenListener);
    m_pTU = m_pParser->parse(*unit, *m_pProject);
    m_pParser->SetTokenListener(nullptr);
    // The tokens stay alive with the unit, and the unit with this parse
    // unit: nodes point into them.
    m_pScannedUnit = std::move(unit);
    return m_pTU != nullptr;
}

bool ParseUnit::GetStamp(FileTimeNs& t, long long& size) const
{
    if (m_Path.IsEmpty())
        return false;
    if (m_ListedTime != 0) {
        t = m_ListedTime;
        size = m_ListedSize;
        return true;
    }
    Lex::FileInfo info;
    if (!DiskInterface::Get().Stat(m_Path, info, nullptr))
        return false;
    t = info.mod_time_ns();
    size = info.st_size;
    return true;
}

bool ParseUnit::ChangedSinceRead() const
{
    if (m_ReadTime == 0)
        return false;
    FileTimeNs modified = 0;
    return !DiskInterface::Get().GetMTime(m_Path, modified) || modified != m_ReadTime;
}

ParseUnit* ParseUnit::SetTokenListener(CTokenListener* listener)
{
    m_pTokenListener = listener;
    return this;
}

int ParseUnit::SaveInfo(DiskWriter& writer)
{
    m_Info.m_Time = m_Time;
    m_Info.m_Path = m_Path;
    return m_Info.SaveToFile(writer);
}

void ParseUnit::PrintDebugInfo()
{
    Diagnostics::Printf(DiagKind::Listing, DiagFlush::None, "\n**** %s ****\n", m_Name.GetBuffer());
    if (!m_pTU)
        Diagnostics::Printf(DiagKind::Listing, DiagFlush::None, "not parsed\n");
    else
        m_pTU->Print();
}
