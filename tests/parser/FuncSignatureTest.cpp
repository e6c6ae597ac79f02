// Two member declarations are one function exactly when C++ takes them for
// one: the composition matches a refinement to the version it refines by
// this, so a difference C++ sees and the tool does not hides an overload,
// and one the tool sees and C++ does not loses a refinement.
#include "Parsed.h"

#include "parser/NodeFuncParams.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct SameCase {
    char const* members;
    bool same;
    char const* types; // the first declaration's parameter types
};

NodeFuncDecl* Decl(Parsed& p, int index)
{
    return p.tu && index < p.tu->GetFuncDecls().GetCount() ? p.tu->GetFuncDecls()[index] : nullptr;
}

} // namespace

TEST(FuncSignature, OneFunctionExactlyWhenCppSaysSo)
{
    SameCase const cases[] = {
        // Names, defaults, attributes, macros and a by-value const go.
        {"void f(int a); void f(const int);", true, "int"},
        {"void f(const int& x LIFETIME_BOUND); void f(int const &y);", true, "const int&"},
        {"void f([[maybe_unused]] int x); void f(int y [[maybe_unused]]);", true, "int"},
        {"void f(int x __attribute__((unused))); void f(__attribute__((unused)) int);", true, "int"},
        {"void f(std::map<int, int> m = {}); void f(std::map<int,int>);", true, "std::map<int,int>"},
        {"void f(unsigned int a, long long int b); void f(unsigned, long long);", true, "unsigned int, long long"},
        {"void f(struct Tag t); void f(Tag);", true, "Tag"},
        // An array or function parameter is a pointer.
        {"void f(int a[3]); void f(int* const p);", true, "int*"},
        {"void f(const char* names[]); void f(const char** n);", true, "const char**"},
        {"void f(int g(int)); void f(int (*)(int));", true, "int(*)(int)"},
        // What C++ tells apart.
        {"void f(std::memory_order = std::memory_order_relaxed); void f(int);", false, "std::memory_order"},
        {"void f(int* p); void f(const int* p);", false, "int*"},
        {"void f(int& r); void f(const int& r);", false, "int&"},
        {"void f(int* p); void f(int** p);", false, "int*"},
        {"void f(int (&a)[3]); void f(int* a);", false, "int(&)[3]"},
        {"void f(long a); void f(long long a);", false, "long"},
        {"void f(std::integral auto x); void f(std::floating_point auto x);", false, "std::integral auto"},
        {"template <class T> requires std::integral<T> void f(T); template <class T> requires C<T> void f(T);",
         false, "T"},
        {"template <class T> void f(T) requires std::integral<T>; template <class T> void f(T);", false, "T"},
        {"template <class T> std::enable_if_t<A<T>> f(T); template <class T> std::enable_if_t<B<T>> f(T);", false,
         "T"},
        {"template <class T, std::enable_if_t<A<T>, int> = 0> void f(T);"
         " template <class T, std::enable_if_t<B<T>, int> = 0> void f(T);",
         false, "T"},
        {"template <int N> void f(int); template <class T> void f(int);", false, "int"},
        {"template <class T> void f(T); void f(int);", false, "T"},
        {"void f(int) &; void f(int) &&;", false, "int"},
        // A head written another way is the same head.
        {"template <typename T = int> static FMT_CONSTEXPR void f(T); template <class T> void f(T t);", true, "T"},
    };
    for (SameCase const& c : cases) {
        std::string text = std::string("class A { ") + c.members + " };";
        Parsed p(text.c_str());
        NodeFuncDecl* first = Decl(p, 0);
        NodeFuncDecl* second = Decl(p, 1);
        ASSERT_TRUE(first && second) << text;
        EXPECT_EQ(c.same, first->GetInfo() == second->GetInfo()) << text;
        EXPECT_EQ(c.same, first->IsSame(*second)) << text;
        EXPECT_EQ(c.types, std::string(first->GetInfo()->GetParams()->TypesAsString().GetBuffer())) << text;
    }
}

// The name a chained call passes: never a macro or attribute around it.
TEST(FuncSignature, ParameterNames)
{
    struct NameCase {
        char const* member;
        char const* names; // by position, "-" for none
        char const* packs; // by position
    };
    NameCase const cases[] = {
        {"A(const int& x ABSL_ATTRIBUTE_LIFETIME_BOUND) {}", "x", "0"},
        {"A(const int& x M1 M2, int y) {}", "x y", "00"},
        {"A(const char* absl_nonnull s) { use(s); }", "s", "0"},
        {"A([[maybe_unused]] int x, int y [[maybe_unused]]) {}", "x y", "00"},
        {"A(const int& ABSL_ATTRIBUTE_LIFETIME_BOUND) {}", "-", "0"},
        {"A(int MAX_SIZE) { use(MAX_SIZE); }", "MAX_SIZE", "0"},
        {"A(int (*fp)(int), int (&arr)[3], int a[]) {}", "fp arr a", "000"},
        {"template <class... Args> A(Args&&... args) {}", "args", "1"},
        {"A(std::memory_order = std::memory_order_relaxed) {}", "-", "0"},
    };
    for (NameCase const& c : cases) {
        std::string text = std::string("class A { ") + c.member + " };";
        Parsed p(text.c_str());
        NodeFuncDecl* decl = Decl(p, 0);
        ASSERT_TRUE(decl && decl->GetParams()) << text;
        NodeFuncParams& params = *decl->GetParams();
        Array<Lex::Token*> tokens = params.GetParamNameTokens();
        std::string names, packs;
        for (int i = 0; i < tokens.GetCount(); ++i) {
            if (!names.empty())
                names += " ";
            names += tokens[i] ? tokens[i]->text->text : "-";
            packs += params.IsPack(i) ? "1" : "0";
        }
        EXPECT_EQ(c.names, names) << text;
        EXPECT_EQ(c.packs, packs) << text;
    }
}
