// Which composed classes' headers reach, through the headers they include,
// a header that changed in this run. The include graph of all classes is
// walked once, in time and memory linear in the classes and their include
// names: a search backwards from the changed headers marks the classes that
// reach them, and one depth-first walk reports each class that its own
// includes lead back to.
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

class LayerStack;
class TransformedModule;

class HeaderReach {
public:
    // Whether a class's header changed; none changed when it is empty.
    using ChangedTest = std::function<bool(TransformedModule&)>;

    // Walks the include graph of the stack's composed classes. The walk
    // starts at `first` (when given), so that a cycle through the class
    // asked first is reported at that class.
    HeaderReach(LayerStack& stack, TransformedModule* first, ChangedTest const& changed);

    // The class's header includes, directly or through other headers, a
    // header for which the test held (its own counts only on a cycle).
    bool ReachesChanged(TransformedModule& cls) const;

private:
    size_t IndexOf(TransformedModule* cls) const;
    void AddEdges(LayerStack& stack);
    void ReportCycles(LayerStack& stack, TransformedModule* first);
    void Walk(size_t root, std::vector<uint8_t>& state, std::vector<bool>& reported);
    void MarkReaching(ChangedTest const& changed);

    std::vector<TransformedModule*> m_Classes;
    std::unordered_map<TransformedModule*, size_t> m_Index;
    // The classes each class's header includes (a class's own name aside),
    // as indexes in m_Classes: those of class i are m_Targets[m_Begin[i]]
    // up to m_Targets[m_Begin[i + 1]].
    std::vector<size_t> m_Begin;
    std::vector<size_t> m_Targets;
    std::vector<bool> m_Reaching;
};
