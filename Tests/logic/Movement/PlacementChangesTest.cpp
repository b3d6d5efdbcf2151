// Which earlier spots a placement pass's new footprints may disturb: those within the footprint's
// circle grown by the clearance and 1 m of slack; the rest are answered by the changes' box.
#include <gtest/gtest.h>

#include <limits>

#include "logic/Movement/PlacementChanges.h"

namespace {

using logic::PlacementChanges;
using Point = common::PointT<float>;

TEST(PlacementChanges, NothingAddedDisturbsNothing) {
  PlacementChanges changes;
  EXPECT_TRUE(changes.empty());
  EXPECT_FALSE(changes.mayDisturb({0.0f, 0.0f}, 5.0f));
}

TEST(PlacementChanges, ASpotIsDisturbedWithinTheCircleGrownByClearanceAndSlack) {
  PlacementChanges changes;
  changes.add({100.0f, 100.0f}, 2.0f);
  changes.add({10.0f, 10.0f}, 2.0f);  // widens the box, so that the box alone cannot answer
  struct Case {
    Point spot;
    bool disturbed;
  };
  // Reach 2 + clearance 3 + slack 1: disturbed nearer than 6.
  for (const Case& c : {Case{{105.9f, 100.0f}, true}, Case{{106.1f, 100.0f}, false}, Case{{100.0f, 94.2f}, true},
                        Case{{104.0f, 104.0f}, true}, Case{{104.5f, 104.5f}, false}, Case{{50.0f, 50.0f}, false},
                        Case{{200.0f, 100.0f}, false}, Case{{11.0f, 9.0f}, true}}) {
    EXPECT_EQ(changes.mayDisturb(c.spot, 3.0f), c.disturbed) << c.spot.x << ", " << c.spot.y;
  }
  changes.clear();
  EXPECT_TRUE(changes.empty());
  EXPECT_FALSE(changes.mayDisturb({100.0f, 100.0f}, 3.0f));
}

TEST(PlacementChanges, ASpotThatIsNotANumberWithinTheBoxCountsAsDisturbed) {
  PlacementChanges changes;
  changes.add({100.0f, 100.0f}, 2.0f);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_TRUE(changes.mayDisturb({nan, nan}, 3.0f));
}

}  // namespace
