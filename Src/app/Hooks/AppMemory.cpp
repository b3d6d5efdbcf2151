/*
 * Routes allocation, release and resizing to the program's allocator; the Lua entry point reduces
 * to AppFree or AppRealloc, and AppRealloc builds on AppAlloc.
 */
#include "app/Hooks/AppMemory.h"

#include <algorithm>
#include <cstring>

#include "zorez/Memory/MemoryLog.h"
#include "zorez/Memory/mmAllocator.h"

void* AppAlloc(size_t size) {
  kv::MemoryManager& manager = kv::mmManager();
  if (void* block = manager.Alloc(size)) return block;
  // The pool had nothing (or the thread has none): the system pages are the last resort.
  return size < kv::kHugeBlockLimit ? manager.AllocHuge(size) : nullptr;
}

void AppFree(void* block) { kv::mmFree(block); }

void* AppRealloc(void* block, size_t size) {
  if (!block) return AppAlloc(size);
  const size_t oldSize = kv::mmManager().GetBlockSize(block);
  if (oldSize == 0) {
    kv::MemoryLog("AppRealloc: %p is not a block of the allocator", block);
    return nullptr;
  }
  void* moved = AppAlloc(size);
  if (!moved) return nullptr;
  // The smaller size bounds the copy on both sides: a block reported as 100 bytes moving to 300
  // copies 100, and 300 moving to 100 copies 100 as well.
  std::memcpy(moved, block, std::min(oldSize, size));
  AppFree(block);
  return moved;
}

void* AppLuaAlloc(void* /*userData*/, void* block, size_t /*oldSize*/, size_t newSize) {
  if (newSize == 0) {
    AppFree(block);
    return nullptr;
  }
  return AppRealloc(block, newSize);
}
