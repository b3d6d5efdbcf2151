// A pass's camera and light: the matrices in the kit's handedness, the cull when anything
// changed, and the camera the tree library reads for wind and billboards.
#include <algorithm>
#include <cstring>

#include "engine/Vegetation/CSpeedTreeForest.h"
#include "engine/Vegetation/ForestSettings.h"

void CSpeedTreeForest::SetProjection(float aspect, float fieldOfView, float nearPlane, float farPlane) {
  m_cullEngine.SetProjection(aspect, fieldOfView, nearPlane, farPlane);
}

void CSpeedTreeForest::SetCamera(const float position[3], const float projection[16], const float view[16],
                                 bool force, bool cull) {
  float p[16], v[16];
  std::copy(projection, projection + 16, p);
  std::copy(view, view + 16, v);
  // The kit looks down the other z: the projection's third row and the view's third column turn.
  for (int i = 0; i < 4; ++i) {
    p[8 + i] = -p[8 + i];
    v[4 * i + 2] = -v[4 * i + 2];
  }
  const bool changed = std::memcmp(v, m_view, sizeof v) != 0 || std::memcmp(p, m_projection, sizeof p) != 0;
  std::copy(v, v + 16, m_view);
  std::copy(p, p + 16, m_projection);
  // The kit's matrix state: what "g_mModelViewProj" gets.
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += v[4 * r + k] * p[4 * k + c];
      m_modelViewProj[4 * r + c] = sum;
    }
  }
  if (!changed && !force && !m_cullEngineDirty) return;
  if (cull) {
    UpdateCullEngine();
    m_cullEngine.Cull(position, v, p);
    m_cullEngine.FinishLods(crv::TheForestSettings().maxLod);
  }
  const float direction[3] = {v[2], v[6], v[10]};
  CSpeedTreeRT::SetCamera(position, direction);
}

void CSpeedTreeForest::SetLight(const float direction[3], const float diffuse[3], const float ambient[3]) {
  std::copy(direction, direction + 3, m_lightDir);
  std::copy(diffuse, diffuse + 3, m_lightDiffuse);
  std::copy(ambient, ambient + 3, m_lightAmbient);
}
