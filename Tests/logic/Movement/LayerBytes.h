#pragma once
// One passability layer made by rule: each cell's basin, clearance and direction code, read
// through the map file's own layer reader.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "logic/Combat/Map.h"
#include "logic/Combat/MapFileReader.h"
#include "tests/logic/Combat/MapFileBytes.h"

namespace movement_test {

struct LayerCell {
  int16_t basin = 0;
  int16_t clearance = 0;
  int8_t direction = -1;
};

// Sizes the layer and fills it by rule (column, row) -> cell in the file's column-by-column order.
inline void FillLayer(MapLayer& layer, uint32_t width, uint32_t height,
                      const std::function<LayerCell(uint32_t, uint32_t)>& rule) {
  combat_test::MapFileBytes f;
  for (uint32_t x = 0; x < width; ++x)
    for (uint32_t y = 0; y < height; ++y) f.I16(rule(x, y).basin);
  for (uint32_t x = 0; x < width; ++x)
    for (uint32_t y = 0; y < height; ++y) f.I16(rule(x, y).clearance);
  for (uint32_t x = 0; x < width; ++x)
    for (uint32_t y = 0; y < height; ++y) f.I8(rule(x, y).direction);
  layer.Resize(width, height);
  MapFileReader reader(f.bytes);
  ASSERT_TRUE(layer.Read(reader));
}

// A map whose three layers all follow the rule; no cell flags.
inline void FillMap(Map& map, uint32_t width, uint32_t height, const std::function<LayerCell(uint32_t, uint32_t)>& rule) {
  map.m_width = width;
  map.m_height = height;
  for (MapLayer& layer : map.m_layers) FillLayer(layer, width, height, rule);
}

}  // namespace movement_test
