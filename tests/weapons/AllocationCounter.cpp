/*
 * Replaces the program's global new and delete with malloc and free, and adds to one shared total
 * while at least one counter is alive; a counter reports how far that total has moved since its
 * construction.
 */
#include "tests/weapons/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::size_t> allocations{0};
std::atomic<int> counting{0};

void* Allocate(std::size_t size) {
    if (counting.load(std::memory_order_relaxed) > 0) allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would be taken for exhausted memory here, so a zero size
    // asks for one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace WeaponsTest {

AllocationCounter::AllocationCounter() : start(allocations.load()) { counting.fetch_add(1); }
AllocationCounter::~AllocationCounter() { counting.fetch_sub(1); }
std::size_t AllocationCounter::Count() const { return allocations.load() - start; }

}  // namespace WeaponsTest
