#pragma once
// One decal a trail lays on the ground: crv::r_TrailBlock with its per-vertex data in
// crv::r_TrailVertices, and the ground mesh it is cut from (a grid over the terrain, one cell per
// world unit, or one quad for a decal under 2 units each way).
// Rules: main thread; plain owned data (display-only, saved with the scene). Every mesh stays
// within kMaxTrailVertices vertices and triangles, so its 16-bit indices always fit; a load
// refuses any other.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Math/crvVec.h"
#include "engine/Renderer/VertexStreams.h"

namespace kv {
class Archive;
}

namespace crv {

inline constexpr int32_t kMaxTrailVertices = 60000;
// How far above the terrain the decal lies.
inline constexpr float kTrailHeightOffset = 0.09f;

// The four ground corners of a decal: p0, p1 across its start, p2, p3 across its end.
struct TrailRectangle {
  crvVec3 p[4];
};

// The rectangle from start to end, `width` across (the direction flattened to the ground).
TrailRectangle makeTrailRectangle(const crvVec3& end, const crvVec3& start, float width);

// A ground mesh: positions and triangles.
struct TrailGroundMesh {
  std::vector<crvVec3> positions;
  std::vector<crvTriangle16> triangles;
};

// The rectangle as a terrain-following grid, `offset` above the ground. False (the mesh empty)
// only for a rectangle that gives no vertex.
bool buildGroundGrid(const TrailRectangle& rectangle, float offset, TrailGroundMesh& out);
// The mesh of a trail decal; mode 0 (the only one trails use) is the ground grid.
bool buildTrailGroundMesh(const TrailRectangle& rectangle, int32_t mode, TrailGroundMesh& out);

struct r_TrailVertices {
  static constexpr const char* kTypeName = "struct crv::r_TrailVertices";
  virtual ~r_TrailVertices() = default;
  // Archived: the count (uint32), then the four vector arrays and the two uv arrays, each a
  // buffer of count elements; a load fails on any other size (or more than kMaxTrailVertices).
  virtual void serialize(kv::Archive& ar);
  // Every array sized for `count` vertices.
  void allocate(int32_t count);

  std::vector<crvVec3> positions;
  std::vector<crvVec3> basis2;
  std::vector<crvVec3> basis1;
  std::vector<crvVec3> basis0;
  std::vector<crvVec2> uv0;  // the decal texture: across, then from the end to the start
  std::vector<crvVec2> uv1;  // (fade, fade time)
  int32_t count = 0;
};

struct r_TrailBlock {
  static constexpr const char* kTypeName = "struct crv::r_TrailBlock";
  virtual ~r_TrailBlock() = default;
  // Archived: the vertex count (uint32), the vertices (owned, fixed type), the triangle count
  // (uint32), the triangles (a buffer of crvVec3US), timer1, timer2, fadeTime and alive. A load
  // fails, leaving the block without geometry, when a count differs from its buffer or the
  // vertices' count, or a triangle names a vertex past them.
  virtual void serialize(kv::Archive& ar);

  // Lays the decal from start to end, `width` across, visible for time1 and fading over time2.
  // A block whose mesh cannot be made keeps no geometry and simply times out.
  void build(const crvVec3& end, const crvVec3& start, float time1, float time2, float width, int32_t mode);
  // Runs the block's clocks on by t: the visible time first, then the fade time. The block lives
  // while their sum is positive; a living block's vertices carry its fade value.
  void fade(float t);
  // 1 through the visible time, then falling linearly to 0 over the fade time; 1 while the block
  // lives when it has no fade time.
  float fadeValue() const;
  bool hasGeometry() const { return vertices != nullptr && !indices.empty(); }

  std::unique_ptr<r_TrailVertices> vertices;
  std::vector<crvTriangle16> indices;
  int32_t triangleCount = 0;
  int32_t vertexCount = 0;
  float travelled = 0.0f;  // trails never advance it; not archived
  float timer1 = 0.0f;
  float timer2 = 0.0f;
  float fadeTime = 0.0f;  // the time2 it was built with
  bool alive = true;
};

}  // namespace crv
