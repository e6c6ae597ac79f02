#include "scanner/Location.h"

#include <atomic>
#include <memory>
#include <new>

namespace Lex {

namespace {

// The table of file names: chunks that never move, so that a name is read
// without a lock. A name's number is kept in its body, so a thread entering
// a file takes no lock: it claims the next slot, and the body's number is set
// once; a thread that loses that race leaves its slot unused. Names stay for
// the life of the process (one per file read), so a body's address is never
// reused for another name. Process-wide: an interning table of file names
// that runs share; a number stands for its name alone.
constexpr uint32_t chunk_bits = 10;
constexpr uint32_t chunk_size = 1u << chunk_bits;
constexpr uint32_t max_chunks = 1u << 12;

struct FileTable {
    std::atomic<Filename*> chunks[max_chunks] = {};
    std::atomic<uint32_t> count{0};
    // The empty handle has no body to keep a number in.
    std::atomic<uint32_t> empty_number{0};

    Filename& At(uint32_t number) const
    {
        uint32_t const i = number - 1;
        return chunks[i >> chunk_bits].load(std::memory_order_acquire)[i & (chunk_size - 1)];
    }

    uint32_t Enter(Filename const& file)
    {
        std::atomic<uint32_t>& number = file.info() ? file.info()->location_number : empty_number;
        uint32_t known = number.load(std::memory_order_acquire);
        if (known != 0)
            return known;
        uint32_t const i = count.fetch_add(1, std::memory_order_relaxed);
        if ((i >> chunk_bits) >= max_chunks)
            throw std::bad_alloc();
        std::atomic<Filename*>& chunk = chunks[i >> chunk_bits];
        Filename* names = chunk.load(std::memory_order_acquire);
        if (!names) {
            auto* made = new Filename[chunk_size];
            if (chunk.compare_exchange_strong(names, made, std::memory_order_acq_rel))
                names = made;
            else
                delete[] made;
        }
        names[i & (chunk_size - 1)] = file;
        // The slot is written before its number can be read.
        if (number.compare_exchange_strong(known, i + 1, std::memory_order_acq_rel))
            return i + 1;
        return known;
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
    return Files().Enter(file);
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
