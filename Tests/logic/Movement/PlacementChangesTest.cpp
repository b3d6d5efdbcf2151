// Which earlier spots a placement pass's new footprints may disturb: those within the footprint's
// circle grown by the clearance, and, for a vehicle's, those whose way to the company's centre
// passes that near; the rest are answered without looking at each change.
#include <gtest/gtest.h>

#include "logic/Movement/PlacementChanges.h"

namespace {

using logic::PlacementChanges;
using Point = common::PointT<float>;

TEST(PlacementChanges, NothingAddedDisturbsNothing) {
  PlacementChanges changes;
  EXPECT_TRUE(changes.empty());
  EXPECT_FALSE(changes.mayDisturb({0.0f, 0.0f}, 5.0f, {0.0f, 0.0f}));
}

TEST(PlacementChanges, ASpotIsDisturbedWithinTheCircleGrownByClearanceAndSlack) {
  PlacementChanges changes;
  changes.add({100.0f, 100.0f}, 2.0f, false);  // an infantry footprint: it blocks no way
  changes.add({10.0f, 10.0f}, 2.0f, false);    // widens the box, so the box alone cannot answer
  struct Case {
    Point spot;
    Point centre;
    bool disturbed;
  };
  // Reach 2 + clearance 3 + slack 1: disturbed nearer than 6.
  for (const Case& c : {Case{{105.9f, 100.0f}, {200.0f, 200.0f}, true},
                        Case{{106.1f, 100.0f}, {200.0f, 200.0f}, false},
                        Case{{100.0f, 94.2f}, {0.0f, 0.0f}, true},
                        // the way to the centre passes through, but an infantry footprint blocks none
                        Case{{100.0f, 120.0f}, {100.0f, 80.0f}, false},
                        Case{{50.0f, 50.0f}, {50.0f, 50.0f}, false}}) {
    EXPECT_EQ(changes.mayDisturb(c.spot, 3.0f, c.centre), c.disturbed) << c.spot.x << ", " << c.spot.y;
  }
}

TEST(PlacementChanges, AVehicleFootprintAcrossTheWayToTheCentreDisturbsAFarSpot) {
  PlacementChanges changes;
  changes.add({100.0f, 100.0f}, 4.0f, true);
  EXPECT_TRUE(changes.mayDisturb({100.0f, 130.0f}, 3.0f, {100.0f, 70.0f}));   // crosses it
  EXPECT_TRUE(changes.mayDisturb({107.5f, 130.0f}, 3.0f, {107.5f, 70.0f}));   // within 4 + 3 + 1
  EXPECT_FALSE(changes.mayDisturb({108.5f, 130.0f}, 3.0f, {108.5f, 70.0f}));  // passes beside it
  EXPECT_FALSE(changes.mayDisturb({100.0f, 130.0f}, 3.0f, {100.0f, 115.0f}));  // ends before it
  changes.clear();
  EXPECT_TRUE(changes.empty());
  EXPECT_FALSE(changes.mayDisturb({100.0f, 130.0f}, 3.0f, {100.0f, 70.0f}));
}

}  // namespace
