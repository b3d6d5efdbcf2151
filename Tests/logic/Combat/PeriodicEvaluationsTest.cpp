// The battle's periodic updaters: weapons, the dead, idle units and the debug state saver.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "logic/Combat/EvaluationQueue.h"
#include "logic/Combat/PeriodicEvaluations.h"
#include "logic/Movement/TrafficController.h"
#include "tests/Support/TempHome.h"
#include "tests/logic/Combat/DamageFixture.h"
#include "zorez/Settings/kvEnvironmentVariables.h"

namespace combat_test {
namespace {

namespace fs = std::filesystem;

// A unit that records the game times of its weapon updates.
class RecordingUnit : public logic::Unit {
 public:
  // Expecting 200 on every call also covers the first one at time 0, where no earlier update
  // exists to measure from.
  void updateWeapons(logic::CombatState& battle, int32_t elapsed) override {
    EXPECT_EQ(elapsed, 200);
    times.push_back(battle.GetTime());
  }
  std::vector<int32_t> times;
};

class PeriodicEvaluationsTest : public DamageTest {
 protected:
  void Start() { logic::AddPeriodicEvaluations(*cs.m_evaluationQueue); }
  // The battle's updaters among the periodic evaluations, in run order.
  std::vector<std::string> RunOrder() {
    // Other periodic evaluations may share the queue, so the casts pick out just these three types
    // and leave the rest unnamed. An updater registered twice would show up twice and fail the
    // comparison.
    std::vector<std::string> names;
    for (const logic::Evaluation* e : cs.m_evaluationQueue->PeriodicInRunOrder()) {
      if (dynamic_cast<const logic::eval::UnitWeaponsUpdater*>(e)) names.push_back("weapons");
      if (dynamic_cast<const logic::eval::DeadsCollector*>(e)) names.push_back("dead");
      if (dynamic_cast<const logic::eval::IDLEUpdater*>(e)) names.push_back("idle");
    }
    return names;
  }
  // A unit standing at its traffic destination.
  logic::Unit& Standing(const logic::UnitPrototype& prototype) {
    // An idle unit is recognised by having arrived, so the destination is set to the very position
    // the unit was placed at. Registration comes first because getUnitData is asked for the entry
    // of that unit.
    logic::Unit& unit = Place(prototype, 30.0f, 30.0f);
    cs.m_trafficCtrlr->registerUnit(unit.m_unitID);
    cs.m_trafficCtrlr->getUnitData(unit.m_unitID).finalDest = unit.m_position;
    return unit;
  }
};

TEST_F(PeriodicEvaluationsTest, TheUpdatersRunFromTheStartInTheirOrderAndIntervals) {
  Start();
  EXPECT_EQ(RunOrder(), (std::vector<std::string>{"weapons", "dead", "idle"}));
  // The battle owns the unit, which joins no company (-1). It is fetched back by id, and the cast
  // gives access to the recorded times. It must be added before RunUntil, or the update at time 0
  // would miss it.
  const int32_t id = cs.AddUnit(std::make_unique<RecordingUnit>(), -1);
  auto& unit = static_cast<RecordingUnit&>(*cs.GetUnit(id));
  cs.m_evaluationQueue->RunUntil(599);
  EXPECT_EQ(unit.times, (std::vector<int32_t>{0, 200, 400}));
  // Weapons were rescheduled to 600 at 400, before the dead at 450: weapons run first at 600.
  EXPECT_EQ(RunOrder(), (std::vector<std::string>{"weapons", "dead", "idle"}));
  for (const logic::Evaluation* e : cs.m_evaluationQueue->PeriodicInRunOrder())
    if (dynamic_cast<const logic::eval::UnitWeaponsUpdater*>(e) || dynamic_cast<const logic::eval::DeadsCollector*>(e)) {
      // With intervals of 200 and 150 both fall due together: weapons after 0, 200, 400 and the
      // collector after 0, 150, 300, 450. Only the order of rescheduling then decides which goes
      // first.
      EXPECT_EQ(e->GetTime(), 600);
    }
}

TEST_F(PeriodicEvaluationsTest, AUnitAtZeroHitPointsLeavesAtTheNextCollectorRun) {
  Start();
  logic::Unit& doomed = Place(vehicle, 10.0f, 10.0f, 0.0f, 5);
  const int32_t id = doomed.m_unitID;
  // Stopping at 160 puts the collector's run at 150 behind, so the next chance to remove the unit
  // is 300. The hit points drop in between, and the checks at 299 and 300 pin the removal to that
  // run. They go by id, as the reference must not be used once the unit is gone.
  cs.m_evaluationQueue->RunUntil(160);
  doomed.m_HP = 0;
  cs.m_evaluationQueue->RunUntil(299);
  EXPECT_NE(cs.GetUnit(id), nullptr);
  cs.m_evaluationQueue->RunUntil(300);
  EXPECT_EQ(cs.GetUnit(id), nullptr);
}

TEST_F(PeriodicEvaluationsTest, OnlyIdleClassesStandingStillGetAnIdleCommandAndARestriction) {
  logic::Unit& tank = Standing(vehicle);
  logic::Unit& soldier = Standing(infantry);
  // The updater is run by hand without Start, so game time stands still and the second run below
  // meets the restrictions set by the first.
  logic::eval::IDLEUpdater idle;
  idle.Run(cs);
  const auto commands = Take<dsp::cmd::IdleBase>();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0]->m_LogicalID, soldier.m_unitID);
  const int32_t d = commands[0]->m_DelayTime;
  EXPECT_GE(d, 0);
  EXPECT_LT(d, 500);
  // Both expiry times count from the command's delay. With a delay of 120, entry 0 ends at exactly
  // 1620, while entry 3 ends somewhere from 1620 to 18619, a random wait of up to 16999 on top.
  EXPECT_GE(soldier.m_RestrictsExpirationTimes[3], d + 1500);
  EXPECT_LE(soldier.m_RestrictsExpirationTimes[3], d + 18499);
  EXPECT_EQ(soldier.m_RestrictsExpirationTimes[0], d + 1500);
  EXPECT_EQ(tank.m_RestrictsExpirationTimes[3], 0);
  idle.Run(cs);  // still restricted: nothing more
  EXPECT_TRUE(Take<dsp::cmd::IdleBase>().empty());
}

