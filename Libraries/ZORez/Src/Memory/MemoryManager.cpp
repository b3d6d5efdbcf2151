/*
 * Reserves one arena of address space, commits it in regions from the top down and lends runs of 1
 * MB granules to controllers. A request goes by size to the controller of the thread's slot, to
 * the shared controller or to a mapping of its own, and a free finds its way back through tables
 * indexed by granule, or through m_hugeBlocks. m_lock guards changes to these tables. Several
 * methods call each other while holding it, so it has to admit the thread that already owns it.
 * Messages about failures are mostly put off until the lock is released.
 */
#include "zorez/Memory/MemoryManager.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "zorez/Memory/AllocatorFastPath.h"
#include "zorez/Memory/MemoryLog.h"
#include "zorez/Memory/MemoryTracking.h"
#include "zorez/Memory/SystemBlockController.h"
#include "zorez/Memory/SystemPageController.h"
#include "platform/Memory/VirtualMemory.h"
#include "platform/System/MessageBox.h"

namespace kv {

// Threads that were never given an index share slot 0.
constinit thread_local int32_t t_threadSlot = 0;

// Gives the slot a thread took back to its manager when the thread ends.
class ThreadSlotBinding {
 public:
  ~ThreadSlotBinding() { Release(); }
  // A thread holds one slot at a time: binding a new one first returns the old one, which may
  // belong to another manager.
  void Bind(MemoryManager* manager, int32_t slot) {
    Release();
    m_manager = manager;
    m_slot = slot;
  }
  // Reaches the calling thread's binding only. Another thread's binding keeps its pointer, so
  // threads that took a slot must have ended before their manager is destroyed.
  void Forget(MemoryManager* manager) {
    if (m_manager == manager) m_manager = nullptr;
  }
  void Release() {
    if (m_manager) m_manager->ReleaseThreadSlot(m_slot);
    // Cleared so that a second Release, such as the one at thread end, does nothing.
    m_manager = nullptr;
  }

