#include <gtest/gtest.h>

#include <cmath>

#include "engine/Math/crvCubicSpline.h"

namespace {

TEST(CubicSpline, BuildMakesTheHermiteSegmentAndKeepsTheTangentCoefficients) {
  crv::crvCubicSpline<crvVec3> segment;
  segment.Build({1.0f, 2.0f, 3.0f}, {4.0f, 0.0f, -2.0f}, {5.0f, -1.0f, 0.0f}, {0.0f, 2.0f, 1.0f});
  // a = 2 p0 - 2 p1 + t0 + t1; b = 3 p1 - 3 p0 - 2 t0 - t1; c = t0; d = p0.
  EXPECT_EQ(segment.a, (crvVec3{-4.0f, 8.0f, 5.0f}));
  EXPECT_EQ(segment.b, (crvVec3{4.0f, -11.0f, -6.0f}));
  EXPECT_EQ(segment.c, (crvVec3{4.0f, 0.0f, -2.0f}));
  EXPECT_EQ(segment.d, (crvVec3{1.0f, 2.0f, 3.0f}));
  EXPECT_EQ(segment.a3, (crvVec3{-12.0f, 24.0f, 15.0f}));
  EXPECT_EQ(segment.b2, (crvVec3{8.0f, -22.0f, -12.0f}));
  // The segment runs from p0 to p1 with the given tangents.
  EXPECT_EQ(segment.Evaluate(0.0f), (crvVec3{1.0f, 2.0f, 3.0f}));
  EXPECT_EQ(segment.Evaluate(1.0f), (crvVec3{5.0f, -1.0f, 0.0f}));
  EXPECT_EQ(segment.Tangent(0.0f), (crvVec3{4.0f, 0.0f, -2.0f}));
  EXPECT_EQ(segment.Tangent(1.0f), (crvVec3{0.0f, 2.0f, 1.0f}));
}

TEST(CubicSpline, ACatmullRomSegmentOfEvenlySpacedPointsIsAStraightLineOfItsChordLength) {
  // Two points 50 apart along +z with the end points extended: k3 = k2 = 0, k1 = (0, 50).
  const crv::crvCubicSpline2 segment =
      crv::CatmullRomSegment<crvVec2>({0.0f, -50.0f}, {0.0f, 0.0f}, {0.0f, 50.0f}, {0.0f, 100.0f});
  EXPECT_EQ(segment.a, (crvVec2{0.0f, 0.0f}));
  EXPECT_EQ(segment.b, (crvVec2{0.0f, 0.0f}));
  EXPECT_EQ(segment.c, (crvVec2{0.0f, 50.0f}));
  EXPECT_EQ(segment.d, (crvVec2{0.0f, 0.0f}));
  EXPECT_NEAR(crv::splineSegmentLength(segment, 10), 50.0f, 1e-4f);
}

TEST(CubicSpline, TenChordsOfAStraightSegmentMeasureItsLength) {
  // The Hermite segment whose tangents are its chord runs straight and evenly.
  const crvVec3 p0{1.0f, -2.0f, 4.0f};
  const crvVec3 p1{4.0f, 2.0f, 16.0f};
  crv::crvCubicSpline<crvVec3> segment;
  segment.Build(p0, p1 - p0, p1, p1 - p0);
  EXPECT_EQ(segment.a, (crvVec3{0.0f, 0.0f, 0.0f}));
  EXPECT_EQ(segment.b, (crvVec3{0.0f, 0.0f, 0.0f}));
  EXPECT_NEAR(segment.Length(10), 13.0f, 1e-4f);
}

TEST(CubicSpline, LengthSumsItsChordsAndIsZeroWithoutChords) {
  crv::crvCubicSpline2 curve;
  // P(t) = (t, t^2): chords through t = 0, 0.5, 1.
  curve.Set({0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f});
  const float expected = std::sqrt(0.25f + 0.0625f) + std::sqrt(0.25f + 0.5625f);
  EXPECT_FLOAT_EQ(curve.Length(2), expected);
  EXPECT_EQ(curve.Length(0), 0.0f);
  EXPECT_EQ(curve.Length(-3), 0.0f);
}

}  // namespace
