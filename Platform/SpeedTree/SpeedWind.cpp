/*
 * Turns a wind text into settings and computes bend matrices and leaf angles from them for a given
 * time. Load parses into a local copy and takes it over only on success,
 * SetWindStrengthAndDirection stores the wind, and Advance combines both into the arrays the
 * getters read. A new wind therefore shows only after the next Advance. No step builds on the
 * previous time, so Advance may jump forwards or backwards.
 */
#include "platform/SpeedTree/SpeedWind.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

namespace {

constexpr float kDegreesToRadians = 0.017453292f;

// Digits, signs and dots are not key characters, so a key ends where its number starts, even
// without a blank between them.
bool IsKeyChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }

// Reads `count` numbers after a key; blanks separate them, the next key may follow the last at once.
bool Numbers(std::string_view& rest, float* values, int count) {
  for (int i = 0; i < count; ++i) {
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t' || rest.front() == '\n' ||
                             rest.front() == '\r')) {
      rest.remove_prefix(1);
    }
    // Parsing stops at the first character that cannot belong to the number, so "20BranchExponent"
    // gives 20 and leaves the next key in `rest`.
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), values[i]);
    // from_chars also accepts "inf" and "nan"; the finite check refuses them before they can
    // spread through the wind calculations.
    if (ec != std::errc() || !std::isfinite(values[i])) return false;
    rest.remove_prefix(static_cast<size_t>(end - rest.data()));
  }
  return true;
}

}  // namespace

bool CSpeedWind::Parse(const char* text, int32_t length, Settings& settings) {
  if (text == nullptr || length <= 0) return false;
  std::string_view rest(text, static_cast<size_t>(length));
  // Cuts the text at the first zero byte; without one, find gives npos and the whole length stays.
  rest = rest.substr(0, rest.find('\0'));
  // Becomes true only through a valid NumWindMatricesAndLeafAngles entry, so an empty text or one
  // without the counts fails. The other keys may be absent and keep their defaults; a repeated key
  // overwrites the earlier values.
  bool counts = false;
  while (true) {
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t' || rest.front() == '\n' ||
                             rest.front() == '\r')) {
      rest.remove_prefix(1);
    }
    if (rest.empty()) break;
    // A stray character such as a surplus number gives an empty key, which matches no name and
    // ends in the failing branch below.
    size_t keyLength = 0;
    while (keyLength < rest.size() && IsKeyChar(rest[keyLength])) ++keyLength;
    const std::string_view key = rest.substr(0, keyLength);
    rest.remove_prefix(keyLength);
    float v[4] = {0, 0, 0, 0};
    // The four numbers fill low angle, low speed, high angle and high speed in that order; `o`
    // stays unchanged when one is missing.
    auto oscillation = [&](Oscillation& o) {
      if (!Numbers(rest, v, 4)) return false;
      o = Oscillation{v[0], v[1], v[2], v[3]};
      return true;
    };
    bool ok = true;
    if (key == "NumWindMatricesAndLeafAngles") {
      // The counts arrive as floats and must be whole: 2.5 matrices are refused, not rounded. The
      // upper limits are the sizes of the arrays that Advance fills.
      ok = Numbers(rest, v, 2) && v[0] >= 1 && v[0] <= kMaxWindMatrices && v[1] >= 0 && v[1] <= kMaxLeafAngles &&
           v[0] == std::floor(v[0]) && v[1] == std::floor(v[1]);
      settings.windMatrices = static_cast<int32_t>(v[0]);
      settings.leafAngles = static_cast<int32_t>(v[1]);
      counts = ok;
    } else if (key == "WindResponseAndLimit") {
      ok = Numbers(rest, v, 2);
      settings.response = v[0];
      settings.responseLimit = v[1];
    } else if (key == "MaxBendAngle") {
      ok = Numbers(rest, v, 1);
      settings.maxBendAngle = v[0];
    } else if (key == "BranchExponent") {
      ok = Numbers(rest, v, 1);
      settings.branchExponent = v[0];
    } else if (key == "LeafExponent") {
      ok = Numbers(rest, v, 1);
      settings.leafExponent = v[0];
    } else if (key == "GustStrengthMinMax") {
      ok = Numbers(rest, v, 2);
      settings.gustMin = v[0];
      settings.gustMax = v[1];
    } else if (key == "GustDurationMinMax") {
      // Both durations must be positive and in order, since Gust divides by a period made from
      // their mean.
      ok = Numbers(rest, v, 2) && v[0] > 0 && v[1] >= v[0];
      settings.gustDurationMin = v[0];
      settings.gustDurationMax = v[1];
    } else if (key == "GustFrequency") {
      ok = Numbers(rest, v, 1);
      settings.gustFrequency = v[0];
    } else if (key == "BranchOscillationX_LaLsHaHs") {
      ok = oscillation(settings.branchX);
    } else if (key == "BranchOscillationY_LaLsHaHs") {
      ok = oscillation(settings.branchY);
    } else if (key == "LeafRocking_LaLsHaHs") {
      ok = oscillation(settings.leafRocking);
    } else if (key == "LeafRustling_LaLsHaHs") {
      ok = oscillation(settings.leafRustling);
    } else {
      ok = false;
    }
    if (!ok) return false;
  }
  return counts;
}

