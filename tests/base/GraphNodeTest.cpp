/*
 * Exercises the parent links that AddChild sets and the printing of a node as its children's text
 * joined by a separator. TextNode is the test node: with text it prints that text, and without
 * text it prints its children through PrintChilds. Its separator is a public field that each case
 * sets before printing. Children are stack objects added by pointer.
 */
#include "base/GraphNode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A leaf prints its own text; an inner node joins its children.
class TextNode : public PrintableGraphNode<TextNode> {
public:
    explicit TextNode(char const* text = nullptr) : m_pText(text) {}
    Str AsString() override { return m_pText ? Str(m_pText) : PrintChilds(); }
    char const* GetSeparator() const override { return m_pSeparator; }

    char const* m_pText;
    char const* m_pSeparator = " ";
};

TEST(GraphNode, AddChildLinksTheParent)
{
    TextNode root, other, child("c");
    root.AddChild(&child);
    // A null child still takes a slot, so the count is 2 and slot 1 reads back as null.
    root.AddChild(nullptr);
    EXPECT_EQ(2, root.GetChildCount());
    EXPECT_EQ(&child, root.GetChild(0));
    EXPECT_EQ(nullptr, root.GetChild(1));
    EXPECT_EQ(&root, child.GetParent());
    EXPECT_EQ(nullptr, root.GetParent());

    // Adding the child to a second parent moves its parent link to that parent, while root's slot
    // 0 still points at the child.
    other.AddChild(&child);
    EXPECT_EQ(&other, child.GetParent());
    EXPECT_EQ(&child, root.GetChild(0));
}

TEST(GraphNode, DestroyingANodeLeavesItsChildren)
{
    TextNode child("kept");
    {
        TextNode root;
        root.AddChild(&child);
    }
    EXPECT_STREQ("kept", child.AsString().GetBuffer());
    // This check only compares the parent pointer with null and never reads through it, because
    // the root it named has gone.
    EXPECT_NE(nullptr, child.GetParent());
}

TEST(PrintableGraphNode, PrintsChildrenJoinedBySeparator)
{
    TextNode a("a"), b("b"), c("c");
    struct Case {
        char const* name;
        std::vector<TextNode*> children;
        char const* separator;
        int from, to; // from < -1: the whole node (AsString)
        char const* expected;
    };
    // The expected strings show that a separator goes before every non-null child whose index is
    // above 0. So {a, null, c} gives "a c", {null, b, c} gives " b c", and the range 1..1 gives "
    // b". The end index is inclusive and is cut at the last child. A start at or past the count,
    // or past the end, gives an empty string.
    Case const cases[] = {
        {"no children", {}, " ", -2, 0, ""},
        {"three children", {&a, &b, &c}, " ", -2, 0, "a b c"},
        {"comma separator", {&a, &b, &c}, ",", -2, 0, "a,b,c"},
        {"null child in the middle", {&a, nullptr, &c}, " ", -2, 0, "a c"},
        {"null child first", {nullptr, &b, &c}, " ", -2, 0, " b c"},
        {"one child inside", {&a, &b, &c}, " ", 1, 1, " b"},
        {"end beyond the last", {&a, &b, &c}, " ", 1, 10, " b c"},
        {"start at the count", {&a, &b, &c}, " ", 3, 5, ""},
        {"end before start", {&a, &b, &c}, " ", 2, 1, ""},
        {"negative start counts as 0", {&a, &b, &c}, " ", -1, 1, "a b"},
    };
    for (Case const& c : cases) {
        TextNode node;
        node.m_pSeparator = c.separator;
        for (TextNode* child : c.children)
            node.AddChild(child);
        // A from below -1 selects the whole node, so the cases with -2 go through AsString and the
        // rest go through PrintChilds over a range.
        Str text = c.from < -1 ? node.AsString() : node.PrintChilds(c.from, c.to);
        EXPECT_STREQ(c.expected, text.GetBuffer()) << c.name;
    }
}

TEST(PrintableGraphNode, ChildrenPrintThemselves)
{
    TextNode x("x"), y("y"), inner, outer;
    inner.m_pSeparator = "+";
    inner.AddChild(&x);
    inner.AddChild(&y);
    outer.AddChild(&inner);
    outer.AddChild(&x);
    // inner prints "x+y" with its own separator, and outer joins that to x with " ". The same leaf
    // can sit under two nodes at once.
    EXPECT_STREQ("x+y x", outer.PrintChilds().GetBuffer());
}

} // namespace
