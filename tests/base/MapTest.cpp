/*
 * Pins down the hashing, bucket layout and iteration order of the hash maps and sets. It also
 * covers their behaviour on a new map, on repeated keys, on removal and on RemoveAll. A map starts
 * with no buckets and gets 29 on its first Put. Iteration walks the buckets in index order and,
 * inside a bucket, runs from the newest entry to the oldest, so most expected orders follow from
 * each key's hash modulo 29. The last tests run the same edits on a plain map and on an indexed
 * one and check that callers see no difference.
 */
#include "base/Array.h"
#include "base/Map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// Collects the keys in the map's own GetFirst/GetNext order, which is the order the tests compare
// against.
template <class M>
Strings Keys(M const& map)
{
    Strings keys;
    for (auto* node = map.GetFirst(); node; node = map.GetNext(node))
        keys.push_back(node->GetKey().GetBuffer());
    return keys;
}

// Makes a pointer out of a bare integer so that pointer keys have known hashes. The tests only
// hash and compare these pointers and never dereference them.
template <class P>
P* Address(uintptr_t address)
{
    return reinterpret_cast<P*>(address);
}

// 29 is the bucket count a map gets on its first Put (see NewMapHasNoBuckets), so each bucket here
// is the hash modulo 29. For example, 97 % 29 = 10 and 3299 % 29 = 22.
TEST(Map, HashesAndBuckets)
{
    struct Case { char const* text; uint32_t hash; uint32_t bucket; };
    Case const cases[] = {
        {"", 0, 0},
        {"a", 97, 10},
        {"ab", 3299, 22},
        {"\xE9", 4294967273u, 22},
        {"main", 4026341, 4026341 % 29},
        {"::A::B", 2341037259u, 2341037259u % 29},
        {"caf\xE9", 3666739, 3666739 % 29},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(c.hash, HashString(c.text)) << c.text;
        EXPECT_EQ(c.bucket, HashString(c.text) % 29) << c.text;
    }
    // 0x1000 is 4096. Its expected hash of 256 lands in bucket 256 % 29 = 24.
    EXPECT_EQ(256u, HashPointer(Address<void>(0x1000)));
    EXPECT_EQ(24u, HashPointer(Address<void>(0x1000)) % 29);
}

TEST(Map, IterationRunsBucketByBucketNewestFirst)
{
    struct Case { Strings inserted; Strings expected; };
    Case const cases[] = {
        // "Z" and "w" share bucket 3, "t" lies in bucket 0.
        {{"Z", "t", "w"}, {"t", "w", "Z"}},
        // The byte 0xE9 reads as -23 and joins "ab" in bucket 22, behind "a" (10).
        {{"ab", "\xE9", "a", ""}, {"", "a", "\xE9", "ab"}},
    };
    // With "Z" (90) and "w" (119) both in bucket 90 % 29 = 119 % 29 = 3, and "t" (116) in bucket
    // 0, the walk gives t first, then w, the newer entry, before Z.
    for (Case const& c : cases) {
        StringSet set;
        for (std::string const& key : c.inserted)
            set.Add(key.c_str());
        EXPECT_EQ(c.expected, Keys(set));
        EXPECT_EQ(static_cast<int>(c.inserted.size()), set.GetCount());
    }
}

// Expected hashes are 256, 1 and 29, so the buckets are 24, 1 and 0. Iteration therefore runs in
// the reverse of insertion order here, because order comes from the bucket and not from when the
// key went in.
TEST(Map, PointerKeysIterateByAddress)
{
    Set<int*> set;
    set.Add(Address<int>(0x1000)); // bucket 24
    set.Add(Address<int>(0x10));   // bucket 1
    set.Add(Address<int>(0x1d0));  // hash 29, bucket 0
    std::vector<int*> order;
    for (auto* node = set.GetFirst(); node; node = set.GetNext(node))
        order.push_back(node->GetKey());
    EXPECT_EQ((std::vector<int*>{Address<int>(0x1d0), Address<int>(0x10), Address<int>(0x1000)}), order);
    EXPECT_TRUE(set.Contains(Address<int>(0x10)));
    EXPECT_FALSE(set.Contains(Address<int>(0x20)));
}

// A new map has no bucket array, so Find, Remove, RemoveAll and GetFirst must each cope with zero
// buckets.
TEST(Map, NewMapHasNoBuckets)
{
    MapStringTo<int> map;
    EXPECT_EQ(nullptr, map.Find("x"));
    EXPECT_FALSE(map.Remove("x"));
    map.RemoveAll();
    EXPECT_EQ(nullptr, map.GetFirst());
    EXPECT_EQ(0, map.GetBucketCount());

    map.Put("x", 1);
    EXPECT_EQ(29, map.GetBucketCount());
    EXPECT_EQ(1, map.GetCount());

    MapStringTo<int> registry;
    // InitBuckets sets the bucket count ahead of any Put and adds no entries.
    registry.InitBuckets(1017);
    EXPECT_EQ(1017, registry.GetBucketCount());
    EXPECT_EQ(0, registry.GetCount());
}

