#pragma once
// Small meshes written into, and read back from, a vertices resource's stream sets (set 0 of
// each stream), all of it used: the one form every reader of a mesh takes.
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/Math/crvVec.h"
#include "engine/Renderer/Vertices.h"

namespace test {

struct MeshData {
  std::vector<crvVec3> positions;
  // Three corners per triangle.
  std::vector<uint16_t> corners;
  // Each empty, or one per position.
  std::vector<crvVec2> uvs;
  std::vector<uint32_t> colours;
  std::vector<int32_t> bones;
};

// Sizes the resource to the mesh (no triangle set without corners) and writes set 0 of every
// stream the mesh has; the corners go in as given (not through SetTriangle).
inline void WriteMesh(crv::Vertices& vertices, const MeshData& mesh) {
  uint32_t mask = crv::Vertices::kPosition1;
  if (!mesh.uvs.empty()) mask |= crv::Vertices::kUV1;
  if (!mesh.colours.empty()) mask |= crv::Vertices::kColor1;
  if (!mesh.bones.empty()) mask |= crv::Vertices::kBoneNumbers1;
  const auto count = static_cast<int32_t>(mesh.positions.size());
  const auto triangles = static_cast<int32_t>(mesh.corners.size() / 3);
  vertices.create(count, triangles > 0 ? triangles : -1, mask);
  if (count > 0) std::copy(mesh.positions.begin(), mesh.positions.end(), vertices.editPosition(0));
  if (!mesh.uvs.empty()) std::copy(mesh.uvs.begin(), mesh.uvs.end(), vertices.editUV(0));
  if (!mesh.colours.empty()) std::copy(mesh.colours.begin(), mesh.colours.end(), vertices.editColor(0));
  if (!mesh.bones.empty()) std::copy(mesh.bones.begin(), mesh.bones.end(), vertices.editBoneNumbers(0));
  if (triangles > 0) {
    crv::crvTriangle16* out = vertices.editTriangle(0);
    for (int32_t t = 0; t < triangles; ++t) {
      out[t] = {mesh.corners[3 * t], mesh.corners[3 * t + 1], mesh.corners[3 * t + 2]};
    }
  }
}

// Positions and corners alone.
inline void WriteMesh(crv::Vertices& vertices, std::vector<crvVec3> positions, std::vector<uint16_t> corners = {}) {
  MeshData mesh;
  mesh.positions = std::move(positions);
  mesh.corners = std::move(corners);
  WriteMesh(vertices, mesh);
}

// The used vertices' positions of set 0 (empty without a set).
inline std::vector<crvVec3> Positions(const crv::Vertices& vertices) {
  const crvVec3* data = vertices.peekPosition();
  const int32_t used = std::clamp(vertices.getUsedVertices(), 0, vertices.GetVerticesQuantity());
  return data == nullptr ? std::vector<crvVec3>{} : std::vector<crvVec3>(data, data + used);
}

inline std::vector<crvVec2> UVs(const crv::Vertices& vertices) {
  const int32_t used = std::clamp(vertices.getUsedVertices(), 0, vertices.GetVerticesQuantity());
  if (vertices.uvSets() == 0) return {};
  const crvVec2* data = vertices.getUV(0);
  return std::vector<crvVec2>(data, data + used);
}

inline std::vector<uint32_t> Colours(const crv::Vertices& vertices) {
  const int32_t used = std::clamp(vertices.getUsedVertices(), 0, vertices.GetVerticesQuantity());
  if (vertices.colorSets() == 0) return {};
  const uint32_t* data = vertices.getColor(0);
  return std::vector<uint32_t>(data, data + used);
}

// The used triangles' corners of index set 0, three per triangle.
inline std::vector<uint16_t> Corners(const crv::Vertices& vertices) {
  const crv::crvTriangle16* data = vertices.peekTriangles();
  const int32_t used = std::clamp(vertices.getUsedTriangles(), 0, vertices.GetTrianglesQuantity());
  std::vector<uint16_t> corners;
  for (int32_t t = 0; data != nullptr && t < used; ++t) corners.insert(corners.end(), {data[t].a, data[t].b, data[t].c});
  return corners;
}

}  // namespace test
