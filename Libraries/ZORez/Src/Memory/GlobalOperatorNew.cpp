// The programs' global operator new and delete, every form, through the program's allocator.
// Linked only into the programs (FIELDRUN_REPLACE_NEW); tests and sanitizer builds keep the
// run-time library's heap.
//
// The throwing forms throw std::bad_alloc after the allocator has shown its shortage message, as
// the standard containers need; callers that test for null stay harmless. The nothrow forms
// return null.
#include <cstddef>
#include <new>

#include "zorez/Memory/mmAllocator.h"

namespace {

void* AllocOrThrow(std::size_t size) {
  if (void* p = kv::mmAlloc(size)) return p;
  throw std::bad_alloc();
}

void* AllocAlignedOrThrow(std::size_t size, std::align_val_t alignment) {
  if (void* p = kv::mmAllocAligned(size, static_cast<std::size_t>(alignment))) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return AllocOrThrow(size); }
void* operator new[](std::size_t size) { return AllocOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return kv::mmAlloc(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return kv::mmAlloc(size); }
void* operator new(std::size_t size, std::align_val_t alignment) { return AllocAlignedOrThrow(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return AllocAlignedOrThrow(size, alignment); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return kv::mmAllocAligned(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return kv::mmAllocAligned(size, static_cast<std::size_t>(alignment));
}

void operator delete(void* p) noexcept { kv::mmFree(p); }
void operator delete[](void* p) noexcept { kv::mmFree(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { kv::mmFree(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { kv::mmFree(p); }
void operator delete(void* p, std::size_t) noexcept { kv::mmFree(p); }
void operator delete[](void* p, std::size_t) noexcept { kv::mmFree(p); }
void operator delete(void* p, std::align_val_t) noexcept { kv::mmFree(p); }
void operator delete[](void* p, std::align_val_t) noexcept { kv::mmFree(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { kv::mmFree(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { kv::mmFree(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { kv::mmFree(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { kv::mmFree(p); }
