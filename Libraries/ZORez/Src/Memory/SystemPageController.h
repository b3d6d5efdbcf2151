#pragma once
// "SPC": serves requests of 64 KB and more as runs of whole 64 KB pages, first fit (the lowest free
// run, found in a bitmap of the pages in use), from chunks of granules. Chunks stay until the
// controller is destroyed.
// Rules: as AbstractMemoryController; blocks are aligned to 64 KB.
#include "zorez/Memory/GranuleChunkController.h"

namespace kv {

struct SystemPageChunk;  // laid out by the controller's source

class SystemPageController final : public GranuleChunkController<SystemPageChunk> {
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
  size_t GetBlockSize(const void* address) const override;

 private:
  using Chunk = SystemPageChunk;

  Chunk* NewChunk();
  void* TakeRun(Chunk* chunk, uint32_t pages);
  bool FindRun(uintptr_t address, Chunk*& chunk, uint32_t& page) const;
};

}  // namespace kv
