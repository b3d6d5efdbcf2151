// A picture file made into a height map (the ROAM test's ground): the image reader, the 24-bit
// check, the grid one larger than the picture, then its area, queries and shore grid.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "engine/Landscape/HeightMapImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::unique_ptr<crv::HeightMap> map =
      crv::makeHeightMapFromImageFile(std::span<const uint8_t>(data, size), 2.0f, 50.0f, u"fuzz.bmp");
  if (map) {
    volatile float last = map->sample(map->columns() - 1u, map->rows() - 1u);
    map->setArea(0.0f, 0.0f, 64.0f, 64.0f);
    volatile float height = map->heightAt(31.5f, 12.25f, nullptr);
    map->buildShoreGrid();
    volatile float distance = map->getWaterDistance(10.0f, 60.0f);
    (void)last;
    (void)height;
    (void)distance;
  }
  return 0;
}