class StateSaverTest : public test::TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    m_previous = fs::current_path();
    // The saver writes to the relative path "replay/", so the working directory moves into the
    // temporary home and the folder is made there beforehand.
    fs::current_path(Home());
    fs::create_directory("replay");
  }
  void TearDown() override {
    // The variables are a process-wide singleton; the negative value keeps later tests from
    // getting a saver.
    kv::kvEnvironmentVariables::getInstance()->Set(u"save_cs_every", u"-1");
    fs::current_path(m_previous);
    TempHomeTest::TearDown();
  }
  fs::path m_previous;
};

TEST_F(StateSaverTest, SavesAtItsIntervalUnderNamesThatDoNotExistYet) {
  // The counter outlives a battle, so it is reset to make the file names predictable. The interval
  // must be set before AddPeriodicEvaluations, which decides then whether to register a saver.
  logic::eval::pvt_CombatStateSaver::SaveCounter() = 0;
  kv::kvEnvironmentVariables::getInstance()->Set(u"save_cs_every", u"5000");
  logic::CombatState cs;
  logic::AddPeriodicEvaluations(*cs.m_evaluationQueue);
  // The name holds the game time in six digits and then the counter. Occupying eq_010000_0 forces
  // the save at 10000 to step the counter to 1, while those at 0 and 5000 still use 0.
  std::ofstream("replay/eq_010000_0.bin") << "taken";
  cs.m_evaluationQueue->RunUntil(10000);
  EXPECT_TRUE(fs::file_size("replay/eq_000000_0.bin") > 0);
  EXPECT_TRUE(fs::file_size("replay/eq_005000_0.bin") > 0);
  EXPECT_TRUE(fs::file_size("replay/eq_010000_1.bin") > 0);
  EXPECT_EQ(fs::file_size("replay/eq_010000_0.bin"), 5u);  // left alone
  EXPECT_EQ(logic::eval::pvt_CombatStateSaver::SaveCounter(), 1);
}

TEST_F(StateSaverTest, NoSaverWithoutAPositiveInterval) {
  for (const char16_t* value : {u"0", u"-5"}) {
    kv::kvEnvironmentVariables::getInstance()->Set(u"save_cs_every", value);
    // A new battle for each value keeps the count from including anything registered in the
    // previous pass.
    logic::CombatState cs;
    logic::AddPeriodicEvaluations(*cs.m_evaluationQueue);
    EXPECT_EQ(cs.m_evaluationQueue->CountRegistered(logic::Evaluation::MakeTypeId(0, -10)), 0u);
  }
}

}  // namespace
}  // namespace combat_test
