#pragma once
// What the kit's sources share: allocation through the memory routines handed over, the log and
// the fault hook of tests.
// Rules: objects made with KitNew have constructors that do not throw; KitNew answers null when the
// routines fail.
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <utility>

#include "platform/GameSpy/GameSpy.h"

namespace platform::gamespy::detail {

void* KitAllocate(size_t size);
void KitRelease(void* block);
void* KitReallocate(void* block, size_t size);

template <typename T, typename... Args>
T* KitNew(Args&&... args) {
  void* block = KitAllocate(sizeof(T));
  return block ? new (block) T(std::forward<Args>(args)...) : nullptr;
}
template <typename T>
void KitDelete(T* object) {
  if (!object) return;
  object->~T();
  KitRelease(object);
}

void Log(const std::string& record);

// What the fault hook decides for one frame about to leave.
enum class FaultAction { kSend, kDrop, kDuplicate, kHoldBack };
FaultAction NextFault();

}  // namespace platform::gamespy::detail
