#pragma once
// The flat marks that lie on the battlefield's ground, built in the ground plane of their node and
// bent onto the terrain: crv::crvProjectedSprite and its meshes (crv::crvSelectionSprite's disc
// and ring, crv::crvFirerangeSprite's grid for the cursors) and the placement preview
// crv::crvPhantomGeometry (a soft-edged rectangle with a raised facing arrow). Either the CPU
// re-projects every vertex height from the terrain (projectOnTerrain) or, where the back end
// offers it (GpuProjectionAvailable), a shader-model-3 effect reads the terrain itself.
// Rules: main thread; reference counted. Every mesh holds at most kMaxOverlayVertices vertices and
// as many triangles: a larger one is built coarser by halving its subdivision. A named mesh is
// shared: the renderer's vertices of that name are reused as they are.
#include <cstdint>

#include "engine/Math/crvVec.h"
#include "engine/Renderer/GeometryNode.h"

namespace crv {

class Vertices;

inline constexpr int32_t kMaxOverlayVertices = 60000;
// The LOD distance of every overlay body.
inline constexpr float kOverlayLodDistance = 10000.0f;

// True when the renderer reports shader model 3 and vertex-shader sampling of format 114.
bool GpuProjectionAvailable();

class crvProjectedSprite : public GeometryNode {
 public:
  static constexpr const char* kTypeName = "class crv::crvProjectedSprite";
  // Saved: the crv::GeometryNode part only.
  void serialize(kv::Archive& ar) override;

  // Marked as an overlay: it never enlarges the bounds of what it joins.
  crvProjectedSprite();
  // Every body's used vertices take the terrain height under (x + P.x, z + P.z), less P.y.
  void projectOnTerrain(const crvVec3& reference);

 protected:
  // A body over the vertices added at kOverlayLodDistance, the node's volume the box ±half, ±10.
  GeometryBody* addMeshBody(Vertices* vertices, float halfExtent);
};

class crvSelectionSprite : public crvProjectedSprite {
 public:
  static constexpr const char* kTypeName = "class crv::crvSelectionSprite";
  // Saved: the crv::crvProjectedSprite part only.
  void serialize(kv::Archive& ar) override;

  // A full circle for an angle at or below 0 or at or above 6.28.
  static float normalisedAngle(float angle);

  // A disc of `radius` (an arc of `angle` about +z) around `centre`: rings one world unit apart
  // down to the centre fan. Positions only. Null when no vertices can be had.
  GeometryBody* buildDisc(const crvVec3& centre, float radius, float angle, const char16_t* name);
  // A band from `radius` inwards `width` wide, u running angle·radius·uScale around it and v
  // across. Null when no vertices can be had.
  GeometryBody* buildRing(float radius, float angle, float width, float uScale, const char16_t* name);
};

class crvFirerangeSprite : public crvProjectedSprite {
 public:
  static constexpr const char* kTypeName = "class crv::crvFirerangeSprite";
  // Saved: the crv::crvProjectedSprite part only.
  void serialize(kv::Archive& ar) override;

  // A square grid of `size` from `origin` (one cell per world unit), texture coordinates 0 to
  // uvScale. Null when no vertices can be had.
  GeometryBody* buildGrid(const crvVec3& origin, float size, float uvScale, const char16_t* name);
};

class crvPhantomGeometry : public GeometryNode {
 public:
  static constexpr const char* kTypeName = "class crv::crvPhantomGeometry";
  // Saved: the crv::GeometryNode part only.
  void serialize(kv::Archive& ar) override;
  // The arrow: two copies of six vertices behind the grid.
  static constexpr int32_t kArrowVertices = 12;
  static constexpr int32_t kArrowTriangles = 16;
  // Sizes at or below this are built as kSmallestSide.
  static constexpr float kTooSmall = 0.6f;
  static constexpr float kSmallestSide = 0.70000005f;

  // The rectangle `width` × `depth` with its facing arrow; false only when no vertices resource
  // can be made.
  bool build(float width, float depth);
  // Heights for a node turned about the vertical only: vertex (x, z) samples the terrain at
  // (P.x + cos·x + sin·z, P.z + cos·z − sin·x); the arrow's first copy stands 1 unit higher.
  void projectOnTerrainRotated(const crvVec3& reference, float cosine, float sine);
  int32_t gridVertexCount() const { return m_gridVertexCount; }
  int32_t columns() const { return m_columns; }
  int32_t rows() const { return m_rows; }
  float arrowSize() const { return m_arrowSize; }

 private:
  int32_t m_gridVertexCount = 0;
  // Display-only facts of the last build (the tests and the tools read them).
  int32_t m_columns = 0;
  int32_t m_rows = 0;
  float m_arrowSize = 0.0f;
};

}  // namespace crv
