// The water cut both device back ends draw with: which rectangles of the frame's target the water
// surface's draw keeps to, and which of the reflection target the reflection pass must draw.
#include <optional>
#include <utility>

#include "engine/Renderer/BackEndRenderer.h"
#include "engine/Scene/CameraWater.h"

namespace crv {
namespace {

// How far the water shader's ripples move its reflection lookup at the most, as a share of the
// target (it shifts the lookup by a tenth of the ripple normal's level part).
constexpr float kRippleReach = 0.1f;
// The most rectangles a water pass is drawn in (each draws its list once more): few, so that a
// pond and a far strip of the surface need not take the whole stretch of target between them.
constexpr size_t kMostCuts = 3;

bool IsWhole(const std::vector<TargetRect>& rects, uint32_t width, uint32_t height) {
  return rects.size() == 1 && rects.front() == TargetRect{0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)};
}

}  // namespace

void BackEndRenderer::planWaterCut(CameraWater& water, float depthStep, uint32_t width, uint32_t height,
                                   bool wholeViewport, const std::array<float, 16>& eye) {
  m_waterCut = {};
  m_waterCut.known = waterPartsShown(water, depthStep, m_waterCut.parts, m_waterCut.lowY, m_waterCut.highY);
  if (!m_waterCut.known || getCurrentCamera() != &water || !wholeViewport || width == 0 || height == 0) return;
  crvWaterGeometry* surface = water.waterGeometry();
  const GeometryBody* body = surface != nullptr ? surface->getBody(0) : nullptr;
  if (body == nullptr || !body->vertices) return;
  std::vector<TargetRect> shown = WaterPartsSampledRects(m_waterCut.parts, m_waterCut.lowY, m_waterCut.highY, eye, eye,
                                                         width, height, 0.0f, kMostCuts);
  if (IsWhole(shown, width, height)) return;
  m_waterCut.mesh = body->vertices.get();
  m_waterCut.camera = &water;
  m_waterCut.rects = std::move(shown);
}

const std::vector<TargetRect>* BackEndRenderer::waterDrawCut(const Vertices* vertices) const {
  if (vertices == nullptr || vertices != m_waterCut.mesh || getCurrentCamera() != m_waterCut.camera) return nullptr;
  return &m_waterCut.rects;
}

std::optional<std::vector<TargetRect>> BackEndRenderer::reflectionCut(const CameraWater& water,
                                                                      const std::array<float, 16>& eye, uint32_t width,
                                                                      uint32_t height) const {
  if (!m_waterCut.known) return std::nullopt;
  std::vector<TargetRect> sampled = WaterPartsSampledRects(m_waterCut.parts, m_waterCut.lowY, m_waterCut.highY, eye,
                                                           water.reflectionMatrix(), width, height, kRippleReach,
                                                           kMostCuts);
  if (IsWhole(sampled, width, height)) return std::nullopt;
  return sampled;
}

}  // namespace crv
