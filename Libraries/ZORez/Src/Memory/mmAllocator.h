#pragma once
// The process-wide allocator: the one MemoryManager of the program, created on the first
// allocation (before the entry point runs) and never destroyed. The programs' operator new and
// the application's memory hooks come here. See MemoryManager.h for the routing rules.
// Rules: any thread; failures return null (shortages show their message boxes first).
#include <cstddef>
#include <cstdint>

#include "zorez/Memory/MemoryManager.h"

namespace kv {

// The process-wide manager (created on first use).
MemoryManager& mmManager();

// A block routed by size; null on failure.
void* mmAlloc(size_t size);
// A block aligned to alignment (a power of two); null on failure.
void* mmAllocAligned(size_t size, size_t alignment);
// Releases a block from any thread; null does nothing.
void mmFree(void* address);

// System path: maps a large block / releases it.
void* mmAllocHuge(size_t size);
void mmFreeHuge(void* address);

// Thread slots: see MemoryManager.
int32_t mmNextThreadSlot();
void mmSetThreadControllerIndex(int32_t slot);
int32_t mmGetThreadControllerIndex();
AbstractMemoryController* mmGetController(int32_t slot);
bool mmSetController(AbstractMemoryController* controller, int32_t slot);
bool mmRegisterControllerClass(MemoryControllerFactory factory, const char* name);
AbstractMemoryController* mmCreateController(const char* name, const char* parameter);
AbstractMemoryController* mmGetDefaultController();
AbstractMemoryController* mmGetSharedController();
AbstractMemoryController* mmGetOwner(const void* address);

// Writes the allocator report into buffer (capacity characters with the terminator).
void mmMemoryReport(char* buffer, size_t capacity);

// The names the game's later subsystems use for the same services.
inline bool mmSetThreadController(AbstractMemoryController* controller, int32_t slot) {
  return mmSetController(controller, slot);
}
inline void mmGetStatisticsText(char* buffer, size_t capacity) { mmMemoryReport(buffer, capacity); }

}  // namespace kv
