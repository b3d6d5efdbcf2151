#pragma once
// A list whose elements others refer to (the clip sets of a track collection): an embedded value
// of the list's type holding the count as uint32, then each element as an identified value, so a
// reference saved anywhere in the archive comes back as the element's address. A load empties the
// list, then appends one default element per stored one and reads it in place: list elements never
// move, so every id bound to one stays valid.
// Rules: archive work, one thread at a time.
#include <cstdint>
#include <list>

#include "engine/Archive/EngineArchive.h"

namespace crv::archive {

template <class T>
void identifiedList(kv::Archive& ar, std::list<T>& elements) {
  if (ar.Failed()) return;
  kv::Detail::ValueNode(ar, &elements, kv::TypeNameOf<std::list<T>>(), [&] {
    uint32_t count = static_cast<uint32_t>(elements.size());
    if (!kv::Detail::ContainerCount(ar, count, ar.MinItemBytes(kv::Chunk::TypeCrossValue, 0))) return;
    if (ar.IsSaving()) {
      for (T& element : elements) {
        if (ar.Failed()) return;
        identified(ar, element);
      }
      return;
    }
    elements.clear();
    for (uint32_t i = 0; i < count && !ar.Failed(); ++i) {
      elements.emplace_back();
      identified(ar, elements.back());
    }
  });
}

}  // namespace crv::archive
