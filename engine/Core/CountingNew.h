#pragma once
// The replacement global operator new and delete of a program that counts its heap
// allocations. Include it in exactly one .cpp of the program, after that file has declared
//   namespace { void CountAllocation() noexcept; }
// which every allocation calls before it is made. Every form the standard library may call is
// replaced, so each allocation pairs with the free below.
#include <cstdlib>
#include <new>

// Unnamed: the file including this is the only one that sees these.
namespace {
void* Allocate(std::size_t size) noexcept {
    CountAllocation();
    return std::malloc(size ? size : 1);
}

void* AllocateOrThrow(std::size_t size) {
    if (void* p = Allocate(size)) return p;
    throw std::bad_alloc();
}
}  // namespace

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
