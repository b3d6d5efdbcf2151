#pragma once
// The sample folder's battlefield: an open square field without obstacles. Every layer leads each
// cell toward the one graph node at the field's centre; the clearance is the distance to the edge.
// The sample's "game/maps/sample_field.map" is exactly these bytes (SampleScenarioTest checks it
// and rewrites it when FIELDRUN_WRITE_SAMPLE_MAP is set).
#include <algorithm>
#include <cstdint>
#include <string>

#include "logic/Combat/Map.h"
#include "tests/logic/Combat/MapFileBytes.h"

namespace combat_test {

inline std::string OpenFieldMapFile(uint32_t size) {
  const uint32_t centre = size / 2;
  MapFileBytes f;
  f.Raw("FWMAP0005").U32(size).U32(size);
  // The direction code of the one-cell step from (x, y) toward the centre.
  const auto direction = [centre](uint32_t x, uint32_t y) -> int8_t {
    const int dx = x < centre ? 1 : x > centre ? -1 : 0;
    const int dy = y < centre ? 1 : y > centre ? -1 : 0;
    for (int8_t code = 0; code < 8; ++code)
      if (::MapLayer::kDirectionSteps[code][0] == dx && ::MapLayer::kDirectionSteps[code][1] == dy) return code;
    return -1;  // the centre cell itself
  };
  for (int layer = 0; layer < 3; ++layer) {
    for (uint32_t x = 0; x < size; ++x)
      for (uint32_t y = 0; y < size; ++y) f.I16(0);
    for (uint32_t x = 0; x < size; ++x)
      for (uint32_t y = 0; y < size; ++y) f.I16(int16_t(std::min({x, y, size - 1 - x, size - 1 - y})));
    for (uint32_t x = 0; x < size; ++x)
      for (uint32_t y = 0; y < size; ++y) f.I8(direction(x, y));
  }
  for (uint32_t i = 0; i < size * size; ++i) f.U32(0);  // no layer closed anywhere
  f.U32(0);                                             // no obstacle outline
  for (int graph = 0; graph < 3; ++graph) {
    f.U32(1).F32(float(centre) + 0.5f).F32(float(centre) + 0.5f);
    f.U32(0);
  }
  return f.bytes;
}

}  // namespace combat_test
