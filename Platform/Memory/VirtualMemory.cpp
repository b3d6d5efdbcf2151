#include "platform/Memory/VirtualMemory.h"

#include <sys/mman.h>
#include <unistd.h>

namespace platform {
namespace {

bool IsPowerOfTwo(size_t v) { return v != 0 && (v & (v - 1)) == 0; }

// Maps size bytes with the given protection so that the result is aligned: maps size + alignment
// and trims both ends.
void* MapAligned(size_t size, size_t alignment, int protection, int extraFlags) {
  const size_t page = SystemPageSize();
  if (alignment == 0) alignment = page;
  if (size == 0 || !IsPowerOfTwo(alignment)) return nullptr;
  if (alignment < page) alignment = page;
  size = (size + page - 1) & ~(page - 1);
  if (size == 0) return nullptr;  // the rounding overflowed
  const size_t slack = alignment > page ? alignment : 0;
  if (size + slack < size) return nullptr;
  void* raw = ::mmap(nullptr, size + slack, protection, MAP_PRIVATE | MAP_ANONYMOUS | extraFlags, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  if (slack == 0) return raw;
  const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
  const uintptr_t aligned = (start + alignment - 1) & ~(uintptr_t(alignment) - 1);
  if (aligned > start) ::munmap(raw, aligned - start);
  const uintptr_t end = start + size + slack;
  if (end > aligned + size) ::munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
  return reinterpret_cast<void*>(aligned);
}

}  // namespace

size_t SystemPageSize() {
  static const size_t size = [] {
    const long v = ::sysconf(_SC_PAGESIZE);
    return v > 0 ? static_cast<size_t>(v) : size_t(4096);
  }();
  return size;
}

void* ReserveAddressSpace(size_t size, size_t alignment) {
  return MapAligned(size, alignment, PROT_NONE, MAP_NORESERVE);
}

bool CommitAddressSpace(void* address, size_t size) {
  return ::mprotect(address, size, PROT_READ | PROT_WRITE) == 0;
}

bool DecommitAddressSpace(void* address, size_t size) {
  // A fresh inaccessible mapping in place drops the pages and their commit charge at once.
  void* p = ::mmap(address, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED, -1, 0);
  return p != MAP_FAILED;
}

bool ReleaseAddressSpace(void* address, size_t size) { return ::munmap(address, size) == 0; }

void* MapCommitted(size_t size, size_t alignment) {
  return MapAligned(size, alignment, PROT_READ | PROT_WRITE, 0);
}

bool AdviseLargePages(void* address, size_t size) {
#ifdef MADV_HUGEPAGE
  return ::madvise(address, size, MADV_HUGEPAGE) == 0;
#else
  (void)address;
  (void)size;
  return false;
#endif
}

size_t LargePageSize() {
#ifdef MADV_HUGEPAGE
  return size_t(2) << 20;  // the processor's large page on the machines the program runs on
#else
  return 0;
#endif
}

}  // namespace platform
