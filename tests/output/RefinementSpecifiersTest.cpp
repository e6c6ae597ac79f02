// The default argument a renamed version hands up to the highest version:
// it ends at its own parameter's comma or at the list's `)`, whatever
// brackets and template arguments it holds. The macro words that no module
// defines after a renamed version's parameters: which come off, which stay,
// and which may stand for `const` as well as for `override`.
#include "output/RefinementSpecifiers.h"

#include "output/FuncHeadTokens.h"

#include "parser/NodeFuncDecl.h"
#include "scanner/Token.h"

#include "../parser/Parsed.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The default arguments of f's parameters in "class A { void f(params); };",
// joined by "|"; "-" for a parameter without one.
std::string Defaults(char const* params)
{
    std::string text = std::string("class A { void f(") + params + "); };";
    Parsed p(text.c_str());
    NodeFuncDecl* decl = p.tu && p.tu->GetFuncDecls().GetCount() ? p.tu->GetFuncDecls()[0] : nullptr;
    if (!decl)
        return "no declaration";
    std::string out;
    Array<Lex::Token*> names = FuncHeadTokens::ParamNames(*decl);
    for (int i = 0; i < names.GetCount(); ++i) {
        Str value = names[i] ? RefinementSpecifiers::DefaultArgument(*names[i]) : Str();
        out += i ? "|" : "";
        out += value.IsEmpty() ? "-" : value.GetBuffer();
    }
    return out;
}

TEST(RefinementSpecifiers, DefaultArgumentEndsAtItsOwnParameter)
{
    struct Case {
        char const* params;
        char const* defaults;
    } const cases[] = {
        {"int a = 1, int b", " 1|-"},
        {"int a = f(1, 2), int b = 3", " f(1, 2)| 3"},
        {"std::less<int> c = std::less<int>(), int d = 0", " std::less<int>()| 0"},
        {"std::map<int, int> m = std::map<int, int>{}, int d = 1", " std::map<int, int>{}| 1"},
        {"std::vector<std::vector<int>> v = std::vector<std::vector<int>>(), int d = 2",
         " std::vector<std::vector<int>>()| 2"},
        {"int s = (8 >> 1), int t = {4}", " (8 >> 1)| {4}"},
        {"char c = ',', int a = 0", " ','| 0"},
    };
    for (auto const& c : cases)
        EXPECT_EQ(c.defaults, Defaults(c.params)) << c.params;
}

// The words after the parameters of f in a class with a base once the
// macro words that may stand for `override` came off, then "!" and the
// word that may stand for `const` as well, if any.
std::string AfterRemoval(char const* after)
{
    std::string text = std::string("class A : public B { virtual auto f(int a) ") + after + " { return a; } };";
    Parsed p(text.c_str());
    NodeFuncDecl* decl = p.tu && p.tu->GetFuncDecls().GetCount() ? p.tu->GetFuncDecls()[0] : nullptr;
    if (!decl)
        return "no declaration";
    Lex::Token* unsettled = nullptr;
    RefinementSpecifiers::RemoveOverrideMacros(
        *decl, nullptr, [] { return std::vector<Lex::Token*>(); }, true, false, nullptr, &unsettled);
    std::string out;
    Lex::Token* end = FuncHeadTokens::HeadEnd(*decl);
    for (Lex::Token* t = FuncHeadTokens::ParamsEnd(*decl)->next(); t && t != end; t = t->next()) {
        std::string word = FuncHeadTokens::Text(*t);
        if (word.find_first_not_of(" \t\n") == std::string::npos)
            continue;
        out += out.empty() || word == "(" || word == ")" || out.back() == '(' ? "" : " ";
        out += word;
    }
    if (unsettled)
        out += std::string(" !") + FuncHeadTokens::Text(*unsettled);
    return out;
}

TEST(RefinementSpecifiers, UnknownMacroAfterParametersComesOffOnlyWhereItCannotBeAQualifier)
{
    struct Case {
        char const* after;
        char const* left;
    } const cases[] = {
        // The name or a qualifier or `noexcept` before it settles it.
        {"const XH_OVR", "const"},
        {"Q_DECL_OVERRIDE", ""},
        {"BOOST_FINAL", ""},
        {"CV_OVERRIDE_", ""},
        {"noexcept(true) XH_OVR", "noexcept(true)"},
        {"const XH_NOTE(a, b)", "const"},
        {"XH_CONST noexcept XH_OVR", "XH_CONST noexcept"},
        // Beside `override` or a word named for it, it is neither.
        {"XH_CONST override", "XH_CONST override"},
        {"XH_CONST XH_NOEX Q_DECL_FINAL", "XH_CONST XH_NOEX"},
        // It may stand for `const`, `&` or a part of the return type.
        {"XH_CONST", "XH_CONST !XH_CONST"},
        {"XH_A XH_B", "XH_A XH_B !XH_A"},
        {"const -> long XH_OVR", "const -> long XH_OVR !XH_OVR"},
    };
    for (auto const& c : cases)
        EXPECT_EQ(c.left, AfterRemoval(c.after)) << c.after;
}

} // namespace
