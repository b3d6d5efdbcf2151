/*
 * Drapes a flat shape over the landscape: it samples the landscape triangles near a quad, cuts
 * each to the part under the quad, and returns the pieces as a list of triangle corners raised by
 * kClipLift. Both fit functions take the same path: sample, make one record per triangle, classify
 * its corners, clip it against the quad's vertical prism, triangulate the outline, write the
 * output. The ClipRecord carries the state between these steps, and its flags, set in
 * classification, choose the branches of the later ones. Results go to one static buffer, so a
 * later fit overwrites the points an earlier one returned.
 */
#include "engine/Landscape/SurfaceClipping.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "engine/Landscape/LandscapeBody.h"
#include "engine/Landscape/LandscapeBodyCollector.h"
#include "engine/Landscape/LineTriangle.h"
#include "engine/Renderer/Vertices.h"

namespace crv {
namespace {

// These limits are per record; points and triangles beyond them are dropped without a report.
constexpr int32_t kMaxRecordPoints = 16;
constexpr int32_t kMaxRecordTriangles = 16;
// Never reached: 16 points give at most 16 * 15 / 2 = 120 edges, and each round removes one or
// ends the loop.
constexpr int32_t kMaxEdgeRounds = 257;

struct Triangle {
  crvVec3 p[3];
};

// One sampled landscape triangle and what is cut out of it.
struct ClipRecord {
  static constexpr uint32_t kOutside = 0x1;     // dropped before clipping
  static constexpr uint32_t kNoCornerIn = 0x2;  // none of its corners lies inside the quad
  // Set when classification kept three distinct points, so a triangle with two coinciding corners
  // does not get it even when all of it is inside.
  static constexpr uint32_t kAllCornersIn = 0x4;

  uint32_t flags = 0;
  std::vector<crvVec3> points;     // the outline of the part inside the prism, at most 16
  std::vector<crvVec3> outPoints;  // three per output triangle, at most 16 triangles
  Triangle source;

  // Adds a point unless one within 0.00001 on every axis is there; false when not added.
  bool addPoint(const crvVec3& p) {
    // A full list and a duplicate both return false, so a caller that counts successes counts new
    // points only.
    if (static_cast<int32_t>(points.size()) >= kMaxRecordPoints) return false;
    for (const crvVec3& q : points) {
      if (std::fabs(q.x - p.x) <= 0.00001f && std::fabs(q.y - p.y) <= 0.00001f && std::fabs(q.z - p.z) <= 0.00001f) {
        return false;
      }
    }
    points.push_back(p);
    return true;
  }
  // Makes the winding independent of the order of b and c. With (x, z) corners a (0, 0), b (0, 1),
  // c (1, 0) the expression is 1 * 1 - 0 * 0 = 1, so a, c, b is stored; with b and c exchanged it
  // is -1 and the order stays. Both give the same triangle.
  void addTriangle(const crvVec3& a, const crvVec3& b, const crvVec3& c) {
    if (static_cast<int32_t>(outPoints.size()) >= 3 * kMaxRecordTriangles) return;
    // Wound as the landscape: (a, c, b) when b lies to one side of a-c in x-z.
    if ((b.z - a.z) * (c.x - a.x) - (c.z - a.z) * (b.x - a.x) > 0.0f) {
      outPoints.insert(outPoints.end(), {a, c, b});
    } else {
      outPoints.insert(outPoints.end(), {a, b, c});
    }
  }
};

// The corners must run around the outline: the halves share the diagonal from corner 0 to corner
// 2, and the prism's walls join each corner to the next.
struct Quad {
  crvVec3 corners[4];
  Triangle halves[2];
  float minX, maxX, minZ, maxZ;

