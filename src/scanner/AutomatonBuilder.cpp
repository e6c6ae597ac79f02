/*
 * Compiles byte patterns into a table recognizer in two phases. Each rule call parses its pattern
 * with the nested Parser into a fragment of one shared NFA, marks the fragment's end with the
 * rule's index and records its start. build then runs a subset construction over all the starts at
 * once, so every rule is tried in parallel and an accepting state reports the earliest rule that
 * ends there. build is const and reads every rule added so far.
 */
#include "scanner/AutomatonBuilder.h"

#include <algorithm>
#include <map>

namespace Lex {

// Recursive-descent reader of one pattern into a fragment of the
// nondeterministic automaton (Thompson's construction).
class AutomatonBuilder::Parser {
public:
    Parser(AutomatonBuilder& builder, std::string const& pattern)
        : b(builder), p(pattern), pos(0)
    {
    }

    // Levels, loosest first: alternatives split on `|`, sequence joins items, item applies `*`,
    // `+`, `?`, atom reads a group, set, `.` or byte; fragments are joined only by empty edges.
    Fragment alternatives()
    {
        Fragment f = sequence();
        while (more() && peek() == '|') {
            ++pos;
            Fragment g = sequence();
            int first = b.add_nfa_state();
            int last = b.add_nfa_state();
            // A new start with empty edges to both sides and a new end both reach; `a|b|c` nests
            // as `(a|b)|c`.
            b.nfa[first].empty = {f.first, g.first};
            b.nfa[f.last].empty.push_back(last);
            b.nfa[g.last].empty.push_back(last);
            f = {first, last};
        }
        return f;
    }

    ByteSet set()
    {
        // At '[': an optional '^', then bytes and ranges up to ']'.
        ++pos;
        // A `]` right after `[` or `[^` is a member, not the end; a `-` before `]` or at the end
        // of the pattern is a plain byte.
        bool negate = more() && peek() == '^';
        if (negate)
            ++pos;
        ByteSet bytes;
        bool first = true;
        while (more() && (peek() != ']' || first)) {
            first = false;
            unsigned char lo = byte();
            if (pos + 1 < p.size() && peek() == '-' && p[pos + 1] != ']') {
                ++pos;
                unsigned char hi = byte();
                bytes |= byte_range(lo, hi);
            } else {
                bytes.set(lo);
            }
        }
        if (more())
            ++pos; // ']'
        return negate ? ~bytes : bytes;
    }

private:
    bool more() const { return pos < p.size(); }
    char peek() const { return p[pos]; }

    Fragment sequence()
    {
        // Even an empty sequence gets a state, so an empty alternative, as in `(a|)`, matches the
        // empty string.
        int first = b.add_nfa_state();
        Fragment f = {first, first};
        while (more() && peek() != '|' && peek() != ')') {
            Fragment g = item();
            b.nfa[f.last].empty.push_back(g.first);
            f.last = g.last;
        }
        return f;
    }

    Fragment item()
    {
        Fragment f = atom();
        while (more() && (peek() == '*' || peek() == '+' || peek() == '?')) {
            char op = p[pos++];
            // For `*` the new start leads to the inner start and to the new end, and the inner end
            // leads to the new end and back to the inner start; `+` drops start to end, `?` drops
            // the way back, and stacked operators wrap again.
            int first = b.add_nfa_state();
            int last = b.add_nfa_state();
            b.nfa[first].empty.push_back(f.first);
            if (op != '+')
                b.nfa[first].empty.push_back(last);
            b.nfa[f.last].empty.push_back(last);
            if (op != '?')
                b.nfa[f.last].empty.push_back(f.first);
            f = {first, last};
        }
        return f;
    }

    Fragment atom()
    {
        if (peek() == '(') {
            ++pos;
            Fragment f = alternatives();
            if (more())
                ++pos; // ')'
            return f;
        }
        ByteSet bytes;
        if (peek() == '[') {
            bytes = set();
        } else if (peek() == '.') {
            ++pos;
            bytes = all_bytes();
        } else {
            bytes.set(byte());
        }
        int first = b.add_nfa_state();
        int last = b.add_nfa_state();
        b.nfa[first].bytes = bytes;
        b.nfa[first].to = last;
        return {first, last};
    }

    // One byte, escaped or plain.
    unsigned char byte()
    {
        unsigned char c = static_cast<unsigned char>(p[pos++]);
        // A trailing backslash stands for itself; an escape not listed below gives the escaped
        // byte, so `\.` is a dot.
        if (c != '\\' || !more())
            return c;
        c = static_cast<unsigned char>(p[pos++]);
        switch (c) {
        case 'n': return '\n';
        case 't': return '\t';
        case 'r': return '\r';
        case 'f': return '\f';
        case 'v': return '\v';
        case '0': return 0;
        case 'x': {
            unsigned value = 0;
            // Up to two digits: `\x41` gives 65, and `\x7` at the end of the pattern gives 7.
            for (int i = 0; i < 2 && more(); ++i) {
                char h = p[pos++];
                value = value * 16 + static_cast<unsigned>(h <= '9' ? h - '0' : (h | 0x20) - 'a' + 10);
            }
            return static_cast<unsigned char>(value);
        }
        default: return c;
        }
    }

