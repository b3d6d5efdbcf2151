// Tangent frames: the frame of flat ground, degenerate triangles that must still give unit,
// perpendicular, finite vectors, and triangles whose corners point past the vertices.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Renderer/TangentFrames.h"
#include "engine/Renderer/Vertices.h"
#include "tests/engine/Core/EngineLogCapture.h"

namespace {

using crv::Vertices;

// Applied to a vector and itself, this gives the squared length, which lets the unit-length check
// below avoid a square root.
float Dot(const crvVec3& a, const crvVec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The finite check comes first and is an ASSERT: it ends this helper, so a not-a-number vector
// gives one clear failure instead of two more from the dot products. It does not end the calling
// test. The perpendicular check reads as the sine of the tilt only while the normal passed in has
// unit length.
void ExpectUnitPerpendicular(const crvVec3& v, const crvVec3& normal, const char* what) {
  ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) << what;
  EXPECT_NEAR(Dot(v, v), 1.0f, 1e-5f) << what;
  EXPECT_NEAR(Dot(v, normal), 0.0f, 1e-5f) << what;
}

// A resource of three vertices over the ground (u = x, v = z) with normal n and one triangle.
void Ground(Vertices& v, const crvVec3 (&p)[3], const crvVec2 (&uv)[3], const crvVec3& n) {
  // One normal set is asked for here. The generator appends its own two behind it, so the tests
  // read the tangent from set 1 and the binormal from set 2.
  v.create(3, 1, Vertices::kPosition1 | Vertices::kNormal1 | Vertices::kUV1);
  for (int i = 0; i < 3; ++i) {
    v.SetPosition(static_cast<float>(i), p[i].x, p[i].y, p[i].z);
    v.SetNormal(static_cast<float>(i), n.x, n.y, n.z, 0);
    v.SetUV(static_cast<float>(i), uv[i].x, uv[i].y, 0);
  }
  v.SetTriangle(0, 0, 1, 2);
}

TEST(TangentFrames, FlatGroundWithUAlongXAndVAlongZGivesXAndZ) {
  Vertices v;
  Ground(v, {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0}, {1, 0}, {0, 1}}, {0, 1, 0});
  // The result counts triangles, not vertices: one triangle with three corners gives 1.
  EXPECT_EQ(crv::generateTangentFrames(v), 1);
  // The ground's own normal set plus the two appended ones.
  ASSERT_EQ(v.normalSets(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(v.getNormal(1)[i].x, 1.0f, 1e-6f);
    EXPECT_NEAR(v.getNormal(1)[i].z, 0.0f, 1e-6f);
    EXPECT_NEAR(v.getNormal(2)[i].z, 1.0f, 1e-6f);
    EXPECT_NEAR(v.getNormal(2)[i].x, 0.0f, 1e-6f);
  }
  // The script call adds two more sets each time and writes the second and third again.
  v.GenerateTangentInfo();
  EXPECT_EQ(v.normalSets(), 5u);
}

TEST(TangentFrames, DegenerateTrianglesGiveUnitPerpendicularFiniteVectors) {
  struct Case {
    const char* what;
    crvVec3 p[3];
    crvVec2 uv[3];
    crvVec3 normal;
  };
  // Placed in one corner only, so that it spreads into the edges and the frame computed from them.
  const float nan = std::nanf("");
  const Case cases[] = {
      {"one point", {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, {{0, 0}, {1, 0}, {0, 1}}, {0, 1, 0}},
      {"collinear corners", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {{0, 0}, {1, 0}, {2, 1}}, {0, 1, 0}},
      {"equal texture coordinates", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0}, {0, 0}, {0, 0}}, {0, 1, 0}},
      {"normal along the default tangent", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {{0, 0}, {0, 0}, {0, 0}}, {1, 0, 0}},
      {"frame along the normal", {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}}, {{0, 0}, {1, 1}, {2, 2}}, {0, 1, 0}},
      {"not-a-number corner", {{nan, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0}, {1, 0}, {0, 1}}, {0, 1, 0}},
  };
  // Each case's normal has unit length, which the perpendicular check relies on. The ASSERT ends
  // the whole test at the first case refused, since its two vectors would then hold nothing worth
  // checking.
  for (const Case& c : cases) {
    crvVec3 tangent;
    crvVec3 binormal;
    ASSERT_TRUE(crv::triangleTangentFrame(c.p, c.uv, &c.normal, &tangent, &binormal)) << c.what;
    ExpectUnitPerpendicular(tangent, c.normal, c.what);
    ExpectUnitPerpendicular(binormal, c.normal, c.what);
  }
  // Both outputs may share one variable here because only the refusal of null corners and texture
  // coordinates is checked, not what is written.
  crvVec3 out;
  const crvVec3 n{0, 1, 0};
  EXPECT_FALSE(crv::triangleTangentFrame(nullptr, nullptr, &n, &out, &out));
}

TEST(TangentFrames, AResourceWithoutNormalsGetsItsTwoSetsAndNothingWritten) {
  Vertices v;
  v.create(3, 1, Vertices::kPosition1 | Vertices::kUV1);
  v.SetTriangle(0, 0, 1, 2);
  // The triangle is still counted although there is no normal to build a frame against. The sets
  // grow from 0 to 2.
  EXPECT_EQ(crv::generateTangentFrames(v), 1);
  EXPECT_EQ(v.normalSets(), 2u);
}

TEST(TangentFrames, ATriangleWithACornerPastTheVerticesIsSkipped) {
  Vertices v;
  Ground(v, {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0}, {1, 0}, {0, 1}}, {0, 1, 0});
  // The first triangle has to survive the growth to two, as the last check reads the tangent it
  // gives vertex 0.
  v.setTrianglesQuantity(2, true);
  v.editTriangle(0)[1] = {0, 1, 3};  // vertex 3 does not exist
  test::EngineLogCapture log;
  // The skipped triangle is part of the count, so 2 comes back although one triangle gave a frame.
  // The skip is also silent: the captured log stays empty.
  EXPECT_EQ(crv::generateTangentFrames(v), 2);
  EXPECT_TRUE(log.Lines().empty());
  // Vertex 0 is named by both triangles, so this also shows that the skipped one did not disturb
  // what the first wrote there.
  EXPECT_NEAR(v.getNormal(1)[0].x, 1.0f, 1e-6f) << "the sound triangle is still written";
}

}  // namespace
