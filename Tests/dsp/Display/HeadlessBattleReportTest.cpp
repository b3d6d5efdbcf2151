// The headless stand-in of the display reports the battle's course from the display commands the
// logic pushes: log lines per unit, company, reinforcement and outcome, terminal lines per
// destroyed company and outcome, and each side's living units every 10 seconds; a company boarding,
// unloading and occupying a house, and a computer group taking an action, in both.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "dsp/Commands/ComputerOpponentCommands.h"
#include "dsp/Commands/FortificationCommands.h"
#include "dsp/Commands/GUI_ShowGameStatusDialog.h"
#include "dsp/Commands/MapEntityCommands.h"
#include "dsp/Commands/ReinforcementCommands.h"
#include "dsp/Commands/TransportCommands.h"
#include "dsp/Commands/UnitCommands.h"
#include "dsp/Display/HeadlessBattleReport.h"
#include "tests/Support/LogCapture.h"

namespace {

std::unique_ptr<dsp::cmd::Create> Created(int32_t unit, int32_t company, int32_t side) {
  auto create = std::make_unique<dsp::cmd::Create>();
  create->m_zLogicalID = unit;
  create->m_zLogicalCompanyID = company;
  create->m_zLogicalCombatantID = side;
  return create;
}

// A destruction the logic queued at the battle's game time in ms (-1: no battle ran).
std::unique_ptr<dsp::cmd::DestroyBase> Destroyed(int32_t unit, int32_t battleTimeMs = -1) {
  auto destroy = std::make_unique<dsp::cmd::DestroyBase>();
  destroy->m_zLogicalID = unit;
  destroy->m_queuedAtBattleTime = battleTimeMs;
  return destroy;
}

class HeadlessBattleReportTest : public ::testing::Test {
 protected:
  HeadlessBattleReportTest() : m_report([this](const std::string& line) { m_shown.push_back(line); }) {}
  // Units 1 and 2 in company 10 and unit 3 in company 11 of side 0; units 4 and 5 in company 20 of side 1.
  void SetUp() override {
    for (const auto& [unit, company, side] : {std::tuple{1, 10, 0}, {2, 10, 0}, {3, 11, 0}, {4, 20, 1}, {5, 20, 1}})
      m_report.Observe(*Created(unit, company, side));
  }
  std::vector<std::string> m_shown;
  dsp::HeadlessBattleReport m_report;
};

TEST_F(HeadlessBattleReportTest, DestroyedUnitsAreLoggedAndALostCompanyIsShownWithWhatItsSideHasLeft) {
  test::LogCapture log;
  m_report.Observe(*Destroyed(1, 12345));
  EXPECT_TRUE(m_shown.empty()) << "company 10 still has a unit";
  m_report.Observe(*Destroyed(1));  // twice, or never created: nothing more
  m_report.Observe(*Destroyed(99));
  auto vanished = std::make_unique<dsp::cmd::Disappear>();
  vanished->m_listDisappearingUnits = {2, 4};
  vanished->m_queuedAtBattleTime = 61050;
  m_report.Observe(*vanished);
  auto building = std::make_unique<dsp::cmd::DestroyMapEntity>();
  building->m_zLogicalID = 5;  // a map entity's destruction is no unit's
  m_report.Observe(*building);

  EXPECT_EQ(log.Lines(), (std::vector<std::u16string>{u"Battle: [12.3 s] unit 1 of company 10 (side 0) destroyed",
                                                      u"Battle: [61.0 s] unit 2 of company 10 (side 0) destroyed",
                                                      u"Battle: [61.0 s] company 10 of side 0 destroyed",
                                                      u"Battle: [61.0 s] unit 4 of company 20 (side 1) destroyed"}));
  EXPECT_EQ(m_shown, std::vector<std::string>{"[61.0 s] company 10 of side 0 destroyed (side 0 has 1 units left)\n"});
}

TEST_F(HeadlessBattleReportTest, EachSidesLivingUnitsAreShownEveryTenSeconds) {
  for (const float now : {100.0f, 105.0f, 109.9f}) m_report.Tick(now);
  EXPECT_TRUE(m_shown.empty()) << "the first tick starts the count";
  m_report.Tick(110.0f);
  m_report.Observe(*Destroyed(4));
  m_report.Tick(115.0f);
  m_report.Tick(120.5f);
  EXPECT_EQ(m_shown, (std::vector<std::string>{"living units: side 0 3, side 1 2\n",
                                               "living units: side 0 3, side 1 1\n"}));
  m_report.Reset();
  m_report.Tick(200.0f);
  m_report.Tick(300.0f);
  EXPECT_EQ(m_shown.size(), 2u) << "no battle, no count";
}

TEST_F(HeadlessBattleReportTest, ReinforcementsAndTheOutcomeAreLoggedAndTheOutcomeShown) {
  test::LogCapture log;
  auto arrival = std::make_unique<dsp::cmd::CallReinforcement>();
  arrival->m_combatantID = 1;
  arrival->m_point[0] = 120.4f;
  arrival->m_point[1] = 80.6f;
  arrival->m_queuedAtBattleTime = 40000;
  m_report.Observe(*arrival);
  // Every combatant gets its result, the neutral one of every battle too: that one is no side.
  for (const auto& [side, race, victory] :
       {std::tuple{0, u"allies", false}, {1, u"axis", true}, {2, u"neutral", false}}) {
    auto outcome = std::make_unique<dsp::cmd::GUI_ShowGameStatusDialog>();
    outcome->combatantID = side;
    outcome->raceName = race;
    outcome->isVictory = victory;
    outcome->gameTime = 61500;
    outcome->m_queuedAtBattleTime = 61600;  // the outcome's own time counts
    m_report.Observe(*outcome);
  }
  EXPECT_EQ(log.Lines(),
            (std::vector<std::u16string>{u"Battle: [40.0 s] reinforcements of side 1 arrive at (120, 81)",
                                         u"Battle: [61.5 s] side 0 lost", u"Battle: [61.5 s] side 1 won"}));
  EXPECT_EQ(m_shown, (std::vector<std::string>{"[61.5 s] side 0 lost\n", "[61.5 s] side 1 won\n"}));
}

// A company's first soldier in a vehicle and its last one out give one line each; a gun on the tow
// bar is towed; a house occupied names its company; unknown units and rides never begun say nothing.
TEST_F(HeadlessBattleReportTest, ACompanyBoardingUnloadingAndOccupyingAHouseIsLoggedAndShownWithItsTime) {
  m_report.Observe(*Created(6, 30, 1));  // a truck of side 1
  m_report.Observe(*Created(7, 31, 1));  // a gun of side 1
  auto board = [&](int32_t passenger, int32_t vehicle, bool inside, int32_t timeMs) {
    auto loading = std::make_unique<dsp::cmd::TransportLoading>();
    loading->m_nTrailedLogicalUnitID = passenger;
    loading->m_nTransportLogicalUnitID = vehicle;
    loading->m_bEntryPassenger = inside;
    loading->m_queuedAtBattleTime = timeMs;
    m_report.Observe(*loading);
  };
  auto leave = [&](int32_t passenger, int32_t vehicle, int32_t timeMs) {
    auto leaving = std::make_unique<dsp::cmd::TransportLeaving>();
    leaving->m_nTrailedLogicalUnitID = passenger;
    leaving->m_nTransportLogicalUnitID = vehicle;
    leaving->m_queuedAtBattleTime = timeMs;
    m_report.Observe(*leaving);
  };
  test::LogCapture log;
  board(4, 6, true, 5000);
  board(5, 6, true, 5200);
  board(4, 6, true, 5300);   // the same ride again
  board(99, 6, true, 5400);  // no such unit
  board(7, 6, false, 6000);
  leave(4, 6, 20000);
  leave(3, 6, 20050);  // never aboard
  leave(5, 6, 20100);
  leave(7, 6, 21000);
  auto house = std::make_unique<dsp::cmd::UpdateFortState>();
  house->m_bOccupied = true;
  house->m_CompanyID = 20;
  house->m_nMELogicID = 400;
  house->m_queuedAtBattleTime = 25000;
  m_report.Observe(*house);
  m_report.Observe(*house);    // its state shown again: no new moment
  house->m_bOccupied = false;  // left: no moment
  m_report.Observe(*house);
  house->m_bOccupied = true;  // occupied anew
  house->m_queuedAtBattleTime = 30000;
  m_report.Observe(*house);

  const std::vector<std::string> moments = {"[5.0 s] company 20 of side 1 boards vehicle 6",
                                            "[6.0 s] company 31 of side 1 is towed by vehicle 6",
                                            "[20.1 s] company 20 of side 1 unloads from vehicle 6",
                                            "[21.0 s] company 31 of side 1 is unhooked from vehicle 6",
                                            "[25.0 s] company 20 of side 1 occupies house 400",
                                            "[30.0 s] company 20 of side 1 occupies house 400"};
  std::vector<std::u16string> logged;
  std::vector<std::string> shown;
  for (const std::string& moment : moments) {
    logged.push_back(u"Battle: " + std::u16string(moment.begin(), moment.end()));
    shown.push_back(moment + "\n");
  }
  EXPECT_EQ(log.Lines(), logged);
  EXPECT_EQ(m_shown, shown);
}

// A computer group's action names its side, companies and what it does, with its time; the same
// action of the same group again (a guard runs every step) says nothing, another one does.
TEST_F(HeadlessBattleReportTest, AComputerGroupTakingAnActionIsLoggedAndShownOnceWithItsTime) {
  using Report = dsp::cmd::ComputerGroupAction;
  auto act = [&](int32_t side, std::vector<int32_t> companies, int32_t kind, int32_t target, float x, float y,
                 int32_t timeMs) {
    Report report;
    report.m_combatantID = side;
    report.m_companies = std::move(companies);
    report.m_kind = kind;
    report.m_target = target;
    report.m_point[0] = x;
    report.m_point[1] = y;
    report.m_queuedAtBattleTime = timeMs;
    m_report.Observe(report);
  };
  test::LogCapture log;
  act(0, {10, 11}, Report::kMove, -1, 32.0f, 31.6f, 800);
  act(1, {20}, Report::kGuardZone, 0, -10000.0f, -10000.0f, 1000);
  act(1, {20}, Report::kGuardZone, 0, -10000.0f, -10000.0f, 1200);  // the same guard again
  act(1, {20}, Report::kAttack, 10, -10000.0f, -10000.0f, 8400);
  act(1, {20}, Report::kAttack, 11, -10000.0f, -10000.0f, 9000);
  act(0, {10, 11}, Report::kMove, -1, 32.0f, 31.6f, 9500);  // the group's last action said: nothing
  act(0, {10}, Report::kStop, -1, -10000.0f, -10000.0f, 9600);
  act(0, {10}, 99, -1, -10000.0f, -10000.0f, 9700);  // a kind out of range

  const std::vector<std::string> moments = {
      "[0.8 s] computer group of side 0 (companies 10, 11) takes an action: move to (32, 32)",
      "[1.0 s] computer group of side 1 (company 20) takes an action: guard zone 0",
      "[8.4 s] computer group of side 1 (company 20) takes an action: attack company 10",
      "[9.0 s] computer group of side 1 (company 20) takes an action: attack company 11",
      "[9.6 s] computer group of side 0 (company 10) takes an action: stop",
      "[9.7 s] computer group of side 0 (company 10) takes an action: action"};
  std::vector<std::u16string> logged;
  std::vector<std::string> shown;
  for (const std::string& moment : moments) {
    logged.push_back(u"Battle: " + std::u16string(moment.begin(), moment.end()));
    shown.push_back(moment + "\n");
  }
  EXPECT_EQ(log.Lines(), logged);
  EXPECT_EQ(m_shown, shown);
}

}  // namespace
