// The animation track file reader ("REVODOZO"): a file it accepts hands out only what it holds.
#include <cstddef>
#include <cstdint>

#include "engine/Renderer/AnimationTrackFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  crv::AnimationTrackFile file;
  if (file.read(data, static_cast<int64_t>(size)) != crv::AnimationTrackFile::Result::kRead) return 0;
  volatile float sum = 0.0f;
  for (const crv::AnimationTrackFile::Track& track : file.tracks()) {
    for (const auto& key : track.translations) sum = sum + key.time;
    for (const auto& key : track.rotations) sum = sum + key.w;
    for (const auto& sequence : track.sequences) sum = sum + static_cast<float>(sequence.name.size());
  }
  return 0;
}