bool CSpeedWind::Load(const char* text, int32_t length) {
  Settings settings;
  if (!Parse(text, length, settings)) return false;
  // Reached only after the whole text parsed. Matrices become identity and angles zero, so nothing
  // from the former settings remains until Advance runs.
  m_settings = settings;
  m_windMatrices = settings.windMatrices;
  m_leafAngles = settings.leafAngles;
  for (auto& m : m_matrices) m = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  m_rock.fill(0.0f);
  m_rustle.fill(0.0f);
  return true;
}

// The direction is stored with length 1, so (3, 0, 4) becomes (0.6, 0, 0.8). A zero vector has no
// direction and keeps the previous one.
void CSpeedWind::SetWindStrengthAndDirection(float strength, float x, float y, float z) {
  m_strength = std::clamp(strength, 0.0f, 1.0f);
  const float length = std::sqrt(x * x + y * y + z * z);
  if (length > 0.0f) m_direction = {x / length, y / length, z / length};
}

// A gust: a smooth rise and fall whose period lies between the two durations, present for the
// share of the time the frequency gives, between the two strengths.
float CSpeedWind::Gust(float time) const {
  const Settings& s = m_settings;
  // The period is the mean of the two durations: 5 and 15 seconds give 10.
  const float period = 0.5f * (s.gustDurationMin + s.gustDurationMax);
  const float phase = std::sin(time * 2.0f * 3.14159265f / std::max(period, 0.001f));
  const float share = std::clamp(s.gustFrequency, 0.0f, 1.0f);
  // Only the top of the sine counts, rescaled to peak at 1. With a share of 0.1 the threshold is
  // 0.8, so a phase of 0.9 gives 0.1 / 0.2 = 0.5. A share of 0 puts the threshold at 1 and no gust
  // appears.
  const float on = std::max(0.0f, phase - (1.0f - 2.0f * share)) / std::max(2.0f * share, 0.001f);
  // The second, slower sine moves the peak strength between gustMin and gustMax, so successive
  // gusts differ.
  return on * (s.gustMin + (s.gustMax - s.gustMin) * 0.5f * (1.0f + std::sin(time * 0.37f)));
}

