/*
 * Walks a chain of spline segments, cuts it by arc length and turns each cut into a draped mesh
 * hung on the item. build first stores the map size that clampToMap reads, then finds the cut
 * points and calls buildPiece for each stretch in curve order. That order matters because the
 * texture coordinate v is handed from one piece to the next. buildPiece samples rows across the
 * curve, then makes the vertex set, the parameters and the geometry.
 */
#include "engine/Scene/crvGameBorder.h"

#include <cmath>

#include "engine/Core/EngineConsoleVariables.h"
#include "engine/Core/EngineServices.h"
#include "engine/Core/LogOutput.h"
#include "engine/Renderer/GeometryNode.h"
#include "engine/Renderer/RendererResources.h"
#include "engine/Scene/Nodes.h"
#include "engine/Renderer/ScriptShaders.h"

namespace crv {
namespace {

// Overwritten by each build that has segments; without a running engine both become 0, which turns
// clamping off.
float g_mapX = 0.0f;
float g_mapZ = 0.0f;

// Zero counts as positive, so a direction bent along a map edge keeps unit length.
float Sign(float x) { return x >= 0.0f ? 1.0f : -1.0f; }

// A zero vector comes back unchanged; a row made from it has its left and right points in the same
// place.
crvVec2 Normalised(const crvVec2& v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y);
  return length != 0.0f ? crvVec2{v.x / length, v.y / length} : v;
}

struct Row {
  crvVec3 left;
  crvVec3 right;
  float v;
};

}  // namespace

void crvGameBorder::setMapSize(float x, float z) {
  g_mapX = x;
  g_mapZ = z;
}

// The tests run in sequence on the already changed values, so at a corner the z edge decides the
// direction. Point (-5, -3) with direction (-0.6, -0.8) first becomes (0, -3) with (0, -1), then
// (0, 0) with (1, 0).
void crvGameBorder::clampToMap(crvVec2& p, crvVec2& t) {
  // A scene whose ground installs no height map has no extent: every point would be pulled onto
  // the origin and the border vanish, so the curve is kept as it is.
  if (!(g_mapX > 0.0f) || !(g_mapZ > 0.0f)) return;
  // The vector's y is the ground's z.
  if (p.x < 0.0f) {
    p.x = 0.0f;
    t = {0.0f, Sign(t.y)};
  }
  if (p.y < 0.0f) {
    p.y = 0.0f;
    t = {Sign(t.x), 0.0f};
  }
  if (p.x > g_mapX) {
    p.x = g_mapX;
    t = {0.0f, Sign(t.y)};
  }
  if (p.y > g_mapZ) {
    p.y = g_mapZ;
    t = {Sign(t.x), 0.0f};
  }
}

Pointer<crvGameBorder> crvGameBorder::Create(const std::vector<crvCubicSpline2>& segments,
                                             const std::u16string& texture, float width, float textureLength,
                                             TerrainHeightFn height) {
  Pointer<crvGameBorder> border(new crvGameBorder());
  if (!border->build(segments, texture, width, textureLength, height)) return {};
  return border;
}

bool crvGameBorder::build(const std::vector<crvCubicSpline2>& segments, const std::u16string& texture, float width,
                          float textureLength, TerrainHeightFn height) {
  if (segments.empty()) {
    crvLogOutput(u"crvGameBorder::build: no segment; no border");
    return false;
  }
  const float halfWidth = width * 0.5f;
  float mapX = 0.0f;
  float mapZ = 0.0f;
  if (EngineServices::running != nullptr) EngineServices::running->getMapDimensions(&mapX, &mapZ);
  setMapSize(mapX, mapZ);

  // Pieces of kPieceLength of curve, the length taken as growing linearly with the parameter.
  size_t pieceSegment = 0;
  // The open piece starts at (pieceSegment, pieceStart). Within segment q, s is the parameter and
  // w the distance of the last cut; collected is the length the open piece already took from
  // earlier segments.
  float pieceStart = 0.0f;
  size_t q = 0;
  float length = splineSegmentLength(segments[q], 10);
  float s = 0.0f;
  float collected = 0.0f;
  float w = 0.0f;
  float v = 0.0f;
  // A curve too long for float steps of kPieceLength (or absurdly long) would never end: after
  // this many pieces the rest of the curve becomes the last piece.
  constexpr int32_t kMaxPieces = 4096;
  int32_t pieces = 0;
  for (;;) {
    // Length the open piece would have if it ran to the end of segment q. For segments of 150 and
    // 300, the first gives 150 and is collected; the second gives 450, so the cut falls at w = 50,
    // c = 1/6. The next cut is at w = 250, and the last 50 units form the final piece.
    const float e = (1.0f - s) * length + collected;
    if (e > kPieceLength && pieces == kMaxPieces) {
      crvLogOutputF(u"crvGameBorder::build: the curve would pass %d pieces; the rest is one piece", kMaxPieces);
      q = segments.size() - 1;
      break;
    }
    if (e > kPieceLength) {
      ++pieces;
      w += kPieceLength - collected;
      // length cannot be zero here: collected never exceeds kPieceLength, so passing it takes some
      // length from this segment.
      const float c = w / length;
      buildPiece(segments, pieceSegment, q, pieceStart, c, texture, halfWidth, textureLength, v, height);
      pieceStart = c;
      s = c;
      collected = 0.0f;
      pieceSegment = q;
    } else if (q + 1 == segments.size()) {
      break;
    } else {
      s = 0.0f;
      collected = e;
      ++q;
      length = splineSegmentLength(segments[q], 10);
      w = 0.0f;
    }
  }
  // The remainder, at most kPieceLength unless the piece limit was reached. Results of buildPiece
  // are not checked, so one failed piece does not stop the others.
  buildPiece(segments, pieceSegment, q, pieceStart, 1.0f, texture, halfWidth, textureLength, v, height);
  setItemObjectFlag(0x2u | 0x8u);
  return true;
}

