/*
 * Fills a ring of values once and then hands them out in order, so a draw costs one array read.
 * Until PS_InitRandom has run the ring holds zeros and PS_Random01 returns 0. Scalar, range and
 * direction draws share one index, so each call shifts what the next caller gets.
 */
#include "engine/Particles/PS_Random.h"

#include <cmath>
#include <numbers>

#include "engine/Core/CosmeticRandom.h"

namespace crv {
namespace {

PS_DirectionTableData MakeDirections() {
  PS_DirectionTableData table;
  const double step = 5.0 * std::numbers::pi / 180.0;
  for (uint32_t k = 0; k < PS_DirectionTableData::kCount; ++k) {
    table.entries[k] = {static_cast<float>(std::cos(k * step)), static_cast<float>(std::sin(k * step))};
  }
  return table;
}

}  // namespace

PS_RandomTableData& PS_RandomTable() {
  static PS_RandomTableData table;
  return table;
}

const PS_DirectionTableData& PS_DirectionTable() {
  static const PS_DirectionTableData table = MakeDirections();
  return table;
}

void PS_InitRandom() {
  PS_RandomTableData& table = PS_RandomTable();
  for (float& value : table.values) {
    value = static_cast<float>(CosmeticRandom()) / static_cast<float>(CosmeticRandomSource::kMax);
  }
  table.index = 0;
}

float PS_Random01() {
  PS_RandomTableData& table = PS_RandomTable();
  ++table.index;
  // The index itself is not masked; its unsigned wrap stays in step because 2^32 is a multiple of
  // 4096. From index 4094 the call reads entry 4096 & 4095 = 0.
  return table.values[(table.index + 1) & PS_RandomTableData::kMask];
}

float PS_RandomRange(float a, float b) { return a + (b - a) * PS_Random01(); }

PS_Direction PS_RandomDirection() {
  const float r = PS_Random01();
  auto k = static_cast<uint32_t>(std::lround(r * static_cast<float>(PS_DirectionTableData::kCount)));
  // r = 0.5 gives 56.5, rounded to entry 57; r = 1 gives 113, one past the end, hence the clamp to
  // 112.
  if (k >= PS_DirectionTableData::kCount) k = PS_DirectionTableData::kCount - 1;
  return PS_DirectionTable().entries[k];
}

}  // namespace crv
