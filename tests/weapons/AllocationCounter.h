#pragma once
// Counts global operator new calls while a counter is alive, to show that warm frames allocate
// nothing. The replacement operators live in AllocationCounter.cpp and count only while one is.
#include <cstddef>

namespace WeaponsTest {

class AllocationCounter {
public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;
    // Allocations since construction.
    std::size_t Count() const;

private:
    std::size_t start;
};

}  // namespace WeaponsTest
