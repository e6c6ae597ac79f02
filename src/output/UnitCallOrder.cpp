#include "output/UnitCallOrder.h"

#include <algorithm>

UnitCallOrder::UnitCallOrder(std::vector<int> const& units) : m_Units(units), m_Names(units.size())
{
    for (size_t i = 0; i < m_Units.size(); ++i) {
        long merged = GetMerged(i);
        std::vector<size_t> name = merged >= 0 ? m_Names[static_cast<size_t>(merged)] : std::vector<size_t>();
        bool higher = std::find(m_Units.begin() + static_cast<long>(i) + 1, m_Units.end(), m_Units[i]) != m_Units.end();
        if (higher)
            name.insert(name.begin(), i);
        m_Names[i] = name;
    }
}

long UnitCallOrder::GetMerged(size_t version) const
{
    if (version > 0 && m_Units[version - 1] == m_Units[version])
        return -1;
    for (size_t w = version; w-- > 0;)
        if (std::find(m_Units.begin() + static_cast<long>(version) + 1, m_Units.end(), m_Units[w]) != m_Units.end())
            return static_cast<long>(w);
    return -1;
}

long UnitCallOrder::Find(std::vector<int> const& loaded, long from, std::vector<size_t> const& name) const
{
    for (long pos = from; pos >= 0; --pos)
        for (size_t i = 0; i < m_Units.size(); ++i)
            if (m_Units[i] == loaded[static_cast<size_t>(pos)] && m_Names[i] == name)
                return static_cast<long>(i);
    return -1;
}

std::vector<size_t> UnitCallOrder::Run(std::vector<int> const& loaded) const
{
    std::vector<size_t> order;
    long top = static_cast<long>(loaded.size()) - 1;
    long current = Find(loaded, top, std::vector<size_t>());
    // Each step runs a lower version or goes wrong: a longer run loops.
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
        long sameUnit = -1;
        for (size_t w = i; w-- > 0;)
            if (m_Units[w] == unit) {
                sameUnit = static_cast<long>(w);
                break;
            }
        if (sameUnit >= 0) {
            current = Find(loaded, top, m_Names[static_cast<size_t>(sameUnit)]);
            continue;
        }
        long merged = GetMerged(i);
        long pos = std::find(loaded.begin(), loaded.end(), unit) - loaded.begin();
        current = Find(loaded, pos - 1, merged >= 0 ? m_Names[static_cast<size_t>(merged)] : std::vector<size_t>());
    }
    return order;
}

bool UnitCallOrder::FindMisplaced(size_t& version, std::vector<int>& left) const
{
    if (m_Units.empty())
        return false;
    // A version below the unit of the lowest one runs before it or never.
    for (size_t i = 1; i < m_Units.size(); ++i)
        if (m_Units[i] < m_Units[0]) {
            version = i;
            left.clear();
            return true;
        }
    std::vector<int> upper(m_Units.begin() + 1, m_Units.end());
    std::sort(upper.begin(), upper.end());
    upper.erase(std::unique(upper.begin(), upper.end()), upper.end());
    upper.erase(std::remove(upper.begin(), upper.end(), m_Units[0]), upper.end());
    // Every choice of the upper units to leave out; a few units at most.
    size_t count = std::min<size_t>(upper.size(), 12);
    for (size_t mask = 0; mask < (size_t(1) << count); ++mask) {
        std::vector<int> loaded(1, m_Units[0]);
        left.clear();
        for (size_t k = 0; k < upper.size(); ++k)
            (k < count && (mask >> k & 1) ? left : loaded).push_back(upper[k]);
        std::vector<size_t> expected;
        for (size_t i = m_Units.size(); i-- > 0;)
            if (std::find(loaded.begin(), loaded.end(), m_Units[i]) != loaded.end())
                expected.push_back(i);
        std::vector<size_t> order = Run(loaded);
        if (order == expected)
            continue;
        size_t k = 0;
        while (k < order.size() && k < expected.size() && order[k] == expected[k])
            ++k;
        // The version that should have run there.
        version = k < expected.size() ? expected[k] : order[k];
        return true;
    }
    return false;
}