  explicit Quad(const crvVec3 (&q)[4]) {
    std::copy(std::begin(q), std::end(q), corners);
    halves[0] = {{q[0], q[1], q[2]}};
    halves[1] = {{q[0], q[2], q[3]}};
    minX = std::min({q[0].x, q[1].x, q[2].x, q[3].x});
    maxX = std::max({q[0].x, q[1].x, q[2].x, q[3].x});
    minZ = std::min({q[0].z, q[1].z, q[2].z, q[3].z});
    maxZ = std::max({q[0].z, q[1].z, q[2].z, q[3].z});
  }
  // Only x and z of the point are used, so a landscape corner counts as inside at whatever height
  // it lies. The hit point itself is not needed.
  bool contains(const crvVec3& p) const {
    crvVec3 hit;
    return verticalHitPoint(p.x, p.z, halves[0].p[0], halves[0].p[1], halves[0].p[2], hit) ||
           verticalHitPoint(p.x, p.z, halves[1].p[0], halves[1].p[1], halves[1].p[2], hit);
  }
};

// The quad's vertical prism between the lowest and highest sampled heights (with a margin): the
// rings of corners and the eight wall triangles, their normals pointing out.
struct Prism {
  crvVec3 lower[4];
  crvVec3 upper[4];
  Triangle walls[8];

