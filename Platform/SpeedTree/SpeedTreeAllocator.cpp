/*
 * Puts a hidden header in front of each block it hands out, taking the memory from the installed
 * allocator or, without one, from aligned operator new. Release steps back to that header and
 * follows the pointer kept there, not the allocator installed at that moment.
 */
#include "platform/SpeedTree/SpeedTreeAllocator.h"

#include <cstdint>

namespace platform::speedtree {
namespace {

// Each block starts with a header that names its allocator; the caller's bytes follow it, so they
// keep the header's 16-byte alignment.
struct alignas(16) Header {
  CSpeedTreeAllocator* allocator;
};
static_assert(sizeof(Header) == 16);

CSpeedTreeAllocator*& Installed() {
  static CSpeedTreeAllocator* allocator = nullptr;
  return allocator;
}

}  // namespace

CSpeedTreeAllocator* InstalledAllocator() { return Installed(); }
void InstallAllocator(CSpeedTreeAllocator* allocator) { Installed() = allocator; }

void* Allocate(size_t size) {
  // Keeps the sum below from wrapping: a size of SIZE_MAX would otherwise ask for 15 bytes, fewer
  // than the header needs.
  if (size > SIZE_MAX - sizeof(Header)) throw std::bad_alloc();
  CSpeedTreeAllocator* allocator = Installed();
  void* raw = allocator != nullptr ? allocator->Alloc(size + sizeof(Header), alignof(Header))
                                   : ::operator new(size + sizeof(Header), std::align_val_t(alignof(Header)));
  if (raw == nullptr) throw std::bad_alloc();
  auto* header = static_cast<Header*>(raw);
  header->allocator = allocator;
  return header + 1;
}

void Release(void* block) {
  if (block == nullptr) return;
  Header* header = static_cast<Header*>(block) - 1;
  if (header->allocator != nullptr) {
    header->allocator->Free(header);
  } else {
    ::operator delete(header, std::align_val_t(alignof(Header)));
  }
}

}  // namespace platform::speedtree
