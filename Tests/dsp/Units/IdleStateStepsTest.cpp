// A standing soldier's idle clips and firing stance, jumps over obstacles, state changes with and
// without transitions, waiting for a stop, with their land orientation, danger and sound state,
// and the rocket launcher's rails.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "dsp/Commands/MapEntityCommands.h"
#include "dsp/Commands/UnitMotionCommands.h"
#include "dsp/Entities/DisplaySound.h"
#include "tests/dsp/SavedStepCmd.h"
#include "tests/dsp/Units/UnitStepFixture.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace {

using Clips = std::vector<std::u16string>;

// The two builders make heap commands bound to logical id 1, the id under which the tests add
// their unit. A test steps the command one frame at a time and then reads the clips and the land
// value from the step controller that AddUnit returned.
class IdleStateSteps : public test::UnitStepTest {
 protected:
  // The delay is in milliseconds. Even with 0 the first frame only starts the delay and returns
  // false, so an idle needs at least two frames to finish.
  static std::unique_ptr<dsp::cmd::IdleInfantry> Idle(int32_t delayMs = 0) {
    auto idle = std::make_unique<dsp::cmd::IdleInfantry>();
    idle->m_LogicalID = 1;
    idle->m_DelayTime = delayMs;
    return idle;
  }
  // With stopNeeded the command stays unfinished while the unit moves; without it the change goes
  // ahead even in motion.
  static std::unique_ptr<dsp::cmd::ChangeStateInfantry> ToState(int32_t state, bool stopNeeded = false) {
    auto change = std::make_unique<dsp::cmd::ChangeStateInfantry>();
    change->m_zLogicalID = 1;
    change->m_zStateID = state;
    change->m_bStopNeeded = stopNeeded;
    return change;
  }
};

// Two ages on either side of the limit: at 9 s the flag stays and the firing clips play, at
// exactly 10 s the flag clears and the ordinary ones play, so the limit itself counts as expired.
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
    // Id 1 is used again for every case, so the unit of the case before goes first and its clips
    // and firing state do not carry over.
    dispatcher.DestroyUnitEntity(1);
    test::StepController* item = AddUnit(1, u"Rifleman");
    auto idle = Idle();
    EXPECT_FALSE(Frame(idle)) << "the delay starts";
    Unit(1).m_FireState.isFiring = true;
    // The command reads the clock one frame later than this line. With the time at t, the stamp is
    // t + 0.25 - 9, and at t + 0.25 the age is exactly 9 s; without kFrame it would be 9.25 s, and
    // the second case would no longer test the limit.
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
  // The first frame started the delay, and these three bring it to 0.75 s of the 1 s, so the idle
  // must still be silent. The fourth quarter second ends it.
  for (int frame = 0; frame < 3; ++frame) EXPECT_FALSE(Frame(idle)) << frame;
  EXPECT_TRUE(item->clips.empty());
  EXPECT_TRUE(Frame(idle)) << "1 s later";
  // One subset only: the idle clip, then the standing one after it.
  EXPECT_EQ(item->clips, (Clips{u"stop", u"idle blend", u"stand blend"}));
}

TEST_F(IdleStateSteps, AHeldPostureChannelOrAMovingSoldierMakesTheIdleDoNothing) {
  test::StepController* item = AddUnit(1, u"Rifleman");
  test::SavedStepCmd death("death", 5);
  // Another command holds channel 3, so the idle must finish without a clip instead of waiting for
  // the channel.
  Unit(1).Set(3, &death);
  auto idle = Idle();
  Frame(idle);
  EXPECT_TRUE(Frame(idle));
  // The channel is freed first, so that in the second half only the movement can keep the idle
  // from playing.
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
  // Forty quarter seconds are 10 s, with m_time left at its default: the jump neither ends nor
  // plays.
  for (int frame = 0; frame < 40; ++frame) EXPECT_FALSE(Frame(never));
  EXPECT_TRUE(item->clips.empty());
  dsp::cmd::JumpInfantry jump;
  jump.m_logicalID = 1;
  // The frames leave 0.75 s, 0.5 s and 0.25 s to the obstacle. The third is the first one within
  // the 0.3 s lead, so the jump plays there.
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
    // A subset other than 0 is set beforehand, so that the check below shows the change resetting
    // it.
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
  // This command stays pending while the next one changes the same unit. It later finishes
  // although the soldier still moves, because a state that is already reached is tested before the
  // need to stop.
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
  // The interrupted change finishes without being applied: the unit still moves and its state
  // stays 0, not 2.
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
  // The target is about 23.9 steps of 0.0125, not a whole number of them, so this equality holds
  // only because the last step ends on the target instead of passing it.
  EXPECT_FLOAT_EQ(item->pitch[0], 0.2984513f);
  EXPECT_FLOAT_EQ(item->pitch[1], 0.2984513f);
  dsp::cmd::ChangeStatePassiveAttacker again;
  again.m_zLogicalID = 1;
  again.m_zStateID = 1;
  const float up = 0.2984513f;
  // The raised pitch is written directly under key 1 as the raw bytes of a float, so the repeated
  // command finds nothing left to turn and is done in its first frame.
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
  // The controller's land value is -1 until one is set, so this shows that the plain change leaves
  // the orientation alone.
  EXPECT_EQ(item->land, -1);
}

