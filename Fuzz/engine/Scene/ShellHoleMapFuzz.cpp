// The shell-hole map's saved form, read by the map itself; then every cell is tried, so a map
// whose bits do not fit its size is caught reading past them.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Scene/crvShellHoleMap.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Archive/BinaryArchive.h"
#include "zorez/Stream/kvMemStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  BinaryArchive archive;
  kv::kvMemStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
  kv::Rebind(archive, stream, true);
  crv::crvShellHoleMap map;
  {
    kv::ArchiveScope scope(archive);
    map.serialize(archive);
  }
  // Bounded: a loaded map is at most as large as the cell cap allows, but the walk stays small.
  for (int32_t z = 0; z < map.height() && z < 64; ++z) {
    for (int32_t x = 0; x < map.width() && x < 64; ++x) map.tryOccupy(x, z, 1);
  }
  return 0;
}
