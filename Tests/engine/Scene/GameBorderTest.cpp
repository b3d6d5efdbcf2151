/*
 * Builds border strips over a sloping test terrain and checks their meshes and the rules at the
 * edge of the map. A long segment is cut into pieces, and each piece becomes a root of the item
 * with its own vertices, two to a row across the curve and 0.5 above the ground. The map size is
 * static, so it is shared by all borders, and clampToMap uses it to keep a curve inside.
 */
#include "engine/Scene/crvGameBorder.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/Core/EngineConsoleVariables.h"
#include "engine/Physics/PhysicsManager.h"
#include "engine/Renderer/GeometryNode.h"
#include "engine/Renderer/RendererResources.h"
#include "tests/engine/Scene/TerrainOverlayFixture.h"

namespace {

class GameBorderTest : public test::TerrainOverlayTest {
 protected:
  void SetUp() override {
    TerrainOverlayTest::SetUp();
    engine->getPhysicsManager()->setTerrainSize({2000.0f, 0.0f, 2000.0f});
  }
  // A straight segment from (x0, z0) to (x1, z1).
  static crv::crvCubicSpline2 Line(float x0, float z0, float x1, float z1) {
    crv::crvCubicSpline2 segment;
    // The arguments are the cubic's coefficients from the highest power down. With the first two
    // zero the curve is start + t * (end - start), for t from 0 to 1.
    segment.Set({}, {}, {x1 - x0, z1 - z0}, {x0, z0});
    return segment;
  }
  static const crv::Vertices& Piece(const crv::Item& item, size_t piece) {
    return *item.roots().at(piece)->geometryNodes().at(0)->bodies().at(0)->vertices;
  }
};

TEST_F(GameBorderTest, A500UnitSegmentMakesThreePiecesWithTheTextureRunningOn) {
  crv::Pointer<crv::crvGameBorder> border(new crv::crvGameBorder());
  ASSERT_TRUE(border->build({Line(100.0f, 100.0f, 100.0f, 600.0f)}, u"border.dds", 4.0f, 10.0f, &test::Ramp));
  ASSERT_EQ(border->roots().size(), 3u);
  EXPECT_TRUE(test::ItemNodesAndGeometryHave(*border, 0x2u | 0x8u));
  // Rows are one unit apart and a piece has a row at both ends, so 200, 200 and 100 steps give
  // 201, 201 and 101 rows. A piece of 201 rows has 402 vertices and 400 triangles.
  const int32_t rows[] = {201, 201, 101};
  float lastV = 0.0f;
  for (size_t piece = 0; piece < 3; ++piece) {
    SCOPED_TRACE(piece);
    const crv::Vertices& v = Piece(*border, piece);
    ASSERT_EQ(v.getUsedVertices(), 2 * rows[piece]);
    EXPECT_EQ(v.getUsedTriangles(), 2 * rows[piece] - 2);
    const crvVec2* uv = v.getUV(0);
    const crvVec3* p = v.getPosition(0);
    if (piece > 0) {
      // The end row of one piece is repeated as the first row of the next, so v must carry on from
      // the last value or the texture would jump at the joint.
      EXPECT_NEAR(uv[0].y, lastV, 1e-3f);
    }
    EXPECT_NEAR(uv[2].y - uv[0].y, 0.1f, 1e-4f);
    EXPECT_EQ(uv[1].x, 1.0f);
    lastV = uv[2 * rows[piece] - 1].y;
    for (int32_t i = 0; i < v.getUsedVertices(); ++i) {
      ASSERT_NEAR(p[i].y, test::Ramp(p[i].x, p[i].z) + 0.5f, 1e-3f) << i;
    }
    // Across the curve by the half width on either side.
    EXPECT_NEAR(p[0].x - p[1].x, 4.0f, 1e-4f);
  }
  // 500 units at 10 units per texture repeat.
  EXPECT_NEAR(lastV, 50.0f, 1e-2f);
  const crv::GeometryBody& body = *border->roots()[0]->geometryNodes()[0]->bodies()[0];
  EXPECT_EQ(body.parameters->colorVector(), (crvQuat{100.0f, 150.0f, 50.0f, 0.0f}));
  EXPECT_EQ(body.parameters->stageTexture(0), u"border.dds");
  EXPECT_EQ(body.priority, 13);
  EXPECT_FLOAT_EQ(body.lodDistance, std::sqrt(2.0f) * 350.0f);
}

TEST_F(GameBorderTest, AShortSegmentPartGetsOneRowStepAndAPartOfLengthZeroNone) {
  crv::Pointer<crv::crvGameBorder> shortOne(new crv::crvGameBorder());
  ASSERT_TRUE(shortOne->build({Line(10.0f, 10.0f, 10.3f, 10.0f)}, u"t", 2.0f, 1.0f, &test::Ramp));
  ASSERT_EQ(shortOne->roots().size(), 1u);
  EXPECT_EQ(Piece(*shortOne, 0).getUsedVertices(), 4);
  crv::Pointer<crv::crvGameBorder> none(new crv::crvGameBorder());
  // A segment of no length still counts as a successful build, unlike an empty list; it just
  // leaves no roots.
  ASSERT_TRUE(none->build({Line(10.0f, 10.0f, 10.0f, 10.0f)}, u"t", 2.0f, 1.0f, &test::Ramp));
  EXPECT_TRUE(none->roots().empty());
}

TEST_F(GameBorderTest, ACurveLeavingTheMapIsPulledOntoItsEdge) {
  crv::crvGameBorder::setMapSize(1000.0f, 800.0f);
  struct Case {
    crvVec2 point, direction, clampedPoint, clampedDirection;
  };
  const Case cases[] = {
      {{-5.0f, 50.0f}, {0.6f, -0.8f}, {0.0f, 50.0f}, {0.0f, -1.0f}},
      {{50.0f, -5.0f}, {-0.6f, 0.8f}, {50.0f, 0.0f}, {-1.0f, 0.0f}},
      {{1200.0f, 50.0f}, {0.6f, 0.8f}, {1000.0f, 50.0f}, {0.0f, 1.0f}},
      {{50.0f, 900.0f}, {0.6f, 0.8f}, {50.0f, 800.0f}, {1.0f, 0.0f}},
      {{-5.0f, -5.0f}, {0.6f, 0.8f}, {0.0f, 0.0f}, {1.0f, 0.0f}},  // each test on the previous result
      {{500.0f, 400.0f}, {0.6f, 0.8f}, {500.0f, 400.0f}, {0.6f, 0.8f}},
  };
  for (const Case& c : cases) {
    crvVec2 p = c.point;
    crvVec2 t = c.direction;
    // Both arguments are changed in place. A direction pulled onto an edge becomes a unit step
    // along it and keeps its sign. In the corner case x goes first: (-5, -5) with (0.6, 0.8)
    // becomes (0, -5) with (0, 1). Then y gives (0, 0), and the x direction, now 0, counts as
    // positive, hence (1, 0).
    crv::crvGameBorder::clampToMap(p, t);
    EXPECT_EQ(p, c.clampedPoint);
    EXPECT_EQ(t, c.clampedDirection);
  }
}

TEST_F(GameBorderTest, WithoutAMapExtentTheCurveIsKeptAsItIs) {
  // One zero side is enough to switch the clamping off.
  for (const crvVec2 size : {crvVec2{0.0f, 0.0f}, crvVec2{1000.0f, 0.0f}}) {
    crv::crvGameBorder::setMapSize(size.x, size.y);
    crvVec2 p{50.0f, 900.0f};
    crvVec2 t{0.6f, 0.8f};
    crv::crvGameBorder::clampToMap(p, t);
    EXPECT_EQ(p, (crvVec2{50.0f, 900.0f}));
    EXPECT_EQ(t, (crvVec2{0.6f, 0.8f}));
  }
}

TEST_F(GameBorderTest, AnEmptySegmentListMakesNoBorder) {
  crv::Pointer<crv::crvGameBorder> border(new crv::crvGameBorder());
  EXPECT_FALSE(border->build({}, u"t", 2.0f, 1.0f, &test::Ramp));
  EXPECT_TRUE(border->roots().empty());
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_TRUE(log.Lines()[0].starts_with(u"crvGameBorder::build"));
  EXPECT_FALSE(crv::crvGameBorder::Create({}, u"t", 2.0f, 1.0f, &test::Ramp));
  EXPECT_TRUE(crv::crvGameBorder::Create({Line(10.0f, 10.0f, 10.0f, 50.0f)}, u"t", 2.0f, 1.0f, &test::Ramp));
}

TEST_F(GameBorderTest, ChangingTheSecondDistanceReachesOnlyPiecesBuiltAfterwards) {
  crv::Pointer<crv::crvGameBorder> before(new crv::crvGameBorder());
  ASSERT_TRUE(before->build({Line(10.0f, 10.0f, 10.0f, 50.0f)}, u"t", 2.0f, 1.0f, &test::Ramp));
  kv::kvSmartVariable<float>& d2 = crv::GetEngineConsoleVariables().GameBorderDistance2;
  const float old = d2;
  d2 = 400.0f;
  crv::Pointer<crv::crvGameBorder> after(new crv::crvGameBorder());
  ASSERT_TRUE(after->build({Line(10.0f, 10.0f, 10.0f, 50.0f)}, u"t", 2.0f, 1.0f, &test::Ramp));
  // The variable is global and another test expects its default of 150, so it is put back. The
  // second border still holds 400 afterwards, which shows that the distance is copied when a piece
  // is built.
  d2 = old;
  EXPECT_EQ(before->roots()[0]->geometryNodes()[0]->bodies()[0]->parameters->colorVector().y, 150.0f);
  EXPECT_EQ(after->roots()[0]->geometryNodes()[0]->bodies()[0]->parameters->colorVector().y, 400.0f);
}

}  // namespace
