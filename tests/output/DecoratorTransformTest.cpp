// The texts of interface method heads and the whole-identifier edits that
// build them.
#include "output/DecoratorTransform.h"

#include "output/CombinedTransform.h"
#include "output/DeclText.h"

#include <gtest/gtest.h>

// GetDeclName drops inline spellings and override, prefixes virtual unless the declaration is
// static, and squeezes runs of spaces; removing the trailing override leaves one trailing space.
TEST(DecoratorTransform, GetDeclName)
{
    struct Case {
        char const* declaration;
        char const* head;
    } const cases[] = {
        {"int f()", "virtual int f()"},
        {"inline int f()", "virtual int f()"},
        {"virtual int f()", "virtual int f()"},
        {"__forceinline int f()", "virtual int f()"},
        {"__inline virtual int f() override", "virtual int f() "},
        {"static int count(int x)", "static int count(int x)"},
        // Words inside other identifiers stay intact.
        {"int staticCount()", "virtual int staticCount()"},
        {"void draw(int mainline, int outlined)", "virtual void draw(int mainline, int outlined)"},
        {"virtualKey* inlined(override_t o)", "virtual virtualKey* inlined(override_t o)"},
        {"int  f(int   a)", "virtual int f(int a)"},
    };
    for (Case const& c : cases)
        EXPECT_STREQ(c.head, GetDeclName(c.declaration).GetBuffer()) << c.declaration;
}

TEST(DecoratorTransform, WholeIdentifierEdits)
{
    using namespace DeclText;
    // Matching is by whole identifier, so "static" inside staticCount or after "x_" does not
    // count.
    EXPECT_TRUE(ContainsWord("static int f()", "static"));
    EXPECT_FALSE(ContainsWord("int staticCount()", "static"));
    EXPECT_FALSE(ContainsWord("int f(int x_static)", "static"));
    // An empty replacement removes only the word, so the space that followed it stays at the
    // front.
    EXPECT_STREQ(" int staticCount(int isstatic)",
                 ReplaceWord("static int staticCount(int isstatic)", "static", "").GetBuffer());
    // A name is replaced only where a call follows.
    EXPECT_STREQ("widget* Stack__widget(int widget)",
                 ReplaceCall("widget* widget(int widget)", "widget", "Stack__widget(").GetBuffer());
    // countAll is followed by ")" rather than "(", so nothing is replaced.
    EXPECT_STREQ("int count (int countAll) count",
                 ReplaceCall("int count (int countAll) count", "countAll", "x(").GetBuffer());
    // Spaces between the name and "(" are consumed together with the paren; the parameter f has no
    // call after it and is kept.
    EXPECT_STREQ("int L1_f(int f)", ReplaceCall("int f  (int f)", "f", "L1_f(").GetBuffer());
}

TEST(DecoratorTransform, Names)
{
    // The decorator class name is the class name followed by "__Decorator".
    EXPECT_STREQ("Stack__Decorator", DecoratorTransform::GetDecoratorName("Stack").GetBuffer());
    struct Case {
        char const* cls;
        char const* unit;
        char const* name;
    } const cases[] = {
        {"Stack", "base", "Stack__base"},
        {"Stack", "a.b", "Stack__a_b"},
        {"Stack", "gui/core.x", "Stack__gui_core_x"},
    };
    // Dots and slashes in the unit name become underscores, joined to the class name with "__".
    for (Case const& c : cases)
        EXPECT_STREQ(c.name, CombinedTransform::GetTransformedClassName(c.cls, c.unit).GetBuffer()) << c.unit;
    // The emitted code is one line of tab-separated members: the pointer field, a const accessor,
    // and a public setter that returns the class pointer.
    EXPECT_STREQ("\tpl* __SPL_PTR = nullptr;\tpl& GetSPL() const { return *__SPL_PTR; };\tpublic: Stack* SetSplPtr(pl& ptr) { "
                 "__SPL_PTR = (pl*)&ptr; return this; }",
                 CombinedTransform::GetSplPtrCode("pl", "Stack").GetBuffer());
}
