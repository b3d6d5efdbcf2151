#pragma once
// The layer's memory: every block comes through the hooks FMOD_Memory_Initialize installed (the
// run-time heap without them) and is counted for FMOD_Memory_GetStats.
// Rules: any thread.
#include <cstddef>
#include <limits>
#include <new>
#include <vector>

namespace platform::fmod::detail {

// A block of `size` bytes (16-byte aligned); null when the hooks have none.
void* Allocate(size_t size) noexcept;
// Gives a block back to the hooks that gave it; null does nothing.
void Free(void* block) noexcept;

// Systems alive: the hooks may change only while there are none.
void AddSystem();
void RemoveSystem();

// Objects of the layer: their operator new and delete go through the hooks.
struct Allocated {
  static void* operator new(size_t size) {
    void* block = Allocate(size);
    if (!block) throw std::bad_alloc();
    return block;
  }
  static void operator delete(void* block) noexcept { Free(block); }
};

template <typename T>
struct Allocator {
  using value_type = T;
  Allocator() = default;
  template <typename U>
  Allocator(const Allocator<U>&) {}  // NOLINT: conversions between element types are implicit
  T* allocate(size_t n) {
    if (n > std::numeric_limits<size_t>::max() / sizeof(T)) throw std::bad_alloc();
    void* block = Allocate(n * sizeof(T));
    if (!block) throw std::bad_alloc();
    return static_cast<T*>(block);
  }
  void deallocate(T* p, size_t) noexcept { Free(p); }
  template <typename U>
  bool operator==(const Allocator<U>&) const {
    return true;
  }
};

template <typename T>
using Vector = std::vector<T, Allocator<T>>;

}  // namespace platform::fmod::detail
