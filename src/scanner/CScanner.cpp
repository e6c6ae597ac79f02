#include "scanner/CScanner.h"

#include "scanner/ControlBytes.h"
#include "scanner/CTokens.h"
#include "scanner/ErrorSink.h"
#include "scanner/LineEnd.h"
#include "scanner/MessageOutput.h"
#include "scanner/ScanBuffer.h"
#include "scanner/Source.h"
#include "scanner/StrHashTable.h"
#include "scanner/Token.h"
#include "scanner/Unit.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Lex {

namespace {

char const* load_failure_text(SB_WholeFile::Load load)
{
    switch (load) {
    case SB_WholeFile::no_size:
        return "can't determine size of input file";
    case SB_WholeFile::no_memory:
        return "Out of memory";
    default:
        return "can't load input file";
    }
}

} // namespace

CScanner::CScanner(ErrorSink& errors_)
    : errors(&errors_), scan_aborted(false)
{
}

CScanner::~CScanner() {}

void CScanner::fill_unit(Source& src, Unit& unit)
{
    long const size = src.size();
    if (size < 1) {
        // Empty, or of unknown size such as a pipe.
        SB_Sequential buffer(src);
        setup(buffer);
        scan_all(unit);
        return;
    }
    SB_WholeFile buffer;
    SB_WholeFile::Load const load = buffer.load(src, size);
    if (load != SB_WholeFile::loaded)
        *errors << sev_error << load_failure_text(load) << endMessage;
    // A buffer that failed to load is in its error state: the scan stops at
    // once with an error and the unit stays empty.
    setup(buffer);
    scan_all(unit);
}

void CScanner::fill_unit(char const* text, Unit& unit)
{
    SB_String buffer(text);
    setup(buffer);
    scan_all(unit);
}

void CScanner::scan_all(Unit& unit)
{
    char const* name = unit.name();
    current_file = Filename(name ? name : "<anonymous unit>");
    file_location = Location(current_file, 0);
    scan_aborted = false;
    for (;;) {
        Lang lang = lang_unknown;
        int type = 0;
        int len = 0;
        int const step = next_piece(lang, type, len);
        if (step == 0)
            return;
        if (step < 0) {
            // The error has no position of its own.
            *errors << sev_error << Location() << "Error while scanning tokens" << endMessage;
            scan_aborted = true;
            return;
        }
        Token* t = &make_token(unit, lang, type, len);
        switch (t->type) {
        case TOK_UNKNOWN:
            // The bytes as they stand, control bytes escaped, so that a
            // binary file still gives one line per message.
            *errors << sev_error << t->location << "Unknown token '"
                    << ShowControlBytes(t->text->text, t->text->length).c_str()
                    << "'" << endMessage;
            break;
        case TOK_WARNING:
            *errors << sev_warning << t->location << "Warning while scanning tokens" << endMessage;
            break;
        default:
            break;
        }
        unit.append(*t);
    }
}

int CScanner::next_piece(Lang& lang, int& type, int& len)
{
    switch (cont_lines.state()) {
    case ScanBuffer::at_end:
        // Continuations that make up the whole input are already skipped
        // when the scan starts; they still become a token of their own.
        if (cont_lines.len() == 0)
            return 0;
        lang = lang_whitespace;
        type = TOK_WHITESPACE;
        len = cont_lines.len();
        return 1;
    case ScanBuffer::has_more:
        break;
    default:
        return -1;
    }
    return recognize(lang, type, len) < 0 ? -1 : 1;
}

LanguageID CScanner::map_lang(Lang lang)
{
    switch (lang) {
    case lang_comment:
        return Token::comment_id;
    case lang_pre_directive:
        return Token::pre_id;
    case lang_directive:
        return Token::dir_id;
    case lang_whitespace:
        return Token::white_id;
    case lang_macro_op:
        return Token::macro_op_id;
    case lang_string:
    case lang_core:
        return Token::cpp_id;
    case lang_keyword:
        return Token::keyword_id;
    case lang_identifier:
        return Token::identifier_id;
    case lang_wildcard:
        return Token::wildcard_id;
    default:
        return LanguageID();
    }
}

Token& CScanner::make_token(Unit& unit, Lang lang, int type, int len)
{
    if (len < 0)
        len = 0;

    // The raw text; without its continuations, where it has any, in a copy.
    // Either may hold NUL bytes.
    char const* raw = cont_lines.token();
    char const* text = raw;
    int n = len;
    char stack_area[512];
    char* copy = nullptr;
    bool const keep_raw = raw_text_piece;
    raw_text_piece = false;
    if (len > 0 && !keep_raw && std::memchr(raw, '\\', size_t(len))) {
        copy = len < 512 ? stack_area : static_cast<char*>(std::malloc(size_t(len) + 1));
        if (!copy) {
            // As everywhere else, running out of memory ends the run rather
            // than losing the token's text.
            message_output().failure("out of memory\n");
            std::abort();
        }
        n = 0;
        for (int i = 0; i < len; ++i) {
            // A backslash before a line end as the continuation filter
            // skipped it; one that ends the piece is not behind its line end.
            if (raw[i] == '\\' && i + 1 < len) {
                if (int const end = line_end_length(raw + i + 1, raw + len)) {
                    i += end;
                    continue;
                }
            }
            copy[n++] = raw[i];
        }
        text = copy;
    }

    int const token_type = lang == lang_unknown ? int(TOK_UNKNOWN) : type;
    LanguageID tag = map_lang(lang);
    if (directive_state == directive_line && lang != lang_comment)
        tag = Token::dir_id;
    else if (lang == lang_core && type == TOK_OPEN_ROUND)
        tag = Token::open_id;
    else if (lang == lang_core && type == TOK_COMMA)
        tag = Token::comma_id;
    else if (lang == lang_core && type == TOK_CLOSE_ROUND)
        tag = Token::close_id;

    // Made with the fixed text of its type, if any. A token whose text is
    // its own keeps every byte, NUL bytes too; an unknown byte, or the head
    // of a raw string never closed, keeps its raw text, so no source byte is
    // lost. A keyword keeps the spelling it was written with ("not",
    // "bitor", "throws"), its type tells what it means; a digraph ("<%",
    // "%:") has the text of what it stands for and prints as it was
    // written: a module prints back as it was written.
    Token* t = &unit.make_token(token_type, tag, nullptr);
    if (token_type == TOK_UNKNOWN || !t->has_static_text(token_type))
        t->text = StrHashTable::insert(text, uint32_t(n));
    else if ((lang == lang_keyword || lang == lang_core || lang == lang_macro_op) &&
             (t->text->length != uint32_t(n) || std::memcmp(t->text->text, text, size_t(n)) != 0)) {
        if (lang == lang_keyword)
            t->text = StrHashTable::insert(text, uint32_t(n));
        else
            t->set_spelling(text, size_t(n));
    }
    if (copy && copy != stack_area)
        std::free(copy);

    // Each continuation with its own line end, read from the raw text
    // before the piece is accepted.
    Array<int> const& offsets = cont_lines.get_offsets();
    int e = 0;
    for (int k = 0; k < offsets.GetCount() && offsets[k] < len; ++k) {
        int const d = offsets[k];
        int const end = line_end_length(raw + d + 1, raw + len);
        t->add_continuation(size_t(d - e), end == 2 ? Token::cont_crlf : raw[d + 1] == '\r' ? Token::cont_cr : Token::cont_lf);
        e = d + 1 + end;
    }
    cont_lines.accept(len);

    long line = 0;
    long column = 0;
    location(line, column);
    t->location = file_location.on_line(int(line));
    return *t;
}

} // namespace Lex
