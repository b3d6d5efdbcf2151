// The push a destroyed thing gets from the weapon that destroyed it: on the logic thread, while the
// destruction command is filled. Its random direction (the thing stands on the epicentre) comes from
// the display's own source, so the battle's generator never moves for a picture.
#include <algorithm>
#include <cmath>

#include "dsp/Commands/DisplayRandom.h"
#include "dsp/Commands/SceneSetUp.h"
#include "dsp/Commands/UnitCommands.h"

namespace dsp::cmd {

namespace {

// Closer than this the direction from the epicentre means nothing.
constexpr float kSameSpot = 0.01f;
// The weakest push.
constexpr float kLeastPush = 0.1f;

}  // namespace

void DestroyBase::ComputeForce(float epicentreX, float epicentreY, float entityX, float entityY, float force) {
  float dx = entityX - epicentreX;
  float dy = entityY - epicentreY;
  float length = std::sqrt(dx * dx + dy * dy);
  if (!(length >= kSameSpot)) {
    const int32_t r1 = DisplayRandom15();
    const int32_t r2 = DisplayRandom15();
    dy = 0.5f - static_cast<float>(r1) / 32768.0f;
    dx = 0.5f - static_cast<float>(r2) / 32768.0f;
    length = std::sqrt(dx * dx + dy * dy);
  }
  const float push = std::max(GetDamageDisplaySettings().force_multiplier * force, kLeastPush);
  // Both draws 16384 is the one direction of length 0: it stays the zero vector.
  const float scale = length > 0.0f ? push / length : 0.0f;
  m_ForceVector[0] = dx * scale;
  m_ForceVector[1] = dy * scale;
  m_Epicentre[0] = epicentreX;
  m_Epicentre[1] = epicentreY;
}

}  // namespace dsp::cmd
