#pragma once
// The parameters of a strategic arrow, as the mission script function "AddArrow" collects them
// (keys "positions", "tipWidth", "tipDepth", "tailStartWidth", "tailEndWidth", "color", "time").
#include <cstdint>
#include <vector>

#include "engine/Math/crvVec.h"

namespace crv {

struct StrategicArrowParams {
  std::vector<crvVec2> positions;  // the path on the ground as (x, z), at least 2 points
  float tipWidth = 0.0f;           // across the barbs
  float tipDepth = 0.0f;           // from the neck to the tip
  float tailStartWidth = 0.0f;     // at the first point
  float tailEndWidth = 0.0f;       // at the neck
  uint32_t color = 0;              // ARGB
  bool useRealTime = false;        // grow against the unscaled real time instead of the game time
  float time = 0.0f;               // growth duration in seconds
};

}  // namespace crv
