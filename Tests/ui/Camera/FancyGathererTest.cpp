// The cinematic camera's gatherer on a small battle: what it finds, and the timings that decide.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/Combatant.h"
#include "logic/Combat/Company.h"
#include "logic/Combat/EvaluationQueue.h"
#include "logic/Movement/TrafficController.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"
#include "logic/Units/WeaponPrototype.h"
#include "ui/Camera/FancyGatherer.h"

namespace {

using app::FancyEventOccurrence;

// The prototypes live in the fixture and are shared by the battles, while NewBattle replaces the
// battle itself. Tests add companies, change a unit's position, move vector or shot time, and read
// the event types that one full gathering delivers.
class FancyGathererTest : public testing::Test {
 protected:
  FancyGathererTest() {
    infantry.unit_class = 1;
    tank.unit_class = 2;
    gun.unit_class = 3;
    heavy.direct_damage[4] = 200;
    // The weapon must be set before the mount is copied into the armed state, and the state filled
    // before it is copied into the gun. The copies keep pointing at the member heavy.
    mount.m_pWeapon = &heavy;
    logic::UnitStateInfo armed;
    armed.m_weapons.push_back(mount);
    gun.m_states.push_back(armed);
    gun.m_primaryState = 0;
    avoided.m_info.avoid_fancy = 1;
    NewBattle();
  }
  // An empty battle at 10 s.
  void NewBattle() {
    // Assigning destroys the previous battle, so unit references from before the call must not be
    // used afterwards.
    battle = std::make_unique<logic::CombatState>();
    player = state().AddCombatant(std::make_unique<logic::Combatant>(0));
    state().m_evaluationQueue->RunUntil(10000);
  }
  logic::CombatState& state() { return *battle; }
  // A company of units of the prototype at (x, 10 * i); its first unit.
  logic::Unit& AddCompany(const logic::UnitPrototype& prototype, int32_t count = 1,
                          const logic::CompanyPrototype* companyPrototype = nullptr) {
    // The count must be at least 1, because the first unit is returned by reference.
    auto company = std::make_unique<logic::Company>();
    company->m_pPrototype = companyPrototype;
    const int32_t id = state().AddCompany(std::move(company), player, -1);
    logic::Unit* first = nullptr;
    for (int32_t i = 0; i < count; ++i) {
      auto unit = std::make_unique<logic::Unit>();
      unit->m_pPrototype = &prototype;
      unit->m_position = {100.0f, 100.0f + 10.0f * static_cast<float>(i), 0.0f};
      // One weapon slot is created so that tests can write to m_WeaponsData[0].
      unit->m_WeaponsData.resize(1);
      // The unit is moved into the battle here, so everything after this line reaches it through
      // its ID.
      const int32_t unitID = state().AddUnit(std::move(unit), id);
      state().m_trafficCtrlr->registerUnit(unitID);
      // The destination is set to the unit's own place, which makes it stand still. A test makes
      // it move by shifting the position away from here.
      state().m_trafficCtrlr->getUnitData(unitID).finalDest = state().GetUnit(unitID)->m_position;
      if (first == nullptr) first = state().GetUnit(unitID);
    }
    return *first;
  }
  // One call to Gather completes a pass, so the result describes the battle as it stands at that
  // moment.
  std::vector<int32_t> Types() {
    gatherer.Gather(state());
    std::vector<FancyEventOccurrence> occurrences;
    gatherer.GetOccurrences(occurrences);
    std::vector<int32_t> types;
    for (const FancyEventOccurrence& o : occurrences) types.push_back(o.type);
    return types;
  }
  int32_t Now() const { return battle->GetTime(); }

