// The step-by-step trajectory builders of tracks, infantry and towed guns, and the builder choice.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <typeinfo>

#include "engine/Math/FloatMath.h"
#include "logic/Movement/GunsTrajectoryBuilder.h"
#include "logic/Movement/InfantryTrajectoryBuilder.h"
#include "logic/Movement/TracksTrajectoryBuilder.h"
#include "logic/Movement/WheelTrajectoryBuilder.h"
#include "tests/logic/Movement/MovementFixture.h"

namespace {

using logic::MoveSample;
using logic::MoveSampleList;
using logic::Position;

// Tests reach a builder only through the prototype that owns it, so the unit passed to Build
// should be one added with that same prototype.
class LocalTrajectoryBuilderTest : public movement_test::MovementTest {
 protected:
  // Reorders the builder's arguments so that the two rarely used ones, backward and limit, can
  // default. The default limit of 10000000 is far above each prototype's own velocity, so the
  // prototype alone bounds the speed unless a test passes a smaller limit.
  int32_t Build(const logic::UnitPrototype& p, int32_t unit, Position goal, float dt, MoveSampleList& out,
                bool backward = false, float limit = 10000000.0f) {
    return p.m_pTrajBuilder->getPositionsListByFrequency(unit, goal, limit, backward, dt, out);
  }
};

TEST(CreateLocalTrajectoryBuilder, TheTextNamesTheKindExactlyAndAnythingElseIsTracks) {
  EXPECT_EQ(typeid(*logic::CreateLocalTrajectoryBuilder(u"Wheel")), typeid(logic::WheelTrajectoryBuilder));
  EXPECT_EQ(typeid(*logic::CreateLocalTrajectoryBuilder(u"Feet")), typeid(logic::InfantryTrajectoryBuilder));
  EXPECT_EQ(typeid(*logic::CreateLocalTrajectoryBuilder(u"Towed")), typeid(logic::GunsTrajectoryBuilder));
  // The match is exact: a different case ("wheel"), a trailing blank ("Feet ") and the empty text
  // each fall through to the tracks builder instead of failing.
  for (const char16_t* other : {u"", u"Tracks", u"wheel", u"Feet "})
    EXPECT_EQ(typeid(*logic::CreateLocalTrajectoryBuilder(other)), typeid(logic::TracksTrajectoryBuilder));
}

TEST_F(LocalTrajectoryBuilderTest, AGoalEqualToThePoseGivesOneSampleAndZero) {
  for (const char16_t* kind : {u"Tracks", u"Feet", u"Towed", u"Wheel"}) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(kind[0]));
    const auto& p = Prototype(2, kind);
    const int32_t unit = AddUnit(p, 5.0f, 6.0f, 0.5f);
    // Starts with three stale entries, so the size of 1 checked below also proves that the builder
    // replaces the list's content and does not append to it.
    MoveSampleList samples(3);
    EXPECT_EQ(Build(p, unit, {5.0f, 6.0f, 0.5f}, 0.75f, samples), 0);
    ASSERT_EQ(samples.size(), 1u);
    EXPECT_EQ(samples[0].x, 5.0f);
    EXPECT_EQ(samples[0].heading, 0.5f);
    // The single sample carries the full dt as its time although nothing moves.
    EXPECT_EQ(samples[0].time, 0.75f);
  }
}

TEST_F(LocalTrajectoryBuilderTest, ATankWithItsGoalBehindReversesWhenAskedAndElseTurnsInPlaceFirst) {
  // Velocity 8, turn rate 1 and acceleration 4: at dt 0.25 a turn in place advances 0.25 rad per
  // step.
  const auto& p = Prototype(2, u"Tracks", 8.0f, 1.0f, 4.0f);
  const int32_t unit = AddUnit(p, 0.0f, 0.0f, 0.0f);
  MoveSampleList samples;
  EXPECT_EQ(Build(p, unit, {-10.0f, 0.0f, 0.0f}, 0.25f, samples, true), 0);
  ASSERT_GT(samples.size(), 2u);
  // Reversing keeps heading 0 while x falls, so the whole path is driven without any turn.
  for (size_t i = 1; i < samples.size(); ++i) {
    EXPECT_EQ(samples[i].heading, 0.0f) << i;
    EXPECT_LT(samples[i].x, samples[i - 1].x) << i;
  }
  EXPECT_EQ(samples.back().x, -10.0f);

  Build(p, unit, {-10.0f, 0.0f, 0.0f}, 0.25f, samples, false);
  // Standing still it turns at angular_velocity * dt per step until it faces the goal.
  ASSERT_GT(samples.size(), 13u);
  // The goal lies half a turn away. Twelve steps of 0.25 give 3.0 rad, and the remaining 0.14 is
  // less than one step, so the thirteenth sample is the first to leave x = 0. The absolute value
  // is compared because either turning direction is acceptable for a goal exactly behind.
  for (size_t i = 1; i <= 12; ++i) {
    EXPECT_EQ(samples[i].x, 0.0f) << i;
    EXPECT_NEAR(std::fabs(samples[i].heading), 0.25f * static_cast<float>(i), 1e-5f) << i;
  }
  EXPECT_LT(samples[13].x, 0.0f);
}

