/*
 * Turns one stretch of a trail into a decal that lies on the terrain and fades away. A build lays
 * the stretch out as a rectangle, samples the terrain height over it as a grid, or as one quad
 * when it is small, and gives each vertex an inverted tangent basis and texture coordinates. After
 * that, fade() runs the clocks and rewrites just the fade value in the vertices.
 */
#include "engine/Landscape/r_TrailBlock.h"

#include <algorithm>
#include <cmath>

#include "engine/Scene/SceneManager.h"

namespace crv {

namespace {

float Length(const crvVec3& v) { return std::sqrt(v.dot(v)); }

// v over its length; v itself when the length is 0.
crvVec3 Unit(const crvVec3& v) {
  const float length = Length(v);
  return length != 0.0f ? v * (1.0f / length) : v;
}

crvVec3 Ground(const crvVec3& v) { return {v.x, 0.0f, v.z}; }

// Halves the cell counts until the grid fits the vertex and triangle limit.
void Coarsen(int32_t& columns, int32_t& rows) {
  // A 200 by 200 grid has 40401 vertices but 80000 triangles, so one pass halves it to 100 by 100.
  // The floor of 1 lets a long thin strip shrink along its length alone.
  while ((static_cast<int64_t>(columns) + 1) * (rows + 1) > kMaxTrailVertices ||
         2 * static_cast<int64_t>(columns) * rows > kMaxTrailVertices) {
    columns = std::max(1, columns / 2);
    rows = std::max(1, rows / 2);
  }
}

// The cast loses nothing: Coarsen() has run before the grid is numbered, so the highest index is
// 59999.
uint16_t Index(int32_t i) { return static_cast<uint16_t>(i); }

}  // namespace

// With start (0,0,0), end (0,0,10) and width 4 the corners are (-2,0,0), (2,0,0), (2,0,10) and
// (-2,0,10). When start and end share a ground position, n stays zero and the rectangle has no
// width.
TrailRectangle makeTrailRectangle(const crvVec3& end, const crvVec3& start, float width) {
  const crvVec3 d = Ground(end - start);
  const crvVec3 n = Unit(crvVec3{d.z, 0.0f, -d.x});
  const crvVec3 half = n * (width * 0.5f);
  return {{start - half, start + half, end + half, end - half}};
}

bool buildGroundGrid(const TrailRectangle& rectangle, float offset, TrailGroundMesh& out) {
  out = {};
  const crvVec3& p0 = rectangle.p[0];
  const float a = Length(rectangle.p[1] - p0);
  const float b = Length(rectangle.p[3] - p0);
  const crvVec3 along = Unit(rectangle.p[3] - p0);
  const crvVec3 across = Unit(crvVec3{along.z, 0.0f, -along.x});
  int32_t columns = static_cast<int32_t>(a);
  int32_t rows = static_cast<int32_t>(b);
  const SceneManager* scene = SceneManager::instance();
  auto lay = [offset, scene](const crvVec3& p, bool withWaterOffset) {
    float ground = 0.0f;
    if (scene != nullptr) ground = withWaterOffset ? scene->getPointMapHeight_Ext(p.x, p.z) : scene->getPointMapHeight(p.x, p.z);
    return crvVec3{p.x, ground + offset, p.z};
  };
  if (columns < 2 && rows < 2) {
    // The numbering matches a 1 by 1 grid from the loops below: 0 and 1 at the start, 2 and 3 at
    // the end.
    out.positions = {lay(p0, false), lay(p0 + across * a, false), lay(p0 + along * b, false),
                     lay(p0 + along * b + across * a, false)};
    out.triangles = {{2, 1, 0}, {2, 3, 1}};
    return true;
  }
  // A decal under a unit one way still gets one cell that way (no division by zero cells).
  columns = std::max(1, columns);
  rows = std::max(1, rows);
  Coarsen(columns, rows);
  // Taken after Coarsen(), so fewer cells grow larger and the grid still reaches the far edges.
  const crvVec3 rowStep = along * (b / static_cast<float>(rows));
  const crvVec3 columnStep = across * (a / static_cast<float>(columns));
  out.positions.reserve(static_cast<size_t>((rows + 1) * (columns + 1)));
  for (int32_t k = 0; k <= rows; ++k) {
    for (int32_t i = 0; i <= columns; ++i) {
      out.positions.push_back(lay(p0 + rowStep * static_cast<float>(k) + columnStep * static_cast<float>(i), true));
    }
  }
  out.triangles.reserve(static_cast<size_t>(2 * rows * columns));
  for (int32_t k = 0; k < rows; ++k) {
    for (int32_t i = 0; i < columns; ++i) {
      // A row holds columns + 1 vertices. With 3 columns, k = 1 and i = 2 give q = 6 and the
      // triangles 10, 7, 6 and 10, 11, 7.
      const int32_t q = k * (columns + 1) + i;
      out.triangles.push_back({Index(q + columns + 1), Index(q + 1), Index(q)});
      out.triangles.push_back({Index(q + columns + 1), Index(q + columns + 2), Index(q + 1)});
    }
  }
  return true;
}

bool buildTrailGroundMesh(const TrailRectangle& rectangle, int32_t mode, TrailGroundMesh& out) {
  // Only the grid is built: the clipped-terrain mode is never asked for by trails.
  if (mode != 0) {
    out = {};
    return false;
  }
  return buildGroundGrid(rectangle, kTrailHeightOffset, out);
}

void r_TrailVertices::allocate(int32_t n) {
  const auto size = static_cast<size_t>(std::max(0, n));
  positions.assign(size, {});
  basis2.assign(size, {});
  basis1.assign(size, {});
  basis0.assign(size, {});
  uv0.assign(size, {});
  uv1.assign(size, {});
  count = n;
}

void r_TrailBlock::build(const crvVec3& end, const crvVec3& start, float time1, float time2, float width,
                         int32_t mode) {
  // Set before the mesh is tried, so a block left without geometry still times out. fadeTime keeps
  // the full fade length while timer2 counts down.
  timer1 = time1;
  timer2 = time2;
  fadeTime = time2;
  const TrailRectangle rectangle = makeTrailRectangle(end, start, width);
  vertices.reset();
  indices.clear();
  vertexCount = 0;
  triangleCount = 0;
  TrailGroundMesh mesh;
  if (!buildTrailGroundMesh(rectangle, mode, mesh) || mesh.positions.empty()) return;

  auto data = std::make_unique<r_TrailVertices>();
  data->allocate(static_cast<int32_t>(mesh.positions.size()));
  const crvVec3 u = Unit(Ground(end - start));
  const crvVec3& p0 = rectangle.p[0];
  const crvVec3& p2 = rectangle.p[2];
  const crvVec3& p3 = rectangle.p[3];
  // Texture coordinates are measured from p3: it gets (0,0), p2 (1,0), p0 (0,1) and p1 (1,1).
  const crvVec3 acrossEdge = Ground(p2 - p3);
  const crvVec3 alongEdge = Ground(p0 - p3);
  const float acrossLength = Length(acrossEdge);
  const float alongLength = Length(alongEdge);
  const crvVec3 acrossUnit = Unit(acrossEdge);
  const crvVec3 alongUnit = Unit(alongEdge);
  const SceneManager* scene = SceneManager::instance();
  for (size_t v = 0; v < mesh.positions.size(); ++v) {
    const crvVec3& p = mesh.positions[v];
    data->positions[v] = p;
    const crvVec3 normal = scene != nullptr ? scene->getPointMapNormal(p.x, p.z) : crvVec3{0.0f, 1.0f, 0.0f};
    const crvVec3 t = Unit(normal.cross(u));
    const crvVec3 b = normal.cross(t);
    // The rows of the inverse of the matrix whose columns are T, N and B.
    const crvVec3 r0 = normal.cross(b);
    const crvVec3 r1 = b.cross(t);
    const crvVec3 r2 = t.cross(normal);
    // On flat ground with travel along +z, T is (1,0,0), N (0,1,0) and B (0,0,-1), and the
    // determinant is -1; dividing by it gives T, N and B back as rows. It is 0 when the stretch
    // has no ground direction, since u and then T are zero.
    const float determinant = t.dot(r0);
    if (determinant != 0.0f) {
      const float inverse = 1.0f / determinant;
      data->basis0[v] = r0 * inverse;
      data->basis1[v] = r1 * inverse;
      data->basis2[v] = r2 * inverse;
    } else {
      data->basis0[v] = {1.0f, 0.0f, 0.0f};
      data->basis1[v] = {0.0f, 1.0f, 0.0f};
      data->basis2[v] = {0.0f, 0.0f, 1.0f};
    }
    const crvVec3 fromEnd = Ground(p - p3);
    data->uv0[v] = {acrossLength != 0.0f ? fromEnd.dot(acrossUnit) / acrossLength : 0.0f,
                    alongLength != 0.0f ? fromEnd.dot(alongUnit) / alongLength : 0.0f};
    data->uv1[v] = {1.0f, time2};
  }
  vertices = std::move(data);
  indices = std::move(mesh.triangles);
  vertexCount = vertices->count;
  triangleCount = static_cast<int32_t>(indices.size());
}

float r_TrailBlock::fadeValue() const {
  // timer2 stands at fadeTime through the visible time, which gives 1; with fadeTime 4 and timer2
  // at 1 the value is 0.25.
  if (fadeTime == 0.0f) return 1.0f;
  return std::min(1.0f, timer2 / fadeTime);
}

void r_TrailBlock::fade(float t) {
  // A step goes to one clock whole. With timer1 at 1 and t at 1.5, timer1 ends at -0.5; the
  // overshoot stays in the sum below, so the total life remains time1 + time2.
  if (timer1 >= 0.0f) {
    timer1 -= t;
  } else {
    timer2 -= t;
  }
  alive = timer1 + timer2 > 0.0f;
  if (!alive || !vertices) return;
  const float value = fadeValue();
  for (crvVec2& uv : vertices->uv1) uv.x = value;
}

}  // namespace crv
