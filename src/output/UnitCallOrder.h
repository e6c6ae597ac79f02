// The order in which a call runs the versions of a method composed per
// binding unit. Each unit's object holds its unit's versions under the names
// the composition gives them: a version with a higher one in its unit gets
// its layer's prefix, and the highest version of a unit takes over the name
// of a lower version whose unit holds a version above it. A `super` call
// goes to the lower version of its unit when that is the next one, else to
// the outermost object under that version's name, else to the unit object
// below; a call that an object does not answer goes down the chain.
#pragma once

#include <cstddef>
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
    // The lower version whose name the highest version of a unit takes.
    long GetMerged(size_t version) const;
    // The version in the chain at or below position `from` that answers
    // `name`; -1 when none does.
    long Find(std::vector<int> const& loaded, long from, std::vector<size_t> const& name) const;

    std::vector<int> m_Units;
    // A version's name: the versions whose layer prefixes it bears, then
    // the method's name ({} for the plain name).
    std::vector<std::vector<size_t>> m_Names;
};
