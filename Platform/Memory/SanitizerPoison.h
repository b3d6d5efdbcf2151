#pragma once
// Marking memory an allocator of our own keeps but does not lend (a pool's free blocks) for the
// address sanitizer, so that a use after release is still reported. Without the sanitizer every
// call does nothing and IsPoisoned answers false.
// Rules: any thread; the ranges are the caller's.
#include <cstddef>

namespace platform {

void PoisonMemory(const void* begin, size_t size);
void UnpoisonMemory(const void* begin, size_t size);
// The sanitizer would report an access to `address`.
bool IsPoisoned(const void* address);

}  // namespace platform
