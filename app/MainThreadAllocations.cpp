/*
 * Replaces the global operator new and delete with versions built on malloc and free, so
 * allocations through them can be counted per thread. The throwing and nothrow forms share one
 * counting helper, and frees leave the count alone, so it only grows.
 */
#include "app/MainThreadAllocations.h"

#include <cstdlib>
#include <new>

namespace {
thread_local std::size_t allocations = 0;

void* Allocate(std::size_t size) noexcept {
    ++allocations;
    // malloc(0) may return null, which callers would take for running out of memory, so a
    // zero-size request asks for one byte.
    return std::malloc(size ? size : 1);
}

void* AllocateOrThrow(std::size_t size) {
    if (void* p = Allocate(size)) return p;
    throw std::bad_alloc();
}
}  // namespace

// Every form the standard library may call, so each allocation pairs with the free below.
void* operator new(std::size_t size) { return AllocateOrThrow(size); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace App {
std::size_t AllocationsOnThisThread() { return allocations; }
}  // namespace App
