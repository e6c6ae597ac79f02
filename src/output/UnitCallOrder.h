// The order in which a call runs the versions of a method composed per
// binding unit. Each unit's object holds its unit's versions under the names
// the composition gives them: a version with a higher one in its unit gets
// its layer's prefix, and the highest version of a unit takes over the name
// of a lower version whose unit holds a version above it. A `super` call
// goes to the lower version of its unit when that is the next one, else to
// the outermost object under that version's name, else to the unit object
// below; a call that an object does not answer goes down the chain.
//
// Which layouts the chain runs in layer order with every set of loaded units
// follows from that: split the versions at those of the lowest version's
// unit; then no version may lie in a unit below that one, every other unit
// holds one run of consecutive versions, the runs between two splits lie in
// units higher and higher up the chain, and a unit's run between two
// versions of the lowest unit is a single version.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

class UnitCallOrder {
public:
    // The unit of each version, bottom first, as its place in the chain.
    explicit UnitCallOrder(std::vector<int> const& units);

    // The versions a call on the outermost object runs, first one first,
    // with the objects of the given units (bottom first) in the chain.
    std::vector<size_t> Run(std::vector<int> const& loaded) const;
    // A version that runs out of layer order, or not at all, while the unit
    // of the lowest version is in the chain and any of the units above it
    // may be left out; false when every such chain runs them in order.
    // `left` receives the units left out in the chain that shows it.
    bool FindMisplaced(size_t& version, std::vector<int>& left) const;

private:
    // The first version that breaks the layout rule above; `repeated`
    // receives its unit when that unit holds an earlier run, else -1.
    bool FindBreak(size_t& version, int& repeated) const;
    // The first version that runs out of order with the given chain.
    bool FindMisplacedIn(std::vector<int> const& loaded, size_t& version) const;
    // The version of the highest unit in the chain, at or below unit
    // `limit`, that answers the name `key`; -1 when none does.
    long Find(std::vector<int> const& loaded, long limit, long key) const;

    std::vector<int> m_Units;
    // The lower version whose name a version takes over; -1 for none.
    std::vector<long> m_Merged;
    // A version's name: the version that first bore it, -1 for the plain
    // name. A version with a higher one in its unit bears a name of its own.
    std::vector<long> m_Keys;
    // The next lower version of the same unit; -1 for none.
    std::vector<long> m_LowerInUnit;
    // The versions that bear each name, their units highest first.
    std::unordered_map<long, std::vector<size_t>> m_ByKey;
};