bool crvGameBorder::buildPiece(const std::vector<crvCubicSpline2>& segments, size_t first, size_t last, float a,
                               float b, const std::u16string& texture, float halfWidth, float textureLength,
                               float& v, TerrainHeightFn height) {
  std::vector<Row> rows;
  float dv = 0.0f;
  for (size_t r = first; r <= last; ++r) {
    // Measured with the same argument as in build, so that row counts and cut points rest on the
    // same length.
    const float length = splineSegmentLength(segments[r], 10);
    const float from = r == first ? a : 0.0f;
    const float to = r == last ? b : 1.0f;
    const float l = length * (to - from);
    // Rows of about one unit; a piece that would pass the overlay limit takes longer ones.
    const float wanted = std::ceil(l);
    // The cap keeps the cast within int32_t; a length that is zero or not a number gives no rows.
    int32_t n = wanted > 0.0f ? static_cast<int32_t>(std::fmin(wanted, 1.0e7f)) : 0;
    // n steps add n + 1 rows, hence the extra 1: an empty list leaves room for 29999 steps, which
    // is 60000 vertices.
    const int32_t room = kOverlayMeshLimit / 2 - static_cast<int32_t>(rows.size()) - 1;
    if (n > room) {
      crvLogOutputF(u"crvGameBorder::buildPiece: the piece would pass %d vertices; built with %d rows",
                    kOverlayMeshLimit, room);
      n = room;
    }
    // Skipping before dv is set leaves it at the step of the last segment that made rows, which is
    // the one to take back after the loop.
    if (n <= 0) continue;
    // For l = 2.5 and a textureLength of 10, n is 3 and dv about 0.083; four rows advance v by 4
    // dv, and taking one back leaves 0.25, which is l / textureLength.
    dv = l / textureLength / static_cast<float>(n);
    for (int32_t k = 0; k <= n; ++k) {
      const float f = static_cast<float>(k) / static_cast<float>(n);
      const float t = (1.0f - f) * from + f * to;
      crvVec2 p = segments[r].Evaluate(t);
      crvVec2 tangent = Normalised(segments[r].Tangent(t));
      clampToMap(p, tangent);
      Row row;
      // Only the centre was clamped, so an edge may lie up to halfWidth outside the map. Each edge
      // takes the height at its own x and z, so those are set first.
      row.left = {p.x + tangent.y * halfWidth, 0.0f, p.y - tangent.x * halfWidth};
      row.right = {p.x - tangent.y * halfWidth, 0.0f, p.y + tangent.x * halfWidth};
      row.left.y = height(row.left.x, row.left.z) + 0.5f;
      row.right.y = height(row.right.x, row.right.z) + 0.5f;
      row.v = v;
      rows.push_back(row);
      v += dv;
    }
  }
  // The next piece starts with the v of this piece's last row.
  v -= dv;
  if (rows.empty()) return true;

  const int32_t vertexCount = static_cast<int32_t>(rows.size() * 2);
  const int32_t triangleCount = vertexCount - 2;
  Pointer<Vertices> vertices(NewOverlayVertices());
  if (!vertices) return false;
  vertices->setVerticesQuantity(vertexCount, true);
  vertices->setTrianglesQuantity(triangleCount, true);
  crvVec3* positions = vertices->editPosition(vertices->addPositionsSet());
  crvVec2* uvs = vertices->editUV(vertices->addUVsSet());
  crvTriangle16* triangles = triangleCount > 0 ? vertices->editTriangle(vertices->addTrianglesSet()) : nullptr;
  for (size_t i = 0; i < rows.size(); ++i) {
    positions[2 * i] = rows[i].left;
    positions[2 * i + 1] = rows[i].right;
    uvs[2 * i] = {0.0f, rows[i].v};
    uvs[2 * i + 1] = {1.0f, rows[i].v};
  }
  for (int32_t i = 0; i + 1 < static_cast<int32_t>(rows.size()); ++i) {
    const auto at = [i](int32_t offset) { return static_cast<uint16_t>(2 * i + offset); };
    triangles[2 * i] = {at(0), at(1), at(2)};
    triangles[2 * i + 1] = {at(1), at(2), at(3)};
  }
  vertices->setUsedVertices(vertexCount);
  vertices->setUsedTriangles(triangleCount);

  Shader* shader = GetShader(kShader);
  // By now v has already advanced, so a piece dropped here leaves the texture of the following
  // pieces in step.
  if (shader == nullptr) return false;
  Pointer<ShaderParametersSet> parameters(NewOverlayParameters());
  if (!parameters) return false;
  EngineConsoleVariables& variables = GetEngineConsoleVariables();
  const float d1 = variables.GameBorderDistance1;
  const float d2 = variables.GameBorderDistance2;
  parameters->setTextureByName(texture.c_str(), 0);
  parameters->setColorVector(d1, d2, d2 - d1, 0.0f);
  // The draw distance reaches past d2: a d2 of 500 gives about 990. The temporary Pointer keeps
  // the geometry alive until the call returns.
  InstallOverlayGeometry(*this, MakeOverlayGeometry(vertices.get(), shader, parameters.get(), kRenderPriority,
                                                    std::sqrt(2.0f) * (d2 + kPieceLength)).get());
  return true;
}

}  // namespace crv
