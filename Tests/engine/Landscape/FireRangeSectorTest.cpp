// The fire-range sectors and their unions, and the outline geometry built from them.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/Core/Pointer.h"
#include "engine/Landscape/FireRangeGeometryNode.h"
#include "engine/Landscape/FireRangeSector.h"
#include "engine/Renderer/Vertices.h"

namespace {

using crv::FireRangeSector;
using crv::kFireRangeTwoPi;

constexpr float kTolerance = 0.05f;

std::vector<std::pair<float, float>> Intervals(const crv::IntervalSet& set) {
  return {set.intervals().begin(), set.intervals().end()};
}

std::vector<FireRangeSector> Union(const std::vector<FireRangeSector>& sectors) {
  std::vector<FireRangeSector> list;
  for (const FireRangeSector& sector : sectors) crv::addSectorToUnion(list, sector);
  return list;
}

bool NothingVisible(const FireRangeSector& s) {
  return s.outerArc.empty() && s.innerArc.empty() && s.fromEdge.visible.empty() && s.toEdge.visible.empty();
}

// The outline's vertices on the range lines (v = 1) of one sector of a union.
std::vector<crvVec2> RangeLinePoints(const FireRangeSector& sector) {
  crv::Pointer<crv::FireRangeGeometryNode> node(new crv::FireRangeGeometryNode());
  crv::Pointer<crv::Vertices> vertices(new crv::Vertices());
  node->buildFromSectors({sector}, *vertices);
  std::vector<crvVec2> points;
  for (int32_t i = 0; i < vertices->getUsedVertices(); ++i) {
    if (vertices->getUV(0)[i].y == 1.0f) points.push_back({vertices->getPosition(0)[i].x, vertices->getPosition(0)[i].z});
  }
  return points;
}

bool OnBoundary(const FireRangeSector& s, const crvVec2& p) {
  const float dx = p.x - s.centreX;
  const float dz = p.y - s.centreZ;
  const float d = std::sqrt(dx * dx + dz * dz);
  if (std::fabs(d - s.maxRange) < kTolerance) return true;
  if (s.minRange != 0.0f && std::fabs(d - s.minRange) < kTolerance) return true;
  if (!s.hasEdges()) return false;
  for (const crv::FireRangeEdge* edge : {&s.fromEdge, &s.toEdge}) {
    const float along = dx * edge->cos + dz * edge->sin;
    const float across = -dx * edge->sin + dz * edge->cos;
    if (std::fabs(across) < kTolerance && along > s.minRange - kTolerance && along < s.maxRange + kTolerance) {
      return true;
    }
  }
  return false;
}

// Inside with a margin: the point and its four neighbours at the tolerance all lie in the sector.
bool DeepInside(const FireRangeSector& s, const crvVec2& p) {
  const float offsets[5][2] = {{0, 0}, {kTolerance, 0}, {-kTolerance, 0}, {0, kTolerance}, {0, -kTolerance}};
  for (const auto& o : offsets) {
    if (!s.containsPoint(p.x + o[0], p.y + o[1])) return false;
  }
  return true;
}

TEST(FireRangeSectors, ASectorStartsWhollyVisibleAndAZeroMinimumRangeHasNoInnerArc) {
  const FireRangeSector ring = FireRangeSector::build(0, 0, 5, 20, 0.0f, kFireRangeTwoPi);
  EXPECT_FALSE(ring.hasEdges());
  EXPECT_EQ(Intervals(ring.outerArc), (std::vector<std::pair<float, float>>{{0.0f, kFireRangeTwoPi}}));
  EXPECT_EQ(Intervals(ring.innerArc), Intervals(ring.outerArc));
  EXPECT_TRUE(ring.fromEdge.visible.empty());

  // Through 0: the arcs are split there; the edges run from the minimum to the maximum range.
  const FireRangeSector wrapped = FireRangeSector::build(0, 0, 0, 20, -1.0f, 1.0f);
  EXPECT_TRUE(wrapped.hasEdges());
  EXPECT_TRUE(wrapped.innerArc.empty());
  ASSERT_EQ(wrapped.outerArc.size(), 2u);
  EXPECT_EQ(wrapped.outerArc.intervals().begin()->second, 1.0f);
  EXPECT_FLOAT_EQ(wrapped.fromAngle, kFireRangeTwoPi - 1.0f);
  EXPECT_EQ(Intervals(wrapped.toEdge.visible), (std::vector<std::pair<float, float>>{{0.0f, 20.0f}}));
  EXPECT_TRUE(wrapped.containsPoint(10, 1));
  EXPECT_FALSE(wrapped.containsPoint(-10, 0));
  EXPECT_FALSE(wrapped.containsPoint(21, 0));

  // No inner band in the outline: every vertex of the disc lies on its outer circle or an edge.
  for (const crvVec2& p : RangeLinePoints(wrapped)) EXPECT_TRUE(OnBoundary(wrapped, p));
}

TEST(FireRangeSectors, SubtractingKeepsThePiecesOutsideTheCut) {
  struct Case {
    float lo, hi;
    std::vector<std::pair<float, float>> left;
  };
  const std::vector<Case> cases = {
      {2, 3, {{0, 2}, {3, 4}, {6, 8}}},     // inside one interval: split
      {0, 1, {{1, 4}, {6, 8}}},             // at an interval's start
      {3, 7, {{0, 3}, {7, 8}}},             // across the gap
      {-1, 9, {}},                          // everything
      {4, 6, {{0, 4}, {6, 8}}},             // the gap only
      {5, 5, {{0, 4}, {6, 8}}},             // an empty cut
  };
  for (const Case& c : cases) {
    crv::IntervalSet set;
    set.insert(0, 4);
    set.insert(6, 8);
    set.subtract(c.lo, c.hi);
    EXPECT_EQ(Intervals(set), c.left) << c.lo << ".." << c.hi;
  }
  crv::IntervalSet set;
  set.insert(0, 4);
  set.insert(0, 9);  // the start is taken: nothing
  EXPECT_EQ(Intervals(set), (std::vector<std::pair<float, float>>{{0, 4}}));
}

TEST(FireRangeUnions, ASectorStrictlyInsideAnotherDisappearsAndTheOuterOneStaysWhole) {
  const FireRangeSector big = FireRangeSector::build(0, 0, 0, 100, 0.0f, kFireRangeTwoPi);
  const FireRangeSector small = FireRangeSector::build(10, 5, 5, 20, 0.5f, 1.5f);
  for (const auto& order : {std::vector<FireRangeSector>{big, small}, std::vector<FireRangeSector>{small, big}}) {
    const std::vector<FireRangeSector> list = Union(order);
    const FireRangeSector& inner = order[0].maxRange == 20 ? list[0] : list[1];
    const FireRangeSector& outer = order[0].maxRange == 20 ? list[1] : list[0];
    EXPECT_TRUE(NothingVisible(inner));
    EXPECT_EQ(Intervals(outer.outerArc), Intervals(big.outerArc));
  }
}

TEST(FireRangeUnions, TwoCrossingFullCirclesKeepOnlyTheArcsOutsideEachOther) {
  const std::vector<FireRangeSector> list = Union({FireRangeSector::build(0, 0, 0, 10, 0.0f, kFireRangeTwoPi),
                                                   FireRangeSector::build(12, 0, 0, 10, 0.0f, kFireRangeTwoPi)});
  // The circles cross at x = 6, z = ±8: at angles ±acos(0.6) on the first circle, π ∓ acos(0.6) on
  // the second.
  const float crossing = std::acos(0.6f);
  ASSERT_EQ(list[0].outerArc.size(), 1u);  // the first keeps its arc around angle π
  const auto [start, end] = *list[0].outerArc.intervals().begin();
  EXPECT_NEAR(start, crossing, 1e-4f);
  EXPECT_NEAR(end, kFireRangeTwoPi - crossing, 1e-4f);
  // The second keeps its arc around angle 0, split there.
  const std::vector<std::pair<float, float>> second = Intervals(list[1].outerArc);
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(second[0].first, 0.0f);
  EXPECT_NEAR(second[0].second, 3.1415927f - crossing, 1e-4f);
  EXPECT_NEAR(second[1].first, 3.1415927f + crossing, 1e-4f);
  EXPECT_EQ(second[1].second, kFireRangeTwoPi);
}

TEST(FireRangeUnions, EveryRangeLineVertexLiesOnItsSectorAndInsideNoOtherOfItsColour) {
  const std::vector<FireRangeSector> sectors = {
      FireRangeSector::build(0, 0, 0, 30, 0.0f, kFireRangeTwoPi),
      FireRangeSector::build(25, 5, 10, 40, 5.5f, 7.0f),
      FireRangeSector::build(-10, 20, 0, 25, 1.0f, 2.5f),
      FireRangeSector::build(5, -30, 5, 20, 0.0f, kFireRangeTwoPi),
      FireRangeSector::build(40, 40, 0, 15, 3.0f, 4.0f),
      FireRangeSector::build(-20, -20, 8, 30, 0.2f, 1.8f),
  };
  const std::vector<FireRangeSector> list = Union(sectors);
  size_t kept = 0;
  size_t whole = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    const std::vector<crvVec2> points = RangeLinePoints(list[i]);
    kept += points.size();
    whole += RangeLinePoints(sectors[i]).size();
    for (const crvVec2& p : points) {
      EXPECT_TRUE(OnBoundary(sectors[i], p)) << "sector " << i << " at " << p.x << ", " << p.y;
      for (size_t j = 0; j < sectors.size(); ++j) {
        if (j == i) continue;
        EXPECT_FALSE(DeepInside(sectors[j], p)) << "sector " << i << " inside " << j;
      }
    }
  }
  // The sectors overlap: some of the outline went, much of it stays.
  EXPECT_GT(kept, whole / 3);
  EXPECT_LT(kept, whole);
}

