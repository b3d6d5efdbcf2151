/*
 * Builds the vertex element lists from which Direct3D 10 input layouts are created. Tree geometry
 * copies the caller's elements and appends instance elements when asked, while billboards get a
 * fixed list; both take their formats from one helper that maps a float count to a format.
 */
#include "engine/dx10/ForestLayoutsDX10.h"

namespace crv {
namespace {

namespace d3d10 = platform::d3d10;
using d3d10::DxgiFormat;

d3d10::InputElementDesc PerVertex(const char* semantic, uint32_t index, uint32_t floats, uint32_t offset) {
  return {semantic, index, ForestFloatFormat(floats), 0, offset, d3d10::InputClass::PerVertex, 0};
}

}  // namespace

DxgiFormat ForestFloatFormat(uint32_t floats) {
  switch (floats) {
    case 1:
      return DxgiFormat::R32_Float;
    case 2:
      return DxgiFormat::R32G32_Float;
    case 3:
      return DxgiFormat::R32G32B32_Float;
    case 4:
      return DxgiFormat::R32G32B32A32_Float;
    default:
      return DxgiFormat::Unknown;
  }
}

// The number must lie past the coordinates the kind's own vertices use, or two elements would
// claim the same semantic.
uint32_t ForestInstanceFirstTexCoord(ForestGeometryKind kind) {
  switch (kind) {
    case ForestGeometryKind::Fronds:
      return 3;
    case ForestGeometryKind::LeafMeshes:
      return 5;
    case ForestGeometryKind::Branches:
    case ForestGeometryKind::LeafCards:
      break;
  }
  return 4;
}

std::vector<d3d10::InputElementDesc> ForestGeometryLayout(ForestGeometryKind kind,
                                                          const std::vector<d3d10::InputElementDesc>& geometry,
                                                          bool instancing) {
  std::vector<d3d10::InputElementDesc> layout = geometry;
  if (!instancing) return layout;
  const uint32_t n = ForestInstanceFirstTexCoord(kind);
  for (uint32_t i = 0; i < 5; ++i) {
    // Fronds get TEXCOORD3 to TEXCOORD7 at offsets 0, 12, 24, 36 and 48; the last has four floats
    // and so ends at byte 64.
    layout.push_back({"TEXCOORD", n + i, ForestFloatFormat(i < 4 ? 3 : 4), 1, i * 12,
                      d3d10::InputClass::PerInstance, 1});
  }
  return layout;
}

// Coordinate 1 ends at 32 + 12 = 44 or 32 + 16 = 48, which is where coordinate 2 begins.
std::vector<d3d10::InputElementDesc> ForestBillboardLayout(bool second) {
  return {PerVertex("POSITION", 0, 4, 0), PerVertex("TEXCOORD", 0, 4, 16),
          PerVertex("TEXCOORD", 1, second ? 3 : 4, 32), PerVertex("TEXCOORD", 2, 3, second ? 44 : 48)};
}

}  // namespace crv
