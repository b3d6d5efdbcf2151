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
  boundedSequence(ar, elements, kv::TypeNameOf<std::list<T>>(), kv::Chunk::TypeCrossValue,
                  [&](T& element) { identified(ar, element); });
}

}  // namespace crv::archive
