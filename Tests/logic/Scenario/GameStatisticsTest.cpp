// The battle's statistics: kills, losses and points per prototype and class, deployments of a
// bought company, the rating table read from the data tree, and the saved form.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "logic/Scenario/GameStatistics.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/UnitPrototype.h"
#include "tests/logic/Combat/CombatStateFixture.h"
#include "tests/logic/Orders/CreationFixture.h"
#include "tests/logic/Orders/ArchiveRoundTrip.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDataManager.h"

namespace {

using logic::CombatantStatistics;
using logic::SUC_INFANTRY;
using logic::SUC_TANKS;
using logic::SUC_TOTAL;

// Prototypes are registered by name and found again by later tests, so a name must keep the class
// and value given here wherever it is used.
constexpr const char16_t* kTank = u"StatsTest Tank";          // class 2, worth 150
constexpr const char16_t* kCrate = u"StatsTest Crate";        // class 0, worth 10
constexpr const char16_t* kRifleman = u"StatsTest Rifleman";  // class 1, worth 50
constexpr const char16_t* kSquad = u"StatsTest Squad";        // 5 riflemen

const logic::UnitPrototype* Prototype(const char16_t* name, int32_t statClass, float value) {
  // A name that is already registered comes back as it is and the class and value passed in are
  // ignored; a second call with other numbers would have no effect.
  if (const logic::UnitPrototype* known = logic::GetUnitPrototype(name, false)) return known;
  auto p = std::make_unique<logic::UnitPrototype>();
  p->name = p->m_baseName = name;
  p->statistic_class = statClass;
  p->value = value;
  p->radius = 1.0f;
  p->max_HP = 30;
  p->m_states.emplace_back().velocity = 2.0f;
  return logic::RegisterUnitPrototype(std::move(p));
}

// Two sides of the scenario (red and blue) and one that the scenario did not list (stranger).
class StatisticsTest : public combat_test::CombatStateTest {
 protected:
  StatisticsTest() {
    red = AddCombatant();
    blue = AddCombatant();
    stranger = AddCombatant();
    // The third side is left out on purpose, so getCombatantStatistics gives null for it.
    Stats().insertCombatant(red);
    Stats().insertCombatant(blue);
    redCompany = AddCompany(red);
    strangerCompany = AddCompany(stranger);
  }
  logic::GameStatistics& Stats() { return *cs.m_GameStatistics; }
  // Dereferences without a check, so it is for red and blue; for the stranger ask Stats() and
  // compare with null.
  const CombatantStatistics& Of(int32_t combatant) { return *Stats().getCombatantStatistics(combatant); }
  // A unit of the prototype in the company, killed by the attacker's shot.
  void Kill(int32_t company, const logic::UnitPrototype* prototype, int32_t attacker) {
    // The statistics get just the unit's id and look up company, side and prototype themselves, so
    // the unit has to exist and have its prototype before the kill is reported.
    const int32_t unitID = AddUnit(company);
    cs.GetUnit(unitID)->assignPrototype(prototype, false);
    Stats().onUnitKilled(unitID, attacker);
  }

