#include <algorithm>
#include <cmath>

#include "platform/SpeedTree/SpeedTreeRT.h"

namespace {

// The level a value selects among `levels` (0 the most detailed) and how far into it the value
// is (0 at its start, towards 1 at the next level's).
int32_t LevelOf(float value, int32_t levels, float& into) {
  const float s = (1.0f - value) * static_cast<float>(levels);
  const int32_t level = std::min(static_cast<int32_t>(s), levels - 1);
  into = s - static_cast<float>(level);
  return level;
}

// Leaves show the next level over the last quarter of a level.
constexpr float kCrossFadeStart = 0.75f;

}  // namespace

void CSpeedTreeRT::GetLodValues(float value, SLodValues& values) const {
  values = SLodValues{};
  const float v = std::clamp(value, 0.0f, 1.0f);
  values.billboardFade = v < kBillboardBand ? 255.0f * (1.0f - v / kBillboardBand) : 0.0f;
  if (!(v > 0.0f)) return;
  // In the billboard band the geometry fades out as the billboard fades in.
  const float shown = v < kBillboardBand ? 255.0f * v / kBillboardBand : 255.0f;
  float into = 0.0f;
  if (const int32_t n = GetNumBranchLodLevels(); n > 0) {
    values.branchLevel = LevelOf(v, n, into);
    values.branchFade = shown;
  }
  if (const int32_t n = GetNumFrondLodLevels(); n > 0) {
    values.frondLevel = LevelOf(v, n, into);
    values.frondFade = shown;
  }
  if (const int32_t n = GetNumLeafLodLevels(); n > 0) {
    const int32_t level = LevelOf(v, n, into);
    values.leafLevels[0] = level;
    values.leafFades[0] = shown;
    if (level + 1 < n && into > kCrossFadeStart) {
      const float t = (into - kCrossFadeStart) / (1.0f - kCrossFadeStart);
      values.leafLevels[1] = level + 1;
      values.leafFades[0] = shown * (1.0f - t);
      values.leafFades[1] = shown * t;
    }
  }
}
