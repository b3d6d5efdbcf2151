// The sky box: the dome's rings, apex, normals and 16-bit bound, and the build that leaves a sky
// box without body (drawing nothing) when it cannot be made.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Core/Pointer.h"
#include "engine/Renderer/RendererResources.h"
#include "engine/Renderer/SkyBox.h"
#include "tests/engine/Script/ScriptEngineFixture.h"

namespace {

// One dome size and what makeDome must answer for it; a refused size expects zero vertices and
// triangles.
struct DomeCase {
  int32_t segments;
  bool built;
  int32_t vertices;
  int32_t triangles;
};

class DomeSizes : public testing::TestWithParam<DomeCase> {};

TEST_P(DomeSizes, GiveRingsOfSegmentsAndAnApexWithinSixteenBitIndices) {
  const DomeCase& c = GetParam();
  crv::Pointer<crv::Vertices> vertices(new crv::Vertices());
  EXPECT_EQ(crv::SkyBox::makeDome(vertices.get(), c.segments, 100.0f), c.built);
  EXPECT_EQ(vertices->GetVerticesQuantity(), c.vertices);
  EXPECT_EQ(vertices->GetTrianglesQuantity(), c.triangles);
  if (!c.built) {
    // A refused size leaves the target without even an empty position set, so a caller can tell
    // from the sets that there is nothing to draw.
    EXPECT_EQ(vertices->positionSets(), 0u);
    return;
  }
  const crv::crvTriangle16* triangles = vertices->getTriangle(0);
  int32_t largest = 0;
  // The unary plus widens the 16-bit corners to int, so that the list given to std::max has a
  // single element type.
  for (int32_t t = 0; t < c.triangles; ++t) largest = std::max({largest, +triangles[t].a, +triangles[t].b, +triangles[t].c});
  EXPECT_EQ(largest, c.vertices - 1) << "the apex is the last vertex and every index is in range";
}

// For n segments the dome has n / 4 + 1 rings of n vertices and the apex. With 16 that is 5 * 16 +
// 1 = 81 vertices, and 4 bands of 32 triangles plus a cap of 16 make 144. With 511 it is 65409
// vertices, which 16-bit indices still reach; 512 would need 512 * 129 + 1 = 66049, so it is
// refused, as is anything below 4.
INSTANTIATE_TEST_SUITE_P(Values, DomeSizes,
                         testing::Values(DomeCase{16, true, 81, 144}, DomeCase{4, true, 9, 12},
                                         DomeCase{511, true, 511 * 128 + 1, 511 * 255},
                                         DomeCase{3, false, 0, 0}, DomeCase{512, false, 0, 0}));

TEST(SkyDome, StartsAtTheLowestRingEndsAtTheApexAndHasUnitNormals) {
  crv::Pointer<crv::Vertices> vertices(new crv::Vertices());
  ASSERT_TRUE(crv::SkyBox::makeDome(vertices.get(), 16, 10.0f));
  const crvVec3* positions = vertices->getPosition(0);
  const crvVec3* normals = vertices->getNormal(0);
  // The full turn is the rounded 6.283, and the expected values below must use the same constant
  // to match. Five steps are about 1.963 radians, past a quarter turn, so the cosine is negative
  // and the lowest ring lies at a height of about -3.83 for radius 10.
  const float step = 6.283f / 16.0f;
  // Ring 0 at the polar angle 5 steps (below the horizon), vertex 0 straight along +z.
  EXPECT_FLOAT_EQ(positions[0].y, 10.0f * std::cos(5.0f * step));
  EXPECT_FLOAT_EQ(positions[0].z, 10.0f * std::sin(5.0f * step));
  EXPECT_FLOAT_EQ(positions[0].x, 0.0f);
  // Five rings of 16 take the indices 0 to 79, so the apex is vertex 80, straight up at the full
  // radius.
  EXPECT_EQ(positions[80], (crvVec3{0.0f, 10.0f, 0.0f}));
  // The sets the bounds and the draw read use every vertex and triangle.
  EXPECT_EQ(vertices->getUsedVertices(), 81);
  EXPECT_EQ(vertices->GetVerticesQuantity(), 81);
  EXPECT_EQ(vertices->getUsedTriangles(), vertices->GetTrianglesQuantity());
  for (int32_t v = 0; v < 81; ++v) EXPECT_NEAR(std::sqrt(normals[v].dot(normals[v])), 1.0f, 1e-5f) << v;
  EXPECT_FALSE(crv::SkyBox::makeDome(nullptr, 16, 10.0f));
}

class SkyBoxBuild : public test::ScriptEngineTest {
 protected:
  // The visibility switch is static and outlives the sky box, so it is put back after each test,
  // even one that stopped at a failed assertion; otherwise later tests would find the sky hidden.
  void TearDown() override {
    crv::SkyBox::skyVisible = true;
    ScriptEngineTest::TearDown();
  }
};

TEST_F(SkyBoxBuild, MakesOneBodyWithTheCubeTextureAndDrawsItOnlyWhileTheSkyIsVisible) {
  crv::Pointer<crv::SkyBox> sky(new crv::SkyBox());
  EXPECT_TRUE(sky->build(500.0f, u"sky.dds", 8));
  ASSERT_EQ(sky->bodies().size(), 1u);
  const crv::GeometryBody& body = *sky->bodies()[0];
  EXPECT_EQ(body.lodDistance, 10000.0f);
  EXPECT_EQ(body.parameters->stageTexture(0), u"sky.dds");
  EXPECT_EQ(std::u16string(body.shader->getName()), u"sky.msd");
  EXPECT_EQ(sky->bodyFor(nullptr), &body);
  // The node's bounds hold the whole dome, so that a camera inside it never culls it.
  EXPECT_GE(sky->worldVolume().radius, 500.0f);
  // The switch is read on each bodyFor call: the sky box built above stops giving its body without
  // being rebuilt.
  crv::SkyBox::skyVisible = false;
  EXPECT_EQ(sky->bodyFor(nullptr), nullptr);
}

// build answers true even when it makes nothing, so its result does not tell whether there is a
// sky; the list of bodies does.
TEST_F(SkyBoxBuild, WithoutATextureTooFewSegmentsOrItsShaderItAnswersTrueAndHoldsNoBody) {
  backEnd.missingShaders.insert(u"sky.msd");
  const struct {
    const char16_t* texture;
    int32_t segments;
  } cases[] = {{nullptr, 16}, {u"", 16}, {u"sky.dds", 3}, {u"sky.dds", 16}};
  for (const auto& c : cases) {
    crv::Pointer<crv::SkyBox> sky(new crv::SkyBox());
    EXPECT_TRUE(sky->build(500.0f, c.texture, c.segments));
    EXPECT_TRUE(sky->bodies().empty()) << c.segments;
    EXPECT_EQ(sky->bodyFor(nullptr), nullptr);
  }
}

}  // namespace
