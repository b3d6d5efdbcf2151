/*
 * Checks how packNormal stores x in the low and z in the high 16 bits, each as a code from 0 to
 * 510.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/Landscape/PackedNormal.h"

namespace {

struct PackCase {
  float x;
  float z;
  uint32_t ix;
  uint32_t iz;
};

TEST(PackedNormal, CodesHoldEachComponentPlusOneTimes255InTheirOwn16Bits) {
  const PackCase cases[] = {
      {0.0f, 0.0f, 255u, 255u},
      {-1.0f, 1.0f, 0u, 510u},
      {1.0f, -1.0f, 510u, 0u},
      {0.5f, -0.25f, 383u, 191u},  // 382.5 and 191.25 round to the nearest
  };
  for (const PackCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.z);
    const uint32_t packed = crv::packNormal(c.x, c.z);
    EXPECT_EQ(packed & 0xFFFFu, c.ix);
    EXPECT_EQ(packed >> 16, c.iz);
  }
  // x gives (1 + 1) * 255 = 510 and z gives 0, so swapped halves would show here.
  EXPECT_EQ(crv::packNormal(1.0f, -1.0f), 510u);
}

TEST(PackedNormal, ComponentsOutOfRangeOrNotNumbersKeepTheCodesWithinRange) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Infinity counts as 0 like NaN, while finite values beyond the range clamp to 1 or -1.
  EXPECT_EQ(crv::packNormal(nan, inf), crv::packNormal(0.0f, 0.0f));
  EXPECT_EQ(crv::packNormal(3.0f, -7.0f), crv::packNormal(1.0f, -1.0f));
}

}  // namespace
