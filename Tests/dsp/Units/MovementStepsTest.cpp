// The movement legs on screen: the steps behind the item, the bend onto the item, the glide in
// game time, small turns, lost channels, soldiers starting to move and their run speed, steering
// and the gun crew's turning clip.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "dsp/Commands/UnitMotionCommands.h"
#include "tests/dsp/SavedStepCmd.h"
#include "tests/dsp/Units/UnitStepFixture.h"

namespace {

// The display heading that matches logic heading 0. Legs along logic x end at it, so units meant
// to face along their path are added with it.
constexpr float kHalfPi = std::numbers::pi_v<float> / 2.0f;
using Step = dsp::cmd::MoveBase::Step;

// Logic (x, y) is shown swapped: logic x lands in the item's at[1] and logic y in at[0]. The first
// step of a leg rewrites m_Steps in place into display values, so tests that read m_Steps after a
// frame compare display coordinates, not the ones passed to Leg.
class MovementSteps : public test::UnitStepTest {
 protected:
  // A leg of the unit along logic points, `stepTime` apart, with the move kind bits.
  template <class Move = dsp::cmd::MoveBase>
  static std::unique_ptr<Move> Leg(int32_t id, std::vector<Step> steps, float stepTime, uint32_t flags = 0x01) {
    auto move = std::make_unique<Move>();
    move->m_zLogicalID = id;
    move->m_Steps = std::move(steps);
    move->m_fStepTime = stepTime;
    move->m_MoveKindFlags = flags;
    return move;
  }
};

TEST_F(MovementSteps, StepsBehindTheItemAreDroppedAndTheRestShareTheWholeTime) {
  // The item at logic (5, 0) facing along logic x (display heading pi/2 - 0).
  test::StepController* item = AddUnit(1, u"Rifleman", 0.0f, 5.0f, kHalfPi);
  // Two of the four steps, at 0 and 2, lie behind the item at 5. The leg's 4 x 1 s are then shared
  // by the remaining two, 2 s apiece, and the step at 6 is moved back to 5. Half way is therefore
  // (5 + 10) / 2 = 7.5, not 8.
  auto move = Leg(1, {{0, 0, 0}, {2, 0, 0}, {6, 0, 0}, {10, 0, 0}}, 1.0f);
  EXPECT_FALSE(Frame(move));
  ASSERT_EQ(move->m_Steps.size(), 2u) << "the two steps behind the item";
  EXPECT_FLOAT_EQ(move->m_fStepTime, 2.0f) << "4 s over the two left";
  EXPECT_EQ(move->m_Steps[0].y, 5.0f) << "the first step is the item's own place";
  EXPECT_EQ(Unit(1).Get(0), move.get());
  EXPECT_TRUE(Unit(1).m_Movement.isMoving);
  for (int frame = 0; frame < 4; ++frame) EXPECT_FALSE(Frame(move));
  EXPECT_NEAR(item->at[1], 7.5f, 1e-3f) << "half way after 1 s";
  EXPECT_EQ(RunToEnd(move), 4);
  EXPECT_FLOAT_EQ(item->at[1], 10.0f);
  EXPECT_FLOAT_EQ(item->at[0], 0.0f);
  EXPECT_EQ(Shown(1), (std::vector<float>{0.0f, 10.0f, kHalfPi}));
  EXPECT_EQ(Unit(1).Get(0), nullptr) << "the finished leg gives its channel back";
}

TEST_F(MovementSteps, TheLegBendsFromTheItemOntoThePathByItsLastStep) {
  // The item 1 m beside the path's start, turned 0.2 rad from it.
  test::StepController* item = AddUnit(1, u"Rifleman", 1.0f, 0.0f, kHalfPi + 0.2f);
  // The item's offset from the first step is spread over the leg and fades evenly: 1 m and 0.2 rad
  // at step 0, 0.5 m and 0.1 rad at step 1, nothing at step 2. The item therefore starts without a
  // jump and still ends exactly on the path.
  auto move = Leg(1, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 0.5f);
  EXPECT_FALSE(Frame(move));
  EXPECT_FLOAT_EQ(move->m_Steps[1].x, 0.5f) << "half the offset at the middle step";
  EXPECT_NEAR(move->m_Steps[1].heading, kHalfPi + 0.1f, 1e-6f);
  EXPECT_FLOAT_EQ(move->m_Steps[2].x, 0.0f) << "none at the last";
  EXPECT_EQ(RunToEnd(move), 4);
  EXPECT_FLOAT_EQ(item->at[0], 0.0f);
  EXPECT_FLOAT_EQ(item->at[1], 2.0f);
}

TEST_F(MovementSteps, AOneStepLegJumpsAtOnceAndAnInfantryRunOfOneStepPlaysAtHalfSpeed) {
  test::StepController* item = AddUnit(1, u"Rifleman");
  Unit(1).m_Movement.isMoving = true;  // already on its way: the leg runs
  Unit(1).m_Movement.MoveFlags = 0x41;
  // With one step there is no distance or time between steps to work a speed from, so the clip's
  // ratio is the fixed 0.5.
  auto run = Leg<dsp::cmd::MoveInfantry>(1, {{4, 3, 0}}, 1.0f, 0x41);
  EXPECT_FALSE(Frame(run));
  EXPECT_EQ(item->speeds, (std::vector<float>{0.5f}));
  EXPECT_TRUE(Frame(run)) << "the first moving frame places the one step";
  EXPECT_FLOAT_EQ(item->at[0], 3.0f);
  EXPECT_FLOAT_EQ(item->at[1], 4.0f);
}

TEST_F(MovementSteps, AnInfantryRunPlaysAtThePathsSpeedAndCrawlingFaster) {
  test::StepController* item = AddUnit(1, u"Rifleman");
  // Set beforehand because an infantry leg that itself starts the soldier moving ends at its next
  // step.
  Unit(1).m_Movement.isMoving = true;
  // 9 m over the 3 s between 4 steps: 3 m/s x 0.303 = 0.909 -> 0.9.
  auto run = Leg<dsp::cmd::MoveInfantry>(1, {{0, 0, 0}, {3, 0, 0}, {6, 0, 0}, {9, 0, 0}}, 1.0f, 0x41);
  Frame(run);
  ASSERT_EQ(item->speeds.size(), 1u);
  EXPECT_NEAR(item->speeds[0], 0.9f, 1e-6f);
  EXPECT_FALSE(Unit(1).m_Movement.isCrawling);
  // The crawling state (velocity 1): 1.3 m/s x 1.515 = 1.97 -> 1.9.
  Unit(1).m_Animation.stateID = 1;
  auto crawl = Leg<dsp::cmd::MoveInfantry>(1, {{0, 0, 0}, {1.3f, 0, 0}, {2.6f, 0, 0}}, 1.0f, 0x41);
  Frame(crawl);
  EXPECT_TRUE(Unit(1).m_Movement.isCrawling);
  ASSERT_EQ(item->speeds.size(), 2u);
  // The ratio is cut to tenths, not rounded: 1.97 gives 1.9 where rounding would give 2.0.
  EXPECT_NEAR(item->speeds[1], 1.9f, 1e-6f);
  EXPECT_EQ(run->m_Phase, dsp::cmd::MoveBase::kPhaseStop) << "the newer leg took the channel";
}

TEST_F(MovementSteps, ATurnDuringARunKeepsTheRun) {
  AddUnit(1, u"Rifleman");
  Unit(1).m_Movement.isMoving = true;
  Unit(1).m_Movement.MoveFlags = 0x41;
  // The leg carries the turn bits alone. Its first step merges them with the run bits already on
  // the unit, 0x09 | 0x41 = 0x49, and writes the result back into the command; without the merge
  // the clip would fall out of the run.
  auto turn = Leg<dsp::cmd::MoveInfantry>(1, {{0, 0, 0}, {1, 0, 0}}, 1.0f, 0x09);
  Frame(turn);
  EXPECT_EQ(turn->m_MoveKindFlags, 0x49u);
  EXPECT_EQ(Unit(1).GetMotionAnimationKind(), 9) << "still the run clip";
}

TEST_F(MovementSteps, TurnsBelowAThousandthOfARadianLeaveTheHeading) {
  test::StepController* item = AddUnit(1, u"Rifleman", 0.0f, 0.0f, 1.0f);
  // Shown as heading 1.0005, which is 0.0005 from the item's 1.0 and so under the threshold. The
  // heading is compared for exact equality below, as even a tiny write to it would count as a
  // failure.
  const float logic = kHalfPi - 1.0005f;
  auto move = Leg(1, {{0, 0, logic}, {1, 0, logic}, {2, 0, logic}}, 0.5f);
  // Five frames: one to start, then four of 0.25 s for the 1 s between the first and the last
  // step.
  EXPECT_EQ(RunToEnd(move), 5);
  EXPECT_FLOAT_EQ(item->at[1], 2.0f);
  EXPECT_EQ(item->at[2], 1.0f);
}

TEST_F(MovementSteps, AnInterruptedLegEndsAtItsNextStepAndReleasesOnlyAChannelItHolds) {
  test::StepController* item = AddUnit(1, u"Rifleman");
  auto first = Leg(1, {{0, 0, 0}, {4, 0, 0}}, 1.0f);
  auto second = Leg(1, {{0, 0, 0}, {0, 4, 0}}, 1.0f);
  Frame(first);
  Frame(first);
  const int placed = item->placed;
  // Taking channel 0 marks the older leg as stopped at once, but that leg learns of it when it is
  // next processed. It must then end without placing the item or clearing the channel, which
  // already belongs to the newer leg.
  EXPECT_FALSE(second->Process(&dispatcher));
  EXPECT_EQ(first->m_Phase, dsp::cmd::MoveBase::kPhaseStop);
  EXPECT_TRUE(Frame(first));
  EXPECT_EQ(item->placed, placed) << "the lost leg does not move the item";
  EXPECT_EQ(Unit(1).Get(0), second.get()) << "the newer leg keeps its channel";
  // A leg that lost its channel to a stop gives nothing back either.
  Unit(1).Stop(0);
  EXPECT_TRUE(Frame(second));
  EXPECT_EQ(Unit(1).Get(0), nullptr);
}

TEST_F(MovementSteps, ASoldierThatStartsMovingWithTheLegEndsItAtItsNextStep) {
  test::StepController* item = AddUnit(1, u"Rifleman");
  auto walk = Leg<dsp::cmd::MoveInfantry>(1, {{0, 0, 0}, {4, 0, 0}}, 1.0f, 0x01);
  EXPECT_FALSE(Frame(walk));
  EXPECT_TRUE(Unit(1).m_Movement.isMoving);
  // The leg ends on its second frame without having placed the item, although its path would last
  // 1 s. The moving flag it set stays on the unit, and the channel is free again.
  EXPECT_TRUE(Frame(walk));
  EXPECT_EQ(item->placed, 0);
  EXPECT_EQ(Unit(1).Get(0), nullptr);
  EXPECT_EQ(item->speeds, std::vector<float>{}) << "a walk keeps the ratio 1";
}

TEST_F(MovementSteps, ALegWithoutTimeBetweenItsStepsPlacesItsLastStepAtOnce) {
  for (float stepTime : {0.0f, -1.0f}) {
    SCOPED_TRACE(stepTime);
    // Gives the second pass a fresh unit under the same id, so the place reached with step time 0
    // can't satisfy the check for -1.
    dispatcher.DestroyUnitEntity(1);
    test::StepController* item = AddUnit(1, u"Rifleman");
    auto move = Leg(1, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, stepTime);
    EXPECT_FALSE(Frame(move));
    EXPECT_TRUE(Frame(move));
    EXPECT_FLOAT_EQ(item->at[1], 2.0f);
  }
}

TEST_F(MovementSteps, MissingUnitsEmptyLegsAndStepsAllBehindEndAtOnce) {
  auto nobody = Leg(9, {{0, 0, 0}, {1, 0, 0}}, 1.0f);
  EXPECT_TRUE(Frame(nobody));
  AddUnit(1, u"Rifleman", 0.0f, 10.0f);
  auto empty = Leg(1, {}, 1.0f);
  EXPECT_TRUE(Frame(empty));
  // The item stands at logic x 10, past both steps, so nothing is left to follow and the leg ends
  // before it takes the channel.
  auto behind = Leg(1, {{0, 0, 0}, {2, 0, 0}}, 1.0f);
  EXPECT_TRUE(Frame(behind));
  EXPECT_EQ(Unit(1).Get(0), nullptr) << "the channel untouched";
  Unit(1).m_companyID = -1;
  // Both steps are at or ahead of the item, so this leg would run if the company id of -1 did not
  // end it.
  auto dying = Leg(1, {{10, 0, 0}, {12, 0, 0}}, 1.0f);
  EXPECT_TRUE(Frame(dying));
}

TEST_F(MovementSteps, SteeringWithBothTurnBitsNetsZeroAndPlaysTheRunTwice) {
  test::StepController* item = AddUnit(1, u"Rifleman");
  // 0x0D holds both turn bits, 0x04 and 0x08. Each is handled in turn within one step, giving
  // -0.01 and then back to 0, and each plays the clip, hence two entries.
  auto drive = Leg<dsp::cmd::MoveWheelVehicle>(1, {{0, 0, 0}, {4, 0, 0}, {8, 0, 0}}, 1.0f, 0x0D);
  EXPECT_FALSE(Frame(drive));
  EXPECT_TRUE(item->wheels.empty()) << "the first step only starts the steering clock";
  // Drops what the first frame played so that the count below covers one steering step.
  item->clips.clear();
  EXPECT_FALSE(Frame(drive));
  ASSERT_EQ(item->wheels.size(), 2u);
  EXPECT_FLOAT_EQ(item->wheels[0], -0.01f);
  EXPECT_NEAR(item->wheels[1], 0.0f, 1e-7f);
  EXPECT_EQ(item->clips, (std::vector<std::u16string>{u"run now", u"run now"}));
}

TEST_F(MovementSteps, SteeringTurnsTheWheelsToHalfAndBackToStraight) {
  test::StepController* item = AddUnit(1, u"Rifleman");
  // A leg of 100 s, far longer than the 60 frames stepped here, so that the wheels reach their
  // limit while it still runs. The tolerance of 0.011 leaves room for one step of 0.01.
  auto right = Leg<dsp::cmd::MoveWheelVehicle>(1, {{0, 0, 0}, {1000, 0, 0}}, 100.0f, 0x05);
  for (int frame = 0; frame < 60; ++frame) Frame(right);
  EXPECT_NEAR(Block(1, 2), 0.5f, 0.011f) << "0.01 a step up to half";
  // Backwards to the right steers the other way; a straight leg brings the wheels back.
  auto straight = Leg<dsp::cmd::MoveWheelVehicle>(1, {{1000, 0, 0}, {2000, 0, 0}}, 100.0f, 0x01);
  for (int frame = 0; frame < 60; ++frame) Frame(straight);
  // Exactly zero, with no leftover from the repeated subtraction of 0.01.
  EXPECT_EQ(Block(1, 2), 0.0f);
  EXPECT_EQ(item->wheels.back(), 0.0f);
}

TEST_F(MovementSteps, TheGunCrewComparesWithTheYawOfItsFirstStepAndEndsAtItsSecond) {
  test::StepController* item = AddUnit(1, u"Rifleman");
  dsp::cmd::UnmovableInfantry watch;
  watch.m_zLogicalID = 1;
  item->yaw = 0.25f;
  // The first step just stores the yaw it finds, 0.25. The second compares: 0.5 differs, so the
  // unit counts as moving and the turning clip plays. That no clip is noted before it shows that
  // the first step plays nothing.
  EXPECT_FALSE(Frame(watch));
  EXPECT_EQ(watch.m_fWeaponAngle, 0.25f);
  item->yaw = 0.5f;
  EXPECT_TRUE(Frame(watch));
  EXPECT_TRUE(Unit(1).m_Movement.isMoving);
  EXPECT_EQ(item->clips, (std::vector<std::u16string>{u"turn now"}));
  // A new command takes 0.5 as its own starting yaw, so an unchanged weapon reads as standing and
  // clears the moving flag the first one left.
  dsp::cmd::UnmovableInfantry still;
  still.m_zLogicalID = 1;
  EXPECT_FALSE(Frame(still));
  EXPECT_TRUE(Frame(still));
  EXPECT_FALSE(Unit(1).m_Movement.isMoving);
  EXPECT_EQ(item->clips.back(), u"stand blend");
}

TEST_F(MovementSteps, NotMoveShowsNothing) {
  test::StepController* item = AddUnit(1, u"Rifleman");
  auto none = Leg<dsp::cmd::NotMove>(1, {{0, 0, 0}, {4, 0, 0}}, 1.0f);
  // It ends on its first step, with the item unplaced and the moving flag untouched, even though
  // it was given a path.
  EXPECT_TRUE(Frame(none));
  EXPECT_EQ(item->placed, 0);
  EXPECT_FALSE(Unit(1).m_Movement.isMoving);
}

}  // namespace
