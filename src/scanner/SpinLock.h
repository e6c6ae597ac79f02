// A lock for critical sections of a few instructions that several threads
// enter often: a thread that finds it taken waits by spinning, and gives up
// its time slice after a while, instead of being put to sleep and woken by
// the kernel. Each has a cache line of its own, so that locks side by side
// do not slow each other down. Meets BasicLockable, for std::lock_guard.
#pragma once

#include <atomic>
#include <thread>

namespace Lex {

class alignas(64) SpinLock {
public:
    void lock()
    {
        for (int round = 0; m_bTaken.exchange(true, std::memory_order_acquire); ++round) {
            while (m_bTaken.load(std::memory_order_relaxed)) {
                if (++round < 1000)
                    Pause();
                else
                    std::this_thread::yield();
            }
        }
    }
    void unlock() { m_bTaken.store(false, std::memory_order_release); }

    // One round of a thread's spinning: tells the core that the thread waits.
    static void Pause()
    {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#else
        std::this_thread::yield();
#endif
    }

private:
    std::atomic<bool> m_bTaken{false};
};

} // namespace Lex
