/*
 * Holds the state of the sky's sun and works out where its disc sits. The texture, size, colour
 * and horizon factor come from setup, and place or setDirection turn them, with the sky's
 * reference point and radius, into a position and the matrix translation. Setting up again does
 * not move the sun: a new size or horizon counts from the next setDirection.
 */
#include "engine/Vegetation/tB_Sun.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace crv {
namespace {

constexpr float kDefaultRate = 0.04f;

std::u16string Cut(const char16_t* text, size_t most) {
  std::u16string out(text);
  if (out.size() > most) out.resize(most);
  return out;
}

}  // namespace

void tB_Sun::setup(const char16_t* texture, float size, const float colour[4], float horizon) {
  m_texture = texture != nullptr ? Cut(texture, kMaxSunTexture) : std::u16string();
  m_size = size;
  for (int i = 0; i < 4; ++i) m_colour[i] = colour != nullptr ? colour[i] : 1.0f;
  // NaN counts as 0, like any horizon below the range.
  m_horizonFactor = (horizon > 0.0f ? std::min(horizon, 100.0f) : 0.0f) / 100.0f;
  m_created = true;
}

// The direction runs from the sun to the reference point, hence the subtraction. With the
// reference at the origin, direction (0, -1, 0), distance 1000, size 500 and horizon 0, the sun
// lands at (0, 500, 0).
void tB_Sun::setDirection(const crvVec3& direction) {
  crvVec3 d{direction.x, (1.0f - m_horizonFactor) * direction.y, direction.z};
  const float length = std::sqrt(d.dot(d));
  if (length > 0.0f) d = d * (1.0f / length);
  m_position = m_referencePoint - d * (m_distance - m_size);
  m_matrix.translation = m_position;
}

void tB_Sun::place(const crvVec3& reference, const crvVec3& direction, float distance) {
  m_referencePoint = reference;
  m_distance = distance;
  setDirection(direction);
}

void tB_Sun::addFlare(const char16_t* texture, float distance, float size, const float colour[4]) {
  if (texture == nullptr || *texture == u'\0') return;
  Flare flare;
  flare.texture = Cut(texture, kMaxFlareTexture);
  flare.distance = distance;
  flare.size = size;
  for (int i = 0; i < 4; ++i) flare.colour[i] = colour != nullptr ? colour[i] : 1.0f;
  m_flares.push_back(std::move(flare));
}

void tB_Sun::setUpdateParams(float minScale, float maxScale, float minSpeed, float maxSpeed) {
  m_minScale = minScale;
  m_maxScale = maxScale;
  m_minSpeed = minSpeed;
  m_maxSpeed = maxSpeed;
}

// The texture, size, colour and position keep their values; only the flag tells that they no
// longer count.
void tB_Sun::clear() {
  m_flares.clear();
  m_created = false;
  m_inView = false;
}

void tB_Sun::update(const Camera1* /*camera*/, float rate) {
  m_inView = false;
  m_rate = rate == 0.0f ? kDefaultRate : rate;
}

}  // namespace crv