 private:
  MemoryManager* m_manager = nullptr;
  int32_t m_slot = -1;
};

namespace {

thread_local ThreadSlotBinding t_slotBinding;

// Narrow ASCII text of the allocator's own message boxes to UTF-16 without allocating.
size_t Widen(const char* text, char16_t* out, size_t capacity) {
  // Needs a capacity of at least 1. Text is cut to capacity - 1 characters, and the returned
  // length leaves out the terminator.
  size_t n = 0;
  for (; text[n] != '\0' && n + 1 < capacity; ++n) out[n] = static_cast<unsigned char>(text[n]);
  out[n] = u'\0';
  return n;
}

}  // namespace

MemoryManager::MemoryManager(const MemoryConfig& config) : m_config(config), m_flags(config.flags) {
  m_config.arenaGranules = std::clamp<uint32_t>(m_config.arenaGranules, 1, kMaxGranules);
  const uint32_t wanted = m_config.arenaGranules;
  // calloc gives null entries, which mean no region and no owner. The tables are sized for the
  // wanted granules, so they also cover an arena that turns out smaller.
  m_regions = static_cast<Region**>(std::calloc(wanted, sizeof(Region*)));
  m_owners = static_cast<std::atomic<Ownership*>*>(std::calloc(wanted, sizeof(std::atomic<Ownership*>)));
  m_ownerControllers = static_cast<std::atomic<AbstractMemoryController*>*>(
      std::calloc(wanted, sizeof(std::atomic<AbstractMemoryController*>)));
  // A process with a limited address space gets a smaller arena rather than none.
  for (uint32_t granules = wanted; m_regions && m_owners && m_ownerControllers && granules >= 1 && m_arenaBytes == 0; granules /= 2) {
    // Tries half the size after each refusal, 4096 granules, then 2048, down to 1; the first
    // success sets m_arenaBytes and so ends the loop.
    if (void* arena = platform::ReserveAddressSpace(size_t(granules) << kGranuleShift, kGranuleSize)) {
      m_arenaBase = reinterpret_cast<uintptr_t>(arena);
      m_arenaBytes = size_t(granules) << kGranuleShift;
      m_config.arenaGranules = granules;
    }
  }
  // Logged by ReportStartup: logging now could allocate through a manager still being built.
  m_wantedArenaGranules = wanted;
  if (m_arenaBytes == 0) m_config.arenaGranules = wanted;  // the tables keep their size; no granule lies inside
  const uint32_t granules = m_config.arenaGranules;
  // Regions are cut off below this mark. Without an arena it is 0, so AddRegion refuses any size
  // and requests end up on the system path.
  m_nextRegionGranule = m_arenaBytes ? granules : 0;
  m_lowestGranule = m_endGranule = m_nextRegionGranule;

  // At least one granule, since a step of 0 would keep the loop below from ending.
  const uint64_t grow = std::max<uint64_t>(m_config.growSize, kGranuleSize);
  // Commits whole steps only: 384 MB in steps of 16 MB makes 24 regions, while a base of 40 MB
  // would make 2 and leave 8 MB uncommitted.
  for (uint64_t committed = 0; committed + grow <= m_config.baseSize; committed += grow) {
    if (!AddRegion(grow)) {
      m_startupShortage = true;
      break;
    }
  }
  if ((m_config.flags & kMemFlagTracking) != 0) m_tracker = MemoryTracker::Start(*this);

  // Classes must be registered before CreateController can find them by name, and the regions come
  // earlier so that the controllers have granules to draw on.
  RegisterControllerClass(&SystemBlockController::Create, "SBC");
  RegisterControllerClass(&SystemPageController::Create, "SPC");
  m_defaultController = CreateController("SBC", m_config.defaultBlockParameter);
  m_sharedController = CreateController("SPC", m_config.sharedPageParameter);
  // Each slot starts with the default controller, so a thread can allocate before anyone calls
  // SetController. If its creation failed the slots hold null and small requests go to the system.
  for (Slot& slot : m_slots) slot.controller.store(m_defaultController, std::memory_order_release);
  // Alloc and Free work from this copy, so it is filled once the arena and tables are final;
  // neither may be called earlier.
  m_view = FastView{this, m_arenaBase, m_arenaBytes, m_blockGranules, m_ownerControllers, m_slots};
}

MemoryManager::~MemoryManager() {
  t_slotBinding.Forget(this);
  // The controllers go first, because their destructors hand granules back through
  // ReleaseGranules, which needs the ownership tables and the arena.
  delete m_defaultController;
  delete m_sharedController;
  MemoryTracker::Detach(*this);
  delete m_tracker;
  // Unmaps the huge blocks that were never freed.
  for (auto& [address, block] : m_hugeBlocks) platform::ReleaseAddressSpace(reinterpret_cast<void*>(block.mapBase), block.mapSize);
  if (m_owners) {
    for (uint32_t g = 0; g < m_config.arenaGranules; ++g) {
      Ownership* record = m_owners[g].load(std::memory_order_relaxed);
      if (!record) continue;
      // One record is shared by all granules of its run. Clearing every entry before the free
      // keeps the outer loop from meeting the same record again.
      for (uint32_t i = 0; i < record->granuleCount; ++i) {
        m_owners[record->firstGranule + i].store(nullptr);
        m_ownerControllers[record->firstGranule + i].store(nullptr);
        m_blockGranules[record->firstGranule + i].pages.store(nullptr);
      }
      std::free(record);
    }
  }
  if (m_regions) {
    for (uint32_t g = 0; g < m_config.arenaGranules;) {
      Region* region = m_regions[g];
      // A region is also shared by its granules, so the step past it is worked out before the
      // record is freed.
      g = region ? region->firstGranule + region->granuleCount : g + 1;
      std::free(region);
    }
  }
  if (m_arenaBytes) platform::ReleaseAddressSpace(reinterpret_cast<void*>(m_arenaBase), m_arenaBytes);
  std::free(m_regions);
  std::free(m_owners);
  std::free(m_ownerControllers);
}

void MemoryManager::ReportStartup() {
  bool shortage, smallArena, noArena;
  {
    // The facts are copied under the lock and reported after it, because logging and the message
    // box may take long or allocate. The flag lets only the first call report.
    std::lock_guard lock(m_lock);
    if (m_startupReported) return;
    m_startupReported = true;
    shortage = m_startupShortage;
    noArena = m_arenaBytes == 0;
    smallArena = !noArena && m_config.arenaGranules < m_wantedArenaGranules;
  }
  if (noArena) MemoryLog("MemoryManager::MemoryManager: cannot reserve address space for the allocator");
  if (smallArena) {
    MemoryLog("MemoryManager::MemoryManager: address space is limited; the allocator reserved %u MB instead of %u MB",
              m_config.arenaGranules, m_wantedArenaGranules);
  }
  if (!shortage) return;
  char text[160];
  std::snprintf(text, sizeof text,
                "Can't allocate %dMb of memory!\nYou have to increase system page file's size to solve the problem.",
                static_cast<int>(m_config.baseSize >> 20));
  ShowShortage(text, "ERROR: Not enough memory!");
}

void MemoryManager::ShowShortage(const char* text, const char* caption) {
  // Requests the message box makes on this thread then bypass the controllers. The text is built
  // in stack buffers and cut at 255 characters, the caption at 63.
  CalloutScope callout;
  char16_t wideText[256];
  char16_t wideCaption[64];
  const size_t textLength = Widen(text, wideText, std::size(wideText));
  const size_t captionLength = Widen(caption, wideCaption, std::size(wideCaption));
  platform::ShowMessageBox(std::u16string_view(wideText, textLength), std::u16string_view(wideCaption, captionLength),
                           platform::MessageBoxIcon::Error);
}

// ---- Allocation ----

void* MemoryManager::Alloc(size_t size) { return AllocFast(m_view, size); }
void MemoryManager::Free(void* address) { FreeFast(m_view, address); }
const MemoryManager::FastView& MemoryManager::View() const { return m_view; }

void* MemoryManager::AllocRouted(size_t size) {
  // Inside a CalloutScope even a request of 16 bytes gets its own mapping.
  if (size < kHugeBlockLimit && !CalloutScope::Active()) return AllocSmallOrShared(size);
  return AllocHuge(size);
}

void* MemoryManager::AllocSmallOrShared(size_t size) {
  // 0xFFFF bytes still go to the thread's controller, 0x10000 to the shared one.
  if (size >= kSmallBlockLimit) return m_sharedController ? m_sharedController->Alloc(size) : AllocHuge(size);
  const int32_t slot = t_threadSlot;
  // The cast turns a negative index into a large number, so one comparison rejects both -1 and
  // 256. Such a thread is served by the system path.
  if (static_cast<uint32_t>(slot) < uint32_t(kThreadSlotCount)) {
    if (AbstractMemoryController* controller = m_slots[slot].controller.load(std::memory_order_acquire)) {
      return controller->Alloc(size);
    }
  }
  return AllocHuge(size);
}

void* MemoryManager::AllocAligned(size_t size, size_t alignment) {
  // Refuses 0 and anything that is not a power of two: 48 & 47 is 32, 64 & 63 is 0.
  if (alignment == 0 || (alignment & (alignment - 1)) != 0) return nullptr;
  // Blocks of a size class are aligned to their size and pages to 64 KB, so asking for at least
  // the alignment gives an aligned block on both controller routes.
  if (alignment <= kPageSize && !CalloutScope::Active()) {
    // 10 bytes aligned to 4096 become a request for 4096. With an alignment of 64 KB the padded
    // size reaches kSmallBlockLimit and so goes to the shared controller.
    const size_t padded = std::max(size, alignment);
    if (padded < kHugeBlockLimit) return AllocSmallOrShared(padded);
  }
  return AllocHuge(size, alignment);
}

void MemoryManager::FreeUnowned(void* address) {
  // FreeFast ends here when no controller owns the address. Null is accepted silently; an unknown
  // address is logged and left alone.
  if (!address) return;
  if (!FreeHuge(address)) MemoryLog("MemoryManager::Free: %p is not a block of the allocator; ignored", address);
}

size_t MemoryManager::GetBlockSize(const void* address) const {
  if (!address) return 0;
  // Controllers answer for addresses in their granules; other addresses are looked up among the
  // huge blocks, and 0 means not found.
  if (AbstractMemoryController* owner = GetOwner(address)) return owner->GetBlockSize(address);
  return GetHugeSize(address);
}

void* MemoryManager::Realloc(void* address, size_t size) {
  if (!address) return Alloc(size);
  const size_t oldSize = GetBlockSize(address);
  if (oldSize == 0) {
    MemoryLog("MemoryManager::Realloc: %p is not a block of the allocator", address);
    return nullptr;
  }
  // The block moves even when it shrinks: going from 100 to 40 bytes copies 40. If the new block
  // cannot be had, null is returned and the old block stays valid and still belongs to the caller.
  void* moved = Alloc(size);
  if (!moved) return nullptr;
  std::memcpy(moved, address, std::min(oldSize, size));
  Free(address);
  return moved;
}

// ---- System path ----

void* MemoryManager::AllocHuge(size_t size, size_t alignment) {
  const size_t page = platform::SystemPageSize();
  // Rounds up to whole system pages: with 4096-byte pages 5000 becomes 8192, and 0 still takes one
  // page. A size near the top of size_t wraps to a small number, which the next test catches as
  // rounded < size.
  const size_t rounded = size == 0 ? page : (size + page - 1) & ~(page - 1);
  void* block = nullptr;
  if (rounded >= size && size <= (size_t(1) << 47)) {
    std::lock_guard lock(m_lock);
    block = platform::MapCommitted(rounded, alignment);
    if (block) {
      try {
        m_hugeBlocks.emplace(reinterpret_cast<uintptr_t>(block), HugeBlock{reinterpret_cast<uintptr_t>(block), rounded, size});
      } catch (const std::bad_alloc&) {
        // A block without an entry could never be found by FreeHuge, so it is unmapped and the
        // request fails.
        platform::ReleaseAddressSpace(block, rounded);
        block = nullptr;
      }
    }
    if (block && m_tracker && IsTracking()) TrackAlloc(block, size);
  }
  // Shown after the lock is released, so other threads can go on while the message box waits.
  if (!block) {
    char text[96];
    std::snprintf(text, sizeof text, "Can't allocate %zu bytes of memory!", size);
    ShowShortage(text, "ERROR: Can't allocate huge block!");
  }
  return block;
}

bool MemoryManager::FreeHuge(void* address) {
  std::lock_guard lock(m_lock);
  // Only the exact start of a block matches; an address inside one is reported as not found.
  auto it = m_hugeBlocks.find(reinterpret_cast<uintptr_t>(address));
  if (it == m_hugeBlocks.end()) return false;
  if (m_tracker && IsTracking()) TrackFree(address);
  // Unmapping and erasing share one hold of the lock. Otherwise AllocHuge could be given the same
  // address in between, and its emplace would do nothing because the old entry was still there.
  platform::ReleaseAddressSpace(reinterpret_cast<void*>(it->second.mapBase), it->second.mapSize);
  m_hugeBlocks.erase(it);
  return true;
}

size_t MemoryManager::GetHugeSize(const void* address) const {
  std::lock_guard lock(m_lock);
  auto it = m_hugeBlocks.find(reinterpret_cast<uintptr_t>(address));
  // Gives the size that was asked for, not the rounded mapping.
  return it == m_hugeBlocks.end() ? 0 : it->second.size;
}

// ---- Regions and granules ----

bool MemoryManager::AddRegion(uint64_t size) {
  std::lock_guard lock(m_lock);
  // Part of a granule counts as a whole one: 1.5 MB takes 2.
  const uint64_t granules = (size + kGranuleSize - 1) >> kGranuleShift;
  if (granules == 0 || granules > m_nextRegionGranule) return false;
  // In a full arena of 4096 granules the first region of 16 covers 4080 to 4095, the next 4064 to
  // 4079. Regions therefore touch, and a run of granules may cross from one into another.
  const uint32_t first = m_nextRegionGranule - static_cast<uint32_t>(granules);
  if (!platform::CommitAddressSpace(reinterpret_cast<void*>(GranuleAddress(first)), size_t(granules) << kGranuleShift)) {
    return false;
  }
  auto* region = static_cast<Region*>(std::malloc(sizeof(Region)));
  if (!region) {
    // Undoes the commit, so the failure leaves the arena and the marks as they were.
    platform::DecommitAddressSpace(reinterpret_cast<void*>(GranuleAddress(first)), size_t(granules) << kGranuleShift);
    return false;
  }
  *region = Region{GranuleAddress(first), GranuleAddress(first), first, static_cast<uint32_t>(granules)};
  for (uint32_t g = first; g < first + granules; ++g) m_regions[g] = region;
  m_nextRegionGranule = first;
  m_lowestGranule = first;
  return true;
}

void* MemoryManager::ReserveGranules(AbstractMemoryController* controller, uint32_t count) {
  if (!controller || count == 0) return nullptr;
  std::lock_guard lock(m_lock);
  for (;;) {
    uint32_t run = 0;
    // Searches from the top down, so the highest fitting run is taken and the lower granules stay
    // free longest.
    for (int64_t g = int64_t(m_endGranule) - 1; g >= int64_t(m_lowestGranule);) {
      Ownership* record = m_owners[g].load(std::memory_order_relaxed);
      if (record) {
        run = 0;
        // Jumps below the whole owned run in one step.
        g = int64_t(record->firstGranule) - 1;
        continue;
      }
      if (!m_regions[g]) {
        run = 0;
        --g;
        continue;
      }
      // Counting downward makes g the lowest granule of the run when it is long enough: for 3
      // granules free from 4095 down, g is 4093.
      if (++run == count) {
        auto* owned = static_cast<Ownership*>(std::malloc(sizeof(Ownership)));
        if (!owned) return nullptr;
        *owned = Ownership{controller, static_cast<uint32_t>(g), count};
        for (uint32_t i = 0; i < count; ++i) {
          // The controller is stored beside the record so that FreeFast reaches it with one load
          // less.
          m_ownerControllers[g + i].store(controller, std::memory_order_release);
          m_owners[g + i].store(owned, std::memory_order_release);
        }
        return reinterpret_cast<void*>(GranuleAddress(static_cast<uint32_t>(g)));
      }
      --g;
    }
    // No run was long enough, so a region is added and the search starts over. A request longer
    // than one region may need several rounds; each one uses up arena, so the loop ends with a run
    // or with null.
    if (!AddRegion(m_config.growSize)) return nullptr;
  }
}

void MemoryManager::ReleaseGranules(void* address) {
  std::lock_guard lock(m_lock);
  const int32_t granule = GranuleOf(address);
  // GranuleOf gives a negative number outside the arena, which this test also refuses.
  if (granule < int32_t(m_lowestGranule) || granule >= int32_t(m_endGranule)) return;
  Ownership* record = m_owners[granule].load(std::memory_order_relaxed);
  if (!record) return;
  // Any address in the run releases all of it. The granules stay committed and ready for
  // ReserveGranules; clearing pages as well stops FreeFast from finding the former block pages.
  for (uint32_t i = 0; i < record->granuleCount; ++i) {
    m_owners[record->firstGranule + i].store(nullptr, std::memory_order_release);
    m_ownerControllers[record->firstGranule + i].store(nullptr, std::memory_order_release);
    m_blockGranules[record->firstGranule + i].pages.store(nullptr, std::memory_order_release);
  }
  std::free(record);
}

SystemBlockPage* MemoryManager::BlockPageOf(const void* address, SystemBlockController*& owner, uint32_t& offset) const {
  // An address below the arena wraps to a huge offset, so one comparison rejects both sides, and
  // everything when the arena is empty.
  const uintptr_t inArena = reinterpret_cast<uintptr_t>(address) - m_arenaBase;
  if (inArena >= m_arenaBytes) return nullptr;
  const BlockGranule& entry = m_blockGranules[inArena >> kGranuleShift];
  SystemBlockPage* first = entry.pages.load(std::memory_order_acquire);
  if (!first) return nullptr;
  // The relaxed load is enough after the acquire load of pages, provided that whoever fills the
  // entry stores owner before pages.
  owner = entry.owner.load(std::memory_order_relaxed);
  offset = static_cast<uint32_t>(inArena & (kPageSize - 1));
  // Offset 0x123456 lies in granule 1, page 2, at 0x3456 within the page.
  return first + ((inArena >> kPageShift) & (kPagesPerGranule - 1));
}

// ---- Thread slots and controllers ----

int32_t MemoryManager::NextThreadSlot() {
  int32_t slot = -1;
  {
    std::lock_guard lock(m_lock);
    for (size_t word = 0; word < std::size(m_releasedSlots) && slot < 0; ++word) {
      if (m_releasedSlots[word] != 0) {
        // Released slots are reused first, the lowest number first: bit 3 of word 1 is slot 67.
        const int bit = std::countr_zero(m_releasedSlots[word]);
        m_releasedSlots[word] &= ~(uint64_t(1) << bit);
        slot = int32_t(word * 64 + bit);
      }
    }
    // Fresh numbers may pass the last slot. ReleaseThreadSlot ignores those, so they are not
    // reused.
    if (slot < 0) slot = m_nextThreadSlot < INT32_MAX ? m_nextThreadSlot++ : INT32_MAX;
  }
  // Done outside the lock, as Bind may return a slot to another manager and take that manager's
  // lock. The thread's own index is not changed here; that is SetThreadControllerIndex's task.
  t_slotBinding.Bind(this, slot);
  return slot;
}

void MemoryManager::ReleaseThreadSlot(int32_t slot) {
  if (slot < 0 || slot >= kThreadSlotCount) return;
  std::lock_guard lock(m_lock);
  // The next thread of this slot starts from the default controller, not from the one the ended
  // thread installed (whose owner may delete it once that thread is gone).
  m_slots[slot].controller.store(m_defaultController, std::memory_order_release);
  // Slot 70 is bit 6 of word 1. The bit is set after the controller is reset, under the same lock,
  // so the next taker finds the default in place.
  m_releasedSlots[slot / 64] |= uint64_t(1) << (slot % 64);
}

void MemoryManager::SetThreadControllerIndex(int32_t slot) { t_threadSlot = slot; }
int32_t MemoryManager::GetThreadControllerIndex() { return t_threadSlot; }

AbstractMemoryController* MemoryManager::GetController(int32_t slot) const {
  if (slot < 0 || slot >= kThreadSlotCount) return nullptr;
  return m_slots[slot].controller.load(std::memory_order_acquire);
}

bool MemoryManager::SetController(AbstractMemoryController* controller, int32_t slot) {
  if (!controller || slot < 0 || slot >= kThreadSlotCount) {
    MemoryLog("MemoryManager::SetController: refused controller %p for slot %d", static_cast<void*>(controller), slot);
    return false;
  }
  std::lock_guard lock(m_lock);
  // The replaced controller is not deleted. The manager deletes just its default and shared
  // controllers, so one installed here remains its creator's to delete.
  m_slots[slot].controller.store(controller, std::memory_order_release);
  return true;
}

bool MemoryManager::RegisterControllerClass(MemoryControllerFactory factory, const char* name) {
  const char* refusal = nullptr;
  // Null is tested before strlen, and the length must leave room for the terminator, which is what
  // lets strcpy below fit.
  if (!factory || !name || std::strlen(name) >= sizeof(ControllerClass::name)) {
    refusal = "no factory or an unusable name";
  } else {
    std::lock_guard lock(m_lock);
    for (uint32_t i = 0; i < m_classCount && !refusal; ++i) {
      if (std::strcmp(m_classes[i].name, name) == 0) refusal = "the name is registered already";
    }
    if (!refusal && m_classCount == std::size(m_classes)) refusal = "the class table is full";
    if (!refusal) {
      ControllerClass& entry = m_classes[m_classCount++];
      std::strcpy(entry.name, name);
      entry.factory = factory;
      return true;
    }
  }
  // The refusal is kept until here so that it is logged without the lock.
  MemoryLog("MemoryManager::RegisterControllerClass: class \"%s\" refused: %s", name ? name : "(null)", refusal);
  return false;
}

AbstractMemoryController* MemoryManager::CreateController(const char* name, const char* parameter) {
  if (name) {
    std::lock_guard lock(m_lock);
    for (uint32_t i = 0; i < m_classCount; ++i) {
      // The factory runs with m_lock held and may reserve granules on this thread. The caller owns
      // the controller it returns.
      if (std::strcmp(m_classes[i].name, name) == 0) return m_classes[i].factory(*this, parameter ? parameter : "");
    }
  }
  MemoryLog("MemoryManager::CreateController: no controller class \"%s\"", name ? name : "(null)");
  return nullptr;
}

AbstractMemoryController* MemoryManager::GetOwner(const void* address) const {
  const int32_t granule = GranuleOf(address);
  if (granule < 0) return nullptr;
  Ownership* record = m_owners[granule].load(std::memory_order_acquire);
  return record ? record->controller : nullptr;
}

// ---- Diagnostics ----

size_t MemoryManager::Report(char* buffer, size_t capacity) const {
  if (!buffer || capacity == 0) return 0;
  size_t used = 0;
  buffer[0] = '\0';
  // Copies what still fits and keeps the buffer terminated; once it is full, later lines add
  // nothing.
  auto append = [&](const char* line) {
    const size_t room = capacity - 1 - used;
    const size_t n = std::min(std::strlen(line), room);
    std::memcpy(buffer + used, line, n);
    used += n;
    buffer[used] = '\0';
  };
  char line[256];
  std::lock_guard lock(m_lock);

  // Lives on the C heap, so the list does not allocate from the manager being reported. It makes a
  // controller with several runs appear once.
  std::vector<AbstractMemoryController*, MallocAllocator<AbstractMemoryController*>> listed;
  uint32_t ownedGranules = 0;
  for (uint32_t g = m_lowestGranule; g < m_endGranule; ++g) {
    Ownership* record = m_owners[g].load(std::memory_order_relaxed);
    if (!record) continue;
    ++ownedGranules;
    AbstractMemoryController* controller = record->controller;
    if (std::find(listed.begin(), listed.end(), controller) != listed.end()) continue;
    listed.push_back(controller);
    // Shows the lowest slot that uses the controller, or 256 when none does, as with a shared
    // controller that was never put in a slot.
    int slot = kThreadSlotCount;
    for (int i = 0; i < kThreadSlotCount; ++i) {
      if (m_slots[i].controller.load(std::memory_order_relaxed) == controller) {
        slot = i;
        break;
      }
    }
    const uint64_t bytes = controller->GetAllocatedBytes();
    std::snprintf(line, sizeof line, "[%s:%d] : zAll:%uMb zAllocated:%llu(%.2fMB)\n", controller->GetName(), slot,
                  controller->GetTotalMb(), static_cast<unsigned long long>(bytes), double(bytes) / double(1 << 20));
    append(line);
  }

  uint32_t regionNumber = 0;
  uint32_t regionGranules = 0;
  for (uint32_t g = m_lowestGranule; g < m_endGranule;) {
    const Region* region = m_regions[g];
    if (!region) {
      ++g;
      continue;
    }
    ++regionNumber;
    // Sums granules, so RegionCount in the last line is in MB: 24 regions of 16 granules give 384.
    regionGranules += region->granuleCount;
    std::snprintf(line, sizeof line, "[Region#%02u] : BaseAddr=0x%08llX StartAddr=0x%08llX EndAddr=0x%08llX RegionCount=%u\n",
                  regionNumber, static_cast<unsigned long long>(region->base), static_cast<unsigned long long>(region->start),
                  static_cast<unsigned long long>(region->start + (uint64_t(region->granuleCount) << kGranuleShift)),
                  region->granuleCount);
    append(line);
    g = region->firstGranule + region->granuleCount;
  }

  std::snprintf(line, sizeof line, "BaseSize = %lluMb, GrowSize = %lluMb, RegionCount = %u, Allocated = %uMb\n",
                static_cast<unsigned long long>(m_config.baseSize >> 20),
                static_cast<unsigned long long>(m_config.growSize >> 20), regionGranules, ownedGranules);
  append(line);
  return used;
}

void MemoryManager::SetFlags(uint32_t set, uint32_t clear) {
  std::lock_guard lock(m_lock);
  // A bit given in both arguments ends up cleared. The lock keeps two callers from losing each
  // other's change between the load and the store.
  m_flags.store((m_flags.load(std::memory_order_relaxed) | set) & ~clear, std::memory_order_relaxed);
}

uint8_t MemoryManager::TagOfSlot(int32_t slot) const {
  const uint8_t tag = slot >= 0 && slot < kThreadSlotCount ? m_slots[slot].tag : 0;
  // Tag 0 means the slot has none, and the global tag stands in, as it does for an index outside
  // the table.
  return tag != 0 ? tag : m_globalTag;
}

void MemoryManager::TrackAlloc(const void* address, size_t size) {
  std::lock_guard lock(m_lock);
  // Tested again under the lock, since tracking may have been switched off after the caller
  // looked.
  if (m_tracker && IsTracking()) {
    const int32_t slot = t_threadSlot;
    m_tracker->RecordAlloc(address, size, slot, TagOfSlot(slot));
  }
}

void MemoryManager::TrackFree(const void* address) {
  // FreeHuge already holds this lock when it calls, and records the free before the block is
  // unmapped.
  std::lock_guard lock(m_lock);
  if (m_tracker && IsTracking()) {
    const int32_t slot = t_threadSlot;
    m_tracker->RecordFree(address, slot, TagOfSlot(slot));
  }
}

}  // namespace kv
