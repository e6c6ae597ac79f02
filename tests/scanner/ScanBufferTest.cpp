/*
 * Tests the scanner's input buffers, and the filters placed in front of them, against a single
 * cursor contract. next extends the current token by one byte and len gives its length. more(n)
 * cuts the token back to n bytes and retry cuts it back to none; in both cases the bytes are read
 * again. accept(n) consumes n bytes, and token() then points at what follows. Buffers builds the
 * string, whole-file and sequential kinds over the same text so that each test can loop over them.
 * BufferChain stacks the continuation-line filter over the location filter over a string buffer,
 * in the order the scanner uses them. MemorySource provides the input and can be told to deliver
 * short reads, fail, or report a wrong size.
 */
#include "scanner/SB_Filter.h"
#include "scanner/ScanBuffer.h"

#include "MemorySource.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Lex::ScanBuffer;

// Reads until the state leaves has_more; the cast keeps NUL and high bytes as they are.
std::string read_rest(ScanBuffer& b)
{
    std::string out;
    while (b.state() == ScanBuffer::has_more)
        out += static_cast<char>(b.next());
    return out;
}

// Each buffer kind over the same text; the sources live as long as the test.
struct Buffers {
    // text is declared and built before the sources, and the string buffer points into this->text,
    // the member, not into the constructor argument.
    explicit Buffers(std::string const& text) : text(text), file_source(text), pipe_source(text)
    {
        // The sequential buffer gets one byte per read, so it has to refill on every step.
        pipe_source.chunks_of(1);
        auto* whole = new Lex::SB_WholeFile;
        // The whole-file buffer is filled from its own source, using that source's size.
        EXPECT_EQ(Lex::SB_WholeFile::loaded, whole->load(file_source, file_source.size()));
        named.push_back({"string", std::unique_ptr<ScanBuffer>(new Lex::SB_String(this->text.data(), this->text.size()))});
        named.push_back({"whole file", std::unique_ptr<ScanBuffer>(whole)});
        named.push_back({"sequential", std::unique_ptr<ScanBuffer>(new Lex::SB_Sequential(pipe_source))});
    }
    std::string text;
    MemorySource file_source;
    MemorySource pipe_source;
    std::vector<std::pair<char const*, std::unique_ptr<ScanBuffer>>> named;
};

TEST(ScanBuffer, EveryKindReadsLooksAheadAndAcceptsAlike)
{
    Buffers buffers("abcdef");
    for (auto& [name, b] : buffers.named) {
        SCOPED_TRACE(name);
        b->reset();
        EXPECT_EQ('a', b->next());
        EXPECT_EQ('b', b->next());
        EXPECT_EQ('c', b->next());
        // After "abc" the length is 3; more(1) cuts the token back to "a", so the next byte read
        // is 'b' again.
        EXPECT_EQ(3, b->len());
        b->more(1);
        EXPECT_EQ('b', b->next());
        // Accepting the two bytes "ab" leaves an empty token that starts at 'c'.
        b->accept(2);
        EXPECT_EQ(0, b->len());
        EXPECT_EQ("cd", std::string(b->token(), 2));
        EXPECT_EQ("cdef", read_rest(*b));
        // At the end: no byte, no advance, whatever is asked.
        EXPECT_EQ(ScanBuffer::at_end, b->state());
        EXPECT_EQ(0, b->next());
        EXPECT_EQ(0, b->next());
        // Reads past the end do not lengthen the token: it stays "cdef".
        EXPECT_EQ(4, b->len());
        b->retry();
        EXPECT_EQ('c', b->next());
        // Asking for 99 bytes yields only the 4 that are there.
        b->more(99); // kept within the bytes there are
        EXPECT_EQ(4, b->len());
        b->accept(4);
        EXPECT_EQ(ScanBuffer::at_end, b->state());
        EXPECT_EQ(0, b->next());
        EXPECT_EQ(0, b->len());
    }
}

// With no input, the state is already at_end right after reset.
TEST(ScanBuffer, EmptyInputIsAtItsEndAtOnce)
{
    Buffers buffers("");
    for (auto& [name, b] : buffers.named) {
        SCOPED_TRACE(name);
        b->reset();
        EXPECT_EQ(ScanBuffer::at_end, b->state());
        EXPECT_EQ(0, b->next());
        EXPECT_EQ(0, b->len());
    }
}

TEST(ScanBuffer, NulAndHighBytesAreOrdinaryInput)
{
    std::string const text("a\0\xff" "b", 4);
    Buffers buffers(text);
    for (auto& [name, b] : buffers.named) {
        SCOPED_TRACE(name);
        b->reset();
        EXPECT_EQ(text, read_rest(*b));
    }
}

