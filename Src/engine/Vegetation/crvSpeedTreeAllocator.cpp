/*
 * Routes the tree library's memory requests through one shared object to the global operator new
 * and delete.
 */
#include "engine/Vegetation/crvSpeedTreeAllocator.h"

#include <new>

static_assert(__STDCPP_DEFAULT_NEW_ALIGNMENT__ >= 16, "the tree library needs 16-byte blocks from operator new");

crvSpeedTreeAllocator& crvSpeedTreeAllocator::global() {
  static crvSpeedTreeAllocator allocator;
  return allocator;
}

void* crvSpeedTreeAllocator::Alloc(size_t size, size_t /*alignment*/) { return ::operator new(size, std::nothrow); }

// A null block is accepted, since operator delete ignores it.
void crvSpeedTreeAllocator::Free(void* block) { ::operator delete(block); }
