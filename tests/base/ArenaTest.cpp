#include "base/Arena.h"
#include "scanner/BlockPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>

namespace {

// Counts its destructions by name; made in an arena given to new.
class Counted {
public:
    static void* operator new(std::size_t size, Arena& arena) { return arena.Alloc(size, &Arena::Destroy<Counted>); }
    static void operator delete(void* p) { Arena::Release(p); }
    // Called when a constructor throws.
    static void operator delete(void* p, Arena&) { Arena::Release(p); }

    Counted(std::map<std::string, int>& destroyed, std::string name, bool fail = false)
        : m_Destroyed(destroyed), m_Name(std::move(name))
    {
        if (fail)
            throw std::runtime_error("no object");
    }
    virtual ~Counted() { ++m_Destroyed[m_Name]; }

protected:
    std::map<std::string, int>& m_Destroyed;
    std::string m_Name;
};

// Larger than a block of its own: destroyed through the base's destructor.
class Large : public Counted {
public:
    using Counted::Counted;
    ~Large() override { ++m_Destroyed["large part of " + m_Name]; }

    char m_Payload[200000] = {};
};

TEST(Arena, EveryObjectIsDestroyedOnceWhenTheArenaGoes)
{
    std::map<std::string, int> destroyed;
    int const count = 5000; // several blocks
    {
        Arena arena;
        for (int i = 0; i < count; ++i) {
            Counted* object = new (arena) Counted(destroyed, std::to_string(i));
            EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(object) % Arena::align);
        }
        Counted* large = new (arena) Large(destroyed, "big");
        EXPECT_EQ(0, static_cast<Large*>(large)->m_Payload[199999]);
        Counted* early = new (arena) Counted(destroyed, "early");
        delete early;
        EXPECT_EQ(1, destroyed["early"]);
        EXPECT_THROW(new (arena) Counted(destroyed, "failed", true), std::runtime_error);
        EXPECT_EQ(1u, destroyed.size());
    }
    // The deleted object and the one whose constructor threw are not
    // destroyed again; a derived object is destroyed whole.
    EXPECT_EQ(1, destroyed["early"]);
    EXPECT_EQ(0, destroyed.count("failed"));
    EXPECT_EQ(1, destroyed["big"]);
    EXPECT_EQ(1, destroyed["large part of big"]);
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(1, destroyed[std::to_string(i)]) << i;
    EXPECT_EQ(static_cast<size_t>(count) + 3, destroyed.size());
}

} // namespace

// Under the address sanitizer only the objects are open: a read past an
// object, of a released one or after the arena went is reported.
TEST(ArenaDeathTest, SanitizerReportsReadsOutsideTheObjects)
{
#ifndef LEX_ADDRESS_SANITIZER
    GTEST_SKIP() << "the reports come from the address sanitizer";
#endif
    auto* arena = new Arena;
    void (*keep)(void*) = [](void*) {};
    char volatile* object = static_cast<char*>(arena->Alloc(12, keep));
    char volatile* other = static_cast<char*>(arena->Alloc(12, keep));
    object[11] = 1;
    EXPECT_DEATH(object[12] = 1, "use-after-poison");
    Arena::Release(const_cast<char*>(other));
    EXPECT_DEATH((void)other[0], "use-after-poison");
    delete arena;
    EXPECT_DEATH((void)object[0], "heap-use-after-free");
}
