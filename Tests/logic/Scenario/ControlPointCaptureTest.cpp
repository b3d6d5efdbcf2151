// The capture step: which units count for which circle, the progress of a neutral point towards
// one side, two sides blocking each other, the owner's presence under the controversial-neutral
// rule (and the console's refusal to change it in a multiplayer game), allies as the player.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dsp/Commands/ControlPointCommands.h"
#include "dsp/Commands/GameTweakables.h"
#include "logic/Core/RuleFlags.h"
#include "logic/Game/LGameCampaign.h"
#include "logic/Game/LGameSkirmish.h"
#include "logic/Units/UnitPrototype.h"
#include "tests/Support/LogCapture.h"
#include "tests/logic/Scenario/ReinforcementFixture.h"
#include "zorez/Console/kvConsole.h"

namespace {

// Combatants 0, 1 and 2 get a team each, so whatever one of them does for another comes from the
// alliance or the rules and not from a shared team. Tests place points and units, step the clock
// with Tick and read the live capture state, the queued commands or the events.
class CaptureTest : public scenario_test::ReinforcementTest {
 protected:
  CaptureTest() {
    for (int32_t i = 0; i < 3; ++i) {
      AddCombatant();
      Tracker().insertCombatant(i).teamId = i;
    }
    // 0 and 1 are enemies; 2 is an ally of 0.
    cs.AddEnemy(0, 1);
    cs.AddEnemy(1, 0);
  }
  // The tweakables outlive the test, and some tests here switch the rule off; putting 1 back keeps
  // them from changing the outcome of the tests that run after them.
  ~CaptureTest() override { dsp::GetGameTweakables().enable_cp_controversial_neutral = 1; }

  // A unit of the combatant standing at (x, y), in a company of its own.
  logic::Unit& UnitAt(int32_t combatant, float x, float y) {
    return *cs.GetUnit(AddUnit(AddCompany(combatant), x, y));
  }
  // The next tick, 100 ms after the last.
  void Tick() { TickAt(m_time += 100); }
  // The reference is to the tracker's own state and shows new values after the next Tick; copy it
  // to compare before with after.
  const logic::CaptureInfo& Capture(int32_t point) { return Tracker().getControlPoint(point)->capturedInfo; }
  std::vector<std::unique_ptr<logic::ScEventBasic>> Events() {
    // The cursor keeps its place between calls, so each call returns just the events posted since
    // the one before.
    std::vector<std::unique_ptr<logic::ScEventBasic>> events;
    while (auto event = m_cursor.next(Tracker())) events.push_back(std::move(event));
    return events;
  }

