// Hit regions of every shape, the region descriptions of buttons, and the blink timer on the
// injected clock.
#include <gtest/gtest.h>

#include <memory>

#include "tests/ZORez/XWin/GuiFixture.h"
#include "zorez/XWin/XButton.h"
#include "zorez/XWin/XRegion.h"

namespace {

using kv::XPoint;

TEST(RegionTest, ACircleHoldsItsRimAndNothingBeyond) {
  const kv::XCircleRegion circle(20, 20, 10);
  // The offsets are 6 and 8, and 36 + 64 = 100 equals the squared radius, so the rim counts as
  // inside. One step right gives 49 + 64 = 113, which is outside.
  EXPECT_TRUE(circle.Contains({26, 28})) << "distance 10";
  EXPECT_FALSE(circle.Contains({27, 28}));
  EXPECT_TRUE(circle.Contains({20, 20}));
  EXPECT_TRUE(circle.Contains({10, 20}));
  // Clone hands back a new region that the caller owns, hence the unique_ptr. The copy has to
  // agree with the original on both sides of the rim, which shows that centre and radius were both
  // carried over.
  const std::unique_ptr<kv::XRegion> copy(circle.Clone());
  EXPECT_TRUE(copy->Contains({26, 28}));
  EXPECT_FALSE(copy->Contains({27, 28}));
}

TEST(RegionTest, AnEllipseTakesItsRadiiFromTheRectangleAndHugeValuesDoNotOverflow) {
  // The centre is (50, 25) with radii 50 and 25. For (90, 25) the sum of squared ratios is 0.8² =
  // 0.64, inside; for (99, 10) it is 0.98² + 0.6² = 1.32, outside although the point lies within
  // the rectangle. (50, 0) sits on the rim and counts.
  const kv::XEllipseRegion ellipse(0, 0, 100, 50);  // top, left, right, bottom
  EXPECT_TRUE(ellipse.Contains({90, 25}));
  EXPECT_FALSE(ellipse.Contains({99, 10}));
  EXPECT_TRUE(ellipse.Contains({50, 0}));
  EXPECT_FALSE(ellipse.Contains({50, 51}));
  // The width here is 2^32 - 1, more than an int32_t holds. Half way to the corner gives about
  // 0.25 + 0.25 = 0.5, inside; the corner itself gives about 2.
  const kv::XEllipseRegion huge(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
  EXPECT_TRUE(huge.Contains({0, 0}));
  EXPECT_TRUE(huge.Contains({INT32_MAX / 2, INT32_MAX / 2}));
  EXPECT_FALSE(huge.Contains({INT32_MAX, INT32_MAX})) << "a corner of the rectangle lies outside";
}

TEST(RegionTest, ARectangleWithoutRadiusHoldsExactlyItsEdgesAndARadiusCutsTheCorners) {
  const kv::XRectRegion rect(10, 10, 30, 20, 0);  // top, left, right, bottom
  // The sweep goes five pixels past each side, so an edge that is off by one in either direction
  // fails at a named point. All four edges are inclusive.
  for (int y = 5; y <= 25; ++y) {
    for (int x = 5; x <= 35; ++x) {
      EXPECT_EQ(rect.Contains({x, y}), x >= 10 && x <= 30 && y >= 10 && y <= 20) << x << "," << y;
    }
  }
  // The circle of the top left corner has its centre at (10, 10). (0, 0) is 100 + 100 = 200 away
  // in squares, beyond 10² = 100, while (5, 5) is 25 + 25 = 50 and stays inside.
  const kv::XRectRegion rounded(0, 0, 40, 40, 10);
  EXPECT_FALSE(rounded.Contains({0, 0})) << "the corner is cut";
  EXPECT_TRUE(rounded.Contains({20, 0})) << "the edge is not";
  EXPECT_TRUE(rounded.Contains({0, 20}));
  EXPECT_TRUE(rounded.Contains({5, 5})) << "inside the corner's circle";
}

TEST(RegionTest, CirclesAndRoundedRectanglesFarFromThePointDoNotOverflow) {
  // Distances of up to 2^32 and corner distances of up to 2^33 square beyond 64 bits.
  struct Case {
    const char* what;
    std::unique_ptr<kv::XRegion> region;
    XPoint point;
    bool inside;
  };
  // The rim case is exact: from x = -2^31 to -1 is 2^31 - 1, the radius itself, so a result
  // rounded the wrong way would show. The other cases put the point far outside, or at the middle
  // or corner of the widest rectangle.
  Case cases[] = {
      {"a small circle at one end, the point at the other", std::make_unique<kv::XCircleRegion>(INT32_MAX, INT32_MAX, 10),
       {INT32_MIN, INT32_MIN}, false},
      {"a huge circle, the far corner", std::make_unique<kv::XCircleRegion>(INT32_MIN, INT32_MIN, INT32_MAX),
       {INT32_MAX, INT32_MAX}, false},
      {"a huge circle, its rim", std::make_unique<kv::XCircleRegion>(INT32_MIN, 0, INT32_MAX), {-1, 0}, true},
      {"a small rounded rectangle at one end",
       std::make_unique<kv::XRectRegion>(INT32_MAX - 40, INT32_MAX - 40, INT32_MAX, INT32_MAX, 10),
       {INT32_MIN, INT32_MIN}, false},
      {"a whole-range rectangle rounded to a circle, its corner",
       std::make_unique<kv::XRectRegion>(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, INT32_MAX), {INT32_MAX, INT32_MAX},
       false},
      {"a whole-range rectangle rounded to a circle, its middle",
       std::make_unique<kv::XRectRegion>(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, INT32_MAX), {0, 0}, true},
      {"a negative radius, the point far away",
       std::make_unique<kv::XRectRegion>(INT32_MAX - 10, INT32_MAX - 10, INT32_MAX, INT32_MAX, -(1 << 30)),
       {INT32_MIN, INT32_MIN}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.region->Contains(c.point), c.inside) << c.what;
}

TEST(RegionTest, APolygonIsOpenAlongItsClosingEdgeUnlessTheFirstVertexIsRepeated) {
  // The values are x, y pairs, and a point is inside when an odd number of edges lie to its left.
  // At y = 10 the left edge is at x = 6.7 and the right one at 33.3. Closed, (20, 10) passes one
  // edge and (38, 10) two; open, the left edge is absent, so the counts become none and one and
  // both answers swap.
  const kv::XPolygonRegion open({0, 0, 40, 0, 20, 30});
  const kv::XPolygonRegion closed({0, 0, 40, 0, 20, 30, 0, 0});
  EXPECT_TRUE(closed.Contains({20, 10}));
  EXPECT_FALSE(closed.Contains({38, 10})) << "right of the triangle";
  EXPECT_FALSE(closed.Contains({2, 20})) << "left of the triangle";
  EXPECT_FALSE(open.Contains({20, 10})) << "the missing closing edge never flips";
  EXPECT_TRUE(open.Contains({38, 10})) << "only the right edge counts";
  EXPECT_FALSE(kv::XPolygonRegion({5, 5}).Contains({5, 5})) << "fewer than two vertices";
  EXPECT_FALSE(kv::XPolygonRegion({}).Contains({0, 0}));
  // Nine values make four whole vertices; the 7 has no y to go with it and must not be read as a
  // vertex.
  const kv::XPolygonRegion odd({0, 0, 40, 0, 20, 30, 0, 0, 7});
  EXPECT_TRUE(odd.Contains({20, 10})) << "an odd last value is ignored";
}

TEST(RegionTest, DescriptionsParseToTheirShapesAndAnUnknownTypeLeavesNoRegion) {
  struct Case {
    const char16_t* text;
    XPoint in;
    XPoint out;
  };
  // Each `in` point is chosen near or on the border where the shape allows it: (40, 20) is the
  // rectangle's corner, and (20, 4) is exactly 16 above the circle's centre. The last two rows
  // show that spaces are optional and that an unknown key ahead of the type is skipped.
  const Case cases[] = {
      {u"type: rect, left: 0, top: 0, right: 40, bottom: 20", {40, 20}, {41, 10}},
      {u"type: circle, center: 20, 20, radius: 16", {20, 4}, {3, 3}},
      {u"type: polygon, points: {0, 0, 40, 0, 20, 30, 0, 0}", {20, 10}, {38, 10}},
      {u"type:ellipse,left:0,top:0,right:100,bottom:50", {90, 25}, {99, 10}},
      {u"colour: red, type: circle, center: 20, 20, radius: 16", {20, 4}, {3, 3}},
  };
  for (const Case& c : cases) {
    kv::XButtonRegion region;
    region.Parse(kv::kvString(c.text));
    ASSERT_NE(region.Get(), nullptr) << kv::kvString(c.text).ToUtf8();
    EXPECT_TRUE(region.Contains(c.in)) << kv::kvString(c.text).ToUtf8();
    EXPECT_FALSE(region.Contains(c.out)) << kv::kvString(c.text).ToUtf8();
    const kv::XButtonRegion copy = region;
    ASSERT_NE(copy.Get(), nullptr);
    EXPECT_NE(copy.Get(), region.Get()) << "a copy holds its own clone";
    EXPECT_TRUE(copy.Contains(c.in));
  }
  for (const char16_t* text : {u"type: hexagon, radius: 3", u"", u"radius: 16"}) {
    kv::XButtonRegion region;
    // A valid circle is parsed first, so the null region below proves that a failed parse drops
    // the earlier shape instead of keeping it. A description without any type counts as failed
    // too.
    region.Parse(u"type: circle, center: 1, 1, radius: 1");
    region.Parse(kv::kvString(text));
    EXPECT_EQ(region.Get(), nullptr) << "the region before is gone";
    EXPECT_TRUE(region.Contains({500, -7})) << "the whole button is clickable";
  }
}

class BlinkTest : public test::GuiFixture {};

TEST_F(BlinkTest, TheCycleRestartsAtTheFirstQueryAfterAWholePeriod) {
  kv::XBlinkCycle cycle{0.5f, 0.5f, 0.0f};
  // Every query builds a new block, so the state between queries lives in `cycle` alone, and a
  // restart is written back to its start. The queries therefore have to run in order of time.
  const auto on = [&](float t) {
    services.now = t;
    return kv::XTimeCyclicBlock(cycle).IsOn();
  };
  EXPECT_TRUE(on(0.2f));
  EXPECT_FALSE(on(0.7f));
  EXPECT_FALSE(on(1.0f)) << "the period's end itself does not restart it";
  EXPECT_TRUE(on(1.2f));
  EXPECT_FLOAT_EQ(cycle.start, 1.2f) << "restarted there";
  // This tells a restart at 1.2 from a fixed grid: 1.6 is 0.4 into the new cycle, so on, whereas
  // counted from 1.0 it would be 0.6 in and off.
  EXPECT_TRUE(on(1.6f));
  EXPECT_FALSE(on(1.8f));
  EXPECT_EQ(&kv::GUITimeManager::Instance(), &kv::GUITimeManager::Instance());
}

}  // namespace
