/*
 * Turns a capture radius into a mesh of two parts, an inner disc and an outer band.
 * ControlPointRingCountsFor first settles how many rings and segments each part gets, and
 * BuildControlPointRing sizes the vertex set from those counts and then fills it through raw
 * pointers. The loops and the count formulas therefore have to change together. Vertices and
 * triangles are both written inner part first.
 */
#include "engine/Scene/ControlPointRing.h"

#include <cmath>

#include "engine/Core/LogOutput.h"
#include "engine/Renderer/RendererResources.h"

namespace crv {
namespace {

constexpr float kTwoPi = 6.2831855f;
// Texture rows of the ring picture: the inner disc starts at this row, the outer band ends at the
// other.
constexpr float kInnerRow = 0.83984375f;
constexpr float kOuterRow = 0.1953125f;

int32_t CeilCount(float value) { return static_cast<int32_t>(std::ceil(value)); }
// Rounds up to a multiple of four: 63 becomes 64, while 64 and 0 stay as they are.
int32_t UpToFour(int32_t count) { return count > 0 && count % 4 != 0 ? count + 4 - count % 4 : count; }

// For radius 50 there are 3 rings in each part, 64 inner and 80 outer segments: 4 x 65 + 4 x 81 =
// 584 vertices and 64 + 2 x (128 + 240) = 800 triangles, of which 5 x 64 = 320 are inner.
void Total(ControlPointRingCounts& c) {
  c.vertices = (c.innerRings + 1) * (c.innerSegments + 1) + (c.outerRings + 1) * (c.outerSegments + 1);
  c.triangles = c.innerSegments + 2 * ((c.innerRings - 1) * c.innerSegments + c.outerRings * c.outerSegments);
  c.innerTriangles = (2 * c.innerRings - 1) * c.innerSegments;
}

}  // namespace

ControlPointRingCounts ControlPointRingCountsFor(float radius) {
  if (!std::isfinite(radius) || radius < 0.0f) radius = 0.0f;
  ControlPointRingCounts c;
  // Up to radius 20 the band is half the radius, so disc and outer band meet. Beyond that it stays
  // 10 and leaves a gap: at radius 50 the disc ends at 10 and the band starts at 40.
  c.band = radius > 20.0f ? 10.0f : radius * 0.5f;
  c.innerRings = CeilCount(c.band * 0.25f);
  c.outerRings = CeilCount(c.band * 0.25f);
  c.innerSegments = UpToFour(CeilCount(c.band * kTwoPi));
  // The outer segment count grows with the radius; the inner counts stop growing at radius 20.
  // Radii too large for the limit would also pass every 32-bit count: cut before multiplying.
  const float outer = radius * kTwoPi * 0.25f;
  c.outerSegments = outer < 1.0e6f ? UpToFour(CeilCount(outer)) : 1000000;
  Total(c);
  if (c.vertices > kOverlayMeshLimit || c.triangles > kOverlayMeshLimit) {
    const int32_t innerVertices = (c.innerRings + 1) * (c.innerSegments + 1);
    const int32_t innerTriangles = c.innerSegments + 2 * (c.innerRings - 1) * c.innerSegments;
    // Solves the vertex formula for the segments. The final - 1 is there because each ring repeats
    // its first vertex at the seam.
    const int32_t byVertices = (kOverlayMeshLimit - innerVertices) / (c.outerRings + 1) - 1;
    const int32_t byTriangles = (kOverlayMeshLimit - innerTriangles) / (2 * c.outerRings);
    const int32_t segments = std::min(byVertices, byTriangles);
    // Rounds down, unlike UpToFour, since rounding up could pass the limit again.
    c.outerSegments = segments - segments % 4;
    c.limited = true;
    Total(c);
  }
  return c;
}

bool BuildControlPointRing(Vertices* vertices, float radius, ControlPointRingCounts* countsOut) {
  if (vertices == nullptr) return false;
  if (!std::isfinite(radius) || radius < 0.0f) radius = 0.0f;
  const ControlPointRingCounts c = ControlPointRingCountsFor(radius);
  if (c.limited) {
    crvLogOutputF(u"ControlPointItem::buildRing: the ring would pass %d vertices or triangles; built with %d "
                  u"outer segments",
                  kOverlayMeshLimit, c.outerSegments);
  }
  const int32_t nI = c.innerRings;
  const int32_t nO = c.outerRings;
  const int32_t sI = c.innerSegments;
  const int32_t sO = c.outerSegments;
  vertices->setVerticesQuantity(c.vertices, true);
  vertices->setTrianglesQuantity(c.triangles, true);
  const int32_t positionSet = vertices->addPositionsSet();
  const int32_t uvSet = vertices->addUVsSet();
  const int32_t triangleSet = vertices->addTrianglesSet();
  crvVec3* positions = vertices->editPosition(positionSet);
  crvVec2* uvs = vertices->editUV(uvSet);
  crvTriangle16* triangles = c.triangles > 0 ? vertices->editTriangle(triangleSet) : nullptr;

  int32_t v = 0;
  // Rings run from the band width inward. Each has sI + 1 vertices: the last lies on the first but
  // has u = 8 instead of 0, so the texture does not run backwards across the seam. With 3 rings,
  // ring 1 lies at 6.67 for a band of 10.
  for (int32_t i = 0; i < nI; ++i) {
    const float along = static_cast<float>(i) / static_cast<float>(nI);
    const float w = c.band * (1.0f - along);
    const float row = along + (1.0f - along) * kInnerRow;
    for (int32_t j = 0; j <= sI; ++j, ++v) {
      const float angle = kTwoPi * static_cast<float>(j) / static_cast<float>(sI);
      positions[v] = {std::sin(angle) * w, 0.0f, std::cos(angle) * w};
      uvs[v] = {8.0f * static_cast<float>(j) / static_cast<float>(sI), row};
    }
  }
  // The centre is a whole row of vertices at one point, so each segment keeps its own u there. For
  // radius 0 this loop still runs once, hence the guard on sI.
  for (int32_t j = 0; j <= sI; ++j, ++v) {
    positions[v] = {};
    uvs[v] = {sI > 0 ? 8.0f * static_cast<float>(j) / static_cast<float>(sI) : 0.0f, 1.0f};
  }

  int32_t t = 0;
  const auto triangle = [&](int32_t a, int32_t b, int32_t d) {
    triangles[t++] = {static_cast<uint16_t>(a), static_cast<uint16_t>(b), static_cast<uint16_t>(d)};
  };
  for (int32_t k = 0; k + 1 < nI; ++k) {
    const int32_t A = k * (sI + 1);
    for (int32_t i = 0; i < sI; ++i) {
      triangle(A + i, A + i + 1, A + sI + 2 + i);
      triangle(A + i, A + sI + 2 + i, A + sI + 1 + i);
    }
  }
  if (nI > 0) {
    const int32_t W = (nI - 1) * (sI + 1);
    // One triangle per segment is enough here, as the centre row has no width and a second one
    // would have no area.
    for (int32_t i = 0; i < sI; ++i) triangle(W + i, W + i + 1, nI * (sI + 1) + i);
  }

  for (int32_t i = 0; i <= nO; ++i) {
    const float u = nO > 0 ? static_cast<float>(i) / static_cast<float>(nO) : 0.0f;
    // Runs from the capture radius inward: 50, 46.67, 43.33 and 40 for radius 50.
    const float distance = (radius - c.band) * u + radius * (1.0f - u);
    for (int32_t j = 0; j <= sO; ++j, ++v) {
      const float angle = sO > 0 ? kTwoPi * static_cast<float>(j) / static_cast<float>(sO) : 0.0f;
      positions[v] = {std::sin(angle) * distance, 0.0f, std::cos(angle) * distance};
      uvs[v] = {sO > 0 ? 8.0f * static_cast<float>(j) / static_cast<float>(sO) : 0.0f, kOuterRow * u};
    }
  }
  // The outer vertices follow the nI inner rings and the centre row; p and q are the starts of two
  // neighbouring rings.
  int32_t p = (nI + 1) * (sI + 1);
  int32_t q = p + sO + 1;
  for (int32_t i = 0; i < nO; ++i, p += sO + 1, q += sO + 1) {
    for (int32_t j = 0; j < sO; ++j) {
      triangle(p + j, p + j + 1, q + j + 1);
      triangle(p + j, q + j + 1, q + j);
    }
  }
  vertices->setUsedVertices(v);
  vertices->setUsedTriangles(t);
  if (countsOut != nullptr) *countsOut = c;
  return true;
}

}  // namespace crv