TEST(SB_Sequential, LongInputPassesThroughTheWindowPieceByPiece)
{
    // The text is longer than the window, which the next test fills from a 3000-byte input; the
    // lone 'y' shows that the bytes arrive in order.
    std::string text(5000, 'x');
    text[4321] = 'y';
    MemorySource src(text);
    Lex::SB_Sequential b(src);
    b.reset();
    std::string seen;
    // Accepting every 100 bytes keeps each token below the window size.
    while (b.state() == ScanBuffer::has_more) {
        for (int i = 0; i < 100 && b.state() == ScanBuffer::has_more; ++i)
            b.next();
        seen.append(b.token(), static_cast<size_t>(b.len()));
        b.accept(b.len());
    }
    EXPECT_EQ(ScanBuffer::at_end, b.state());
    EXPECT_EQ(text, seen);
}

TEST(SB_Sequential, APieceThatFillsTheWindowIsAnError)
{
    // Nothing is ever accepted here, so the token only grows.
    MemorySource src(std::string(3000, 'x'));
    Lex::SB_Sequential b(src);
    b.reset();
    for (int i = 0; i < Lex::SB_Sequential::window_size - 1; ++i)
        b.next();
    EXPECT_EQ(ScanBuffer::has_more, b.state());
    b.next();
    // The byte that makes the token as long as the window turns the state into in_error.
    EXPECT_EQ(ScanBuffer::in_error, b.state());
    EXPECT_EQ(0, b.next());
    // After the error, next yields 0 and the length stays at window_size.
    EXPECT_EQ(Lex::SB_Sequential::window_size, b.len());
}

TEST(SB_Sequential, AFailedReadIsAnError)
{
    MemorySource src("abcdef");
    // The reads up to position 2 succeed and the read after them fails.
    src.failing_at(2);
    Lex::SB_Sequential b(src);
    b.reset();
    // The 2 bytes read before the failure are still handed out, and then the error state follows.
    EXPECT_EQ("ab", read_rest(b));
    EXPECT_EQ(ScanBuffer::in_error, b.state());
}

