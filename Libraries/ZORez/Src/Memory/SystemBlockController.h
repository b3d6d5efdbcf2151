#pragma once
// "SBC": serves requests below 64 KB from power-of-two size classes, 16 bytes (class 4) to
// 64 KB (class 16). A page of 64 KB serves one class at a time; a block's state is one bit in its
// page's bitmap. Pages whose last block is released go back to their chunk for any class; chunks
// (runs of granules) stay until the controller is destroyed.
// Rules: as AbstractMemoryController; a block of class s is aligned to 2^s.
//
// Taking and releasing a block are inline (AllocBlock, FreeInPage) so that the allocator's entry
// points run them without a virtual call. Inline is only the common case, for the thread the lock
// favours: a page with a block to spare, a release that neither empties nor un-fills its page, no
// tracking. Everything else goes on out of line (AllocLocking/AllocHeld, FreeLocking/FreeHeld), as
// a tail call, so the common path saves no registers and makes no call. A release finds its page
// record and controller through the manager's table of block granules, from the address.
#include <bit>
#include <cstdint>

#include "zorez/Memory/GranuleChunkController.h"

namespace kv {

class SystemBlockController;
struct SystemBlockChunk;  // laid out by the controller's source

inline constexpr uint32_t kMinBlockClassShift = 4;  // 16 bytes
inline constexpr uint32_t kMaxBitmapWords = (kPageSize >> kMinBlockClassShift) / 32;

// The record of one 64 KB page of a block controller's chunk. What every allocation and release
// reads (class, counts, the search start) comes before the bitmap, in the record's first line.
struct SystemBlockPage {
  uintptr_t base;
  uint32_t shift;  // size class; 0 while the page is free
  uint32_t offsetMask;  // 2^shift - 1: the bits of an offset inside a block; all set while free
  uint32_t freeCount;
  uint32_t blockCount;
  uint32_t searchFrom;  // no clear bit lies in a word below this one
  bool full;            // in its class's list of full pages
  uint32_t wordCount;   // bitmap length in words: max(blockCount, 32) bits
  SystemBlockChunk* chunk;
  SystemBlockPage* prev;  // neighbours in the class list (available or full)
  SystemBlockPage* next;
  uint32_t bitmap[kMaxBitmapWords];  // set bit: block in use; bits beyond blockCount are set;
                                     // all clear while the page is free
};

class SystemBlockController final : public GranuleChunkController<SystemBlockChunk> {
 public:
  using Page = SystemBlockPage;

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
  // True while the lock lets the calling thread in on the inline path (see ControllerLock).
  bool FavoursCallingThread() const { return m_lock.FavoursCallingThread(); }

  // Alloc without the virtual call, for a size below 64 KB.
  void* AllocBlock(size_t size);
  // Releases the block at offset bytes into the page, a record of this controller's that the
  // manager's table gave for address (in use or not): what Free does once the page is found.
  void FreeInPage(Page* page, uint32_t offset, void* address);

 private:
  using Chunk = SystemBlockChunk;
  struct ClassList {
    Page* head = nullptr;      // pages of the class with a free block; new pages at the head
    Page* fullHead = nullptr;  // pages of the class without one
    uint32_t count = 0;        // pages serving the class
  };

  // The whole of AllocBlock and FreeInPage: taking the lock the usual way, or with it held.
  [[gnu::noinline]] void* AllocLocking(size_t size);
  [[gnu::noinline]] void* AllocHeld(size_t size);
  [[gnu::noinline]] void FreeLocking(Page* page, uint32_t offset, void* address);
  [[gnu::noinline]] void FreeHeld(Page* page, uint32_t offset, void* address);

