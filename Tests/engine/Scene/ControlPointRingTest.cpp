#include "engine/Scene/ControlPointRing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/Core/Pointer.h"
#include "engine/Renderer/RendererResources.h"
#include "tests/engine/Scene/TerrainOverlayFixture.h"

namespace {

using test::TerrainOverlayTest;

struct RingCase {
  float radius;
  int32_t vertices;
  int32_t triangles;
  int32_t inner;  // -1: not checked
};

TEST(ControlPointRing, CountsFollowTheRadiusAndTheBandStopsGrowingAbove20) {
  const RingCase cases[] = {
      {8.0f, 92, 60, 28},     // band 4, sI 26 raised to 28, sO 13 raised to 16
      {20.0f, 392, 512, 320}, // not above 20: band 10 already
      {40.0f, 520, 704, -1},
      {5.0f, 52, 32, -1},
  };
  for (const RingCase& c : cases) {
    SCOPED_TRACE(c.radius);
    const crv::ControlPointRingCounts counts = crv::ControlPointRingCountsFor(c.radius);
    EXPECT_EQ(counts.vertices, c.vertices);
    EXPECT_EQ(counts.triangles, c.triangles);
    if (c.inner >= 0) {
      EXPECT_EQ(counts.innerTriangles, c.inner);
    }
    EXPECT_FALSE(counts.limited);
  }
}

TEST(ControlPointRing, ABadRadiusCountsAsZeroAndGivesNoTriangles) {
  for (const float radius : {-3.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 0.0f}) {
    SCOPED_TRACE(radius);
    const crv::ControlPointRingCounts counts = crv::ControlPointRingCountsFor(radius);
    EXPECT_EQ(counts.triangles, 0);
    EXPECT_EQ(counts.vertices, 2);
  }
}

TEST_F(TerrainOverlayTest, ARingBeyondTheOverlayLimitIsBuiltWithFewerLongerSegmentsAndALogRecord) {
  // Radius 6400 asks for 10056 outer segments: 60656 triangles.
  const crv::ControlPointRingCounts asked = crv::ControlPointRingCountsFor(6300.0f);
  EXPECT_FALSE(asked.limited);
  crv::Pointer<crv::Vertices> vertices(crv::NewOverlayVertices());
  ASSERT_TRUE(vertices);
  crv::ControlPointRingCounts counts;
  ASSERT_TRUE(crv::BuildControlPointRing(vertices.get(), 6400.0f, &counts));
  EXPECT_TRUE(counts.limited);
  EXPECT_EQ(counts.outerSegments % 4, 0);
  EXPECT_LE(counts.triangles, crv::kOverlayMeshLimit);
  EXPECT_LE(counts.vertices, crv::kOverlayMeshLimit);
  EXPECT_GT(counts.triangles, crv::kOverlayMeshLimit - 6 * 4);  // the most that fits
  EXPECT_EQ(vertices->getUsedTriangles(), counts.triangles);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_TRUE(log.Lines()[0].starts_with(u"ControlPointItem::buildRing"));
  // Every index stays within the vertices.
  const crv::crvTriangle16* triangles = vertices->getTriangle(0);
  for (int32_t t = 0; t < counts.triangles; ++t) {
    ASSERT_LT(triangles[t].a, counts.vertices);
    ASSERT_LT(triangles[t].b, counts.vertices);
    ASSERT_LT(triangles[t].c, counts.vertices);
  }
}

TEST_F(TerrainOverlayTest, TheRingOfRadius8RunsFromTheCaptureRadiusToTheCentreAndDrapesHalfAUnitAboveTheRamp) {
  crv::Pointer<crv::Vertices> vertices(crv::NewOverlayVertices());
  ASSERT_TRUE(vertices);
  crv::ControlPointRingCounts counts;
  ASSERT_TRUE(crv::BuildControlPointRing(vertices.get(), 8.0f, &counts));
  EXPECT_EQ(vertices->getUsedVertices(), 92);
  EXPECT_EQ(vertices->getUsedTriangles(), 60);
  EXPECT_EQ(counts.innerTriangles, 28);
  const crvVec3* positions = vertices->getPosition(0);
  const crvVec2* uvs = vertices->getUV(0);
  // The inner disc's first ring at the band width, the centre ring at 0, the outer band from the
  // capture radius (row 0) inward to radius 4 (row 0.1953125).
  EXPECT_NEAR(positions[0].z, 4.0f, 1e-5f);
  EXPECT_FLOAT_EQ(uvs[0].y, 0.83984375f);
  EXPECT_EQ(positions[29], (crvVec3{}));
  EXPECT_EQ(uvs[29].y, 1.0f);
  EXPECT_NEAR(positions[58].z, 8.0f, 1e-5f);
  EXPECT_EQ(uvs[58].y, 0.0f);
  EXPECT_NEAR(positions[75].z, 4.0f, 1e-5f);
  EXPECT_FLOAT_EQ(uvs[75].y, 0.1953125f);
  // The fan closes on the centre ring.
  const crv::crvTriangle16* triangles = vertices->getTriangle(0);
  EXPECT_EQ(triangles[0], (crv::crvTriangle16{0, 1, 29}));

  // Placed at (100, ?, 60) on the ramp: the item stands at the ground height h; every vertex,
  // relative to it, lies 0.5 above the ground under it.
  const float h = test::Ramp(100.0f, 60.0f);
  crv::DrapeOnTerrain(*vertices, 100.0f, h - 0.5f, 60.0f, &test::Ramp);
  for (int32_t i = 0; i < 92; ++i) {
    const crvVec3 p = vertices->getPosition(0)[i];
    ASSERT_NEAR(h + p.y, test::Ramp(100.0f + p.x, 60.0f + p.z) + 0.5f, 1e-3f) << i;
  }
}

}  // namespace
