#include "base/ThreadPool.h"

#include "base/RunState.h"
#include "base/ThreadStamp.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(ThreadPool, RunsEveryItemOnce)
{
    for (size_t count : {size_t(0), size_t(1), size_t(5000)}) {
        std::vector<std::atomic<int>> runs(count);
        ThreadPool::ForEach(count, [&](size_t i) { runs[i].fetch_add(1); });
        for (size_t i = 0; i < count; ++i)
            ASSERT_EQ(1, runs[i].load()) << "item " << i << " of " << count;
    }
}

// The pool has the threads MOSA_THREADS asks for, and a call of that many
// items runs them all at once: each item waits until all have started.
TEST(ThreadPool, ACallOfThreadCountItemsRunsThemAllAtOnce)
{
    unsigned const threads = ThreadPool::GetThreadCount();
    if (char const* asked = std::getenv("MOSA_THREADS")) {
        EXPECT_EQ(asked, std::to_string(threads));
    }
    std::atomic<unsigned> started{0};
    std::atomic<bool> late{false};
    ThreadPool::ForEach(threads, [&](size_t) {
        started.fetch_add(1);
        auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (started.load() < threads && !late.load()) {
            if (std::chrono::steady_clock::now() > deadline)
                late.store(true);
            std::this_thread::yield();
        }
    });
    EXPECT_FALSE(late.load()) << started.load() << " of " << threads << " items ran at once";
}

// Every thread of a call knows its index among the pool's, the caller 0;
// distinct threads have distinct indexes.
TEST(ThreadPool, ThreadsKnowTheirIndex)
{
    EXPECT_EQ(0u, ThreadPool::GetThreadIndex());
    unsigned const threads = ThreadPool::GetThreadCount();
    std::vector<std::thread::id> seen(threads);
    seen[0] = std::this_thread::get_id();
    int clashes = 0;
    std::mutex lock;
    ThreadPool::ForEach(4 * threads, [&](size_t) {
        unsigned const index = ThreadPool::GetThreadIndex();
        ASSERT_LT(index, threads);
        std::lock_guard<std::mutex> hold(lock);
        if (seen[index] == std::thread::id())
            seen[index] = std::this_thread::get_id();
        else if (seen[index] != std::this_thread::get_id())
            ++clashes;
    });
    EXPECT_EQ(0, clashes);
}

// The caller sees each item after its job and in item order, while later
// jobs may still run: every job runs once, every then once, in order.
TEST(ThreadPool, InOrderCallsFollowTheItemsInOrder)
{
    for (size_t count : {size_t(0), size_t(1), size_t(3000)}) {
        std::vector<std::atomic<int>> runs(count);
        std::vector<size_t> seen;
        bool jobDoneFirst = true;
        ThreadPool::ForEachInOrder(
            count, [&](size_t i) { runs[i].fetch_add(1); },
            [&](size_t i) {
                jobDoneFirst = jobDoneFirst && runs[i].load() == 1;
                seen.push_back(i);
            });
        EXPECT_TRUE(jobDoneFirst) << count;
        ASSERT_EQ(count, seen.size());
        for (size_t i = 0; i < count; ++i) {
            ASSERT_EQ(i, seen[i]);
            ASSERT_EQ(1, runs[i].load()) << "item " << i << " of " << count;
        }
    }
}

// A job may call ForEach itself, and two threads may call it at once (two
// runs in one process): every item of every call runs once, and each call
// returns only when its own items are done.
TEST(ThreadPool, NestedAndConcurrentCallsRunEveryItemOnce)
{
    constexpr size_t outer = 16, inner = 300;
    auto nested = [&](std::vector<std::atomic<int>>& runs) {
        ThreadPool::ForEach(outer, [&](size_t i) {
            ThreadPool::ForEach(inner, [&](size_t j) { runs[i * inner + j].fetch_add(1); });
            for (size_t j = 0; j < inner; ++j)
                ASSERT_EQ(1, runs[i * inner + j].load()) << "item " << j << " of call " << i;
        });
    };
    std::vector<std::atomic<int>> first(outer * inner), second(outer * inner);
    std::thread other([&] {
        RunState state;
        RunState::Scope scope(state);
        nested(second);
    });
    nested(first);
    other.join();
    for (size_t i = 0; i < outer * inner; ++i) {
        ASSERT_EQ(1, first[i].load()) << i;
        ASSERT_EQ(1, second[i].load()) << i;
    }
}

} // namespace

// A stamp of a thread's own counter stays equal while nothing is counted and
// no call of the pool runs; it differs after either, and on another thread.
TEST(ThreadStamp, ChangesWithTheCountThePoolAndTheThread)
{
    thread_local unsigned counter = 0;
    ThreadStamp const taken = ThreadStamp::Of(counter);
    EXPECT_EQ(taken, ThreadStamp::Of(counter));
    EXPECT_NE(taken, ThreadStamp());
    ++counter;
    EXPECT_NE(taken, ThreadStamp::Of(counter));

    ThreadStamp const before = ThreadStamp::Of(counter);
    ThreadPool::ForEach(64, [](size_t) {});
    if (ThreadPool::GetThreadCount() > 1) {
        EXPECT_NE(before, ThreadStamp::Of(counter));
    }

    ThreadStamp elsewhere;
    std::thread([&elsewhere] { elsewhere = ThreadStamp::Of(counter); }).join();
    EXPECT_NE(ThreadStamp::Of(counter), elsewhere);
}
