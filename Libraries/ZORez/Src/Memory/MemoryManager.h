#pragma once
// The program's allocator: one arena of address space, handed out in 1 MB granules to memory
// controllers, which carve blocks out of them.
//
// Routing by requested size n: below 64 KB the controller of the calling thread's slot, from 64 KB
// to 512 KB - 1 the shared page controller, from 512 KB on (and for a thread without a usable
// slot) the system path. Blocks carry no header: the owner of an address is found from the
// granule's ownership record, so any thread may release any block.
//
// Rules:
// - Thread-safe. Lock order: a controller's lock, then the manager lock (recursive).
// - The manager's bookkeeping lives on the C heap; nothing here allocates through the manager.
// - Failures return null/false; memory shortages show the error message boxes and return null.
// - A manager must outlive every thread bound to one of its slots (the process-wide one is never
//   destroyed; tests make their own and destroy them after joining their threads).
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>

#include "zorez/Memory/AbstractMemoryController.h"
#include "zorez/Memory/MallocAllocated.h"
#include "zorez/Memory/MemoryConfig.h"
#include "zorez/Memory/MemoryLog.h"

namespace kv {

class MemoryTracker;
struct SystemBlockPage;
class SystemBlockController;

// The calling thread's slot number, shared by every manager of the process (0 until set).
extern constinit thread_local int32_t t_threadSlot;

class MemoryManager : public MallocAllocated {
 public:
  // Reserves the arena, commits the base regions, registers "SBC" and "SPC", creates the default
  // block controller and the shared page controller and puts the default one into every slot.
  // A shortage of base regions or address space is noted and reported by ReportStartup.
  explicit MemoryManager(const MemoryConfig& config = MemoryConfig());
  // Destroys the controllers this manager made and releases the arena (tests only).
  ~MemoryManager();
  MemoryManager(const MemoryManager&) = delete;
  MemoryManager& operator=(const MemoryManager&) = delete;

  // Once, after construction: logs a smaller arena than configured and shows the message box for
  // base regions that could not be committed. No-op when there was nothing to report.
  void ReportStartup();

  // ---- Allocation, any thread ----
  // A block routed by size; null on failure. Zero bytes gives a distinct 16-byte block.
  void* Alloc(size_t size);
  // As Alloc, aligned to alignment (a power of two); null on failure.
  void* AllocAligned(size_t size, size_t alignment);
  // Releases a block of any route; null does nothing; an unknown address is logged and ignored.
  void Free(void* address);

  // What the inline paths of Alloc and Free read, set when the manager is made and never changed
  // after: the process-wide entry points keep a copy at a fixed address, so that they reach the
  // tables without first loading the manager's address.
  struct FastView;
  const FastView& View() const;
  // Alloc and Free of view's manager with their common paths inline: a small block from a block
  // controller, taken and released without a call. Defined in AllocatorFastPath.h, for the
  // allocator's entry points.
  static inline void* AllocFast(const FastView& view, size_t size);
  static inline void FreeFast(const FastView& view, void* address);
  // Size of the block at address for any route; 0 for an address the allocator did not hand out.
  size_t GetBlockSize(const void* address) const;
  // Moves a block to a new size, keeping min(old, new) bytes; null address allocates. On failure
  // returns null and leaves the old block valid.
  void* Realloc(void* address, size_t size);

  // ---- System path ----
  // Maps size bytes (at least page aligned) and records their size; shows
  // "Can't allocate %d bytes of memory!" and returns null on failure.
  void* AllocHuge(size_t size, size_t alignment = 0);
  // Unmaps a block of the system path; false (nothing changed) when address is not one.
  bool FreeHuge(void* address);
  // Recorded size of a system-path block; 0 when address is not one.
  size_t GetHugeSize(const void* address) const;