TEST_F(LocalTrajectoryBuilderTest, OnlyTracksRestartFromRestWhenTheirVelocityPointsMoreThan60DegreesOff) {
  struct Case {
    const char16_t* kind;
    float firstStep;  // acceleration 4, dt 0.25; moving at 2 across the goal
  };
  // The unit faces the goal but moves at right angles to it. Tracks drop that speed and start from
  // zero: 4 * 0.25 = 1, times 0.25 s gives 0.25. Infantry keeps the 2 and accelerates to 3, which
  // gives 0.75.
  const Case cases[] = {{u"Tracks", 4.0f * 0.25f * 0.25f}, {u"Feet", (2.0f + 4.0f * 0.25f) * 0.25f}};
  for (const Case& c : cases) {
    const auto& p = Prototype(2, c.kind, 8.0f, 10.0f, 4.0f);
    const int32_t unit = AddUnit(p, 0.0f, 0.0f, 0.0f, 0.0f, 2.0f);
    MoveSampleList samples;
    Build(p, unit, {20.0f, 0.0f, 0.0f}, 0.25f, samples);
    ASSERT_GT(samples.size(), 1u);
    EXPECT_FLOAT_EQ(samples[1].x, c.firstStep);
  }
}

TEST_F(LocalTrajectoryBuilderTest, TheStepBudgetEndsLongBuilds) {
  struct Case {
    const char16_t* kind;
    float dt;
    size_t samples;
  };
  // At speed 1 even the longest of these lists covers far less than the 1000 to the goal, so the
  // sample count comes from the budget and not from arriving. For tracks the count varies with dt,
  // from 10 samples at 5 s to 100 at 0.1 s.
  const Case cases[] = {{u"Tracks", 0.75f, 26}, {u"Tracks", 0.25f, 74}, {u"Tracks", 5.0f, 10},
                        {u"Tracks", 0.1f, 100}, {u"Feet", 0.75f, 30},   {u"Towed", 0.25f, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dt << " " << static_cast<int>(c.kind[0]));
    const auto& p = Prototype(2, c.kind, 1.0f, 1.0f, 10.0f);
    const int32_t unit = AddUnit(p, 0.0f, 0.0f, 0.0f);
    MoveSampleList samples;
    // Running out of steps is not an error: the result is still 0, and the list simply ends short
    // of the goal.
    EXPECT_EQ(Build(p, unit, {1000.0f, 0.0f, 0.0f}, c.dt, samples), 0);
    EXPECT_EQ(samples.size(), c.samples);
  }
}

TEST_F(LocalTrajectoryBuilderTest, TheLastStepIsShortenedOntoTheGoal) {
  for (const char16_t* kind : {u"Tracks", u"Feet", u"Towed"}) {
    // Acceleration 100 reaches the full speed of 4 within the first step, so that step covers
    // exactly 4 * 0.5 = 2.
    const auto& p = Prototype(2, kind, 4.0f, 1.0f, 100.0f);
    const int32_t unit = AddUnit(p, 0.0f, 0.0f, 0.0f);
    MoveSampleList samples;
    EXPECT_EQ(Build(p, unit, {3.0f, 0.0f, 0.0f}, 0.5f, samples), 0);
    // Two full steps of 2 would pass the goal: the second covers the remaining 1 in half the time.
    ASSERT_EQ(samples.size(), 3u);
    EXPECT_EQ(samples[1].x, 2.0f);
    EXPECT_EQ(samples[1].time, 0.5f);
    EXPECT_EQ(samples[2].x, 3.0f);
    EXPECT_EQ(samples[2].time, 0.25f);
  }
}

TEST_F(LocalTrajectoryBuilderTest, AUnitThatCannotDriveTurnsInPlaceAndThenReportsBeingStuck) {
  const auto& p = Prototype(2, u"Tracks", 0.0f, 1.0f, 1.0f);
  const int32_t unit = AddUnit(p, 0.0f, 0.0f, 0.0f);
  MoveSampleList samples;
  // The list is filled even though the result is -1, so a caller has to look at both. The goal's
  // position lies straight ahead at heading 0; the turn to 1.5 is therefore towards the goal's own
  // heading.
  EXPECT_EQ(Build(p, unit, {10.0f, 0.0f, 1.5f}, 0.5f, samples), -1);
  // 0.5 per step, then the last 0.5 in full: the list ends with the last pose that differed.
  ASSERT_EQ(samples.size(), 4u);
  EXPECT_EQ(samples.back().x, 0.0f);
  EXPECT_FLOAT_EQ(samples.back().heading, 1.5f);
}

