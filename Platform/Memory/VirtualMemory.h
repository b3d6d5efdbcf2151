#pragma once
// Virtual memory in the shapes the program's allocator needs: reserve address space without
// backing it, commit and decommit parts of a reservation, and map whole blocks for large requests.
// Rules: every call is thread-safe and allocates nothing (the allocator calls them under its own
// locks); failures return null or false and leave the address space as it was.
#include <cstddef>
#include <cstdint>

namespace platform {

// The system's page size in bytes (a power of two).
size_t SystemPageSize();

// Reserves size bytes of address space aligned to alignment (a power of two, at least the page
// size), inaccessible and without backing store. Null on failure.
void* ReserveAddressSpace(size_t size, size_t alignment);

// Makes [address, address + size) of a reservation readable and writable. Both ends must be page
// aligned. False on failure (nothing changed).
bool CommitAddressSpace(void* address, size_t size);

// Gives the backing of a committed range back to the system and makes it inaccessible again.
bool DecommitAddressSpace(void* address, size_t size);

// Releases a reservation (or any part of it) made by ReserveAddressSpace or MapCommitted.
bool ReleaseAddressSpace(void* address, size_t size);

// Reserves and commits size bytes anywhere, readable and writable, aligned to alignment (a power
// of two; the page size when smaller). Null on failure.
void* MapCommitted(size_t size, size_t alignment);

// Asks the system to back [address, address + size) of a committed mapping with large pages where
// it can, so that a big table read at random costs fewer address-translation misses. Advice only:
// false when the system declines; the memory stays usable either way. Both ends page aligned.
bool AdviseLargePages(void* address, size_t size);

// The size of one large page (the alignment that lets AdviseLargePages take effect); 0 when the
// system has none.
size_t LargePageSize();

}  // namespace platform