  std::unique_ptr<logic::CombatState> battle;
  app::FancyGatherer gatherer;
  logic::UnitPrototype infantry, tank, gun;
  logic::UnitWeaponInfo heavy;
  logic::WeaponSetInfo mount;
  logic::CompanyPrototype avoided;
  int32_t player = -1;
};

// A battle without companies gives the default event 5, but one whose companies all stand still
// gives an empty list, so the two cases must not be treated alike.
TEST_F(FancyGathererTest, NoCompanyGivesTheDefaultEventAndIdleCompaniesGiveNone) {
  EXPECT_EQ(Types(), std::vector<int32_t>{5});
  EXPECT_TRUE(gatherer.IsPassCompleted());
  AddCompany(infantry, 3);
  AddCompany(tank);
  EXPECT_EQ(Types(), std::vector<int32_t>{}) << "standing still is inaction, removed before delivery";
  logic::Unit& walker = AddCompany(infantry);
  walker.m_position.x += 10.0f;
  EXPECT_EQ(Types(), std::vector<int32_t>{9}) << "10 from its destination is moving";
}

// The cases pin both ends of the tank's window, which includes 1 s and 6 s exactly: at 10 s of
// battle time, a shot due at 16000 ms counts and one at 16001 ms does not. A gun counts from
// exactly 1 s, and infantry at 3 s but not at 1.5 s.
TEST_F(FancyGathererTest, ShotTimingsOfInfantryTanksAndGuns) {
  struct Case {
    const char* what;
    int32_t kind;  // 0 infantry, 1 tank, 2 gun
    int32_t waitMs;
    bool found;
  };
  const Case cases[] = {
      {"infantry 1.5 s", 0, 1500, false}, {"infantry 3 s", 0, 3000, true},  {"tank 6 s", 1, 6000, true},
      {"tank 6.001 s", 1, 6001, false},   {"tank 1 s", 1, 1000, true},      {"tank 0.999 s", 1, 999, false},
      {"gun exactly 1 s", 2, 1000, true}, {"gun 0.9 s", 2, 900, false},
  };
  // Indexed by the case's kind, this gives the shot event of infantry, tank and gun in that order.
  const int32_t shot[] = {11, 3, 8};
  for (const Case& c : cases) {
    // Each case starts with an empty battle, so a unit of an earlier case cannot add its own
    // event.
    NewBattle();
    logic::Unit& unit = AddCompany(c.kind == 0 ? infantry : c.kind == 1 ? tank : gun);
    unit.m_WeaponsData[0].targetID = 77;
    unit.m_WeaponsData[0].nextShotTime = Now() + c.waitMs;
    const std::vector<int32_t> types = Types();
    EXPECT_EQ(std::count(types.begin(), types.end(), shot[c.kind]) == 1, c.found) << c.what;
  }
}

// The hidden tank both moves and is due to shoot in 3 s, so either would be found without the
// flag. With only an avoided company, the result is the same as with none.
TEST_F(FancyGathererTest, AnAvoidedCompanyIsNeverChosenAndAMovingTankIsSeen) {
  logic::Unit& hidden = AddCompany(tank, 1, &avoided);
  hidden.m_moveVector[0] = 5.0f;
  hidden.m_WeaponsData[0].nextShotTime = Now() + 3000;
  EXPECT_EQ(Types(), std::vector<int32_t>{5});
  logic::Unit& seen = AddCompany(tank);
  // The unit still stands at its destination, so here the move vector alone marks it as moving.
  seen.m_moveVector[1] = 1.0f;
  EXPECT_EQ(Types(), std::vector<int32_t>{2});
}

// At first the units stand at y = 100, 110 and 120, so the mean is 110 and the second unit is
// central.
TEST_F(FancyGathererTest, TheCentralUnitIsTheOneNearestTheMeanAndTheLastOfEquals) {
  logic::Unit& first = AddCompany(infantry, 3);
  const logic::Company& company = *state().GetCompany(first.m_companyID);
  auto it = company.m_units.begin();
  EXPECT_EQ(app::FancyGatherer::FindCentralUnit(state(), company), *std::next(it));
  // The two units at (100, 100) are then about 47 from the mean and the one at (0, 0) about 94,
  // which leaves a tie for the order of the units to decide.
  state().GetUnit(*std::next(it))->m_position = {0.0f, 0.0f, 0.0f};
  state().GetUnit(*std::next(it, 2))->m_position = {100.0f, 100.0f, 0.0f};
  // Units at (100, 100), (0, 0), (100, 100): the mean lies at two thirds; the last of the two
  // equals wins.
  EXPECT_EQ(app::FancyGatherer::FindCentralUnit(state(), company), *std::next(it, 2));
}

}  // namespace
