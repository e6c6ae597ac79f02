#include "base/ThreadPool.h"

#include "base/RunState.h"
#include "scanner/SpinLock.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// The index of the calling thread among the pool's: 0 for any thread that
// is not a helper.
thread_local unsigned t_Self = 0;

// One ForEach call. Its items are cut into as many shares of neighbouring
// items as threads work on it; each thread takes the items of its own share
// first, and then those left in the others, as their costs differ widely. A
// thread thus mostly gets the same items in the passes of a run over the same
// classes, and frees what it made itself, in its own caches and heap.
struct Batch {
    Batch(std::function<void(size_t)> const& job, size_t count, RunState& run, unsigned shares)
        : m_Job(job), m_Count(count), m_Run(run), m_ShareCount(shares), m_pShares(new Share[shares])
    {
        for (unsigned s = 0; s < shares; ++s) {
            m_pShares[s].m_Next.store(count * s / shares, std::memory_order_relaxed);
            m_pShares[s].m_End = count * (s + 1) / shares;
        }
    }

    // The items of a share not yet taken: from m_Next up to m_End.
    struct Share {
        alignas(64) std::atomic<size_t> m_Next{0};
        size_t m_End = 0;
    };

    std::function<void(size_t)> const& m_Job;
    size_t m_Count;
    RunState& m_Run;
    unsigned m_ShareCount;
    std::unique_ptr<Share[]> m_pShares;
    // The items a thread takes at once: more than one where there are many
    // more items than threads, so that small items do not all wait on a
    // share's counter. Always 1 for a batch followed in order.
    size_t m_Grain = 1;
    // Guarded by the workers' lock: the items done, and the helpers that
    // took the batch and have not yet counted theirs.
    size_t m_Done = 0;
    unsigned m_Users = 0;
    // Set with the two above once the last helper let go; read without
    // the lock by a caller waiting for it.
    std::atomic<bool> m_Complete{false};
    std::condition_variable m_Finished;
    // For a batch whose items the caller follows in order: each item's mark,
    // set when its job is done, and the workers' lock, taken before the
    // caller is told.
    std::unique_ptr<std::atomic<bool>[]> m_pItemDone;
    std::mutex* m_pLock = nullptr;

    bool HasItemsLeft() const
    {
        for (unsigned s = 0; s < m_ShareCount; ++s)
            if (m_pShares[s].m_Next.load(std::memory_order_relaxed) < m_pShares[s].m_End)
                return true;
        return false;
    }
    bool IsItemDone(size_t i) const { return m_pItemDone[i].load(std::memory_order_acquire); }
    void RunItem(size_t i)
    {
        m_Job(i);
        if (!m_pItemDone)
            return;
        m_pItemDone[i].store(true, std::memory_order_release);
        // The caller checks the mark under the lock before it waits.
        { std::lock_guard<std::mutex> hold(*m_pLock); }
        m_Finished.notify_all();
    }
    // Runs items until none is left, those of the thread's own share first;
    // the number run.
    size_t RunItems()
    {
        size_t done = 0;
        for (unsigned k = 0; k < m_ShareCount; ++k) {
            Share& share = m_pShares[(t_Self + k) % m_ShareCount];
            for (size_t i; (i = share.m_Next.fetch_add(m_Grain, std::memory_order_relaxed)) < share.m_End;)
                for (size_t const end = std::min(i + m_Grain, share.m_End); i < end; ++i, ++done)
                    RunItem(i);
        }
        return done;
    }
};

// The helper threads, started on the first call that needs them and kept
// until the process ends: a thread started per call would cost its start
// and a fresh block pool, whose first block the kernel has to clear. They
// are never stopped or joined: between calls they only wait, and the end of
// the process takes them. Nothing at exit waits for them, so that a process
// forked from one that has them (a child that has none) can still exit.
class Workers {
public:
    explicit Workers(unsigned helpers)
    {
        for (unsigned i = 0; i < helpers; ++i)
            std::thread([this, i] {
                t_Self = i + 1;
                Work();
            }).detach();
    }
    Workers(Workers const&) = delete;
    Workers& operator=(Workers const&) = delete;

