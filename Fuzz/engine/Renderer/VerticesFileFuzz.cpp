// The vertices-file readers ("KVVRT" versions 1 and 2, "SM02"), offered the bytes in the loader's
// order, then every set read back and the tangent frames walked through the triangles' corners.
#include <cstddef>
#include <cstdint>
#include <limits>

#include "engine/Renderer/TangentFrames.h"
#include "engine/Renderer/Vertices.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return 0;
  const auto length = static_cast<int32_t>(size);
  crv::Vertices vertices;
  if (!vertices.readFileV1(data, length) && !vertices.readSM02(data, length)) return 0;
  // Every set holds its quantity's elements.
  const int32_t n = vertices.GetVerticesQuantity();
  volatile float sum = 0.0f;
  for (size_t k = 0; k < vertices.positionSets(); ++k) {
    const crvVec3* p = vertices.getPosition(static_cast<int32_t>(k));
    if (n > 0) sum = sum + p[n - 1].x;
  }
  for (size_t k = 0; k < vertices.triangleSets(); ++k) {
    const crv::crvTriangle16* t = vertices.getTriangle(static_cast<int32_t>(k));
    if (vertices.GetTrianglesQuantity() > 0) sum = sum + t[vertices.GetTrianglesQuantity() - 1].a;
  }
  if (n <= 4096 && vertices.GetTrianglesQuantity() <= 4096) crv::generateTangentFrames(vertices);
  return 0;
}