  int32_t m_time = 0;
  logic::ScEventCursor m_cursor;
};

TEST_F(CaptureTest, AUnitWhereTwoCirclesOverlapCountsForTheLowerIdOnly) {
  // The unit at x = 12 is 2 away from both centres, 14 and 10, so distance can't decide. Point 7
  // is added first, which shows that the id counts and not the order of insertion.
  AddPoint(7, -1, 0.0f, 14.0f, 10.0f).info->radius = 5.0f;
  AddPoint(3, -1, 0.0f, 10.0f, 10.0f).info->radius = 5.0f;
  UnitAt(1, 12.0f, 10.0f);
  Tick();
  EXPECT_EQ(Tracker().getControlPoint(3)->units.at(1), 1);
  // The lookup with at() throws on a missing key, so this also asks for an entry of 0 for a side
  // whose unit was counted elsewhere.
  EXPECT_EQ(Tracker().getControlPoint(7)->units.at(1), 0);
  EXPECT_EQ(Capture(3).destCombat, 1) << "the capture starts";
  EXPECT_EQ(Capture(7).destCombat, -1);
}

TEST_F(CaptureTest, TwoHundredTicksReachJustUnderOneAndTheNextCaptures) {
  logic::ControlPoint& point = AddPoint(1, -1, 0.0f, 10.0f, 10.0f);
  point.info->radius = 5.0f;
  UnitAt(1, 10.0f, 14.0f);
  // Throws away the commands queued by the setup, so that the count of progress commands below
  // covers the ticks alone.
  Take<dsp::CmdBase>();
  Tick();
  EXPECT_EQ(Capture(1).destCombat, 1);
  EXPECT_EQ(Capture(1).percent, 0.0f) << "the first tick only starts it";
  for (int32_t i = 0; i < 200; ++i) Tick();
  // 200 steps of 0.005 make 1 on paper, but the float sum stops just short of it, so the capture
  // falls to one tick more. The exact comparison pins the way the sum is built: computing the
  // progress from elapsed time instead could move the capture by a tick.
  EXPECT_EQ(Capture(1).percent, 0.9999992f);
  EXPECT_EQ(point.owner, -1);
  const auto progress = Take<dsp::cmd::ProcessControlPoint>();
  ASSERT_EQ(progress.size(), 1u) << "the direction is reported once";
  EXPECT_FALSE(progress[0]->m_isMinus);
  EXPECT_EQ(progress[0]->m_newCombatantID, 1);
  EXPECT_EQ(progress[0]->m_captureTime, 20.0f);
  // Empties the cursor, so the events read below are those of the capturing tick alone.
  Events();

  Tick();
  EXPECT_EQ(point.owner, 1);
  // The target stays on the new owner while progress and direction go back to zero: this is the
  // idle state of an owned point.
  EXPECT_EQ(Capture(1).destCombat, 1);
  EXPECT_EQ(Capture(1).percent, 0.0f);
  EXPECT_EQ(Capture(1).direction, 0);
  const auto events = Events();
  ASSERT_FALSE(events.empty());
  const auto* captured = dynamic_cast<const logic::ScEvent<1>*>(events.back().get());
  ASSERT_NE(captured, nullptr) << "the capture is the last event, after the owner change's";
  EXPECT_EQ(captured->controlPointId, 1);
  EXPECT_EQ(captured->prevOwner, -1);
  EXPECT_EQ(captured->newOwner, 1);
  EXPECT_EQ(captured->x, 10.0f);
  EXPECT_EQ(Take<dsp::cmd::ChangePlayerControlPoint>().size(), 1u);
}

TEST_F(CaptureTest, TwoEnemySidesBlockANeutralPointAndShrinkTheProgressUnderWay) {
  AddPoint(1, -1, 0.0f, 10.0f, 10.0f).info->radius = 5.0f;
  UnitAt(0, 10.0f, 10.0f);
  // The first tick only starts the capture and the other ten add 0.005 each, which gives 0.05.
  for (int32_t i = 0; i < 11; ++i) Tick();
  EXPECT_FLOAT_EQ(Capture(1).percent, 0.05f);
  logic::Unit& enemy = UnitAt(1, 11.0f, 10.0f);
  Tick();
  EXPECT_FLOAT_EQ(Capture(1).percent, 0.045f);
  EXPECT_EQ(Capture(1).direction, -1);
  // From 0.045 at 0.005 a tick the progress is gone after about nine ticks; the other ticks show
  // that it stays idle while both sides are inside.
  for (int32_t i = 0; i < 20; ++i) Tick();
  EXPECT_EQ(Capture(1).destCombat, -1) << "back to idle";
  EXPECT_EQ(Capture(1).percent, 0.0f);
  // With both inside from the start, none begins.
  enemy.m_position = {100.0f, 100.0f, 0.0f};
  UnitAt(1, 9.0f, 10.0f);
  Tick();
  EXPECT_EQ(Capture(1).destCombat, -1);
}

// An owned point with the owner and an enemy inside.
struct ContestedCase {
  const char* name;
  uint32_t rules;
  uint8_t variable;
  int32_t destCombat;  // after two ticks
  // A capture under way stands at 0.005 after two ticks, one to start and one to add; 0 means that
  // none began.
  float percent;
};

class ContestedPointTest : public CaptureTest, public testing::WithParamInterface<ContestedCase> {};

TEST_P(ContestedPointTest, TheOwnersPresenceDecidesUnlessTheRuleMakesThePointNeutralAnyway) {
  const ContestedCase& c = GetParam();
  PlayUnder(c.rules);
  dsp::GetGameTweakables().enable_cp_controversial_neutral = c.variable;
  logic::ControlPoint& point = AddPoint(1, 0, 0.0f, 10.0f, 10.0f);
  point.info->radius = 5.0f;
  UnitAt(0, 10.0f, 10.0f);
  UnitAt(1, 11.0f, 10.0f);
  Tick();
  Tick();
  // A target of -1 here means that the point is on its way to neutral, not to the enemy; a target
  // of 0 is the owner itself, with nothing under way.
  EXPECT_EQ(Capture(1).destCombat, c.destCombat);
  EXPECT_FLOAT_EQ(Capture(1).percent, c.percent);
  EXPECT_EQ(point.owner, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ContestedPointTest,
    testing::Values(ContestedCase{"MultiplayerMakesItNeutral", logic::kRuleFlagsMultiplayer, 1, -1, 0.005f},
                    ContestedCase{"SkirmishMakesItNeutral", logic::LGameSkirmish::kRuleFlags, 1, -1, 0.005f},
                    ContestedCase{"VariableOffKeepsIt", logic::kRuleFlagsMultiplayer, 0, 0, 0.0f},
                    ContestedCase{"CampaignKeepsIt", logic::LGameCampaign::kRuleFlags, 1, 0, 0.0f}),
    [](const testing::TestParamInfo<ContestedCase>& info) { return std::string(info.param.name); });

TEST_F(CaptureTest, TheConsoleRefusesToChangeTheRuleInAMultiplayerGame) {
  dsp::GetGameTweakables();
  // The guard is installed globally and is asked before the console changes the rule. It is taken
  // out again at the end of the test; the checks between are EXPECTs, which don't leave the
  // function, so a failed one still gets there.
  dsp::SetBattleRuleChangeGuard(&logic::ScenarioTracker::refusesCaptureRuleChange);
  kv::kvConsole& console = *kv::kvConsole::getInstance();
  // The capture has to exist before the command runs, or the refusal would not be in its text.
  const test::LogCapture said(kv::kLogChannelConsole, u"test://console");
  PlayUnder(logic::kRuleFlagsMultiplayer);
  console.Execute(u"enable_cp_controversial_neutral 0");
  EXPECT_EQ(dsp::GetGameTweakables().enable_cp_controversial_neutral, 1);
  EXPECT_NE(said.Text().find(u"The enable_cp_controversial_neutral can't be changed in a multiplayer game."),
            std::u16string::npos);
  PlayUnder(logic::LGameSkirmish::kRuleFlags);
  console.Execute(u"enable_cp_controversial_neutral 0");
  EXPECT_EQ(dsp::GetGameTweakables().enable_cp_controversial_neutral, 0);
  dsp::SetBattleRuleChangeGuard(nullptr);
}

TEST_F(CaptureTest, InASingleMissionAnAllyOfThePlayerCapturesForThePlayer) {
  PlayUnder(logic::LGameBase::kDefaultRuleFlags);
  AddPoint(1, -1, 0.0f, 10.0f, 10.0f).info->radius = 5.0f;
  UnitAt(2, 10.0f, 10.0f);
  Tick();
  // The ally's unit is entered under the player, 0, and its own entry stays 0, so the two never
  // appear as two sides in the circle.
  EXPECT_EQ(Tracker().getControlPoint(1)->units.at(0), 1);
  EXPECT_EQ(Tracker().getControlPoint(1)->units.at(2), 0);
  EXPECT_EQ(Capture(1).destCombat, 0);
  // With the tick above this makes 202: one to start, 200 to come just under 1, and one to
  // capture.
  for (int32_t i = 0; i < 201; ++i) Tick();
  EXPECT_EQ(Tracker().getControlPoint(1)->owner, 0);
}

// Units that never count: by class, riding, or of the neutral side.
struct IgnoredCase {
  const char* name;
  int32_t unitClass;
  bool rides;
  bool neutralSide;
};

class IgnoredUnitTest : public CaptureTest, public testing::WithParamInterface<IgnoredCase> {};

TEST_P(IgnoredUnitTest, TakesNoPartInTheCapture) {
  const IgnoredCase& c = GetParam();
  // The unit holds a bare pointer to this local, which is gone before the fixture's units are;
  // hence the reset to null at the end of the test.
  logic::UnitPrototype prototype;
  prototype.unit_class = c.unitClass;
  AddPoint(1, -1, 0.0f, 10.0f, 10.0f).info->radius = 5.0f;
  const int32_t side = c.neutralSide ? AddCombatant(logic::Combatant::kStateNeutral) : 1;
  logic::Unit& unit = UnitAt(side, 10.0f, 10.0f);
  unit.m_pPrototype = &prototype;
  // The carrier stands at (90, 90), far outside the circle, so the rider alone could have started
  // a capture.
  if (c.rides) unit.m_transportID = UnitAt(1, 90.0f, 90.0f).m_unitID;
  Tick();
  Tick();
  EXPECT_EQ(Capture(1).destCombat, -1);
  // Loops over the keys there are instead of asking for one, as the neutral side is not inserted
  // into the tracker here and may have no entry.
  for (const auto& [key, present] : Tracker().getControlPoint(1)->units) EXPECT_EQ(present, 0) << key;
  unit.m_pPrototype = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Units, IgnoredUnitTest,
                         testing::Values(IgnoredCase{"Aircraft", 0x54, false, false},
                                         IgnoredCase{"Truck", 0x4223, false, false},
                                         IgnoredCase{"ArmouredCar", 0x44223, false, false},
                                         IgnoredCase{"Rider", 0x78101, true, false},
                                         IgnoredCase{"NeutralSide", 0x78101, false, true}),
                         [](const testing::TestParamInfo<IgnoredCase>& info) { return std::string(info.param.name); });

TEST_F(CaptureTest, AHiddenPointKeepsItsState) {
  logic::ControlPoint& point = AddPoint(1, -1, 0.0f, 10.0f, 10.0f);
  point.info->radius = 5.0f;
  UnitAt(1, 10.0f, 10.0f);
  for (int32_t i = 0; i < 5; ++i) Tick();
  // A copy, not a reference: a reference would follow the point and compare it with itself.
  const logic::CaptureInfo before = point.capturedInfo;
  // The flag is set directly, not through showControlPoint, so just the tick's treatment of a
  // hidden point is under test.
  point.isHide = true;
  for (int32_t i = 0; i < 5; ++i) Tick();
  EXPECT_EQ(point.capturedInfo.percent, before.percent);
  EXPECT_EQ(point.capturedInfo.destCombat, before.destCombat);
}

}  // namespace
