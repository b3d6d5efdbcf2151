#pragma once
// crvSpeedTreeAllocator: the tree library's memory from the program's allocator (operator new
// and delete). It does not align blocks itself: the program's allocator hands out blocks aligned
// to __STDCPP_DEFAULT_NEW_ALIGNMENT__ (16 here), which is what the library asks for.
// Rules: one program-wide instance (global()), handed to the library by every forest.
#include <cstddef>

#include "platform/SpeedTree/SpeedTreeAllocator.h"

class crvSpeedTreeAllocator : public CSpeedTreeAllocator {
 public:
  static crvSpeedTreeAllocator& global();
  // `alignment` is not applied (see above); null when out of memory.
  void* Alloc(size_t size, size_t alignment) override;
  void Free(void* block) override;
};
