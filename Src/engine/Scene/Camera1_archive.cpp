// The saved form of crv::Camera1. Its planes (a, b, c, d) travel as crvPlane3 values: the normal,
// then the constant term.
#include <memory>

#include "engine/Archive/EngineArchive.h"
#include "engine/Archive/MathArchive.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Scene/Camera1.h"

namespace crv {
namespace {

crvPlane3 ToPlane3(const Camera1::Plane& p) { return {{p[0], p[1], p[2]}, p[3]}; }
Camera1::Plane FromPlane3(const crvPlane3& p) { return {p.normal.x, p.normal.y, p.normal.z, p.d}; }

}  // namespace

void Camera1::serialize(kv::Archive& ar) {
  const bool loading = ar.IsLoading();
  archive::baseClass<Node1>(ar, *this);
  archive::value(ar, m_orthographic);
  archive::fixedArray(ar, m_halfAngles.data(), 4);
  crvPlane3 planes[6];
  for (size_t i = 0; i < 6; ++i) planes[i] = ToPlane3(m_frustum[i]);
  archive::fixedArray(ar, planes, 6);
  if (loading) {
    for (size_t i = 0; i < 6; ++i) m_frustum[i] = FromPlane3(planes[i]);
  }
  if (!ar.Failed()) {
    std::unique_ptr<crvPlane3> clip;
    if (!loading && m_clipPlane) clip = std::make_unique<crvPlane3>(ToPlane3(*m_clipPlane));
    crvPlane3* slot = clip.release();
    archive::owned(ar, slot);
    clip.reset(slot);
    if (loading && (clip || !ar.Failed())) {
      m_clipPlane = clip ? std::make_unique<Plane>(FromPlane3(*clip)) : nullptr;
    }
  }
  archive::enumMember(ar, m_passType);
  archive::value(ar, m_lodDistScaleSq);
  archive::value(ar, m_lodDistShift);
  archive::value(ar, m_fov);
  archive::value(ar, m_aspect);
  archive::value(ar, m_near);
  archive::value(ar, m_far);
  archive::value(ar, m_bottom);
  archive::value(ar, m_top);
  archive::value(ar, m_left);
  archive::value(ar, m_right);
  for (float& edge : m_viewport) archive::value(ar, edge);
  archive::value(ar, m_shaderQuality);
  archive::reference(ar, m_renderer);
  // No draw record survives a load: the list fills again at the next cull.
  if (loading) {
    m_renderList.clear();
    m_shaderQuality = m_shaderQuality < 0 ? 0 : (m_shaderQuality > 3 ? 3 : m_shaderQuality);
  }
}

}  // namespace crv
