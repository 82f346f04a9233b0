/*
 * Keeps a per-thread tally of allocations that grows only while that thread has a live counter.
 */
#include "engine/Testing/AllocationCounter.h"

namespace {
thread_local std::size_t allocations = 0;
thread_local int liveCounters = 0;

void CountAllocation() noexcept {
    if (liveCounters > 0) ++allocations;
}
}  // namespace

#include "engine/Core/CountingNew.h"

namespace Engine {

// Saving the running tally instead of zeroing it lets counters nest.
AllocationCounter::AllocationCounter() : start(allocations) { ++liveCounters; }
AllocationCounter::~AllocationCounter() { --liveCounters; }
std::size_t AllocationCounter::Count() const { return allocations - start; }

}  // namespace Engine
