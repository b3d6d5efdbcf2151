// Billboards of the cells: camera-facing in the main, shadow and water passes, horizontal ones
// from above in the main pass, and the camera and lighting values their shaders read.
#include <cmath>
#include <vector>

#include "engine/Vegetation/CSpeedTreeForest.h"

namespace {

constexpr float kTwoPi = 6.2831853f;
constexpr float kRadiansPerDegree = 0.017453292f;
// Horizontal billboards show from this fade value up.
constexpr float kHorzBillboardsFrom = 0.01f;

// A 4 × 3 matrix (rows of x, y, z) as the 4 × 4 the effect holds, with a zero fourth column.
void Pad(const float rows[12], float out[16]) {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 3; ++c) out[4 * r + c] = rows[3 * r + c];
    out[4 * r + 3] = 0.0f;
  }
}

}  // namespace

void CSpeedTreeForest::DrawBillboards(int32_t mode) {
  if (mode == kSecondShadowPass) return;
  // Which cells: the main pass those in view that show billboards, the shadow every cell with
  // trees wherever the main camera looks, the reflection those near water.
  const std::vector<int32_t>& cells = mode == kMainPass     ? m_cullEngine.VisibleBillboardCells()
                                      : mode == kShadowPass ? m_cullEngine.OccupiedCells()
                                                            : m_cullEngine.WaterCells();
  SetPicture(kBillboardDiffuseMapSlot, m_drawingMaps.billboardDiffuse);
  // The group reads no billboard normal map.
  m_drawing->setTexture(kParameterNames[kBillboardNormalMapSlot], {});
  SetBillboardLightAdjust();
  if (!m_360Coords.empty()) SetParameter(k360TexCoordsSlot, m_360Coords.data(), static_cast<uint32_t>(m_360Coords.size()));
  if (cells.empty()) return;
  for (int32_t index = 0; index < (m_supports360 ? 2 : 1); ++index) {
    SetupBillboards(index, false);
    const size_t technique = mode == kShadowPass ? kBillboardsShadowTechnique
                             : mode == kWaterPass ? kBillboardsWaterTechnique
                             : index == 0         ? kBillboards1Technique
                                                  : kBillboards2Technique;
    DrawBillboardSet(cells, technique, false, index == 0);
  }
  // The horizontal billboards show from above, from a fade of 0.01 up, in the main view.
  const float fade = CSpeedTreeRT::GetHorzBillboardFadeValue();
  if (mode != kMainPass || fade < kHorzBillboardsFrom) return;
  const float shown = 1.0f - fade;
  SetParameter(kBillboardFadeValueSlot, &shown, 1);
  DrawBillboardSet(cells, kHorzBillboardsTechnique, true, false);
}

void CSpeedTreeForest::DrawBillboardSet(const std::vector<int32_t>& cells, size_t technique, bool horizontal,
                                        bool counted) {
  if (!m_drawing->beginPass(kTechniqueNames[technique], 0)) return;
  for (const int32_t cell : cells) {
    const uint32_t n = m_cullEngine.CellBillboards(cell);
    if (n == 0) continue;
    const std::vector<CSpeedTreeRT::SVertex>& vertices = m_cullEngine.CellBillboardVertices(cell);
    const auto* bytes = reinterpret_cast<const uint8_t*>(vertices.data());
    // Each cell holds its camera-facing billboards, then the horizontal ones.
    if (!m_drawing->drawVertices({bytes, vertices.size() * sizeof(CSpeedTreeRT::SVertex)}, sizeof(CSpeedTreeRT::SVertex),
                                 horizontal ? 6 * n : 0, 6 * n)) {
      continue;
    }
    ++m_statistics.drawCalls;
    m_statistics.triangles += 2 * n;
    if (counted) m_statistics.billboards += n;
  }
  m_drawing->endPass();
}

void CSpeedTreeForest::SetupBillboards(int32_t index, bool anglesOnly) {
  float azimuth = 0.0f, pitch = 0.0f;
  CSpeedTreeRT::GetCameraAngles(azimuth, pitch);
  azimuth *= kRadiansPerDegree;
  pitch *= kRadiansPerDegree;
  if (azimuth < 0.0f) azimuth += kTwoPi;
  const float angles[2] = {azimuth, pitch};
  SetParameter(kCameraAnglesSlot, angles, 2);
  if (anglesOnly) return;
  float position[3], d[3];
  CSpeedTreeRT::GetCamera(position, d);
  float special = std::atan2(-d[2], d[0]);
  if (special < 0.0f) {
    special += kTwoPi;
  } else if (special >= kTwoPi) {
    special = std::fmod(special, kTwoPi);
  }
  const float trig[4] = {std::sin(-azimuth), std::cos(-azimuth), -std::sin(-azimuth), 0.0f};
  SetParameter(kCameraAzimuthTrigSlot, trig, 4);
  const auto slot = static_cast<size_t>(index);
  SetParameter(kSpecialAzimuthSlot + slot, &special, 1);
  CSpeedTreeRT::S360Billboard lighting;
  CSpeedTreeRT::UpdateBillboardLighting(lighting);
  float matrix[16];
  Pad(lighting.normals, matrix);
  SetParameter(kBBNormalsSlot + slot, matrix, 16);
  Pad(lighting.binormals, matrix);
  SetParameter(kBBBinormalsSlot + slot, matrix, 16);
  Pad(lighting.tangents, matrix);
  SetParameter(kBBTangentsSlot + slot, matrix, 16);
}

void CSpeedTreeForest::SetBillboardLightAdjust() {
  float position[3], camera[3];
  CSpeedTreeRT::GetCamera(position, camera);
  // Both on the ground plane, x turned to the kit's handedness.
  float light[2] = {-m_lightDir[0], m_lightDir[2]};
  float view[2] = {-camera[0], camera[2]};
  const auto normalise = [](float v[2]) {
    const float lengthSquared = v[0] * v[0] + v[1] * v[1];
    // A vector too short to normalise is scaled as if it were 0.01 long.
    const float length = lengthSquared <= 1.1920929e-5f ? 0.01f : std::sqrt(lengthSquared);
    v[0] /= length;
    v[1] /= length;
  };
  normalise(light);
  normalise(view);
  const float adjust = 1.0f - (light[0] * view[0] + light[1] * view[1] + 1.0f) * 0.5f;
  SetParameter(kBillboardLightAdjustSlot, &adjust, 1);
}
