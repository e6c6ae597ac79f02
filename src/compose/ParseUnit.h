// One slot of a module: a file that is scanned into a token list and parsed
// into a parse result. Empty names mean the slot holds no file.
#pragma once

#include "base/FileName.h"
#include "base/FileStat.h"
#include "compose/FileStatistics.h"
#include "compose/ParseUnitInfo.h"

#include <ctime>
#include <memory>

namespace Lex {
class CScanner;
class ErrorSink;
class FileUnit;
}

class CTokenListener;
class ParseProject;
class SimpleCPPParser;
class SimpleTU;

class ParseUnit : public FileName {
public:
    // Takes the next id unless numbered is false (then TakeID gives it
    // one later); binds the project's scanner and parser; no file.
    explicit ParseUnit(ParseProject& project, bool numbered = true);
    // The scanned unit and its tokens go with the parse unit, at the end of
    // the run; the parse result goes too, its nodes stay with the run's
    // model (which goes after the modules and reads no token on its way).
    ~ParseUnit() override;
    ParseUnit(ParseUnit const&) = delete;
    ParseUnit& operator=(ParseUnit const&) = delete;

    // Takes the next id of the run: for a unit made without one.
    void TakeID();
    bool HasFile() const { return !m_Path.IsEmpty(); }
    // Scans and parses the file; false when there is no file, it cannot be
    // read, the scan was aborted or the parser refused it.
    bool Parse(bool verbose);
    // Scans and parses the file ahead of Parse, on any thread, with a
    // scanner of the project's settings and a parser of its own. The token
    // list and the parse result are kept for Parse only when the file was
    // read, scanned and parsed without a message; otherwise Parse reads it
    // anew and reports what goes wrong, as without the early parse.
    void Prescan();
    // Whether Parse takes what Prescan made, reading no shared parser.
    bool IsPreparsed() const { return m_pPreparsed && !m_pTokenListener; }
    // The modification time and size the listing of the file's folder
    // found in this run, and whether it found a plain file (no link); a
    // time of 0 for none, where those of the file read ahead stand.
    void SetListedStamp(FileTimeNs t, long long size, bool regular);
    // The file's modification time and size: those the listing found when
    // it found them, else those the disk answers now. False when the file
    // cannot be examined.
    bool GetStamp(FileTimeNs& t, long long& size) const;
    // The modification time the file had when it was read; 0 before.
    FileTimeNs GetReadTime() const { return m_ReadTime; }
    // The file was read and has been modified (or removed) since: what was
    // composed from it is older than the file.
    bool ChangedSinceRead() const;
    // The lines of the token list Parse took from the early parse, counted
    // there as FileStatistics counts them: the file's count and what it adds
    // to the run's totals. False when Parse did not take it, or the count
    // was taken already.
    bool TakeLineCount(int& lines, CodeStatistic& totals);
    ParseUnit* SetTokenListener(CTokenListener* listener);
    CTokenListener* GetTokenListener() const { return m_pTokenListener; }
    // Writes the unit's record; see ParseUnitInfo::SaveToFile.
    int SaveInfo(DiskWriter& writer);
    void PrintDebugInfo();

    // Drops the parse result and the tokens of the file, and what an early
    // parse kept: a class that is written gives its memory back. The nodes
    // stay with the model they were made in.
    void ReleaseParse();
    // Reads the file ahead of its scan, which then takes what was read here
    // instead of reading the file again; false, keeping nothing, when it
    // cannot be read whole (the scan reads it and says why).
    bool ReadAhead();
    // What ReadAhead read, until the scan takes it; null without it.
    Str const* GetReadAhead() const;
    // Takes what other read ahead of the same file, when this unit has not
    // read it: a module made for a file that joins another module.
    void AdoptReadAhead(ParseUnit& other);

    // Null until a parse succeeded.
    SimpleTU* GetTU() const { return m_pTU.get(); }
    // The scanned unit of the last parse (its token list); null before.
    Lex::FileUnit* GetUnit() const { return m_pScannedUnit.get(); }
    ParseProject& GetProject() const { return *m_pProject; }
    int GetID() const { return m_Info.m_ID; }

private:
    // Reports, at the file's first line, text that cannot be scanned as a
    // module: UTF-16 text, or an empty module. False when it did.
    bool ReportUnscannableText(Str const& content) const;
    CTokenListener* m_pTokenListener;
    std::unique_ptr<SimpleTU> m_pTU;
    // The absolute path of the file: its links followed, its folder
    // resolved once per run; the path itself when the folder cannot be.
    Str ResolvedPath() const;
    // Reads and scans the file into a new unit, telling errors what goes
    // wrong; null when it cannot be read or the scan stopped early.
    std::unique_ptr<Lex::FileUnit> Scan(Lex::CScanner& scanner, Lex::ErrorSink& errors, FileTimeNs& readTime) const;
    // In a C++ unit, the Java-like words that stand as names become names.
    static void NamesForJavaWords(Lex::FileUnit& unit);

    struct ReadContent;
    // What ReadAhead read; the first scan takes it.
    mutable std::unique_ptr<ReadContent> m_pReadAhead;

    // The unit and the parse result Prescan made, with the file's time
    // then; taken by Parse.
    std::unique_ptr<Lex::FileUnit> m_pPrescanned;
    std::unique_ptr<SimpleTU> m_pPreparsed;
    FileTimeNs m_PrescannedTime;
    // The line count of the early parse's tokens; -1 when there is none.
    int m_PrescannedLines = -1;
    CodeStatistic m_PrescannedTotals;
    // The unit of the last parse, kept with its tokens: nodes point into it.
    std::unique_ptr<Lex::FileUnit> m_pScannedUnit;
    Lex::CScanner* m_pScanner;
    SimpleCPPParser* m_pParser;
    time_t m_Time;
    FileTimeNs m_ReadTime;
    FileTimeNs m_ListedTime;
    long long m_ListedSize;
    bool m_bListedRegular;
    ParseUnitInfo m_Info;
    ParseProject* m_pProject;
};
