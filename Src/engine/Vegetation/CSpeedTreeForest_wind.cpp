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
  for (size_t i = 0; i < m_windMatrices.size(); ++i) m_windMatrices[i] = m_wind.GetWindMatrix(static_cast<int32_t>(i));
  if (!m_rockAngles.empty()) m_wind.GetRockAngles(m_rockAngles.data(), static_cast<int32_t>(m_rockAngles.size()));
  if (!m_rustleAngles.empty()) {
    m_wind.GetRustleAngles(m_rustleAngles.data(), static_cast<int32_t>(m_rustleAngles.size()));
  }
  const float strength = m_wind.GetFinalStrength();
  m_selfShadowPhase += strength * 40.0f * elapsed;
  SetSelfShadowMotion();
}

void CSpeedTreeForest::SetSelfShadowMotion() {
  const float phase = m_selfShadowPhase;
  m_selfShadowMotion = {std::cos(0.05f * phase) * std::sin(0.075f * phase) * 0.0015f,
                        std::cos(0.1f * phase) * 0.0015f};
  platform::d3d9::Effect* effect = m_effect.Get();
  const platform::d3d9::EffectHandle slot = m_parameters[18];  // g_vSelfShadowMotion
  if (effect != nullptr && slot != 0) effect->SetValue(slot, m_selfShadowMotion.data(), 2);
}

void CSpeedTreeForest::UploadWindMatrices() {
  platform::d3d9::Effect* effect = m_effect.Get();
  const platform::d3d9::EffectHandle slot = m_parameters[3];  // g_amWindMatrices
  // The array as the effect holds it, so that an element without a matrix keeps its value.
  std::vector<float> values(16 * m_windMatrices.size(), 0.0f);
  const bool upload = effect != nullptr && slot != 0;
  if (upload) effect->GetValue(slot, values.data(), static_cast<uint32_t>(values.size()));
  for (size_t i = 0; i < m_windMatrices.size(); ++i) {
    if (m_windMatrices[i] == nullptr) {
      kv::kvLog::ErrorA("Attempting to pass NULL matrix into SetMatrixIndex()");
      continue;
    }
    std::copy(m_windMatrices[i], m_windMatrices[i] + 16, values.begin() + static_cast<std::ptrdiff_t>(16 * i));
  }
  if (upload) effect->SetValue(slot, values.data(), static_cast<uint32_t>(values.size()));
}

void CSpeedTreeForest::UploadLeafAngles(platform::d3d9::EffectHandle slot) {
  const int32_t n = m_wind.GetNumLeafAngleMatrices();
  if (m_leafAngleTable.empty()) m_leafAngleTable.assign(static_cast<size_t>(4 * n), 0.0f);
  for (int32_t i = 0; i < n && static_cast<size_t>(4 * i + 1) < m_leafAngleTable.size(); ++i) {
    const auto k = static_cast<size_t>(i);
    m_leafAngleTable[4 * k] = k < m_rockAngles.size() ? m_rockAngles[k] / kDegreesPerRadian : 0.0f;
    m_leafAngleTable[4 * k + 1] = k < m_rustleAngles.size() ? m_rustleAngles[k] / kDegreesPerRadian : 0.0f;
  }
  platform::d3d9::Effect* effect = m_effect.Get();
  if (effect == nullptr || slot == 0) return;
  effect->SetValue(slot, m_leafAngleTable.data(), static_cast<uint32_t>(m_leafAngleTable.size()));
}
