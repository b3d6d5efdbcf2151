// crv::HeightMap's item stamps: items press the triangles of their "h_map" geometry into the grid
// (trenches dug in, emplacements raised), and the grid remembers which items asked.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "engine/Core/LogOutput.h"
#include "engine/Landscape/HeightMap.h"
#include "engine/Landscape/LineTriangle.h"
#include "engine/Renderer/GeometryNode.h"
#include "engine/Renderer/Vertices.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/Nodes.h"

namespace crv {
namespace {

// The vertices of a geometry node's first level when their name marks a height-map mesh.
Vertices* HeightMapMesh(const GeometryNode& geometry) {
  const GeometryBody* body = geometry.getBody(0);
  if (body == nullptr || !body->vertices) return nullptr;
  const char16_t* name = body->vertices->getName();
  if (name == nullptr || std::u16string_view(name).find(u"h_map") == std::u16string_view::npos) return nullptr;
  return body->vertices.get();
}

// The grid index nearest to a scaled offset (halves to even, the processor's default rounding).
float NearestIndex(float scaled) { return std::nearbyint(scaled); }

}  // namespace

bool HeightMap::stampTriangle(const crvVec3& p0, const crvVec3& p1, const crvVec3& p2, int32_t mode) {
  if (m_heights.empty()) return false;
  const float firstColumn = NearestIndex((std::min({p0.x, p1.x, p2.x}) - m_originX) * m_invCellSizeX);
  const float lastColumn = NearestIndex((std::max({p0.x, p1.x, p2.x}) - m_originX) * m_invCellSizeX);
  const float firstRow = NearestIndex((std::min({p0.z, p1.z, p2.z}) - m_originZ) * m_invCellSizeZ);
  const float lastRow = NearestIndex((std::max({p0.z, p1.z, p2.z}) - m_originZ) * m_invCellSizeZ);
  // The whole box inside the grid with one point of margin; not-a-number corners fail here too.
  if (!(firstColumn >= 0.0f) || !(firstRow >= 0.0f) || !(lastColumn <= static_cast<float>(m_columns) - 2.0f) ||
      !(lastRow <= static_cast<float>(m_rows) - 2.0f)) {
    return false;
  }
  const int32_t c0 = static_cast<int32_t>(firstColumn);
  const int32_t c1 = static_cast<int32_t>(lastColumn);
  const int32_t r0 = static_cast<int32_t>(firstRow);
  const int32_t r1 = static_cast<int32_t>(lastRow);
  for (int32_t r = r0; r <= r1; ++r) {
    const float z = m_originZ + static_cast<float>(r) * m_cellSizeZ;
    for (int32_t c = c0; c <= c1; ++c) {
      const float x = m_originX + static_cast<float>(c) * m_cellSizeX;
      float w0 = 0.0f;
      float w1 = 0.0f;
      float w2 = 0.0f;
      if (!lineHitsTriangle({x, 1200.0f, z}, {x, -1200.0f, z}, p0, p1, p2, w0, w1, w2)) continue;
      const float stamped = w0 * p0.y + w1 * p1.y + w2 * p2.y;
      float& height = m_heights[static_cast<size_t>(c) + static_cast<size_t>(r) * m_columns];
      if (mode == kStampRaise) {
        height = std::max(height, stamped);
      } else if (mode == kStampLower) {
        height = std::min(height, stamped);
      } else if (mode == kStampReplace) {
        height = stamped;
      }
    }
  }
  rebuildNormals(c0 - 1, r0 - 1, c1 + 1, r1 + 1);
  return true;
}

bool HeightMap::stampGeometry(const crvMat34& world, const GeometryNode& geometry, int32_t mode) {
  Vertices* mesh = HeightMapMesh(geometry);
  if (mesh == nullptr) return false;
  // The stamp reads the file's full data: a mesh read from a file is read again.
  if (mesh->isFromFile()) mesh->reloadFromOwnFile();
  const int32_t used = std::min(mesh->getUsedTriangles(), mesh->GetTrianglesQuantity());
  const crvVec3* positions = mesh->peekPosition();
  const crvTriangle16* triangles = mesh->peekTriangles();
  if (used <= 0 || positions == nullptr || triangles == nullptr) return false;
  const auto vertexCount = static_cast<uint32_t>(std::max(mesh->GetVerticesQuantity(), 0));
  for (int32_t t = 0; t < used; ++t) {
    const crvTriangle16& corner = triangles[t];
    // A triangle naming a vertex the set does not have is skipped, not read past the positions.
    if (corner.a >= vertexCount || corner.b >= vertexCount || corner.c >= vertexCount) continue;
    stampTriangle(world.transform(positions[corner.a]), world.transform(positions[corner.b]),
                  world.transform(positions[corner.c]), mode);
  }
  return true;
}

bool HeightMap::addItem(const Item* item, int32_t mode, bool removeMesh) {
  if (item == nullptr) return false;
  const char16_t* name = item->getName() != nullptr ? item->getName() : u"";
  if (item->isInvalid()) {
    crvLogOutputF(u"%s was not loaded, could not add to HMAP!", name);
    return false;
  }
  Node1* root = item->getNode(0);
  if (root == nullptr) {
    crvLogOutputF(u"%s has no root nodes, could not add to HMAP!", name);
    return false;
  }
  m_itemStamps.push_back({name, mode, removeMesh});
  const crvMat34 world = root->getWorldTransformation();
  for (const Pointer<GeometryNode>& geometry : root->geometryNodes()) {
    if (!geometry || !stampGeometry(world, *geometry, mode)) continue;
    if (removeMesh) {
      // Held here: detaching releases the root's reference while the loop's entry goes.
      const Pointer<GeometryNode> stamped = geometry;
      root->detachGeometry(stamped.get());
    }
    return true;
  }
  return false;
}

}  // namespace crv
