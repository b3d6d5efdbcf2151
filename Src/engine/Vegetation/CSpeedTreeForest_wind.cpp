/*
 * Runs the group's wind and hands its results to the effect. LoadWind sizes the arrays by the
 * wind's counts, AdvanceWind refreshes them for a new time, and the upload methods copy them into
 * effect values. The matrices are held as pointers into m_wind, so they are read again after each
 * advance.
 */
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "engine/Vegetation/CSpeedTreeForest.h"
#include "platform/SpeedTree/SpeedTreeRT.h"
#include "zorez/Log/kvLog.h"

namespace {
constexpr float kDegreesPerRadian = 57.29578f;
}

void CSpeedTreeForest::LoadWind(const char* text) {
  // A text the wind refuses leaves it as it was; the renderer goes on with its counts.
  m_wind.Load(text, static_cast<int32_t>(std::strlen(text) + 1));
  const int32_t matrices = m_wind.GetNumWindMatrices();
  const int32_t angles = m_wind.GetNumLeafAngleMatrices();
  m_windMatrices.assign(static_cast<size_t>(matrices), nullptr);
  m_rockAngles.assign(static_cast<size_t>(angles), 0.0f);
  m_rustleAngles.assign(static_cast<size_t>(angles), 0.0f);
  m_wind.SetWindStrengthAndDirection(0.2f, 1.0f, 0.0f, 0.0f);
  for (int32_t i = 0; i < matrices; ++i) m_windMatrices[static_cast<size_t>(i)] = m_wind.GetWindMatrix(i);
}

void CSpeedTreeForest::AdvanceWind(float time) {
  const float elapsed = time - m_lastTime;
  m_lastTime = time;
  float position[3], direction[3];
  CSpeedTreeRT::GetCamera(position, direction);
  m_wind.Advance(time, true, false, direction);
  // The size was fixed in LoadWind; before that the array is empty and nothing is read.
  for (size_t i = 0; i < m_windMatrices.size(); ++i) m_windMatrices[i] = m_wind.GetWindMatrix(static_cast<int32_t>(i));
  if (!m_rockAngles.empty()) m_wind.GetRockAngles(m_rockAngles.data(), static_cast<int32_t>(m_rockAngles.size()));
  if (!m_rustleAngles.empty()) {
    m_wind.GetRustleAngles(m_rustleAngles.data(), static_cast<int32_t>(m_rustleAngles.size()));
  }
  const float strength = m_wind.GetFinalStrength();
  // Adding up strength over time lets a change of wind alter the speed without a jump in the
  // motion. Strength 0.5 over 0.02 seconds adds 0.4.
  m_selfShadowPhase += strength * 40.0f * elapsed;
  SetSelfShadowMotion();
}

void CSpeedTreeForest::SetSelfShadowMotion() {
  const float phase = m_selfShadowPhase;
  // Sines and cosines keep both offsets within 0.0015 of zero, however large the phase grows.
  m_selfShadowMotion = {std::cos(0.05f * phase) * std::sin(0.075f * phase) * 0.0015f,
                        std::cos(0.1f * phase) * 0.0015f};
  if (m_effectLoaded) SetParameter(kSelfShadowMotionSlot, m_selfShadowMotion.data(), 2);
}

void CSpeedTreeForest::UploadWindMatrices() {
  // The array as the effect last took it, so that an element without a matrix keeps its value.
  m_windValues.resize(16 * m_windMatrices.size(), 0.0f);
  for (size_t i = 0; i < m_windMatrices.size(); ++i) {
    if (m_windMatrices[i] == nullptr) {
      kv::kvLog::ErrorA("Attempting to pass NULL matrix into SetMatrixIndex()");
      continue;
    }
    // Matrix i fills 16 floats from 16 * i, so matrix 2 takes 32 to 47.
    std::copy(m_windMatrices[i], m_windMatrices[i] + 16, m_windValues.begin() + static_cast<std::ptrdiff_t>(16 * i));
  }
  if (!m_windValues.empty()) SetParameter(kWindMatricesSlot, m_windValues.data(), static_cast<uint32_t>(m_windValues.size()));
}

void CSpeedTreeForest::UploadLeafAngles() {
  const int32_t n = m_wind.GetNumLeafAngleMatrices();
  if (m_leafAngleTable.empty()) m_leafAngleTable.assign(static_cast<size_t>(4 * n), 0.0f);
  // The table keeps its first size, so the second test stops the loop if the wind's count has
  // grown since.
  for (int32_t i = 0; i < n && static_cast<size_t>(4 * i + 1) < m_leafAngleTable.size(); ++i) {
    const auto k = static_cast<size_t>(i);
    // Each entry has four floats: rock, then rustle, in radians, and two left at zero. A rock
    // angle of 90 degrees is stored as about 1.571.
    m_leafAngleTable[4 * k] = k < m_rockAngles.size() ? m_rockAngles[k] / kDegreesPerRadian : 0.0f;
    m_leafAngleTable[4 * k + 1] = k < m_rustleAngles.size() ? m_rustleAngles[k] / kDegreesPerRadian : 0.0f;
  }
  // Cards and meshes each have the table's variable.
  const auto count = static_cast<uint32_t>(m_leafAngleTable.size());
  SetParameter(kLeafAnglesSlot, m_leafAngleTable.data(), count);
  SetParameter(kLeafAnglesSlot + 1, m_leafAngleTable.data(), count);
}