  // ---- Regions and granules ----
  // Commits a region of size bytes directly below the lowest one; false when the arena is full or
  // the system refuses.
  bool AddRegion(uint64_t size);
  // Takes a run of count free granules for the controller, from the top downward, growing by one
  // region when no run is free. Returns the run's base or null.
  void* ReserveGranules(AbstractMemoryController* controller, uint32_t count);
  // Gives back the run of granules that starts in address's granule (and forgets its block
  // pages).
  void ReleaseGranules(void* address);
  // A block controller enters the records of a granule's 16 pages (in a row) once it holds the
  // granule, before it hands out any of their blocks.
  void SetBlockPages(int32_t granule, SystemBlockController* owner, SystemBlockPage* firstPage) {
    m_blockGranules[granule].owner.store(owner, std::memory_order_relaxed);
    m_blockGranules[granule].pages.store(firstPage, std::memory_order_release);
  }
  // The record of the page that holds address when a block controller holds its granule (in use
  // or not), that controller, and offset, the address's offset in the page; null otherwise.
  SystemBlockPage* BlockPageOf(const void* address, SystemBlockController*& owner, uint32_t& offset) const;
  // The arena's granule index of address, or -1 outside the arena.
  int32_t GranuleOf(const void* address) const {
    const uintptr_t offset = reinterpret_cast<uintptr_t>(address) - m_arenaBase;
    return offset < m_arenaBytes ? int32_t(offset >> kGranuleShift) : -1;
  }
  uint32_t ArenaGranules() const { return m_config.arenaGranules; }
  // The address of an arena granule (the arena's base for 0).
  void* GranuleAddressOf(uint32_t granule) const { return reinterpret_cast<void*>(GranuleAddress(granule)); }
  // Bytes of the arena; 0 when no address space could be reserved.
  size_t ArenaBytes() const { return m_arenaBytes; }

  // ---- Thread slots and controllers ----
  // The next slot number: the lowest slot given back by an ended thread, else the counter
  // (0 first). The calling thread owns the slot until it ends or takes another one; a slot given
  // back gets the default controller again.
  int32_t NextThreadSlot();
  // The calling thread's slot number (0 until set); shared by every manager of the process.
  static void SetThreadControllerIndex(int32_t slot);
  static int32_t GetThreadControllerIndex();
  // The slot's controller; null for a slot outside 0..255.
  AbstractMemoryController* GetController(int32_t slot) const;
  // Installs a controller into a slot; false for null or a slot outside 0..255.
  bool SetController(AbstractMemoryController* controller, int32_t slot);
  // Adds a controller class; false when the name is taken (the first stays).
  bool RegisterControllerClass(MemoryControllerFactory factory, const char* name);
  // A new controller of the named class; null when the class is unknown or creation fails.
  // The caller owns it (delete returns its granules).
  AbstractMemoryController* CreateController(const char* name, const char* parameter);
  AbstractMemoryController* GetDefaultController() const { return m_defaultController; }
  AbstractMemoryController* GetSharedController() const { return m_sharedController; }
  // The controller that owns address's granule, or null.
  AbstractMemoryController* GetOwner(const void* address) const;

  // ---- Diagnostics ----
  // Writes the allocator report into buffer (at most capacity - 1 characters, terminated);
  // returns the characters written.
  size_t Report(char* buffer, size_t capacity) const;
  // True while tracking records are written (tracking flag and run-time flag both set).
  bool IsTracking() const {
    const uint32_t f = m_flags.load(std::memory_order_relaxed);
    return (f & (kMemFlagTracking | kMemFlagTrackingActive)) == (kMemFlagTracking | kMemFlagTrackingActive);
  }
  // Sets or clears flag bits at run time (the tracking switch).
  void SetFlags(uint32_t set, uint32_t clear);
  uint32_t Flags() const { return m_flags.load(std::memory_order_relaxed); }
  // Records an allocation or release with the tracker, under the manager lock.
  void TrackAlloc(const void* address, size_t size);
  void TrackFree(const void* address);
  // The tracker, or null while tracking is off.
  MemoryTracker* Tracker() const { return m_tracker; }