void CSpeedWind::Advance(float time, bool updateMatrices, bool, const float*) {
  if (m_windMatrices == 0) return;
  const Settings& s = m_settings;
  // Gusts only add to a wind that is already blowing; at strength 0 the air stays calm. The sum is
  // capped at 1.
  m_finalStrength = m_strength > 0.0f ? std::min(1.0f, m_strength + Gust(time)) : 0.0f;
  // An exponent above 1 lifts weak winds: with 2, a final strength of 0.25 becomes 0.5. The lower
  // bound avoids a division by zero.
  const float strength = std::pow(m_finalStrength, 1.0f / std::max(s.branchExponent, 0.001f));
  if (updateMatrices) {
    // Bend about the axis across the wind (the up axis crossed with the direction).
    const float ax = m_direction[2], az = -m_direction[0];
    const float axisLength = std::sqrt(ax * ax + az * az);
    // A wind straight up or down leaves no horizontal axis, so the x axis stands in and the
    // division by zero is avoided.
    const float ux = axisLength > 0.0f ? ax / axisLength : 1.0f, uz = axisLength > 0.0f ? az / axisLength : 0.0f;
    for (int32_t i = 0; i < m_windMatrices; ++i) {
      // Each matrix runs 0.7 seconds ahead of the one before it, so branches on different matrices
      // do not sway in unison.
      const float t = time + static_cast<float>(i) * 0.7f;
      const float low = s.branchX.lowAngle * std::sin(t * s.branchX.lowSpeed);
      const float high = s.branchX.highAngle * std::sin(t * s.branchX.highSpeed);
      // With strength 0.5, a maximum of 20 and a response of 0.5 the steady bend is 5 degrees, and
      // the oscillation is added to it. At strength 0 the angle is 0 and the matrix is the
      // identity.
      const float degrees =
          std::clamp(strength * s.maxBendAngle * s.response + (low + high) * strength, -s.maxBendAngle, s.maxBendAngle);
      const float a = degrees * kDegreesToRadians;
      const float c = std::cos(a), sn = std::sin(a), k = 1.0f - c;
      // Rotation about the unit axis (ux, 0, uz), rows for row vectors.
      m_matrices[static_cast<size_t>(i)] = {c + ux * ux * k, uz * sn,  ux * uz * k, 0,
                                            -uz * sn,        c,        ux * sn,     0,
                                            ux * uz * k,     -ux * sn, c + uz * uz * k, 0,
                                            0,               0,        0,           1};
    }
  }
  // The rock and rustle angles always follow the time; the shader makes the leaf matrices of them,
  // so there are no leaf matrices here to update.
  {
    // Weight between the two oscillations: at 0 the leaves follow only the low one, at 1 only the
    // high one. Leaves thus keep moving gently without wind.
    const float leaf = std::pow(m_finalStrength, 1.0f / std::max(s.leafExponent, 0.001f));
    for (int32_t i = 0; i < m_leafAngles; ++i) {
      const float t = time + static_cast<float>(i) * 0.41f;
      const auto n = static_cast<size_t>(i);
      m_rock[n] = s.leafRocking.lowAngle * std::sin(t * s.leafRocking.lowSpeed) * (1.0f - leaf) +
                  s.leafRocking.highAngle * std::sin(t * s.leafRocking.highSpeed) * leaf;
      m_rustle[n] = s.leafRustling.lowAngle * std::sin(t * s.leafRustling.lowSpeed) * (1.0f - leaf) +
                    s.leafRustling.highAngle * std::sin(t * s.leafRustling.highSpeed) * leaf;
    }
  }
}

// The pointer leads into this object's own array, so the next Advance or Load changes the numbers
// behind it.
const float* CSpeedWind::GetWindMatrix(int32_t index) const {
  if (index < 0 || index >= m_windMatrices) return nullptr;
  return m_matrices[static_cast<size_t>(index)].data();
}

// The count must match exactly, not just fit, so a caller sized for other settings gets false and
// an untouched buffer.
bool CSpeedWind::GetRockAngles(float* angles, int32_t count) const {
  if (angles == nullptr || count != m_leafAngles) return false;
  std::copy_n(m_rock.begin(), count, angles);
  return true;
}

bool CSpeedWind::GetRustleAngles(float* angles, int32_t count) const {
  if (angles == nullptr || count != m_leafAngles) return false;
  std::copy_n(m_rustle.begin(), count, angles);
  return true;
}
