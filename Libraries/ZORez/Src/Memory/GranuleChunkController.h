#pragma once
// kv::GranuleChunkController<Chunk>: what the block and the page controller share. Both serve
// their blocks from chunks of whole granules taken from the manager; a table indexed by arena
// granule finds the chunk of an address; two counters (granules held, bytes handed out) are
// written under the lock and read without it. Chunk is a plain struct on the C heap with at least
// the members base, granules, next and prev; the derived controller lays out the rest.
// Rules: as AbstractMemoryController. The chunk list and table are used under m_lock only. The
// derived destructor gives the chunks back (ReleaseChunks); this one frees the table.
#include <atomic>
#include <cstdint>
#include <cstdlib>

#include "zorez/Memory/AbstractMemoryController.h"
#include "zorez/Memory/ControllerLock.h"
#include "zorez/Memory/MemoryManager.h"

namespace kv {

template <class Chunk>
class GranuleChunkController : public AbstractMemoryController {
 public:
  uint32_t GetTotalMb() const final { return m_totalGranules.load(std::memory_order_relaxed); }
  uint64_t GetAllocatedBytes() const final { return m_allocatedBytes.load(std::memory_order_relaxed); }

 protected:
  GranuleChunkController(MemoryManager& manager, uint32_t granulesPerChunk, bool blockController = false)
      : AbstractMemoryController(blockController),
        m_manager(manager),
        m_granulesPerChunk(granulesPerChunk),
        m_arenaBase(reinterpret_cast<uintptr_t>(manager.GranuleAddressOf(0))),
        m_arenaBytes(manager.ArenaBytes()),
        m_granuleChunks(static_cast<Chunk**>(std::calloc(manager.ArenaGranules(), sizeof(Chunk*)))) {}
  ~GranuleChunkController() override { std::free(m_granuleChunks); }

  // The granules of a new chunk; null when the manager has none or the table could not be made.
  // The caller gives them back (m_manager.ReleaseGranules) when it cannot make the chunk.
  void* ReserveChunkGranules() {
    return m_granuleChunks ? m_manager.ReserveGranules(this, m_granulesPerChunk) : nullptr;
  }
  // Sets the chunk's base and granules and enters it: table, head of the list, granule counter.
  void EnterChunk(Chunk* chunk, void* base) {
    chunk->base = reinterpret_cast<uintptr_t>(base);
    chunk->granules = m_granulesPerChunk;
    const int32_t first = m_manager.GranuleOf(base);
    for (uint32_t g = 0; g < chunk->granules; ++g) m_granuleChunks[first + g] = chunk;
    chunk->prev = nullptr;
    chunk->next = m_chunks;
    if (m_chunks) m_chunks->prev = chunk;
    m_chunks = chunk;
    m_totalGranules.fetch_add(chunk->granules, std::memory_order_relaxed);
  }
  // The chunk that holds the address; null when none of this controller's does.
  Chunk* ChunkOf(uintptr_t address) const {
    const uintptr_t offset = address - m_arenaBase;  // the arena never moves: no call to the manager
    if (offset >= m_arenaBytes || !m_granuleChunks) return nullptr;
    return m_granuleChunks[offset >> kGranuleShift];
  }
  // Gives every chunk's granules back to the manager, then hands the chunk to freeChunk.
  template <class FreeChunk>
  void ReleaseChunks(FreeChunk freeChunk) {
    while (Chunk* chunk = m_chunks) {
      m_chunks = chunk->next;
      m_manager.ReleaseGranules(reinterpret_cast<void*>(chunk->base));
      freeChunk(chunk);
    }
  }
  // Bytes handed out grow or shrink by whole blocks; called under m_lock.
  void CountAllocated(uint64_t bytes) {
    m_allocatedBytes.store(m_allocatedBytes.load(std::memory_order_relaxed) + bytes, std::memory_order_relaxed);
  }
  void CountReleased(uint64_t bytes) {
    m_allocatedBytes.store(m_allocatedBytes.load(std::memory_order_relaxed) - bytes, std::memory_order_relaxed);
  }

  MemoryManager& m_manager;
  const uint32_t m_granulesPerChunk;
  Chunk* m_chunks = nullptr;  // newest first
  mutable ControllerLock m_lock;

 private:
  const uintptr_t m_arenaBase;
  const size_t m_arenaBytes;  // 0 when the manager has no arena
  Chunk** m_granuleChunks;  // arena granule -> chunk
  std::atomic<uint32_t> m_totalGranules{0};
  std::atomic<uint64_t> m_allocatedBytes{0};
};

}  // namespace kv
