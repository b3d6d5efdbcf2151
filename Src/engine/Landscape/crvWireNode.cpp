/*
 * Turns pairs of wire ends into one bundle of sagging strips and keeps that bundle in step with
 * its two items. collectWireEndpoints gathers the ends, fit cuts a wire into equal pieces, and
 * rebuildGeometry writes all wires one after another into the shared vertex set. init,
 * restoreGeometry and refit pass the data through checkBundle before rebuildGeometry, whose 32-bit
 * sums and 16-bit triangle corners rely on that limit. breakInto later reads the sagging points
 * back from the vertex set, so it depends on the same wire order and on two vertices a point.
 */
#include "engine/Landscape/crvWireNode.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/Core/CosmeticRandom.h"
#include "engine/Core/LogOutput.h"
#include "engine/Landscape/WireGeometry.h"
#include "engine/Landscape/crvPhysWireNode.h"
#include "engine/Renderer/GeometryNode.h"
#include "engine/Renderer/RendererResources.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/NodeFunctionNames.h"
#include "engine/Scene/TerrainOverlayMesh.h"

namespace crv {
namespace {

// An item has 64 node lists.
constexpr uint32_t kLastFunctionCode = 63;
// The two halves of a broken wire hang with shorter rest lengths than the pieces they came from.
constexpr float kRestShorteningA = 1.4f;
constexpr float kRestShorteningB = 1.5f;

bool Finite(const crvVec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

void collectWireEndpoints(Item* a, Item* b, std::vector<crvVec3>& out) {
  out.clear();
  if (a == nullptr || b == nullptr) return;
  // Stopping at the first missing code keeps the pairs contiguous: pair k belongs to FN_FIRE0 + k,
  // and breakInto recovers a wire's code from its index that way. A node present only after a gap
  // gives no wire.
  for (uint32_t code = FN_FIRE0; code <= kLastFunctionCode; ++code) {
    Node1* nodeA = a->getFunctionNode(code, 0);
    Node1* nodeB = b->getFunctionNode(code, 0);
    if (nodeA == nullptr || nodeB == nullptr) return;
    out.push_back(nodeA->getWorldTransformation().translation);
    out.push_back(nodeB->getWorldTransformation().translation);
  }
}

crvWireNode::crvWireNode() { markUpdatesEveryFrame(); }

crvWireNode::crvWireNode(const WireParams_t& params, Item* a, Item* b, const std::vector<crvVec3>& ends)
    : m_params(params), m_itemA(a), m_itemB(b), m_wireCount(static_cast<int32_t>(ends.size() / 2)) {
  markUpdatesEveryFrame();
  m_wires.resize(static_cast<size_t>(m_wireCount));
  for (size_t i = 0; i < m_wires.size(); ++i) {
    m_wires[i].start = ends[2 * i];
    m_wires[i].end = ends[2 * i + 1];
    fit(m_wires[i], m_params.segmentLength);
  }
}

crvWireNode::~crvWireNode() = default;

// Rounds the number of pieces up, so that no piece is longer than s, then spreads the length
// evenly. Ends 10 apart with s = 3 give ceil(3.33) = 4 pieces, 5 points and a segmentLength of
// 2.5.
void crvWireNode::fit(OneWire& wire, float s) {
  const crvVec3 chord = wire.start - wire.end;
  wire.length = std::sqrt(chord.dot(chord));
  // checkBundle keeps s finite and positive and the ends finite; the guard keeps a wire of
  // unchecked data (a load) from converting an unbounded float.
  const float pieces = std::ceil(wire.length / s);
  // Both comparisons are false for a NaN, such as 0 / 0 from coinciding ends and a zero s, so that
  // case and an infinite quotient end as a single point too.
  const uint32_t n = pieces >= 1.0f && pieces < static_cast<float>(kMaxVertices) ? static_cast<uint32_t>(pieces) : 0u;
  wire.pointCount = static_cast<int32_t>(n) + 1;
  // Coinciding ends: one point at the start, no pieces.
  wire.segmentLength = n > 0 ? wire.length / static_cast<float>(n) : 0.0f;
}

// Counts vertices as rebuildGeometry does, two for each point and one point more than pieces, but
// changes no wire, so refit can test a copy before committing to it.
bool crvWireNode::checkBundle(const WireParams_t& params, const std::vector<OneWire>& wires, const char* operation) {
  const float s = params.segmentLength;
  if (!std::isfinite(s) || !(s > 0.0f)) {
    crvLogOutputF(u"%S: the segment length is not a finite positive number", operation);
    return false;
  }
  if (!std::isfinite(params.width) || !std::isfinite(params.sag)) {
    crvLogOutputF(u"%S: the width or sag is not finite", operation);
    return false;
  }
  int64_t vertices = 0;
  for (const OneWire& wire : wires) {
    if (!Finite(wire.start) || !Finite(wire.end)) {
      crvLogOutputF(u"%S: a wire end is not finite", operation);
      return false;
    }
    // In double precision: a long wire in short pieces must not overflow the count.
    const crvVec3 chord = wire.start - wire.end;
    const double pieces = std::ceil(std::sqrt(static_cast<double>(chord.dot(chord))) / static_cast<double>(s));
    // Clamping before the conversion keeps an infinite quotient out of the integer cast, and the
    // early return below stops the sum from growing further. The limit itself is allowed: one wire
    // of 32767 pieces needs 2 * 32768 = 65536 vertices, with 65535 as its last index.
    vertices += 2 * (static_cast<int64_t>(std::min(pieces, static_cast<double>(kMaxVertices))) + 1);
    if (vertices > kMaxVertices) {
      crvLogOutputF(u"%S: the wires need more than %d vertices", operation, static_cast<int32_t>(kMaxVertices));
      return false;
    }
  }
  return true;
}

bool crvWireNode::init() {
  if (!checkBundle(m_params, m_wires, "crvWireNode::init")) return false;
  // Sets that are already there, for instance from a load, are kept and refilled rather than
  // replaced.
  if (!m_parameters) m_parameters = NewWireParameters();
  if (!m_vertices) m_vertices = NewOverlayVertices();
  if (!m_parameters || !m_vertices) {
    crvLogOutputF(u"%S: no parameter or vertex set can be made", "crvWireNode::init");
    return false;
  }
  // The vertex data has to be written before the set is attached below. The streams are added just
  // when the set has none, so a second init does not add them twice.
  rebuildGeometry(m_vertices->positionSets() == 0);
  Shader* shader = FindOrLoadWireShader(kShaderName);
  if (shader == nullptr) {
    crvLogOutputF(u"%S: can't find or load %s", "crvWireNode::init", kShaderName);
    return false;
  }
  updateBound(AttachWireGeometry(*this, m_vertices.get(), shader, m_parameters.get()));
  return true;
}

bool crvWireNode::restoreGeometry() {
  if (geometryNodes().empty()) return init();
  // The geometry came back, but a vertex set saves no vertex data: it is derived from the wires.
  if (!m_vertices) {
    crvLogOutputF(u"%S: the loaded geometry has no vertex set", "crvWireNode::restoreGeometry");
    return false;
  }
  if (!checkBundle(m_params, m_wires, "crvWireNode::restoreGeometry")) return false;
  return rebuildGeometry(m_vertices->positionSets() == 0);
}

// Works in two passes: the first refits the wires and sums the counts so that the set can be sized
// once, the second writes the vertices and triangles. False means that a stream could not be had
// for writing; the wires are refitted by then.
bool crvWireNode::rebuildGeometry(bool first) {
  if (!m_vertices) return false;
  int32_t vertexCount = 0;
  int32_t triangleCount = 0;
  for (OneWire& wire : m_wires) {
    // pointCount and the lengths are derived again from the ends here, so values that came from a
    // save do not decide how much is written.
    fit(wire, m_params.segmentLength);
    vertexCount += 2 * wire.pointCount;
    triangleCount += 2 * (wire.pointCount - 1);
  }
  Vertices& v = *m_vertices;
  // Even a single-point wire counts two vertices, so zero means that there are no wires at all.
  if (vertexCount == 0) {
    v.setUsedVertices(0);
    v.setUsedTriangles(0);
    return true;
  }
  v.setVerticesQuantity(vertexCount, false);
  // UV set 0 takes the widths and UV set 1 the middle weights; the two addUVsSet calls make room
  // for both.
  if (first && v.positionSets() == 0) {
    v.addPositionsSet();
    v.addNormalsSet();
    v.addUVsSet();
    v.addUVsSet();
    v.addBoneNumbersSet();
  }
  // A bundle of single points has no triangles: the index set waits for the first piece.
  if (triangleCount > 0) {
    v.setTrianglesQuantity(triangleCount, false);
    if (v.triangleSets() == 0) v.addTrianglesSet();
  }
  crvVec3* positions = v.editPosition(0);
  crvVec3* normals = v.editNormal(0);
  crvVec2* widths = v.editUV(0);
  crvVec2* weights = v.editUV(1);
  // Twice the wire's index: each wire's vertices take the bone of their own wire.
  int32_t* bones = v.editBoneNumbers(0);
  crvTriangle16* triangles = triangleCount > 0 ? v.editTriangle(0) : nullptr;
  if (positions == nullptr || normals == nullptr || widths == nullptr || weights == nullptr || bones == nullptr) {
    return false;
  }
  int32_t vertex = 0;
  int32_t triangle = 0;
  int32_t bone = 0;
  for (const OneWire& wire : m_wires) {
    const int32_t pieces = wire.pointCount - 1;
    const crvVec3 chord = wire.end - wire.start;
    // Droop scales with the straight distance between the ends: a chord of 10 with a sag of 0.1
    // hangs 1 below its middle.
    const float droop = wire.length * m_params.sag;
    const int32_t base = vertex;
    for (int32_t l = 0; l <= pieces; ++l) {
      const float t = pieces > 0 ? static_cast<float>(l) / static_cast<float>(pieces) : 0.0f;
      // A tent over the wire: t = 0.25 gives 0.5, t = 0.5 gives 1, and t = 0.75 gives 1.5, folded
      // back to 0.5.
      float e = 2.0f * t;
      if (e > 1.0f) e = 2.0f - e;
      crvVec3 p = wire.start * (1.0f - t) + wire.end * t;
      // The sine is 0 at both ends and 1 in the middle, so the wire stays fixed to its posts. With
      // a droop of 1, the point at t = 0.25 hangs about 0.71 lower than the chord.
      p.y -= droop * std::sin(std::numbers::pi_v<float> * t);
      // Both vertices of a point share one position; the strip's width exists only in UV set 0,
      // where the two sides differ in sign.
      for (int32_t side = 0; side < 2; ++side, ++vertex) {
        positions[vertex] = p;
        normals[vertex] = chord;
        weights[vertex] = {e, 0.0f};
        bones[vertex] = bone;
        widths[vertex] = side == 0 ? crvVec2{0.0f, -m_params.width} : crvVec2{1.0f, m_params.width};
      }
    }
    // Neighbouring pieces share the two vertices between them. If the first wire has 5 points, the
    // second starts at base 10, and its piece s = 1 gives (12, 13, 14) and (14, 13, 15). Starting
    // from base for each wire keeps triangles from joining two wires.
    for (int32_t s = 0; s < pieces && triangles != nullptr; ++s) {
      const auto n = static_cast<uint16_t>(base + 2 * s);
      triangles[triangle++] = {n, static_cast<uint16_t>(n + 1), static_cast<uint16_t>(n + 2)};
      triangles[triangle++] = {static_cast<uint16_t>(n + 2), static_cast<uint16_t>(n + 1), static_cast<uint16_t>(n + 3)};
    }
    bone += 2;
  }
  v.setUsedVertices(vertexCount);
  v.setUsedTriangles(triangleCount);
  return true;
}

void crvWireNode::updateBound(GeometryNode* geometry) {
  if (geometry == nullptr) return;
  crvVec3 low;
  crvVec3 high;
  bool any = false;
  for (const OneWire& wire : m_wires) {
    for (const crvVec3& p : {wire.start, wire.end}) {
      // The first end seeds both corners; starting from a fixed value could stretch the box to a
      // place where no wire is.
      if (!any) {
        low = high = p;
        any = true;
        continue;
      }
      low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
      high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
  }
  // The ends are world positions and the box is local: with the node at x = 100, ends at 105 and
  // 120 give a box from 5 to 20.
  const crvVec3 at = position();
  geometry->localVolume().setFromMinMax(low - at, high - at);
}

void crvWireNode::refit() {
  if (m_wireCount == 0) return;
  std::vector<crvVec3> ends;
  collectWireEndpoints(m_itemA.get(), m_itemB.get(), ends);
  // A missing item leaves the list empty and so ends here as well. The wires then keep their
  // former ends.
  if (static_cast<int32_t>(ends.size() / 2) != m_wireCount) return;
  // The new ends go into a copy, so a refused move leaves m_wires matching the vertex data already
  // written.
  std::vector<OneWire> moved = m_wires;
  for (size_t i = 0; i < moved.size(); ++i) {
    moved[i].start = ends[2 * i];
    moved[i].end = ends[2 * i + 1];
  }
  // Posts moved so far apart that the bundle cannot be drawn keep their old wires.
  if (!checkBundle(m_params, moved, "crvWireNode::refit")) return;
  m_wires = std::move(moved);
  rebuildGeometry(false);
  if (!geometryNodes().empty()) updateBound(geometryNodes().front().get());
}

// Stays positive, between about 0.108 and 0.3: the inner sine lies in -1 to 1, its exponential in
// 0.37 to 2.72, and the sine of that in 0.36 to 1. At x = 0 it is 0.3 * sin(1), about 0.252, and
// it repeats every 4 pi of x.
float crvWireNode::colourWave(float x) { return 0.3f * std::sin(std::exp(std::sin(x * 0.5f))); }

void crvWireNode::update(float time, float elapsed, SceneManager* manager) {
  Node1::update(time, elapsed, manager);
  // The third component runs one time unit ahead of the first, so the two do not pulse together.
  // Before init there may be no parameter set to write.
  if (m_parameters) m_parameters->setColorVector(colourWave(time), 0.0f, colourWave(time + 1.0f), 0.0f);
}

// Takes the points from position set 0, which holds the droop, because the wires themselves store
// just their straight ends. Without positions nothing is appended to either half.
void crvWireNode::breakInto(crvPhysWireNode& a, crvPhysWireNode& b) {
  const crvVec3* positions = m_vertices ? m_vertices->getPosition(0) : nullptr;
  if (positions == nullptr) return;
  // Counted in points, two vertices each, to compare directly with pointCount.
  const int32_t available = m_vertices->GetVerticesQuantity() / 2;
  int32_t first = 0;  // the wire's first point in the position set
  for (size_t j = 0; j < m_wires.size(); ++j) {
    const OneWire& wire = m_wires[j];
    const int32_t c = wire.pointCount;
    // A loaded node whose vertex set does not hold the wire has nothing to break.
    if (c < 2 || first + c > available) {
      // Skipped wires still advance the offset, or the following wires would be read from the
      // wrong points.
      first += c;
      continue;
    }
    const int32_t code = static_cast<int32_t>(FN_FIRE0) + static_cast<int32_t>(j);
    // Scales the random draw to the wire's points. With c = 5 and a draw of half of kMax, cut is
    // 1: a takes points 0 to 2 and b takes points 2 to 4. The point cut + 1 goes to both halves,
    // so together they hold c + 1 points.
    const int32_t cut = CosmeticRandom() * (c - 2) / CosmeticRandomSource::kMax;
    const crvVec3* points = positions + 2 * first;
    // With pieces of 2.5, the rest length becomes about 1.79 for a and 1.67 for b.
    a.appendWire(points, cut + 2, true, wire.segmentLength / kRestShorteningA, m_params.width, code);
    b.appendWire(points + 2 * (cut + 1), c - cut - 1, false, wire.segmentLength / kRestShorteningB, m_params.width,
                 code);
    first += c;
  }
}

}  // namespace crv
