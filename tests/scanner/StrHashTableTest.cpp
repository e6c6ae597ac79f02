/*
 * Tests the global string table that interns texts. insert returns one shared entry for each
 * distinct text, and that entry holds its own copy of the text, its length and its bucket hash;
 * Token construction goes through the same table. The hash is pinned to fixed buckets for a few
 * inputs, including a byte with the top bit set, and is checked to stay below bucket_count.
 * Further tests force two texts into one bucket and have eight threads insert overlapping texts at
 * once, checking that each text still maps to a single entry.
 */
#include "scanner/StrHashTable.h"
#include "scanner/Token.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Lex::StrHashTable;

TEST(StrHashTable, EqualTextsShareOneEntry)
{
    // The literal and the writable buffer below hold equal contents at different addresses, so
    // equal pointers show the lookup goes by content.
    Lex::StrHashEntry* a = StrHashTable::insert("shared_text");
    char buffer[] = "shared_text";
    EXPECT_EQ(a, StrHashTable::insert(buffer));
    EXPECT_NE(buffer, a->text); // the entry holds its own copy
    EXPECT_EQ(11u, a->length);
    // This text is one character shorter, so matching a prefix is not enough to share an entry.
    EXPECT_NE(a, StrHashTable::insert("shared_tex"));

    // The empty text maps to the dictionary's own empty entry, and its length is zero.
    EXPECT_EQ(Lex::___str_dict.empty_entry(), StrHashTable::insert(""));
    EXPECT_EQ(0u, Lex::___str_dict.empty_entry()->length);

    // Tokens of equal texts share the entry.
    Lex::Token t1(Lex::TOK_ID, Lex::Token::identifier_id, "shared_text");
    Lex::Token t2(Lex::TOK_ID, Lex::Token::identifier_id, "shared_text");
    EXPECT_EQ(a, t1.text);
    EXPECT_EQ(t1.text, t2.text);
}

TEST(StrHashTable, BucketsAre32BitOverSignedBytes)
{
    struct Case {
        char const* text;
        uint32_t bucket;
    } const cases[] = {
        {"", 0},
        {"abc", 26499},
        {"\xE9", 3865},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        uint32_t length = uint32_t(std::strlen(c.text));
        EXPECT_EQ(c.bucket, StrHashTable::hash(c.text, length));
        Lex::StrHashEntry* e = StrHashTable::insert(c.text);
        EXPECT_EQ(c.bucket, e->hash);
        // find takes the bucket, the text and its length and gives back the entry already stored,
        // or null as the last check below shows.
        EXPECT_EQ(e, Lex::___str_dict.find(c.bucket, c.text, length));
    }
    // A long text exercises the folding of the top bits.
    char const* longText = "a_fairly_long_identifier_name_for_hashing";
    uint32_t length = uint32_t(std::strlen(longText));
    uint32_t bucket = StrHashTable::hash(longText, length);
    // Whatever the input length, the result is a bucket index, so it must be below bucket_count.
    EXPECT_LT(bucket, StrHashTable::bucket_count);
    EXPECT_EQ(bucket, StrHashTable::insert(longText)->hash);
    EXPECT_EQ(nullptr, Lex::___str_dict.find(bucket, "not there", 9));
}

// Texts of one bucket asked for in turn each get their own entry, however
// a thread keeps the texts it met last.
TEST(StrHashTable, TextsOfOneBucketKeepTheirEntries)
{
    // seen keeps, for each bucket, the last text that hashed there. The loop stops at the first
    // text that lands in a bucket already holding a different text of the same length.
    std::vector<std::string> seen(StrHashTable::bucket_count);
    std::string first, second;
    for (int i = 0; second.empty(); ++i) {
        std::string text = "collide" + std::to_string(i);
        std::string& other = seen[StrHashTable::hash(text.data(), uint32_t(text.size()))];
        // Requiring equal length means the length cannot tell the two entries apart, so only a
        // comparison of the text can.
        if (!other.empty() && other.size() == text.size()) {
            first = other;
            second = text;
        }
        other = text;
    }
    Lex::StrHashEntry* a = StrHashTable::insert(first.c_str());
    Lex::StrHashEntry* b = StrHashTable::insert(second.c_str());
    ASSERT_NE(a, b);
    // Alternating the two lookups several times checks that asking for one text never returns or
    // displaces the other's entry. The overload that takes a length must agree with the C-string
    // one.
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(a, StrHashTable::insert(first.c_str()));
        EXPECT_EQ(b, StrHashTable::insert(second.c_str()));
        EXPECT_EQ(a, StrHashTable::insert(first.data(), uint32_t(first.size())));
    }
    EXPECT_EQ(first, a->text);
    EXPECT_EQ(second, b->text);
}

} // namespace

// Threads scanning at once add the same new texts: each text still gets
// exactly one entry.
TEST(StrHashTable, ThreadsAddingTheSameTextsShareEntries)
{
    constexpr int threads = 8;
    constexpr int texts = 2000;
    std::vector<std::vector<Lex::StrHashEntry*>> seen(threads);
    std::vector<std::thread> running;
    for (int t = 0; t < threads; ++t)
        running.emplace_back([t, &seen] {
            for (int i = 0; i < texts; ++i) {
                // (i * 7 + t) % texts gives each thread a different order over the same 2000
                // texts: thread 0 asks for 0, 7, 14 and so on, and thread 1 for 1, 8, 15. Threads
                // therefore race to add the same new text.
                std::string text = "concurrent_" + std::to_string((i * 7 + t) % texts);
                seen[t].push_back(StrHashTable::insert(text.c_str()));
            }
        });
    for (std::thread& thread : running)
        thread.join();
    // After all threads have joined, a single-threaded insert of each text must return the very
    // pointer every thread got, so no text was added twice.
    for (int t = 0; t < threads; ++t)
        for (int i = 0; i < texts; ++i) {
            std::string text = "concurrent_" + std::to_string((i * 7 + t) % texts);
            ASSERT_EQ(StrHashTable::insert(text.c_str()), seen[t][i]) << text;
        }
}
