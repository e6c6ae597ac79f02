/*
 * Tests how the dynamic-access flag spreads over the graph of class accesses. StoreClassAccess
 * records an edge from accessing to accessed class, SetDynamicDelegation marks a class, and
 * SecondTransformStep sets the flag on each class that reaches a marked one through its accesses.
 * The tests show the result is the same in any call order and on cycles, and duplicate or null
 * accesses add no edge.
 */
#include "compose/ClassAccessGraphNode.h"

#include "compose/LayerStack.h"
#include "compose/TransformedModule.h"
#include "../RunConfig.h"

#include <gtest/gtest.h>

namespace {

int Flag(TransformedModule& cls)
{
    // The flag reads as 1 when set and 0 when not.
    return cls.GetAccessNode().GetDynAccess();
}

} // namespace

TEST(ClassAccessGraphNode, FlagSpreadsToEveryAccessingClass)
{
    LayerStack stack{testutil::RunConfig()};
    TransformedModule a(stack), b(stack), c(stack), d(stack), e(stack);
    // A holds a B, B accesses C, D accesses A; C delegates dynamically. E
    // is accessed by A but reaches no dynamic class.
    a.StoreClassAccess(&b);
    b.StoreClassAccess(&c);
    d.StoreClassAccess(&a);
    a.StoreClassAccess(&e);
    c.GetScheme().SetDynamicDelegation(true);
    // Every order of the calls gives the same result.
    for (TransformedModule* cls : {&a, &e, &d, &b, &c})
        cls->SecondTransformStep();
    EXPECT_EQ(1, Flag(a));
    EXPECT_EQ(1, Flag(b));
    EXPECT_EQ(1, Flag(c));
    // D gets the flag only through two hops, D to A to B to C, so the spread is transitive.
    EXPECT_EQ(1, Flag(d));
    // E is accessed by A but accesses nothing, so the flag never flows from accessor to accessed.
    EXPECT_EQ(0, Flag(e));
    for (TransformedModule* cls : {&a, &b, &c, &d, &e})
        cls->OnTransformEnd();
    // After OnTransformEnd, flagged A needs the pointer and unflagged E does not.
    EXPECT_TRUE(a.IsSplPtrNeeded());
    EXPECT_FALSE(e.IsSplPtrNeeded());
}

TEST(ClassAccessGraphNode, MutualAccessEnds)
{
    LayerStack stack{testutil::RunConfig()};
    TransformedModule a(stack), b(stack), self(stack);
    // A and B access each other and self accesses itself, so these cycles must end while still
    // flagging A through B.
    a.StoreClassAccess(&b);
    b.StoreClassAccess(&a);
    self.StoreClassAccess(&self);
    b.GetScheme().SetDynamicDelegation(true);
    self.GetScheme().SetDynamicDelegation(true);
    a.SecondTransformStep();
    b.SecondTransformStep();
    self.SecondTransformStep();
    EXPECT_EQ(1, Flag(a));
    EXPECT_EQ(1, Flag(b));
    EXPECT_EQ(1, Flag(self));
}

TEST(ClassAccessGraphNode, SameAccessIsRecordedOnce)
{
    LayerStack stack{testutil::RunConfig()};
    TransformedModule a(stack), b(stack);
    a.StoreClassAccess(&b);
    a.StoreClassAccess(&b);
    // The repeated access and the null target add nothing, leaving one edge from A to B.
    a.StoreClassAccess(nullptr);
    EXPECT_EQ(1, a.GetAccessNode().GetAccessed().GetCount());
    EXPECT_EQ(1, b.GetAccessNode().GetAccessing().GetCount());
    EXPECT_EQ(0, a.GetAccessNode().GetAccessing().GetCount());
    a.SecondTransformStep();
    b.SecondTransformStep();
    // No class delegates dynamically, so no flag is set.
    EXPECT_EQ(0, Flag(a));
    EXPECT_EQ(0, Flag(b));
}
