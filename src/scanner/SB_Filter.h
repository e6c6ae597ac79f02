// Filters between the recognizers and a scan buffer: one that hides
// backslash-newline continuations and one that counts lines and columns.
#pragma once

#include "scanner/Array.h"
#include "scanner/LineEnd.h"
#include "scanner/ScanBuffer.h"

#include <cstddef>
#include <cstring>

namespace Lex {

// Forwards every operation to the next buffer (not owned).
class SB_Filter : public ScanBuffer {
public:
    explicit SB_Filter(ScanBuffer* next_buffer = nullptr) : next_buffer(next_buffer) {}

    void set_next(ScanBuffer* b) { next_buffer = b; }
    ScanBuffer* get_next() const { return next_buffer; }

    int next() override { return next_buffer->next(); }
    char const* token() override { return next_buffer->token(); }
    int len() const override { return next_buffer->len(); }
    void reset() override { next_buffer->reset(); }
    void retry() override { next_buffer->retry(); }
    void accept(int n) override { next_buffer->accept(n); }
    void more(int n) override { next_buffer->more(n); }
    int state() const override { return next_buffer->state(); }
    char const* input_end() const override { return next_buffer->input_end(); }

protected:
    ScanBuffer* next_buffer;
};

// Skips every backslash followed by a line end (LF, CRLF or a lone CR) as
// soon as the byte in front of it has been read, so recognizers never see a
// continuation; the skipped bytes stay in the piece's raw text. The offset of
// each skipped continuation from the piece's start is recorded once, and the
// filter notes whether the last accepted piece held a line end.
// Continuations that open the input are skipped by reset() and retry().
//
// When the buffers behind it hold the whole input in memory (input_end()),
// the filter reads the bytes itself and passes only accept() on, once per
// piece; otherwise every operation goes through the chain. Both ways give
// the same bytes, lengths and states. The class is final so that the
// scanner's calls on it are direct.
class SBF_ContLines final : public SB_Filter {
public:
    SBF_ContLines() : newline(false), newline_at(-1), piece(nullptr), end(nullptr), length(0) {}

    int next() override
    {
        if (!end)
            return chained_next();
        if (piece + length >= end)
            return 0;
        int const c = static_cast<unsigned char>(piece[length++]);
        if (is_line_end_byte(c) && newline_at < 0)
            newline_at = length - 1;
        if (piece + length < end && piece[length] == '\\')
            skip_continuations();
        return c;
    }
    char const* token() override { return end ? piece : next_buffer->token(); }
    int len() const override { return end ? length : next_buffer->len(); }
    void reset() override;
    void retry() override
    {
        offsets.RemoveAll();
        newline_at = -1;
        if (!end) {
            chained_retry();
            return;
        }
        length = 0;
        // Continuations that open the piece (at the start of the input) stay
        // hidden when it is read again.
        if (piece < end && *piece == '\\')
            skip_continuations();
    }
    void accept(int n) override;
    void more(int n) override
    {
        if (!end) {
            next_buffer->more(n);
            return;
        }
        length = n < 0 ? 0 : n > end - piece ? static_cast<int>(end - piece) : n;
    }
    int state() const override
    {
        if (!end)
            return next_buffer->state();
        return piece + length >= end ? at_end : has_more;
    }

    // The byte at the current position without reading it; -1 at the end,
    // and when the filter reads through the chain.
    int peek() const { return end && piece + length < end ? static_cast<unsigned char>(piece[length]) : -1; }
    // The same for the first byte that is no blank, tab, vertical tab or
    // form feed; -1 also where a backslash (maybe a continuation) comes first.
    int peek_past_blanks() const
    {
        if (!end)
            return -1;
        char const* p = piece + length;
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\v' || *p == '\f'))
            ++p;
        return p < end && *p != '\\' ? static_cast<unsigned char>(*p) : -1;
    }

    // Reading from memory, right after retry() with nothing read: the bytes
    // from the piece's start to the end of the input. Null otherwise.
    char const* unread(std::size_t& n) const
    {
        if (!end || length != 0)
            return nullptr;
        n = static_cast<std::size_t>(end - piece);
        return piece;
    }
    // Takes the first n unread bytes, none of them a backslash, as if next()
    // had read them.
    void take(int n)
    {
        length = n;
        char const* line_end = find_line_end(piece, static_cast<std::size_t>(n));
        newline_at = line_end ? static_cast<int>(line_end - piece) : -1;
    }
    // Offsets of the continuations skipped in the current piece, ascending.
    Array<int> const& get_offsets() const { return offsets; }
    // True when the last accepted piece held a line end, or after reset().
    bool new_line() const { return newline; }

private:
    int chained_next();
    void chained_retry();
    void skip_continuations();
    void record(int at);

    Array<int> offsets;
    bool newline;
    int newline_at; // offset of the first newline read in this piece, or -1
    // Reading from memory: the piece, the end of the input (null when the
    // chain is read instead) and the length read.
    char const* piece;
    char const* end;
    int length;
};

// Counts the lines and columns of the bytes accepted; lines start at 1 and
// count every line end, those of continuations too, a CRLF once even where
// one piece ends with its CR and the next starts with its LF.
class SBF_LocManager : public SB_Filter {
public:
    SBF_LocManager() : line(1), column(1), cr_last(false) {}

    void reset() override;
    void accept(int n) override;

    int get_line() const { return line; }
    int get_column() const { return column; }

private:
    int line;
    int column;
    bool cr_last; // the last piece accepted ended with a CR
};

} // namespace Lex