// A sound system whose unit sources note the named parameters set on them; their state words
// are the default ones.
class DangerSound : public kv::SubsystemImpl<DangerSound>, public dsp::DisplaySound {
 public:
  static constexpr const char* kTypeName = "SoundSystem";
  struct State : dsp::SoundStateObject {
    // Calls are appended, not merged by name, so the length of the list tells how often a
    // parameter was set.
    void SetParameter(const char16_t* name, float value) override { parameters.emplace_back(name, value); }
    std::vector<std::pair<std::u16string, float>> parameters;
  };
  bool IsSoundEnabled() const override { return true; }
  int32_t CreateUnitSource(int32_t, const kv::kvString&, const kv::kvString&) override {
    // The index expression alone creates the entry with a default state. Ids only count up, so a
    // unit added again under the same logical id gets a new source with an empty parameter list.
    states[next];
    return next++;
  }
  bool IsSource(int32_t id) const override { return states.count(id) != 0; }
  void DeleteSource(int32_t id) override { states.erase(id); }
  void PlaceSource(int32_t, const crvVec3&, const crvVec3&) override {}
  void PlaySourceWork(int32_t, const char16_t*) override {}
  void SetSourceText(int32_t, const char16_t*, const kv::kvString&) override {}
  dsp::SoundStateObject* GetSoundState(int32_t id) override {
    // A lookup with find keeps an unknown id, such as -1, from creating an entry, which operator[]
    // would do.
    const auto found = states.find(id);
    return found != states.end() ? &found->second : nullptr;
  }
  int32_t next = 1;
  // Map nodes do not move, so a state pointer handed out stays valid while other sources come and
  // go, until its own source is deleted.
  std::map<int32_t, State> states;
};

class StateChange : public IdleStateSteps {
 protected:
  void SetUp() override {
    IdleStateSteps::SetUp();
    sound = new DangerSound();
    kv::SubsystemRegistry::RegisterSubsystem(sound);
    sound->SetState(kv::Subsystem::State::Active);
  }
  void TearDown() override {
    // The unit goes before the sound system is shut down; in the other order it would outlive the
    // system its source id belongs to.
    dispatcher.DestroyUnitEntity(1);
    kv::SubsystemRegistry::ShutdownSubsystem(sound);
    IdleStateSteps::TearDown();
  }
  // The scout's sound state, or null when he has no source.
  DangerSound::State* Sound() { return static_cast<DangerSound::State*>(Unit(1).GetSoundState()); }

  DangerSound* sound = nullptr;
};

