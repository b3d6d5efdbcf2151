#pragma once
// The allocator the tree library takes and returns all its memory through. The program installs
// one (CSpeedTreeRT::SetAllocator) before it loads any tree; without one the library uses the
// run-time heap. Every block remembers the allocator that gave it, so a block made before an
// allocator change goes back to its own.
// Rules: main thread.
#include <cstddef>
#include <limits>
#include <new>

class CSpeedTreeAllocator {
 public:
  virtual ~CSpeedTreeAllocator() = default;
  // A block of `size` bytes aligned to `alignment` (a power of two), null when out of memory.
  virtual void* Alloc(size_t size, size_t alignment) = 0;
  // Gives back a block Alloc gave; null does nothing.
  virtual void Free(void* block) = 0;
};

namespace platform::speedtree {

// The allocator installed, null for the run-time heap.
CSpeedTreeAllocator* InstalledAllocator();
void InstallAllocator(CSpeedTreeAllocator* allocator);

// A block through the installed allocator (16-byte aligned); throws std::bad_alloc when none is had.
void* Allocate(size_t size);
// Gives a block of Allocate back to the allocator that gave it; null does nothing.
void Release(void* block);

// Standard containers of the library allocate through it.
template <typename T>
struct Allocator {
  using value_type = T;
  Allocator() = default;
  template <typename U>
  Allocator(const Allocator<U>&) {}  // NOLINT: conversions between element types are implicit
  T* allocate(size_t n) {
    if (n > std::numeric_limits<size_t>::max() / sizeof(T)) throw std::bad_alloc();
    return static_cast<T*>(Allocate(n * sizeof(T)));
  }
  void deallocate(T* p, size_t) { Release(p); }
  template <typename U>
  bool operator==(const Allocator<U>&) const {
    return true;
  }
};

// Objects of the library: their operator new and delete go through the allocator.
struct Allocated {
  static void* operator new(size_t size) { return Allocate(size); }
  static void operator delete(void* block) { Release(block); }
};

}  // namespace platform::speedtree
