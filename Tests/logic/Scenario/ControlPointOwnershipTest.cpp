// Control points at run time: the change of owner with its money, bonus, enabling counts and
// events; the income of every tick; hiding and showing; the capture display.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/Commands/ControlPointCommands.h"
#include "dsp/Commands/MissionCommands.h"
#include "logic/Scenario/GameStatistics.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/RacePrototype.h"
#include "tests/logic/Scenario/ReinforcementFixture.h"

namespace {

using scenario_test::kTanks;

// The three statistics records are made up front for ids 0 to 2, which the buyers of the tests
// then take, so a change of owner finds a record to count in. Tests call changeControlPointOwner,
// showControlPoint or TickAt and then compare the side's money, the point's resources, the
// enabling counts, the queued commands and the events.
class OwnershipTest : public scenario_test::ReinforcementTest {
 protected:
  OwnershipTest() {
    for (int32_t i = 0; i < 3; ++i) cs.m_GameStatistics->insertCombatant(i);
    Entry(kTanks);  // in the catalogue, so that the points' enabling counts reach it
  }
  // The control point of the id: owner, resources and income, enabling the tank company.
  logic::ControlPoint& Point(int32_t id, int32_t owner, float maxResource = 100.0f, float rate = 0.0f) {
    logic::ControlPoint& point = AddPoint(id, owner, maxResource, 30.0f, 40.0f);
    // AddPoint has inserted the point by now, so the rate is written both to the running point and
    // to its description.
    point.moneyPerSecond = rate;
    point.info->moneyPerSecond = rate;
    // The second name is in no catalogue on purpose: a point may list a company that doesn't
    // exist, and the owner change has to get past it.
    point.info->reinforcement = {kTanks, u"ReinfTest No Such Company"};
    return point;
  }
  // Indexed by team, not by combatant id: the tests give allies team 0 and axis team 1.
  int32_t Counter(int32_t team) { return Entry(kTanks).teamCounters[team].enableCounter; }
  // The events posted since the last call, oldest first.
  std::vector<std::unique_ptr<logic::ScEventBasic>> Events() {
    std::vector<std::unique_ptr<logic::ScEventBasic>> events;
    while (auto event = cursor.next(Tracker())) events.push_back(std::move(event));
    return events;
  }
  const logic::CombatantStatistics& Stats(int32_t id) { return *cs.m_GameStatistics->getCombatantStatistics(id); }

  logic::ScEventCursor cursor;
};

TEST_F(OwnershipTest, GivingAPointToItsOwnerQueuesNothingAndAnUnknownPointIsRefused) {
  logic::CombatantInfo& a = Buyer(allies, 0, 10.0f);
  Point(1, a.id);
  Take<dsp::CmdBase>();
  // Giving a point to its present owner counts as success though nothing happens; false is kept
  // for a point that isn't there.
  EXPECT_TRUE(Tracker().changeControlPointOwner(1, a.id));
  EXPECT_FALSE(Tracker().changeControlPointOwner(99, a.id));
  EXPECT_TRUE(Take<dsp::CmdBase>().empty());
  EXPECT_EQ(Stats(a.id).getCPLostCount(), 0);
  EXPECT_EQ(a.controlPointSet, std::set<int32_t>{1});
}

TEST_F(OwnershipTest, TheBonusIsPaidOnTheFirstCaptureOnlyToEveryMemberOfTheTeam) {
  // Under the team rule the set, income and bonus of a point go to a and b alike, though the
  // point's owner is a alone.
  PlayUnder(logic::kRuleTeamGame);
  logic::CombatantInfo& a = Buyer(allies, 0, 0.0f);
  logic::CombatantInfo& b = Buyer(allies, 0, 0.0f);
  logic::CombatantInfo& c = Buyer(axis, 1, 0.0f);
  logic::ControlPoint& point = Point(1, -1, 100.0f, 2.0f);
  point.info->primaryBonus = 500;
  ASSERT_TRUE(Tracker().changeControlPointOwner(1, a.id));
  EXPECT_EQ(a.currentMoney, 500.0f);
  EXPECT_EQ(b.currentMoney, 500.0f);
  EXPECT_EQ(c.currentMoney, 0.0f);
  for (const logic::CombatantInfo* member : {&a, &b}) {
    EXPECT_EQ(member->controlPointSet, std::set<int32_t>{1});
    EXPECT_EQ(member->moneyPerSecond, 2.0f);
    // This is what the point still has to give, 100, and leaves the bonus of 500 out.
    EXPECT_EQ(member->allMoney, 100.0f);
  }
  EXPECT_EQ(Stats(a.id).getCPCapturedCount(), 1);
  EXPECT_EQ(Stats(b.id).getCPCapturedCount(), 0) << "counted for the new owner only";
  EXPECT_EQ(point.owner, a.id);
  EXPECT_EQ(point.capturedCnt, 1);
  auto changes = Take<dsp::cmd::ChangePlayerControlPoint>();
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0]->m_pointID, 1);
  EXPECT_EQ(changes[0]->m_oldCombatantID, -1);
  EXPECT_EQ(changes[0]->m_newCombatantID, a.id);
  EXPECT_TRUE(changes[0]->m_flagTexture.empty());

  ASSERT_TRUE(Tracker().changeControlPointOwner(1, c.id));
  // The bonus hangs on the point's own capture count, which is 1 by now, not on who captures it.
  EXPECT_EQ(c.currentMoney, 0.0f) << "later captures pay nothing, even by another side";
  EXPECT_TRUE(a.controlPointSet.empty());
  EXPECT_TRUE(b.controlPointSet.empty());
  EXPECT_EQ(Stats(a.id).getCPLostCount(), 1);
  EXPECT_EQ(Stats(c.id).getCPCapturedCount(), 1);
  ASSERT_TRUE(Tracker().changeControlPointOwner(1, a.id));
  EXPECT_EQ(a.currentMoney, 500.0f);
  EXPECT_EQ(point.capturedCnt, 3);
}

