/*
 * Works out, for each version of a method, its unit's lower and higher neighbours and the lower
 * version it merges with, in one walk up the refinement chain from the lowest version. Of keeps
 * the results with the class, so one Compute serves all versions.
 */
#include "output/UnitVersions.h"

#include "output/ClassOutput.h"
#include "output/DecoratorTransform.h"
#include "parser/Info.h"

#include <queue>
#include <unordered_map>
#include <vector>

namespace {

// The links of every version of the method f belongs to.
void Compute(FuncInfo& f, std::unordered_map<FuncInfo const*, UnitVersions::Links>& links)
{
    // Going down first means the versions are collected bottom to top, whichever version f is.
    FuncInfo* lowest = &f;
    while (lowest->GetRefined())
        lowest = lowest->GetRefined();
    std::vector<FuncInfo*> versions;
    for (FuncInfo* v = lowest; v; v = v->GetRefining())
        versions.push_back(v);
    size_t const count = versions.size();
    std::vector<UnitVersions::Links> found(count);
    std::unordered_map<LayerDecorator*, size_t> last;
    for (size_t i = 0; i < count; ++i) {
        LayerDecorator* unit = DecoratorTransform::GetBindingUnit(*versions[i]);
        found[i].m_pUnit = unit;
        if (!unit)
            continue;
        auto below = last.find(unit);
        if (below != last.end()) {
            found[i].m_pLowerInUnit = versions[below->second];
            found[below->second].m_pHigherInUnit = versions[i];
        }
        // After this loop, last holds the index of each unit's highest version.
        last[unit] = i;
    }
    // The lower versions of a unit, latest first; one whose unit holds no
    // version above the current one never counts again.
    std::priority_queue<size_t> lower;
    for (size_t i = 0; i < count; ++i) {
        // Example: A(u1), B(u2), C(u1) gives B the merged A; at C both are popped, as neither unit
        // holds a version above index 2.
        while (!lower.empty() && last[found[lower.top()].m_pUnit] <= i)
            lower.pop();
        if (!lower.empty())
            found[i].m_pMerged = versions[lower.top()];
        if (found[i].m_pUnit)
            lower.push(i);
    }
    for (size_t i = 0; i < count; ++i)
        links[versions[i]] = found[i];
}

} // namespace

UnitVersions::Links UnitVersions::Of(FuncInfo& f, TransformedModule* cls)
{
    if (!cls) {
        std::unordered_map<FuncInfo const*, Links> links;
        Compute(f, links);
        return links[&f];
    }
    auto& links = ClassOutput::Of(*cls).GetUnitVersionLinks();
    auto it = links.find(&f);
    if (it == links.end()) {
        // One Compute stores the links of every version, so later lookups of the others hit the
        // cache.
        Compute(f, links);
        it = links.find(&f);
    }
    return it->second;
}
