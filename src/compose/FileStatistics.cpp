/*
 * Counts the lines of a token stream by kind. Each token without line breaks sets flags for the
 * current line, and a token with breaks closes that line into one preprocessor, code, comment or
 * blank count. The destructor closes a last open line, then adds the counts into the given totals
 * or the run's totals. Add updates those totals with atomic adds.
 */
#include "compose/FileStatistics.h"

#include "base/Diagnostics.h"
#include "base/Str.h"
#include "compose/CompositionState.h"
#include "scanner/Token.h"

#include <utility>

int CodeStatistic::Print()
{
    Str text;
    // The LOC figure is the sum of the four line kinds.
    text.Format("%d files, %d LOC (%d netto + %d preproc + %d comment + %d blank)\n", m_Files,
                m_Netto + m_Preproc + m_Comment + m_Blank, m_Netto, m_Preproc, m_Comment, m_Blank);
    std::string line = text.GetBuffer();
    if (!Diagnostics::Report(DiagKind::Listing, DiagStream::Out, DiagFlush::None, line))
        return -1;
    // The result is the length of the formatted text that was reported.
    return static_cast<int>(line.size());
}

// Zero counts are skipped. Relaxed atomic adds keep the totals consistent while other threads add
// to them.
void CodeStatistic::Add(CodeStatistic const& other)
{
    // Classes are composed side by side: the run's totals take their
    // counts at the same time.
    for (auto [to, from] : {std::pair{&m_Blank, other.m_Blank}, std::pair{&m_Netto, other.m_Netto},
                            std::pair{&m_Comment, other.m_Comment}, std::pair{&m_Preproc, other.m_Preproc},
                            std::pair{&m_Files, other.m_Files}})
        if (from)
            __atomic_add_fetch(to, from, __ATOMIC_RELAXED);
}

FileStatistics::FileStatistics(int* total, CodeStatistic* totals)
    : m_bCode(false), m_bComment(false), m_bPreproc(false), m_pTotal(total), m_Lines(0), m_pTotals(totals)
{
}

CodeStatistic& FileStatistics::GetGlobalStat()
{
    return CompositionState::Current().GetGlobalStat();
}

FileStatistics::~FileStatistics()
{
    // The unfinished last line must be counted before m_Lines and m_Counts are added below.
    OnLastToken();
    if (m_pTotal)
        *m_pTotal += m_Lines;
    (m_pTotals ? *m_pTotals : GetGlobalStat()).Add(m_Counts);
}

void FileStatistics::OnTokens(Lex::Token* first)
{
    for (Lex::Token* token = first; token; token = token->next())
        OnToken(*token);
}

void FileStatistics::OnToken(Lex::Token& token)
{
    // Worked example: after code tokens, a token with 3 breaks adds one netto line and two blank
    // lines.
    int breaks = token.get_line_breaks();
    if (breaks > 0) {
        // The token ends the current line, whatever its own kind.
        if (m_bPreproc) {
            // Preprocessor wins over code on the same line; only preprocessor and netto lines
            // reach m_Lines.
            ++m_Lines;
            ++m_Counts.m_Preproc;
            m_Counts.m_Blank += breaks - 1;
        } else if (m_bCode) {
            ++m_Lines;
            ++m_Counts.m_Netto;
            m_Counts.m_Blank += breaks - 1;
        } else if (m_bComment) {
            // Every break counts as a comment line here, so a comment line followed by a blank
            // line gives 2 comment lines.
            m_Counts.m_Comment += breaks;
        } else {
            m_Counts.m_Blank += breaks;
        }
        m_bCode = m_bComment = m_bPreproc = false;
        return;
    }
    // Once a line is preprocessor, later tokens on it never make it code; whitespace marks
    // nothing.
    if (token.flags & Lex::Token::comment_flag)
        m_bComment = true;
    else if (token.language == Lex::Token::pre_id || token.language == Lex::Token::dir_id
             || token.language == Lex::Token::macro_op_id)
        // Directive words, pragma/line/ident lines and # or ## on a
        // directive line all make a preprocessor line.
        m_bPreproc = true;
    else if (token.language != Lex::Token::white_id && !m_bPreproc)
        m_bCode = true;
}

void FileStatistics::OnLastToken()
{
    // Works like a single break, except that no blank lines are added.
    if (m_bPreproc) {
        ++m_Lines;
        ++m_Counts.m_Preproc;
    } else if (m_bCode) {
        ++m_Lines;
        ++m_Counts.m_Netto;
    } else if (m_bComment) {
        ++m_Counts.m_Comment;
    }
    m_bCode = m_bComment = m_bPreproc = false;
}