TEST_F(OwnershipTest, APointOfRateTwoAndResourcesHundredPaysAFifthPerTickAndRunsDryOnce) {
  logic::CombatantInfo& a = Buyer(allies, 0, 0.0f);
  logic::ControlPoint& point = Point(1, a.id, 100.0f, 2.0f);
  // The point was created as owned, not captured, so the side's rate has to be set by hand here.
  a.moneyPerSecond = 2.0f;
  TickAt(100);
  // One tick is 0.1 s, so 2 a second gives 0.2, which moves out of the point and out of allMoney
  // into the money.
  EXPECT_FLOAT_EQ(a.currentMoney, 0.2f);
  EXPECT_FLOAT_EQ(a.allMoney, 99.8f);
  EXPECT_FLOAT_EQ(point.usedResources, 0.2f);
  int32_t dryAt = -1;
  int32_t dryEvents = 0;
  float lastGain = 0.0f;
  // Runs about 10 s past the expected end, so a second event from a dry point would be counted.
  for (int32_t time = 200; time <= 60000; time += 100) {
    const float before = a.currentMoney;
    TickAt(time);
    for (const auto& event : Events()) {
      // The kind is asserted before the static_cast, which checks nothing itself.
      ASSERT_EQ(event->kind, 3);
      const auto& dry = static_cast<const logic::ScEvent<3>&>(*event);
      EXPECT_EQ(dry.controlPointId, 1);
      EXPECT_EQ(dry.combatantId, a.id);
      EXPECT_EQ(dry.x, 30.0f);
      EXPECT_EQ(dry.y, 40.0f);
      ++dryEvents;
      dryAt = time;
      lastGain = a.currentMoney - before;
    }
  }
  EXPECT_EQ(dryEvents, 1);
  EXPECT_GE(dryAt, 50000);
  EXPECT_LE(dryAt, 50100) << "50 s at 2 a second, give or take the float sums";
  EXPECT_LT(lastGain, 0.2f) << "the last tick pays the remainder";
  // Exact in spite of some 500 float additions, because the last payment is cut to what the point
  // has left.
  EXPECT_EQ(a.currentMoney, 100.0f);
  EXPECT_EQ(point.usedResources, point.maxResource);
  EXPECT_EQ(Stats(a.id).getRaiseMoney(), 100);
  EXPECT_EQ(Stats(a.id).getSpendMoney(), 0);
}

// Each member's turn draws 0.2 from the point and pays it to both members. Two turns take 0.4 from
// the point and give 0.4 to each, so the point empties twice as fast as its rate says.
TEST_F(OwnershipTest, EachMemberOfATeamDrainsEveryTeamPointAndCreditsTheWholeTeam) {
  PlayUnder(logic::kRuleTeamGame);
  logic::CombatantInfo& a = Buyer(allies, 0, 0.0f);
  logic::CombatantInfo& b = Buyer(allies, 0, 0.0f);
  logic::ControlPoint& point = Point(1, -1, 100.0f, 2.0f);
  ASSERT_TRUE(Tracker().changeControlPointOwner(1, a.id));
  TickAt(100);
  EXPECT_FLOAT_EQ(point.usedResources, 0.4f) << "two members, two draws";
  EXPECT_FLOAT_EQ(a.currentMoney, 0.4f);
  EXPECT_FLOAT_EQ(b.currentMoney, 0.4f);
}

