/*
 * Checks the growable arrays, the string array and the stack through their public calls: each test
 * builds a container, edits it with Add, InsertAt, RemoveAt, Append or assignment, and compares
 * the element texts that Texts collects, or the address of element 0, which shows whether the
 * buffer moved. Several cases pass an element of the array itself as the value, so the source of
 * the value lies in the buffer being replaced or in a slot that a shift moves. The death test runs
 * only in debug builds, where out-of-range indexes stop the program.
 */
#include "base/Array.h"
#include "base/Stack.h"
#include "base/StringArray.h"
#include "scanner/Location.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Casts each element to char const* and copies its text, so that EXPECT_EQ can compare and print
// the result; the array must offer GetCount and operator[] with elements that convert to char
// const*.
template <class A>
std::vector<std::string> Texts(A const& array)
{
    std::vector<std::string> texts;
    for (int i = 0; i < array.GetCount(); ++i)
        texts.push_back(static_cast<char const*>(array[i]));
    return texts;
}

using Strings = std::vector<std::string>;

TEST(Array, AddReturnsTheIndex)
{
    Array<char const*> a;
    EXPECT_EQ(0, a.GetCount());
    char const* const items[] = {"a", "b", "c"};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(static_cast<int>(i), a.Add(items[i]));
    a.InsertAt(0, "d");
    EXPECT_EQ((Strings{"d", "a", "b", "c"}), Texts(a));
}

// Counts how often the elements move to a new buffer while n elements are
// added one by one.
template <class A, class V>
int MovesWhileAdding(A& a, int n, V value)
{
    int moves = 0;
    // Starts null, so the first Add, which creates the buffer, counts as one move; after that a
    // move is counted whenever the address of element 0 changes.
    void const* buffer = nullptr;
    for (int i = 0; i < n; ++i) {
        a.Add(value);
        if (&a[0] != buffer) {
            ++moves;
            buffer = &a[0];
        }
    }
    return moves;
}

TEST(Array, AddingMovesTheElementsRarely)
{
    // Amortised growth: 200,000 additions move the elements a few dozen
    // times, not once per addition.
    int item = 0;
    Array<int*> plain;
    // At most 40 moves for 200,000 additions means the capacity grows by a factor: doubling from
    // one slot would take about 18 moves, while a fixed step of 1,000 slots would take 200.
    EXPECT_LT(MovesWhileAdding(plain, 200000, &item), 40);
    EXPECT_EQ(200000, plain.GetCount());
    EXPECT_EQ(&item, plain[199999]);

    ObjArray<Str, char const*> objects;
    // The same bound with 20,000 additions; the last element must still read "x" after every move.
    EXPECT_LT(MovesWhileAdding(objects, 20000, "x"), 40);
    EXPECT_STREQ("x", objects[19999]);
}

TEST(Array, InsertAndRemove)
{
    // Each case starts from a, b, c, d, e and applies one edit; its name is printed on failure so
    // the table row can be found.
    struct Case { char const* name; void (*edit)(Array<char const*>&); Strings expected; };
    // Inserting at GetCount is allowed and appends, and RemoveAt with a count of 0 changes
    // nothing.
    Case const cases[] = {
        {"insert at count appends", [](Array<char const*>& a) { a.InsertAt(a.GetCount(), "x"); },
         {"a", "b", "c", "d", "e", "x"}},
        {"insert in the middle", [](Array<char const*>& a) { a.InsertAt(2, "x"); },
         {"a", "b", "x", "c", "d", "e"}},
        {"remove the last", [](Array<char const*>& a) { a.RemoveAt(a.GetCount() - 1, 1); },
         {"a", "b", "c", "d"}},
        {"remove none", [](Array<char const*>& a) { a.RemoveAt(1, 0); },
         {"a", "b", "c", "d", "e"}},
        {"remove two inside", [](Array<char const*>& a) { a.RemoveAt(1, 2); },
         {"a", "d", "e"}},
        {"remove all by range", [](Array<char const*>& a) { a.RemoveAt(0, 5); }, {}},
    };
    for (Case const& c : cases) {
        Array<char const*> a;
        for (char const* t : {"a", "b", "c", "d", "e"})
            a.Add(t);
        c.edit(a);
        EXPECT_EQ(c.expected, Texts(a)) << c.name;
    }
}

