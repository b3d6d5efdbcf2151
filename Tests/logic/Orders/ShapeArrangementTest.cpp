// Shape arrangement: the worked separation examples, recentring across the +-pi seam, packing to
// the gap, and the empty layout.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "logic/Orders/LayoutManager.h"

namespace {

using logic::Layout;
using logic::Position;
using logic::rule::LayoutManager;

// Given to SeparateShapes directly, while ArrangeShapes works it out itself and must arrive at the
// same value: 200 / 16 = 12.5, its root is 3.5355, doubled 7.0711.
constexpr float kGap = 7.0710678f;  // 2 * sqrt(10 * 20 / 16)

TEST(ShapeArrangement, OverlapsSeparateAlongTheSmallerMove) {
  // Sizes set directly: (10, 20) through a points shape spanning exactly that box.
  auto make = [](float x, float y) {
    auto s = std::make_unique<logic::PointedShape>();
    // The points (0, -10) and (-10, 10) span 10 in depth and 20 sideways.
    s->setPointsFromText(u"0 -10, -10 10", 2);
    // The zero margin keeps the size at exactly that box.
    s->setUnitCount(15, 0.0f);
    s->setPosition(x, y, 0.0f);
    return s;
  };
  {
    Layout layout;
    layout.setShape(1, make(0, 0));
    layout.setShape(2, make(0, 12));
    LayoutManager::SeparateShapes(layout, kGap);
    // Sideways the centres need 20 + 7.071 = 27.071 and have 12, a move of 15.071. In depth they
    // need 10 + 7.071 and have 0, a move of 17.071.
    EXPECT_NEAR(layout.getShape(2)->getY(), 27.071068f, 1e-4f) << "sideways: 15.071 < 17.071";
    EXPECT_NEAR(layout.getShape(2)->getX(), 0.0f, 1e-5f);
  }
  {
    Layout layout;
    layout.setShape(1, make(0, 0));
    layout.setShape(2, make(0, 10));
    LayoutManager::SeparateShapes(layout, kGap);
    // With the centres 10 apart the sideways move is 27.071 - 10 = 17.071, exactly the move in
    // depth.
    EXPECT_NEAR(layout.getShape(2)->getX(), 17.071068f, 1e-4f) << "a tie goes to depth";
    EXPECT_NEAR(layout.getShape(2)->getY(), 10.0f, 1e-5f);
  }
  {
    Layout layout;
    layout.setShape(1, make(0, 0));
    layout.setShape(2, make(0, 12));
    LayoutManager::ArrangeShapes(layout);
    // Only the distance is compared, because arranging may shift both shapes; taking off the width
    // of 20 leaves the clear gap.
    const float gap = std::fabs(layout.getShape(2)->getY() - layout.getShape(1)->getY()) - 20.0f;
    EXPECT_NEAR(gap, kGap, 1e-3f);
    EXPECT_NEAR(layout.getX(), (layout.getShape(1)->getX() + layout.getShape(2)->getX()) / 2.0f, 1e-4f);
    EXPECT_NEAR(layout.getY(), (layout.getShape(1)->getY() + layout.getShape(2)->getY()) / 2.0f, 1e-4f);
  }
}

TEST(ShapeArrangement, SpreadShapesArePackedToTheGapInSideOrder) {
  Layout layout;
  for (int32_t id : {3, 1, 2}) {
    auto s = std::make_unique<logic::PointedShape>();
    s->setPointsFromText(u"0 -10, -10 10", 2);
    s->setUnitCount(15, 0.0f);
    // Sides run against the ids: shape 3 lies at 100, shape 2 at 200, shape 1 at 300. Packing by
    // id or by insertion would reverse or mix them.
    s->setPosition(0.0f, 100.0f * static_cast<float>(4 - id), 0.0f);
    layout.setShape(id, std::move(s));
  }
  LayoutManager::SeparateShapes(layout, kGap);
  // Shapes 100 apart are drawn together to 27.071, so separation closes wide gaps as well as
  // opening overlaps.
  EXPECT_NEAR(layout.getShape(2)->getY() - layout.getShape(3)->getY(), 20.0f + kGap, 1e-3f);
  EXPECT_NEAR(layout.getShape(1)->getY() - layout.getShape(2)->getY(), 20.0f + kGap, 1e-3f);
}

TEST(ShapeArrangement, RecentringKeepsAGroupFacingAcrossTheSeam) {
  Layout layout;
  auto a = std::make_unique<logic::Shape>();
  // Both headings lie close to half a turn, on either side of the seam. Their plain average is 0,
  // which would turn the group to face backwards.
  a->setPosition(0.0f, 0.0f, 3.1f);
  auto b = std::make_unique<logic::Shape>();
  b->setPosition(4.0f, 2.0f, -3.1f);
  layout.setShape(1, std::move(a));
  layout.setShape(2, std::move(b));
  LayoutManager::RecentreLayout(layout);
  // The absolute value accepts either sign, since pi and -pi are the same heading.
  EXPECT_NEAR(std::fabs(layout.getAngle()), 3.14159f, 1e-3f);
  EXPECT_EQ(layout.getX(), 2.0f);
  EXPECT_EQ(layout.getY(), 1.0f);

  Layout single;
  auto one = std::make_unique<logic::Shape>();
  one->setPosition(5.0f, 6.0f, -1.0f);
  single.setShape(9, std::move(one));
  LayoutManager::ArrangeShapes(single);
  EXPECT_NEAR(single.getShape(9)->getX(), 5.0f, 1e-4f);
  EXPECT_NEAR(single.getShape(9)->getY(), 6.0f, 1e-4f);
  // A heading of -1 is reported one turn higher, as about 5.283.
  EXPECT_NEAR(single.getAngle(), 2.0f * 3.14159265f - 1.0f, 1e-5f);
}

TEST(ShapeArrangement, AnEmptyLayoutIsLeftUnchanged) {
  Layout layout;
  // A reference other than zero, so that a reset would be seen as well as a division by the zero
  // shapes.
  layout.transform(Position{3.0f, 4.0f, 0.5f}, false);
  LayoutManager::RecentreLayout(layout);
  LayoutManager::ArrangeShapes(layout);
  EXPECT_EQ(layout.getReference(), (Position{3.0f, 4.0f, 0.5f}));
}

TEST(ShapeArrangement, RecentringEndsForHeadingsFarBeyondOneTurn) {
  // Past about 1.3e8 one turn is below half a step of the float: adding it changes nothing.
  for (const float heading : {2.0e8f, -3.0e9f, 1.0e30f, -3.4e38f}) {
    Layout layout;
    for (int32_t id : {1, 2}) {
      auto s = std::make_unique<logic::PointedShape>();
      s->setPointsFromText(u"0 -10, -10 10", 2);
      s->setUnitCount(15, 0.0f);
      s->setPosition(0.0f, 12.0f * static_cast<float>(id), heading);
      layout.setShape(id, std::move(s));
    }
    LayoutManager::RecentreLayout(layout);
    EXPECT_TRUE(std::isfinite(layout.getReference().heading)) << heading;
    EXPECT_LE(std::fabs(layout.getReference().heading), 2.0f * 3.1415927f) << heading;
  }
}

}  // namespace
