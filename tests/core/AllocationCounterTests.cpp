/*
 * Checks which heap allocations a counter sees: those made by its own thread during its lifetime,
 * including those inside a nested counter.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "engine/Testing/AllocationCounter.h"

namespace {

// An allocation the compiler may not elide: the pointer escapes.
std::unique_ptr<int> Make(int v) {
    auto p = std::make_unique<int>(v);
    asm volatile("" : : "g"(p.get()) : "memory");
    return p;
}

}  // namespace

TEST(AllocationCounterTest, CountsThisThreadsAllocationsWhileAliveNestedCountersIncluded) {
    Engine::AllocationCounter counter;
    auto a = Make(1);
    auto b = Make(2);
    EXPECT_EQ(counter.Count(), 2u);
    // The inner allocation counts for both counters, which takes the outer one from 2 to 3.
    EXPECT_EQ(Engine::AllocationCounter::During([] { auto d = Make(4); }), 1u);
    EXPECT_EQ(counter.Count(), 3u);
}

TEST(AllocationCounterTest, AnotherThreadsAllocationsAreNotCounted) {
    std::atomic<bool> go{false}, done{false};
    std::thread worker([&] {
        while (!go) std::this_thread::yield();
        for (int i = 0; i < 10; ++i) auto p = Make(i);
        done = true;
    });
    // Created after the thread and read before the join, so only the worker's ten allocations fall
    // within its life. The two flags enforce that order.
    Engine::AllocationCounter counter;
    go = true;
    while (!done) std::this_thread::yield();
    EXPECT_EQ(counter.Count(), 0u);
    worker.join();
}

TEST(AllocationCounterTest, AllocationsOutsideAnyCounterAreNotCounted) {
    auto before = Make(0);
    Engine::AllocationCounter counter;
    EXPECT_EQ(counter.Count(), 0u);
}
