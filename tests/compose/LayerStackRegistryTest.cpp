/*
 * Checks how LayerStack answers name queries about the classes composed into it and the module
 * names generated for it. Each test registers TransformedModule objects under class names and a
 * list of generated names. It then asks IsOtherModuleName, HasGeneratedClassReference, HasModule
 * or GetFileNamesFromModuleNames. Asking about a generated name from another module marks it as
 * referenced, while registering it does not.
 */
#include "compose/LayerStack.h"
#include "compose/TransformedModule.h"

#include "base/StringArray.h"
#include "../RunConfig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Copies the names into a std::vector so EXPECT_EQ compares whole lists and prints both on a
// mismatch.
std::vector<std::string> NamesOf(StringArray const& names)
{
    std::vector<std::string> list;
    for (int i = 0; i < names.GetCount(); ++i)
        list.push_back(names[i].GetBuffer());
    return list;
}

} // namespace

TEST(LayerStackRegistry, NamesOfOtherClasses)
{
    LayerStack stack{testutil::RunConfig()};
    TransformedModule foo(stack), bar(stack);
    stack.AddComposedClass("Foo", foo);
    stack.AddComposedClass("Bar", bar);
    StringArray generated;
    generated.Add("PlCreate");
    stack.AddGeneratedModules(generated);

    // Each case asks whether name is another module as seen from the class own. The table shows
    // that one leading C is dropped (CFoo counts as Foo), that Baz, CBaz and a bare C answer
    // false, and that the generated PlCreate is other from Foo.
    struct Case {
        char const* name;
        char const* own;
        bool other;
    } const cases[] = {
        {"Foo", "Bar", true},  {"Foo", "Foo", false}, {"CFoo", "Bar", true}, {"CFoo", "Foo", false},
        {"Baz", "Foo", false}, {"CBaz", "Foo", false}, {"C", "Foo", false},  {"PlCreate", "Foo", true},
    };
    for (Case const& c : cases)
        EXPECT_EQ(c.other, stack.IsOtherModuleName(c.name, Str(c.own))) << c.name << " in " << c.own;
    // PlCreate now counts as referenced because the case asking about it from Foo marked it; Foo
    // is composed, not generated, so it never counts.
    EXPECT_TRUE(stack.HasGeneratedClassReference("PlCreate"));
    EXPECT_FALSE(stack.HasGeneratedClassReference("Foo"));
    // Unlike IsOtherModuleName, HasModule takes the exact name: CFoo does not fall back to Foo.
    EXPECT_TRUE(stack.HasModule("Foo"));
    EXPECT_FALSE(stack.HasModule("CFoo"));
}

TEST(LayerStackRegistry, GeneratedNameIsReferencedOnlyWhenUsed)
{
    LayerStack stack{testutil::RunConfig()};
    StringArray generated;
    generated.Add("PlCreate");
    stack.AddGeneratedModules(generated);
    // Registering the generated name is no reference by itself.
    EXPECT_FALSE(stack.HasGeneratedClassReference("PlCreate"));
    // Asking about the name from its own module answers false and does not mark it either.
    EXPECT_FALSE(stack.IsOtherModuleName("PlCreate", Str("PlCreate")));
    EXPECT_FALSE(stack.HasGeneratedClassReference("PlCreate"));
}

TEST(LayerStackRegistry, FileNamesOfIncludedClasses)
{
    LayerStack stack{testutil::RunConfig()};
    TransformedModule foo(stack), broken(stack);
    broken.SetHasError(true);
    stack.AddComposedClass("Foo", foo);
    stack.AddComposedClass("Broken", broken);
    StringArray generated;
    generated.Add("PlCreate");
    stack.AddGeneratedModules(generated);

    StringArray names, out;
    for (char const* name : {"Foo", "CFoo", "Broken", "CBroken", "PlCreate", "vector", "CX"})
        names.Add(name);
    // The expected list keeps the input order. It maps CFoo to Foo and leaves out CBroken, whose
    // class is marked with an error. Names of no composed class, such as vector and CX, are kept
    // as they are.
    stack.GetFileNamesFromModuleNames(names, out);
    EXPECT_EQ((std::vector<std::string>{"Foo", "Foo", "Broken", "PlCreate", "vector", "CX"}), NamesOf(out));
}
