/*
 * Keeps one deviation per index and shifts points by it. Reset sizes the list and sets the
 * amplitudes; each Deviate call then moves one entry by a bounded step and adds it to the caller's
 * point. Entries persist between calls, so a place drifts instead of jumping.
 */
#include "logic/Tactics/ShapeRandomizer.h"

#include <algorithm>

#include "logic/Combat/CombatState.h"
#include "engine/Math/FloatMath.h"
#include "zorez/Archive/ArchiveItems.h"

namespace logic::squad {

namespace {

// One component: shrinks back when beyond the amplitude, else wanders by a random step.
void Wander(CombatState* state, float& deviation, float amplitude, float step) {
  // The random branch clamps to the amplitude, so an excess comes from members set or loaded
  // otherwise. Amplitude 2 and deviation 5 give 3, then 1, over two calls.
  if (FloatAbs(deviation) > amplitude) {
    deviation = deviation > 0.0f ? deviation - amplitude : deviation + amplitude;
    return;
  }
  const float r = state ? state->GetRandomFloat() : 0.5f;
  deviation = std::clamp(deviation + (r - 0.5f) * step, -amplitude, amplitude);
}

}  // namespace

void ShapeRandomizer::Serialize(kv::Archive& ar) {
  ar.Member("m_Deviations", m_Deviations).Member("m_maxAmplitude", m_maxAmplitude);
  if (!ar.IsLoading() || ar.Failed()) return;
  bool finite = IsFiniteFloat(m_maxAmplitude.x) && IsFiniteFloat(m_maxAmplitude.y);
  for (const auto& d : m_Deviations) finite = finite && IsFiniteFloat(d.x) && IsFiniteFloat(d.y);
  // Emptying both members before reporting the failure leaves no NaN that could spread into
  // positions.
  if (!finite) {
    m_Deviations.clear();
    m_maxAmplitude = {};
    ar.MarkFailed("logic::squad::ShapeRandomizer::Serialize", "a value is not a finite number");
  }
}

void ShapeRandomizer::Reset(int32_t count, float amplitudeX, float amplitudeY) {
  m_Deviations.assign(static_cast<size_t>(std::max(count, 0)), common::PointT<float>{});
  m_maxAmplitude = {amplitudeX, amplitudeY};
}

void ShapeRandomizer::Deviate(CombatState* battle, common::PointT<float>& point, int32_t index, float factor) {
  if (index < 0 || static_cast<size_t>(index) >= m_Deviations.size()) return;
  // Amplitudes 3 and 4 with factor 0.5 give a step of 2.5, so a component wanders by at most 1.25
  // per call.
  const float step = FloatLength(m_maxAmplitude.x, m_maxAmplitude.y) * factor;
  common::PointT<float>& d = m_Deviations[static_cast<size_t>(index)];
  Wander(battle, d.x, m_maxAmplitude.x, step);
  Wander(battle, d.y, m_maxAmplitude.y, step);
  point.x += d.x;
  point.y += d.y;
}

}  // namespace logic::squad