  // The margin lets the prism reach past every sampled height, so the uprights at its corners pass
  // through the surface instead of ending on it. Heights 10 to 13 give a margin of about 1.33, so
  // the prism runs from 8.67 to 14.33; a level landscape still gets 0.3333 each way.
  Prism(const Quad& quad, float minY, float maxY) {
    const float margin = (maxY - minY) * 0.333333f + 0.3333f;
    for (int k = 0; k < 4; ++k) {
      lower[k] = {quad.corners[k].x, minY - margin, quad.corners[k].z};
      upper[k] = {quad.corners[k].x, maxY + margin, quad.corners[k].z};
    }
    const crvVec3* L = lower;
    const crvVec3* U = upper;
    // Two triangles per side, in the order of sides 0-1, 1-2, 2-3 and 3-0. There is no top or
    // bottom, because the margin keeps the sampled triangles between the two rings.
    walls[0] = {{L[0], U[0], L[1]}};
    walls[1] = {{L[1], U[0], U[1]}};
    walls[2] = {{L[2], L[1], U[1]}};
    walls[3] = {{U[1], U[2], L[2]}};
    walls[4] = {{L[3], L[2], U[3]}};
    walls[5] = {{L[2], U[2], U[3]}};
    walls[6] = {{L[0], L[3], U[0]}};
    walls[7] = {{L[3], U[3], U[0]}};
  }
};

bool Hit(const crvVec3& a, const crvVec3& b, const Triangle& t, crvVec3& hit) {
  return segmentHitPoint(a, b, t.p[0], t.p[1], t.p[2], hit);
}

bool SamePoint(const crvVec3& a, const crvVec3& b) {
  const crvVec3 d = a - b;
  return d.x * d.x <= 0.0000001f && d.y * d.y <= 0.0000001f && d.z * d.z <= 0.0000001f;
}

// Whether segment a-b crosses segment c-d in x-z, tested over the first segment's x range only.
// In double precision: the widening of an upright segment (1e-7) would vanish in float.
bool Crosses(const crvVec3& a, const crvVec3& b, const crvVec3& c, const crvVec3& d) {
  double ax = a.x, bx = b.x, cx = c.x, dx = d.x;
  if (ax == bx) {
    ax -= 0.0000001;
    bx += 0.0000001;
  }
  if (cx == dx) {
    cx -= 0.0000001;
    dx += 0.0000001;
  }
  // Treats both segments as lines z = k * x + m and solves for the x they share. For (0, 0)-(2, 2)
  // and (0, 2)-(2, 0) the slopes are 1 and -1, x is (2 - 0) / 2 = 1, and that lies between 0 and
  // 2. Equal slopes never cross, even when the segments overlap, and a meeting exactly at an end
  // of the first segment does not count.
  const double k1 = (static_cast<double>(b.z) - a.z) / (bx - ax);
  const double k2 = (static_cast<double>(d.z) - c.z) / (dx - cx);
  if (k1 == k2) return false;
  const double x = (c.z - cx * k2 - (a.z - ax * k1)) / (k1 - k2);
  return x > std::min(ax, bx) && x < std::max(ax, bx);
}

// Corner classification against the quad; drops the records whose extent misses the quad's.
void Classify(std::vector<ClipRecord>& records, const Quad& quad) {
  for (ClipRecord& record : records) {
    for (const crvVec3& corner : record.source.p) {
      if (quad.contains(corner)) record.addPoint(corner);
    }
    if (record.points.size() == 3) {
      record.flags |= ClipRecord::kAllCornersIn;
    } else if (record.points.empty()) {
      record.flags |= ClipRecord::kNoCornerIn;
      // Only a record without a corner in the quad can miss it entirely. This box test is coarse:
      // a triangle that passes it may still miss a turned quad, which the clipping then finds out.
      const Triangle& s = record.source;
      const float minX = std::min({s.p[0].x, s.p[1].x, s.p[2].x});
      const float maxX = std::max({s.p[0].x, s.p[1].x, s.p[2].x});
      const float minZ = std::min({s.p[0].z, s.p[1].z, s.p[2].z});
      const float maxZ = std::max({s.p[0].z, s.p[1].z, s.p[2].z});
      if (maxX < quad.minX || minX > quad.maxX || maxZ < quad.minZ || minZ > quad.maxZ) {
        record.flags |= ClipRecord::kOutside;
      }
    }
  }
  std::erase_if(records, [](const ClipRecord& r) { return (r.flags & ClipRecord::kOutside) != 0; });
}

// Completes the outline begun by the corners inside the quad. It relies on the flags from
// Classify, and the points it adds are in no particular order around the outline; Triangulate does
// not need one.
void ClipRecordAgainstPrism(ClipRecord& record, const Prism& prism) {
  const crvVec3* v = record.source.p;
  if ((record.flags & ClipRecord::kNoCornerIn) != 0) {
    // The edges' crossings of the walls; an edge that crosses into the prism and out again gives
    // exactly two.
    const int pairs[4][2] = {{0, 1}, {0, 2}, {1, 2}, {2, 1}};
    bool anyPairOfTwo = false;
    for (const auto& pair : pairs) {
      const crvVec3& a = v[pair[0]];
      const crvVec3& b = v[pair[1]];
      int added = 0;
      for (const Triangle& wall : prism.walls) {
        crvVec3 x;
        // The dot product keeps a hit only when it lies from the start towards the end. Both
        // directions, or two wall triangles meeting at their common edge, can yield the same
        // point; addPoint refuses the copy, so it is counted once.
        if (Hit(a, b, wall, x) && (x - a).dot(b - a) >= 0.0f && record.addPoint(x)) ++added;
        if (Hit(b, a, wall, x) && (x - b).dot(a - b) >= 0.0f && record.addPoint(x)) ++added;
      }
      if (added == 2) anyPairOfTwo = true;
    }
    // A triangle that covers the whole quad has no edge through a wall: its list is emptied here,
    // and the quad's four corners added below become the outline.
    if (!anyPairOfTwo) record.points.clear();
  } else if (record.points.size() < 3) {
    // From each outside corner towards each inside point: where the line leaves the prism.
    const std::vector<crvVec3> inside = record.points;
    for (const crvVec3& corner : record.source.p) {
      if (std::any_of(inside.begin(), inside.end(), [&](const crvVec3& p) { return SamePoint(p, corner); })) continue;
      for (const crvVec3& p : inside) {
        for (const Triangle& wall : prism.walls) {
          crvVec3 x;
          if (Hit(corner, p, wall, x) && (x - corner).dot(p - corner) >= 0.0f) {
            record.addPoint(x);
            // One exit point per line is enough. With one corner inside, the two outside corners
            // add one point each, 3 in all; with two inside, the one outside corner adds two, 4 in
            // all.
            break;
          }
        }
      }
    }
  }
  if ((record.flags & ClipRecord::kAllCornersIn) == 0) {
    // The quad's corners that stand over the landscape triangle.
    for (int k = 0; k < 4; ++k) {
      crvVec3 x;
      // The hit lies on the landscape triangle, so the quad's corner enters the outline at the
      // surface's height, not at its own.
      if (Hit(prism.lower[k], prism.upper[k], record.source, x) || Hit(prism.upper[k], prism.lower[k], record.source, x)) {
        record.addPoint(x);
      }
    }
  }
}

// Joins every pair of points, removes edges until none cross, and outputs each triple whose three
// edges remain. Four outline points give 6 edges; the two diagonals cross, one is removed, and the
// other 5 edges hold two triangles. Fewer than three points give nothing.
void Triangulate(ClipRecord& record) {
  const std::vector<crvVec3>& p = record.points;
  if (p.size() > 3 || (record.flags & ClipRecord::kNoCornerIn) != 0) {
    struct Edge {
      int a, b;
      int crossings;
    };
    std::vector<Edge> edges;
    for (int i = 0; i < static_cast<int>(p.size()); ++i) {
      for (int j = i + 1; j < static_cast<int>(p.size()); ++j) edges.push_back({i, j, 0});
    }
    // Crossing edges go, the most crossed first, until none crosses.
    for (int round = 0; round < kMaxEdgeRounds; ++round) {
      // Counted afresh each round, since removing an edge also frees the edges it crossed.
      for (Edge& e : edges) e.crossings = 0;
      for (Edge& e : edges) {
        for (Edge& f : edges) {
          // Edges that share an end meet there by design, which is no crossing.
          if (&e == &f || e.a == f.a || e.a == f.b || e.b == f.a || e.b == f.b) continue;
          if (Crosses(p[e.a], p[e.b], p[f.a], p[f.b])) {
            ++e.crossings;
            ++f.crossings;
          }
        }
      }
      const auto most = std::max_element(edges.begin(), edges.end(),
                                         [](const Edge& x, const Edge& y) { return x.crossings < y.crossings; });
      // The end check comes first: with fewer than two points there is no edge to dereference.
      if (most == edges.end() || most->crossings == 0) break;
      edges.erase(most);
    }
    const auto live = [&](int x, int y) {
      return std::any_of(edges.begin(), edges.end(),
                         [&](const Edge& e) { return (e.a == x && e.b == y) || (e.a == y && e.b == x); });
    };
    std::vector<std::array<int, 3>> triangles;
    for (const Edge& ab : edges) {
      for (const Edge& other : edges) {
        if (&other == &ab || (other.a != ab.b && other.b != ab.b)) continue;
        // The far end of the second edge; ab and c form a triangle only if the edge from c back to
        // ab.a is still there.
        const int c = other.a == ab.b ? other.b : other.a;
        if (c == ab.a || !live(c, ab.a)) continue;
        std::array<int, 3> t{ab.a, ab.b, c};
        // The same triangle is met again from its other edges, for example as 0, 1, 2 and as 0, 2,
        // 1; the sorted indices make these equal, so it is output once.
        std::array<int, 3> key = t;
        std::sort(key.begin(), key.end());
        const bool seen = std::any_of(triangles.begin(), triangles.end(), [&](const std::array<int, 3>& u) {
          std::array<int, 3> k = u;
          std::sort(k.begin(), k.end());
          return k == key;
        });
        if (!seen) triangles.push_back(t);
      }
    }
    for (const auto& t : triangles) record.addTriangle(p[t[0]], p[t[1]], p[t[2]]);
  } else if (p.size() == 3) {
    record.addTriangle(p[0], p[1], p[2]);
  }
}

// Shared by both fit functions and never freed: callers read it in place and must copy what they
// want to keep past the next fit. Fits on two threads at once would write over each other.
std::array<crvVec3, kMaxClipOutputPoints>& OutputBuffer() {
  static std::array<crvVec3, kMaxClipOutputPoints> buffer;
  return buffer;
}

// Writes the records' outputs (then, when asked, their source triangles) raised by the lift,
// cut at the last whole triangle that fits.
int32_t WriteOutput(const std::vector<ClipRecord>& records, bool appendSource, const crvVec3** out) {
  auto& buffer = OutputBuffer();
  int32_t count = 0;
  const auto put = [&](const crvVec3& a, const crvVec3& b, const crvVec3& c) {
    // Refuses the triangle as a whole, so the count stays a multiple of three. Once one is
    // refused, full stops all later ones, the source triangles included.
    if (count + 3 > kMaxClipOutputPoints) return false;
    for (const crvVec3* q : {&a, &b, &c}) buffer[count++] = {q->x, q->y + kClipLift, q->z};
    return true;
  };
  bool full = false;
  for (const ClipRecord& record : records) {
    for (size_t i = 0; !full && i + 2 < record.outPoints.size(); i += 3) {
      full = !put(record.outPoints[i], record.outPoints[i + 1], record.outPoints[i + 2]);
    }
  }
  for (const ClipRecord& record : records) {
    if (!appendSource || full) break;
    full = !put(record.source.p[0], record.source.p[1], record.source.p[2]);
  }
  if (out != nullptr) *out = buffer.data();
  return count;
}

std::vector<ClipRecord> MakeRecords(const std::vector<crvVec3>& sampled) {
  std::vector<ClipRecord> records;
  // Each three points are one triangle; those beyond kMaxClipRecords are ignored, so the order of
  // sampling decides which are kept.
  for (size_t i = 0; i + 2 < sampled.size() && static_cast<int32_t>(records.size()) < kMaxClipRecords; i += 3) {
    ClipRecord record;
    record.source = {{sampled[i], sampled[i + 1], sampled[i + 2]}};
    records.push_back(std::move(record));
  }
  return records;
}

// Clips and triangulates the classified records.
void Clip(std::vector<ClipRecord>& records, const Quad& quad) {
  // One height range over all records, so a single prism serves them all. Without records the
  // range stays inverted, but then no record is clipped against it.
  float minY = std::numeric_limits<float>::max();
  float maxY = -std::numeric_limits<float>::max();
  for (const ClipRecord& record : records) {
    for (const crvVec3& c : record.source.p) {
      minY = std::min(minY, c.y);
      maxY = std::max(maxY, c.y);
    }
  }
  const Prism prism(quad, minY, maxY);
  for (ClipRecord& record : records) ClipRecordAgainstPrism(record, prism);
  for (ClipRecord& record : records) Triangulate(record);
}

bool Overlaps(const BoundVolume& bounds, const crvVec3& boxMin, const crvVec3& boxMax) {
  return bounds.maximum.x >= boxMin.x && bounds.minimum.x <= boxMax.x && bounds.maximum.z >= boxMin.z &&
         bounds.minimum.z <= boxMax.z;
}

// Borders count as inside and height is ignored, as in Overlaps, so the y limits of the callers'
// boxes do not narrow the sample.
bool InBox(const crvVec3& p, const crvVec3& boxMin, const crvVec3& boxMax) {
  return p.x >= boxMin.x && p.x <= boxMax.x && p.z >= boxMin.z && p.z <= boxMax.z;
}

}  // namespace

// Appends to points without clearing them. False means either that no triangle was taken or that
// the limit was passed; in the second case the triangles taken so far stay in points.
bool collectLandscapeTriangles(const crvVec3& boxMin, const crvVec3& boxMax, std::vector<crvVec3>& points) {
  const crvVec3 centre{(boxMin.x + boxMax.x) / 2.0f, 0.0f, (boxMin.z + boxMax.z) / 2.0f};
  float bestDistance = -1.0f;
  bool took = false;
  for (const LandscapeBody* body : tLandsBodyCollector::instance().bodies()) {
    if (body->priority != LandscapeBody::kPriority) continue;
    const BoundVolume bounds = body->bounds();
    const crvVec3 offset = bounds.centre - centre;
    const float distance = std::sqrt(offset.dot(offset));
    if (bestDistance != -1.0f && distance > bestDistance) continue;
    if (!Overlaps(bounds, boxMin, boxMax)) {
      bestDistance = distance;
      continue;
    }
    Vertices* mesh = body->vertices.get();
    if (mesh == nullptr) continue;
    // The file's full data: a mesh read from a file is read again.
    if (mesh->isFromFile()) mesh->reloadFromOwnFile();
    // Counts and pointers are read after the reload, so that they describe the data it left.
    const int32_t used = std::min(mesh->getUsedTriangles(), mesh->GetTrianglesQuantity());
    const crvVec3* positions = mesh->peekPosition();
    const crvTriangle16* triangles = mesh->peekTriangles();
    if (positions == nullptr || triangles == nullptr) continue;
    // Clamped before the cast: a negative count would become a huge unsigned one and let every
    // index through.
    const auto vertexCount = static_cast<uint32_t>(std::max(mesh->GetVerticesQuantity(), 0));
    for (int32_t t = 0; t < used; ++t) {
      if (static_cast<int32_t>(points.size()) > kMaxSampledPoints) return false;
      const crvTriangle16& corner = triangles[t];
      // A triangle naming a vertex the mesh does not have is not sampled.
      if (corner.a >= vertexCount || corner.b >= vertexCount || corner.c >= vertexCount) continue;
      const crvVec3& a = positions[corner.a];
      const crvVec3& b = positions[corner.b];
      const crvVec3& c = positions[corner.c];
      // One corner in the box is enough. A large triangle that spans the box with all its corners
      // outside is not taken, which is why fitQuadToLandscape tries again with a wider box.
      if (InBox(a, boxMin, boxMax) || InBox(b, boxMin, boxMax) || InBox(c, boxMin, boxMax)) {
        points.insert(points.end(), {a, b, c});
        took = true;
      }
    }
  }
  return took;
}

int32_t fitQuadToLandscape(const crvVec3& q0, const crvVec3& q1, const crvVec3& q2, const crvVec3& q3,
                           const crvVec3** out) {
  // Set before the early returns, so that out points at the buffer even when the result is 0.
  if (out != nullptr) *out = OutputBuffer().data();
  const crvVec3 corners[4] = {q0, q1, q2, q3};
  const Quad quad(corners);
  std::vector<crvVec3> sampled;
  if (!collectLandscapeTriangles({quad.minX, -100.0f, quad.minZ}, {quad.maxX, 1000.0f, quad.maxZ}, sampled)) {
    // The second try reaches 10 units further on each side. The sample needs no clearing after a
    // try that took nothing. Points come in threes, so the size check asks for at least two
    // triangles here.
    if (!collectLandscapeTriangles({quad.minX - 10.0f, -110.0f, quad.minZ - 10.0f},
                                   {quad.maxX + 10.0f, 1010.0f, quad.maxZ + 10.0f}, sampled) ||
        sampled.size() < 4) {
      return 0;
    }
  }
  std::vector<ClipRecord> records = MakeRecords(sampled);
  Classify(records, quad);
  if (records.empty()) return 0;
  Clip(records, quad);
  return WriteOutput(records, false, out);
}

int32_t fitCoverToLandscape(const crvMat34& transform, float size, const crvVec3** out, bool appendSource) {
  if (out != nullptr) *out = OutputBuffer().data();
  const crvVec3& position = transform.translation;
  std::vector<crvVec3> sampled;
  bool sampledOk = false;
  for (const float margin : {32.0f, 1.0f}) {
    // 1.449 is a little over the square root of two, so the box holds the square's corners however
    // it is turned, as long as the transform does not scale. Size 10 gives 46.49, then 15.49: the
    // narrower try can succeed where the wide one passed the sampling limit.
    const float half = 1.449f * size + margin;
    sampled.clear();
    if (collectLandscapeTriangles({position.x - half, 0.0f, position.z - half}, {position.x + half, 0.0f, position.z + half},
                                  sampled)) {
      sampledOk = true;
      break;
    }
  }
  if (!sampledOk) return 0;
  // The square spans size to each side of the transform's origin, and its corners are listed
  // around the outline as Quad needs.
  const crvVec3 corners[4] = {transform.transform({-size, 0.0f, -size}), transform.transform({size, 0.0f, -size}),
                              transform.transform({size, 0.0f, size}), transform.transform({-size, 0.0f, size})};
  const Quad quad(corners);
  std::vector<ClipRecord> records = MakeRecords(sampled);
  Classify(records, quad);
  // Every record keeps its whole source triangle as its first output.
  for (ClipRecord& record : records) {
    // Must follow Classify, which sets its flags by counting the points: with the corners added
    // earlier, every proper triangle would seem to lie inside. Corners already there are refused
    // as duplicates.
    for (const crvVec3& c : record.source.p) record.addPoint(c);
    // The source triangle takes one of the record's 16 output places and keeps its own winding,
    // since it does not go through addTriangle.
    record.outPoints.insert(record.outPoints.end(), std::begin(record.source.p), std::end(record.source.p));
  }
  Clip(records, quad);
  // With appendSource the source triangles are written once more after all the records' outputs,
  // as far as the buffer has room.
  return WriteOutput(records, appendSource, out);
}

}  // namespace crv
