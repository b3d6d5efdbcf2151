#pragma once
// A fixed array value whose elements are not plain values (crv::Pointer slots, nested arrays):
// the same node, count and surplus rule as archive::fixedArray, with each element archived by the
// caller's function of its index.
//
//   archive::fixedArrayOf(ar, this, kStages, [&](int32_t i) { archive::pointer(ar, m_textures[i]); });
//
// Rules: archive work, one thread at a time.
#include <cstdint>

#include "engine/Archive/EngineArchive.h"

namespace crv::archive {

// `address` is the array's (the node's identity); `element(i)` archives element i. A load reads
// the stored count, at most n elements and skips any surplus; a count the bytes left cannot hold
// fails the archive.
template <class Element>
void fixedArrayOf(kv::Archive& ar, void* address, int32_t n, Element element) {
  if (ar.Failed()) return;
  kv::Detail::ValueNode(ar, address, nullptr, [&] {
    if (ar.IsSaving()) {
      ar.Unnamed(n);
      for (int32_t i = 0; i < n && !ar.Failed(); ++i) element(i);
      return;
    }
    int32_t stored = 0;
    ar.Unnamed(stored);
    if (ar.Failed() || stored <= 0) return;
    if (!ar.CheckCount(static_cast<uint32_t>(stored), ar.MinItemBytes(kv::Chunk::TypeValueClass, 0), "fixed array")) {
      return;
    }
    const int32_t kept = stored < n ? stored : n;
    for (int32_t i = 0; i < kept && !ar.Failed(); ++i) element(i);
    for (int32_t i = kept; i < stored && !ar.Failed(); ++i) ar.Skip();
  });
}

}  // namespace crv::archive
