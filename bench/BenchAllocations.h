#pragma once
// Heap allocations made on the benchmark's thread: global operator new, counted by the engine's
// test counter, and Bullet's aligned allocator, counted through its allocation hooks.
// Call Install() once at the top of main, before anything is measured.
#include <LinearMath/btAlignedAllocator.h>

#include <cstdint>
#include <cstdlib>

#include "engine/Testing/AllocationCounter.h"

namespace BenchAllocations {

inline uint64_t bulletCount = 0;

inline void* BulletAlloc(size_t n) {
    ++bulletCount;
    return std::malloc(n);
}
inline void BulletFree(void* p) { std::free(p); }

inline Engine::AllocationCounter*& Counter() {
    static Engine::AllocationCounter* counter = nullptr;
    return counter;
}

inline void Install() {
    static Engine::AllocationCounter counter;
    Counter() = &counter;
    btAlignedAllocSetCustom(BulletAlloc, BulletFree);
}

// Allocations since Install().
inline uint64_t Count() { return (Counter() ? Counter()->Count() : 0) + bulletCount; }

}  // namespace BenchAllocations
