#pragma once
// Counts the program's heap allocations through a global operator new replacement, for benchmarks
// whose goal is a frame without allocation. Only a program that links the object library
// `benchmark_allocation_counter` counts; the count is process-wide and thread-safe.
#include <cstdint>

namespace bench {

// Allocations through operator new since the program started.
uint64_t AllocationCount();

// The allocations made while it lived.
class AllocationScope {
 public:
  AllocationScope() : m_start(AllocationCount()) {}
  uint64_t made() const { return AllocationCount() - m_start; }

 private:
  uint64_t m_start;
};

}  // namespace bench
