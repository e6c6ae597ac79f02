/*
 * Checks the prefix built for renamed versions of a layer, and which class names are reported as
 * reserved.
 */
#include "compose/GeneratedNames.h"

#include <gtest/gtest.h>

#include <string>

// The prefix of renamed versions is an identifier of the user's kind for any
// layer name: no leading or doubled '_', no digit in front.
TEST(GeneratedNames, RenamePrefixIsAnIdentifierLeftToTheUser)
{
    struct {
        char const* layer;
        char const* prefix;
    } const cases[] = {
        {"base", "base_"},         {"gui.base", "gui_base_"},   {"spell-check", "spell_check_"},
        {"2fast", "layer_2fast_"}, {"__x", "x_"},               {"_Upper", "Upper_"},
        {"a__b", "a_b_"},          {"x_", "x_"},                {"_", "layer_"},
        {"1", "layer_1_"},         {"a\"b", "a_b_"},            {"A_Mixin_base", "A_Mixin_base_"},
    };
    // Examples: "gui.base" gives "gui_base_" because the dot becomes '_' and a '_' ends the
    // prefix. "2fast" starts with a digit, so "layer_" is put in front. "x_" keeps its one
    // trailing '_'.
    for (auto const& c : cases)
        EXPECT_EQ(std::string(c.prefix), GeneratedNames::RenamePrefix(c.layer).GetBuffer()) << c.layer;
}

TEST(GeneratedNames, ReservedClassNames)
{
    // A non-empty result means the name is reserved. Names with "__" or a leading '_' are refused,
    // while case variants such as "Final" and "New" pass.
    for (char const* name : {"Class", "Feature", "std", "PlCreate", "GetFeatureNames", "GetFinal", "final",
                             "New_A", "strcmp", "name", "spl", "A__b", "_x", "_Upper"})
        EXPECT_FALSE(GeneratedNames::ReservedClassName(name).IsEmpty()) << name;
    for (char const* name : {"base", "tracing", "gui_base", "x_", "Final", "New", "main", "Role"})
        EXPECT_TRUE(GeneratedNames::ReservedClassName(name).IsEmpty()) << name;
}
