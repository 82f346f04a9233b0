// Reused memory for coroutine frames: one free list per size class of 64 bytes. A freed frame
// goes back to its list and the next frame of that class takes it, so the pool holds no more
// than the most frames of each class alive at once. Large frames go straight to the heap.
#include <array>
#include <cstdlib>
#include <new>

#include "engine/Routines/Routine.h"

namespace Engine::RoutineDetail {

namespace {
constexpr std::size_t Granule = 64;
constexpr std::size_t Classes = 32;  // frames up to 2 KB are kept

struct FreeBlock {
    FreeBlock* next;
};
std::array<FreeBlock*, Classes> freeLists{};

std::size_t ClassOf(std::size_t size) { return (size + Granule - 1) / Granule - 1; }
}  // namespace

void* AllocateFrame(std::size_t size) {
    const std::size_t k = ClassOf(size ? size : 1);
    if (k >= Classes) return ::operator new(size);
    if (FreeBlock* b = freeLists[k]) {
        freeLists[k] = b->next;
        return b;
    }
    return ::operator new((k + 1) * Granule);
}

void FreeFrame(void* frame, std::size_t size) noexcept {
    if (!frame) return;
    const std::size_t k = ClassOf(size ? size : 1);
    if (k >= Classes) {
        ::operator delete(frame);
        return;
    }
    auto* b = static_cast<FreeBlock*>(frame);
    b->next = freeLists[k];
    freeLists[k] = b;
}

}  // namespace Engine::RoutineDetail
