/*
 * Builds a graph of which composed classes' headers include which others, stored as flat edge
 * arrays indexed by class position. It reports each class that closes an include cycle once. Given
 * a change test, it marks every class whose header reaches a changed class through includes. The
 * constructor runs indexing, edges, the cycle walk and then a breadth-first search over reversed
 * edges; ReachesChanged only reads the result.
 */
#include "compose/HeaderReach.h"

#include "base/ErrorLog.h"
#include "compose/ClassDependencies.h"
#include "compose/LayerStack.h"
#include "compose/TransformedModule.h"

namespace {

// Marks a class that is not in the composed list.
size_t const None = size_t(-1);

} // namespace

HeaderReach::HeaderReach(LayerStack& stack, TransformedModule* first, ChangedTest const& changed)
{
    m_Classes = stack.GetComposedClassList();
    m_Index.reserve(m_Classes.size());
    for (size_t i = 0; i < m_Classes.size(); ++i)
        m_Index.emplace(m_Classes[i], i);
    AddEdges(stack);
    ReportCycles(stack, first);
    m_Reaching.assign(m_Classes.size(), false);
    if (changed)
        MarkReaching(changed);
}

bool HeaderReach::ReachesChanged(TransformedModule& cls) const
{
    size_t i = IndexOf(&cls);
    // A class outside the list counts as not reaching a changed class.
    return i != None && m_Reaching[i];
}

size_t HeaderReach::IndexOf(TransformedModule* cls) const
{
    auto found = m_Index.find(cls);
    return found == m_Index.end() ? None : found->second;
}

void HeaderReach::AddEdges(LayerStack& stack)
{
    m_Begin.reserve(m_Classes.size() + 1);
    for (size_t i = 0; i < m_Classes.size(); ++i) {
        // The edges of class i are m_Targets[m_Begin[i]] up to m_Begin[i + 1]. Example: class 0
        // includes 2 and 3 and class 1 includes nothing, giving m_Begin {0,2,2} and m_Targets
        // {2,3}.
        m_Begin.push_back(m_Targets.size());
        StringSet& names = m_Classes[i]->GetDependencies().GetDeclDependencyNames();
        for (auto* entry = names.GetFirst(); entry; entry = names.GetNext(entry)) {
            // A class's own header is no cycle: the parts of a class composed
            // per binding unit include the interface header of their class.
            size_t target = IndexOf(stack.GetModule(entry->GetKey()));
            // Includes that name no composed class are dropped.
            if (target != None && target != i)
                m_Targets.push_back(target);
        }
    }
    // A final sentinel entry lets m_Begin[i + 1] work for the last class.
    m_Begin.push_back(m_Targets.size());
}

void HeaderReach::ReportCycles(LayerStack& stack, TransformedModule* first)
{
    // A class is walked from the classes its implementation includes, then
    // from itself, as its change test asks them; `first` before the others.
    std::vector<uint8_t> state(m_Classes.size(), 0);
    std::vector<bool> reported(m_Classes.size(), false);
    auto walkFrom = [&](TransformedModule* cls) {
        StringSet& impl = cls->GetDependencies().GetImplDependencyNames();
        for (auto* entry = impl.GetFirst(); entry; entry = impl.GetNext(entry)) {
            size_t target = IndexOf(stack.GetModule(entry->GetKey()));
            if (target != None && m_Classes[target] != cls)
                Walk(target, state, reported);
        }
        size_t own = IndexOf(cls);
        if (own != None)
            Walk(own, state, reported);
    };
    if (first)
        walkFrom(first);
    for (TransformedModule* cls : m_Classes)
        walkFrom(cls);
}

void HeaderReach::Walk(size_t root, std::vector<uint8_t>& state, std::vector<bool>& reported)
{
    enum : uint8_t { Unseen, Open, Done };
    // Classes finished by an earlier walk are skipped, so across all walks each class is searched
    // once.
    if (state[root] != Unseen)
        return;
    // (class, next include to follow); a class met again while it is open
    // closes a cycle and is reported once.
    std::vector<std::pair<size_t, size_t>> path{{root, m_Begin[root]}};
    state[root] = Open;
    while (!path.empty()) {
        auto& top = path.back();
        // The depth-first search is iterative, using an explicit stack, so deep include chains
        // need no recursion.
        if (top.second == m_Begin[top.first + 1]) {
            state[top.first] = Done;
            path.pop_back();
            continue;
        }
        size_t next = m_Targets[top.second++];
        if (state[next] == Unseen) {
            state[next] = Open;
            path.emplace_back(next, m_Begin[next]);
        } else if (state[next] == Open && !reported[next]) {
            reported[next] = true;
            ErrorLog::OnError("there is a recursive dependency", m_Classes[next]->GetName(), 0);
        }
    }
}

void HeaderReach::MarkReaching(ChangedTest const& changed)
{
    // The includes backwards: the classes whose headers include class i are
    // m_From[m_FromBegin[i]] up to m_From[m_FromBegin[i + 1]].
    size_t const count = m_Classes.size();
    // Counting pass: each target's incoming edge count is stored one slot to the right.
    std::vector<size_t> fromBegin(count + 1, 0);
    for (size_t target : m_Targets)
        ++fromBegin[target + 1];
    // Prefix sums turn those counts into start offsets. Example: targets {2,3} with 4 classes give
    // {0,0,0,1,2}.
    for (size_t i = 0; i < count; ++i)
        fromBegin[i + 1] += fromBegin[i];
    std::vector<size_t> from(m_Targets.size());
    std::vector<size_t> fill(fromBegin.begin(), fromBegin.end() - 1);
    for (size_t i = 0; i < count; ++i)
        for (size_t e = m_Begin[i]; e < m_Begin[i + 1]; ++e)
            from[fill[m_Targets[e]]++] = i;

    std::vector<size_t> queue;
    std::vector<bool> queued(count, false);
    for (size_t i = 0; i < count; ++i)
        if (changed(*m_Classes[i])) {
            queued[i] = true;
            queue.push_back(i);
        }
    for (size_t head = 0; head < queue.size(); ++head)
        for (size_t e = fromBegin[queue[head]]; e < fromBegin[queue[head] + 1]; ++e) {
            size_t includer = from[e];
            // Marking is transitive: each includer is queued once, so includers of includers are
            // marked as well.
            m_Reaching[includer] = true;
            if (!queued[includer]) {
                queued[includer] = true;
                queue.push_back(includer);
            }
        }
}
