/*
 * Hands out pointers that lie 16 bytes past the real start of a block, where the requested size is
 * kept. Reallocation reads that size to bound its copy, and freeing steps back the same distance,
 * so both need a pointer that came from here.
 */
#include "engine/Physics/MyAllocator.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "zorez/Memory/mmAllocator.h"

namespace crv {

MyAllocator& MyAllocator::instance() {
  static MyAllocator allocator;
  return allocator;
}

void* MyAllocator::mallocDEBUG(size_t size, const char* /*fileName*/, int /*line*/) { return malloc(size); }

void* MyAllocator::malloc(size_t size) {
  // A larger size would wrap round when the header is added and yield a tiny block.
  if (size > SIZE_MAX - kHeaderSize) return nullptr;
  auto* block = static_cast<unsigned char*>(kv::mmAllocAligned(size + kHeaderSize, kHeaderSize));
  if (block == nullptr) return nullptr;
  const uint64_t stored = size;
  std::memcpy(block, &stored, sizeof(stored));
  return block + kHeaderSize;
}

size_t MyAllocator::blockSize(const void* memory) {
  uint64_t stored = 0;
  std::memcpy(&stored, static_cast<const unsigned char*>(memory) - kHeaderSize, sizeof(stored));
  return static_cast<size_t>(stored);
}

void* MyAllocator::realloc(void* memory, size_t size) {
  if (memory == nullptr) return malloc(size);
  void* fresh = malloc(size);
  if (fresh == nullptr) return nullptr;
  // Growing 100 bytes to 200 copies 100; shrinking 100 to 40 copies 40.
  std::memcpy(fresh, memory, std::min(blockSize(memory), size));
  free(memory);
  return fresh;
}

void MyAllocator::free(void* memory) {
  if (memory != nullptr) kv::mmFree(static_cast<unsigned char*>(memory) - kHeaderSize);
}

}  // namespace crv
