#pragma once
// A vector or list of crv::Pointer<T> (a node's children and geometry, an item's trees, the
// controllers of the scene): an embedded value of the container holding the count as uint32, then
// each element as a crv::Pointer value (one cross reference): an archive::boundedSequence. A load
// empties the container, bounds the count by the bytes left, sizes a vector at once (so a reference
// waiting for a target read later waits in its final place) and reads every element in place.
// Rules: archive work, one thread at a time.
#include <cstdint>

#include "engine/Archive/EngineArchive.h"
#include "zorez/Archive/CrossObject.h"

namespace crv::archive {
namespace detail {

// Loading one cross reference (kind 15) that may not wait for its own object: a back-reference
// to an object not read yet leaves the element null at once instead of waiting to be filled in,
// so that the owner may drop null elements (a waiting element would be filled in after the
// sequence changed). An object written in full here reads its own content as usual (the
// archive's switch does not reach inside it).
template <class T, class Access>
void loadCrossReferenceNow(kv::Archive& ar, typename Access::Var& element) {
  Access::Set(element, nullptr);
  ar.BlockWaiting(true);
  kv::Detail::SerializeCrossObject<T, Access>(ar, element);
  ar.BlockWaiting(false);
}

template <class T>
void loadElementNow(kv::Archive& ar, Pointer<T>& element) {
  if (ar.Failed()) return;
  element = nullptr;
  kv::Detail::ValueNode(ar, &element, nullptr, [&] { loadCrossReferenceNow<T, PointerAccess<T>>(ar, element); });
}

}  // namespace detail

template <class Sequence>
void pointerSequence(kv::Archive& ar, Sequence& elements) {
  boundedSequence(ar, elements, nullptr, kv::Chunk::TypeValueClass, [&](auto& element) { pointer(ar, element); });
}

// The same form; a load leaves null every element that names an object not read yet (only a
// damaged or hostile file does: a writer stores an object in full where it first meets it), so
// that the owner may drop its null elements at once.
template <class Sequence>
void pointerSequenceReadNow(kv::Archive& ar, Sequence& elements) {
  boundedSequence(ar, elements, nullptr, kv::Chunk::TypeValueClass, [&](auto& element) {
    if (ar.IsSaving()) {
      pointer(ar, element);
    } else {
      detail::loadElementNow(ar, element);
    }
  });
}

// A cross reference (raw pointer) as crossReference writes and reads it, except that a load leaves
// it null when it names an object not read yet, instead of filling it in later: for an element
// read into a list that its owner reworks right after.
template <class T>
void crossReferenceNow(kv::Archive& ar, T*& object) {
  if (ar.Failed()) return;
  if (ar.IsSaving()) {
    crossReference(ar, object);
    return;
  }
  detail::loadCrossReferenceNow<T, kv::Detail::RawPointerAccess<T>>(ar, object);
}

}  // namespace crv::archive
