// The saved form of crv::CameraWater: its crv::Camera1 part, whether a water surface is set, the
// surface, the reflection camera (an identified value read into the camera that exists), the two
// water planes (identified crvPlane3 values), the plane the passes use (a reference to one of
// them), the two pass matrices and the water parameters (1 / scale u, 1 / scale v, the shadow
// mode, 1 / depth scale). A load leaves no draw record in any of the camera's lists and clips the
// reflection camera by the water plane again.
#include <cstring>

#include "engine/Archive/EngineArchive.h"
#include "engine/Archive/MathArchive.h"
#include "engine/Scene/CameraWater.h"

namespace crv {
namespace {

crvPlane3 ToPlane3(const Camera1::Plane& p) { return {{p[0], p[1], p[2]}, p[3]}; }
Camera1::Plane FromPlane3(const crvPlane3& p) { return {p.normal.x, p.normal.y, p.normal.z, p.d}; }

STRIDE_FLOAT16 ToStride(const CameraWater::Matrix& m) {
  STRIDE_FLOAT16 out;
  std::memcpy(out.m, m.data(), sizeof(out.m));
  return out;
}
CameraWater::Matrix FromStride(const STRIDE_FLOAT16& m) {
  CameraWater::Matrix out;
  std::memcpy(out.data(), m.m, sizeof(m.m));
  return out;
}

}  // namespace

void CameraWater::serialize(kv::Archive& ar) {
  const bool loading = ar.IsLoading();
  archive::baseClass<Camera1>(ar, *this);
  // Written for readers that want it; a load takes the surface itself from the next step.
  bool hasWater = m_waterGeometry != nullptr;
  archive::value(ar, hasWater);
  archive::pointer(ar, m_waterGeometry);
  archive::identified(ar, *m_reflectionCamera);

  // The planes travel as crvPlane3 values: copies whose ids live only for this call. The
  // reference to the active one is read at once (both ids are bound just before); one that names
  // anything else leaves the default.
  crvPlane3 planes[2] = {ToPlane3(m_waterPlane), ToPlane3(m_mirrorPlane)};
  archive::identified(ar, planes[0]);
  archive::identified(ar, planes[1]);
  crvPlane3* active = m_activePlane == &m_waterPlane ? &planes[0] : &planes[1];
  if (loading) ar.BlockWaiting(true);
  archive::reference(ar, active);
  if (loading) ar.BlockWaiting(false);

  STRIDE_FLOAT16 underwater = ToStride(m_underwaterMatrix);
  STRIDE_FLOAT16 reflection = ToStride(m_reflectionMatrix);
  archive::embedded(ar, underwater);
  archive::embedded(ar, reflection);
  crvQuat parameters{m_invScaleU, m_invScaleV, m_mode, m_invDepth};
  archive::embedded(ar, parameters);
  if (!loading) return;

  m_waterPlane = FromPlane3(planes[0]);
  m_mirrorPlane = FromPlane3(planes[1]);
  m_activePlane = active == &planes[0] ? &m_waterPlane : &m_mirrorPlane;
  m_underwaterMatrix = FromStride(underwater);
  m_reflectionMatrix = FromStride(reflection);
  m_invScaleU = parameters.x;
  m_invScaleV = parameters.y;
  m_mode = parameters.z;
  m_invDepth = parameters.w;
  m_reflectionCamera->setClipPlane(&m_waterPlane);
  // The own list went with the Camera1 part, the reflection camera's with its own form.
  m_underwaterList.clear();
}

}  // namespace crv
