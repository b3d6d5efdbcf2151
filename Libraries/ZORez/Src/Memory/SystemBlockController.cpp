/*
 * Carves chunks of granules into 64 KB pages and lends each page to one size class, with the
 * slower half of allocation and release here and the common case inline in the header. An
 * allocation takes a block from the class's first available page, or claims a free page from a
 * chunk, or adds a chunk. A release clears the block's bit and may move its page back to the
 * available list or back to its chunk. Lists, bitmaps and counts are shared state changed under
 * m_lock, and both Held methods are entered with it locked and leave it unlocked.
 */
#include "zorez/Memory/SystemBlockController.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "zorez/Memory/MemoryManager.h"

namespace kv {

inline constexpr uint32_t kMaxChunkPages = 256;

struct SystemBlockChunk {
  uintptr_t base;
  uint32_t granules;
  uint32_t pageCount;
  // Counts only pages lent to a class, not the nonexistent ones marked in pageUse, so a chunk is
  // full when this equals pageCount.
  uint32_t usedPages;
  uint32_t pageUse[kMaxChunkPages / 32];  // set bit: page serves a class (or does not exist)
  SystemBlockChunk* next;
  SystemBlockChunk* prev;
  SystemBlockPage pages[kMaxChunkPages];
};

namespace {

template <typename Node>
void PushFront(Node*& head, Node* node) {
  node->prev = nullptr;
  node->next = head;
  if (head) head->prev = node;
  head = node;
}

// The node must be in the list whose head is passed: a first node has no prev, so its removal
// overwrites that head.
template <typename Node>
void Unlink(Node*& head, Node* node) {
  if (node->prev) node->prev->next = node->next; else head = node->next;
  if (node->next) node->next->prev = node->prev;
  node->prev = node->next = nullptr;
}

}  // namespace

uint32_t SystemBlockController::GranulesPerChunk(const char* parameter) {
  uint32_t value = 0;
  if (parameter && *parameter) {
    const char* end = parameter + std::strlen(parameter);
    const auto [last, ec] = std::from_chars(parameter, end, value);
    // The whole text must be a number: "8" gives 8, "40" is cut to 16, while "0", "8x" or an
    // overflowing number falls through to the default.
    if (ec == std::errc() && last == end && value >= 1) return std::min<uint32_t>(value, kMaxChunkPages / kPagesPerGranule);
  }
  return kMaxChunkPages / kPagesPerGranule;
}

AbstractMemoryController* SystemBlockController::Create(MemoryManager& manager, const char* parameter) {
  return new (std::nothrow) SystemBlockController(manager, parameter);
}

SystemBlockController::SystemBlockController(MemoryManager& manager, const char* parameter)
    : GranuleChunkController(manager, GranulesPerChunk(parameter), /*blockController=*/true) {
  std::lock_guard lock(m_lock);
  NewChunk();  // when the first chunk cannot be had, the first Alloc tries again
}

SystemBlockController::~SystemBlockController() {
  ReleaseChunks([](Chunk* chunk) { std::free(chunk); });
}

SystemBlockController::Chunk* SystemBlockController::NewChunk() {
  void* base = ReserveChunkGranules();
  if (!base) return nullptr;
  // The zeroed memory matters: shift 0 and a clear bitmap are the state of a free page that
  // TakeFreePage builds on.
  auto* chunk = static_cast<Chunk*>(std::calloc(1, sizeof(Chunk)));
  if (!chunk) {
    m_manager.ReleaseGranules(base);
    return nullptr;
  }
  EnterChunk(chunk, base);
  chunk->pageCount = m_granulesPerChunk * kPagesPerGranule;
  for (uint32_t p = 0; p < kMaxChunkPages; ++p) {
    chunk->pages[p].base = chunk->base + (uintptr_t(p) << kPageShift);
    chunk->pages[p].chunk = chunk;
    chunk->pages[p].offsetMask = ~0u;  // free
    if (p >= chunk->pageCount) chunk->pageUse[p / 32] |= 1u << (p % 32);
  }
  // Releases find the records from here on; the manager forgets them with the granules.
  const int32_t first = m_manager.GranuleOf(base);
  // Comes last because PageRecordOf reads the table without the lock, so the records must be
  // complete first. Each entry points at the granule's first page record; with 16 pages per
  // granule, granule 2 gets pages[32].
  for (uint32_t g = 0; g < chunk->granules; ++g) m_manager.SetBlockPages(first + g, this, &chunk->pages[g * kPagesPerGranule]);
  return chunk;
}

SystemBlockController::Page* SystemBlockController::TakeFreePage(uint32_t shift) {
  Chunk* chunk = m_chunks;
  while (chunk && chunk->usedPages == chunk->pageCount) chunk = chunk->next;
  // Past this line the chunk has usedPages below pageCount, so the scan below must meet a clear
  // bit and index is always set by it.
  if (!chunk && !(chunk = NewChunk())) return nullptr;
  uint32_t index = 0;
  for (uint32_t w = 0; w < std::size(chunk->pageUse); ++w) {
    if (chunk->pageUse[w] != ~0u) {
      index = w * 32 + static_cast<uint32_t>(std::countr_one(chunk->pageUse[w]));
      break;
    }
  }
  chunk->pageUse[index / 32] |= 1u << (index % 32);
  ++chunk->usedPages;

  Page* page = &chunk->pages[index];
  page->shift = shift;
  page->offsetMask = (1u << shift) - 1;
  page->full = false;
  page->blockCount = uint32_t(kPageSize >> shift);
  page->freeCount = page->blockCount;
  // One word is the minimum: the 16 KB class has 4 blocks but still uses a 32-bit word, whose
  // upper 28 bits are set below so that TakeBlock never picks them.
  page->wordCount = std::max<uint32_t>(page->blockCount, 32) / 32;
  page->searchFrom = 0;
  // A free page's bitmap is all clear (ReturnPage leaves it so), so only the bits beyond the
  // block count of a class with fewer than 32 blocks need setting.
  if (page->blockCount < 32) page->bitmap[0] = ~((1u << page->blockCount) - 1);
  ClassList& list = m_classes[shift];
  PushFront(list.head, page);
  ++list.count;
  return page;
}

void SystemBlockController::ReturnPage(Page* page) {
  ClassList& list = m_classes[page->shift];
  // The full flag must match the list the page is really in, since it selects the head to unlink
  // from.
  Unlink(page->full ? list.fullHead : list.head, page);
  --list.count;
  page->shift = 0;
  page->offsetMask = ~0u;
  page->bitmap[0] = 0;  // every block is free; only the bits beyond a small block count were set
  Chunk* chunk = page->chunk;
  const uint32_t index = static_cast<uint32_t>(page - chunk->pages);
  chunk->pageUse[index / 32] &= ~(1u << (index % 32));
  --chunk->usedPages;
}

void* SystemBlockController::Alloc(size_t size) { return size < kSmallBlockLimit ? AllocBlock(size) : nullptr; }

void* SystemBlockController::AllocLocking(size_t size) {
  m_lock.lock();
  return AllocHeld(size);
}

void* SystemBlockController::AllocHeld(size_t size) {
  if (size >= kSmallBlockLimit) {
    m_lock.unlock();
    return nullptr;
  }
  // Rounds up to a power of two: 100 bytes give shift 7, a 128-byte block, and 65535 bytes give
  // shift 16, a whole page.
  const uint32_t shift = ClassShift(size);
  ClassList& list = m_classes[shift];
  Page* page = list.head;
  if (page == nullptr && (page = TakeFreePage(shift)) == nullptr) return AllocFailed();
  void* block = TakeBlock(page, shift);
  // Keeps exhausted pages out of list.head; TakeBlock scans the bitmap without a bound and relies
  // on finding a clear bit there.
  if (--page->freeCount == 0) MoveToFull(list, page);
  CountAllocated(uint64_t(1) << shift);
  if (m_manager.IsTracking()) m_manager.TrackAlloc(block, size);
  m_lock.unlock();
  return block;
}

void SystemBlockController::FreeLocking(Page* page, uint32_t offset, void* address) {
  m_lock.lock();
  FreeHeld(page, offset, address);
}

void SystemBlockController::FreeHeld(Page* page, uint32_t offset, void* address) {
  uint32_t w, mask;
  if (!BlockInUse(page, offset, w, mask)) {  // not a block handed out, or released twice: ignored
    m_lock.unlock();
    return;
  }
  if (m_manager.IsTracking()) m_manager.TrackFree(address);
  ClearBlock(page, w, mask);
  // Must precede ReturnPage, which resets the shift to 0.
  CountReleased(uint64_t(1) << page->shift);
  // Runs before the return test because a page can need both steps: a 64 KB block fills its page
  // alone, so its release makes the page available and then, at freeCount 1 of 1, hands it back.
  if (page->full) MoveToAvailable(m_classes[page->shift], page);
  if (++page->freeCount == page->blockCount) ReturnPage(page);
  m_lock.unlock();
}

void* SystemBlockController::AllocFailed() {
  // The lock is dropped first so that showing the message does not hold up, or deadlock with,
  // other use of this controller.
  m_lock.unlock();
  m_manager.ShowShortage("Not enough memory!", "ERROR");
  return nullptr;
}

void SystemBlockController::MoveToFull(ClassList& list, Page* page) {
  Unlink(list.head, page);
  PushFront(list.fullHead, page);
  page->full = true;
}

void SystemBlockController::MoveToAvailable(ClassList& list, Page* page) {
  Unlink(list.fullHead, page);
  page->full = false;
  PushFront(list.head, page);
}

SystemBlockController::Page* SystemBlockController::PageRecordOf(uintptr_t address, uint32_t& offset) const {
  SystemBlockController* owner = nullptr;
  Page* page = m_manager.BlockPageOf(reinterpret_cast<const void*>(address), owner, offset);
  // A page of another block controller also has a record, so the owner is compared too; Free then
  // ignores such an address.
  return page && owner == this ? page : nullptr;
}

void SystemBlockController::Free(void* address) {
  uint32_t offset = 0;
  if (Page* page = PageRecordOf(reinterpret_cast<uintptr_t>(address), offset)) FreeInPage(page, offset, address);
}

size_t SystemBlockController::GetBlockSize(const void* address) const {
  uint32_t offset = 0;
  const Page* page = PageRecordOf(reinterpret_cast<uintptr_t>(address), offset);
  if (!page) return 0;
  // The record is found without the lock, but its shift changes as pages are claimed and returned.
  // The result is the class size, not the requested size, and the offset is not checked: an
  // address inside a block, or of a free block in a page in use, gives it too.
  std::lock_guard lock(m_lock);
  return page->shift != 0 ? size_t(1) << page->shift : 0;
}

}  // namespace kv
