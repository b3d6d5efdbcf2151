/*
 * Keeps a fixed set of short-lived lights and copies the living ones into the renderer's table on
 * each update, dimming them and counting them down as it goes.
 */
#include "engine/Scene/FlashLights.h"

#include <algorithm>
#include <cstring>

namespace crv {

FlashLights& FlashLights::instance() {
  static FlashLights lights;
  return lights;
}

void FlashLights::add(const crvVec3& position, const crvVec3& colour, float range, int32_t frames) {
  for (FlashLight& light : m_lights) {
    if (light.framesLeft >= 1) continue;
    light.position = position;
    light.range = range;
    light.colour = colour;
    light.w = 1.0f;
    light.framesLeft = frames;
    // The floor of 1 avoids a division by zero; with 5 frames each update keeps 0.2 of the colour.
    light.fade = 1.0f / std::max(static_cast<float>(frames), 1.0f);
    return;
  }
}

void FlashLights::update() {
  if (m_lightTable == nullptr) return;
  for (size_t i = 0; i < kCount; ++i) {
    float* record = m_lightTable + i * kRecordFloats;
    // Clearing the colour is enough to darken a record; its old position and range stay.
    record[4] = record[5] = record[6] = 0.0f;
    FlashLight& light = m_lights[i];
    if (light.framesLeft <= 0) continue;
    const float shown[8] = {light.position.x, light.position.y, light.position.z, light.range,
                            light.colour.x,   light.colour.y,   light.colour.z,   light.w};
    std::memcpy(record, shown, sizeof(shown));
    // Fading follows the copy, so the first frame shows the full colour.
    light.colour = light.colour * light.fade;
    --light.framesLeft;
  }
}

void FlashLights::clear() {
  m_lights = {};
  m_lightTable = nullptr;
}

void addFlashLight(const crvVec3& position, const crvVec3& colour, float range, int32_t frames) {
  FlashLights::instance().add(position, colour, range, frames);
}

}  // namespace crv
