// The water surface on a started headless engine: the mesh of each area size, the shared
// "water_shape" set and its reuse, the level, colour and scroll offsets, and the pass-shader swaps.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/Renderer/crvWaterGeometry.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Renderer/ShaderParametersSet.h"
#include "engine/Renderer/Vertices.h"
#include "tests/engine/Core/EngineMainFixture.h"
#include "tests/engine/Landscape/WaterMaterial.h"

namespace test {
namespace {

class WaterGeometryTest : public EngineMainTest {
 protected:
  void SetUp() override {
    EngineMainTest::SetUp();
    ASSERT_TRUE(Start());
  }
  void TearDown() override {
    water = nullptr;
    EngineMainTest::TearDown();
  }
  bool Build(float x0, float z0, float x1, float z1, float y = 5.0f) {
    return water->build(table.material.get(), parameters.get(), y, x0, z0, x1, z1);
  }
  crv::Vertices& Mesh() const { return *water->getBody(0)->vertices; }

  WaterMaterial table;
  crv::Pointer<crv::ShaderParametersSet> parameters{new crv::ShaderParametersSet()};
  crv::Pointer<crv::crvWaterGeometry> water{new crv::crvWaterGeometry()};
};

TEST_F(WaterGeometryTest, EachAreaGetsItsQuadOrGridOf50UnitCells) {
  const struct {
    float width, depth;
    int32_t vertices, triangles;
    crvVec3 lastCorner;  // the last vertex written
    crvVec2 firstCellSize;  // vertex 1 minus vertex 0 in x, vertex (c + 1) minus 0 in z
  } cases[] = {
      {99.0f, 99.0f, 4, 2, {0.0f, 5.0f, 99.0f}, {99.0f, 0.0f}},
      {100.0f, 100.0f, 9, 8, {100.0f, 5.0f, 100.0f}, {50.0f, 50.0f}},
      {120.0f, 260.0f, 18, 20, {120.0f, 5.0f, 260.0f}, {60.0f, 52.0f}},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(Build(0.0f, 0.0f, c.width, c.depth)) << c.width;
    const crv::Vertices& mesh = Mesh();
    EXPECT_EQ(mesh.getUsedVertices(), c.vertices) << c.width;
    EXPECT_EQ(mesh.getUsedTriangles(), c.triangles) << c.width;
    EXPECT_EQ(mesh.getPosition(0)[c.vertices - 1], c.lastCorner) << c.width;
    EXPECT_FLOAT_EQ(mesh.getPosition(0)[1].x - mesh.getPosition(0)[0].x, c.firstCellSize.x) << c.width;
  }
  // The quad: corners anticlockwise from (x0, z0) with their texture coordinates.
  ASSERT_TRUE(Build(10.0f, 20.0f, 50.0f, 60.0f));
  EXPECT_EQ(Mesh().getPosition(0)[2], (crvVec3{50.0f, 5.0f, 60.0f}));
  EXPECT_EQ(Mesh().getUV(0)[0], (crvVec2{0.0f, 1.0f}));
  EXPECT_EQ(Mesh().getTriangle(0)[1], (crv::crvTriangle16{0, 2, 3}));
  // The 2 × 5 grid: rows after one another, v counting down from 1; two triangles per cell.
  ASSERT_TRUE(Build(0.0f, 0.0f, 120.0f, 260.0f));
  EXPECT_EQ(Mesh().getPosition(0)[3], (crvVec3{0.0f, 5.0f, 52.0f}));
  EXPECT_EQ(Mesh().getUV(0)[4], (crvVec2{0.5f, 0.8f}));
  EXPECT_EQ(Mesh().getTriangle(0)[0], (crv::crvTriangle16{3, 1, 0}));
  EXPECT_EQ(Mesh().getTriangle(0)[1], (crv::crvTriangle16{3, 4, 1}));
  // One body with the shader and the set, drawn to 10000.
  ASSERT_EQ(water->bodies().size(), 1u);
  EXPECT_EQ(water->getBody(0)->shader.get(), table.material.get());
  EXPECT_EQ(water->getBody(0)->parameters.get(), parameters.get());
}

TEST_F(WaterGeometryTest, AnAreaUnderOneCellDeepHoldsNoTriangles) {
  ASSERT_TRUE(Build(0.0f, 0.0f, 100.0f, 40.0f));
  EXPECT_EQ(Mesh().getUsedVertices(), 3);
  EXPECT_EQ(Mesh().getUsedTriangles(), 0);
}

TEST_F(WaterGeometryTest, ALaterBuildReusesTheSharedSetAndResizesItToALargerArea) {
  ASSERT_TRUE(Build(0.0f, 0.0f, 99.0f, 99.0f));
  crv::Vertices* first = &Mesh();
  EXPECT_EQ(crvMain::pRenderer->getVertices(u"water_shape"), first);
  // A second surface (a second set-up of the running program) writes into the same set.
  crv::Pointer<crv::crvWaterGeometry> second(new crv::crvWaterGeometry());
  ASSERT_TRUE(second->build(table.material.get(), parameters.get(), 2.0f, -1024.0f, -1024.0f, 2048.0f, 1024.0f));
  EXPECT_EQ(second->getBody(0)->vertices.get(), first);
  const int32_t vertices = 62 * 41;  // 3072 / 50 and 2048 / 50: 61 × 40 cells
  EXPECT_EQ(first->GetVerticesQuantity(), vertices);
  EXPECT_EQ(first->getUsedVertices(), vertices);
  EXPECT_EQ(first->getUsedTriangles(), 2 * 61 * 40);
  EXPECT_EQ(first->getPosition(0)[vertices - 1], (crvVec3{2048.0f, 2.0f, 1024.0f}));
  EXPECT_EQ(first->positionSets(), 1u) << "reused, not given a second set";
  // Building again replaces the node's body.
  ASSERT_TRUE(second->build(table.material.get(), parameters.get(), 2.0f, 0.0f, 0.0f, 99.0f, 99.0f));
  EXPECT_EQ(second->bodies().size(), 1u);
  EXPECT_EQ(first->GetVerticesQuantity(), 4);
}

TEST_F(WaterGeometryTest, AnAreaBeyond16BitCornersIsRefused) {
  EXPECT_FALSE(Build(0.0f, 0.0f, 50.0f * 300.0f, 50.0f * 300.0f));
  EXPECT_TRUE(water->bodies().empty());
}

TEST_F(WaterGeometryTest, HeightMovesEveryVertexAndTheVolumeColourGoesToTheSet) {
  ASSERT_TRUE(Build(0.0f, 0.0f, 200.0f, 200.0f));
  water->setHeight(-3.0f);
  for (int32_t k = 0; k < Mesh().getUsedVertices(); ++k) EXPECT_EQ(Mesh().getPosition(0)[k].y, -3.0f);
  EXPECT_FLOAT_EQ(water->localVolume().centre.y, -3.0f);
  const float colour[4] = {0.1f, 0.2f, 0.3f, 0.4f};
  water->setColor(colour);
  EXPECT_EQ(parameters->colorVector(), (crvQuat{0.1f, 0.2f, 0.3f, 0.4f}));
  // Without a body both change nothing.
  crv::Pointer<crv::crvWaterGeometry> empty(new crv::crvWaterGeometry());
  empty->setHeight(1.0f);
  empty->setColor(colour);
  EXPECT_TRUE(empty->bodies().empty());
}

TEST_F(WaterGeometryTest, ScrollOffsetsWrapAtTenAndANegativeSpeedIsNotWrapped) {
  water->setWaves(4.0f, -1.0f);
  for (int frame = 0; frame < 40; ++frame) {
    water->advance(0.5f);
    EXPECT_LE(water->scrollOffset().x, 10.0f + 2.0f) << frame;
  }
  // 20 units of travel wrapped once past 10 (frame 5: 10 → no wrap, 12 → 2 at the next).
  EXPECT_LT(water->scrollOffset().x, 12.0f);
  EXPECT_LT(water->scrollOffset().y, -20.0f) << "only an offset above 10 wraps both";
  water->setScrollOffset({10.5f, 3.0f});
  water->setWaves(0.0f, 0.0f);
  water->advance(1.0f);
  EXPECT_EQ(water->scrollOffset(), (crvVec2{0.5f, -7.0f}));
}

TEST_F(WaterGeometryTest, QualitySwapsExchangeBothPassesAndUndoThemselves) {
  ASSERT_TRUE(Build(0.0f, 0.0f, 99.0f, 99.0f));
  water->swapQualityShaders(1, 1);
  table.expectTable("equal qualities");
  water->swapQualityShaders(0, 3);
  table.expectSwap(0, 3);
  table.expectTable("first swap");
  water->swapQualityShaders(0, 3);
  table.expectSwap(0, 3);
  table.expectTable("the same swap again");
  // A quality without a shader of a pass leaves that pass as it is.
  WaterMaterial sparse;
  sparse.material->setPassShader(nullptr, crv::SHT_W_SHADS_CLDS);
  sparse.material->setPassShader(nullptr, crv::SHT_DEFAULT);
  sparse.material->SetSpecialRenderShader(sparse.shaders[0][2].get(), crv::SHT_DEFAULT, 2);
  sparse.material->SetSpecialRenderShader(sparse.shaders[1][1].get(), crv::SHT_W_SHADS_CLDS, 1);
  ASSERT_TRUE(water->build(sparse.material.get(), parameters.get(), 0.0f, 0.0f, 0.0f, 99.0f, 99.0f));
  ASSERT_EQ(sparse.material->getShaderFor(crv::SHT_DEFAULT, 1), nullptr);
  water->swapQualityShaders(1, 2);
  EXPECT_EQ(sparse.material->getShaderFor(crv::SHT_DEFAULT, 2), sparse.shaders[0][2].get());
  EXPECT_EQ(sparse.material->getShaderFor(crv::SHT_DEFAULT, 1), nullptr);
  EXPECT_EQ(sparse.material->getShaderFor(crv::SHT_W_SHADS_CLDS, 1), sparse.shaders[1][1].get());
  // A plain shader is no material description: nothing to swap.
  crv::Pointer<crv::Shader> plain(new crv::Shader());
  ASSERT_TRUE(water->build(plain.get(), parameters.get(), 0.0f, 0.0f, 0.0f, 99.0f, 99.0f));
  water->swapQualityShaders(0, 3);
  table.expectTable("another body");
}

}  // namespace
}  // namespace test
