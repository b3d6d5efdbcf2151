#include "engine/Particles/Timeline.h"

namespace crv {
namespace {

// The fraction of the way from key i - 1 to key i; keys at one time give the later value.
float Fraction(const float* times, float t, uint32_t i) {
  const float span = times[i] - times[i - 1];
  return span == 0.0f ? 1.0f : (t - times[i - 1]) / span;
}

}  // namespace

const float* tFloatTimeLine::Interpolate(float t, uint32_t i) {
  const float f = Fraction(m_times.get(), t, i);
  m_result = m_values[i - 1] + f * (m_values[i] - m_values[i - 1]);
  return &m_result;
}

const tRGBA* tColorTimeLine::Interpolate(float t, uint32_t i) {
  const float f = Fraction(m_times.get(), t, i);
  const tRGBA& a = m_values[i - 1];
  const tRGBA& b = m_values[i];
  m_result = {a.r + f * (b.r - a.r), a.g + f * (b.g - a.g), a.b + f * (b.b - a.b), a.a + f * (b.a - a.a)};
  return &m_result;
}

}  // namespace crv
