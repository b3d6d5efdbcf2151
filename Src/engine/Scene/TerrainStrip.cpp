/*
 * Fills a vertex set with a ribbon draped on the terrain. The step count is settled first because
 * it fixes the buffer sizes; rows of two vertices are then laid from the origin onward and joined
 * by triangles. The used counts are set last, once the arrays are filled.
 */
#include "engine/Scene/TerrainStrip.h"

#include <cmath>

#include "engine/Core/LogOutput.h"
#include "engine/Renderer/RendererResources.h"

namespace crv {

bool buildTerrainStrip(Vertices* vertices, const crvVec3& origin, const crvVec3& direction, float width, float length,
                       float heightOffset, TerrainHeightFn height) {
  if (vertices == nullptr) return false;
  if (!std::isfinite(length)) length = 0.0f;
  // Cross-steps: the length truncated toward zero, at least 1; at most what keeps 2n + 2 vertices
  // within the overlay limit (the 16-bit indices).
  constexpr int32_t kMaxSteps = kOverlayMeshLimit / 2 - 1;
  const float truncated = std::trunc(std::fabs(length));
  // Compared as a float before the cast, since converting a value too large for int32_t is
  // undefined; kMaxSteps + 1 only triggers the shortening below. A length of 3.7 gives n = 3: 8
  // vertices, 6 triangles, steps of about 1.23.
  int32_t n = truncated < static_cast<float>(kMaxSteps) ? static_cast<int32_t>(truncated) : kMaxSteps + 1;
  if (n > kMaxSteps) {
    crvLogOutputF(u"buildTerrainStrip: the strip would pass %d vertices; built with %d cross-steps",
                  kOverlayMeshLimit, kMaxSteps);
    n = kMaxSteps;
  }
  if (n == 0) n = 1;
  const int32_t vertexCount = 2 * n + 2;
  const int32_t triangleCount = 2 * n;
  vertices->setVerticesQuantity(vertexCount, true);
  vertices->setTrianglesQuantity(triangleCount, true);
  crvVec3* positions = vertices->editPosition(vertices->addPositionsSet());
  crvVec2* uvs = vertices->editUV(vertices->addUVsSet());
  crvTriangle16* triangles = vertices->editTriangle(vertices->addTrianglesSet());

  crvVec3 side{direction.z, 0.0f, -direction.x};
  const float sideLength = std::sqrt(side.x * side.x + side.z * side.z);
  // A vertical direction has no side in the ground plane: it stays zero, without a division by
  // zero, and both edges coincide.
  if (sideLength != 0.0f) side = side * (1.0f / sideLength);
  // The sign of length is kept, so a negative one runs against direction, whose own magnitude also
  // scales the step.
  const crvVec3 step = direction * (length / static_cast<float>(n));
  const crvVec3 corner = origin - side * (width / 2.0f);
  for (int32_t i = 0; i <= n; ++i) {
    for (int32_t k = 0; k < 2; ++k) {
      crvVec3 p = corner + step * static_cast<float>(i) + side * (width * static_cast<float>(k));
      p.y = heightOffset + height(p.x, p.z);
      positions[2 * i + k] = p;
      uvs[2 * i + k] = {static_cast<float>(k), static_cast<float>(n - i) / static_cast<float>(n)};
    }
  }
  for (int32_t j = 0; j < n; ++j) {
    const auto at = [j](int32_t offset) { return static_cast<uint16_t>(2 * j + offset); };
    triangles[2 * j] = {at(2), at(1), at(0)};
    triangles[2 * j + 1] = {at(2), at(3), at(1)};
  }
  vertices->setUsedVertices(vertexCount);
  vertices->setUsedTriangles(triangleCount);
  return true;
}

}  // namespace crv
