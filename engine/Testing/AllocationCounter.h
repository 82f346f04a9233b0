#pragma once
// Counts the global operator new calls made on the calling thread while a counter is alive, to
// show that warm frames allocate nothing. Every test program and benchmark links the replacement
// operators of AllocationCounter.cpp; they count only on a thread with a live counter, so work on
// background threads (the audio device, the web client) is never counted, and otherwise cost a
// thread-local test.
#include <cstddef>

namespace Engine {

class AllocationCounter {
public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    // Allocations on this thread since construction.
    std::size_t Count() const;

    // Runs `work` and returns the allocations it made.
    template <class Work> static std::size_t During(Work&& work) {
        AllocationCounter counter;
        work();
        return counter.Count();
    }

private:
    std::size_t start;
};

}  // namespace Engine