TEST(FireRangeOutline, AZeroLengthArcIntervalAddsTwoVerticesAndNoTriangle) {
  FireRangeSector sector = FireRangeSector::build(0, 0, 0, 10, 0.0f, kFireRangeTwoPi);
  sector.outerArc.clear();
  sector.outerArc.insert(1.0f, 1.0f);
  sector.outerArc.insert(2.0f, 2.125f);  // 1.25 units of arc: one segment
  crv::Pointer<crv::FireRangeGeometryNode> node(new crv::FireRangeGeometryNode());
  crv::Pointer<crv::Vertices> vertices(new crv::Vertices());
  node->buildFromSectors({sector}, *vertices);
  ASSERT_EQ(vertices->getUsedVertices(), 6);
  ASSERT_EQ(vertices->getUsedTriangles(), 2);
  EXPECT_EQ(vertices->getTriangle(0)[0], (crv::crvTriangle16{2, 3, 5}));
  EXPECT_EQ(vertices->getTriangle(0)[1], (crv::crvTriangle16{2, 5, 4}));
  // The lone pair sits at its angle (no 0/0 step): on the range line, then half a unit out.
  EXPECT_NEAR(vertices->getPosition(0)[0].x, 10 * std::cos(1.0f), 1e-5f);
  EXPECT_NEAR(vertices->getPosition(0)[1].z, 10.5f * std::sin(1.0f), 1e-5f);
  EXPECT_EQ(vertices->getUV(0)[1], (crvVec2{0.0f, 0.0f}));
  EXPECT_EQ(vertices->getUV(0)[4].x, 1.25f);  // u in world units along the arc

  // Only the lone pair: no triangle, nothing drawn.
  sector.outerArc.clear();
  sector.outerArc.insert(1.0f, 1.0f);
  node->buildFromSectors({sector}, *vertices);
  EXPECT_EQ(vertices->getUsedTriangles(), 0);
  EXPECT_EQ(vertices->getUsedVertices(), 0);
}

