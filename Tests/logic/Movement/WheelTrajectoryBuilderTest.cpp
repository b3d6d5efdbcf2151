// The wheeled trajectory builder: arcs on turning circles joined by a straight run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/Math/FloatMath.h"
#include "logic/Movement/WheelTrajectoryBuilder.h"
#include "tests/Support/LogCapture.h"
#include "tests/logic/Movement/MovementFixture.h"

namespace {

using logic::MoveSample;
using logic::MoveSampleList;
using logic::Position;
using logic::WheelTrajectoryBuilder;

class WheelTrajectoryBuilderTest : public movement_test::MovementTest {
 protected:
  const logic::UnitPrototype& Truck(float velocity = 8.0f) { return Prototype(3, u"Wheel", velocity, 1.0f, 4.0f); }
  WheelTrajectoryBuilder builder;
};

float Step(const MoveSample& a, const MoveSample& b) { return logic::FloatLength(b.x - a.x, b.y - a.y); }

TEST_F(WheelTrajectoryBuilderTest, AGoalWithinTheToleranceGivesTheCurrentPoseOnly) {
  const int32_t unit = AddUnit(Truck(), 10.0f, 10.0f, 1.0f);
  MoveSampleList samples;
  // The goal lies about 0.014 from the unit with the same heading, so the list keeps the start
  // pose and never gets the goal's 10.01.
  EXPECT_EQ(builder.getPositionsListByFrequency(unit, {10.01f, 10.01f, 1.0f}, 10.0f, false, 0.25f, samples), 0);
  ASSERT_EQ(samples.size(), 1u);
  EXPECT_EQ(samples[0].x, 10.0f);
}

TEST_F(WheelTrajectoryBuilderTest, AVehicleWithoutTopSpeedGetsItsCurrentPoseOnly) {
  // The goal is 20 away, so the single sample comes from the top speed of 0.02 and not from the
  // goal tolerance.
  const int32_t unit = AddUnit(Truck(0.02f), 10.0f, 10.0f, 1.0f);
  MoveSampleList samples;
  EXPECT_EQ(builder.getPositionsListByFrequency(unit, {30.0f, 10.0f, 0.0f}, 10.0f, false, 0.25f, samples), 0);
  EXPECT_EQ(samples.size(), 1u);
}

TEST_F(WheelTrajectoryBuilderTest, AGoalStraightAheadSkipsBothArcs) {
  const int32_t unit = AddUnit(Truck(), 0.0f, 0.0f, 0.0f);
  MoveSampleList samples;
  EXPECT_EQ(builder.getPositionsListByFrequency(unit, {20.0f, 0.0f, 0.0f}, 10.0f, false, 0.25f, samples), 0);
  // The tilted circles put the tangent points a hair off the axis: one straight run at one
  // heading toward the goal circle's tangent point, then the goal.
  ASSERT_GT(samples.size(), 3u);
  // Sample 0 is the start pose and the last one is the goal, so only the samples between them are
  // held to the run's own heading.
  for (size_t i = 1; i + 1 < samples.size(); ++i) {
    EXPECT_LT(std::fabs(samples[i].y), 0.02f) << i;
    EXPECT_EQ(samples[i].heading, samples[1].heading) << i;
    EXPECT_GT(samples[i].x, samples[i - 1].x) << i;
  }
  EXPECT_LT(std::fabs(samples[1].heading), 0.001f);
  EXPECT_EQ(samples.back().x, 20.0f);
  // The time is the sampling step that was passed in, not the time since the start: 20 units at a
  // speed of 8 would take at least 2.5.
  EXPECT_EQ(samples.back().time, 0.25f);
}

TEST_F(WheelTrajectoryBuilderTest, InnerCandidatesNeedTheCircleCentresMoreThanSixApart) {
  // Start facing +x and goal facing -x on the x axis: each inner pair's centres lie gx + 2 * 3 sin 6 apart.
  const float shift = 2.0f * 3.0f * logic::FloatSin(logic::kPi * 0.033333335f);
  struct Case {
    float centres;
    size_t candidates;
  };
  // The shift is about 0.627, so the goals stand at x 4.373 and 5.473. Centres 5.0 apart leave
  // four candidates; 6.1 is just over two radii of 3 and adds the four inner ones.
  for (const Case c : {Case{5.0f, 4u}, Case{6.1f, 8u}}) {
    std::vector<WheelTrajectoryBuilder::WheelManeuver> candidates;
    WheelTrajectoryBuilder::collectManeuvers({0.0f, 0.0f, 0.0f, 0.25f}, {c.centres - shift, 0.0f, logic::kPi - 1e-6f},
                                             candidates);
    EXPECT_EQ(candidates.size(), c.candidates) << c.centres;
    if (c.candidates == 8u) {
      const auto& inner = candidates[4];
      EXPECT_NEAR(logic::FloatLength(inner.p.x - inner.q.x, inner.p.y - inner.q.y), c.centres, 1e-4f);
    }
  }
}

TEST_F(WheelTrajectoryBuilderTest, ATargetBehindIsDrivenInReverseAtMost4_5) {
  const int32_t unit = AddUnit(Truck(), 0.0f, 0.0f, 0.0f);
  MoveSampleList samples{{0.0f, 0.0f, 0.0f, 0.25f}};
  // The run starts from rest, and the list already holds the start pose because sampleStraight
  // appends to what it is given.
  float velocity[2] = {0.0f, 0.0f};
  builder.sampleStraight(U(unit), {-30.0f, 0.0f}, 10.0f, 0.25f, velocity, samples);
  ASSERT_GT(samples.size(), 10u);
  for (size_t i = 1; i < samples.size(); ++i) {
    EXPECT_EQ(samples[i].heading, 0.0f) << i;
    EXPECT_LT(samples[i].x, samples[i - 1].x) << i;
    // At 4.5 a step of 0.25 covers 1.125, well under the 2.0 that the top speed of 8 would allow.
    EXPECT_LE(Step(samples[i - 1], samples[i]), 4.5f * 0.25f + 1e-5f) << i;
  }
  EXPECT_FLOAT_EQ(Step(samples[samples.size() - 2], samples.back()), 4.5f * 0.25f);
  EXPECT_GT(samples.back().x, -30.025f);  // the run stops at its last sample before the target
}

TEST_F(WheelTrajectoryBuilderTest, ArcsStayAt2_5WhileTheStraightRunReachesTopSpeed) {
  const int32_t unit = AddUnit(Truck(8.0f), 0.0f, 0.0f, 0.0f);
  MoveSampleList samples;
  EXPECT_EQ(builder.getPositionsListByFrequency(unit, {0.0f, 60.0f, logic::kHalfPi}, 10.0f, false, 0.25f, samples), 0);
  // Arc samples lie on the start's left turning circle, 3 from its centre.
  const float tilt = logic::kPi * 0.033333335f;
  // The tilt of pi / 30 puts the centre at about (-0.314, 2.984), which is still 3 from the start
  // at the origin.
  const float cx = -3.0f * logic::FloatSin(tilt);
  const float cy = 3.0f * logic::FloatCos(tilt);
  const auto onArc = [&](const MoveSample& s) {
    return std::fabs(logic::FloatLength(s.x - cx, s.y - cy) - 3.0f) < 1e-3f;
  };
  float fastest = 0.0f;
  size_t arcSteps = 0;
  for (size_t i = 1; i + 1 < samples.size(); ++i) {
    const float step = Step(samples[i - 1], samples[i]);
    // Both ends must lie on the circle: a step that leaves it for the straight run is no arc step,
    // and the limit of 0.625 is not asked of it.
    if (onArc(samples[i - 1]) && onArc(samples[i])) {
      EXPECT_LE(step, 2.5f * 0.25f + 1e-4f) << i;
      ++arcSteps;
    }
    fastest = std::max(fastest, step);
  }
  // Without this count a path with no samples on the circle would pass the arc limit unchecked.
  EXPECT_GT(arcSteps, 3u);
  EXPECT_FLOAT_EQ(fastest, 8.0f * 0.25f);
  EXPECT_EQ(samples.back().x, 0.0f);
  EXPECT_EQ(samples.back().heading, logic::kHalfPi);
}

TEST_F(WheelTrajectoryBuilderTest, AStraightRunThatCannotMoveLogsEveryStep) {
  const int32_t unit = AddUnit(Truck(), 0.0f, 0.0f, 0.0f);
  MoveSampleList samples{{0.0f, 0.0f, 0.0f, 0.25f}};
  float velocity[2] = {0.0f, 0.0f};
  test::LogCapture log;
  // With 0 where the other runs pass 10 the vehicle gains no speed and never nears the target, so
  // the number of steps ends the run: 1 + 50 - 1 = 50 samples.
  builder.sampleStraight(U(unit), {30.0f, 0.0f}, 0.0f, 0.25f, velocity, samples);
  EXPECT_EQ(samples.size(), 50u);  // 50 appended, the last taken back
  EXPECT_NE(log.Text().find(u"Unit is not moving. Id: 0; Name: "), std::u16string::npos);
}

TEST_F(WheelTrajectoryBuilderTest, GoldenSampleList) {
  const std::vector<MoveSample> golden = {
#include "tests/logic/Movement/WheelGolden.inc"
  };
  const int32_t unit = AddUnit(Prototype(3, u"Wheel", 7.0f, 1.0f, 3.0f), 2.0f, 3.0f, 0.25f, 1.0f, 0.5f);
  MoveSampleList samples;
  builder.getPositionsListByFrequency(unit, {-6.0f, 14.0f, -2.5f}, 6.0f, false, 0.25f, samples);
  // With an empty golden list the samples are printed as hexadecimal floats, which lose no digits,
  // in the form of the list's entries. The test then fails, so an empty list cannot pass.
  if (golden.empty()) {
    std::printf("GOLDEN-CASE\n");
    for (const MoveSample& s : samples) std::printf("{%a, %a, %a, %a},\n", s.x, s.y, s.heading, s.time);
    FAIL() << "no golden list";
  }
  ASSERT_EQ(samples.size(), golden.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    // Equality is exact, with no tolerance: even a reordered float expression in the builder can
    // change the last bit and fail here.
    EXPECT_EQ(samples[i].x, golden[i].x) << i;
    EXPECT_EQ(samples[i].y, golden[i].y) << i;
    EXPECT_EQ(samples[i].heading, golden[i].heading) << i;
    EXPECT_EQ(samples[i].time, golden[i].time) << i;
  }
}

}  // namespace
