// The playable zone over the default 1024 x 1024 world (cells of 10.24 units): the grid decides
// the cells wholly inside or outside, the exact test the cells an edge crosses; a concave zone in
// the general and the convex mode; the half-open rule at a vertex's level; points outside the
// world; an empty zone in each mode; the closing wedge of the convex test.
#include <gtest/gtest.h>

#include <vector>

#include "tests/Support/LogCapture.h"
#include "ui/Hud/UIPlayableZoneCtrl.h"
#include "ui/Screens/InterfaceConsoleVariables.h"

namespace {

crvVec3 P(float x, float z) { return {x, 0.0f, z}; }

class PlayableZone : public testing::Test {
 protected:
  void TearDown() override { Convex(false); }
  static void Convex(bool on) { ui::GetInterfaceConsoleVariables().playable_zone_use_convex.Set(on); }
  // Whether the grid and the exact test agree everywhere on a lattice over the world and beyond.
  static void ExpectGridAgrees(const UIPlayableZoneCtrl& zone) {
    for (float x = -20.0f; x < 1050.0f; x += 3.7f)
      for (float z = -20.0f; z < 1050.0f; z += 3.7f)
        ASSERT_EQ(zone.Contains(x, z, true), zone.Contains(x, z, false)) << x << ", " << z;
  }
  UIPlayableZoneCtrl zone;
};

TEST_F(PlayableZone, ASquareIsAnsweredByItsGridInsideAndByTheExactTestAtItsEdges) {
  EXPECT_EQ(zone.GetColumns(), 0) << "no grid before the first zone";
  zone.setPolygon({P(100, 100), P(300, 100), P(300, 300), P(100, 300)});
  ASSERT_EQ(zone.GetColumns(), 100);
  ASSERT_EQ(zone.GetRows(), 100);
  EXPECT_EQ(zone.GetCell(19, 19), UIPlayableZoneCtrl::kInside);
  EXPECT_EQ(zone.GetCell(50, 50), UIPlayableZoneCtrl::kOutside);
  EXPECT_EQ(zone.GetCell(9, 19), UIPlayableZoneCtrl::kUndecided) << "x = 100 runs through column 9";
  EXPECT_EQ(zone.GetCell(19, 29), UIPlayableZoneCtrl::kUndecided) << "z = 300 runs through row 29";
  EXPECT_TRUE(zone.Contains(200, 200));
  EXPECT_TRUE(zone.Contains(100.5f, 200));
  EXPECT_FALSE(zone.Contains(99.5f, 200));
  EXPECT_FALSE(zone.Contains(200, 300.5f));
  ExpectGridAgrees(zone);
}

// An L: the notch (250, 250) is outside in the general mode; the convex mode reports the shape and
// answers by its wedges.
TEST_F(PlayableZone, AConcaveZoneIsExactInTheGeneralModeAndReportedInTheConvexMode) {
  const std::vector<crvVec3> l = {P(100, 100), P(400, 100), P(400, 200), P(200, 200), P(200, 400), P(100, 400)};
  test::LogCapture log;
  zone.setPolygon(l);
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_FALSE(zone.Contains(250, 250));
  EXPECT_TRUE(zone.Contains(150, 350));
  EXPECT_TRUE(zone.Contains(350, 150));
  ExpectGridAgrees(zone);

  Convex(true);
  zone.setPolygon(l);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0], u"ERROR: UIPlayableZoneCtrl::setPolygon: polygon isn't convex");
  EXPECT_EQ(zone.GetWedges().size(), 6u);
  for (size_t i = 1; i < zone.GetWedges().size(); ++i)
    EXPECT_LE(zone.GetWedges()[i - 1].angle, zone.GetWedges()[i].angle);
  EXPECT_EQ(zone.GetPoints().size(), 6u) << "the points in angle order";
  EXPECT_TRUE(zone.Contains(350, 150));
  EXPECT_FALSE(zone.Contains(600, 600));
}

// A diamond with vertices at z = 200 on its left and right: at that level each vertex's two edges
// count once between them (one endpoint strictly below), so the points between are inside and
// those beyond are not.
TEST_F(PlayableZone, APointAtAVertexsLevelCountsTheEdgesByTheHalfOpenRule) {
  zone.setPolygon({P(200, 100), P(300, 200), P(200, 300), P(100, 200)});
  EXPECT_TRUE(zone.Contains(200, 200, false));
  EXPECT_TRUE(zone.Contains(101, 200, false));
  EXPECT_FALSE(zone.Contains(99, 200, false));
  EXPECT_FALSE(zone.Contains(301, 200, false));
  EXPECT_FALSE(zone.Contains(200, 99, false));
}

// Outside the world the nearest border cell answers when it is decided.
TEST_F(PlayableZone, PointsOutsideTheWorldTakeTheNearestBorderCell) {
  zone.setPolygon({P(0, 0), P(500, 0), P(500, 500), P(0, 500)});
  EXPECT_EQ(zone.GetCell(20, 0), UIPlayableZoneCtrl::kUndecided) << "the edge z = 0 crosses the border row";
  EXPECT_EQ(zone.GetCell(20, 2), UIPlayableZoneCtrl::kInside);
  EXPECT_EQ(zone.GetCell(80, 99), UIPlayableZoneCtrl::kOutside);
  EXPECT_FALSE(zone.Contains(800, 2000)) << "the decided cell (78, 99)";
  EXPECT_FALSE(zone.Contains(-100, 2000));
  EXPECT_FALSE(zone.Contains(250, -50)) << "an undecided border cell: the exact test";
}

// An empty zone holds no point in either mode, whatever zone came before.
TEST_F(PlayableZone, AnEmptyZoneHoldsNoPointInEitherMode) {
  for (const bool convex : {false, true}) {
    Convex(convex);
    zone.setPolygon({P(100, 100), P(300, 100), P(300, 300), P(100, 300)});
    ASSERT_TRUE(zone.Contains(200, 200));
    zone.setPolygon({});
    EXPECT_FALSE(zone.Contains(200, 200)) << (convex ? "convex" : "general");
    EXPECT_FALSE(zone.Contains(200, 200, false)) << (convex ? "convex" : "general");
  }
}

// A triangle about its centre: the points whose angle lies before the first wedge or after the
// last are tested against the closing edge, from the last entry to the first.
TEST_F(PlayableZone, ThePointsInTheClosingWedgeAreTestedAgainstTheClosingEdge) {
  Convex(true);
  // Centre (200, 200); angles: (100, 100) -2.36, (300, 100) -0.79, (200, 400) 1.57.
  zone.setPolygon({P(100, 100), P(300, 100), P(200, 400)});
  const float cz = 200.0f;
  ASSERT_EQ(zone.GetWedges().size(), 3u);
  // Left of the centre, angle near pi (after the last wedge): the edge from (200, 400) to
  // (100, 100) decides. Just inside and well outside it.
  EXPECT_TRUE(zone.Contains(150, cz, false));
  EXPECT_FALSE(zone.Contains(20, cz, false)) << "outside the closing edge";
  EXPECT_FALSE(zone.Contains(60, cz - 10.0f, false));
  // Just below pi's other side (angle near -pi, before the first wedge).
  EXPECT_FALSE(zone.Contains(20, cz - 1.0f, false));
  EXPECT_TRUE(zone.Contains(140, cz - 1.0f, false));
  ExpectGridAgrees(zone);
}

}  // namespace
