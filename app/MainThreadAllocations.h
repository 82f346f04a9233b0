#pragma once
// Heap allocations made so far on the calling thread, counted by the executable's own global
// operator new (MainThreadAllocations.cpp). Counting is a thread-local increment, cheap enough
// to stay on whether or not anyone reads it.
#include <cstddef>

namespace App {
std::size_t AllocationsOnThisThread();
}