TEST(Array, RemovalKeepsTheBufferForLaterAppends)
{
    Array<int*> a;
    int items[5];
    for (int& i : items)
        a.Add(&i);
    int* const* buffer = &a[0];
    // Five elements shrink to three, but the capacity for five stays, so the two later Adds fit in
    // the old buffer.
    a.RemoveAt(1, 2);
    EXPECT_EQ(3, a.GetCount());
    a.Add(&items[0]);
    a.Add(&items[1]);
    EXPECT_EQ(buffer, &a[0]);

    // RemoveAll also keeps the buffer: five Adds afterwards land at the same address.
    a.RemoveAll();
    EXPECT_EQ(0, a.GetCount());
    for (int& i : items)
        a.Add(&i);
    EXPECT_EQ(buffer, &a[0]);
    EXPECT_EQ(&items[4], a[4]);
}

TEST(Array, SetCount)
{
    Array<int*> a;
    // SetCount grows the count without Add; the capacity is at least the count, so a[28] is
    // writable.
    a.SetCount(29);
    EXPECT_EQ(29, a.GetCount());
    EXPECT_GE(a.GetCapacity(), 29u);
    a[28] = nullptr;
    a.SetCount(0);
    EXPECT_EQ(0, a.GetCount());
}

TEST(Array, AssignAndAppend)
{
    auto make = [](Array<char const*>& a, std::initializer_list<char const*> items) {
        for (char const* t : items)
            a.Add(t);
    };
    Array<char const*> five, three, two;
    make(five, {"1", "2", "3", "4", "5"});
    make(three, {"a", "b", "c"});
    make(two, {"x", "y"});

    // Self-assignment leaves the elements as they were.
    five = five;
    EXPECT_EQ((Strings{"1", "2", "3", "4", "5"}), Texts(five));
    five = three;
    EXPECT_EQ((Strings{"a", "b", "c"}), Texts(five));

    // Appending an array to itself leaves it unchanged rather than doubling it.
    three.Append(three);
    EXPECT_EQ((Strings{"a", "b", "c"}), Texts(three));
    three.Append(two);
    EXPECT_EQ((Strings{"a", "b", "c", "x", "y"}), Texts(three));

    Array<char const*> copy(two);
    EXPECT_EQ((Strings{"x", "y"}), Texts(copy));
}

TEST(Array, ElementsOfTheArrayItselfAsValues)
{
    // Adds the last element again until the buffer moves, so that one
    // addition copies its value out of the old buffer.
    Array<char const*> a;
    a.Add("x");
    char const* const* buffer = &a[0];
    while (&a[0] == buffer)
        a.Add(a[a.GetCount() - 1]);
    // Every element, including the one whose value was read out of the old buffer, still reads x.
    EXPECT_EQ(Strings(static_cast<size_t>(a.GetCount()), "x"), Texts(a));
    // Keeps only the first x; then y and z follow, and removing z leaves x, y with a spare slot.
    a.RemoveAt(1, a.GetCount() - 1);
    a.Add("y");
    a.Add("z");
    a.RemoveAt(2, 1); // leaves a spare slot, so the next insert shifts in place
    // a[1] is y; the result y, x, y shows that the inserted value is the y read before the shift
    // moved it to index 2.
    a.InsertAt(0, a[1]);
    EXPECT_EQ((Strings{"y", "x", "y"}), Texts(a));
}

TEST(StringArray, AddsCopiesOfTexts)
{
    StringArray a;
    char buffer[] = "one";
    // Add copies the text: changing buffer afterwards leaves "one" in the array.
    a.Add(buffer);
    buffer[0] = 'X';
    // A null pointer is stored as an empty string, as the check of a[2] below shows.
    a.Add(nullptr);
    a.Add("");
    a.InsertAt(0, "front");
    EXPECT_EQ((Strings{"front", "one", "", ""}), Texts(a));
    EXPECT_EQ(0u, a[2].GetLength());
}

