/*
 * Scales each component to a code and packs the pair: x 0 and z 1 give 255 and 510, so 510 x 65536
 * + 255 = 33423615.
 */
#include "engine/Landscape/PackedNormal.h"

#include <algorithm>
#include <cmath>

namespace crv {
namespace {

uint32_t ComponentCode(float component) {
  // Must come before the clamp, which lets a NaN through; an infinity also becomes 0 here, not the
  // nearest end.
  if (!std::isfinite(component)) component = 0.0f;
  component = std::clamp(component, -1.0f, 1.0f);
  return static_cast<uint32_t>(std::lround((component + 1.0f) * 255.0f));
}

}  // namespace

uint32_t packNormal(float x, float z) { return ComponentCode(z) * 65536u + ComponentCode(x); }

}  // namespace crv
