#pragma once
// The allocator's own bookkeeping lives on the C run-time heap, never on the allocator itself, so
// allocating never recurses. Classes of the allocator derive from MallocAllocated; containers use
// MallocAllocator.
#include <cstddef>
#include <cstdlib>
#include <new>

namespace kv {

struct MallocAllocated {
  static void* operator new(size_t size) {
    if (void* p = std::malloc(size)) return p;
    throw std::bad_alloc();
  }
  static void* operator new(size_t size, const std::nothrow_t&) noexcept { return std::malloc(size); }
  static void operator delete(void* p) noexcept { std::free(p); }
  static void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
};

template <typename T>
struct MallocAllocator {
  using value_type = T;
  MallocAllocator() noexcept = default;
  template <typename U>
  MallocAllocator(const MallocAllocator<U>&) noexcept {}
  T* allocate(size_t n) {
    if (n > size_t(-1) / sizeof(T)) throw std::bad_alloc();
    if (void* p = std::malloc(n * sizeof(T))) return static_cast<T*>(p);
    throw std::bad_alloc();
  }
  void deallocate(T* p, size_t) noexcept { std::free(p); }
  template <typename U>
  bool operator==(const MallocAllocator<U>&) const noexcept { return true; }
};

}  // namespace kv
