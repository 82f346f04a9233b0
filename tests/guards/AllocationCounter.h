#pragma once
// Counts global operator new calls while a scope is active, to show that warm frames allocate
// nothing. The replacement operators live in AllocationCounter.cpp and only count when enabled.
#include <cstddef>

namespace GuardTest {

class AllocationCounter {
public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;
    // Allocations since construction.
    size_t Count() const;

private:
    size_t start;
};

}  // namespace GuardTest
