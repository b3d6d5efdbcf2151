// The scene's height-map file: two 16-bit sizes, then the heights.
#include <cstddef>
#include <cstdint>

#include "engine/Landscape/HeightMap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  crv::HeightMap map;
  if (map.loadFromFileData(data, size, 1024.0f, 1024.0f, u"fuzz.hmap")) {
    // Every sample the sizes promise is there.
    volatile float last = map.sample(map.columns() - 1u, map.rows() - 1u);
    volatile uint32_t normal = map.packedNormal(map.columns() - 1u, map.rows() - 1u);
    // Whatever the file's heights (infinities, NaNs), the queries answer inside and outside.
    for (const float at : {0.0f, 511.5f, 1023.9f, -3.0f}) {
      volatile float height = map.heightAt(at, 1024.0f - at, nullptr);
      volatile float x = map.normalAt(at, at).x;
      (void)height;
      (void)x;
    }
    (void)last;
    (void)normal;
  }
  return 0;
}