TEST(StringArray, SpareSlotsHoldEmptyStrings)
{
    StringArray a;
    for (char const* t : {"alpha", "beta", "gamma", "delta"})
        a.Add(t);
    Str const* buffer = &a[0];
    a.RemoveAt(1, 2);
    EXPECT_EQ((Strings{"alpha", "delta"}), Texts(a));
    a.Add("e");
    a.InsertAt(1, "f");
    EXPECT_EQ((Strings{"alpha", "f", "delta", "e"}), Texts(a));
    EXPECT_EQ(buffer, &a[0]); // the freed slots were reused in place
    EXPECT_EQ(1u, a[1].GetLength());

    // Texts of the array's own strings, with and without growth.
    a.Add(a[0]);
    a.InsertAt(0, a[2]);
    EXPECT_EQ((Strings{"delta", "alpha", "f", "delta", "e", "alpha"}), Texts(a));

    a.RemoveAll();
    EXPECT_EQ(0, a.GetCount());
    a.Add("again");
    EXPECT_EQ((Strings{"again"}), Texts(a));
}

TEST(StringArray, CopiesGiveEveryElementItsOwnBuffer)
{
    StringArray a, b;
    a.Add("x");
    a.Add("y");
    b.Add("old1");
    b.Add("old2");
    b.Add("old3");
    // b shrinks from three elements to two, and each copied string gets a buffer distinct from
    // a's.
    b = a;
    EXPECT_EQ((Strings{"x", "y"}), Texts(b));
    EXPECT_NE(a[0].GetBuffer(), b[0].GetBuffer());
    // Append copies too: b[3] is a copy of a[1] with its own buffer.
    b.Append(a);
    EXPECT_EQ((Strings{"x", "y", "x", "y"}), Texts(b));
    EXPECT_NE(a[1].GetBuffer(), b[3].GetBuffer());
}

TEST(ObjArray, LocationsShareTheirBodies)
{
    Lex::Location a3(Lex::Filename("a.h"), 3), b7(Lex::Filename("b.h"), 7);
    {
        ObjArray<Lex::Location> locations;
        // Add(a3), then a copy of element 0, then b7 gives a3, a3, b7; removing index 0 leaves a3,
        // b7.
        locations.Add(a3);
        locations.Add(locations[0]); // reference into the buffer being replaced
        locations.Add(b7);
        locations.RemoveAt(0, 1);
        // locations[1] is b7; inserting it at 0 gives b7, a3, b7.
        locations.InsertAt(0, locations[1]); // reference to an element the shift moves
        ASSERT_EQ(3, locations.GetCount());
        EXPECT_EQ(7, locations[0].line());
        EXPECT_EQ(3, locations[1].line());
        EXPECT_EQ(7, locations[2].line());
        // Equal data() pointers show that every copy refers to the same file-name body as the
        // Location it was copied from.
        EXPECT_EQ(a3.filename().data(), locations[1].filename().data());
        EXPECT_EQ(b7.filename().data(), locations[0].filename().data());
        EXPECT_EQ(b7.filename().data(), locations[2].filename().data());
    }
    // The table of file names keeps each name; copies take no reference.
    EXPECT_EQ(1, a3.filename().data()->count());
    EXPECT_EQ(1, b7.filename().data()->count());
}

TEST(Stack, PushPopTop)
{
    int a = 0, b = 0;
    Stack<int*> stack;
    EXPECT_TRUE(stack.IsEmpty());
    stack.Push(&a);
    stack.Push(&b);
    EXPECT_EQ(2, stack.GetCount());
    EXPECT_EQ(&b, stack.Top());
    // Pop returns elements in the reverse order of Push; Top reads the last one without removing
    // it.
    EXPECT_EQ(&b, stack.Pop());
    EXPECT_EQ(&a, stack.Pop());
    EXPECT_TRUE(stack.IsEmpty());
    stack.Push(&a);
    stack.RemoveAll();
    EXPECT_EQ(0, stack.GetCount());
}

TEST(ArrayDeathTest, IndexChecksInDebugBuilds)
{
#ifdef NDEBUG
    // Without the assertions the statements would run out of bounds.
    GTEST_SKIP() << "the index checks are assertions of debug builds";
#endif
    Array<int*> a;
    a.Add(nullptr);
    // a holds one element, so index 1 and insertion at 3 (past count 1) are out of range; the
    // empty string matches any death message.
    EXPECT_DEBUG_DEATH(a[1], "");
    EXPECT_DEBUG_DEATH(a.InsertAt(3, nullptr), "");
    Stack<int*> stack;
    EXPECT_DEBUG_DEATH(stack.Pop(), "");
    EXPECT_DEBUG_DEATH(stack.Top(), "");
}

} // namespace
