#pragma once
// crv::PrefetchLines: asks for every cache line an object's bytes [begin, end) touch, so that a
// walk over objects that lie apart can start their reads before it needs them. A hint only: no
// result depends on it.
// Always inlined: g++ 12 takes a function that does nothing but prefetch for one without effects
// and drops the calls to it, so a helper left out of line would silently prefetch nothing.
#include <cstdint>

namespace crv {

[[gnu::always_inline]] inline void PrefetchLines(const void* begin, const void* end) {
  constexpr uintptr_t kLine = 64;
  const uintptr_t last = reinterpret_cast<uintptr_t>(end) - 1;
  for (uintptr_t at = reinterpret_cast<uintptr_t>(begin) & ~(kLine - 1); at <= last; at += kLine) {
    __builtin_prefetch(reinterpret_cast<const void*>(at));
  }
}

}  // namespace crv
