/*
 * Checks Str, a byte string with its own length and capacity, in which empty strings share the
 * static Str::m_EmptyStr until they get text. Every result must stay NUL-terminated after its
 * length, even with NUL bytes inside. The tests cover growth, formatting, replacing, slicing,
 * comparison, concatenation, sources inside the string's own buffer, and copy and move ownership.
 * Bytes reads a Str by its length so embedded NULs survive comparison.
 */
#include "base/Str.h"

#include <gtest/gtest.h>

#include <utility>

#include <string>

namespace {

// A string holding `capacity` bytes of buffer (0 = the shared empty buffer).
Str WithCapacity(size_t capacity)
{
    Str s;
    // Zero skips AllocBuf, leaving the string on the shared empty buffer.
    if (capacity)
        s.AllocBuf(capacity);
    return s;
}

TEST(Str, AllocBufMakesRoomAndKeepsTheText)
{
    // 1 is below the length of "hello", so AllocBuf may not cut existing text; 5000 forces a
    // reallocation.
    for (size_t need : {size_t(1), size_t(64), size_t(100), size_t(5000)}) {
        Str s("hello");
        s.AllocBuf(need);
        EXPECT_GE(s.GetCapacity(), need);
        EXPECT_STREQ("hello", s.GetBuffer());
        EXPECT_EQ(5u, s.GetLength());
        // A buffer that is large enough stays.
        char const* buffer = s.GetBuffer();
        // A second call with the same size must not move the text.
        s.AllocBuf(need);
        EXPECT_EQ(buffer, s.GetBuffer());
    }
}

TEST(Str, AppendingPieceByPieceMovesTheTextRarely)
{
    // Amortised growth: a million single bytes move the text a few dozen
    // times, not once per grow step.
    Str s;
    int moves = 0;
    char const* buffer = s.GetBuffer();
    for (int i = 0; i < 1000000; ++i) {
        s += static_cast<char>('a' + i % 26);
        if (s.GetBuffer() != buffer) {
            ++moves;
            buffer = s.GetBuffer();
        }
    }
    EXPECT_EQ(1000000u, s.GetLength());
    EXPECT_EQ('a', s.GetBuffer()[0]);
    // 999999 % 26 is 13, so the last byte is 'n'.
    EXPECT_EQ('a' + 999999 % 26, s.GetBuffer()[999999]);
    // For scale, doubling from one byte passes a million after about 20 moves.
    EXPECT_LT(moves, 40);
}

TEST(Str, EmptyStringsShareOneBufferUntilTheyGetText)
{
    Str plain, fromNull(nullptr);
    EXPECT_EQ(Str::m_EmptyStr, plain.GetBuffer());
    EXPECT_EQ(Str::m_EmptyStr, fromNull.GetBuffer());
    EXPECT_EQ(0u, plain.GetCapacity());

    // Empty text, a null pointer and a zero length must all leave the string on the shared buffer.
    plain = "";
    plain = static_cast<char const*>(nullptr);
    plain.SetData("x", 0);
    EXPECT_EQ(Str::m_EmptyStr, plain.GetBuffer());
    EXPECT_EQ(0u, plain.GetCapacity());
    // Nothing may write into the shared buffer; its NUL must survive every use.
    EXPECT_EQ('\0', Str::m_EmptyStr[0]);

    Str copyOfEmpty(plain);
    EXPECT_EQ(0u, copyOfEmpty.GetLength());
    EXPECT_EQ(Str::m_EmptyStr, copyOfEmpty.GetBuffer());
    // Appending to a copy of an empty string must allocate first, as the next check shows the
    // shared buffer untouched.
    copyOfEmpty += "grows";
    EXPECT_STREQ("grows", copyOfEmpty.GetBuffer());
    EXPECT_EQ('\0', Str::m_EmptyStr[0]);

    // Emptying keeps the own buffer for the next text.
    Str text("some text");
    char const* buffer = text.GetBuffer();
    text = "";
    EXPECT_EQ(0u, text.GetLength());
    EXPECT_STREQ("", text.GetBuffer());
    text = "other";
    EXPECT_EQ(buffer, text.GetBuffer());
}

std::string Bytes(Str const& s)
{
    // Uses the length rather than strlen, so bytes after an embedded NUL are kept.
    return std::string(s.GetBuffer(), s.GetLength());
}

TEST(Str, KeepsEmbeddedNulBytes)
{
    using namespace std::string_literals;
    Str const abcd = Str().SetData("ab\0cd", 5);
    Str const abxy = Str().SetData("ab\0xy", 5);
    struct Case { char const* name; Str result; std::string expected; };
    Case const cases[] = {
        {"SetData", abcd, "ab\0cd"s},
        {"copy", Str(abcd), "ab\0cd"s},
        {"assignment", [&] { Str s("old text"); s = abcd; return s; }(), "ab\0cd"s},
        {"append", [&] { Str s("<"); s += abcd; s += abcd; return s; }(), "<ab\0cdab\0cd"s},
        {"str + str", abcd + abxy, "ab\0cdab\0xy"s},
        {"text + str", "<" + abcd, "<ab\0cd"s},
        {"str + text", abcd + ">", "ab\0cd>"s},
        {"str + char", abcd + '!', "ab\0cd!"s},
        {"left", abcd.Left(4), "ab\0c"s},
        {"right", abcd.Right(4), "b\0cd"s},
        {"replace behind a NUL", Str(abcd).Replace("c", "CC"), "ab\0CCd"s},
        {"replace across", Str(abcd).Replace("b", "B"), "aB\0cd"s},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(c.expected, Bytes(c.result)) << c.name;
        // Each result also needs a NUL right after its last byte.
        EXPECT_EQ('\0', c.result.GetBuffer()[c.result.GetLength()]) << c.name;
    }

    // Equality compares every byte.
    EXPECT_FALSE(abcd == abxy);
    EXPECT_TRUE(abcd != abxy);
    EXPECT_TRUE(abcd == Str(abcd));
    // "ab" matches the first bytes but not the length.
    EXPECT_FALSE(abcd == Str("ab"));
    EXPECT_FALSE(abcd.equals("ab\0xy", 5));
    EXPECT_TRUE(abcd.equals("ab\0cd", 5));
}

TEST(Str, Appending)
{
    Str s;
    // AddData returns the number of bytes appended: 3 here, 0 for empty text.
    EXPECT_EQ(3u, s.AddData("abc"));
    EXPECT_EQ(0u, s.AddData(""));
    s += Str("de");
    s += 'f';
    s += static_cast<char const*>(nullptr);
    EXPECT_STREQ("abcdef", s.GetBuffer());
    EXPECT_EQ(6u, s.GetLength());
}

TEST(Str, AppendsDecimalNumbers)
{
    struct Case { char const* start; unsigned long value; char const* expected; };
    Case const cases[] = {
        {"", 0, "0"},
        {"", 4294967295ul, "4294967295"},
        {"n=", 120, "n=120"},
    };
    for (Case const& c : cases) {
        Str s(c.start);
        // 4294967295 is the largest 32-bit unsigned value, so all ten digits must appear.
        s << c.value;
        EXPECT_STREQ(c.expected, s.GetBuffer());
    }
    Str chained;
    chained << 1 << 23;
    EXPECT_STREQ("123", chained.GetBuffer());
}

TEST(Str, FormatGrowsUntilTheTextFits)
{
    // Texts shorter than, as long as and longer than the buffer.
    struct Case { size_t capacity, textLength; };
    // Output is textLength + 2 bytes: capacity 300 with 299 gives 301, one past the buffer;
    // capacity 0 starts from the shared buffer; 10000 on 64 needs several grow steps.
    Case const cases[] = {
        {0, 10}, {0, 100}, {0, 200}, {300, 700}, {300, 299}, {300, 300}, {64, 10000},
    };
    for (Case const& c : cases) {
        std::string text(c.textLength, 'y');
        Str s = WithCapacity(c.capacity);
        s.Format("<%s>", text.c_str());
        EXPECT_EQ("<" + text + ">", s.GetBuffer()) << c.capacity << " / " << c.textLength;
        EXPECT_EQ(c.textLength + 2, s.GetLength());
    }
}

TEST(Str, FormatReplacesTheText)
{
    Str s("old text");
    s.Format("%d-%s-%c", 42, "x", 'z');
    EXPECT_STREQ("42-x-z", s.GetBuffer());
    EXPECT_EQ(6u, s.GetLength());

    // Arguments that point into the string itself.
    Str self("abc");
    // Both arguments point into the buffer Format overwrites, so they must be read before the old
    // text goes.
    self.Format("%s/%s", self.GetBuffer(), self.GetBuffer() + 1);
    EXPECT_STREQ("abc/bc", self.GetBuffer());
}

TEST(Str, FormatOfEmptyTextEndsAtOnce)
{
    char const* empty = "";
    Str fresh;
    fresh.Format(empty, 0);
    EXPECT_EQ(0u, fresh.GetLength());
    EXPECT_STREQ("", fresh.GetBuffer());

    Str used("text");
    used.Format(empty, 0);
    EXPECT_EQ(0u, used.GetLength());
    EXPECT_STREQ("", used.GetBuffer());

    Str emptyResult("text");
    emptyResult.Format("%s", "");
    EXPECT_STREQ("", emptyResult.GetBuffer());

    // A wide character the C locale cannot convert makes vsnprintf fail.
    Str failed("text");
    failed.Format("%ls", L"\u00e9");
    // On failure the old text is dropped too, leaving the string empty.
    EXPECT_STREQ("", failed.GetBuffer());
    EXPECT_EQ(0u, failed.GetLength());
}

TEST(Str, Replace)
{
    struct Case { char const* text; char const* find; char const* with; char const* expected; };
    // Matches are taken left to right without overlap ("aaa" gives "ba"), inserted text is not
    // searched again ("abab" gives "xabxab"), an empty find changes nothing, and a null
    // replacement deletes each match.
    Case const cases[] = {
        {"abab", "ab", "xab", "xabxab"},
        {"aaa", "aa", "b", "ba"},
        {"abc", "x", "y", "abc"},
        {"a  b  c", "  ", " ", "a b c"},
        {"virtual void f();", "virtual ", "", "void f();"},
        {"<CLASS_NAME />::<CLASS_NAME />()", "<CLASS_NAME />", "Foo", "Foo::Foo()"},
        {"abc", "abc", "", ""},
        {"abc", "", "z", "abc"},
        {"abc", "b", nullptr, "ac"},
    };
    for (Case const& c : cases) {
        Str s(c.text);
        s.Replace(c.find, c.with);
        EXPECT_STREQ(c.expected, s.GetBuffer()) << c.text << " / " << c.find;
        EXPECT_EQ(strlen(c.expected), s.GetLength());
    }

    Str cleared("gone");
    cleared.Replace("gone", "");
    EXPECT_EQ(0u, cleared.GetLength());
    EXPECT_STREQ("", cleared.GetBuffer());
}

TEST(Str, LeftAndRight)
{
    Str abc("abc");
    struct Case { Str result; char const* expected; };
    // Counts past the length clamp to the whole text.
    Case const cases[] = {
        {abc.Left(10), "abc"},
        {abc.Left(2), "ab"},
        {abc.Right(2), "bc"},
        {abc.Right(5), "abc"},
        {abc.Right(3), "abc"},
    };
    for (Case const& c : cases) {
        EXPECT_STREQ(c.expected, c.result.GetBuffer());
        EXPECT_EQ(strlen(c.expected), c.result.GetLength());
    }
    // A zero count yields a string on the shared empty buffer.
    EXPECT_EQ(Str::m_EmptyStr, abc.Left(0).GetBuffer());
    EXPECT_EQ(Str::m_EmptyStr, abc.Right(0).GetBuffer());
}

TEST(Str, Equality)
{
    Str empty, abc("abc");
    EXPECT_TRUE(empty == "");
    EXPECT_FALSE(abc == "");
    EXPECT_TRUE(abc == "abc");
    EXPECT_FALSE(abc == "abd");
    EXPECT_FALSE(abc == "xbc");
    EXPECT_FALSE(abc == "ab");
    EXPECT_FALSE(abc == "Abc");
    EXPECT_TRUE(abc != "abd");
    EXPECT_TRUE("abc" == abc);
    EXPECT_TRUE("abd" != abc);
    EXPECT_TRUE(abc == Str("abc"));
    EXPECT_TRUE(empty == Str(""));
    EXPECT_TRUE(abc != Str("abcd"));
    EXPECT_TRUE(abc.equals("abc", 3));
    // The length passed to equals must match as well.
    EXPECT_FALSE(abc.equals("abc", 2));
}

TEST(Str, Concatenation)
{
    Str right("tail");
    Str fromNull = static_cast<char const*>(nullptr) + right;
    EXPECT_STREQ("tail", fromNull.GetBuffer());
    // A null left side acts as empty text, yet the result gets its own buffer.
    EXPECT_NE(right.GetBuffer(), fromNull.GetBuffer());

    EXPECT_STREQ("head-tail", ("head-" + right).GetBuffer());
    EXPECT_STREQ("tail.h", (right + ".h").GetBuffer());
    EXPECT_STREQ("tailtail", (right + right).GetBuffer());
    EXPECT_STREQ("tail/", (right + '/').GetBuffer());
    std::string long_text(70, 'z');
    EXPECT_EQ(long_text + "tail", (long_text.c_str() + right).GetBuffer());
}

TEST(Str, SourcesInsideTheOwnBuffer)
{
    // Appending a string to itself across a growth of its buffer.
    std::string text(40, 'q');
    Str doubled(text.c_str());
    // The source is the string itself, so its bytes must stay readable across growth: 40 bytes
    // become 80, then AddData of those 80 gives 160.
    doubled += doubled;
    EXPECT_EQ(text + text, doubled.GetBuffer());
    doubled.AddData(doubled.GetBuffer());
    EXPECT_EQ(text + text + text + text, doubled.GetBuffer());

    Str tail("abcdef");
    // The source overlaps the destination here and in SetData below.
    tail = tail.GetBuffer() + 2;
    EXPECT_STREQ("cdef", tail.GetBuffer());

    Str middle("abcdef");
    middle.SetData(middle.GetBuffer() + 1, 3);
    EXPECT_STREQ("bcd", middle.GetBuffer());

    Str same("same");
    same = same;
    EXPECT_STREQ("same", same.GetBuffer());
}

TEST(Str, CopiesOwnTheirBuffers)
{
    Str a("text");
    Str b(a);
    Str c;
    c = a;
    EXPECT_NE(a.GetBuffer(), b.GetBuffer());
    EXPECT_NE(a.GetBuffer(), c.GetBuffer());
    a += "!";
    EXPECT_STREQ("text", b.GetBuffer());
    EXPECT_STREQ("text", c.GetBuffer());
}

TEST(Str, MovesTakeTheBufferAndLeaveTheSourceEmpty)
{
    Str a("moved text");
    char const* buffer = a.GetBuffer();
    Str b(std::move(a));
    EXPECT_EQ(buffer, b.GetBuffer());
    EXPECT_STREQ("moved text", b.GetBuffer());
    // The moved-from string returns to the shared empty buffer and stays usable.
    EXPECT_EQ(Str::m_EmptyStr, a.GetBuffer());
    EXPECT_EQ(0u, a.GetLength());
    a += "usable again";
    EXPECT_STREQ("usable again", a.GetBuffer());

    // Assigning frees the old buffer (the sanitizers see a leak otherwise);
    // a string moved onto itself keeps its text.
    a = std::move(b);
    EXPECT_EQ(buffer, a.GetBuffer());
    EXPECT_STREQ("", b.GetBuffer());
    Str& self = a;
    // Moving through a reference to itself must keep the text.
    a = std::move(self);
    EXPECT_STREQ("moved text", a.GetBuffer());
}

} // namespace