  int32_t red = -1, blue = -1, stranger = -1, redCompany = -1, strangerCompany = -1;
};

// Class 0 stands outside the class statistics: the death is counted under the prototype's name,
// but no class entry is made, not even the total.
TEST_F(StatisticsTest, AClassZeroDeathChangesOnlyThePrototypeEntries) {
  Kill(redCompany, Prototype(kCrate, 0, 10.0f), blue);
  EXPECT_EQ(Of(red).getUnitLossesByName(kCrate), 1);
  EXPECT_EQ(Of(red).getUnitKillsByName(kCrate), 0);
  EXPECT_EQ(Of(blue).getUnitKillsByName(kCrate), 1);
  EXPECT_EQ(Of(blue).getUnitStats().at(kCrate).killWithCombatant, (std::map<int32_t, int32_t>{{red, 1}}));
  EXPECT_EQ(Of(blue).getUnitStats().at(kCrate).unitClass, 0);
  EXPECT_TRUE(Of(red).getGroupStats().empty());
  EXPECT_TRUE(Of(blue).getGroupStats().empty());
}

TEST_F(StatisticsTest, ATankWorth150GivesTheAttackerAKillAndAPointAndTheVictimALossPoint) {
  Kill(redCompany, Prototype(kTank, SUC_TANKS, 150.0f), blue);
  // Each death is entered twice, under the unit's class and under the total, with the same
  // numbers.
  for (int32_t statClass : {SUC_TANKS, SUC_TOTAL}) {
    SCOPED_TRACE(statClass);
    EXPECT_EQ(Of(blue).getKills(statClass), 1);
    EXPECT_EQ(Of(blue).getKillPoints(statClass), 1);
    EXPECT_EQ(Of(red).getLosses(statClass), 1);
    // Losses are kept as negative points: -150 / 100 truncates to -1.
    EXPECT_EQ(Of(red).getLossPoints(statClass), -1);
    const logic::UnitClassStats& entry = Of(blue).getGroupStats().at(statClass);
    EXPECT_EQ(entry.killWithCombatant, (std::map<int32_t, int32_t>{{red, 1}}));
    EXPECT_EQ(entry.killWithCombatantPoints, entry.killWithCombatant) << "a count, not points";
  }
  EXPECT_EQ(Of(blue).getKills(SUC_INFANTRY), 0) << "no entry: 0";
  EXPECT_EQ(Of(red).getKills(SUC_TANKS), 0);
  EXPECT_EQ(Of(blue).getUnitKillsByName(kTank), 1);
  EXPECT_EQ(Of(red).getUnitLossesByName(kTank), 1);
}

// The worth is summed unscaled and divided by 100 when read. Three tanks give 450 and so 4 points;
// dividing at each kill would give 1 + 1 + 1 = 3.
TEST_F(StatisticsTest, PointsAreTruncatedSumsOverTheScale) {
  for (int i = 0; i < 3; ++i) Kill(redCompany, Prototype(kTank, SUC_TANKS, 150.0f), blue);
  EXPECT_EQ(Of(blue).getKillPoints(SUC_TANKS), 4) << "450 / 100";
  Kill(redCompany, Prototype(kRifleman, SUC_INFANTRY, 50.0f), blue);
  EXPECT_EQ(Of(red).getLossPoints(SUC_INFANTRY), 0) << "-50 / 100 truncates toward zero";
  Kill(redCompany, Prototype(kRifleman, SUC_INFANTRY, 50.0f), blue);
  // The two riflemen make -100 together, so the half points that didn't show before were not lost.
  EXPECT_EQ(Of(red).getLossPoints(SUC_INFANTRY), -1);
  // Three tanks and two riflemen: -(450 + 100) = -550, which truncates to -5.
  EXPECT_EQ(Of(red).getLossPoints(SUC_TOTAL), -5) << "-550 over every class";
}

TEST_F(StatisticsTest, SidesWithoutRecordCountOnlyWhatTheRecordedSidesDid) {
  const logic::UnitPrototype* tank = Prototype(kTank, SUC_TANKS, 150.0f);
  Kill(redCompany, tank, stranger);  // an attacker the scenario does not list: the loss stays
  EXPECT_EQ(Of(red).getLosses(SUC_TANKS), 1);
  EXPECT_EQ(Stats().getCombatantStatistics(stranger), nullptr);
  // The victim's record is needed first; without it the kill is not entered for the attacker
  // either, though blue has a record.
  Kill(strangerCompany, tank, blue);  // a victim without record: nothing, not even the kill
  EXPECT_EQ(Of(blue).getKills(SUC_TOTAL), 0);
  EXPECT_EQ(Of(blue).getUnitKillsByName(kTank), 0);
  Kill(redCompany, tank, red);  // its own side's unit: a kill of its own
  EXPECT_EQ(Of(red).getKills(SUC_TANKS), 1);
  EXPECT_EQ(Of(red).getGroupStats().at(SUC_TANKS).killWithCombatant.at(red), 1);
  // An id that belongs to no unit must be ignored, not followed.
  Stats().onUnitKilled(12345, blue);  // no such unit
  // Red's two losses are the tank shot by the stranger and the one shot by red itself.
  EXPECT_EQ(Of(red).getLosses(SUC_TOTAL), 2);
}

// A bought company of five class-1 riflemen that walks in from a point next to it.
class BoughtCompanyStatistics : public creation_test::CreationTest {};

TEST_F(BoughtCompanyStatistics, ABoughtCompanyCountsEachOfItsUnitsOnce) {
  creation_test::RegisterCompany(kSquad, Prototype(kRifleman, SUC_INFANTRY, 50.0f), 5);
  Offer(kSquad, 100);
  Buyer(owner, 1000.0f);
  logic::ReinforcementPoint point;
  point.id = 7;
  point.point = {100.0f, 100.0f};
  // Puts the last purchase a full interval before time 0, so the point can be used at once.
  point.lastBuyTime = -logic::ScenarioTracker::kPointReuseInterval;
  Tracker().insertReinforcementPoint(owner, point);
  // The target is 10 away from the reinforcement point, a short walk in.
  Purchase(owner, kSquad, 110.0f, 100.0f)->Apply(cs);
  cs.m_evaluationQueue->RunUntil(1001);
  // Stops here if the company didn't arrive, as the counts below would then say nothing about
  // deployments.
  ASSERT_EQ(CompaniesOf(owner).size(), 1u);
  const CombatantStatistics& bought = *cs.m_GameStatistics->getCombatantStatistics(owner);
  // Five, not one: the deployment is counted per unit, and not again when the company walks in.
  EXPECT_EQ(bought.getDeploys(SUC_INFANTRY), 5);
  EXPECT_EQ(bought.getDeploys(SUC_TOTAL), 5);
  EXPECT_EQ(bought.getUnitDeploysByName(kRifleman), 5);
  EXPECT_EQ(cs.m_GameStatistics->getCombatantStatistics(other)->getDeploys(SUC_TOTAL), 0);
}

TEST_F(StatisticsTest, AnUnknownPrototypeNameDeploysNothingAndAKnownOneCountsOnce) {
  // Called for the registration alone, as the deployment below finds the prototype by its name.
  Prototype(kTank, SUC_TANKS, 150.0f);
  Stats().onUnitDeployed(u"StatsTest Nothing", red);
  EXPECT_TRUE(Of(red).getUnitStats().empty()) << "no placeholder prototype";
  Stats().onUnitDeployed(kTank, red);
  // A side without a record is skipped; red's counts below still stand at 1.
  Stats().onUnitDeployed(kTank, stranger);
  EXPECT_EQ(Of(red).getDeploys(SUC_TANKS), 1);
  EXPECT_EQ(Of(red).getDeploys(SUC_TOTAL), 1);
  EXPECT_EQ(Of(red).getUnitDeploysByName(kTank), 1);
}

// A data tree with a scenario of two combatants and a rating table whose id 1 is there twice.
class RatingTableTest : public testing::Test {
 protected:
  RatingTableTest() {
    // Makes this manager the one that the statistics find. The destructor clears the pointer in
    // its body, before the member itself is destroyed, so no later test meets a dead manager.
    m_data.SetInstance(&m_data);
    EXPECT_TRUE(m_data.Initialize());
    m_data.SetResourceReader([](const kv::kvString& path, std::string& bytes) {
      // Any other path is refused, so the test depends on no file on disk.
      if (path.ToUtf8() != "game/main.xml") return false;
      // The ratings stand outside the scenarios, id 1 has two rows and id 3 has no points; the
      // combatant ids 0 and 3 leave a gap, so a record can't be mistaken for a position in the
      // list.
      bytes =
          "<root><preferences><campaigns><unitstat><mission_ratings>"
          "<rating id=\"1\" points=\"300\"/><rating id=\"2\" points=\"200\"/><rating id=\"1\" points=\"999\"/>"
          "<rating id=\"3\"/>"
          "</mission_ratings></unitstat></campaigns></preferences>"
          "<scenario name=\"rated\"><combat><combatants><item id=\"0\"/><item id=\"3\"/></combatants></combat></scenario>"
          "<scenario name=\"empty\"/></root>";
      return true;
    });
    EXPECT_TRUE(m_data.LoadRoot(u"game/main.xml"));
  }
  ~RatingTableTest() override { m_data.SetInstance(nullptr); }
  int32_t NodeOf(const char16_t* path) {
    kv::kvDMNode* node = m_data.GetNode(path);
    EXPECT_NE(node, nullptr) << kv::kvString(path).ToUtf8();
    // A missing path is reported as a failure and gives -1, so the test goes on without following
    // a null node.
    return node != nullptr ? node->GetNodeId() : -1;
  }

