// crv::Renderer: the current camera's view and projection matrices, which every back end keeps
// the same way.
#include <cstring>

#include "engine/Renderer/Renderer.h"
#include "platform/D3D9/D3DXMath.h"

namespace crv {
namespace {

// Copies the matrix bytes unchanged, without transposing; the size check stops the build if the
// two layouts stop matching in size.
STRIDE_FLOAT16 Stride(const platform::d3d9::Matrix& matrix) {
  STRIDE_FLOAT16 out;
  static_assert(sizeof(out.m) == sizeof(matrix.m));
  std::memcpy(out.m, matrix.m, sizeof(out.m));
  return out;
}

platform::d3d9::Vector3 Vector(const crvVec3& v) { return {v.x, v.y, v.z}; }

}  // namespace

// The look-at target is the camera's position plus its z axis, so the view runs along z with y as
// up. With no current camera the last matrix stays.
void Renderer::updateViewMatrix() {
  if (m_currentCamera == nullptr) return;
  const crvMat34 world = m_currentCamera->viewTransformation();
  m_viewMatrix = Stride(platform::d3d9::MatrixLookAtLH(Vector(world.translation), Vector(world.translation + world.z),
                                                       Vector(world.y)));
}

// Takes all four edges instead of a width and height, so the view volume need not be centred on
// the camera's axis.
void Renderer::updateProjectionMatrix() {
  if (m_currentCamera == nullptr) return;
  const Camera1::ProjectionBounds b = m_currentCamera->getProjectionBounds();
  m_projectionMatrix =
      Stride(m_currentCamera->orthographic()
                 ? platform::d3d9::MatrixOrthoOffCenterLH(b.left, b.right, b.bottom, b.top, b.nearZ, b.farZ)
                 : platform::d3d9::MatrixPerspectiveOffCenterLH(b.left, b.right, b.bottom, b.top, b.nearZ, b.farZ));
}

}  // namespace crv
