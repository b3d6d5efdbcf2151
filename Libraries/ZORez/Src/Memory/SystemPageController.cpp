#include "zorez/Memory/SystemPageController.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "zorez/Memory/MemoryManager.h"

namespace kv {

struct SystemPageChunk {
  uintptr_t base;
  uint32_t granules;
  uint32_t pageCount;
  uint32_t freePages;
  SystemPageChunk* next;
  SystemPageChunk* prev;
  uint32_t* runs;  // per page: the run's page count at its first page, 0 elsewhere
};

namespace {

uint32_t ParseGranules(const char* parameter, uint32_t arenaGranules) {
  uint32_t value = 0;
  if (parameter && *parameter) {
    const char* end = parameter + std::strlen(parameter);
    const auto [last, ec] = std::from_chars(parameter, end, value);
    if (ec == std::errc() && last == end && value >= 1 && value <= arenaGranules) return value;
  }
  return 16;
}

}  // namespace

AbstractMemoryController* SystemPageController::Create(MemoryManager& manager, const char* parameter) {
  return new (std::nothrow) SystemPageController(manager, parameter);
}

SystemPageController::SystemPageController(MemoryManager& manager, const char* parameter)
    : GranuleChunkController(manager, ParseGranules(parameter, manager.ArenaGranules())) {
  std::lock_guard lock(m_lock);
  NewChunk();
}

SystemPageController::~SystemPageController() {
  ReleaseChunks([](Chunk* chunk) {
    std::free(chunk->runs);
    std::free(chunk);
  });
}

SystemPageController::Chunk* SystemPageController::NewChunk() {
  void* base = ReserveChunkGranules();
  if (!base) return nullptr;
  auto* chunk = static_cast<Chunk*>(std::calloc(1, sizeof(Chunk)));
  const uint32_t pageCount = m_granulesPerChunk * kPagesPerGranule;
  uint32_t* runs = static_cast<uint32_t*>(std::calloc(pageCount, sizeof(uint32_t)));
  if (!chunk || !runs) {
    std::free(chunk);
    std::free(runs);
    m_manager.ReleaseGranules(base);
    return nullptr;
  }
  EnterChunk(chunk, base);
  chunk->pageCount = chunk->freePages = pageCount;
  chunk->runs = runs;
  return chunk;
}

void* SystemPageController::TakeRun(Chunk* chunk, uint32_t pages) {
  if (chunk->freePages < pages) return nullptr;
  uint32_t count = 0;
  for (uint32_t p = 0; p < chunk->pageCount;) {
    if (const uint32_t run = chunk->runs[p]) {
      count = 0;
      p += run;
      continue;
    }
    ++p;
    if (++count == pages) {
      const uint32_t first = p - pages;
      chunk->runs[first] = pages;
      chunk->freePages -= pages;
      return reinterpret_cast<void*>(chunk->base + (uintptr_t(first) << kPageShift));
    }
  }
  return nullptr;
}

void* SystemPageController::Alloc(size_t size) {
  if (size < kSmallBlockLimit) return nullptr;
  const uint64_t pages = (uint64_t(size) + kPageSize - 1) >> kPageShift;
  void* block = nullptr;
  {
    std::lock_guard lock(m_lock);
    if (pages <= uint64_t(m_granulesPerChunk) * kPagesPerGranule) {
      for (Chunk* chunk = m_chunks; chunk && !block; chunk = chunk->next) block = TakeRun(chunk, uint32_t(pages));
      if (!block) {
        if (Chunk* chunk = NewChunk()) block = TakeRun(chunk, uint32_t(pages));
      }
    }
    if (block) {
      CountAllocated(pages << kPageShift);
      if (m_manager.IsTracking()) m_manager.TrackAlloc(block, size);
    }
  }
  if (!block) m_manager.ShowShortage("Not enough memory!", "ERROR");
  return block;
}

bool SystemPageController::FindRun(uintptr_t address, Chunk*& chunk, uint32_t& page) const {
  if ((address & (kPageSize - 1)) != 0) return false;
  chunk = ChunkOf(address);
  if (!chunk) return false;
  const uintptr_t index = (address - chunk->base) >> kPageShift;
  if (index >= chunk->pageCount || chunk->runs[index] == 0) return false;
  page = uint32_t(index);
  return true;
}

void SystemPageController::Free(void* address) {
  std::lock_guard lock(m_lock);
  Chunk* chunk = nullptr;
  uint32_t page = 0;
  if (!FindRun(reinterpret_cast<uintptr_t>(address), chunk, page)) return;
  if (m_manager.IsTracking()) m_manager.TrackFree(address);
  chunk->freePages += chunk->runs[page];
  CountReleased(uint64_t(chunk->runs[page]) << kPageShift);
  chunk->runs[page] = 0;
}

size_t SystemPageController::GetBlockSize(const void* address) const {
  std::lock_guard lock(m_lock);
  Chunk* chunk = nullptr;
  uint32_t page = 0;
  if (!FindRun(reinterpret_cast<uintptr_t>(address), chunk, page)) return 0;
  return size_t(chunk->runs[page]) << kPageShift;
}

}  // namespace kv
