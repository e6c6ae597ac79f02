#include "scanner/StrHashTable.h"

#include "scanner/LineEnd.h"
#include "scanner/SpinLock.h"

#include <cstddef>
#include <cstring>
#include <mutex>

namespace Lex {

namespace {
char empty_text[1] = "";
// Texts are added on several threads: a text takes the lock of its
// bucket's stripe.
constexpr uint32_t adding_stripes = 64;
SpinLock adding[adding_stripes];
// Entries each thread keeps of the texts it met last.
constexpr uint32_t recent_count = 4096;
} // namespace

StrHashEntry StrHashTable::s_empty = {nullptr, 0, 0, empty_text, 0};

StrHashTable ___str_dict;

StrHashEntry* StrHashTable::insert(char const* text)
{
    if (!text)
        text = "";
    return ___str_dict.add(text, uint32_t(std::strlen(text)));
}

StrHashEntry* StrHashTable::insert(char const* text, uint32_t length)
{
    if (!text)
        return ___str_dict.add("", 0);
    return ___str_dict.add(text, length);
}

StrHashEntry* StrHashTable::add(char const* text, uint32_t length)
{
    uint32_t bucket = hash(text, length);
    // The texts a thread met last, by bucket: most tokens repeat a few
    // texts (blanks, keywords, punctuators), whose entries sink to the end
    // of their chains as later texts are added before them. Entries are
    // never removed or changed, so a kept one stays valid.
    thread_local StrHashEntry* recent[recent_count] = {};
    StrHashEntry*& kept = recent[bucket % recent_count];
    if (kept && kept->hash == bucket && kept->length == length && std::memcmp(kept->text, text, length) == 0)
        return kept;
    if (StrHashEntry* entry = find(bucket, text, length))
        return kept = entry;
    // Made before the stripe is taken. A plain copy: texts may hold NUL
    // bytes.
    char* copy = new char[size_t(length) + 1];
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    int const breaks = count_line_ends(copy, std::strlen(copy));
    auto* made = new StrHashEntry{nullptr, bucket, length, copy, breaks};
    std::lock_guard<SpinLock> lock(adding[bucket % adding_stripes]);
    // Another thread may have added the text meanwhile.
    if (StrHashEntry* entry = find(bucket, text, length)) {
        delete[] copy;
        delete made;
        return kept = entry;
    }
    made->next = m_buckets[bucket].load(std::memory_order_relaxed);
    m_buckets[bucket].store(made, std::memory_order_release);
    return kept = made;
}

void StrHashTable::prefault()
{
    constexpr uint32_t per_page = 4096 / sizeof(m_buckets[0]);
    for (uint32_t i = 0; i < bucket_count; i += per_page)
        m_buckets[i].store(m_buckets[i].load(std::memory_order_relaxed), std::memory_order_relaxed);
}

StrHashEntry* StrHashTable::find(uint32_t bucket, char const* text, uint32_t length) const
{
    if (bucket >= bucket_count)
        return nullptr;
    for (StrHashEntry* entry = m_buckets[bucket].load(std::memory_order_acquire); entry; entry = entry->next)
        if (entry->length == length && std::memcmp(entry->text, text, length) == 0)
            return entry;
    return nullptr;
}

uint32_t StrHashTable::hash(char const* text, uint32_t length)
{
    uint32_t h = 0;
    for (uint32_t i = 0; i < length; ++i) {
        h = (h << 4) + uint32_t(int32_t(static_cast<signed char>(text[i])));
        uint32_t g = h & 0xF0000000u;
        if (g != 0) {
            h ^= g >> 24;
            h ^= g;
        }
    }
    return h % bucket_count;
}

} // namespace Lex
