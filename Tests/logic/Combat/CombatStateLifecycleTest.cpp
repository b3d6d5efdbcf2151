// The combat state's construction, start, end of game and destruction.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dsp/Commands/GUI_ShowGameStatusDialog.h"
#include "logic/Combat/EvaluationQueue.h"
#include "logic/Combat/Map.h"
#include "logic/Combat/PeriodicEvaluations.h"
#include "logic/Fortification/LFortificationManager.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Movement/Grid.h"
#include "logic/Movement/MovementReviewer.h"
#include "logic/Movement/RoadsMap.h"
#include "logic/Movement/TrafficController.h"
#include "logic/Scenario/GameStatistics.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "logic/Tactics/StateController.h"
#include "logic/Units/UnitsIntersections.h"
#include "logic/Tactics/Tactics.h"
#include "logic/Tactics/TargetingTable.h"
#include "tests/Support/LogCapture.h"
#include "tests/logic/Combat/CombatStateFixture.h"

namespace {

using combat_test::CombatStateTest;
using Dialogs = std::vector<std::unique_ptr<dsp::cmd::GUI_ShowGameStatusDialog>>;

// A race of the store, registered on first use (race prototypes are not read from data here).
const logic::RacePrototype* AlliesRace() {
  // An unknown name is answered with the dummy prototype, so the check compares with that, not
  // with null. Once registered, the prototype is found by later calls, so tests can compare ids
  // through repeated calls.
  if (const logic::RacePrototype* held = logic::GetRacePrototype(u"testrace_allies");
      held != logic::GetDummyRacePrototype())
    return held;
  auto race = std::make_unique<logic::RacePrototype>();
  race->name = u"testrace_allies";
  return logic::RegisterRacePrototype(std::move(race));
}

TEST(CombatStateLife, IsTheCurrentStateFromItsConstructionToItsDestruction) {
  EXPECT_EQ(logic::GetCurrentCombatState(), nullptr);
  {
    // The inner scope ends the state's life before the last check, which must see the current
    // state back at null.
    logic::CombatState state;
    EXPECT_EQ(logic::GetCurrentCombatState(), &state);
    // Counts can't be negative, so a sum of 0 means that all four tables are empty.
    EXPECT_EQ(state.m_units.Count() + state.m_companies.Count() + state.m_groups.Count() + state.m_combatants.Count(), 0);
    EXPECT_EQ(state.m_nextUnitID, 0);
    EXPECT_EQ(state.m_nextCompanyID, 1000);
    EXPECT_EQ(state.m_scenarioNodeId, -1);
    EXPECT_EQ(state.GetTime(), 0);
    EXPECT_FALSE(state.m_isEndGame);
  }
  EXPECT_EQ(logic::GetCurrentCombatState(), nullptr);
}

// A unit that checks, while it is deleted, what the state's destruction must still hold.
class WatchedUnit : public logic::Unit {
 public:
  explicit WatchedUnit(std::vector<std::string>& journal) : m_journal(journal) {}
  ~WatchedUnit() override {
    logic::CombatState* state = logic::GetCurrentCombatState();
    // The lookup goes through the current state and the company id that AddUnit stored. It
    // therefore needs both the state's registration and its company table to be intact while units
    // are being deleted.
    m_journal.push_back(state != nullptr && state->GetCompany(m_companyID) != nullptr ? "company alive" : "company gone");
  }

