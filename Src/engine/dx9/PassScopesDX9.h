#pragma once
// What a pass of the Direct3D 9 renderer that draws into another target, or from another place,
// saves first and puts back when it ends: the device's render target 0 with its depth-stencil
// surface, and a camera's projection and placement; and the renderer's matrices in device form. Both restore on destruction, so every way out
// of a pass leaves the device and the camera as they were.
// Rules: main thread, the device's thread; a scope lives inside one pass.
#include <memory>

#include "engine/Math/crvMatrix.h"
#include "engine/Scene/Camera1.h"
#include "platform/D3D9/D3D9Device.h"

namespace crv {

// A renderer matrix (row by row) in the device's form.
inline platform::d3d9::Matrix ToD3DMatrix(const STRIDE_FLOAT16& m) {
  platform::d3d9::Matrix out;
  for (int i = 0; i < 16; ++i) out.m[i / 4][i % 4] = m.m[i];
  return out;
}

class SavedTargetsDX9 {
 public:
  explicit SavedTargetsDX9(platform::d3d9::Device& device)
      : m_device(device), m_target(device.GetRenderTarget(0)), m_depth(device.GetDepthStencilSurface()) {}
  SavedTargetsDX9(const SavedTargetsDX9&) = delete;
  SavedTargetsDX9& operator=(const SavedTargetsDX9&) = delete;
  ~SavedTargetsDX9() { restore(); }
  void restore() {
    m_device.SetRenderTarget(0, m_target);
    m_device.SetDepthStencilSurface(m_depth);
  }

 private:
  platform::d3d9::Device& m_device;
  std::shared_ptr<platform::d3d9::Surface> m_target;
  std::shared_ptr<platform::d3d9::Surface> m_depth;
};

class SavedCameraViewDX9 {
 public:
  explicit SavedCameraViewDX9(Camera1& camera)
      : m_camera(camera),
        m_bounds(camera.getProjectionBounds()),
        m_orthographic(camera.orthographic()),
        m_pose(camera.transformation()) {}
  SavedCameraViewDX9(const SavedCameraViewDX9&) = delete;
  SavedCameraViewDX9& operator=(const SavedCameraViewDX9&) = delete;
  ~SavedCameraViewDX9() {
    if (!m_restored) restore();
  }
  // The projection of the saved kind and bounds, then the placement.
  void restore() {
    m_restored = true;
    const Camera1::ProjectionBounds& b = m_bounds;
    if (m_orthographic) {
      m_camera.setOrthoOffCenter(b.left, b.right, b.bottom, b.top, b.nearZ, b.farZ);
    } else {
      m_camera.setPerspectiveOffCenter(b.left, b.right, b.bottom, b.top, b.nearZ, b.farZ);
    }
    m_camera.setTransformation(m_pose);
  }

 private:
  Camera1& m_camera;
  Camera1::ProjectionBounds m_bounds;
  bool m_orthographic;
  crvMat34 m_pose;
  bool m_restored = false;
};

}  // namespace crv
