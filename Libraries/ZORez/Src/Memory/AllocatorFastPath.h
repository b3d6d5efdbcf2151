#pragma once
// The common paths of MemoryManager::Alloc and Free, inline for the allocator's entry points
// (mmAlloc, mmFree and the manager's own Alloc and Free): a small block from a thread's block
// controller, and the release of a block through the manager's table of block pages, with no
// virtual call and as few loads that wait on each other as the tables allow. Everything else takes
// the routes of MemoryManager.cpp.
#include "zorez/Memory/MemoryManager.h"
#include "zorez/Memory/SystemBlockController.h"

namespace kv {

inline void* MemoryManager::AllocFast(const FastView& view, size_t size) {
  if (size < kSmallBlockLimit && !CalloutScope::Active()) [[likely]] {
    const int32_t slot = t_threadSlot;
    if (static_cast<uint32_t>(slot) < uint32_t(kThreadSlotCount)) [[likely]] {
      if (AbstractMemoryController* controller = view.slots[slot].controller.load(std::memory_order_acquire)) [[likely]] {
        if (controller->IsBlockController()) [[likely]] return static_cast<SystemBlockController*>(controller)->AllocBlock(size);
        return controller->Alloc(size);
      }
    }
  }
  return view.manager->AllocRouted(size);
}

inline void MemoryManager::FreeFast(const FastView& view, void* address) {
  const uintptr_t inArena = reinterpret_cast<uintptr_t>(address) - view.arenaBase;
  if (inArena < view.arenaBytes) [[likely]] {
    const size_t granule = inArena >> kGranuleShift;
    const BlockGranule& entry = view.blockGranules[granule];
    if (SystemBlockPage* first = entry.pages.load(std::memory_order_acquire)) [[likely]] {
      SystemBlockPage* page = first + ((inArena >> kPageShift) & (kPagesPerGranule - 1));
      return entry.owner.load(std::memory_order_relaxed)->FreeInPage(page, static_cast<uint32_t>(inArena & (kPageSize - 1)), address);
    }
    if (AbstractMemoryController* owner = view.ownerControllers[granule].load(std::memory_order_acquire)) {
      return owner->Free(address);
    }
  }
  return view.manager->FreeUnowned(address);
}

}  // namespace kv
