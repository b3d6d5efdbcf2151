// The playable zone's border from its corners: the segments the engine's border item takes and
// the outline the HUD draws, in a 100 x 80 world.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/Display/PlayableZoneShape.h"

namespace {

constexpr float kW = 100.0f;
constexpr float kH = 80.0f;

using Corners = std::vector<dsp::cmd::MapPoint>;

float Flat(float /*x*/, float /*z*/) { return 2.0f; }

dsp::PlayableZoneShape Build(const Corners& corners, const dsp::ZoneHeightFn& height = &Flat) {
  return dsp::BuildPlayableZoneShape(corners, kW, kH, height);
}

bool Same(const crvCubicSegment& s, const crvCubicSegment& t) {
  const auto near = [](const crvVec2& p, const crvVec2& q) {
    return std::fabs(p.x - q.x) < 1e-4f && std::fabs(p.y - q.y) < 1e-4f;
  };
  return near(s.a, t.a) && near(s.b, t.b) && near(s.c, t.c) && near(s.d, t.d) && near(s.a3, t.a3) && near(s.b2, t.b2);
}
float Cross(const crvVec2& p, const crvVec2& q) { return p.x * q.y - p.y * q.x; }

const Corners kSquare{{30.0f, 20.0f}, {60.0f, 20.0f}, {60.0f, 50.0f}, {30.0f, 50.0f}};

TEST(PlayableZoneShape, ARepeatedFirstCornerAndEitherWayRoundGiveTheSameLoop) {
  const dsp::PlayableZoneShape square = Build(kSquare);
  ASSERT_EQ(square.splines.size(), 4u);
  Corners closed = kSquare;
  closed.push_back({30.05f, 19.95f});
  const Corners reversed(kSquare.rbegin(), kSquare.rend());
  for (const Corners& other : {closed, reversed}) {
    const dsp::PlayableZoneShape shape = Build(other);
    ASSERT_EQ(shape.splines.size(), 4u);
    // The same sides, possibly starting at another corner.
    size_t shift = 0;
    while (shift < 4 && !Same(shape.splines[shift], square.splines[0])) ++shift;
    ASSERT_LT(shift, 4u) << "the loop runs the other way round";
    for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(Same(shape.splines[(i + shift) % 4], square.splines[i])) << i;
  }
  // Each side runs from its corner to the next and the loop closes.
  for (size_t i = 0; i < 4; ++i) {
    const crvVec2 end = square.splines[i].Evaluate(1.0f);
    const crvVec2 next = square.splines[(i + 1) % 4].Evaluate(0.0f);
    EXPECT_NEAR(end.x, next.x, 1e-3f);
    EXPECT_NEAR(end.y, next.y, 1e-3f);
  }
  // Free corners are smooth: the tangents on both sides of a corner point the same way.
  for (size_t i = 0; i < 4; ++i) {
    const crvVec2 out = square.splines[i].Tangent(1.0f);
    const crvVec2 in = square.splines[(i + 1) % 4].Tangent(0.0f);
    EXPECT_NEAR(Cross(out, in), 0.0f, 1e-2f) << i;
  }
  // About one outline point per 3 units of side: 30 / 3 = 10 a side, 0.5 above the ground.
  ASSERT_EQ(square.outline.size(), 40u);
  for (const crvVec3& point : square.outline) EXPECT_FLOAT_EQ(point.y, 2.5f);
}

// A triangle given counter-clockwise, worked by hand: reversed to start at (20, 30); the tangent
// at a corner is the chord between its neighbours, rescaled to the side's length (at most 0.1
// off it left alone); 7, 6 and 7 samples for sides of 22.36, 20 and 22.36.
TEST(PlayableZoneShape, TheRecordsAndOutlineOfATriangle) {
  const dsp::PlayableZoneShape shape = Build({{10.0f, 10.0f}, {30.0f, 10.0f}, {20.0f, 30.0f}});
  ASSERT_EQ(shape.splines.size(), 3u);
  struct Golden {
    crvVec2 a, b, c, d;
  };
  const Golden golden[] = {
      {{-7.6393f, 20.0f}, {-4.7214f, -40.0f}, {22.3607f, 0.0f}, {20.0f, 30.0f}},
      {{22.1115f, 0.0f}, {-33.1672f, 17.8885f}, {-8.9443f, -17.8885f}, {30.0f, 10.0f}},
      {{-7.6393f, -20.0f}, {27.6393f, 20.0f}, {-10.0f, 20.0f}, {10.0f, 10.0f}},
  };
  for (size_t i = 0; i < 3; ++i) {
    const crvCubicSegment& s = shape.splines[i];
    const Golden& g = golden[i];
    for (auto [got, want] : {std::pair{s.a, g.a}, std::pair{s.b, g.b}, std::pair{s.c, g.c}, std::pair{s.d, g.d}}) {
      EXPECT_NEAR(got.x, want.x, 1e-3f) << "side " << i;
      EXPECT_NEAR(got.y, want.y, 1e-3f) << "side " << i;
    }
    EXPECT_NEAR(s.a3.x, 3.0f * g.a.x, 3e-3f);
    EXPECT_NEAR(s.b2.y, 2.0f * g.b.y, 2e-3f);
  }
  ASSERT_EQ(shape.outline.size(), 20u);
  const auto expect = [&](size_t i, float x, float z) {
    EXPECT_NEAR(shape.outline[i].x, x, 1e-3f) << i;
    EXPECT_FLOAT_EQ(shape.outline[i].y, 2.5f) << i;
    EXPECT_NEAR(shape.outline[i].z, z, 1e-3f) << i;
  };
  expect(0, 20.0f, 30.0f);
  expect(1, 23.0758f, 29.2420f);
  expect(7, 30.0f, 10.0f);
  expect(13, 10.0f, 10.0f);
}

TEST(PlayableZoneShape, SidesAlongTheMapEdgeAreStraightAndMeetSharply) {
  // Two sides on the edges x = 0 and z = 0 (within 5), the others free.
  const dsp::PlayableZoneShape shape = Build({{2.0f, 3.0f}, {50.0f, 1.0f}, {50.0f, 40.0f}, {1.0f, 40.0f}});
  ASSERT_EQ(shape.splines.size(), 4u);
  size_t straight = 0;
  for (size_t i = 0; i < 4; ++i) {
    const crvCubicSegment& s = shape.splines[i];
    const crvVec2 from = s.Evaluate(0.0f);
    const crvVec2 to = s.Evaluate(1.0f);
    const bool onEdge = (from.x < 5.0f && to.x < 5.0f) || (from.y < 5.0f && to.y < 5.0f);
    if (!onEdge) continue;
    ++straight;
    EXPECT_NEAR(s.a.x, 0.0f, 1e-4f);
    EXPECT_NEAR(s.a.y, 0.0f, 1e-4f);
    EXPECT_NEAR(s.b.x, 0.0f, 1e-4f);
    EXPECT_NEAR(s.b.y, 0.0f, 1e-4f);
    // A free side meets it along its direction.
    const crvCubicSegment& next = shape.splines[(i + 1) % 4];
    const crvVec2 d{to.x - from.x, to.y - from.y};
    const crvVec2 nextFrom = next.Evaluate(0.0f);
    const crvVec2 nextTo = next.Evaluate(1.0f);
    const bool nextOnEdge = (nextFrom.x < 5.0f && nextTo.x < 5.0f) || (nextFrom.y < 5.0f && nextTo.y < 5.0f);
    if (nextOnEdge) {
      // Two edge sides: the corner stays sharp, each leaves along its own direction.
      EXPECT_GT(std::fabs(Cross(d, next.Tangent(0.0f))), 1.0f);
    }
  }
  EXPECT_EQ(straight, 2u);
}

TEST(PlayableZoneShape, NoCornerOrOneGivesNothing) {
  EXPECT_TRUE(Build({}).splines.empty());
  const dsp::PlayableZoneShape one = Build({{10.0f, 10.0f}});
  EXPECT_TRUE(one.splines.empty());
  EXPECT_TRUE(one.outline.empty());
}

TEST(PlayableZoneShape, CornersOutsideArePulledOnAndBulgesClippedWithTheHeightsOfTheUnclippedSamples) {
  // Corners beyond the edges, and not numbers, land on the map.
  const dsp::PlayableZoneShape pulled = Build({{-20.0f, 10.0f}, {150.0f, 10.0f}, {50.0f, NAN}});
  ASSERT_EQ(pulled.splines.size(), 3u);
  for (const crvCubicSegment& s : pulled.splines) {
    EXPECT_GE(s.d.x, 0.0f);
    EXPECT_LE(s.d.x, kW);
    EXPECT_GE(s.d.y, 0.0f);
    EXPECT_LE(s.d.y, kH);
  }
  // A free curve near the edge bulges past it: its outline stays on the map, and a point cut
  // back onto the edge takes the height of the sample beyond it.
  const auto height = [](float x, float z) { return x < 0.0f || z < 0.0f ? -10.0f : 0.0f; };
  const dsp::PlayableZoneShape bulging = Build({{6.0f, 6.0f}, {60.0f, 40.0f}, {6.0f, 70.0f}}, height);
  ASSERT_FALSE(bulging.outline.empty());
  size_t cut = 0;
  for (const crvVec3& p : bulging.outline) {
    EXPECT_GE(p.x, 0.0f);
    EXPECT_LE(p.x, kW);
    EXPECT_GE(p.z, 0.0f);
    EXPECT_LE(p.z, kH);
    if (p.y < 0.0f) {
      ++cut;
      EXPECT_TRUE(p.x == 0.0f || p.z == 0.0f) << p.x << "," << p.z;
      EXPECT_FLOAT_EQ(p.y, -9.5f);
    }
  }
  EXPECT_GT(cut, 0u) << "the curve never passed the edge";
}

TEST(PlayableZoneShape, ASidesSamplesAreCappedAt100) {
  const dsp::PlayableZoneShape shape = dsp::BuildPlayableZoneShape({{0.0f, 500.0f}, {1000.0f, 500.0f}, {500.0f, 900.0f}},
                                                                   1000.0f, 1000.0f, &Flat);
  ASSERT_EQ(shape.splines.size(), 3u);
  EXPECT_LE(shape.outline.size(), 300u);
  EXPECT_GE(shape.outline.size(), 200u);
}

}  // namespace
