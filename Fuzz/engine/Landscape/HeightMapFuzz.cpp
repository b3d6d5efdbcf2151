// The scene's height-map file: two 16-bit sizes, then the heights.
#include <cstddef>
#include <cstdint>

#include "engine/Landscape/HeightMap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  crv::HeightMap map;
  if (map.loadFromFileData(data, size, 1024.0f, 1024.0f, u"fuzz.hmap")) {
    // Every sample the sizes promise is there.
    volatile float last = map.sample(map.columns() - 1u, map.rows() - 1u);
    (void)last;
  }
  return 0;
}