    // Runs the batch on the calling thread and on the helpers that are
    // free; returns when every item is done and no helper holds the batch.
    void Run(Batch& batch, unsigned helpers)
    {
        Start(batch, helpers);
        Finish(batch, batch.RunItems());
    }

    // Runs the batch as Run does; the calling thread calls then(item) in
    // the order of the items as they are done, and takes a job itself
    // while the next item is not done and jobs are left.
    void RunInOrder(Batch& batch, unsigned helpers, std::function<void(size_t)> const& then)
    {
        batch.m_pItemDone.reset(new std::atomic<bool>[batch.m_Count]);
        for (size_t i = 0; i < batch.m_Count; ++i)
            batch.m_pItemDone[i].store(false, std::memory_order_relaxed);
        batch.m_pLock = &m_Lock;
        Start(batch, helpers);
        size_t done = 0;
        for (size_t next = 0; next < batch.m_Count;) {
            if (batch.IsItemDone(next)) {
                then(next++);
                continue;
            }
            if (batch.HasItemsLeft()) {
                size_t const i = batch.m_pShares[0].m_Next.fetch_add(1, std::memory_order_relaxed);
                if (i < batch.m_Count) {
                    batch.RunItem(i);
                    ++done;
                }
                continue;
            }
            if (SpinUntil([&batch, next] { return batch.IsItemDone(next); }))
                continue;
            std::unique_lock<std::mutex> hold(m_Lock);
            batch.m_Finished.wait(hold, [&batch, next] { return batch.IsItemDone(next); });
        }
        Finish(batch, done);
    }

private:
    void Start(Batch& batch, unsigned helpers)
    {
        {
            std::lock_guard<std::mutex> hold(m_Lock);
            m_Batches.push_back(&batch);
            m_Queued.store(m_Batches.size(), std::memory_order_relaxed);
        }
        for (unsigned i = 0; i < helpers; ++i)
            m_Wake.notify_one();
    }

    // Counts the caller's items and waits until the helpers let go.
    void Finish(Batch& batch, size_t done)
    {
        std::unique_lock<std::mutex> hold(m_Lock);
        Forget(batch);
        batch.m_Done += done;
        if (batch.m_Done == batch.m_Count && batch.m_Users == 0)
            return;
        hold.unlock();
        SpinUntil([&batch] { return batch.m_Complete.load(std::memory_order_acquire); });
        hold.lock();
        batch.m_Finished.wait(hold, [&batch] { return batch.m_Done == batch.m_Count && batch.m_Users == 0; });
    }

    void Work()
    {
        std::unique_lock<std::mutex> hold(m_Lock);
        for (;;) {
            if (m_Batches.empty()) {
                // The run's next batch mostly follows soon.
                hold.unlock();
                SpinUntil([this] { return m_Queued.load(std::memory_order_relaxed) != 0; });
                hold.lock();
            }
            m_Wake.wait(hold, [this] { return !m_Batches.empty(); });
            Batch& batch = *m_Batches.front();
            if (!batch.HasItemsLeft()) {
                Forget(batch);
                continue;
            }
            ++batch.m_Users;
            hold.unlock();
            size_t done;
            {
                RunState::Scope scope(batch.m_Run, true);
                done = batch.RunItems();
            }
            hold.lock();
            Forget(batch);
            batch.m_Done += done;
            if (--batch.m_Users == 0 && batch.m_Done == batch.m_Count) {
                batch.m_Complete.store(true, std::memory_order_release);
                batch.m_Finished.notify_all();
            }
        }
    }

    // Takes the batch off the queue, when it is still there; under the lock.
    void Forget(Batch& batch)
    {
        for (auto it = m_Batches.begin(); it != m_Batches.end(); ++it)
            if (*it == &batch) {
                m_Batches.erase(it);
                m_Queued.store(m_Batches.size(), std::memory_order_relaxed);
                return;
            }
    }

