// A standing soldier's idle clips and firing stance, jumps over obstacles, state changes with and
// without transitions, waiting for a stop, and the rocket launcher's rails.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dsp/Commands/MapEntityCommands.h"
#include "dsp/Commands/UnitMotionCommands.h"
#include "tests/dsp/SavedStepCmd.h"
#include "tests/dsp/Units/UnitStepFixture.h"

namespace {

using Clips = std::vector<std::u16string>;

class IdleStateSteps : public test::UnitStepTest {
 protected:
  static std::unique_ptr<dsp::cmd::IdleInfantry> Idle(int32_t delayMs = 0) {
    auto idle = std::make_unique<dsp::cmd::IdleInfantry>();
    idle->m_LogicalID = 1;
    idle->m_DelayTime = delayMs;
    return idle;
  }
  static std::unique_ptr<dsp::cmd::ChangeStateInfantry> ToState(int32_t state, bool stopNeeded = false) {
    auto change = std::make_unique<dsp::cmd::ChangeStateInfantry>();
    change->m_zLogicalID = 1;
    change->m_zStateID = state;
    change->m_bStopNeeded = stopNeeded;
    return change;
  }
};

TEST_F(IdleStateSteps, ASoldierWhoFiredNineSecondsAgoKeepsTheFiringPairAtTenTheFlagClears) {
  struct Case {
    float firedAgo;
    bool stillFiring;
    Clips clips;
  };
  const Case cases[] = {{9.0f, true, {u"stop", u"fireidle blend", u"aim blend"}},
                        {10.0f, false, {u"stop", u"down blend", u"stand blend"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.firedAgo);
    dispatcher.DestroyUnitEntity(1);
    test::StepController* item = AddUnit(1, u"Rifleman");
    auto idle = Idle();
    EXPECT_FALSE(Frame(idle)) << "the delay starts";
    Unit(1).m_FireState.isFiring = true;
    Unit(1).m_FireState.uptime = Now() + kFrame - c.firedAgo;  // as of the next frame
    EXPECT_TRUE(Frame(idle));
    EXPECT_EQ(Unit(1).m_FireState.isFiring, c.stillFiring);
    EXPECT_EQ(item->clips, c.clips);
  }
}

TEST_F(IdleStateSteps, TheIdleWaitsItsDelayAndThenPlaysAnIdleClip) {
  test::StepController* item = AddUnit(1, u"Rifleman");
  auto idle = Idle(1000);
  EXPECT_FALSE(Frame(idle));
  for (int frame = 0; frame < 3; ++frame) EXPECT_FALSE(Frame(idle)) << frame;
  EXPECT_TRUE(item->clips.empty());
  EXPECT_TRUE(Frame(idle)) << "1 s later";
  // One subset only: the idle clip, then the standing one after it.
  EXPECT_EQ(item->clips, (Clips{u"stop", u"idle blend", u"stand blend"}));
}

TEST_F(IdleStateSteps, AHeldPostureChannelOrAMovingSoldierMakesTheIdleDoNothing) {
  test::StepController* item = AddUnit(1, u"Rifleman");
  test::SavedStepCmd death("death", 5);
  Unit(1).Set(3, &death);
  auto idle = Idle();
  Frame(idle);
  EXPECT_TRUE(Frame(idle));
  Unit(1).Release(3, &death);
  Unit(1).m_Movement.isMoving = true;
  auto moving = Idle();
  Frame(moving);
  EXPECT_TRUE(Frame(moving));
  EXPECT_TRUE(item->clips.empty());
}

TEST_F(IdleStateSteps, AJumpPlaysJustBeforeTheObstacleAndTheDefaultTimeNeverComes) {
  test::StepController* item = AddUnit(1, u"Rifleman");
  dsp::cmd::JumpInfantry never;
  never.m_logicalID = 1;
  for (int frame = 0; frame < 40; ++frame) EXPECT_FALSE(Frame(never));
  EXPECT_TRUE(item->clips.empty());
  dsp::cmd::JumpInfantry jump;
  jump.m_logicalID = 1;
  jump.m_time = Now() + 1.0f;
  EXPECT_FALSE(Frame(jump));
  EXPECT_FALSE(Frame(jump));
  EXPECT_TRUE(Frame(jump)) << "0.3 s before the obstacle";
  EXPECT_EQ(item->clips, (Clips{u"stop", u"jump blend", u"stand blend"}));
  never.Interrupt(3);
  EXPECT_TRUE(Frame(never)) << "a lost channel ends the wait";
}

TEST_F(IdleStateSteps, AStateChangePlaysItsTransitionOrTheNewClipAtOnceWithoutOne) {
  struct Case {
    int32_t state;
    Clips clips;
    int32_t land;
  };
  const Case cases[] = {
      {1, {u"trans now", u"kneel blend"}, 2},  // stand -> kneel has a transition
      {2, {u"prone now"}, 0},                  // stand -> prone has none
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    dispatcher.DestroyUnitEntity(1);
    test::StepController* item = AddUnit(1, u"Rifleman");
    Unit(1).m_Animation.currentSubset = 2;
    auto toState = ToState(c.state);
    EXPECT_TRUE(Frame(toState));
    EXPECT_EQ(Unit(1).m_Animation.stateID, c.state);
    EXPECT_EQ(Unit(1).m_Animation.currentSubset, 0);
    EXPECT_EQ(item->clips, c.clips);
    EXPECT_EQ(item->land, c.land);
  }
}

TEST_F(IdleStateSteps, AStateChangeWaitsForTheStopItNeedsAndARunningSoldierChangesWithoutTransition) {
  test::StepController* item = AddUnit(1, u"Rifleman");
  Unit(1).m_Movement.isMoving = true;
  Unit(1).m_Movement.MoveFlags = 0x41;
  auto waiting = ToState(1, true);
  for (int frame = 0; frame < 3; ++frame) EXPECT_FALSE(Frame(waiting));
  EXPECT_EQ(Unit(1).m_Animation.stateID, 0);
  auto running = ToState(1);
  EXPECT_TRUE(Frame(running));
  EXPECT_EQ(Unit(1).m_Animation.stateID, 1);
  EXPECT_TRUE(item->clips.empty()) << "no transition; the new state has no run clip";
  EXPECT_TRUE(Frame(waiting)) << "the state is already the one asked for";
  // Standing still, the waiting change goes ahead.
  auto back = ToState(0, true);
  EXPECT_FALSE(Frame(back));
  Unit(1).SetMoving(false);
  EXPECT_TRUE(Frame(back));
  EXPECT_EQ(Unit(1).m_Animation.stateID, 0);
  EXPECT_EQ(item->land, 1);
  // A lost channel ends a waiting change.
  Unit(1).SetMoving(true);
  auto lost = ToState(2, true);
  EXPECT_FALSE(Frame(lost));
  lost->Interrupt(3);
  EXPECT_TRUE(Frame(lost));
  EXPECT_EQ(Unit(1).m_Animation.stateID, 0);
}

TEST_F(IdleStateSteps, TheLaunchersRailsRiseInTheRocketStateAndFinishAtOnceWhenAlreadyUp) {
  test::StepController* item = AddUnit(1, u"Launcher");
  dsp::cmd::ChangeStatePassiveAttacker raise;
  raise.m_zLogicalID = 1;
  raise.m_zStateID = 1;
  const int frames = RunToEnd(raise);
  // 0.2984513 rad at 0.0125 a frame: 24 frames below it, the 25th passes it.
  EXPECT_EQ(frames, 24);
  EXPECT_EQ(Unit(1).m_Animation.stateID, 1);
  EXPECT_FLOAT_EQ(item->pitch[0], 0.2984513f);
  EXPECT_FLOAT_EQ(item->pitch[1], 0.2984513f);
  dsp::cmd::ChangeStatePassiveAttacker again;
  again.m_zLogicalID = 1;
  again.m_zStateID = 1;
  const float up = 0.2984513f;
  Unit(1).SetSimpleData(1, &up, sizeof(up));
  EXPECT_TRUE(Frame(again)) << "already at the rocket pitch";
  dsp::cmd::ChangeStatePassiveAttacker lower;
  lower.m_zLogicalID = 1;
  lower.m_zStateID = 0;
  EXPECT_EQ(RunToEnd(lower), 24);
  EXPECT_EQ(item->pitch[0], 0.0f);
}

TEST_F(IdleStateSteps, ThePlainStateChangeSwitchesTheStateOnly) {
  test::StepController* item = AddUnit(1, u"Rifleman");
  dsp::cmd::ChangeStateBase change;
  change.m_zLogicalID = 1;
  change.m_zStateID = 2;
  EXPECT_TRUE(Frame(change));
  EXPECT_EQ(Unit(1).m_Animation.stateID, 2);
  EXPECT_TRUE(item->clips.empty());
  EXPECT_EQ(item->land, -1);
}

}  // namespace