  // Shows a shortage message box with the error icon. Allocations made while it runs on this
  // thread take the system path, so a full controller cannot recurse into itself.
  void ShowShortage(const char* text, const char* caption);

  const MemoryConfig& Config() const { return m_config; }

 private:
  // Under m_lock: the tracking tag of a thread slot's allocations, the global tag when the slot
  // has none of its own.
  uint8_t TagOfSlot(int32_t slot) const;

  struct Region {
    uintptr_t base;
    uintptr_t start;
    uint32_t firstGranule;
    uint32_t granuleCount;
  };
  struct Ownership {
    AbstractMemoryController* controller;
    uint32_t firstGranule;
    uint32_t granuleCount;
  };
  struct HugeBlock {
    uintptr_t mapBase;   // what was mapped (may lie below the block when aligned)
    size_t mapSize;
    size_t size;         // what was asked for
  };
  struct ControllerClass {
    char name[16];
    MemoryControllerFactory factory;
  };
  struct Slot {
    std::atomic<AbstractMemoryController*> controller{nullptr};
    uint8_t tag = 0;
  };
  friend class ThreadSlotBinding;

  void ReleaseThreadSlot(int32_t slot);
  // Alloc's routes other than a small block from the thread's slot controller.
  void* AllocRouted(size_t size);
  void* AllocSmallOrShared(size_t size);
  // Free of an address that no controller owns: null, the system path, or not a block.
  void FreeUnowned(void* address);
  uintptr_t GranuleAddress(uint32_t granule) const { return m_arenaBase + (uintptr_t(granule) << kGranuleShift); }

  MemoryConfig m_config;
  std::atomic<uint32_t> m_flags;
  uintptr_t m_arenaBase = 0;
  size_t m_arenaBytes = 0;
  uint32_t m_nextRegionGranule = 0;  // lowest granule of all regions (arena end while none)
  uint32_t m_lowestGranule = 0;
  uint32_t m_endGranule = 0;
  Region** m_regions = nullptr;                      // granule -> region
  std::atomic<Ownership*>* m_owners = nullptr;       // granule -> ownership
  // granule -> the ownership's controller, kept with m_owners: a release finds its controller
  // one load sooner than through the record.
  std::atomic<AbstractMemoryController*>* m_ownerControllers = nullptr;
  // granule -> its block controller and the record of its first page (pages null for granules of
  // no block controller): a release finds its page and controller side by side, in the manager.
  struct BlockGranule {
    std::atomic<SystemBlockController*> owner{nullptr};
    std::atomic<SystemBlockPage*> pages{nullptr};
  };
  BlockGranule m_blockGranules[kMaxGranules];

 public:
  struct FastView {
    MemoryManager* manager = nullptr;
    uintptr_t arenaBase = 0;
    size_t arenaBytes = 0;
    const BlockGranule* blockGranules = nullptr;
    const std::atomic<AbstractMemoryController*>* ownerControllers = nullptr;
    const Slot* slots = nullptr;
  };

 private:
  ControllerClass m_classes[8] = {};
  uint32_t m_classCount = 0;
  AbstractMemoryController* m_defaultController = nullptr;
  AbstractMemoryController* m_sharedController = nullptr;
  uint8_t m_globalTag = 0;
  int32_t m_nextThreadSlot = 0;
  uint64_t m_releasedSlots[kThreadSlotCount / 64] = {};
  Slot m_slots[kThreadSlotCount];
  FastView m_view;
  std::map<uintptr_t, HugeBlock, std::less<uintptr_t>, MallocAllocator<std::pair<const uintptr_t, HugeBlock>>>
      m_hugeBlocks;
  MemoryTracker* m_tracker = nullptr;
  bool m_startupShortage = false;
  bool m_startupReported = false;
  uint32_t m_wantedArenaGranules = 0;
  mutable std::recursive_mutex m_lock;
};

}  // namespace kv