TEST_F(LocalTrajectoryBuilderTest, ThePredictionInterpolatesAndEndsAtTheLastSample) {
  const auto& p = Prototype(2, u"Feet", 4.0f, 1.0f, 100.0f);
  const int32_t unit = AddUnit(p, 1.0f, 2.0f, 0.0f);
  const Position goal{4.0f, 2.0f, 0.0f};
  EXPECT_EQ(p.m_pTrajBuilder->predictPositionAt(unit, goal, 10000000.0f, false, 0.0f), (Position{1.0f, 2.0f, 0.0f}));
  // At speed 4, 0.125 s covers 0.5, which takes x from 1 to 1.5. Time 0 gives the unit's present
  // pose, and a time past the end is held at the goal.
  EXPECT_EQ(p.m_pTrajBuilder->predictPositionAt(unit, goal, 10000000.0f, false, 0.125f), (Position{1.5f, 2.0f, 0.0f}));
  EXPECT_EQ(p.m_pTrajBuilder->predictPositionAt(unit, goal, 10000000.0f, false, 100.0f), goal);
}

TEST_F(LocalTrajectoryBuilderTest, ExtrapolationSpeedsUpWithinTheLimitAndReversesWhenAsked) {
  const auto& p = Prototype(2, u"Tracks", 8.0f, 1.0f, 4.0f);
  const int32_t unit = AddUnit(p, 0.0f, 0.0f, 0.0f);
  const float v[2] = {3.0f, 4.0f};
  // The speed is the length of v, 5, and grows by 4 * 0.5 to 7, below both the prototype's 8 and
  // the limit of 100; 7 * 0.5 = 3.5. The shift follows the heading of 0 and not the direction of
  // v.
  EXPECT_EQ(p.m_pTrajBuilder->extrapolatePosition(unit, {1.0f, 1.0f, 0.0f}, false, 100.0f, 0.5f, v),
            (Position{1.0f + 3.5f, 1.0f, 0.0f}));
  // Here the limit of 2 cuts the speed, so the pose moves back by 2 * 0.5 = 1.
  EXPECT_EQ(p.m_pTrajBuilder->extrapolatePosition(unit, {1.0f, 1.0f, 0.0f}, true, 2.0f, 0.5f, v),
            (Position{0.0f, 1.0f, 0.0f}));
}

TEST_F(LocalTrajectoryBuilderTest, AnIdOfNoUnitBuildsNothing) {
  const auto& p = Prototype(2, u"Tracks");
  MoveSampleList samples(2);
  // The result 0 is the same as for a finished build, so only the emptied list tells that there
  // was no unit.
  EXPECT_EQ(Build(p, 77, {1.0f, 0.0f, 0.0f}, 0.25f, samples), 0);
  EXPECT_TRUE(samples.empty());
}

// Golden lists: every client must build these bits exactly.
struct Golden {
  const char16_t* kind;
  bool backward;
  std::vector<MoveSample> samples;
};

TEST_F(LocalTrajectoryBuilderTest, GoldenSampleLists) {
  const Golden cases[] = {
#include "tests/logic/Movement/StepwiseGolden.inc"
  };
  for (const Golden& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.kind[0]) << c.backward);
    const auto& p = Prototype(2, c.kind, 6.0f, 1.5f, 3.0f);
    const int32_t unit = AddUnit(p, 2.0f, 3.0f, 0.25f, 1.0f, 0.5f);
    MoveSampleList samples;
    // The start pose is turned, already moving and off the goal's line, and the limit of 5 lies
    // below the prototype's 6, so turning, acceleration and the limit all shape the list.
    Build(p, unit, {12.0f, -4.0f, 2.0f}, 0.25f, samples, c.backward, 5.0f);
    // A case with an empty list prints what was built, in the member order of MoveSample, and then
    // fails. The %a format writes hexadecimal floats, which keep every bit when read back as
    // source.
    if (c.samples.empty()) {
      std::printf("GOLDEN-CASE\n");
      for (const MoveSample& s : samples) std::printf("{%a, %a, %a, %a},\n", s.x, s.y, s.heading, s.time);
      ADD_FAILURE() << "no golden list";
      continue;
    }
    // Must stop the test on a mismatch, since the loop below indexes both lists by the same i.
    ASSERT_EQ(samples.size(), c.samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
      EXPECT_EQ(samples[i].x, c.samples[i].x) << i;
      EXPECT_EQ(samples[i].y, c.samples[i].y) << i;
      EXPECT_EQ(samples[i].heading, c.samples[i].heading) << i;
      EXPECT_EQ(samples[i].time, c.samples[i].time) << i;
    }
  }
}

}  // namespace
