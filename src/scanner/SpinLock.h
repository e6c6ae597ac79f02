// A lock for critical sections of a few instructions that several threads
// enter often: a thread that finds it taken waits by spinning, and gives up
// its time slice after a while, instead of being put to sleep and woken by
// the kernel. Meets BasicLockable, for std::lock_guard.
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
                if (++round < 1000) {
#if defined(__x86_64__) || defined(__i386__)
                    __builtin_ia32_pause();
#endif
                } else {
                    std::this_thread::yield();
                }
            }
        }
    }
    void unlock() { m_bTaken.store(false, std::memory_order_release); }

private:
    std::atomic<bool> m_bTaken{false};
};

} // namespace Lex
