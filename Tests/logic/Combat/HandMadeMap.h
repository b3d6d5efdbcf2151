#pragma once
// Hand-made battle maps for the placement searches: every passability layer filled by one rule
// giving each cell its basin and clearance.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "logic/Combat/Map.h"
#include "logic/Combat/MapFileReader.h"
#include "tests/logic/Combat/MapFileBytes.h"

namespace combat_test {

struct CellValue {
  int16_t basin = 0;
  int16_t clearance = 0;
};

// Sizes the map and fills its three layers by rule (x, y) -> cell; false when a layer refused the
// bytes.
inline bool FillMap(Map& map, uint32_t width, uint32_t height, const std::function<CellValue(uint32_t, uint32_t)>& rule) {
  map.m_width = width;
  map.m_height = height;
  MapFileBytes f;
  for (uint32_t x = 0; x < width; ++x)
    for (uint32_t y = 0; y < height; ++y) f.I16(rule(x, y).basin);
  for (uint32_t x = 0; x < width; ++x)
    for (uint32_t y = 0; y < height; ++y) f.I16(rule(x, y).clearance);
  for (uint32_t i = 0; i < width * height; ++i) f.I8(0);
  for (MapLayer& layer : map.m_layers) {
    layer.Resize(width, height);
    MapFileReader reader(f.bytes);
    if (!layer.Read(reader)) return false;
  }
  return true;
}

}  // namespace combat_test