  kv::kvDataManager m_data;
  logic::GameStatistics stats;
};

TEST_F(RatingTableTest, TheScenarioGivesTheRecordsAndTheFirstRowOfAnIdItsPoints) {
  stats.Initialize(NodeOf(u"scenario[@name='rated']"));
  EXPECT_NE(stats.getCombatantStatistics(0), nullptr);
  EXPECT_EQ(stats.getCombatantStatistics(3)->getCombatantID(), 3);
  EXPECT_EQ(stats.getCombatantStatistics(3)->getOwner(), &stats);
  EXPECT_EQ(stats.getCombatantStatistics(1), nullptr);
  EXPECT_EQ(stats.getMissionRatingPoints(), 0) << "no rating set yet";
  // Rating 1 takes 300 from its first row, not 999 from the later one. Rating 3 has a row without
  // points and 4 has no row at all; both give 0.
  const struct {
    int32_t rating, points;
  } cases[] = {{1, 300}, {2, 200}, {3, 0}, {4, 0}};
  for (const auto& c : cases) {
    stats.setMissionRating(c.rating);
    EXPECT_EQ(stats.getMissionRatingPoints(), c.points) << "rating " << c.rating;
  }
}

TEST_F(RatingTableTest, AScenarioWithoutCombatantsOrAnUnknownNodeHasNoRecords) {
  stats.Initialize(NodeOf(u"scenario[@name='empty']"));
  EXPECT_EQ(stats.getCombatantStatistics(0), nullptr);
  logic::GameStatistics unknown;
  // Far above the ids of so small a tree, so it names no node.
  unknown.Initialize(NodeOf(u"scenario[@name='rated']") + 1000);
  unknown.setMissionRating(1);
  EXPECT_EQ(unknown.getCombatantStatistics(0), nullptr);
  // Rating 1 is worth 300 in the data, so 0 shows that the table is not read at all when the
  // scenario node isn't found.
  EXPECT_EQ(unknown.getMissionRatingPoints(), 0) << "no table either";
}

using order_test::Load;
using order_test::Save;

TEST_F(StatisticsTest, ASaveKeepsEverythingButTheScenarioName) {
  // Everything saved here gets a value other than its default, so a field dropped by the save or
  // the load would show.
  Kill(redCompany, Prototype(kTank, SUC_TANKS, 150.0f), blue);
  Kill(redCompany, Prototype(kCrate, 0, 10.0f), blue);
  Stats().onUnitDeployed(kTank, red);
  Stats().addControlPointsCaptured(blue, 2);
  Stats().addControlPointsLost(red, 1);
  Stats().setMoney(blue, 1500, 700);
  Stats().setStatFlags(blue, CombatantStatistics::kVictory | CombatantStatistics::kFinished);
  Stats().setMissionRating(2);
  Stats().setControlPointCount(4);
  Stats().setLastCRC(0xDEADBEEFu);
  Stats().setCRCFail();
  Stats().setScenarioName(u"Bridge");
  const order_test::Bytes bytes = Save(Stats());

  logic::GameStatistics loaded;
  // This record isn't in the bytes, so finding it afterwards would mean that the load adds to the
  // old contents instead of replacing them.
  loaded.insertCombatant(9);  // emptied by the load
  ASSERT_TRUE(Load(bytes, loaded));
  // Saving again and comparing the bytes covers the saved fields that are not checked one by one
  // below. It holds although the loaded object has no scenario name, so the name is not part of
  // the bytes.
  EXPECT_EQ(Save(loaded), bytes);
  EXPECT_TRUE(loaded.getScenarioName().empty());
  EXPECT_EQ(loaded.getCombatantStatistics(9), nullptr);
  EXPECT_EQ(loaded.getMissionRating(), 2);
  EXPECT_EQ(loaded.getControlPointCount(), 4);
  EXPECT_EQ(loaded.getLastCRC(), 0xDEADBEEFu);
  EXPECT_TRUE(loaded.isCRCFail());
  const CombatantStatistics& winner = *loaded.getCombatantStatistics(blue);
  // The back pointer has to lead to the object loaded into; one still set to the saved object
  // would dangle once that is gone.
  EXPECT_EQ(winner.getOwner(), &loaded);
  EXPECT_EQ(winner.getKillPoints(SUC_TANKS), 1);
  EXPECT_EQ(winner.getUnitKillsByName(kCrate), 1);
  EXPECT_EQ(winner.getCPCapturedCount(), 2);
  EXPECT_EQ(winner.getRaiseMoney(), 1500);
  EXPECT_EQ(winner.getSpendMoney(), 700);
  EXPECT_TRUE(winner.isVictory() && winner.isFinished());
  EXPECT_FALSE(winner.isSurrender() || winner.isGameAborted());
  // The tank's -150 gives -1; the crate is of class 0 and adds nothing to the total.
  EXPECT_EQ(loaded.getCombatantStatistics(red)->getLossPoints(SUC_TOTAL), -1);
  EXPECT_EQ(loaded.getCombatantStatistics(red)->getUnitDeploysByName(kTank), 1);
  EXPECT_EQ(loaded.getCombatantStatistics(red)->getCPLostCount(), 1);
}

TEST_F(StatisticsTest, ATruncatedSaveFailsTheLoad) {
  Kill(redCompany, Prototype(kTank, SUC_TANKS, 150.0f), blue);
  order_test::Bytes bytes = Save(Stats());
  // Half the bytes end the data before all of it is read, and the load has to report that. What
  // the object holds after a failed load is not checked, so don't rely on it.
  bytes.resize(bytes.size() / 2);
  logic::GameStatistics loaded;
  EXPECT_FALSE(Load(bytes, loaded));
}

}  // namespace
