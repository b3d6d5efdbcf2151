#pragma once
// A vector or list of crv::Pointer<T> (a node's children and geometry, an item's trees, the
// controllers of the scene): an embedded value of the container holding the count as uint32, then
// each element as a crv::Pointer value (one cross reference). A load empties the container,
// bounds the count by the bytes left, sizes a vector at once (so a reference waiting for a target
// read later waits in its final place) and reads every element in place.
// Rules: archive work, one thread at a time.
#include <cstdint>

#include "engine/Archive/EngineArchive.h"

namespace crv::archive {

template <class Sequence>
void pointerSequence(kv::Archive& ar, Sequence& elements) {
  if (ar.Failed()) return;
  kv::Detail::ValueNode(ar, &elements, nullptr, [&] {
    uint32_t count = static_cast<uint32_t>(elements.size());
    if (!kv::Detail::ContainerCount(ar, count, ar.MinItemBytes(kv::Chunk::TypeValueClass, 0))) return;
    if (ar.IsLoading()) {
      elements.clear();
      elements.resize(count);
    }
    for (auto& element : elements) {
      if (ar.Failed()) return;
      pointer(ar, element);
    }
  });
}

}  // namespace crv::archive
