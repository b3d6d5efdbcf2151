/*
 * Passes ranges on to the address sanitizer's interface; the build switch sits inside the function
 * bodies, so callers use the same signatures with or without the sanitizer and need no
 * conditionals of their own.
 */
#include "platform/Memory/SanitizerPoison.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace platform {

void PoisonMemory([[maybe_unused]] const void* begin, [[maybe_unused]] size_t size) {
#if defined(__SANITIZE_ADDRESS__)
  ASAN_POISON_MEMORY_REGION(begin, size);
#endif
}

void UnpoisonMemory([[maybe_unused]] const void* begin, [[maybe_unused]] size_t size) {
#if defined(__SANITIZE_ADDRESS__)
  ASAN_UNPOISON_MEMORY_REGION(begin, size);
#endif
}

bool IsPoisoned([[maybe_unused]] const void* address) {
#if defined(__SANITIZE_ADDRESS__)
  return __asan_address_is_poisoned(address) != 0;
#else
  return false;
#endif
}

}  // namespace platform