// "k" (107) lies in bucket 20 and "Z" and "w" in bucket 3. The expected order w, Z, k shows that
// replacing Z's value leaves it where it was, behind the newer w.
TEST(Map, PutOfAPresentKeyReplacesOnlyTheValue)
{
    MapStringTo<int> map;
    map.Put("k", 1);
    map.Put("Z", 2); // same bucket as "w"
    map.Put("w", 3);
    char const* storedKey = map.Find("Z")->GetKey().GetBuffer();
    map.Put("Z", 4);
    EXPECT_EQ(3, map.GetCount());
    EXPECT_EQ(4, map.Find("Z")->m_Value);
    EXPECT_EQ(storedKey, map.Find("Z")->GetKey().GetBuffer());
    EXPECT_EQ((Strings{"w", "Z", "k"}), Keys(map));
}

TEST(Map, KeysAreCaseSensitiveAndMayBeEmpty)
{
    MapStringToString map;
    map.Put("Abc", "upper");
    map.Put("abc", "lower");
    map.Put("", "empty");
    EXPECT_EQ(3, map.GetCount());
    EXPECT_STREQ("upper", map.Find("Abc")->m_Value.GetBuffer());
    EXPECT_STREQ("lower", map.Find("abc")->m_Value.GetBuffer());
    EXPECT_STREQ("empty", map.Find("")->m_Value.GetBuffer());
    EXPECT_EQ(nullptr, map.Find("ABC"));
}

// Indexing a missing key enters it with a default value, an empty string or 0, so even a pure read
// raises the count.
TEST(Map, IndexingFindsOrEntersADefault)
{
    MapStringToString strings;
    EXPECT_STREQ("", strings["missing"].GetBuffer());
    EXPECT_EQ(1, strings.GetCount());
    strings["key"] = "value";
    strings["key"] += "!";
    EXPECT_STREQ("value!", strings.Find("key")->m_Value.GetBuffer());
    // A null value is stored as an empty string.
    strings.Put("null", nullptr);
    EXPECT_STREQ("", strings.Find("null")->m_Value.GetBuffer());

    MapStringTo<int> counts;
    ++counts["a"];
    ++counts["a"];
    EXPECT_EQ(2, counts["a"]);
    EXPECT_EQ(1, counts.GetCount());
}

// The sets are filled with a, Z, t and w, giving the walk t (bucket 0), w then Z (bucket 3, newest
// first), then a (bucket 10). Each case removes one key from a fresh set.
TEST(Map, Removal)
{
    struct Case { char const* removed; bool found; Strings left; };
    Case const cases[] = {
        {"a", true, {"t", "w", "Z"}},  // the only entry of bucket 10
        {"w", true, {"t", "Z", "a"}},  // head of a chain of two
        {"Z", true, {"t", "w", "a"}},  // behind the head
        {"q", false, {"t", "w", "Z", "a"}},
    };
    for (Case const& c : cases) {
        StringSet set;
        for (char const* key : {"a", "Z", "t", "w"})
            set.Add(key);
        EXPECT_EQ(c.found, set.Remove(c.removed));
        EXPECT_EQ(c.left, Keys(set)) << c.removed;
        EXPECT_EQ(static_cast<int>(c.left.size()), set.GetCount());
        EXPECT_FALSE(set.Contains(c.removed));
    }
}

// RemoveAll empties the entries but keeps the 29 buckets, and later Puts and Finds work on them as
// before.
TEST(Map, RemoveAllKeepsTheBuckets)
{
    Map<Array<int>*, StringSet*> map;
    map.Put(Address<Array<int> >(0x100), nullptr);
    map.Put(Address<Array<int> >(0x200), nullptr);
    map.RemoveAll();
    EXPECT_EQ(0, map.GetCount());
    EXPECT_EQ(29, map.GetBucketCount());
    EXPECT_EQ(nullptr, map.GetFirst());
    EXPECT_EQ(nullptr, map.Find(Address<Array<int> >(0x100)));
    map.Put(Address<Array<int> >(0x100), nullptr);
    ASSERT_NE(nullptr, map.Find(Address<Array<int> >(0x100)));
    EXPECT_EQ(nullptr, map.Find(Address<Array<int> >(0x100))->m_Value);
    EXPECT_EQ(1, map.GetCount());
}

