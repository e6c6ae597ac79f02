// The values of each key come back in the order they were entered, among
// keys entered in any mix, through the growth of the table and after a
// clearing.
#include "base/MultiIndex.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

std::vector<int> ValuesOf(MultiIndex<int> const& index, void const* key)
{
    std::vector<int> values;
    for (int e = index.Find(key); e >= 0; e = index.Next(e))
        values.push_back(index.Value(e));
    return values;
}

} // namespace

TEST(MultiIndex, ValuesOfEachKeyInOrderThroughGrowthAndClearing)
{
    MultiIndex<int> index;
    int keys[3000];
    EXPECT_EQ(-1, index.Find(&keys[0]));

    // Keys entered round after round, so that every key's values are
    // spread over the whole array; the table grows many times meanwhile.
    std::map<void const*, std::vector<int>> expected;
    int value = 0;
    for (int round = 0; round < 3; ++round)
        for (int k = round; k < 3000; k += 1 + round) {
            index.Add(&keys[k], value);
            expected[&keys[k]].push_back(value++);
        }
    for (int k = 0; k < 3000; ++k)
        EXPECT_EQ(expected[&keys[k]], ValuesOf(index, &keys[k])) << k;
    int other = 0;
    EXPECT_EQ(-1, index.Find(&other));

    index.Clear();
    EXPECT_EQ(-1, index.Find(&keys[0]));
    index.Add(&keys[5], 7);
    index.Add(&keys[5], 8);
    EXPECT_EQ((std::vector<int>{7, 8}), ValuesOf(index, &keys[5]));
    EXPECT_TRUE(ValuesOf(index, &keys[6]).empty());
}

TEST(MultiIndex, TextKeysCompareByContent)
{
    MultiIndex<int, TextKey> index;
    char first[] = "f(int)";
    char second[] = "f(int)";
    index.Add(first, 1);
    index.Add("g()", 2);
    index.Add(second, 3);
    ASSERT_GE(index.Find("f(int)"), 0);
    EXPECT_EQ(1, index.Value(index.Find("f(int)")));
    EXPECT_EQ(3, index.Value(index.FindLast("f(int)")));
    EXPECT_EQ(-1, index.Next(index.FindLast("f(int)")));
    EXPECT_EQ(2, index.Value(index.FindLast("g()")));
    EXPECT_EQ(-1, index.Find("h()"));
}
