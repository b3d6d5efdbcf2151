#pragma once
// "SBC": serves requests below 64 KB from power-of-two size classes, 16 bytes (class 4) to
// 64 KB (class 16). A page of 64 KB serves one class at a time; a block's state is one bit in its
// page's bitmap. Pages whose last block is released go back to their chunk for any class; chunks
// (runs of granules) stay until the controller is destroyed.
// Rules: as AbstractMemoryController; a block of class s is aligned to 2^s.
#include <atomic>

#include "zorez/Memory/GranuleChunkController.h"

namespace kv {

struct SystemBlockChunk;  // laid out by the controller's source
struct SystemBlockPage;

class SystemBlockController final : public GranuleChunkController<SystemBlockChunk> {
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
  size_t GetBlockSize(const void* address) const override;

  uint32_t ChunkGranules() const { return m_granulesPerChunk; }

 private:
  using Chunk = SystemBlockChunk;
  using Page = SystemBlockPage;
  struct ClassList {
    Page* head = nullptr;      // pages of the class with a free block; new pages at the head
    Page* fullHead = nullptr;  // pages of the class without one
    uint32_t count = 0;        // pages serving the class
  };

  Chunk* NewChunk();
  [[gnu::noinline]] Page* TakeFreePage(uint32_t shift);
  [[gnu::noinline]] void ReturnPage(Page* page);
  // A page that ran out of free blocks leaves the list of available ones, and comes back.
  [[gnu::noinline]] void MoveToFull(ClassList& list, Page* page);
  [[gnu::noinline]] void MoveToAvailable(ClassList& list, Page* page);
  Page* FindPage(uintptr_t address) const;
  // The record of the page at the address in a granule of this controller, in use or not; null
  // for other addresses. Needs no lock: a granule's entry is set once, when its chunk is made.
  Page* PageRecordOf(uintptr_t address) const;

  ClassList m_classes[32];
  // Arena granule -> the record of the granule's first page (its 16 pages' records follow it),
  // null for granules of no chunk of this controller: a release finds its page in two loads.
  std::atomic<Page*>* m_granulePages = nullptr;
};

}  // namespace kv
