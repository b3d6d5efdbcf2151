#include "zorez/Memory/SystemPageController.h"

#include <algorithm>
#include <bit>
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
  uint64_t* used;  // per page one bit, set while the page is part of a run; bits past the end set
  uint32_t usedWords;
};

namespace {

// Marks pages [first, first + count) used (or free) in the page bitmap.
void MarkPages(uint64_t* used, uint32_t first, uint32_t count, bool inUse) {
  while (count > 0) {
    const uint32_t bit = first % 64;
    const uint32_t take = std::min<uint32_t>(count, 64 - bit);
    const uint64_t mask = (take == 64 ? ~uint64_t(0) : ((uint64_t(1) << take) - 1)) << bit;
    if (inUse) used[first / 64] |= mask; else used[first / 64] &= ~mask;
    first += take;
    count -= take;
  }
}

// The lowest page that starts `pages` free pages in a row (first fit), or -1. Words that are all
// in use are passed over whole; within a word the starts of long enough runs are found by
// shifting the free bits onto each other, with the next word's bits carried in across the edge.
int64_t FindFreeRun(const uint64_t* used, uint32_t words, uint32_t pages) {
  if (pages <= 64) {
    for (uint32_t w = 0; w < words; ++w) {
      const uint64_t free = ~used[w];
      if (free == 0) continue;
      const uint64_t nextFree = w + 1 < words ? ~used[w + 1] : 0;
      uint64_t starts = free;
      for (uint32_t i = 1; i < pages && starts != 0; ++i) starts &= (free >> i) | (nextFree << (64 - i));
      if (starts != 0) return int64_t(w) * 64 + std::countr_zero(starts);
    }
    return -1;
  }
  uint32_t count = 0;  // runs longer than a word: count free pages one by one
  for (uint32_t p = 0; p < words * 64; ++p) {
    if ((used[p / 64] >> (p % 64)) & 1) {
      count = 0;
    } else if (++count == pages) {
      return int64_t(p) + 1 - pages;
    }
  }
  return -1;
}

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
    std::free(chunk->used);
    std::free(chunk);
  });
}

SystemPageController::Chunk* SystemPageController::NewChunk() {
  void* base = ReserveChunkGranules();
  if (!base) return nullptr;
  auto* chunk = static_cast<Chunk*>(std::calloc(1, sizeof(Chunk)));
  const uint32_t pageCount = m_granulesPerChunk * kPagesPerGranule;
  uint32_t* runs = static_cast<uint32_t*>(std::calloc(pageCount, sizeof(uint32_t)));
  const uint32_t usedWords = (pageCount + 63) / 64;
  uint64_t* used = static_cast<uint64_t*>(std::calloc(usedWords, sizeof(uint64_t)));
  if (!chunk || !runs || !used) {
    std::free(chunk);
    std::free(runs);
    std::free(used);
    m_manager.ReleaseGranules(base);
    return nullptr;
  }
  EnterChunk(chunk, base);
  chunk->pageCount = chunk->freePages = pageCount;
  chunk->runs = runs;
  chunk->used = used;
  chunk->usedWords = usedWords;
  MarkPages(used, pageCount, usedWords * 64 - pageCount, true);  // pages past the chunk's end
  return chunk;
}

void* SystemPageController::TakeRun(Chunk* chunk, uint32_t pages) {
  if (chunk->freePages < pages) return nullptr;
  const int64_t first = FindFreeRun(chunk->used, chunk->usedWords, pages);
  if (first < 0) return nullptr;
  chunk->runs[first] = pages;
  MarkPages(chunk->used, uint32_t(first), pages, true);
  chunk->freePages -= pages;
  return reinterpret_cast<void*>(chunk->base + (uintptr_t(first) << kPageShift));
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
  const uint32_t pages = chunk->runs[page];
  chunk->freePages += pages;
  CountReleased(uint64_t(pages) << kPageShift);
  MarkPages(chunk->used, page, pages, false);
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
