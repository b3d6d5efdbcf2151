#pragma once
// "SPC": serves requests of 64 KB and more as runs of whole 64 KB pages, first fit, from chunks of
// granules. Chunks stay until the controller is destroyed.
// Rules: as AbstractMemoryController; blocks are aligned to 64 KB.
#include <atomic>
#include <mutex>

#include "Memory/ControllerLock.h"

#include "Memory/AbstractMemoryController.h"

namespace kv {

class SystemPageController final : public AbstractMemoryController {
 public:
  // Parameter: granules per chunk as decimal text (no upper limit but the arena); anything else
  // gives 16.
  SystemPageController(MemoryManager& manager, const char* parameter);
  ~SystemPageController() override;

  // Factory registered as "SPC".
  static AbstractMemoryController* Create(MemoryManager& manager, const char* parameter);

  void* Alloc(size_t size) override;
  void Free(void* address) override;
  const char* GetName() const override { return "SPC"; }
  uint32_t GetTotalMb() const override { return m_totalGranules.load(std::memory_order_relaxed); }
  uint64_t GetAllocatedBytes() const override { return m_allocatedBytes.load(std::memory_order_relaxed); }
  size_t GetBlockSize(const void* address) const override;

 private:
  struct Chunk;

  Chunk* NewChunk();
  void* TakeRun(Chunk* chunk, uint32_t pages);
  bool FindRun(uintptr_t address, Chunk*& chunk, uint32_t& page) const;

  MemoryManager& m_manager;
  Chunk** m_granuleChunks = nullptr;  // arena granule -> chunk
  uint32_t m_granulesPerChunk;
  Chunk* m_chunks = nullptr;
  std::atomic<uint32_t> m_totalGranules{0};
  std::atomic<uint64_t> m_allocatedBytes{0};  // written under m_lock, read without it
  mutable ControllerLock m_lock;
};

}  // namespace kv
