// The debug overlay of the main pass: the cull engine's cells and instances seen from above,
// fitted to the viewport around the last camera.
#include <algorithm>

#include "engine/Vegetation/CSpeedTreeForest.h"
#include "platform/D3D9/D3D9Device.h"

namespace d3d = platform::d3d9;

void CSpeedTreeForest::RenderOverlay() {
  d3d::Device& device = *DeviceContext().device;
  // The rectangle (x, z) over the group and the cells, centred on the reference point.
  const std::array<float, 6>& cells = m_cullEngine.Extents();
  float left = std::min(m_extents[0], cells[0]), right = std::max(m_extents[3], cells[3]);
  float bottom = std::min(m_extents[2], cells[2]), top = std::max(m_extents[5], cells[5]);
  if (!(left <= right) || !(bottom <= top)) return;
  const std::array<float, 3>& reference = m_cullEngine.ReferencePoint();
  const float halfWidth = std::max(reference[0] - left, right - reference[0]);
  const float halfHeight = std::max(reference[2] - bottom, top - reference[2]);
  float width = 2.0f * halfWidth, height = 2.0f * halfHeight;
  const d3d::Viewport viewport = device.GetViewport();
  m_overlaySize = {static_cast<int32_t>(viewport.width), static_cast<int32_t>(viewport.height)};
  if (viewport.width == 0 || viewport.height == 0 || !(width > 0.0f) || !(height > 0.0f)) return;
  // Fit the viewport's aspect: the shorter side widens about the centre.
  const float aspect = static_cast<float>(viewport.width) / static_cast<float>(viewport.height);
  if (width / height < aspect) {
    width = height * aspect;
  } else {
    height = width / aspect;
  }
  left = reference[0] - width * 0.5f;
  bottom = reference[2] - height * 0.5f;
  const d3d::Matrix projection =
      d3d::MatrixOrthoOffCenterLH(left, left + width, bottom, bottom + height, -200000.0f, 200000.0f);
  // Zoomed about the reference point.
  const d3d::Matrix view = d3d::MatrixMultiply(
      d3d::MatrixMultiply(d3d::MatrixTranslation(-reference[0], -reference[2], 0.0f),
                          d3d::MatrixScaling(m_overlayZoom, m_overlayZoom, 1.0f)),
      d3d::MatrixTranslation(reference[0], reference[2], 0.0f));
  const d3d::Matrix modelViewProj = d3d::MatrixMultiply(view, projection);
  std::copy(&modelViewProj.m[0][0], &modelViewProj.m[0][0] + 16, m_modelViewProj);
  SetParameter(kModelViewProjSlot, m_modelViewProj, 16);
  // The overlay's lines are in world units already.
  const d3d::Matrix identity = d3d::MatrixIdentity();
  SetParameter(kWorldSlot, &identity.m[0][0], 16);
  if (!BeginTechnique(kOverlayTechnique)) return;
  m_cullEngine.DrawOverlay(device, *m_effect.Get(), m_parameters[kOverlayColorSlot]);
  EndTechnique();
}
