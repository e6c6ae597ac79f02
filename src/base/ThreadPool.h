// Runs independent jobs on the machine's cores. The number of threads is the
// hardware's unless the environment variable MOSA_THREADS sets it; with 1
// every job runs on the calling thread, in order.
#pragma once

#include <cstddef>
#include <functional>

class ThreadPool {
public:
    // At least 1.
    static unsigned GetThreadCount();
    // The calling thread's index among the pool's threads, below
    // GetThreadCount(): 0 for any thread that is not one of the pool's
    // helpers. Of the items of a call, a thread first takes those of the
    // share of its index; in a call of GetThreadCount() items, that share
    // is the item of its index.
    static unsigned GetThreadIndex();

    // Calls job(item) once for every item below count and returns when all
    // are done. The helper threads work for the caller's run.
    static void ForEach(size_t count, std::function<void(size_t item)> const& job);
    // Calls job(item) as ForEach does, and then(item) on the calling thread
    // in the order of the items, each as soon as its own job is done, while
    // the jobs of later items go on; returns when every then(item) ran.
    static void ForEachInOrder(size_t count, std::function<void(size_t item)> const& job,
                               std::function<void(size_t item)> const& then);

    // Grows whenever a call that runs jobs on helper threads begins or ends.
    static unsigned GetEpoch();
};
