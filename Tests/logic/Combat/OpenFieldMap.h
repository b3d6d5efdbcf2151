#pragma once
// The sample folder's battlefield: an open square field without obstacles. Every layer leads each
// cell toward the one graph node at the field's centre; the clearance is the distance to the edge.
// Closed cells only set the cells' flag bits (the tests of single points); the layers stay those of
// the open field, and the paths round a closed block come from its map entity's outline.
// The sample's "game/maps/sample_field.map" and "sample_field_huge.map" are exactly these bytes;
// "sample_field_house.map", the field of the scenarios that stand the sample house on it, marks
// the house's footprint as a map marks a building, with its cells' impassability bits
// (SampleScenarioTest checks the files and rewrites them when FIELDRUN_WRITE_SAMPLE_MAP is set).
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "logic/Combat/Map.h"
#include "tests/logic/Combat/MapFileBytes.h"

namespace combat_test {

// Cells x0 <= column < x1, y0 <= row < y1 whose cell flags carry bits (1 infantry, 2 heavy
// vehicles, 4 light vehicles and guns: 7 closes the cell to every mover).
struct ClosedCells {
  uint32_t x0, y0, x1, y1;
  uint32_t bits;
};

inline std::string OpenFieldMapFile(uint32_t size, const std::vector<ClosedCells>& closed = {}) {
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
  for (uint32_t x = 0; x < size; ++x) {
    for (uint32_t y = 0; y < size; ++y) {
      uint32_t bits = 0;
      for (const ClosedCells& c : closed)
        if (x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1) bits |= c.bits;
      f.U32(bits);
    }
  }
  f.U32(0);  // no obstacle outline
  for (int graph = 0; graph < 3; ++graph) {
    f.U32(1).F32(float(centre) + 0.5f).F32(float(centre) + 0.5f);
    f.U32(0);
  }
  return f.bytes;
}

// The 64 x 64 sample field with the sample house: its 8 x 8 m block at (48, 54) ("sample_house"
// of the field's decorations, border -4 to 4 about its middle) closes the cells of columns 44 to 51
// and rows 50 to 57 to every mover. Its door, moved out to (48, 48.5), stays on open ground.
inline std::string SampleHouseFieldMapFile() { return OpenFieldMapFile(64, {{44, 50, 52, 58, 7}}); }

}  // namespace combat_test
