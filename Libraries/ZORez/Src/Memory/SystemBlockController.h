#pragma once
// "SBC": serves requests below 64 KB from power-of-two size classes, 16 bytes (class 4) to
// 64 KB (class 16). A page of 64 KB serves one class at a time; a block's state is one bit in its
// page's bitmap. Pages whose last block is released go back to their chunk for any class; chunks
// (runs of granules) stay until the controller is destroyed.
// Rules: as AbstractMemoryController; a block of class s is aligned to 2^s.
#include <atomic>
#include <mutex>

#include "Memory/ControllerLock.h"

#include "Memory/AbstractMemoryController.h"

namespace kv {

class SystemBlockController final : public AbstractMemoryController {
 public:
  // Parameter: granules per chunk as decimal text, 1 to 16; anything else gives 16.
  SystemBlockController(MemoryManager& manager, const char* parameter);
  ~SystemBlockController() override;

  // Factory registered as "SBC".
  static AbstractMemoryController* Create(MemoryManager& manager, const char* parameter);
  // Granules per chunk that a parameter text gives.
  static uint32_t GranulesPerChunk(const char* parameter);

  void* Alloc(size_t size) override;
  void Free(void* address) override;
  const char* GetName() const override { return "SBC"; }
  uint32_t GetTotalMb() const override { return m_totalGranules.load(std::memory_order_relaxed); }
  uint64_t GetAllocatedBytes() const override { return m_allocatedBytes.load(std::memory_order_relaxed); }
  size_t GetBlockSize(const void* address) const override;

  uint32_t ChunkGranules() const { return m_granulesPerChunk; }

 private:
  struct Page;
  struct Chunk;
  struct ClassList {
    Page* head = nullptr;      // pages of the class with a free block; new pages at the head
    Page* fullHead = nullptr;  // pages of the class without one
    uint32_t count = 0;        // pages serving the class
  };

  Chunk* NewChunk();
  Page* TakeFreePage(uint32_t shift);
  void ReturnPage(Page* page);
  Page* FindPage(uintptr_t address) const;

  MemoryManager& m_manager;
  ClassList m_classes[32];
  Chunk** m_granuleChunks = nullptr;  // arena granule -> chunk
  uint32_t m_granulesPerChunk;
  Chunk* m_chunks = nullptr;
  std::atomic<uint32_t> m_totalGranules{0};
  std::atomic<uint64_t> m_allocatedBytes{0};  // written under m_lock, read without it
  mutable ControllerLock m_lock;
};

}  // namespace kv