  Chunk* NewChunk();
  [[gnu::noinline]] Page* TakeFreePage(uint32_t shift);
  // Called with the lock held when no page can be had: lets go, shows the shortage, null.
  [[gnu::noinline, gnu::cold]] void* AllocFailed();
  [[gnu::noinline]] void ReturnPage(Page* page);
  // A page that ran out of free blocks leaves the list of available ones, and comes back.
  [[gnu::noinline]] void MoveToFull(ClassList& list, Page* page);
  [[gnu::noinline]] void MoveToAvailable(ClassList& list, Page* page);
  // The record of the page at the address when a chunk of this controller holds it (in use or
  // not); null for other addresses. Needs no lock: a granule's entry is set once, when its chunk
  // is made.
  Page* PageRecordOf(uintptr_t address, uint32_t& offset) const;

  static uint32_t ClassShift(size_t size) {
    return size <= 16 ? kMinBlockClassShift : static_cast<uint32_t>(std::bit_width(size - 1));
  }
  // Takes the first free block of a page that has one; the block's address.
  static void* TakeBlock(Page* page, uint32_t shift);
  // Whether the block at the offset is in use: where its bit is (word w, mask); false for an
  // offset inside a block or in a free page (whose offset mask has every bit set: only its offset
  // 0 passes, and its bitmap is clear).
  static bool BlockInUse(const Page* page, uint32_t offset, uint32_t& w, uint32_t& mask);
  // Clears a block's bit (in use before).
  static void ClearBlock(Page* page, uint32_t w, uint32_t mask);

  ClassList m_classes[32];
};

inline void* SystemBlockController::TakeBlock(Page* page, uint32_t shift) {
  uint32_t w = page->searchFrom;
  uint32_t word = page->bitmap[w];
  while (word == ~0u) word = page->bitmap[++w];  // the page has a free block, so this ends in the bitmap
  const uint32_t bit = static_cast<uint32_t>(std::countr_one(word));
  page->bitmap[w] = word | (1u << bit);
  page->searchFrom = w;
  return reinterpret_cast<void*>(page->base + ((uintptr_t(w) * 32 + bit) << shift));
}

inline bool SystemBlockController::BlockInUse(const Page* page, uint32_t offset, uint32_t& w, uint32_t& mask) {
  const uint32_t block = offset >> page->shift;
  w = block / 32;
  mask = 1u << (block % 32);
  return (offset & page->offsetMask) == 0 && (page->bitmap[w] & mask) != 0;
}

inline void SystemBlockController::ClearBlock(Page* page, uint32_t w, uint32_t mask) {
  page->bitmap[w] &= ~mask;
  if (w < page->searchFrom) page->searchFrom = w;
}

inline void* SystemBlockController::AllocBlock(size_t size) {
  if (!m_lock.TryLockFavoured()) [[unlikely]] return AllocLocking(size);
  const uint32_t shift = ClassShift(size);
  Page* page = m_classes[shift].head;
  // No page with a free block, the page's last free block (the page moves to the full list), or
  // tracking: the whole path.
  if (page == nullptr || page->freeCount == 1 || m_manager.IsTracking()) [[unlikely]] return AllocHeld(size);
  void* block = TakeBlock(page, shift);
  --page->freeCount;
  CountAllocated(uint64_t(1) << shift);
  m_lock.UnlockFavoured();
  return block;
}

inline void SystemBlockController::FreeInPage(Page* page, uint32_t offset, void* address) {
  if (!m_lock.TryLockFavoured()) [[unlikely]] return FreeLocking(page, offset, address);
  uint32_t w, mask;
  // Not a block in use, a full page (it moves back to the available list), the page's last block,
  // or tracking: the whole path, which also ignores what is not a block in use.
  if (!BlockInUse(page, offset, w, mask) || page->full || page->freeCount + 1 == page->blockCount ||
      m_manager.IsTracking()) [[unlikely]] {
    return FreeHeld(page, offset, address);
  }
  ClearBlock(page, w, mask);
  ++page->freeCount;
  CountReleased(uint64_t(1) << page->shift);
  m_lock.UnlockFavoured();
}

}  // namespace kv
