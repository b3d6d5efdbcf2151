#pragma once
// A memory controller carves blocks out of the granules it takes from the MemoryManager.
// Rules: Alloc, Free and GetBlockSize may be called from any thread (each controller has its own
// lock); a block may be released by any thread. GetName, GetTotalMb and GetAllocatedBytes take no
// lock and may be read while other threads allocate. Controllers live on the C heap.
#include <cstddef>
#include <cstdint>

#include "zorez/Memory/MallocAllocated.h"

namespace kv {

class MemoryManager;

class AbstractMemoryController : public MallocAllocated {
 public:
  AbstractMemoryController() = default;
  // blockController: the controller is a SystemBlockController (the allocator's entry points
  // then call its inline paths rather than the virtual ones).
  explicit AbstractMemoryController(bool blockController) : m_blockController(blockController) {}
  AbstractMemoryController(const AbstractMemoryController&) = delete;
  AbstractMemoryController& operator=(const AbstractMemoryController&) = delete;
  // Returns every granule to the manager.
  virtual ~AbstractMemoryController() = default;

  // A block of at least size bytes, or null (too large or too small for this controller, or the
  // memory is short; a shortage shows a message box).
  virtual void* Alloc(size_t size) = 0;
  // Releases a block; an address that is not an allocated block of this controller is ignored.
  virtual void Free(void* address) = 0;
  // The class name the controller was registered under ("SBC", "SPC").
  virtual const char* GetName() const = 0;
  // Megabytes of granules held.
  virtual uint32_t GetTotalMb() const = 0;
  // Bytes handed out and not yet released, counted in whole blocks or pages.
  virtual uint64_t GetAllocatedBytes() const = 0;
  // Size of the block that holds the address; 0 when this controller does not hand it out.
  virtual size_t GetBlockSize(const void* address) const = 0;

  bool IsBlockController() const { return m_blockController; }

 private:
  const bool m_blockController = false;
};

// Creates a controller of a registered class from its parameter text; null on failure.
using MemoryControllerFactory = AbstractMemoryController* (*)(MemoryManager& manager, const char* parameter);

}  // namespace kv