// The map holds only the pointers, so the string they point at is checked intact after both maps
// have gone. The reference with four template arguments binds directly to the map declared with
// two.
TEST(Map, PointerValuesOutliveTheMap)
{
    Str value("still here");
    {
        MapStringTo<Str*> map;
        map.Put("v", &value);
        Map<Str*, Str*> byPointer;
        byPointer.Put(&value, &value);
        Map<Str*, Str*, Str*, Str*>& longSpelling = byPointer;
        EXPECT_EQ(&value, longSpelling.Find(&value)->m_Value);
    }
    EXPECT_STREQ("still here", value.GetBuffer());
}

// Runs the same edits on a plain map and on an indexed one and compares what
// a caller sees: iteration order, counts and look-ups.
TEST(Map, AnIndexedMapBehavesLikeAPlainOne)
{
    // indexFirst chooses whether SetIndexed is called before the Puts or after all of them, and
    // reserved is passed to ReserveIndex.
    struct Case { char const* name; int keys; bool indexFirst; size_t reserved; };
    Case const cases[] = {
        {"small, never indexed", 10, true, 0},
        {"large, indexed from the start", 5000, true, 0},
        {"large, indexed when full", 5000, false, 0},
        {"small, index reserved ahead", 10, true, 100},
        {"large, index reserved for part", 5000, true, 1000},
    };
    for (Case const& c : cases) {
        MapStringTo<int> plain, indexed;
        if (c.indexFirst)
            indexed.SetIndexed();
        indexed.ReserveIndex(c.reserved);
        std::vector<std::string> keys;
        for (int i = 0; i < c.keys; ++i)
            keys.push_back("k" + std::to_string(i * 7919 % 10007));
        for (std::string const& key : keys) {
            plain.Put(key.c_str(), static_cast<int>(key.size()));
            indexed.Put(key.c_str(), static_cast<int>(key.size()));
        }
        if (!c.indexFirst)
            indexed.SetIndexed();
        ASSERT_TRUE(indexed.IsIndexed());
        // Every third key goes, then a few come back as new entries.
        for (size_t i = 0; i < keys.size(); i += 3) {
            EXPECT_TRUE(plain.Remove(keys[i].c_str()));
            EXPECT_TRUE(indexed.Remove(keys[i].c_str())) << c.name << " " << keys[i];
        }
        // Every ninth index is also a multiple of 3, so these keys were removed just above and
        // come back as new entries with value -1.
        for (size_t i = 0; i < keys.size(); i += 9) {
            plain.Put(keys[i].c_str(), -1);
            indexed.Put(keys[i].c_str(), -1);
        }
        EXPECT_EQ(Keys(plain), Keys(indexed)) << c.name;
        EXPECT_EQ(plain.GetCount(), indexed.GetCount()) << c.name;
        // Equal bucket counts show that indexing does not change the bucket layout, which is why
        // iteration order can match.
        EXPECT_EQ(plain.GetBucketCount(), indexed.GetBucketCount()) << c.name;
        for (size_t i = 0; i < keys.size(); ++i) {
            auto* entry = indexed.Find(keys[i].c_str());
            // A key is absent only if its index was removed, a multiple of 3, and was not put
            // back, a multiple of 9. For example, i = 3 is absent, i = 9 is present and i = 4 is
            // present.
            bool present = i % 3 != 0 || i % 9 == 0;
            ASSERT_EQ(present, entry != nullptr) << c.name << " " << keys[i];
            if (entry) {
                EXPECT_EQ(plain.Find(keys[i].c_str())->m_Value, entry->m_Value);
            }
        }
        EXPECT_EQ(nullptr, indexed.Find("absent"));

        // RemoveAll must also clear the index, or Find would still reach the removed last key.
        indexed.RemoveAll();
        EXPECT_EQ(0, indexed.GetCount());
        EXPECT_EQ(nullptr, indexed.Find(keys.back().c_str()));
        indexed.Put("again", 1);
        EXPECT_EQ(1, indexed.Find("again")->m_Value);
    }
}

// 3000 stack addresses go into both sets, and each even index is removed. The indexed set must
// then iterate in the same order as the plain one and still contain exactly the odd indices.
TEST(Map, IndexedPointerKeys)
{
    std::vector<int> items(3000);
    Set<int*> plain, indexed;
    indexed.SetIndexed();
    for (int& item : items) {
        plain.Add(&item);
        indexed.Add(&item);
    }
    for (size_t i = 0; i < items.size(); i += 2) {
        plain.Remove(&items[i]);
        indexed.Remove(&items[i]);
    }
    std::vector<int*> plainOrder, indexedOrder;
    for (auto* node = plain.GetFirst(); node; node = plain.GetNext(node))
        plainOrder.push_back(node->GetKey());
    for (auto* node = indexed.GetFirst(); node; node = indexed.GetNext(node))
        indexedOrder.push_back(node->GetKey());
    EXPECT_EQ(plainOrder, indexedOrder);
    for (size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(i % 2 == 1, indexed.Contains(&items[i])) << i;
}

} // namespace
