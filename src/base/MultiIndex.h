// A look-up from keys to the values entered under each, in the order they
// were entered. The indexes of members and functions by name that a large
// model keeps number hundreds of thousands of entries: here an entry is the
// key, the value and a link in one array, and a small open-addressing table
// of slots finds the first and the last entry of a key.
#pragma once

#include "base/Map.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

// Keys that are object addresses.
struct AddressKey {
    using Type = void const*;
    static uint32_t Hash(Type key) { return HashPointer(key); }
    static bool Equal(Type a, Type b) { return a == b; }
};

// Keys that are texts, compared by content; the index keeps only the
// pointer, so the text must stay where it is while the index holds it.
struct TextKey {
    using Type = char const*;
    static uint32_t Hash(Type key) { return HashString(key); }
    static bool Equal(Type a, Type b) { return std::strcmp(a, b) == 0; }
};

// Keys of 64 bits that are already hashes (a name's address beside a
// signature hash).
struct HashedKey {
    using Type = uint64_t;
    static uint32_t Hash(Type key) { return static_cast<uint32_t>(key ^ (key >> 32)); }
    static bool Equal(Type a, Type b) { return a == b; }
    // The key of a name (or qualified name) beside a signature hash.
    static Type Of(void const* name, uint32_t hash) { return (static_cast<Type>(HashPointer(name)) << 32) | hash; }
};

template <class V, class K = AddressKey>
class MultiIndex {
public:
    using Key = typename K::Type;

    // Enters value after the values of key.
    void Add(Key key, V const& value)
    {
        if ((m_Keys + 1) * 2 > m_Slots.size())
            Grow();
        // Most indexes hold a few entries: room for them in one step.
        if (m_Entries.empty())
            m_Entries.reserve(first_size);
        int const entry = static_cast<int>(m_Entries.size());
        m_Entries.push_back(Entry{key, value, -1});
        Slot& slot = m_Slots[SlotOf(key)];
        if (slot.m_First < 0) {
            slot.m_First = entry;
            ++m_Keys;
        } else {
            m_Entries[static_cast<size_t>(slot.m_Last)].m_Next = entry;
        }
        slot.m_Last = entry;
    }

    // The entry of key's first value, -1 for none; Next gives the entry of
    // the value after, -1 after the last.
    int Find(Key key) const { return m_Slots.empty() ? -1 : m_Slots[SlotOf(key)].m_First; }
    int Next(int entry) const { return m_Entries[static_cast<size_t>(entry)].m_Next; }
    // The entry of key's last value, -1 for none.
    int FindLast(Key key) const { return m_Slots.empty() ? -1 : m_Slots[SlotOf(key)].m_Last; }
    V const& Value(int entry) const { return m_Entries[static_cast<size_t>(entry)].m_Value; }

    // Forgets every key; the memory stays for the next filling.
    void Clear()
    {
        m_Entries.clear();
        std::fill(m_Slots.begin(), m_Slots.end(), Slot());
        m_Keys = 0;
    }

private:
    static constexpr size_t first_size = 8;

    struct Entry {
        Key m_Key;
        V m_Value;
        int m_Next;
    };
    struct Slot {
        int m_First = -1; // -1: a free slot
        int m_Last = -1;
    };

    // The slot of key, or the free slot where it would go. At most half of
    // the slots are used, a power of two of them.
    size_t SlotOf(Key key) const
    {
        size_t const mask = m_Slots.size() - 1;
        unsigned const bits = static_cast<unsigned>(__builtin_ctzll(m_Slots.size()));
        for (size_t i = (K::Hash(key) * 2654435769u) >> (32 - bits);; i = (i + 1) & mask) {
            Slot const& slot = m_Slots[i];
            if (slot.m_First < 0 || K::Equal(m_Entries[static_cast<size_t>(slot.m_First)].m_Key, key))
                return i;
        }
    }

    void Grow()
    {
        std::vector<Slot> old;
        old.swap(m_Slots);
        m_Slots.assign(old.empty() ? 2 * first_size : 2 * old.size(), Slot());
        for (Slot const& slot : old)
            if (slot.m_First >= 0)
                m_Slots[SlotOf(m_Entries[static_cast<size_t>(slot.m_First)].m_Key)] = slot;
    }

    std::vector<Entry> m_Entries;
    std::vector<Slot> m_Slots;
    size_t m_Keys = 0;
};
