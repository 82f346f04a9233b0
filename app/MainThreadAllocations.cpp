#include "app/MainThreadAllocations.h"

namespace {
thread_local std::size_t allocations = 0;

void CountAllocation() noexcept { ++allocations; }
}  // namespace

#include "engine/Core/CountingNew.h"

namespace App {
std::size_t AllocationsOnThisThread() { return allocations; }
}  // namespace App
