#pragma once
// crv::FireRangeGeometryNode: the geometry node that draws one fire-range colour's outline. Each
// visible arc piece becomes a band half a unit wide and each visible edge piece a strip of the same
// width beside it, one segment per 2 world units; v is 1 on the range line and 0 half a unit from
// it, u runs along the outline in world units. The outer band and the edge strips lie just outside
// the covered area, the inner band just inside it.
// Rules: main thread. One vertices resource holds at most kMaxVertices vertices: an outline that
// needs more is drawn up to the last whole interval that fits (logged once per node).
#include <cstdint>
#include <vector>

#include "engine/Landscape/FireRangeSector.h"
#include "engine/Math/crvVec.h"
#include "engine/Renderer/GeometryNode.h"

namespace crv {

class Vertices;

// True when every outline vertex takes the terrain height under it (the effect without shader
// model 3 cannot place them itself); set when a cluster makes its geometry node.
extern bool fireRangeHeightsOnCpu;

class FireRangeGeometryNode : public GeometryNode {
 public:
  static constexpr const char* kTypeName = "class crv::FireRangeGeometryNode";
  // Saved: the crv::GeometryNode part only.
  void serialize(kv::Archive& ar) override;
  // The overlay limit of one vertices resource with 16-bit indices.
  static constexpr int32_t kMaxVertices = 60000;
  // Width of the bands and strips, and the height over the ground of every vertex.
  static constexpr float kBandWidth = 0.5f;
  static constexpr float kLift = 0.5f;
  // How far below and above its vertices the ground under a shader-placed outline may lie.
  static constexpr float kGroundReach = 200.0f;

  // Rebuilds the outline of the sectors into the vertices resource: positions, uvs and triangles;
  // nothing drawn (used counts 0) when the outline is empty.
  void buildFromSectors(const std::vector<FireRangeSector>& sectors, Vertices& vertices);
  // Nothing is drawn while the resource holds no triangle.
  const GeometryBody* bodyFor(const Camera1* camera) const override;
  // Whether a build has stopped at the vertex limit (the log has said so).
  bool limitReported() const { return m_limitReported; }

 private:
  // One band along the arc's intervals between the two radii.
  bool buildArcBand(const FireRangeSector& sector, const IntervalSet& arc, float radius, float secondRadius);
  // One strip along the edge's intervals, moved sideways by the offset.
  bool buildEdgeStrip(const FireRangeSector& sector, const FireRangeEdge& edge, float offsetX, float offsetZ);
  // Room for an interval of that many segments within the limit; false (logged once) when it does
  // not fit.
  bool reserveInterval(float segments);
  void addVertex(float x, float z, float u, float v);
  // The two triangles between the vertex pairs that start at b and b + 2.
  void addQuad(uint16_t b);

  // The build's arrays keep their capacity from one build to the next.
  std::vector<crvVec3> m_positions;
  std::vector<crvVec2> m_uvs;
  std::vector<uint16_t> m_indices;
  bool m_limitReported = false;
};

}  // namespace crv