    AutomatonBuilder& b;
    std::string const& p;
    size_t pos;
};

int AutomatonBuilder::add_nfa_state()
{
    nfa.emplace_back();
    return static_cast<int>(nfa.size()) - 1;
}

AutomatonBuilder& AutomatonBuilder::rule(std::string const& pattern, int type)
{
    Parser parser(*this, pattern);
    Fragment f = parser.alternatives();
    // A rule's index is its order of addition, which build uses to choose between rules that
    // accept the same input.
    int rule_index = static_cast<int>(starts.size());
    nfa[f.last].rule = rule_index;
    starts.push_back(f.first);

    int expr = type;
    // With mapping on, types become indexes into expr_map in order of first use: types 40, 7, 40
    // give 0, 1, 0 and expr_map [40, 7].
    if (mapped) {
        auto found = std::find(expr_map.begin(), expr_map.end(), type);
        expr = static_cast<int>(found - expr_map.begin());
        if (found == expr_map.end())
            expr_map.push_back(type);
    }
    rule_expr.push_back(expr);
    return *this;
}

AutomatonBuilder& AutomatonBuilder::word(std::string const& text, int type)
{
    std::string pattern;
    for (char c : text) {
        // Metacharacters get a backslash so the text matches literally: `a.b` becomes `a\.b`.
        if (std::string("\\.[]()|*+?").find(c) != std::string::npos)
            pattern += '\\';
        pattern += c;
    }
    return rule(pattern, type);
}

ByteSet AutomatonBuilder::byte_set(std::string const& pattern)
{
    // The scratch builder only serves the Parser's constructor, as set() adds no states; set()
    // skips its first character as the `[`, so the pattern must start with one, as in `[a-z]`.
    AutomatonBuilder scratch;
    Parser parser(scratch, pattern);
    return parser.set();
}

std::vector<int> AutomatonBuilder::closure(std::vector<int> states) const
{
    std::vector<bool> seen(nfa.size(), false);
    std::vector<int> todo = states;
    states.clear();
    while (!todo.empty()) {
        int s = todo.back();
        todo.pop_back();
        if (seen[s])
            continue;
        seen[s] = true;
        states.push_back(s);
        for (int t : nfa[s].empty)
            todo.push_back(t);
    }
    // Sorted so that the same set reached in any order is one key of known and targets.
    std::sort(states.begin(), states.end());
    return states;
}

TableRecognizer AutomatonBuilder::build() const
{
    // Subset construction: each state of the graph is a set of NFA states.
    StateGraph graph;
    std::map<std::vector<int>, int> known;
    std::vector<std::vector<int>> sets;

    auto state_of = [&](std::vector<int> const& set) {
        auto found = known.find(set);
        if (found != known.end())
            return found->second;
        // The lowest rule index among member ends wins: with a keyword rule `if` added before a
        // name rule, the state after `if` reports the keyword.
        int rule = -1;
        for (int s : set)
            if (nfa[s].rule >= 0 && (rule < 0 || nfa[s].rule < rule))
                rule = nfa[s].rule;
        int id = rule < 0 ? graph.add_state()
                          : graph.add_state(TableState::accepting, rule_expr[rule]);
        known.emplace(set, id);
        sets.push_back(set);
        return id;
    };

    int start = state_of(closure(starts));
    // sets is the work list: it grows as state_of meets new sets, and each set is expanded once,
    // in order of discovery.
    for (size_t done = 0; done < sets.size(); ++done) {
        // Only the bytes some member moves on; bytes that move the same
        // members lead to the same state, found once.
        std::vector<int> movers;
        ByteSet used;
        for (int s : sets[done])
            if (nfa[s].to >= 0) {
                movers.push_back(s);
                used |= nfa[s].bytes;
            }
        std::map<std::vector<int>, int> targets;
        // Every byte tried moves at least one member; bytes outside used get no edge from this
        // state.
        for (int c = 0; c < 256; ++c) {
            if (!used.test(static_cast<size_t>(c)))
                continue;
            std::vector<int> moved;
            for (int s : movers)
                if (nfa[s].bytes.test(static_cast<size_t>(c)))
                    moved.push_back(nfa[s].to);
            auto found = targets.find(moved);
            if (found == targets.end())
                found = targets.emplace(moved, state_of(closure(moved))).first;
            graph.edge(static_cast<int>(done), static_cast<char>(c), found->second);
        }
    }
    // Without mapping the accepting states already hold the rule types, and pack gets an empty
    // map.
    return graph.pack(start, mapped ? expr_map : std::vector<int32_t>());
}

} // namespace Lex