 private:
  std::vector<std::string>& m_journal;
};

TEST(CombatStateLife, DestructionDeletesTheUnitsWhileItsCompaniesAndItselfAreStillThere) {
  // The journal is declared outside the state's scope because the units write to it from their
  // destructors, while the state is going away.
  std::vector<std::string> journal;
  {
    logic::CombatState state;
    const int32_t side = state.AddCombatant(std::make_unique<logic::Combatant>());
    const int32_t company = state.AddCompany(std::make_unique<logic::Company>(), side, -1);
    state.AddUnit(std::make_unique<WatchedUnit>(journal), company);
    state.AddUnit(std::make_unique<WatchedUnit>(journal), company);
    state.AddGroup(std::make_unique<logic::Group>(), -1);
  }
  // Two entries for two units: each was deleted once, and each still found its company.
  EXPECT_EQ(journal, (std::vector<std::string>{"company alive", "company alive"}));
}

TEST_F(CombatStateTest, StartPreparesTheComponentsFromTheMapAndTheScenario) {
  Map map;
  map.m_width = 101;
  map.m_height = 50;
  map.m_segments.resize(3);
  cs.m_pMap = &map;
  cs.m_scenarioNodeId = 42;
  cs.Start();
  // The sizes fit cells of 5 with a partial cell rounded up: 101 / 5 = 20.2 gives 21, and 50 / 5
  // gives exactly 10.
  EXPECT_EQ(cs.m_grid->GetCellsX(), 21);
  EXPECT_EQ(cs.m_grid->GetCellsY(), 10);
  EXPECT_EQ(cs.m_grid->GetObstacleSegmentCount(), 7u);  // the map's three and the border's four
  // Compared by address: the state points at the grid's own table and holds no copy of it.
  EXPECT_EQ(cs.m_pSegmentCells, &cs.m_grid->GetSegmentCells());
  EXPECT_TRUE(cs.m_roadsMap->m_RoadPoints.empty()) << "no scenario data: no roads";
  EXPECT_EQ(cs.m_stateController->GetCellsX(), 21);
  EXPECT_EQ(cs.m_stateController->GetCellsY(), 10);
  EXPECT_FALSE(cs.m_scenarioTracker->isEndGame());
  EXPECT_TRUE(cs.m_MovementReviewer->IsStarted());
  EXPECT_TRUE(cs.m_pTargetingTable->IsLoaded());
  EXPECT_EQ(cs.m_GameStatistics->getCombatantStatistics(0), nullptr) << "no scenario data: no statistics records";
  // The periodic evaluations added when the state was made (the state controller's, key (0, -3);
  // the tactics layer's, key (5, -1); the traffic controller's, the movement reviewer's and the
  // line-of-fire cache's, key (0, -1)), then the fortification manager's (key (0, -1)) and the
  // battle's updaters of weapons, the dead and idle units (no debug saver without
  // "save_cs_every"), all at the next moment in that order. The scenario tracker starts only for
  // a scenario node the data tree knows: none here.
  EXPECT_EQ(cs.m_evaluationQueue->CountRegistered(logic::Evaluation::MakeTypeId(0, -1)), 4u);
  EXPECT_EQ(cs.m_evaluationQueue->CountRegistered(logic::Evaluation::MakeTypeId(0, -3)), 1u);
  // Nine in all: five from the state's construction, the fortification manager's, and the three
  // updaters added at the start.
  const auto periodic = cs.m_evaluationQueue->PeriodicInRunOrder();
  ASSERT_EQ(periodic.size(), 9u);
  EXPECT_NE(dynamic_cast<const logic::eval::Repeater<logic::StateController>*>(periodic[0]), nullptr);
  EXPECT_NE(dynamic_cast<const logic::eval::Repeater<logic::Tactics>*>(periodic[1]), nullptr);
  // 327679 is 5 * 65536 - 1, the key (5, -1) with its negative part added rather than masked, so
  // the upper half reads 4 and not 5.
  EXPECT_EQ(periodic[1]->GetObjectID(), 327679u);
  EXPECT_NE(dynamic_cast<const logic::eval::Repeater<logic::TrafficController>*>(periodic[2]), nullptr);
  EXPECT_NE(dynamic_cast<const logic::eval::Repeater<logic::MovementReviewer>*>(periodic[3]), nullptr);
  EXPECT_NE(dynamic_cast<const logic::eval::Repeater<logic::UnitsIntersections>*>(periodic[4]), nullptr);
  EXPECT_NE(dynamic_cast<const logic::eval::Repeater<logic::LFortificationManager>*>(periodic[5]), nullptr);
  EXPECT_NE(dynamic_cast<const logic::eval::UnitWeaponsUpdater*>(periodic[6]), nullptr);
  EXPECT_NE(dynamic_cast<const logic::eval::DeadsCollector*>(periodic[7]), nullptr);
  EXPECT_NE(dynamic_cast<const logic::eval::IDLEUpdater*>(periodic[8]), nullptr);
  // With equal times the order checked above can't come from the time; it has to come from the
  // order of registration and the keys.
  for (const auto* evaluation : periodic) EXPECT_EQ(evaluation->GetTime(), 0);
}

TEST_F(CombatStateTest, StartWithoutAMapLogsAndGoesOn) {
  // The capture has to exist before Start, since both expected lines are logged during that call.
  test::LogCapture log;
  cs.Start();
  EXPECT_EQ(cs.m_grid->GetCell(0, 0), nullptr);  // still the grid without cells
  EXPECT_TRUE(cs.m_MovementReviewer->IsStarted());
  // This state has no preferences, so the targeting table reports its missing data as well.
  ASSERT_EQ(log.Lines().size(), 2u);
  // Only the beginning of the first line is matched. Its place before the targeting line shows
  // that the missing map is noticed first and the start then continues to the later components.
  EXPECT_NE(log.Lines()[0].find(u"ERROR: CombatState::Start"), std::u16string::npos);
  EXPECT_EQ(log.Lines()[1], u"ERROR: targeting.xml not found");
}

// Four sides: the reference R, its ally B, A who counts R as an enemy, and the neutral N, who
// counts nobody as an enemy. R counts A as an enemy too.
class EndGameTest : public CombatStateTest {
 protected:
  // Combatants take the smallest free id, so R, B, A and N become 0, 1, 2 and 3. The tests rely on
  // this when they use a dialog's index as the combatant's id.
  EndGameTest() {
    R = AddCombatant();
    B = AddCombatant();
    A = AddCombatant();
    N = AddCombatant(logic::Combatant::kStateNeutral);
    // AddEnemy enters the second id in the first combatant's set, so each direction of the enmity
    // gets a call of its own.
    cs.AddEnemy(A, R);
    cs.AddEnemy(R, A);
    // Only R gets a race; the others keep the dummy, which the dialogs report as race id -1.
    cs.GetCombatant(R)->SetRace(AlliesRace());
    cs.m_scenarioTracker->giveMedal(u"medal_courage");
    for (int32_t id : {R, B, A, N}) cs.m_GameStatistics->insertCombatant(id);
  }
  // The end-of-battle bits the statistics hold for the combatant.
  int32_t Flags(int32_t combatantID) const {
    const logic::CombatantStatistics* record = cs.m_GameStatistics->getCombatantStatistics(combatantID);
    // The -1 for a missing record has every bit set. It fails a comparison with an exact value and
    // a test that a bit is clear, but it would pass a test that a bit is set.
    return record != nullptr ? record->getStatFlags() : -1;
  }
  int32_t R = -1, B = -1, A = -1, N = -1;
};

TEST_F(EndGameTest, TheReferenceAndEveryoneWhoIsNotItsEnemyShareItsResult) {
  logic::GameClient client;
  // The phase decides between a finished and an aborted game, so it must be Running for the
  // finished results expected below.
  client.SetState(logic::ClientPhase::Running);
  for (bool victory : {true, false}) {
    // EndGame does nothing while this flag is set, so the second pass needs it cleared to produce
    // dialogs again.
    cs.m_isEndGame = false;
    // Of the three flags after the result only the middle one is false, and the dialogs must show
    // statistics and survival set but surrender clear.
    cs.EndGame(R, victory, true, false, true, 2.5f);
    // Taking the commands empties the queue, so each pass counts only its own four dialogs.
    const Dialogs dialogs = Take<dsp::cmd::GUI_ShowGameStatusDialog>();
    ASSERT_EQ(dialogs.size(), 4u);
    // With victory false this gives false, false, true, false. The second pass thus also requires
    // the won bit and the victory flag of R, B and N, set by the first pass, to be cleared again,
    // not merely left unset.
    const bool expected[] = {victory, victory, !victory, victory};  // R, B, A, N in id order
    for (size_t i = 0; i < 4; ++i) {
      const auto& d = *dialogs[i];
      SCOPED_TRACE("victory " + std::to_string(victory) + ", combatant " + std::to_string(i));
      EXPECT_EQ(d.combatantID, static_cast<int32_t>(i));
      EXPECT_EQ(d.isVictory, expected[i]);
      EXPECT_EQ((cs.GetCombatant(d.combatantID)->m_combatantState & logic::Combatant::kStateWon) != 0, expected[i]);
      EXPECT_EQ(Flags(d.combatantID),
                logic::CombatantStatistics::kFinished | (expected[i] ? logic::CombatantStatistics::kVictory : 0));
      // Every dialog names the same reference combatant, whichever side the dialog is for.
      EXPECT_EQ(d.m_referenceCombatant, R);
      EXPECT_FALSE(d.isGameAborted);
      EXPECT_TRUE(d.isStatistic);
      EXPECT_TRUE(d.isSurvival);
      EXPECT_FALSE(d.isSurrender);
      EXPECT_EQ(d.GetDelay(), 2.5f);
      EXPECT_FALSE(d.IsAppTime());
      EXPECT_TRUE(d.moviePath.empty());
      // The medal given once in the fixture appears for all four combatants and in both passes, so
      // ending the game must not use the list up.
      EXPECT_EQ(d.lastMedalList, std::vector<kv::kvString>{u"medal_courage"});
    }
    EXPECT_EQ(dialogs[0]->raceName, u"testrace_allies");
    EXPECT_EQ(dialogs[0]->raceID, AlliesRace()->prototypeID);
    EXPECT_EQ(dialogs[1]->raceID, -1);  // the dummy race
    EXPECT_TRUE(cs.m_isEndGame);
  }
  EXPECT_TRUE(cs.m_scenarioTracker->isEndGame());
}

TEST_F(EndGameTest, EndsOnlyOnce) {
  cs.EndGame(R, true, true, false, false, 0.0f);
  EXPECT_EQ(Take<dsp::cmd::GUI_ShowGameStatusDialog>().size(), 4u);
  // The first call gave B the won bit. B is no enemy of A either, so a second evaluation with A as
  // the victor would set it again; a state that stays 0 shows that the call stopped early.
  cs.GetCombatant(B)->m_combatantState = 0;
  // Surrender is passed as true only here, so its bit in R's record would betray a second write to
  // the statistics.
  cs.EndGame(A, true, true, true, false, 0.0f);
  EXPECT_TRUE(Take<dsp::cmd::GUI_ShowGameStatusDialog>().empty());
  EXPECT_EQ(cs.GetCombatant(B)->m_combatantState, 0);
  EXPECT_EQ(Flags(R) & logic::CombatantStatistics::kSurrender, 0);
}

TEST_F(EndGameTest, AClientOutsideTheRunningPhaseMarksTheGameAborted) {
  logic::GameClient client;
  client.SetState(logic::ClientPhase::Error);
  cs.EndGame(R, true, false, false, false, 0.0f);
  for (const auto& d : Take<dsp::cmd::GUI_ShowGameStatusDialog>()) {
    EXPECT_TRUE(d->isGameAborted);
    const int32_t flags = Flags(d->combatantID);
    // An aborted game gets the aborted bit in place of the finished bit, not in addition to it.
    EXPECT_NE(flags & logic::CombatantStatistics::kAborted, 0);
    EXPECT_EQ(flags & logic::CombatantStatistics::kFinished, 0);
  }
}

TEST_F(CombatStateTest, EndGameWalksTheCombatantsInAscendingIdWhateverTheOrderTheyCameIn) {
  // AddCombatant would hand out 0, 1, 2 in the order of adding, so the combatants are put straight
  // into the table at chosen ids to separate the two orders.
  for (int32_t id : {2, 0, 1}) {
    auto* combatant = new logic::Combatant();
    combatant->m_combatantID = cs.m_combatants.InsertAt(id, combatant);
  }
  cs.EndGame(0, true, true, false, false, 0.0f);
  std::vector<int32_t> order;
  for (const auto& d : Take<dsp::cmd::GUI_ShowGameStatusDialog>()) order.push_back(d->combatantID);
  EXPECT_EQ(order, (std::vector<int32_t>{0, 1, 2}));
}

TEST_F(CombatStateTest, ModifierDataIsKeptUnderTheModifierAndTheLowBitsOfTheTarget) {
  int a = 0, b = 0;
  // The key is the modifier shifted up by 16 bits plus the low 16 bits of the target: 3 and
  // 0x12345 give 0x32345, the same as 3 and 0x2345.
  cs.SetModifierData(3, 0x12345, &a);
  cs.SetModifierData(3, 0x2345, &b);  // the same key: replaced
  // A target of -1 keeps only its low bits, 0xFFFF, so it doesn't disturb the modifier part: the
  // key is 0x1FFFF.
  cs.SetModifierData(1, -1, &a);
  ASSERT_EQ(cs.m_ModifierDataMap.size(), 2u);
  EXPECT_EQ(cs.m_ModifierDataMap.at(0x32345u), &b);
  EXPECT_EQ(cs.m_ModifierDataMap.at(0x1FFFFu), &a);
}

// A plain struct without a base class: a subscription is just an object and a method with the
// event's four parameters.
struct DamageWatcher {
  std::vector<std::string>* journal;
  std::string name;
  void OnDamage(int32_t company, int32_t damage, int32_t attacker, int32_t id) {
    journal->push_back(name + ":" + std::to_string(company) + "," + std::to_string(damage) + "," +
                       std::to_string(attacker) + "," + std::to_string(id));
  }
  // Has the same signature as OnDamage, so that a removal can name the right object with the wrong
  // method.
  void Other(int32_t, int32_t, int32_t, int32_t) {}
};

TEST_F(CombatStateTest, TheDamageEventCallsTheMostRecentSubscriberFirstAndUnsubscribesByObjectAndMethod) {
  std::vector<std::string> journal;
  DamageWatcher first{&journal, "first"}, second{&journal, "second"};
  cs.AddDamageCompanyHandler(&first, &DamageWatcher::OnDamage);
  cs.AddDamageCompanyHandler(&second, &DamageWatcher::OnDamage);
  cs.onDamageCompany(1000, 25, -1, 7);
  EXPECT_EQ(journal, (std::vector<std::string>{"second:1000,25,-1,7", "first:1000,25,-1,7"}));
  // A removal returns 0 when it took a subscription off and 1 when none matched. Here the object
  // matches but the method doesn't, so the first watcher stays subscribed.
  EXPECT_EQ(cs.RemoveDamageCompanyHandler(&first, &DamageWatcher::Other), 1);
  EXPECT_EQ(cs.RemoveDamageCompanyHandler(&second, &DamageWatcher::OnDamage), 0);
  EXPECT_EQ(cs.RemoveDamageCompanyHandler(&second, &DamageWatcher::OnDamage), 1);
  journal.clear();
  cs.onDamageCompany(1001, 1, 1000, 8);
  EXPECT_EQ(journal, (std::vector<std::string>{"first:1001,1,1000,8"}));
  // The watchers are locals and go before the fixture's state does, so the remaining subscription
  // is taken off while its object still exists.
  cs.RemoveDamageCompanyHandler(&first, &DamageWatcher::OnDamage);
}

}  // namespace
