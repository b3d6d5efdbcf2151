#pragma once
// The frame walks and recomputes trees of nodes cold, one node after another through pointers.
// Asking for the children's memory before descending lets their cache misses overlap instead of
// following one another. A hint only: no result depends on it.
// Every function here is always inlined: g++ 12 takes a function that does nothing but prefetch
// for one without effects and drops the calls to it (its mod-ref analysis), so a prefetching
// helper the optimiser leaves out of line would silently prefetch nothing.
#include <cstddef>
#include <vector>

#include "engine/Core/Pointer.h"

namespace crv {

inline constexpr size_t kCacheLine = 64;

// Asks for the first bytes of every child (rounded up to whole cache lines).
template <class Node>
[[gnu::always_inline]] inline void prefetchChildren(const std::vector<Pointer<Node>>& children, size_t bytes) {
  for (const Pointer<Node>& child : children) {
    const char* at = reinterpret_cast<const char*>(child.get());
    for (size_t offset = 0; offset < bytes; offset += kCacheLine) __builtin_prefetch(at + offset);
  }
}

}  // namespace crv