TEST(FireRangeOutline, EdgeStripsLieOutsideTheSectorAndTheInnerBandInsideIt) {
  const FireRangeSector sector = FireRangeSector::build(0, 0, 10, 20, 0.5f, 1.5f);
  crv::Pointer<crv::FireRangeGeometryNode> node(new crv::FireRangeGeometryNode());
  crv::Pointer<crv::Vertices> vertices(new crv::Vertices());
  node->buildFromSectors({sector}, *vertices);
  ASSERT_GT(vertices->getUsedVertices(), 0);
  int32_t innerBand = 0;
  for (int32_t i = 0; i < vertices->getUsedVertices(); i += 2) {
    const crvVec3& line = vertices->getPosition(0)[i];
    const crvVec3& off = vertices->getPosition(0)[i + 1];
    EXPECT_EQ(line.y, 0.5f);
    const float d = std::sqrt(off.x * off.x + off.z * off.z);
    // Only the inner band's far side lies inside the sector (half a unit beyond the minimum).
    if (std::fabs(std::sqrt(line.x * line.x + line.z * line.z) - 10.0f) < 1e-3f && std::fabs(d - 10.5f) < 1e-3f) {
      ++innerBand;
      continue;
    }
    EXPECT_FALSE(sector.containsPoint(off.x, off.z)) << i;
  }
  EXPECT_GT(innerBand, 2);
}

}  // namespace
