// A stamp of a count that each thread keeps of its own changes, such as the
// renames it made: an index that keeps the stamp it was made at is up to
// date while a new stamp equals it. Two stamps are equal only when taken on
// the same thread, with no change counted on it in between, and within the
// same stretch between calls of the thread pool: what the pool's threads
// changed is seen once their call is over, and no two threads change the
// same objects in one call. Counting a change on the thread's own counter
// keeps the threads from contending for one shared counter.
#pragma once

#include "base/ThreadPool.h"

class ThreadStamp {
public:
    // The stamp of a thread_local counter of the calling thread.
    static ThreadStamp Of(unsigned const& counter) { return ThreadStamp(&counter, counter, ThreadPool::GetEpoch()); }
    // Matches no stamp taken.
    ThreadStamp() = default;

    bool operator==(ThreadStamp const& other) const
    {
        return m_pCounter == other.m_pCounter && m_Count == other.m_Count && m_Epoch == other.m_Epoch;
    }
    bool operator!=(ThreadStamp const& other) const { return !(*this == other); }

private:
    ThreadStamp(unsigned const* counter, unsigned count, unsigned epoch)
        : m_pCounter(counter), m_Count(count), m_Epoch(epoch)
    {
    }

    unsigned const* m_pCounter = nullptr;
    unsigned m_Count = 0;
    unsigned m_Epoch = 0;
};
