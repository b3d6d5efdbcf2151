#pragma once
// kv::LargeTableAllocator: the allocator of the archive's id tables. A pass over a big graph reads
// these tables at random (one record per object id or address), and with small pages nearly every
// look-up then also misses the address-translation cache; a table of at least one large page is
// mapped on its own and backed with large pages where the system allows. Smaller tables come from
// the ordinary heap. Stateless: any two instances are equal.
#include <cstddef>
#include <new>

#include "platform/Memory/VirtualMemory.h"

namespace kv {

template <class T>
class LargeTableAllocator {
 public:
  using value_type = T;

  LargeTableAllocator() = default;
  template <class U>
  LargeTableAllocator(const LargeTableAllocator<U>&) {}

  T* allocate(size_t n) {
    if (n > static_cast<size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    const size_t bytes = n * sizeof(T);
    const size_t large = platform::LargePageSize();
    if (large == 0 || bytes < large) return static_cast<T*>(::operator new(bytes));
    const size_t mapped = Rounded(bytes, large);
    void* p = platform::MapCommitted(mapped, large);
    if (p == nullptr) throw std::bad_alloc();
    platform::AdviseLargePages(p, mapped);
    return static_cast<T*>(p);
  }
  void deallocate(T* p, size_t n) {
    const size_t bytes = n * sizeof(T);
    const size_t large = platform::LargePageSize();
    if (large == 0 || bytes < large) {
      ::operator delete(p);
      return;
    }
    platform::ReleaseAddressSpace(p, Rounded(bytes, large));
  }

  friend bool operator==(const LargeTableAllocator&, const LargeTableAllocator&) { return true; }

 private:
  static size_t Rounded(size_t bytes, size_t unit) { return (bytes + unit - 1) / unit * unit; }
};

}  // namespace kv
