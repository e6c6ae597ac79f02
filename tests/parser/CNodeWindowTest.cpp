#include "parser/CNodeWindow.h"
#include "parser/NodeBrace.h"

#include <gtest/gtest.h>

// Steps back across the wrap of the ring: a, b and c fill the last two
// slots and the first one.
TEST(CNodeWindow, StepsBackToANodeAcrossTheWrap)
{
    NodeBlock filler, a, b, c, d;
    NodeBlock absent;
    CNodeWindow window;
    for (int i = 0; i < CNodeWindow::SLOTS - 2; ++i)
        window.Add(filler);
    window.Add(a);
    window.Add(b);
    window.Add(c);
    ASSERT_EQ(1, window.GetPos());

    EXPECT_EQ(&a, window.GetNodeBefore(b));
    EXPECT_EQ(&b, window.GetNodeBefore(c));
    EXPECT_EQ(nullptr, window.GetNodeBefore(absent));

    // Dropping what came after b makes b the newest; a node not in the
    // window changes nothing.
    window.DropAfter(absent);
    EXPECT_EQ(&c, window.GetNewest());
    window.DropAfter(b);
    EXPECT_EQ(&b, window.GetNewest());
    EXPECT_EQ(&b, window.GetLastNode(1));
    EXPECT_EQ(0, window.GetPos());

    // Rewinding to a puts the next node in its slot.
    window.Add(c);
    ASSERT_TRUE(window.RewindTo(a));
    window.Add(d);
    EXPECT_EQ(&d, window.GetLastNode(1));
    EXPECT_EQ(&filler, window.GetLastNode(2));

    // The newest goes and the one before is the newest again.
    window.DropNewest();
    EXPECT_EQ(&filler, window.GetNewest());

    // An empty slot ends the search; the slots stepped over stay empty.
    window.Clear();
    window.Add(a);
    EXPECT_FALSE(window.RewindTo(b));
    EXPECT_EQ(nullptr, window.GetLastNode(1));
    EXPECT_EQ(nullptr, window.GetNodeBefore(a));
}
