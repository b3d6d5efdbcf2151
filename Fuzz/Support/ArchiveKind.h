#pragma once
// The archive kind an archive fuzz target reads its bytes with, chosen by the input's first byte,
// so that one corpus covers both formats: binary for an even byte, simple for an odd one; and the
// one-pass load and save every archive fuzz target makes.
#include <cstddef>
#include <cstdint>

#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Stream/kvMemStream.h"

namespace fuzz {

inline kv::Archive* CreateArchiveOfKind(ArchiveHolder& holder, uint8_t kind) {
  return (kind & 1) == 0 ? holder.CreateBinary() : holder.CreateSimple();
}

// Loads the input bytes as the root of one pass of archive; true when the load held.
template <class Root>
bool LoadRootFromBytes(kv::Archive& archive, const uint8_t* data, size_t size, Root& root) {
  // The stream copies the bytes (the last argument), so the input itself is never written.
  kv::kvMemStream stream(const_cast<uint8_t*>(data), static_cast<uint32_t>(size), true);
  return kv::LoadRoot(archive, stream, root);
}

// The same through an archive of the kind the input's first byte chose.
template <class Root>
bool LoadRootOfKind(uint8_t kind, const uint8_t* data, size_t size, Root& root) {
  ArchiveHolder holder;
  return LoadRootFromBytes(*CreateArchiveOfKind(holder, kind), data, size, root);
}

// Saves root again through an archive of that kind into memory: whatever loaded must save.
template <class Root>
bool SaveRootOfKind(uint8_t kind, Root& root) {
  kv::kvMemStream out;
  ArchiveHolder holder;
  return kv::SaveRoot(*CreateArchiveOfKind(holder, kind), out, root);
}

}  // namespace fuzz
