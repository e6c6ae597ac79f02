/*
 * Models the chain of composed method versions per binding unit, to check that a call runs them in
 * layer order. The constructor precomputes, for each version, the name it answers (m_Keys), the
 * lower version whose name it took over (m_Merged) and its next lower version in the same unit.
 * Run follows super calls through these tables for a given set of loaded units. FindMisplaced
 * first checks the layout with FindBreak; on a break it simulates chains, with all units loaded
 * and then with the repeated unit left out, to name a version that runs out of order.
 */
#include "output/UnitCallOrder.h"

#include <algorithm>
#include <limits>
#include <queue>
#include <unordered_set>

UnitCallOrder::UnitCallOrder(std::vector<int> const& units)
    : m_Units(units), m_Merged(units.size(), -1), m_Keys(units.size(), -1), m_LowerInUnit(units.size(), -1)
{
    size_t const count = m_Units.size();
    std::unordered_map<int, size_t> highest;
    for (size_t i = 0; i < count; ++i)
        highest[m_Units[i]] = i;
    std::unordered_map<int, size_t> lowerInUnit;
    // The lower versions, latest first; one whose unit holds no version
    // above the current one never counts again.
    std::priority_queue<size_t> lower;
    for (size_t i = 0; i < count; ++i) {
        int unit = m_Units[i];
        auto below = lowerInUnit.find(unit);
        if (below != lowerInUnit.end())
            m_LowerInUnit[i] = static_cast<long>(below->second);
        lowerInUnit[unit] = i;
        if (i == 0 || m_Units[i - 1] != unit) {
            // A name is taken over only at the start of a run. A lower version whose unit's
            // highest version lies at or below i is dropped for good, and the latest one left is
            // merged.
            while (!lower.empty() && highest[m_Units[lower.top()]] <= i)
                lower.pop();
            if (!lower.empty())
                m_Merged[i] = static_cast<long>(lower.top());
        }
        lower.push(i);
        // For units {1, 2, 1}: version 0 keeps a name of its own (key 0). Version 1 is unit 2's
        // highest and takes over version 0's name (key 0). Version 2 is unit 1's highest, has
        // nothing to merge and bears the plain name (key -1).
        m_Keys[i] = highest[unit] != i ? static_cast<long>(i) : m_Merged[i];
        m_ByKey[m_Keys[i]].push_back(i);
    }
    // Find's partition_point relies on this ordering, highest unit first.
    for (auto& entry : m_ByKey)
        std::sort(entry.second.begin(), entry.second.end(),
                  [this](size_t a, size_t b) { return m_Units[a] > m_Units[b]; });
}

long UnitCallOrder::Find(std::vector<int> const& loaded, long limit, long key) const
{
    auto entry = m_ByKey.find(key);
    if (entry == m_ByKey.end())
        return -1;
    std::vector<size_t> const& versions = entry->second;
    // Versions in units above limit are skipped. loaded must be sorted ascending for
    // binary_search.
    auto it = std::partition_point(versions.begin(), versions.end(),
                                   [&](size_t v) { return m_Units[v] > limit; });
    for (; it != versions.end(); ++it)
        if (std::binary_search(loaded.begin(), loaded.end(), m_Units[*it]))
            return static_cast<long>(*it);
    return -1;
}

std::vector<size_t> UnitCallOrder::Run(std::vector<int> const& loaded) const
{
    long const top = std::numeric_limits<long>::max();
    std::vector<size_t> order;
    long current = Find(loaded, top, -1);
    // Each step runs a lower version or goes wrong: a longer run loops.
    while (current >= 0 && order.size() <= m_Units.size()) {
        size_t i = static_cast<size_t>(current);
        order.push_back(i);
        if (i == 0)
            break;
        if (m_Units[i - 1] == m_Units[i])
            current = static_cast<long>(i - 1);
        else if (m_LowerInUnit[i] >= 0)
            current = Find(loaded, top, m_LowerInUnit[i]);
        else
            current = Find(loaded, static_cast<long>(m_Units[i]) - 1, m_Merged[i]);
    }
    return order;
}

bool UnitCallOrder::FindMisplacedIn(std::vector<int> const& loaded, size_t& version) const
{
    std::vector<size_t> expected;
    for (size_t i = m_Units.size(); i-- > 0;)
        if (std::binary_search(loaded.begin(), loaded.end(), m_Units[i]))
            expected.push_back(i);
    std::vector<size_t> order = Run(loaded);
    if (order == expected)
        return false;
    size_t k = 0;
    while (k < order.size() && k < expected.size() && order[k] == expected[k])
        ++k;
    // The version that should have run there.
    version = k < expected.size() ? expected[k] : order[k];
    return true;
}

bool UnitCallOrder::FindBreak(size_t& version, int& repeated) const
{
    int const lowest = m_Units[0];
    std::unordered_set<int> seen;
    bool runBefore = false, longRun = false;
    int before = 0;
    for (size_t i = 1; i < m_Units.size(); ++i) {
        int unit = m_Units[i];
        repeated = -1;
        version = i;
        // Versions of the lowest unit split the list. A run of two or more versions of one unit
        // since the last split makes the next split a break.
        if (unit == lowest) {
            if (longRun)
                return true;
            runBefore = longRun = false;
        } else if (unit == m_Units[i - 1]) {
            longRun = true;
        } else if (!seen.insert(unit).second) {
            repeated = unit;
            return true;
        } else if (runBefore && before > unit) {
            return true;
        } else {
            runBefore = true;
            before = unit;
        }
    }
    return false;
}

bool UnitCallOrder::FindMisplaced(size_t& version, std::vector<int>& left) const
{
    left.clear();
    if (m_Units.empty())
        return false;
    // A version below the unit of the lowest one runs before it or never.
    for (size_t i = 1; i < m_Units.size(); ++i)
        if (m_Units[i] < m_Units[0]) {
            version = i;
            return true;
        }
    size_t at = 0;
    int repeated = -1;
    if (!FindBreak(at, repeated))
        return false;
    // A break shows with every unit loaded, or else with the unit that
    // holds two runs left out.
    std::vector<int> loaded(m_Units);
    std::sort(loaded.begin(), loaded.end());
    loaded.erase(std::unique(loaded.begin(), loaded.end()), loaded.end());
    if (FindMisplacedIn(loaded, version))
        return true;
    if (repeated >= 0) {
        loaded.erase(std::find(loaded.begin(), loaded.end(), repeated));
        if (FindMisplacedIn(loaded, version)) {
            left.push_back(repeated);
            return true;
        }
    }
    // Not reached while the rule and the chain agree (the tests try every
    // small layout): the version that breaks the rule is named then.
    version = at;
    return true;
}
