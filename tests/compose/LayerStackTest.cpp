/*
 * Checks the lookups that find a composed class or a member by name. LayerStack::GetModule and
 * ComposedClass::FindComposedClass try the exact name first, then the name without one leading
 * capital C. TransformedModule::GetMember keeps one entry per member name, the one put last.
 */
#include "compose/LayerStack.h"
#include "compose/TransformedModule.h"

#include "base/Name.h"
#include "parser/Info.h"
#include "../RunConfig.h"

#include <gtest/gtest.h>

TEST(LayerStack, GetModuleFallsBackToTheNameWithoutALeadingC)
{
    LayerStack stack{testutil::RunConfig()};
    TransformedModule x(stack), cy(stack), y(stack);
    stack.AddComposedClass("X", x);
    stack.AddComposedClass("Y", y);
    stack.AddComposedClass("CY", cy);

    EXPECT_EQ(&x, stack.GetModule("X"));
    // CX is not registered, so the lookup drops the leading C and finds X.
    EXPECT_EQ(&x, stack.GetModule("CX"));
    EXPECT_EQ(&cy, stack.GetModule("CY")); // the full name wins
    EXPECT_EQ(nullptr, stack.GetModule("CCX")); // one character only
    // Only a capital C is dropped.
    EXPECT_EQ(nullptr, stack.GetModule("cX"));
    // A bare C would leave an empty name, and nothing is found.
    EXPECT_EQ(nullptr, stack.GetModule("C"));
    EXPECT_EQ(nullptr, stack.GetModule("Z"));
    EXPECT_EQ(nullptr, stack.GetModule(nullptr));
    // Constructing a TransformedModule over a stack records that stack in it.
    EXPECT_EQ(&stack, x.GetLayerStack());
}

TEST(TransformedModule, GetMemberFindsTheLastEntryOfAName)
{
    LayerStack stack{testutil::RunConfig()};
    TransformedModule cls(stack);
    MemberVarInfo lower(Name::GetName("a")), upper(Name::GetName("a"));
    EXPECT_EQ(nullptr, cls.GetMember("a")); // no buckets yet
    // Putting a second entry under the same name keeps one entry, and GetMember returns the one
    // put last.
    cls.GetMembers().Put("a", &lower);
    cls.GetMembers().Put("a", &upper);
    EXPECT_EQ(static_cast<MemberInfo*>(&upper), cls.GetMember("a"));
    EXPECT_EQ(1, cls.GetMembers().GetCount());
    EXPECT_EQ(nullptr, cls.GetMember("b"));
    EXPECT_EQ(nullptr, cls.GetMember(nullptr));
    EXPECT_EQ(1, cls.GetMembers().GetCount()); // look-ups add nothing
}

TEST(TransformedModule, FindsTheComposedClassesThroughItsLayerStack)
{
    LayerStack stack{testutil::RunConfig()};
    TransformedModule a(stack), x(stack);
    stack.AddComposedClass("A", a);
    stack.AddComposedClass("X", x);
    // As the body parser sees it.
    ComposedClass& walked = a;
    EXPECT_EQ(&x, walked.FindComposedClass("X"));
    EXPECT_EQ(&x, walked.FindComposedClass("CX"));
    EXPECT_EQ(&a, walked.FindComposedClass("A"));
    EXPECT_EQ(nullptr, walked.FindComposedClass("Z"));
    EXPECT_EQ(nullptr, walked.FindComposedClass(nullptr));
    // The lookup goes through the class's layer stack: with none set it finds nothing, even for a
    // class registered before.
    a.SetLayerStack(nullptr);
    EXPECT_EQ(nullptr, walked.FindComposedClass("X"));
}
