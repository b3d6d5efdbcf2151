/*
 * Turns the visible arcs and edges of the sectors into triangle bands and copies them into a
 * vertices resource. Each interval asks for room first, then adds vertices in pairs, one on the
 * range line and one beside it, and joins neighbouring pairs with two triangles. Positions, uvs
 * and indices gather in member arrays that buildFromSectors empties, fills through the helpers and
 * copies out. It then fits the node's volume to the new outline. When an interval does not fit,
 * the build stops and what has been gathered so far is drawn.
 */
#include "engine/Landscape/FireRangeGeometryNode.h"

#include <algorithm>
#include <cmath>

#include "engine/Core/LogOutput.h"
#include "engine/Renderer/Vertices.h"
#include "engine/Scene/SceneManager.h"

namespace crv {

bool fireRangeHeightsOnCpu = false;

namespace {

// Segments per world unit of arc or edge length.
constexpr float kSegmentsPerUnit = 0.5f;

// Room for `needed` elements, growing geometrically so that many small intervals do not copy the
// array again and again.
template <typename T>
void Reserve(std::vector<T>& array, size_t needed) {
  // With a capacity of 100, a need of 102 reserves 200, while a need of 450 reserves 450.
  if (array.capacity() < needed) array.reserve(std::max(needed, 2 * array.capacity()));
}

}  // namespace

void FireRangeGeometryNode::buildFromSectors(const std::vector<FireRangeSector>& sectors, Vertices& vertices) {
  m_positions.clear();
  m_uvs.clear();
  m_indices.clear();
  for (const FireRangeSector& sector : sectors) {
    // The band and strips outside the covered area, the inner band inside it.
    const bool complete = buildArcBand(sector, sector.outerArc, sector.maxRange, sector.maxRange + kBandWidth) &&
                          buildArcBand(sector, sector.innerArc, sector.minRange, sector.minRange + kBandWidth) &&
                          buildEdgeStrip(sector, sector.fromEdge, sector.fromEdge.sin * kBandWidth,
                                         -sector.fromEdge.cos * kBandWidth) &&
                          buildEdgeStrip(sector, sector.toEdge, -sector.toEdge.sin * kBandWidth,
                                         sector.toEdge.cos * kBandWidth);
    // The chain above stops at the first piece that does not fit, and this ends the remaining
    // sectors as well. Vertices and indices already added form whole intervals, so they can still
    // be drawn.
    if (!complete) break;
  }
  // Zero-length intervals alone leave vertices without indices, which counts as empty too. The
  // volume keeps its former bounds here, and bodyFor hides the node by its triangle count of 0.
  if (m_positions.empty() || m_indices.empty()) {
    vertices.setUsedVertices(0);
    vertices.setUsedTriangles(0);
    return;
  }
  const auto vertexCount = static_cast<int32_t>(m_positions.size());
  const auto triangleCount = static_cast<int32_t>(m_indices.size() / 3);
  vertices.setVerticesQuantity(vertexCount, false);
  vertices.setTrianglesQuantity(triangleCount, false);
  // Only a resource without positions gets its streams here; later builds reuse them.
  if (vertices.positionSets() == 0) {
    vertices.addPositionsSet();
    vertices.addUVsSet();
    vertices.addTrianglesSet();
  }
  crvVec3* positions = vertices.editPosition(0);
  crvVec2* uvs = vertices.editUV(0);
  crvTriangle16* triangles = vertices.editTriangle(0);
  if (positions == nullptr || uvs == nullptr || triangles == nullptr) {
    // A resource that came with other streams than the outline's: nothing to write into.
    crvLogOutput(u"crv::FireRangeGeometryNode::buildFromSectors: the vertices lack a position, uv or triangle set");
    vertices.setUsedVertices(0);
    vertices.setUsedTriangles(0);
    return;
  }
  for (size_t i = 0; i < m_positions.size(); ++i) {
    positions[i] = m_positions[i];
    uvs[i] = m_uvs[i];
  }
  for (size_t t = 0; t < static_cast<size_t>(triangleCount); ++t) {
    triangles[t] = {m_indices[3 * t], m_indices[3 * t + 1], m_indices[3 * t + 2]};
  }
  vertices.setUsedVertices(vertexCount);
  vertices.setUsedTriangles(triangleCount);
  // The outline moves with its units: the node's volume follows it, or the scene's culling keeps
  // testing the empty volume the node was inserted with and never draws it. Heights placed by the
  // shader are not known here, so the volume reaches over any ground the outline may lie on.
  crvVec3 low = m_positions.front();
  crvVec3 high = low;
  for (const crvVec3& p : m_positions) {
    low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
    high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
  }
  // With shader-placed heights each vertex has y = 0.5, so the volume spans -199.5 to 200.5.
  if (!fireRangeHeightsOnCpu) {
    low.y -= kGroundReach;
    high.y += kGroundReach;
  }
  localVolume().setFromMinMax(low, high);
  // The transformation keeps its value. It is set again after the local volume, so that anything
  // the call derives from that volume uses the new bounds.
  setWorldTransformation(worldTransformation());
  m_positions.clear();
  m_uvs.clear();
  m_indices.clear();
}

// The triangle count is read at each call, so an outline that becomes empty disappears without the
// node leaving the scene. The body may still lack vertices, as they are attached after the node is
// inserted.
const GeometryBody* FireRangeGeometryNode::bodyFor(const Camera1* camera) const {
  const GeometryBody* body = getBody(0);
  if (body == nullptr || !body->vertices || body->vertices->getUsedTriangles() == 0) return nullptr;
  return GeometryNode::bodyFor(camera);
}

bool FireRangeGeometryNode::buildArcBand(const FireRangeSector& sector, const IntervalSet& arc, float radius,
                                         float secondRadius) {
  for (const auto& [start, end] : arc.intervals()) {
    // The first radius alone sets the segment count and u; the second edge shares both, so the
    // pairs stay aligned. A quarter circle of radius 20 is 31.4 units long and gets 16 segments,
    // 34 vertices and 32 triangles.
    const float length = (end - start) * radius;
    const float segments = std::ceil(std::fabs(length) * kSegmentsPerUnit);
    if (!reserveInterval(segments)) return false;
    // Converted only after reserveInterval has refused NaN and oversized values, for which the
    // conversion would be undefined.
    const auto n = static_cast<int32_t>(segments);
    // A zero-length interval is one pair of vertices and no triangle.
    const float angleStep = n > 0 ? (end - start) / static_cast<float>(n) : 0.0f;
    const float uStep = n > 0 ? length / static_cast<float>(n) : 0.0f;
    auto b = static_cast<uint16_t>(m_positions.size());
    for (int32_t i = 0; i <= n; ++i) {
      const float angle = start + static_cast<float>(i) * angleStep;
      const float u = static_cast<float>(i) * uStep;
      const float c = std::cos(angle);
      const float s = std::sin(angle);
      addVertex(sector.centreX + radius * c, sector.centreZ + radius * s, u, 1.0f);
      addVertex(sector.centreX + secondRadius * c, sector.centreZ + secondRadius * s, u, 0.0f);
      // A quad needs the pair just added and the one before it, where b points. Since b starts
      // afresh with each interval, no triangle bridges the gap between two intervals.
      if (i > 0) {
        addQuad(b);
        b = static_cast<uint16_t>(b + 2);
      }
    }
  }
  return true;
}

// Intervals are distances from the centre along the edge, and that distance serves directly as u,
// so u starts at the interval's start and not at 0. The piece from 10 to 25 gets 8 segments of
// 1.875. The offset is at right angles to the edge: a from edge at angle 0 is widened by (0,
// -0.5), away from the sector's angles.
bool FireRangeGeometryNode::buildEdgeStrip(const FireRangeSector& sector, const FireRangeEdge& edge, float offsetX,
                                           float offsetZ) {
  for (const auto& [start, end] : edge.visible.intervals()) {
    const float segments = std::ceil((end - start) * kSegmentsPerUnit);
    if (!reserveInterval(segments)) return false;
    const auto n = static_cast<int32_t>(segments);
    const float step = n > 0 ? (end - start) / static_cast<float>(n) : 0.0f;
    auto b = static_cast<uint16_t>(m_positions.size());
    for (int32_t i = 0; i <= n; ++i) {
      const float t = start + static_cast<float>(i) * step;
      const float x = sector.centreX + t * edge.cos;
      const float z = sector.centreZ + t * edge.sin;
      addVertex(x, z, t, 1.0f);
      addVertex(x + offsetX, z + offsetZ, t, 0.0f);
      if (i > 0) {
        addQuad(b);
        b = static_cast<uint16_t>(b + 2);
      }
    }
  }
  return true;
}

bool FireRangeGeometryNode::reserveInterval(float segments) {
  // Written so that a NaN or an endless length fails too.
  const float room = static_cast<float>(kMaxVertices - static_cast<int32_t>(m_positions.size()));
  // A run of n segments needs n + 1 pairs. With 59990 vertices in place, 4 segments need 10 and
  // just fit, while 5 need 12 and are refused. The limit also keeps each index within 16 bits.
  if (!(segments >= 0.0f && 2.0f * segments + 2.0f <= room)) {
    if (!m_limitReported) {
      m_limitReported = true;
      crvLogOutputF(u"crv::FireRangeGeometryNode::buildFromSectors: the outline needs more than %d vertices; drawn "
                    u"up to its first %d",
                    kMaxVertices, static_cast<int32_t>(m_positions.size()));
    }
    return false;
  }
  const auto n = static_cast<size_t>(segments);
  Reserve(m_positions, m_positions.size() + 2 * n + 2);
  Reserve(m_uvs, m_uvs.size() + 2 * n + 2);
  Reserve(m_indices, m_indices.size() + 6 * n);
  return true;
}

// Positions and uvs grow together, because the copy in buildFromSectors uses one index for both.
// Without a scene manager the height stays at the bare lift.
void FireRangeGeometryNode::addVertex(float x, float z, float u, float v) {
  float y = kLift;
  if (fireRangeHeightsOnCpu) {
    if (const SceneManager* scene = SceneManager::instance()) y += scene->getPointMapHeight_Ext(x, z);
  }
  m_positions.push_back({x, y, z});
  m_uvs.push_back({u, v});
}

// For b = 4 the triangles are 4, 5, 7 and 4, 7, 6, both wound the same way.
void FireRangeGeometryNode::addQuad(uint16_t b) {
  m_indices.insert(m_indices.end(), {b, static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 3), b,
                                     static_cast<uint16_t>(b + 3), static_cast<uint16_t>(b + 2)});
}

}  // namespace crv