    // Whether ready() came true within about a tenth of a millisecond: what
    // a thread waits for mostly comes within microseconds, and a thread put
    // to sleep and woken takes two trips through the kernel. After a short
    // spin the thread gives up its core between looks: where other work
    // keeps the cores busy, a spinning thread holds one that the run's own
    // threads need (a full run took a third longer on a machine with half
    // its cores busy), and on an idle core giving it up returns at once.
    template <class Ready>
    static bool SpinUntil(Ready const& ready)
    {
        for (int round = 0; round < 1000; ++round) {
            if (ready())
                return true;
            Lex::SpinLock::Pause();
        }
        for (int round = 0; round < 200; ++round) {
            if (ready())
                return true;
            std::this_thread::yield();
        }
        return false;
    }

    std::mutex m_Lock;
    // The number of batches queued, read without the lock while waiting.
    std::atomic<size_t> m_Queued{0};
    std::condition_variable m_Wake;
    std::deque<Batch*> m_Batches;
};

} // namespace

unsigned ThreadPool::GetThreadCount()
{
    static unsigned const count = [] {
        if (char const* text = getenv("MOSA_THREADS")) {
            char* end = nullptr;
            long n = strtol(text, &end, 10);
            if (end != text && *end == '\0' && n >= 1 && n <= 1024)
                return unsigned(n);
        }
        unsigned cores = std::thread::hardware_concurrency();
        return cores ? cores : 1u;
    }();
    return count;
}

unsigned ThreadPool::GetThreadIndex()
{
    return t_Self;
}

namespace {

// Made once and never destroyed (see Workers). Process-wide: the runs of a
// process share the pool's threads; a batch carries the run it works for.
Workers& TheWorkers()
{
    static Workers* const workers = new Workers(ThreadPool::GetThreadCount() - 1);
    return *workers;
}

// The threads a call of count items uses, the caller's included.
unsigned ThreadsFor(size_t count)
{
    unsigned threads = ThreadPool::GetThreadCount();
    return threads > count ? unsigned(count) : threads;
}

// Read by every thread, written only around calls that use helpers: in a
// cache line of its own. Process-wide, with the pool.
struct alignas(64) Epoch {
    std::atomic<unsigned> m_Value{0};
};
Epoch s_Epoch;

// Bumps the epoch around a call that runs jobs on helpers.
struct EpochBump {
    EpochBump() { s_Epoch.m_Value.fetch_add(1, std::memory_order_relaxed); }
    ~EpochBump() { s_Epoch.m_Value.fetch_add(1, std::memory_order_relaxed); }
};

} // namespace

unsigned ThreadPool::GetEpoch()
{
    return s_Epoch.m_Value.load(std::memory_order_relaxed);
}

void ThreadPool::ForEach(size_t count, std::function<void(size_t)> const& job)
{
    unsigned const threads = ThreadsFor(count);
    if (threads <= 1) {
        for (size_t i = 0; i < count; ++i)
            job(i);
        return;
    }
    // The one place a pool thread finds its run: the caller's run, which
    // each helper installs while it works on the batch.
    Batch batch(job, count, RunState::Current(), threads);
    // Some 16 takings per thread: the last ones still even out the threads.
    batch.m_Grain = std::max<size_t>(1, count / (size_t(threads) * 16));
    EpochBump bump;
    TheWorkers().Run(batch, threads - 1);
}

void ThreadPool::ForEachInOrder(size_t count, std::function<void(size_t)> const& job,
                                std::function<void(size_t)> const& then)
{
    unsigned const threads = ThreadsFor(count);
    if (threads <= 1) {
        for (size_t i = 0; i < count; ++i) {
            job(i);
            then(i);
        }
        return;
    }
    // One share: the caller follows the items in order.
    // The helpers work for the caller's run, as in ForEach.
    Batch batch(job, count, RunState::Current(), 1);
    EpochBump bump;
    TheWorkers().RunInOrder(batch, threads - 1, then);
}
