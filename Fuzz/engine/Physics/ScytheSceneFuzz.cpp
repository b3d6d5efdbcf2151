// The Scythe physics scene reader (".phs") over any bytes.
#include <cstddef>
#include <cstdint>

#include "engine/Physics/ScytheScene.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  crv::ScytheScene scene;
  scene.loadFromMemory(data, size);
  return 0;
}
