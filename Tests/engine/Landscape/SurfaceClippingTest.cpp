// Landscape surface clipping: a quad inside one landscape triangle, triangles inside the quad,
// triangles whose extent misses it, the lift of every output point and the sampling limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <tuple>
#include <vector>

#include "engine/Landscape/LandscapeBody.h"
#include "engine/Landscape/LandscapeBodyCollector.h"
#include "engine/Landscape/SurfaceClipping.h"
#include "engine/Renderer/Vertices.h"
#include "tests/engine/Renderer/MeshSets.h"

namespace {

using crv::Pointer;

// The landscape surface of the tests: a tilted plane.
float Surface(float x, float z) { return 0.1f * x + 0.2f * z + 1.0f; }

class SurfaceClipping : public testing::Test {
 protected:
  void SetUp() override { crv::tLandsBodyCollector::instance().clear(); }

  // A landscape patch of upward triangles given by their corners in x-z, on the plane.
  Pointer<crv::LandscapeBody> Patch(const std::vector<std::array<float, 6>>& triangles) {
    Pointer<crv::Vertices> mesh(new crv::Vertices());
    test::MeshData data;
    for (const auto& t : triangles) {
      for (int k = 0; k < 3; ++k) {
        const float x = t[2 * k];
        const float z = t[2 * k + 1];
        data.corners.push_back(static_cast<uint16_t>(data.positions.size()));
        data.positions.push_back({x, Surface(x, z), z});
      }
    }
    test::WriteMesh(*mesh, data);
    Pointer<crv::LandscapeBody> body(new crv::LandscapeBody());
    body->setVertices(mesh.get());
    return body;
  }
  static std::set<std::tuple<float, float>> Corners(const crvVec3* points, int32_t count) {
    std::set<std::tuple<float, float>> corners;
    for (int32_t i = 0; i < count; ++i) corners.insert({points[i].x, points[i].z});
    return corners;
  }
  static void ExpectLifted(const crvVec3* points, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
      EXPECT_NEAR(points[i].y, Surface(points[i].x, points[i].z) + crv::kClipLift, 1e-4f) << i;
    }
  }
};

// The quad [0, 10] x [0, 10], its corners run so that its normal points down.
const crvVec3 kQ0{0.0f, 0.0f, 0.0f}, kQ1{10.0f, 0.0f, 0.0f}, kQ2{10.0f, 0.0f, 10.0f}, kQ3{0.0f, 0.0f, 10.0f};

TEST_F(SurfaceClipping, AQuadInsideOneLandscapeTriangleGivesTwoTrianglesAtItsCorners) {
  // The big triangle holds the quad; the small one beside its corner is sampled (its corner lies
  // in the grown box) and dropped, as its extent misses the quad's.
  const auto patch = Patch({{-5, -5, -5, 100, 100, -5}, {-5, -5, -5, -30, -30, -5}});
  const crvVec3* out = nullptr;
  const int32_t count = crv::fitQuadToLandscape(kQ0, kQ1, kQ2, kQ3, &out);
  ASSERT_EQ(count, 6);
  // Every output point is a quad corner (up to the rounding of the hit weights), each corner met.
  const crvVec3 corners[4] = {kQ0, kQ1, kQ2, kQ3};
  std::set<int> met;
  for (int32_t i = 0; i < count; ++i) {
    const auto near = std::find_if(std::begin(corners), std::end(corners), [&](const crvVec3& c) {
      return std::fabs(c.x - out[i].x) < 1e-4f && std::fabs(c.z - out[i].z) < 1e-4f;
    });
    ASSERT_NE(near, std::end(corners)) << out[i].x << ", " << out[i].z;
    met.insert(static_cast<int>(near - std::begin(corners)));
  }
  EXPECT_EQ(met.size(), 4u);
  ExpectLifted(out, count);
}

TEST_F(SurfaceClipping, ALandscapeTriangleInsideTheQuadComesWhole) {
  const auto patch = Patch({{2, 2, 2, 5, 5, 2}, {6, 6, 6, 9, 9, 6}});
  const crvVec3* out = nullptr;
  const int32_t count = crv::fitQuadToLandscape(kQ0, kQ1, kQ2, kQ3, &out);
  ASSERT_EQ(count, 6);
  const std::set<std::tuple<float, float>> expected{{2.0f, 2.0f}, {2.0f, 5.0f}, {5.0f, 2.0f},
                                                    {6.0f, 6.0f}, {6.0f, 9.0f}, {9.0f, 6.0f}};
  EXPECT_EQ(Corners(out, count), expected);
  ExpectLifted(out, count);
}

TEST_F(SurfaceClipping, TrianglesWhoseExtentMissesTheQuadAreDroppedAndTooFewPointsGiveNothing) {
  const crvVec3* out = nullptr;
  {
    // Both sampled through the grown box, neither reaches the quad's extent.
    const auto patch = Patch({{-5, -5, -5, -30, -30, -5}, {15, 15, 15, 40, 40, 15}});
    EXPECT_EQ(crv::fitQuadToLandscape(kQ0, kQ1, kQ2, kQ3, &out), 0);
  }
  {
    const auto patch = Patch({{-5, -5, -5, 100, 100, -5}});  // one triangle: three points
    EXPECT_EQ(crv::fitQuadToLandscape(kQ0, kQ1, kQ2, kQ3, &out), 0);
  }
  EXPECT_EQ(crv::fitQuadToLandscape(kQ0, kQ1, kQ2, kQ3, &out), 0);  // no landscape
}

TEST_F(SurfaceClipping, SamplingFailsPastItsPointLimitAndSkipsTrianglesNamingMissingVertices) {
  std::vector<std::array<float, 6>> many(crv::kMaxSampledPoints / 3 + 2, {1, 1, 1, 2, 2, 1});
  const auto patch = Patch(many);
  std::vector<crvVec3> points;
  EXPECT_FALSE(crv::collectLandscapeTriangles({0, 0, 0}, {10, 0, 10}, points));
  crv::tLandsBodyCollector::instance().clear();

  const auto broken = Patch({{1, 1, 1, 2, 2, 1}, {3, 3, 3, 4, 4, 3}});
  broken->vertices->editTriangle(0)[0].b = 99;
  points.clear();
  EXPECT_TRUE(crv::collectLandscapeTriangles({0, 0, 0}, {10, 0, 10}, points));
  EXPECT_EQ(points.size(), 3u);
}

TEST_F(SurfaceClipping, TheCoverPathPutsEachSourceTriangleFirstAndAppendsTheSourcesWhenAsked) {
  const auto patch = Patch({{-5, -5, -5, 100, 100, -5}, {-5, -5, -5, -30, -30, -5}});
  crvMat34 place;
  place.translation = {5.0f, 0.0f, 5.0f};
  const crvVec3* out = nullptr;
  const int32_t plain = crv::fitCoverToLandscape(place, 5.0f, &out, false);
  ASSERT_GE(plain, 3);
  EXPECT_EQ(plain % 3, 0);
  ExpectLifted(out, plain);
  const std::set<std::tuple<float, float>> source{{-5.0f, -5.0f}, {-5.0f, 100.0f}, {100.0f, -5.0f}};
  EXPECT_EQ(Corners(out, 3), source);
  const int32_t withSources = crv::fitCoverToLandscape(place, 5.0f, &out, true);
  EXPECT_EQ(withSources, plain + 3);  // the one record's source
}

}  // namespace
