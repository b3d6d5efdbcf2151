#pragma once
// MyAllocator: the physics SDK's allocator, one for the process. Every block comes from the
// program's allocator with a 16-byte header in front that holds the requested size, so blocks
// stay 16-byte aligned and a reallocation knows how much to copy.
// Rules: any thread (the program's allocator is); failures answer null.
#include <cstddef>

#include "platform/PhysX/PhysX.h"

namespace crv {

class MyAllocator final : public NxUserAllocator {
 public:
  static constexpr size_t kHeaderSize = 16;

  // The one instance handed to the SDK.
  static MyAllocator& instance();

  void* mallocDEBUG(size_t size, const char* fileName, int line) override;
  void* malloc(size_t size) override;
  // A new block with min(old, new) bytes copied; the old block is released. Null keeps it.
  void* realloc(void* memory, size_t size) override;
  void free(void* memory) override;
  // The requested size of a block this allocator handed out.
  static size_t blockSize(const void* memory);
};

}  // namespace crv
