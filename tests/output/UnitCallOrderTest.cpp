#include "output/UnitCallOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using Units = std::vector<int>;
using Order = std::vector<size_t>;

// The call orders of composed and compiled product lines, every unit loaded.
TEST(UnitCallOrder, RunsWhatTheChainRuns)
{
    struct Row {
        Units units;
        Order order;
    } const rows[] = {
        {{0, 1}, {1, 0}},
        {{0, 1, 0}, {2, 1, 0}},          // a unit's versions around another's
        {{0, 1, 2, 0}, {3, 2, 1, 0}},
        {{0, 1, 2, 1}, {3, 2, 1, 0}},
        {{0, 1, 0, 2}, {3, 2, 1, 0}},
        {{1, 0}, {0}},                   // the lower unit's version never runs
        {{1, 2, 0}, {1, 0}},
        {{0, 1, 0, 1}, {3, 1, 0}},
        {{0, 1, 1, 0}, {2, 1, 0}},
        {{0, 1, 2, 2, 0}, {3, 2, 1, 0}},
        {{0, 1, 0, 2, 1}, {4, 3, 1, 0}},
    };
    for (Row const& row : rows) {
        Units loaded = row.units;
        std::sort(loaded.begin(), loaded.end());
        loaded.erase(std::unique(loaded.begin(), loaded.end()), loaded.end());
        EXPECT_EQ(row.order, UnitCallOrder(row.units).Run(loaded)) << ::testing::PrintToString(row.units);
    }
}

TEST(UnitCallOrder, FindsTheMisplacedVersion)
{
    struct Row {
        Units units;
        bool misplaced;
        size_t version;
        Units left;
    } const rows[] = {
        {{0, 0, 1, 2}, false, 0, {}},
        {{0, 1, 0}, false, 0, {}},
        {{0, 1, 2, 0}, false, 0, {}},
        {{1, 0}, true, 1, {}},
        {{0, 1, 1, 0}, true, 3, {}},
        {{0, 1, 0, 2, 1}, true, 2, {}},
        // Every unit loaded it runs in order, not without unit 1.
        {{0, 1, 2, 1}, true, 2, {1}},
    };
    for (Row const& row : rows) {
        size_t version = 0;
        Units left;
        EXPECT_EQ(row.misplaced, UnitCallOrder(row.units).FindMisplaced(version, left))
            << ::testing::PrintToString(row.units);
        if (!row.misplaced)
            continue;
        EXPECT_EQ(row.version, version) << ::testing::PrintToString(row.units);
        EXPECT_EQ(row.left, left) << ::testing::PrintToString(row.units);
    }
}

} // namespace
