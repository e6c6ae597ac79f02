/*
 * Checks the intrusive doubly linked List with Token elements: linking, removal, cutting ranges
 * into another list, moving and pasting whole lists, copying ranges, and the copy and
 * concatenation operators. The contents helper checks every element's owner and back link on each
 * walk.
 */
#include "scanner/List.h"
#include "scanner/Token.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Lex::List;
using Lex::ListElement;
using Lex::Token;

Token* tok(char const* text)
{
    // Makes a heap token with the given text, for a list to link in.
    return new Token(Lex::TOK_ID, Token::identifier_id, text);
}

// The texts of a list, front to back; also checks that the back links and
// owners agree with the forward walk.
std::string contents(List const& list)
{
    std::string s;
    ListElement const* prev = nullptr;
    // Each element must name this list as its owner and point back to the element before it; the
    // last one visited must be list.last().
    for (ListElement* e = list.first(); e; e = e->next()) {
        EXPECT_EQ(&list, e->list());
        EXPECT_EQ(prev, e->prev());
        s += static_cast<Token*>(e)->text->text;
        prev = e;
    }
    EXPECT_EQ(prev, list.last());
    return s;
}

// A list of one token per character of texts; elems receives them.
void fill(List& list, char const* texts, Token** elems = nullptr)
{
    for (int i = 0; texts[i]; ++i) {
        char text[2] = {texts[i], '\0'};
        Token* t = tok(text);
        list.append(*t);
        if (elems)
            elems[i] = t;
    }
}

TEST(List, LinkAndRemove)
{
    List list;
    Token* b = tok("b");
    list.append(*b);
    list.prepend(*tok("a"));
    Token* d = tok("d");
    // append also accepts a pointer.
    list.append(d);
    // insert links the new element after the given one: c after b, e after d.
    list.insert(*b, *tok("c"));
    list.insert(*d, *tok("e"));
    EXPECT_EQ("abcde", contents(list));

    List single;
    Token* only = tok("x");
    single.append(*only);
    single.remove(*only);
    EXPECT_TRUE(single.empty());
    EXPECT_EQ(nullptr, single.first());
    EXPECT_EQ(nullptr, single.last());
    EXPECT_EQ(nullptr, only->list());

    // Removing an element of another list changes nothing.
    list.remove(*only);
    EXPECT_EQ("abcde", contents(list));
    delete only;
}

TEST(List, CutEdgeCases)
{
    struct Case {
        char const* name;
        int from, to; // indices into "abcde"; -1 for null
        char const* rest;
        char const* moved;
    } const cases[] = {
        {"null to moves one", 1, -1, "acde", "Xb"},
        {"range", 1, 3, "ae", "Xbcd"},
        {"through the last", 2, 4, "ab", "Xcde"},
        {"the whole list", 0, 4, "", "Xabcde"},
        {"to before from stops at the end", 3, 1, "abc", "Xde"},
        {"from equals to", 4, 4, "abcd", "Xe"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        List list, dest;
        Token* e[5];
        fill(list, "abcde", e);
        dest.append(*tok("X"));
        // cut moves the elements from from to to, both included, onto the end of dest. A null to
        // moves from alone, and a to lying before from stops the cut at the end of list.
        list.cut(dest, e[c.from], c.to < 0 ? nullptr : e[c.to]);
        EXPECT_EQ(c.rest, contents(list));
        EXPECT_EQ(c.moved, contents(dest));
    }

    List list;
    fill(list, "ab");
    // Cutting the first element into its own list moves it to the end.
    list.cut(list, list.first(), nullptr); // to its own end
    EXPECT_EQ("ba", contents(list));
}

TEST(List, MoveAndPaste)
{
    {
        List list, src;
        Token* e[3];
        fill(list, "xyz", e);
        fill(src, "ab");
        // move_before splices all of src in front of the element and leaves src empty; move
        // splices it in after the element.
        list.move_before(*e[0], src);
        EXPECT_EQ("abxyz", contents(list));
        EXPECT_TRUE(src.empty());
        EXPECT_EQ("", contents(src));
    }
    {
        List list, src;
        Token* e[3];
        fill(list, "xyz", e);
        fill(src, "ab");
        list.move(*e[2], src);
        EXPECT_EQ("xyzab", contents(list));
        fill(src, "cd");
        list.move(*e[0], src);
        EXPECT_EQ("xcdyzab", contents(list));
        List empty;
        // Moving in an empty list changes nothing.
        list.move_before(*e[1], empty);
        EXPECT_EQ("xcdyzab", contents(list));
    }
    {
        List list, src;
        Token* e[2];
        fill(list, "xy", e);
        fill(src, "ab");
        // paste_before and paste insert copies, so src keeps its elements.
        list.paste_before(*e[0], src);
        list.paste(*e[1], src);
        EXPECT_EQ("abxyab", contents(list));
        EXPECT_EQ("ab", contents(src));
    }
}

TEST(List, CopiesAndOperators)
{
    List list;
    Token* e[4];
    fill(list, "abcd", e);

    struct Case {
        int from, to;
        char const* copied;
    } const cases[] = {
        {-1, -1, "abcd"}, {1, 2, "bc"}, {-1, 1, "ab"}, {2, -1, "cd"}, {3, 0, "d"},
    };
    for (auto const& c : cases) {
        // A null from starts at the first element and a null to ends at the last; a to lying
        // before from copies from to the end. Each copy holds new elements, not the originals.
        std::unique_ptr<List> copy = list.copy(c.from < 0 ? nullptr : e[c.from], c.to < 0 ? nullptr : e[c.to]);
        EXPECT_EQ(c.copied, contents(*copy));
        EXPECT_NE(e[0], copy->first());
    }

    List other;
    fill(other, "xy");
    List sum = list + other;
    EXPECT_EQ("abcdxy", contents(sum));
    // Adding a list to itself appends its own contents once.
    sum += sum;
    EXPECT_EQ("abcdxyabcdxy", contents(sum));
    sum = other;
    EXPECT_EQ("xy", contents(sum));
    // Self-assignment keeps the contents.
    sum = sum;
    EXPECT_EQ("xy", contents(sum));
    List copied(list);
    EXPECT_EQ("abcd", contents(copied));
    EXPECT_EQ("abcd", contents(list));

    list.clear();
    EXPECT_TRUE(list.empty());
}

TEST(ListDeathTest, LinkingAnElementOfAnotherListAsserts)
{
    List a, b;
    Token* t = tok("t");
    a.append(*t);
    // In debug builds, linking an element that still belongs to a into b fails an assertion.
    EXPECT_DEBUG_DEATH(b.append(*t), "still in a list");
}

} // namespace
