#pragma once
// crv::PrefetchLines: asks for every cache line an object's bytes [begin, end) touch, so that a
// walk over objects that lie apart can start their reads before it needs them. A hint only: no
// result depends on it.
// Always inlined: g++ 12 takes a function that does nothing but prefetch for one without effects
// and drops the calls to it, so a helper left out of line would silently prefetch nothing.
// The lines are asked for one line's length apart from the start, then once more for the last
// byte: the count depends on the span's length only, not on where the object starts, so a span
// of a member's end from the object's start (a constant) becomes a few fixed prefetches instead of
// a loop over the lines the alignment gives.
#include <cstddef>

namespace crv {

[[gnu::always_inline]] inline void PrefetchLines(const void* begin, const void* end) {
  constexpr ptrdiff_t kLine = 64;
  const char* const first = static_cast<const char*>(begin);
  const ptrdiff_t length = static_cast<const char*>(end) - first;
  if (length <= 0) return;
#pragma GCC unroll 16
  for (ptrdiff_t at = 0; at < length - 1; at += kLine) __builtin_prefetch(first + at);
  __builtin_prefetch(first + length - 1);
}

}  // namespace crv
