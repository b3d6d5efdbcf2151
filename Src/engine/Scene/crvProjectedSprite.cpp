/*
 * Builds the flat ground meshes from rows or circles of vertices and bends them onto the terrain
 * by rewriting their heights. The builders derive a subdivision from the size in world units,
 * halve it until the counts pass Fits, fill a vertices resource and hang it on the node as a body.
 * Sprite meshes go through a lookup by name and may come back already filled, in which case
 * nothing is written; the phantom makes its own. Projection is a separate, later step that changes
 * y alone, so it can be repeated as the node moves.
 */
#include "engine/Scene/crvProjectedSprite.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/Core/LogOutput.h"
#include "engine/Core/Pointer.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Renderer/RendererResources.h"
#include "engine/Renderer/SharedResources.h"
#include "engine/Scene/SceneManager.h"

namespace crv {

namespace {

constexpr float kFullTurn = 2.0f * std::numbers::pi_v<float>;
// An angle from here up counts as a full circle.
constexpr float kNearlyFullTurn = 6.28f;
// The object flag of the phantom's body.
constexpr uint32_t kPhantomBodyFlag = 0x2000;

// The arguments are 64-bit so that large products do not wrap before the test. The limit of 60000
// also keeps vertex numbers below 65536, which Index relies on.
bool Fits(int64_t vertices, int64_t triangles) {
  return vertices <= kMaxOverlayVertices && triangles <= kMaxOverlayVertices;
}

int32_t Ceil(float value) { return static_cast<int32_t>(std::ceil(value)); }

uint16_t Index(int32_t i) { return static_cast<uint16_t>(i); }

// Sizes a fresh set for the counts with the asked sets; the used counts are the totals.
void Prepare(Vertices& vertices, int32_t vertexCount, int32_t triangleCount, bool uvs) {
  vertices.setVerticesQuantity(vertexCount, false);
  vertices.setTrianglesQuantity(triangleCount, false);
  vertices.addPositionsSet();
  if (uvs) vertices.addUVsSet();
  vertices.addTrianglesSet();
}

// The builders write exactly what they computed; a difference is a fault of the builder.
void CheckCounts(int32_t verticesWritten, int32_t vertexCount, int32_t trianglesWritten, int32_t triangleCount) {
  if (verticesWritten != vertexCount) crvLogOutput(u"pVert - pVert0 == nVerts");
  if (trianglesWritten != triangleCount) crvLogOutput(u"pTri - pTriangles == nTriangles");
}

// Two triangle windings of a grid cell whose corners are p, p + 1 (one row) and q, q + 1 (the next).
enum class Winding { kRing, kGrid };

// Writes the (rows + 1) × (columns + 1) vertices row by row from element v on (place(i, j, position,
// uv) fills vertex (row i, column j)) and two triangles per cell from element t on.
template <typename Place>
void WriteGrid(crvVec3* positions, crvVec2* uvs, crvTriangle16* triangles, int32_t rows, int32_t columns, Winding winding,
               Place place, int32_t& v, int32_t& t) {
  // Both loops include the end, since n cells need n + 1 vertices a side. v and t end just past
  // the last element written, so a caller can append more.
  for (int32_t i = 0; i <= rows; ++i) {
    for (int32_t j = 0; j <= columns; ++j, ++v) place(i, j, positions[v], uvs[v]);
  }
  for (int32_t i = 0; i < rows; ++i) {
    for (int32_t j = 0; j < columns; ++j) {
      // Indices count from vertex 0 and not from the incoming v, so the grid has to come first in
      // its buffer. With 3 columns, cell (1, 2) has p = 6 and q = 10: kRing cuts it into (6, 7,
      // 10) and (7, 11, 10), kGrid into (6, 7, 11) and (6, 11, 10). The facing is the same; only
      // the diagonal differs.
      const int32_t p = i * (columns + 1) + j;
      const int32_t q = p + columns + 1;
      if (winding == Winding::kRing) {
        triangles[t++] = {Index(p), Index(p + 1), Index(q)};
        triangles[t++] = {Index(p + 1), Index(q + 1), Index(q)};
      } else {
        triangles[t++] = {Index(p), Index(p + 1), Index(q + 1)};
        triangles[t++] = {Index(p), Index(q + 1), Index(q)};
      }
    }
  }
}

// The mesh's vertices, shared under the name: a set found by its name is used as it is, a new one
// is filled with the grid of rows × columns cells.
template <typename Place>
Vertices* SharedGrid(const char16_t* name, int32_t rows, int32_t columns, Winding winding, Place place) {
  bool build = false;
  Vertices* vertices = FindOrNewVertices(name, build);
  // A found set is returned without running place, so the name has to determine everything that
  // shapes the mesh; otherwise a later caller gets the first one's geometry.
  if (vertices == nullptr || !build) return vertices;
  const int32_t vertexCount = (rows + 1) * (columns + 1);
  const int32_t triangleCount = 2 * rows * columns;
  Prepare(*vertices, vertexCount, triangleCount, true);
  int32_t v = 0;
  int32_t t = 0;
  WriteGrid(vertices->editPosition(0), vertices->editUV(0), vertices->editTriangle(0), rows, columns, winding, place, v,
            t);
  CheckCounts(v, vertexCount, t, triangleCount);
  return vertices;
}

float TerrainHeight(float x, float z) {
  const SceneManager* scene = SceneManager::instance();
  return scene != nullptr ? scene->getPointMapHeight_Ext(x, z) : 0.0f;
}

// Every body's used vertices take the height `height(index, position)` gives them.
template <typename Height>
void RewriteHeights(const GeometryNode& node, Height height) {
  // Only y is replaced, and the callbacks in use work from x and z, so a repeated projection
  // starts afresh and does not accumulate.
  for (const Pointer<GeometryBody>& body : node.bodies()) {
    if (!body->vertices) continue;
    Vertices& vertices = *body->vertices;
    crvVec3* positions = vertices.editPosition(0);
    if (positions == nullptr) continue;
    const int32_t used = std::min(vertices.getUsedVertices(), vertices.GetVerticesQuantity());
    for (int32_t i = 0; i < used; ++i) positions[i].y = height(i, positions[i]);
  }
}

}  // namespace

bool GpuProjectionAvailable() {
  const Renderer* renderer = Renderer::pRenderer;
  return renderer != nullptr && renderer->isShaderModel3() &&
         renderer->supportsVertexTextureFormat(Renderer::kVertexTextureFormatR32F);
}

// ---- crvProjectedSprite ----

crvProjectedSprite::crvProjectedSprite() { setOverlay(true); }

// Adds the offset without any turn, so it suits a node whose axes match the world's. A vertex at x
// = 2 under a reference x of 100 samples the ground at 102; ground at 12 with reference.y = 10
// stores y = 2.
void crvProjectedSprite::projectOnTerrain(const crvVec3& reference) {
  RewriteHeights(*this, [&reference](int32_t, const crvVec3& p) {
    return TerrainHeight(p.x + reference.x, p.z + reference.z) - reference.y;
  });
}

// The node holds the body after addBody, so the returned plain pointer stays usable for setting
// shader and parameters. The box's height is fixed here; projection does not update it.
GeometryBody* crvProjectedSprite::addMeshBody(Vertices* vertices, float halfExtent) {
  Pointer<GeometryBody> body(new GeometryBody());
  body->setVertices(vertices);
  addBody(body.get(), kOverlayLodDistance);
  localVolume().setFromMinMax({-halfExtent, -10.0f, -halfExtent}, {halfExtent, 10.0f, halfExtent});
  return body.get();
}

// ---- crvSelectionSprite ----

float crvSelectionSprite::normalisedAngle(float angle) {
  return angle <= 0.0f || angle >= kNearlyFullTurn ? kFullTurn : angle;
}

// Lays circles from the rim inwards and closes the middle with a fan to one centre vertex. Radius
// 3 with a full turn gives 19 segments and rings = 2: three circles of 20 vertices plus the centre
// make 61, with 19 × 5 = 95 triangles. With rings = 0 only the fan remains.
GeometryBody* crvSelectionSprite::buildDisc(const crvVec3& centre, float radius, float angle, const char16_t* name) {
  const float a = normalisedAngle(angle);
  int32_t segments = std::max(1, Ceil(a * radius));
  int32_t rings = std::max(0, Ceil(radius) - 1);
  // Halved until it fits; the vertices per ring follow the halved segments.
  while (!Fits((static_cast<int64_t>(rings) + 1) * (segments + 1) + 1, static_cast<int64_t>(segments) * (2 * rings + 1))) {
    rings /= 2;
    segments = std::max(1, segments / 2);
  }
  // One more than segments: on a full circle the first and last vertices coincide, so no index has
  // to wrap around.
  const int32_t perRing = segments + 1;
  const int32_t vertexCount = (rings + 1) * perRing + 1;
  const int32_t triangleCount = segments * (2 * rings + 1);
  // A shared mesh found by its name is used as it is.
  bool build = false;
  Pointer<Vertices> vertices(FindOrNewVertices(name, build));
  if (!vertices) return nullptr;
  if (build) {
    Prepare(*vertices, vertexCount, triangleCount, false);
    crvVec3* positions = vertices->editPosition(0);
    crvTriangle16* triangles = vertices->editTriangle(0);
    int32_t v = 0;
    int32_t t = 0;
    for (int32_t i = 0; i <= rings; ++i) {
      // Dividing by rings + 1 stops short of zero: radius 3 with rings = 2 gives 3, 2 and 1,
      // leaving the middle to the centre vertex.
      const float r = radius * (1.0f - static_cast<float>(i) / static_cast<float>(rings + 1));
      for (int32_t j = 0; j < perRing; ++j) {
        const float at = a * (static_cast<float>(j) / static_cast<float>(segments)) - a * 0.5f;
        positions[v++] = {centre.x - r * std::sin(at), centre.y, centre.z + r * std::cos(at)};
      }
    }
    positions[v++] = centre;
    for (int32_t i = 0; i < rings; ++i) {
      const int32_t b = i * perRing;
      for (int32_t j = 0; j < segments; ++j) {
        triangles[t++] = {Index(b + j), Index(b + j + 1), Index(b + j + perRing)};
        triangles[t++] = {Index(b + j + 1), Index(b + j + perRing), Index(b + j + perRing + 1)};
      }
    }
    const int32_t last = rings * perRing;
    for (int32_t j = 0; j < segments; ++j) {
      triangles[t++] = {Index(last + j), Index(last + j + 1), Index(perRing * (rings + 1))};
    }
    CheckCounts(v, vertexCount, t, triangleCount);
  }
  return addMeshBody(vertices.get(), radius);
}

// Row 0 is the outer rim and the last row the inner edge. Radius 3, width 0.75 and a full turn
// give 19 cells around and 1 across: 40 vertices and 38 triangles.
GeometryBody* crvSelectionSprite::buildRing(float radius, float angle, float width, float uScale,
                                            const char16_t* name) {
  const float a = normalisedAngle(angle);
  int32_t around = std::max(1, Ceil(a * radius));
  int32_t across = std::max(1, Ceil(width));
  while (!Fits((static_cast<int64_t>(across) + 1) * (around + 1), 2 * static_cast<int64_t>(across) * around)) {
    across = std::max(1, across / 2);
    around = std::max(1, around / 2);
  }
  Pointer<Vertices> vertices(SharedGrid(name, across, around, Winding::kRing,
                                        [&](int32_t i, int32_t j, crvVec3& position, crvVec2& uv) {
                                          const float w = static_cast<float>(i) / static_cast<float>(across);
                                          const float r = radius - width * w;
                                          const float along = static_cast<float>(j) / static_cast<float>(around);
                                          const float at = a * along - a * 0.5f;
                                          uv = {a * radius * along * uScale, w};
                                          position = {-r * std::sin(at), 0.0f, r * std::cos(at)};
                                        }));
  if (!vertices) return nullptr;
  return addMeshBody(vertices.get(), radius);
}

// ---- crvFirerangeSprite ----

GeometryBody* crvFirerangeSprite::buildGrid(const crvVec3& origin, float size, float uvScale, const char16_t* name) {
  // The triangle limit bites first: 173 cells a side make 59858 triangles, 174 make 60552. A size
  // of 300 therefore drops to 150 cells of 2 units each.
  int32_t cells = std::max(1, Ceil(size));
  while (!Fits((static_cast<int64_t>(cells) + 1) * (cells + 1), 2 * static_cast<int64_t>(cells) * cells)) {
    cells = std::max(1, cells / 2);
  }
  const auto step = static_cast<float>(cells);
  Pointer<Vertices> vertices(SharedGrid(name, cells, cells, Winding::kGrid,
                                        [&](int32_t i, int32_t j, crvVec3& position, crvVec2& uv) {
                                          const float across = static_cast<float>(j) / step;
                                          const float along = static_cast<float>(i) / step;
                                          uv = {uvScale * across, uvScale * along};
                                          position = {origin.x + size * across, 0.0f, origin.z + size * along};
                                        }));
  if (!vertices) return nullptr;
  return addMeshBody(vertices.get(), size * 0.5f);
}

// ---- crvPhantomGeometry ----

namespace {

// The soft border's texture coordinate at distance `delta` from the nearer edge.
float BorderCoordinate(int32_t i, int32_t count, int32_t border, float side) {
  // Beyond the border cells the value is constant. Within them it grows from 0 at the edge through
  // 0.25 at 0.3 units and meets the 0.49 cap at 0.588 units.
  if (i > border && i < count - border) return 0.49f;
  const float at = side * static_cast<float>(i) / static_cast<float>(count);
  const float delta = i <= border ? at : side - at;
  return std::min(0.49f, 0.25f * delta / 0.3f);
}

}  // namespace

// Uses one cell per 4 units, at least 3 a side. A 40 × 20 rectangle gets 10 columns and 5 rows: 66
// grid vertices plus 12 for the arrow, and 100 triangles plus 16.
bool crvPhantomGeometry::build(float width, float depth) {
  const float w = width <= kTooSmall ? kSmallestSide : width;
  const float d = depth <= kTooSmall ? kSmallestSide : depth;
  int32_t columns = std::max(3, Ceil(w * 0.25f));
  int32_t rows = std::max(3, Ceil(d * 0.25f));
  while (!Fits((static_cast<int64_t>(rows) + 1) * (columns + 1) + kArrowVertices,
               2 * static_cast<int64_t>(columns) * rows + kArrowTriangles)) {
    columns = std::max(3, columns / 2);
    rows = std::max(3, rows / 2);
  }
  const float arrow = std::max(5.0f, w * 0.125f);
  const int32_t grid = (rows + 1) * (columns + 1);
  const int32_t vertexCount = grid + kArrowVertices;
  const int32_t triangleCount = 2 * columns * rows + kArrowTriangles;
  // Made without a name, because projection writes heights that fit this phantom's place alone.
  // The members are set only after this succeeds, so a failure leaves them as they were.
  Pointer<Vertices> vertices(NewVertices());
  if (!vertices) return false;
  m_gridVertexCount = grid;
  m_columns = columns;
  m_rows = rows;
  m_arrowSize = arrow;
  Prepare(*vertices, vertexCount, triangleCount, true);
  crvVec3* positions = vertices->editPosition(0);
  crvVec2* uvs = vertices->editUV(0);
  crvTriangle16* triangles = vertices->editTriangle(0);

  const int32_t borderColumns = std::max(1, Ceil(0.3f * static_cast<float>(columns) / w));
  const int32_t borderRows = std::max(1, Ceil(0.3f * static_cast<float>(rows) / d));
  int32_t v = 0;
  int32_t t = 0;
  WriteGrid(positions, uvs, triangles, rows, columns, Winding::kGrid,
            [&](int32_t k, int32_t i, crvVec3& position, crvVec2& uv) {
              // Row 0 lies at +d/2 and z falls from row to row, the reverse of buildGrid. Here k
              // is the row and i the column.
              position = {w * static_cast<float>(i) / static_cast<float>(columns) - w * 0.5f, 0.0f,
                          d * 0.5f - d * static_cast<float>(k) / static_cast<float>(rows)};
              uv = {BorderCoordinate(i, columns, borderColumns, w), BorderCoordinate(k, rows, borderRows, d)};
            },
            v, t);
  // A hollow chevron beyond the +z edge, listed as left wing, tip, right wing, then the inner
  // corners back to the left. With a depth of 20 and an arrow size of 5 it starts at z = 13, 3
  // units past the edge, and its tip is at 18.
  const float h = arrow * 0.5f;
  const float z0 = 0.65f * d;
  const crvVec3 outline[6] = {{-h, 0.0f, z0},       {0.0f, 0.0f, z0 + 2.0f * h}, {h, 0.0f, z0},
                              {h * 0.5f, 0.0f, z0}, {0.0f, 0.0f, z0 + h},        {-h * 0.5f, 0.0f, z0}};
  const int32_t g = grid;
  // Both copies lie in the same place until projectOnTerrainRotated lifts the first. Their u of
  // 0.5 and 1.0 stays clear of the grid's, which ends at 0.49.
  for (int32_t copy = 0; copy < 2; ++copy) {
    for (const crvVec3& corner : outline) {
      positions[v] = corner;
      uvs[v++] = {copy == 0 ? 0.5f : 1.0f, 0.5f};
    }
  }
  // These four cover the first copy only; with two for each of the six sides below they make up
  // kArrowTriangles.
  triangles[t++] = {Index(g), Index(g + 1), Index(g + 4)};
  triangles[t++] = {Index(g), Index(g + 4), Index(g + 5)};
  triangles[t++] = {Index(g + 1), Index(g + 2), Index(g + 3)};
  triangles[t++] = {Index(g + 1), Index(g + 3), Index(g + 4)};
  for (int32_t j = 0; j < 6; ++j) {
    const int32_t next = (j + 1) % 6;
    triangles[t++] = {Index(g + j), Index(g + j + 6), Index(g + next)};
    triangles[t++] = {Index(g + next), Index(g + j + 6), Index(g + next + 6)};
  }
  CheckCounts(v, vertexCount, t, triangleCount);
  vertices->setUsedVertices(vertexCount);
  vertices->setUsedTriangles(triangleCount);

  Pointer<GeometryBody> body(new GeometryBody());
  body->setFlags(kPhantomBodyFlag);
  body->setVertices(vertices.get());
  addBody(body.get(), kOverlayLodDistance);
  return true;
}

// Only the sampling point is turned; the stored x and z stay in node space, for the node's own
// transform to turn. With cosine 0 and sine 1, vertex (0, 10) reads the ground at (P.x + 10, P.z).
void crvPhantomGeometry::projectOnTerrainRotated(const crvVec3& reference, float cosine, float sine) {
  const int32_t arrowTop = m_gridVertexCount;
  RewriteHeights(*this, [&reference, cosine, sine, arrowTop](int32_t i, const crvVec3& p) {
    const float ground = TerrainHeight(reference.x + cosine * p.x + sine * p.z, reference.z + cosine * p.z - sine * p.x);
    // The arrow's first copy stands a unit above its second, so its walls show.
    const bool raised = i >= arrowTop && i < arrowTop + kArrowVertices / 2;
    return ground - reference.y + (raised ? 1.0f : 0.0f);
  });
}

}  // namespace crv