TEST_F(OwnershipTest, LosingTheLastPointFloorsTheMoneyAndGivesTheFractionBack) {
  logic::CombatantInfo& a = Buyer(allies, 0, 10.75f);
  logic::CombatantInfo& c = Buyer(axis, 1, 3.5f);
  logic::ControlPoint& point = Point(1, a.id, 100.0f, 2.0f);
  // Point 2 gives the other side a holding of its own, so its money is not touched by the floor
  // rule in either step below.
  Point(2, c.id);
  point.usedResources = 20.0f;
  a.allMoney = 80.0f;
  a.moneyPerSecond = 2.0f;
  ASSERT_TRUE(Tracker().changeControlPointOwner(1, c.id));
  EXPECT_EQ(a.currentMoney, 10.0f);
  // The 0.75 cut from 10.75 goes back to the point, so 20 used become 19.25 and 80.75 remain.
  EXPECT_EQ(point.usedResources, 19.25f);
  // The remainder is taken after the fraction went back: 80 - 80.75 = -0.75. The result may be
  // negative, so don't clamp it.
  EXPECT_EQ(a.allMoney, 80.0f - 80.75f);
  EXPECT_EQ(a.moneyPerSecond, 0.0f);
  EXPECT_EQ(c.currentMoney, 3.5f) << "a side that still holds points keeps its fraction";
  // 100 from point 2 plus the 80.75 that the captured point has left, not its full 100.
  EXPECT_EQ(c.allMoney, 100.0f + 80.75f);
  ASSERT_TRUE(Tracker().changeControlPointOwner(2, -1));
  EXPECT_EQ(c.currentMoney, 3.5f) << "point 1 is still its";
}

TEST_F(OwnershipTest, TheEnablingCountsFollowTheOwnerWithTheirEvents) {
  logic::CombatantInfo& a = Buyer(allies, 0, 0.0f);
  logic::CombatantInfo& c = Buyer(axis, 1, 0.0f);
  Point(1, a.id);
  Tracker().countEnabledReinforcements();
  EXPECT_EQ(Counter(0), 1);
  // Hiding lowers the count from 1 to 0 while the owner stays the same.
  Tracker().showControlPoint(1, false);
  EXPECT_EQ(Counter(0), 0) << "hiding took the point's enabling away";
  Events();

  ASSERT_TRUE(Tracker().changeControlPointOwner(1, c.id));
  // The count moves with the owner even while the point is hidden, so it goes from 0 to -1; a
  // negative count is a normal value here.
  EXPECT_EQ(Counter(0), -1);
  EXPECT_EQ(Counter(1), 1);
  auto events = Events();
  // Just the loser gets an event: the new side went from 0 to 1, and the event of kind 5 belongs
  // to a count that arrives at 0 from below.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]->kind, 6);
  EXPECT_EQ(static_cast<const logic::ScEvent<6>&>(*events[0]).combatantId, a.id);

  ASSERT_TRUE(Tracker().changeControlPointOwner(1, a.id));
  EXPECT_EQ(Counter(0), 0);
  EXPECT_EQ(Counter(1), 0);
  events = Events();
  // The old owner's event comes before the new owner's: first 1 to 0 for the loser, then -1 to 0
  // for the winner.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]->kind, 6);
  EXPECT_EQ(static_cast<const logic::ScEvent<6>&>(*events[0]).combatantId, c.id);
  EXPECT_EQ(events[1]->kind, 5) << "the new side's count came to exactly 0";
  EXPECT_EQ(static_cast<const logic::ScEvent<5>&>(*events[1]).combatantId, a.id);
}

TEST_F(OwnershipTest, HidingStopsTheIncomeAndTakesTheRemainderOutOfAllMoneyShowingResetsTheCapture) {
  logic::CombatantInfo& a = Buyer(allies, 0, 0.0f);
  logic::ControlPoint& point = Point(1, a.id, 100.0f, 2.0f);
  EXPECT_EQ(a.allMoney, 100.0f);
  point.capturedInfo = {2, 1, 0.5f};
  Tracker().showControlPoint(1, false);
  EXPECT_EQ(a.allMoney, 0.0f);
  TickAt(100);
  EXPECT_EQ(a.currentMoney, 0.0f);
  EXPECT_EQ(point.capturedInfo.percent, 0.5f) << "hiding keeps the capture";
  Tracker().showControlPoint(1, true);
  EXPECT_EQ(a.allMoney, 100.0f);
  EXPECT_EQ(point.capturedInfo.percent, 0.0f);
  EXPECT_EQ(point.capturedInfo.destCombat, a.id);
  EXPECT_EQ(point.capturedInfo.direction, 0);
  TickAt(200);
  // One tick's worth, not two: the income missed while hidden is not paid later.
  EXPECT_FLOAT_EQ(a.currentMoney, 0.2f);
  const auto shown = Take<dsp::cmd::ShowControlPoint>();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_TRUE(shown[0]->m_isHide);
  EXPECT_FALSE(shown[1]->m_isHide);
  EXPECT_EQ(shown[1]->m_combatantID, a.id);
}

