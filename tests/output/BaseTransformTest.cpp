// The helpers that the transformations use to build generated names and
// chain calls.
#include "output/BaseTransform.h"

#include "../parser/Parsed.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Returns the first function declaration the parser found, or null when there is no translation
// unit or it holds no function declarations; each test asserts on the result before using it.
NodeFuncDecl* FirstDecl(Parsed& p)
{
    return p.tu && p.tu->GetFuncDecls().GetCount() ? p.tu->GetFuncDecls()[0] : nullptr;
}

} // namespace

// In these cases dots, slashes, hyphens and spaces each become an underscore, and other characters
// are kept. An empty layer name and a null pointer both give an empty string.
TEST(BaseTransform, TransformedLayerNames)
{
    struct Case {
        char const* layer;
        char const* name;
    } const cases[] = {
        {"base", "base"},           {"base.core", "base_core"}, {"lib/base.sub", "lib_base_sub"},
        {"my-layer", "my_layer"},   {"L 2", "L_2"},             {"", ""},
    };
    for (Case const& c : cases)
        EXPECT_STREQ(c.name, BaseTransform::GetTransformedLayerName(c.layer).GetBuffer()) << c.layer;
    EXPECT_STREQ("", BaseTransform::GetTransformedLayerName(nullptr).GetBuffer());
}

// An empty list and "(void)" both count as having no parameters. A list counts as unnamed when any
// one parameter lacks a name, so "(int a, int)" counts.
TEST(BaseTransform, ParametersForChainCalls)
{
    struct Case {
        char const* source;
        bool hasParams;
        bool unnamed;
    } const cases[] = {
        {"class A { void f(); };", false, false},
        {"class A { void f(void); };", false, false},
        {"class A { void f(int a, char* b); };", true, false},
        {"class A { void f(int); };", true, true},
        {"class A { void f(int a, int); };", true, true},
    };
    for (Case const& c : cases) {
        Parsed p(c.source);
        NodeFuncDecl* decl = FirstDecl(p);
        ASSERT_TRUE(decl && decl->GetParams()) << c.source;
        EXPECT_EQ(c.hasParams, BaseTransform::HasParams(*decl->GetParams())) << c.source;
        EXPECT_EQ(c.unnamed, BaseTransform::HasUnnamedParams(*decl->GetParams())) << c.source;
    }
}

// Conversion operators count as operator functions. A member whose name only begins with
// "operator", such as operatorCount, does not.
TEST(BaseTransform, OperatorFunctions)
{
    struct Case {
        char const* source;
        bool isOperator;
    } const cases[] = {
        {"class A { A& operator+=(int k); };", true},
        {"class A { bool operator==(A const& o) const; };", true},
        {"class A { operator bool() const; };", true},
        {"class A { int operatorCount(); };", false},
        {"class A { int f(); };", false},
    };
    for (Case const& c : cases) {
        Parsed p(c.source);
        NodeFuncDecl* decl = FirstDecl(p);
        ASSERT_TRUE(decl && decl->GetInfo()) << c.source;
        EXPECT_EQ(c.isOperator, BaseTransform::IsOperatorFunction(*decl->GetInfo())) << c.source;
    }
}
