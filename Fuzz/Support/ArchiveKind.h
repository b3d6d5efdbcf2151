#pragma once
// The archive kind an archive fuzz target reads its bytes with, chosen by the input's first byte,
// so that one corpus covers both formats: binary for an even byte, simple for an odd one.
#include <cstdint>

#include "zorez/Archive/ArchiveHolder.h"

namespace fuzz {

inline kv::Archive* CreateArchiveOfKind(ArchiveHolder& holder, uint8_t kind) {
  return (kind & 1) == 0 ? holder.CreateBinary() : holder.CreateSimple();
}

}  // namespace fuzz