TEST_F(OwnershipTest, TheCaptureDisplayTurnsOnceAndShowsBothSidesFlags) {
  auto neutral = std::make_unique<logic::RacePrototype>();
  neutral->name = u"neutral";
  neutral->flag_texture = u"flag_neutral.dds";
  logic::RegisterRacePrototype(std::move(neutral));
  auto blue = std::make_unique<logic::RacePrototype>();
  blue->name = u"OwnershipTest Blue";
  blue->flag_texture = u"flag_blue.dds";
  const int32_t blueRace = logic::RegisterRacePrototype(std::move(blue))->prototypeID;
  // Known to the tracker alone, which is enough for the display: it needs the race to find the
  // flag.
  Tracker().insertCombatant(5).raceID = blueRace;
  logic::ControlPoint& point = Point(4, -1);
  point.capturedInfo.destCombat = 5;

  Tracker().sendCaptureProgress(point, 1);
  // The direction is remembered in the point's capture state, so a repeat of the same direction
  // queues nothing. Without that each tick of a capture would send a command.
  Tracker().sendCaptureProgress(point, 1);
  auto progress = Take<dsp::cmd::ProcessControlPoint>();
  ASSERT_EQ(progress.size(), 1u);
  EXPECT_EQ(progress[0]->m_pointID, 4);
  EXPECT_EQ(progress[0]->m_oldCombatantID, -1);
  EXPECT_EQ(progress[0]->m_newCombatantID, 5);
  EXPECT_EQ(progress[0]->m_newFlagTexture, u"flag_blue.dds");
  // An owner of -1 has no race of its own; its flag comes from the race registered as neutral.
  EXPECT_EQ(progress[0]->m_oldFlagTexture, u"flag_neutral.dds");
  EXPECT_FALSE(progress[0]->m_isMinus);
  EXPECT_TRUE(progress[0]->m_bFirstRun);
  EXPECT_FLOAT_EQ(progress[0]->m_captureTime, 20.0f);
  EXPECT_EQ(point.capturedInfo.direction, 1);

  // Turning from 1 to -1 is a change of direction and is reported again.
  Tracker().sendCaptureProgress(point, -1);
  progress = Take<dsp::cmd::ProcessControlPoint>();
  ASSERT_EQ(progress.size(), 1u);
  EXPECT_TRUE(progress[0]->m_isMinus);
}

// Clone gives a new object of the same type and doesn't copy the values, so whoever calls it has
// to fill in each field. The fields are set away from their defaults first, or a real copy would
// pass as well.
TEST(ControlPointCommands, CloneMakesAFreshCommandWithTheDefaults) {
  dsp::cmd::ProcessControlPoint process;
  process.m_pointID = 3;
  process.m_bFirstRun = false;
  process.m_newFlagTexture = u"flag.dds";
  // Clone returns a bare pointer that the caller owns, so it goes straight into a unique_ptr.
  std::unique_ptr<dsp::CmdBase> copy(process.Clone());
  const auto* fresh = dynamic_cast<const dsp::cmd::ProcessControlPoint*>(copy.get());
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->m_pointID, -1);
  EXPECT_TRUE(fresh->m_bFirstRun);
  EXPECT_TRUE(fresh->m_newFlagTexture.empty());

  dsp::cmd::CreateControlPoint create;
  create.m_radius = 8.0f;
  std::unique_ptr<dsp::CmdBase> created(create.Clone());
  ASSERT_NE(dynamic_cast<const dsp::cmd::CreateControlPoint*>(created.get()), nullptr);
  EXPECT_EQ(static_cast<const dsp::cmd::CreateControlPoint&>(*created).m_radius, 0.1f);
  dsp::cmd::ChangePlayerControlPoint change;
  change.m_newCombatantID = 2;
  std::unique_ptr<dsp::CmdBase> changed(change.Clone());
  ASSERT_NE(dynamic_cast<const dsp::cmd::ChangePlayerControlPoint*>(changed.get()), nullptr);
  EXPECT_EQ(static_cast<const dsp::cmd::ChangePlayerControlPoint&>(*changed).m_newCombatantID, -1);
}

}  // namespace
