#include "scanner/Location.h"

#include "scanner/SpinLock.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>

namespace Lex {

namespace {

// The table of file names: chunks that never move, so that a name is read
// without a lock; a new name is entered under the lock. Names stay for the
// life of the process (one per file read), so a body's address is never
// reused for another name.
constexpr uint32_t chunk_bits = 10;
constexpr uint32_t chunk_size = 1u << chunk_bits;
constexpr uint32_t max_chunks = 1u << 12;

struct FileTable {
    std::atomic<Filename*> chunks[max_chunks] = {};
    // Every file scanned is entered, on the thread that scans it.
    SpinLock lock;
    std::unordered_map<RefCnt const*, uint32_t> numbers; // by body, under the lock
    uint32_t count = 0;                                  // under the lock

    Filename& At(uint32_t number) const
    {
        uint32_t const i = number - 1;
        return chunks[i >> chunk_bits].load(std::memory_order_acquire)[i & (chunk_size - 1)];
    }

    uint32_t Enter(Filename const& file)
    {
        std::lock_guard<SpinLock> hold(lock);
        auto found = numbers.find(file.data());
        if (found != numbers.end())
            return found->second;
        uint32_t const i = count;
        if ((i >> chunk_bits) >= max_chunks)
            throw std::bad_alloc();
        if ((i & (chunk_size - 1)) == 0)
            chunks[i >> chunk_bits].store(new Filename[chunk_size], std::memory_order_release);
        chunks[i >> chunk_bits].load(std::memory_order_relaxed)[i & (chunk_size - 1)] = file;
        count = i + 1;
        numbers.emplace(file.data(), i + 1);
        return i + 1;
    }
};

FileTable& Files()
{
    // Never destroyed: locations may be read while static objects go.
    static FileTable* table = new FileTable;
    return *table;
}

} // namespace

uint32_t Location::FileNumber(Filename const& file)
{
    // A thread asks for the same file for every token it scans.
    thread_local RefCnt const* last_body = nullptr;
    thread_local uint32_t last_number = 0;
    if (last_number != 0 && file.data() == last_body)
        return last_number;
    uint32_t const number = Files().Enter(file);
    last_body = file.data();
    last_number = number;
    return number;
}

void Location::setup(Filename const& file, int line)
{
    m_file = FileNumber(file);
    m_line = line;
}

Filename const& Location::filename() const
{
    static Filename const none;
    return m_file == 0 ? none : Files().At(m_file);
}

bool Location::operator==(Location const& other) const
{
    if (empty() || other.empty())
        return empty() == other.empty();
    return m_line == other.m_line && same_file(other);
}

bool Location::operator<(Location const& other) const
{
    if (empty() || other.empty())
        return empty() && !other.empty();
    return m_line < other.m_line && same_file(other);
}

void Location::print(std::ostream& os) const
{
    if (!empty()) {
        filename().print(os);
        os << ':' << m_line;
    }
}

} // namespace Lex
