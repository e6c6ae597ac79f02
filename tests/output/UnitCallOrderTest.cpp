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
        // The same with fourteen units above the lowest one: the unit to
        // leave out lies high up.
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 13}, true, 14, {13}},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 19}, true, 20, {19}},
        // Runs of units ever higher between the lowest unit's versions.
        {{0, 3, 0, 1, 2, 0, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 19}, false, 0, {}},
        {{0, 19, 0, 1, 2, 0, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 0}, false, 0, {}},
        // A run of two versions that a version of the lowest unit follows.
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 14, 0}, true, 16, {}},
        // A unit below the one before it between two of the lowest unit's.
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 14, 0}, true, 15, {}},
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

// The chain of unit objects run step by step, the plain way: every version
// bears its full generated name, and a call searches the chain's objects
// from the given one down for a version of that name.
class Chain {
public:
    explicit Chain(Units const& units) : m_Units(units), m_Names(units.size())
    {
        for (size_t i = 0; i < units.size(); ++i) {
            long merged = Merged(i);
            std::vector<size_t> name = merged >= 0 ? m_Names[static_cast<size_t>(merged)] : std::vector<size_t>();
            if (HasAbove(m_Units[i], i))
                name.insert(name.begin(), i);
            m_Names[i] = name;
        }
    }

    Order Run(Units const& loaded) const
    {
        Order order;
        long top = static_cast<long>(loaded.size()) - 1;
        long current = Find(loaded, top, {});
        while (current >= 0 && order.size() <= m_Units.size()) {
            size_t i = static_cast<size_t>(current);
            order.push_back(i);
            if (i == 0)
                break;
            int unit = m_Units[i];
            if (m_Units[i - 1] == unit) {
                current = static_cast<long>(i - 1);
                continue;
            }
            long same = -1;
            for (size_t w = i; w-- > 0 && same < 0;)
                if (m_Units[w] == unit)
                    same = static_cast<long>(w);
            if (same >= 0) {
                current = Find(loaded, top, m_Names[static_cast<size_t>(same)]);
                continue;
            }
            long merged = Merged(i);
            long pos = std::find(loaded.begin(), loaded.end(), unit) - loaded.begin();
            current = Find(loaded, pos - 1, merged >= 0 ? m_Names[static_cast<size_t>(merged)] : std::vector<size_t>());
        }
        return order;
    }

    Order Expected(Units const& loaded) const
    {
        Order order;
        for (size_t i = m_Units.size(); i-- > 0;)
            if (std::find(loaded.begin(), loaded.end(), m_Units[i]) != loaded.end())
                order.push_back(i);
        return order;
    }

private:
    bool HasAbove(int unit, size_t version) const
    {
        return std::find(m_Units.begin() + static_cast<long>(version) + 1, m_Units.end(), unit) != m_Units.end();
    }
    // The highest lower version whose unit holds a version above this one,
    // unless the version right below lies in the same unit.
    long Merged(size_t version) const
    {
        if (version > 0 && m_Units[version - 1] == m_Units[version])
            return -1;
        for (size_t w = version; w-- > 0;)
            if (HasAbove(m_Units[w], version))
                return static_cast<long>(w);
        return -1;
    }
    long Find(Units const& loaded, long from, std::vector<size_t> const& name) const
    {
        for (long pos = from; pos >= 0; --pos)
            for (size_t i = 0; i < m_Units.size(); ++i)
                if (m_Units[i] == loaded[static_cast<size_t>(pos)] && m_Names[i] == name)
                    return static_cast<long>(i);
        return -1;
    }

    Units m_Units;
    std::vector<std::vector<size_t>> m_Names;
};

// Compares the check of one layout with the chain run for every set of
// the units above the lowest version's left out.
void Check(Units const& layout, int units, size_t& refused)
{
    UnitCallOrder check(layout);
    size_t version = 0;
    Units left;
    auto below = std::find_if(layout.begin(), layout.end(), [&](int u) { return u < layout[0]; });
    if (below != layout.end()) {
        // Named as the version to move, whatever the chain runs.
        ASSERT_TRUE(check.FindMisplaced(version, left)) << ::testing::PrintToString(layout);
        EXPECT_EQ(static_cast<size_t>(below - layout.begin()), version);
        EXPECT_TRUE(left.empty());
        return;
    }
    Chain chain(layout);
    bool wrong = false;
    for (size_t mask = 0; mask < (size_t(1) << (units - 1)); ++mask) {
        Units loaded(1, 0);
        for (int unit = 1; unit < units; ++unit)
            if ((mask >> (unit - 1) & 1) == 0)
                loaded.push_back(unit);
        Order order = chain.Run(loaded);
        ASSERT_EQ(order, check.Run(loaded)) << ::testing::PrintToString(layout);
        wrong = wrong || order != chain.Expected(loaded);
    }
    ASSERT_EQ(wrong, check.FindMisplaced(version, left)) << ::testing::PrintToString(layout);
    if (wrong) {
        ++refused;
        Units loaded;
        for (int unit = 0; unit < units; ++unit)
            if (std::find(left.begin(), left.end(), unit) == left.end())
                loaded.push_back(unit);
        Order order = chain.Run(loaded), expected = chain.Expected(loaded);
        size_t k = 0;
        while (k < order.size() && k < expected.size() && order[k] == expected[k])
            ++k;
        ASSERT_NE(order, expected) << ::testing::PrintToString(layout);
        ASSERT_EQ(k < expected.size() ? expected[k] : order[k], version) << ::testing::PrintToString(layout);
    }
}

// Every layout of up to 8 versions in up to 5 units and of 7 in 6, with every set of the
// units above the lowest version's left out: the check finds a misplaced
// version exactly when some chain runs the versions out of order, and the
// chain it names shows it.
TEST(UnitCallOrder, AgreesWithTheChainForEverySmallLayout)
{
    size_t layouts = 0, refused = 0;
    for (int units = 1; units <= 6; ++units)
        for (size_t count = static_cast<size_t>(units); count <= (units < 6 ? 8u : 7u); ++count) {
            for (Units layout(count, 0);;) {
                // Only the order of the units counts: a layout that leaves
                // a unit out is one of fewer units.
                bool every = true;
                for (int unit = 0; unit < units && every; ++unit)
                    every = std::find(layout.begin(), layout.end(), unit) != layout.end();
                if (every) {
                    ++layouts;
                    Check(layout, units, refused);
                    if (HasFailure())
                        return;
                }
                // The next layout, the last version counting fastest.
                size_t k = count;
                while (k-- > 0 && ++layout[k] == units)
                    layout[k] = 0;
                if (k == size_t(-1))
                    break;
            }
        }
    EXPECT_GT(refused, 0u);
    EXPECT_GT(layouts - refused, 0u);
}

} // namespace
