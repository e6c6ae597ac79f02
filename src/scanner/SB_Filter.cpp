/*
 * Implements the chained reading, reset and accept of the continuation filter, and the line and
 * column counting of the location filter. The continuation filter reads piece and end itself when
 * the input is in memory. Otherwise it asks next_buffer and uses more() to step back over a
 * backslash that turns out to be no continuation. Both of its accept paths clear the recorded
 * offsets and note whether the piece held a line end. The location filter counts only in accept(),
 * over exactly the bytes taken.
 */
#include "scanner/SB_Filter.h"

namespace Lex {

// ---- SBF_ContLines

int SBF_ContLines::chained_next()
{
    int c = next_buffer->next();
    // next() has just advanced, so len() - 1 is the offset of the byte returned; only the first
    // line end of the piece is kept.
    if (is_line_end_byte(c) && newline_at < 0)
        newline_at = len() - 1;
    skip_continuations();
    return c;
}

void SBF_ContLines::record(int at)
{
    // Re-reading after more() must not record a continuation twice.
    if (offsets.GetCount() == 0 || at > offsets[offsets.GetCount() - 1])
        offsets.Add(at);
}

void SBF_ContLines::skip_continuations()
{
    if (end) {
        while (piece + length < end && piece[length] == '\\') {
            char const* p = piece + length + 1;
            int const line_end = line_end_length(p, end);
            if (line_end == 0)
                return;
            record(length);
            length = static_cast<int>(p + line_end - piece);
        }
        return;
    }
    while (next_buffer->state() == has_more) {
        int at = next_buffer->len();
        // The backslash sits at offset at; if the byte behind it is no line end, more(at) below
        // sets the length back so the backslash is read as an ordinary byte.
        if (next_buffer->next() == '\\' && next_buffer->state() == has_more) {
            int c = next_buffer->next();
            if (c == '\r' && next_buffer->state() == has_more) {
                // A lone CR ends the continuation as well as a CRLF.
                int const after_cr = next_buffer->len();
                // A CR not followed by LF: the byte read after it is given back.
                if (next_buffer->next() != '\n')
                    next_buffer->more(after_cr);
                c = '\n';
            }
            if (is_line_end_byte(c)) {
                record(at);
                continue;
            }
        }
        next_buffer->more(at);
        return;
    }
}

void SBF_ContLines::reset()
{
    offsets.RemoveAll();
    next_buffer->reset();
    newline = true;
    newline_at = -1;
    end = next_buffer->input_end();
    piece = end ? next_buffer->token() : nullptr;
    length = 0;
    skip_continuations();
}

void SBF_ContLines::chained_retry()
{
    next_buffer->retry();
    skip_continuations();
}

void SBF_ContLines::accept(int n)
{
    offsets.RemoveAll();
    // The line end counts only when it lies inside the n bytes taken; with newline_at 3 and n 3 it
    // was read ahead of the token, so newline becomes false.
    newline = newline_at >= 0 && newline_at < n;
    newline_at = -1;
    if (end) {
        // n is clamped to the bytes left: with 4 bytes left, n 10 moves piece by 4 and n -2 by 0.
        n = n < 0 ? 0 : n > end - piece ? static_cast<int>(end - piece) : n;
        piece += n;
        length = 0;
    }
    next_buffer->accept(n);
}

// ---- SBF_LocManager

void SBF_LocManager::reset()
{
    next_buffer->reset();
    line = 1;
    column = 1;
    cr_last = false;
}

void SBF_LocManager::accept(int n)
{
    // The buffer keeps n within the bytes it holds.
    next_buffer->more(n);
    // After more(n), len() is n as the buffer clamped it, so the loop scans exactly the bytes
    // accepted.
    n = next_buffer->len();
    char const* const p = next_buffer->token();
    int last = -1;
    for (int i = 0; i < n; ++i)
        if (is_line_end_byte(static_cast<unsigned char>(p[i]))) {
            // The LF of a CRLF ends the line its CR ended already.
            if (!(p[i] == '\n' && (i > 0 ? p[i - 1] == '\r' : cr_last)))
                ++line;
            last = i;
        }
    if (n > 0)
        cr_last = p[n - 1] == '\r';
    // Behind a line end the column restarts: accepting "ab\ncd" gives last 2, n 5, column 3, the
    // column after 'd'.
    column = last < 0 ? column + n : n - last;
    next_buffer->accept(n);
}

} // namespace Lex
