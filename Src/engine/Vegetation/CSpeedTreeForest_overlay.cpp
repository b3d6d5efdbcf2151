// The debug overlay of the main pass: the cull engine's cells and instances seen from above,
// fitted to the viewport around the last camera.
#include <algorithm>

#include "engine/Vegetation/CSpeedTreeForest.h"
#include "platform/D3D9/D3DXMath.h"

namespace d3d = platform::d3d9;

void CSpeedTreeForest::RenderOverlay() {
  // The rectangle (x, z) over the group and the cells, centred on the reference point.
  const std::array<float, 6>& cells = m_cullEngine.Extents();
  float left = std::min(m_extents[0], cells[0]), right = std::max(m_extents[3], cells[3]);
  float bottom = std::min(m_extents[2], cells[2]), top = std::max(m_extents[5], cells[5]);
  if (!(left <= right) || !(bottom <= top)) return;
  const std::array<float, 3>& reference = m_cullEngine.ReferencePoint();
  const float halfWidth = std::max(reference[0] - left, right - reference[0]);
  const float halfHeight = std::max(reference[2] - bottom, top - reference[2]);
  float width = 2.0f * halfWidth, height = 2.0f * halfHeight;
  const std::array<uint32_t, 2> viewport = m_drawing->viewportSize();
  m_overlaySize = {static_cast<int32_t>(viewport[0]), static_cast<int32_t>(viewport[1])};
  if (viewport[0] == 0 || viewport[1] == 0 || !(width > 0.0f) || !(height > 0.0f)) return;
  // Fit the viewport's aspect: the shorter side widens about the centre.
  const float aspect = static_cast<float>(viewport[0]) / static_cast<float>(viewport[1]);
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
  if (!m_drawing->beginPass(kTechniqueNames[kOverlayTechnique], 0)) return;
  CSpeedTreeCullEngine::OverlayLines lines;
  m_cullEngine.MakeOverlay(lines);
  // Hidden cells grey, visible ones green, the trees in view white.
  const struct {
    const std::vector<CSpeedTreeRT::SVertex>* lines;
    float colour[4];
  } batches[] = {{&lines.hidden, {0.4f, 0.4f, 0.4f, 1.0f}}, {&lines.shown, {0.0f, 1.0f, 0.0f, 1.0f}},
                 {&lines.trees, {1.0f, 1.0f, 1.0f, 1.0f}}};
  for (const auto& batch : batches) {
    if (batch.lines->empty()) continue;
    SetParameter(kOverlayColorSlot, batch.colour, 4);
    const auto* bytes = reinterpret_cast<const uint8_t*>(batch.lines->data());
    m_drawing->drawLines({bytes, batch.lines->size() * sizeof(CSpeedTreeRT::SVertex)}, sizeof(CSpeedTreeRT::SVertex),
                         static_cast<uint32_t>(batch.lines->size() / 2));
  }
  m_drawing->endPass();
}
