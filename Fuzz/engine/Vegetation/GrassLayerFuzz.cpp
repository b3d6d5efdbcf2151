// A grass layer's saved form, read by the layer itself (a saved game's instanced grass). Without a
// device the layer's initialisation after the last field fails quietly, so only the reading of the
// fields, the grid's word count and the plane bound are under test.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Vegetation/GrassLayer.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Archive/BinaryArchive.h"
#include "zorez/Stream/kvMemStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  BinaryArchive archive;
  kv::kvMemStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
  kv::Rebind(archive, stream, true);
  crv::GrassLayer layer;
  {
    kv::ArchiveScope scope(archive);
    layer.serialize(archive);
  }
  return 0;
}