TEST(SB_WholeFile, LoadsExactlyTheSizeAskedFor)
{
    struct Case {
        char const* name;
        std::string data;
        std::function<void(MemorySource&)> setup;
        Lex::SB_WholeFile::Load expected;
        std::string text; // what the buffer then holds
    };
    using L = Lex::SB_WholeFile;
    // load takes the size it is given as the truth: a file that grew is cut to 3 bytes, while a
    // file that shrank below the size fails.
    Case const cases[] = {
        {"whole", "abc", [](MemorySource&) {}, L::loaded, "abc"},
        {"empty", "", [](MemorySource&) {}, L::loaded, ""},
        {"short reads", "abcdefg", [](MemorySource& s) { s.chunks_of(2); }, L::loaded, "abcdefg"},
        {"grown file", "abcdef", [](MemorySource& s) { s.reporting_size(3); }, L::loaded, "abc"},
        {"shrunk file", "abc", [](MemorySource& s) { s.reporting_size(5); }, L::read_failed, ""},
        {"read error", "abcdef", [](MemorySource& s) { s.chunks_of(2).failing_at(2); }, L::read_failed, ""},
        {"unknown size", "abc", [](MemorySource& s) { s.reporting_size(-1); }, L::no_size, ""},
        // A UTF-8 byte-order mark is passed over; only at the start.
        {"byte-order mark", "\xEF\xBB\xBF#x", [](MemorySource&) {}, L::loaded, "#x"},
        {"only a mark", "\xEF\xBB\xBF", [](MemorySource&) {}, L::loaded, ""},
        {"mark inside", "a\xEF\xBB\xBF", [](MemorySource&) {}, L::loaded, "a\xEF\xBB\xBF"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        MemorySource src(c.data);
        c.setup(src);
        Lex::SB_WholeFile b;
        EXPECT_EQ(c.expected, b.load(src, src.size()));
        if (c.expected == L::loaded) {
            EXPECT_EQ(c.text, read_rest(b));
            EXPECT_EQ(ScanBuffer::at_end, b.state());
            // The source must not have been read beyond the loaded text plus a skipped mark; for
            // "grown file" that means at most 3.
            long mark = c.data.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
            EXPECT_LE(src.position(), static_cast<long>(c.text.size()) + mark);
        } else {
            // Every failed load leaves a buffer in error that yields no bytes.
            EXPECT_EQ(ScanBuffer::in_error, b.state());
            EXPECT_EQ(0, b.next());
            EXPECT_EQ(0, b.len());
        }
    }
}

// The scanner's chain: continuation filter, location filter, buffer.
struct BufferChain {
    // Members are built in the order text, buffer, loc, cont; the filters are then linked outward
    // and reset through the outermost one.
    explicit BufferChain(std::string const& text) : text(text), buffer(this->text.data(), this->text.size())
    {
        loc.set_next(&buffer);
        cont.set_next(&loc);
        cont.reset();
    }
    std::vector<int> offsets() const
    {
        std::vector<int> out;
        // Copies the offsets that the continuation filter recorded for the current token.
        for (int i = 0; i < cont.get_offsets().GetCount(); ++i)
            out.push_back(cont.get_offsets()[i]);
        return out;
    }
    std::string text;
    Lex::SB_String buffer;
    Lex::SBF_LocManager loc;
    Lex::SBF_ContLines cont;
};

TEST(SBF_ContLines, HidesContinuationsAndRecordsTheirOffsets)
{
    struct Case {
        std::string text;
        std::string seen;        // what a recognizer reads
        std::vector<int> offsets;
    };
    // Offsets are raw byte positions of each backslash within the token; in "a\\\n\\\nb\\\nc"
    // these are 1, 3 and 6, while len counts every raw byte.
    Case const cases[] = {
        {"ab\\\ncd", "abcd", {2}},
        {"ab\\\r\ncd", "abcd", {2}},
        {"a\\\n\\\nb\\\nc", "abc", {1, 3, 6}},
        {"ab\\\n", "ab", {2}},          // behind the last byte: still skipped
        {"a\\b\\", "a\\b\\", {}},       // lone backslashes stay
        {"a\\\rb", "ab", {1}},           // a carriage return alone ends a line too
        {"a\\ \nb", "a\\ \nb", {}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.text);
        BufferChain chain(c.text);
        EXPECT_EQ(c.seen, read_rest(chain.cont));
        EXPECT_EQ(static_cast<int>(c.text.size()), chain.cont.len());
        EXPECT_EQ(c.offsets, chain.offsets());
    }
}

TEST(SBF_ContLines, RereadingRecordsNothingTwice)
{
    // The continuation backslashes sit at raw offsets 2 and 6.
    BufferChain chain("ab\\\ncd\\\nef");
    read_rest(chain.cont);
    // Cutting the token back to one byte and reading on must not record 2 or 6 a second time.
    chain.cont.more(1);
    EXPECT_EQ("bcdef", read_rest(chain.cont));
    EXPECT_EQ((std::vector<int>{2, 6}), chain.offsets());
    // retry clears the offsets, and reading again records them afresh.
    chain.cont.retry();
    EXPECT_TRUE(chain.offsets().empty());
    EXPECT_EQ("abcdef", read_rest(chain.cont));
    EXPECT_EQ((std::vector<int>{2, 6}), chain.offsets());
}

TEST(SBF_ContLines, AContinuationAtTheStartStaysHiddenWhenReadAgain)
{
    BufferChain chain("\\\nx");
    // The leading backslash-newline is skipped, so the first byte read is 'x', while len also
    // counts the two hidden bytes.
    EXPECT_EQ('x', chain.cont.next());
    EXPECT_EQ(3, chain.cont.len());
    chain.cont.retry();
    EXPECT_EQ('x', chain.cont.next());
    EXPECT_EQ((std::vector<int>{0}), chain.offsets());
}

TEST(SBF_ContLines, NewlineFlagTellsWhetherTheAcceptedPieceHeldANewline)
{
    BufferChain chain("a\nb\\\nc\n");
    // new_line tells whether the piece accepted last held a newline; it starts true.
    EXPECT_TRUE(chain.cont.new_line()); // after reset
    // Read "a\n" but take only "a": the newline was lookahead.
    chain.cont.next();
    chain.cont.next();
    chain.cont.accept(1);
    EXPECT_FALSE(chain.cont.new_line());
    chain.cont.next();
    chain.cont.accept(1);
    EXPECT_TRUE(chain.cont.new_line());
    // A continuation's newline is no newline of the text.
    chain.cont.next();
    // The first next gives 'b'; the second skips the hidden "\\\n" and gives 'c', so 4 raw bytes
    // are accepted.
    chain.cont.next();
    chain.cont.accept(chain.cont.len());
    EXPECT_FALSE(chain.cont.new_line());
}

TEST(SBF_LocManager, CountsEveryPhysicalLine)
{
    // Lines and columns start at 1; the location filter sees the raw bytes, including the hidden
    // continuations.
    BufferChain chain("ab\ncd\\\nef\ng");
    long line = 0;
    EXPECT_EQ(1, chain.loc.get_line());
    EXPECT_EQ(1, chain.loc.get_column());
    chain.cont.next();
    chain.cont.next();
    chain.cont.accept(2);
    EXPECT_EQ(1, chain.loc.get_line());
    EXPECT_EQ(3, chain.loc.get_column());
    read_rest(chain.cont);
    // more counts raw bytes, so the 8 bytes are the newline, "cd", the continuation, "ef" and the
    // next newline.
    chain.cont.more(8); // "\ncd\\\nef\n"
    chain.cont.accept(8);
    line = chain.loc.get_line();
    EXPECT_EQ(4, line);
    EXPECT_EQ(1, chain.loc.get_column());
    // Only "g" remains, so only one byte is consumed and the column moves from 1 to 2.
    chain.cont.accept(99); // kept within the input
    EXPECT_EQ(4, chain.loc.get_line());
    EXPECT_EQ(2, chain.loc.get_column());
    EXPECT_EQ(ScanBuffer::at_end, chain.cont.state());
}

} // namespace
