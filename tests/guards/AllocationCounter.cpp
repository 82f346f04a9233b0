/*
 * Replaces the global operator new and delete with malloc and free, and adds to one shared total
 * while a counter object exists, each object reporting the growth since its own start.
 */
#include "tests/guards/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<size_t> allocations{0};
// A number of live scopes, not a flag, so when counters overlap, ending one doesn't stop the
// others.
std::atomic<int> counting{0};

void* Allocate(size_t size) {
    if (counting.load(std::memory_order_relaxed) > 0) allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would pass for a failure, so an empty request asks for one
    // byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    if (counting.load(std::memory_order_relaxed) > 0) allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace GuardTest {

AllocationCounter::AllocationCounter() : start(allocations.load()) { counting.fetch_add(1); }
AllocationCounter::~AllocationCounter() { counting.fetch_sub(1); }
size_t AllocationCounter::Count() const { return allocations.load() - start; }

}  // namespace GuardTest