// Each row runs on a new scout: set the start state, wait framesMoving frames, stop the unit, then
// expect the change to finish in the very next frame. The last row asks for -1 with a stop needed
// while moving and still ends at once, so the state's range is tested before the wait.
TEST_F(StateChange, ATableOfChangesWithTheirClipsLandOrientationDangerAndSoundState) {
  struct Case {
    const char* what;
    int32_t from;
    int32_t to;
    bool stopNeeded;
    uint32_t moveFlags;   // a unit with flags is moving
    bool source;          // the unit has a sound source
    int framesMoving;     // frames the command waits before the unit stops
    Clips clips;
    int32_t land;         // -1: none set
    float danger;         // -1: none set
    int32_t stateAfter;
  };
  const Case cases[] = {
      {"the state already shown", 1, 1, false, 0, true, 0, {}, -1, -1.0f, 1},
      {"a stop needed while moving", 0, 1, true, 0x41, true, 3, {u"trans now", u"kneel blend"}, 2, 0.5f, 1},
      {"moving without a stop needed: no transition", 0, 1, false, 0x41, true, 0, {}, 2, 0.5f, 1},
      {"a transition: its clip, then the state's blended", 0, 1, false, 0, true, 0, {u"trans now", u"kneel blend"}, 2,
       0.5f, 1},
      {"no transition: the state's clip at once", 0, 2, false, 0, true, 0, {u"prone now"}, 1, 0.2f, 2},
      {"no sound source: no danger", 0, 1, false, 0, false, 0, {u"trans now", u"kneel blend"}, 2, -1.0f, 1},
      {"a state the prototype does not have", 0, 7, false, 0, true, 0, {}, -1, -1.0f, 0},
      {"a negative state", 0, -1, true, 0x41, true, 0, {}, -1, -1.0f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dispatcher.DestroyUnitEntity(1);
    test::StepController* item = AddUnit(1, u"Scout");
    Unit(1).SetState(c.from);
    if (!c.source) Unit(1).m_soundSourceID = -1;
    if (c.moveFlags != 0) {
      Unit(1).SetMoving(true);
      Unit(1).m_Movement.MoveFlags = c.moveFlags;
    }
    // Lines logged while the unit was set up are dropped, so the count below belongs to the
    // command alone.
    log.Clear();
    auto change = ToState(c.to, c.stopNeeded);
    for (int frame = 0; frame < c.framesMoving; ++frame) EXPECT_FALSE(Frame(change)) << "frame " << frame;
    EXPECT_EQ(Unit(1).m_Animation.stateID, c.from) << "nothing changes while it waits";
    if (c.framesMoving > 0) Unit(1).SetMoving(false);
    EXPECT_TRUE(Frame(change)) << "done in the first frame it may change";
    EXPECT_EQ(Unit(1).m_Animation.stateID, c.stateAfter);
    EXPECT_EQ(item->clips, c.clips);
    EXPECT_EQ(item->land, c.land);
    // The scout has states 0 to 2. The rows asking for 7 and -1 must each log one line and change
    // nothing.
    const bool outside = c.to < 0 || c.to > 2;
    EXPECT_EQ(Logged(u"dsp::cmd::ChangeStateInfantry::Process"), outside ? 1u : 0u);
    if (DangerSound::State* state = Sound()) {
      if (c.danger < 0.0f) {
        EXPECT_TRUE(state->parameters.empty());
        // The low three bits of applied hold the state id that is heard. They are still 0 in the
        // row that starts in state 1, so placing the unit with SetState does not touch them.
        EXPECT_EQ(state->applied & 7u, 0u) << "the sound state stays";
      } else {
        ASSERT_EQ(state->parameters.size(), 1u);
        EXPECT_EQ(state->parameters[0].first, u"danger");
        EXPECT_FLOAT_EQ(state->parameters[0].second, c.danger);
        EXPECT_EQ(state->applied & 7u, static_cast<uint32_t>(c.to)) << "the new state is heard";
      }
    } else {
      // A missing sound state is accepted only in the row that took the source away.
      EXPECT_FALSE(c.source);
    }
  }
}

TEST_F(StateChange, DangerIsAWholePercentFrom20To59AndTheUpperBoundWhenTheRangeIsEmpty) {
  AddUnit(1, u"Scout");
  std::set<int32_t> percents;
  for (int change = 0; change < 400; ++change) {
    // The unit is put back to state 1 each time, because asking for the state already shown would
    // finish without drawing a danger.
    Unit(1).SetState(1);
    auto stand = ToState(0);
    ASSERT_TRUE(Frame(stand));
    const auto& parameters = Sound()->parameters;
    ASSERT_FALSE(parameters.empty());
    const float danger = parameters.back().second;
    // Adding 0.5 before the cut rounds to the nearest percent; a product just below 29 would
    // otherwise become 28.
    const int32_t percent = static_cast<int32_t>(danger * 100.0f + 0.5f);
    EXPECT_EQ(danger, static_cast<float>(percent) * 0.01f) << "r x 0.01 as a float";
    EXPECT_GE(percent, 20);
    EXPECT_LT(percent, 60);
    percents.insert(percent);
  }
  EXPECT_GT(percents.size(), 30u) << "the draws spread over the range";
  // 400 draws over 40 values give about ten of each, so both ends are expected to turn up: 20 is
  // included, and 59 is the last value below the bound of 60.
  EXPECT_EQ(*percents.begin(), 20);
  EXPECT_EQ(*percents.rbegin(), 59);
  // Lying: min_danger 60 above max_danger 20 gives max_danger.
  Unit(1).SetState(0);
  auto lie = ToState(2);
  ASSERT_TRUE(Frame(lie));
  EXPECT_FLOAT_EQ(Sound()->parameters.back().second, 0.2f);
}

}  // namespace
