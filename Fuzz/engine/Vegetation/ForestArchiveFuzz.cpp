// The forest's saved form read from any bytes, in both archive forms a forest travels in (a saved
// game's binary archive and the snapshot's simple one); then the loaded forest is queried, moved,
// felled and written again, so that ids or handles left pointing at nothing are caught.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Vegetation/crvSpeedTreeForest.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Stream/kvMemStream.h"

namespace {

void Exercise(crv::crvSpeedTreeForest& forest) {
  std::vector<int32_t> ids;
  const float lo[3] = {-1e6f, -1e6f, -1e6f}, hi[3] = {1e6f, 1e6f, 1e6f};
  forest.getTreesInBox(lo, hi, ids);
  const float east[3] = {1, 0, 0};
  for (size_t i = 0; i < ids.size() && i < 16; ++i) {
    forest.getTreeFootprint(ids[i]);
    forest.moveTree(ids[i], lo, 0.0f, 1.0f);
    crv::crvSpeedTreeForest::FallReport report;
    forest.fellTree(ids[i], east, true, report);
  }
  kv::kvMemStream out;
  ArchiveHolder holder;
  kv::SaveRoot(*holder.CreateSimple(), out, forest);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  for (bool simple : {false, true}) {
    kv::kvMemStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
    ArchiveHolder holder;
    kv::Archive* archive = simple ? holder.CreateSimple() : holder.CreateBinary();
    crv::crvSpeedTreeForest forest;
    if (kv::LoadRoot(*archive, stream, forest)) Exercise(forest);
  }
  return 0;
}
