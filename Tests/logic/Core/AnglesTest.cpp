// Headings: wrapping into the turn below a reference and comparing, for every input.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "logic/Core/Angles.h"
#include "engine/Math/FloatMath.h"

namespace {

using logic::kPi;
using logic::kTwoPi;

// Runs tables of headings and positions through the angle functions and compares the results with
// worked values. Wrapping is pinned to the range from one turn below the reference, included, up
// to the reference, excluded; the equality checks build on differences of such angles. Most
// results are compared exactly, so expected values are written with the same single-precision
// constants. Infinite, not-a-number and very large inputs have cases of their own.
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(FloatMath, ThePiConstantsAreSinglePrecisionAndBuiltFromPi) {
  EXPECT_EQ(logic::kPi, static_cast<float>(std::acos(-1.0)));
  // Doubling and halving a binary float is exact here, so all three constants carry the same
  // digits of pi.
  EXPECT_EQ(logic::kTwoPi, logic::kPi + logic::kPi);
  EXPECT_EQ(logic::kHalfPi, logic::kPi * 0.5f);
}

struct WrapCase {
  float angle;
  float reference;
  float expected;
};

TEST(WrapAngle, MovesTheAngleByWholeTurnsIntoTheTurnBelowTheReference) {
  const float ref = 1.25f;
  // Expected values take one turn off at a time, because each float step rounds: 0.5 plus two
  // turns need not come back to exactly 0.5.
  const WrapCase cases[] = {
      {ref, ref, ref - kTwoPi},                  // the reference itself is outside the range
      {ref - kTwoPi, ref, ref - kTwoPi},         // the bottom is inside
      {0.5f, ref, 0.5f},                         // inside: unchanged
      {0.5f + 2 * kTwoPi, ref, 0.5f + 2 * kTwoPi - kTwoPi - kTwoPi},
      {-3.0f * kTwoPi, 0.0f, -3.0f * kTwoPi + kTwoPi + kTwoPi},
      {kPi, kPi, -kPi},                          // headings live in [-pi, pi)
  };
  for (const WrapCase& c : cases) {
    EXPECT_EQ(logic::WrapAngle(c.angle, c.reference), c.expected) << c.angle << " below " << c.reference;
  }
}

// These never returned: a turn is below half an ulp of the angle, or the angle is not a number.
TEST(WrapAngle, NonFiniteAnglesComeBackAndHugeOnesEndInRange) {
  EXPECT_EQ(logic::WrapAngle(kInf, 0.0f), kInf);
  EXPECT_EQ(logic::WrapAngle(-kInf, 0.0f), -kInf);
  EXPECT_TRUE(std::isnan(logic::WrapAngle(std::numeric_limits<float>::quiet_NaN(), 0.0f)));
  // An infinite reference has no range below it, so the angle stays as it is.
  EXPECT_EQ(logic::WrapAngle(1.0f, kInf), 1.0f);
  // At 1e9 neighbouring floats are 64 apart, so subtracting 6.28 rounds back to the same number;
  // steps alone would not move it.
  for (const float huge : {1e9f, -1e9f, 134217728.0f /* 2^27 */, 3e38f}) {
    const float wrapped = logic::WrapAngle(huge, kPi);
    EXPECT_GE(wrapped, -kPi) << huge;
    EXPECT_LT(wrapped, kPi) << huge;
    EXPECT_EQ(wrapped, logic::WrapAngle(std::fmod(huge, kTwoPi), kPi)) << "the exact remainder, then the steps";
  }
  const float farReference = logic::WrapAngle(0.5f, 1e9f);
  // The upper bound is included, unlike above: 1e9f minus a turn rounds to 1e9f, so both bounds
  // are the same float.
  EXPECT_LE(farReference, 1e9f);
  EXPECT_GE(farReference, 1e9f - kTwoPi);
}

struct EqualCase {
  float a;
  float b;
  bool equal;
};

TEST(AnglesEqual, ComparesTheWrappedDifferenceWithinATenThousandth) {
  // 0.001 is over the limit of 0.0001 and 0.00005 is under it. An infinite heading does not even
  // equal itself, as infinity minus infinity is not a number.
  const EqualCase cases[] = {
      {0.0f, kTwoPi, true}, {kPi, -kPi, true},   {0.0f, 0.001f, false}, {1.0f, 1.00005f, true},
      {kInf, kInf, false},  {kInf, 0.0f, false}, {1e9f, 1e9f, true},
  };
  for (const EqualCase& c : cases) EXPECT_EQ(logic::AnglesEqual(c.a, c.b), c.equal) << c.a << " and " << c.b;
}

TEST(PointsAndPositions, AreEqualWhileTheirSummedDistanceStaysBelowTwoAndAHalfHundredths) {
  struct Case {
    logic::Position a;
    logic::Position b;
    bool points;
    bool positions;
  };
  // The second pair tells a sum from a straight line: 0.02 + 0.01 = 0.03 is over 0.025, while the
  // direct distance, about 0.022, would pass. Pi and -pi count as one heading, and a heading 0.001
  // off breaks the position but not the point.
  const Case cases[] = {
      {{1.0f, 1.0f, 0.0f}, {1.01f, 1.01f, 0.0f}, true, true},
      {{1.0f, 1.0f, 0.0f}, {1.02f, 1.01f, 0.0f}, false, false},
      {{0.0f, 0.0f, kPi}, {0.0f, 0.024f, -kPi}, true, true},
      {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.001f}, true, false},
      {{kInf, 0.0f, 0.0f}, {kInf, 0.0f, 0.0f}, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(logic::Point2Equal({c.a.x, c.a.y}, {c.b.x, c.b.y}), c.points) << c.b.x << ", " << c.b.y;
    EXPECT_EQ(logic::PositionEqual(c.a, c.b), c.positions) << c.b.x << ", " << c.b.y << ", " << c.b.heading;
  }
}

}  // namespace
