// The anti-aircraft task force: switching units into their FLAK state, sorting the enemy aircraft
// by range, the weighted target choice, Stop, destruction and the saved form.
#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "logic/Combat/EvaluationQueue.h"
#include "logic/Tactics/AntiaircraftTaskForce.h"
#include "logic/Tactics/StateController.h"
#include "logic/Units/AirStrikeUnit.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/PrototypeData.h"
#include "logic/Units/UnitPrototype.h"
#include "logic/Units/WeaponPrototype.h"
#include "tests/logic/Combat/CombatStateFixture.h"
#include "tests/logic/Orders/ArchiveRoundTrip.h"
#include "tests/logic/Tactics/SwapModifier.h"

namespace {

using logic::taskforce::Antiaircraft;

// Runs an anti-aircraft task force on a battle between two combatants that are each other's
// enemies, and checks which state, target and company bits its units end up with. The fixture
// builds the prototypes, the gunners and the aircraft; each test then starts the force, steps it
// and reads the result from the combat state, the force's own lists or its saved form. Start has
// to come before Step, because it queues the units that Step switches. Targets are compared
// through hand-made weights: with the priorities and distances used here, a weight is priority
// times 25 in short range, 9 in aiming range and 0.1 beyond.
class AntiaircraftTest : public combat_test::CombatStateTest {
 protected:
  // Only the cannon gets direct damage, which makes "Fire" the state of most firepower. The two
  // gunner prototypes differ in whether FLAK is hidden, so a test can tell from the required state
  // which prototype was in force.
  AntiaircraftTest() {
    flakGun.max_range = 100.0f;
    cannon.direct_damage[0] = 5;
    gunMount.m_pWeapon = &flakGun;
    cannonMount.m_pWeapon = &cannon;
    Fill(gunner, true);
    Fill(flakGunner, false);
    plane.unit_class = 4;
    companyPrototype.m_pPrimaryUnit = &gunner;
    blue = AddCombatant();
    red = AddCombatant();
    cs.GetCombatant(blue)->m_Enemies.insert(red);
    cs.GetCombatant(red)->m_Enemies.insert(blue);
    NewOwnCompany();
    tf.m_companies = {own};
  }
  // A company of the gunners' side becomes the one Gunner fills (a company without units goes).
  void NewOwnCompany() {
    own = AddCompany(blue);
    cs.GetCompany(own)->SetPrototype(&companyPrototype);
  }
  // The choices are forgotten by prototype address, and these prototypes die with the fixture; a
  // later fixture may get the same addresses and must not meet old choices.
  ~AntiaircraftTest() override {
    for (const logic::UnitPrototype* p : {&gunner, &flakGunner}) logic::ForgetChosenStates(p);
  }
  // States "Move" (the default weapon), "Fire" (the most firepower) and "FLAK", hidden or not.
  void Fill(logic::UnitPrototype& prototype, bool flakHidden) {
    logic::ForgetChosenStates(&prototype);
    prototype.unit_class = 0x1002;
    logic::UnitStateInfo move, fire, flak;
    move.name = u"Move";
    move.m_weapons = {gunMount};
    fire.name = u"Fire";
    fire.m_weapons = {cannonMount};
    flak.name = u"FLAK";
    flak.hidden = flakHidden ? 1 : 0;
    // The order fixes the indices the tests compare with: 0 is Move, 1 is Fire, 2 is FLAK.
    prototype.m_states = {move, fire, flak};
    prototype.m_primaryState = 0;
    // A 3 x 3 table with 700 everywhere, so the expected changeover time is the same whichever two
    // states are involved.
    prototype.m_changeoverTime = {std::vector<int32_t>(9, 700), 3, 3};
  }
  // The unit gets exactly one weapon record, the one Target reads; -1 means it has no target yet.
  int32_t Gunner(float x, float y, int32_t target = -1) {
    const int32_t id = AddUnit(own, x, y);
    logic::Unit& unit = *cs.GetUnit(id);
    unit.m_pPrototype = &gunner;
    unit.m_WeaponsData.resize(1);
    unit.m_WeaponsData[0].targetID = target;
    return id;
  }
  int32_t Aircraft(int32_t company, float x, float y, float priority) {
    auto unit = std::make_unique<logic::AirStrikeUnit>();
    unit->m_pPrototype = &plane;
    unit->m_position = {x, y, 0.0f};
    unit->m_priority = priority;
    // The combat state takes over the aircraft, so tests keep the id and look the unit up again.
    return cs.AddUnit(std::move(unit), company);
  }
  int32_t Squadron() { return AddCompany(red); }
  int32_t Target(int32_t unit) { return cs.GetUnit(unit)->m_WeaponsData[0].targetID; }
  int32_t Required(int32_t unit) {
    const auto* info = cs.m_stateController->getRequiredState(unit);
    // -100 marks a unit without any required state, distinct from the indices 0 to 2.
    return info ? info->iState : -100;
  }
  // Starts the task force and runs one step (the units are switched and choose at once).
  void StartAndStep() {
    tf.Start();
    tf.Step(cs);
  }

  logic::UnitWeaponInfo flakGun, cannon;
  logic::WeaponSetInfo gunMount, cannonMount;
  logic::UnitPrototype gunner, flakGunner, plane;
  logic::CompanyPrototype companyPrototype;
  int32_t blue = -1, red = -1, own = -1;
  // Declared last and so destroyed first: a started force still writes to its units when it goes,
  // while the prototypes above and the inherited combat state must be alive.
  Antiaircraft tf;
};

TEST_F(AntiaircraftTest, StartQueuesTheUnitsAndTheyTakeTheFlakStateOnceFreeToChange) {
  // The modifier must be registered before Start, which is where the force picks up its index.
  tactics_test::ScopedSwapModifier flakMode(u"FLAKMode", &flakGunner);
  const int32_t free = Gunner(0, 0);
  const int32_t busy = Gunner(5, 0);
  cs.GetUnit(busy)->restrictFor(logic::Unit::kRestrictStateChange, 1000);
  tf.Start();
  EXPECT_TRUE(tf.m_bInitialised);
  EXPECT_EQ(tf.m_combatantID, blue);
  EXPECT_EQ(tf.m_modifierID, flakMode.index);
  EXPECT_EQ(cs.GetCompany(own)->m_companyState, 0x10008u);
  // Start only queues: the unit that is free to change waits here too, until the first Step.
  EXPECT_EQ(tf.m_unitsForModification, (std::list<int32_t>{free, busy}));

  tf.Step(cs);
  EXPECT_EQ(tf.m_unitsForModification, std::list<int32_t>{busy});
  EXPECT_EQ(cs.GetUnit(free)->m_pPrototype, &flakGunner);
  EXPECT_EQ(Required(free), 2) << "the modified prototype's FLAK state";
  EXPECT_EQ(Required(busy), -100);

  // At 1000 the restriction on the second unit ends. The first, already switched, is removed to
  // show that the force copes with a missing unit.
  cs.m_evaluationQueue->RunUntil(1000);
  cs.RemoveUnit(free);
  tf.Step(cs);
  EXPECT_TRUE(tf.m_unitsForModification.empty());
  // One entry for each unit proves that the second Step did not apply the modifier again.
  EXPECT_EQ(flakMode.modifier->log, (std::vector<std::string>{"apply " + std::to_string(free) + " 0 1",
                                                               "apply " + std::to_string(busy) + " 0 1"}));
}

TEST_F(AntiaircraftTest, WithoutTheModifierAHiddenFlakStateGivesStateZero) {
  logic::modifier::ClearModifierRegistry();
  const int32_t unit = Gunner(0, 0);
  StartAndStep();
  EXPECT_EQ(tf.m_modifierID, -1);
  EXPECT_EQ(cs.GetUnit(unit)->m_pPrototype, &gunner);
  EXPECT_EQ(Required(unit), 0);
}

TEST_F(AntiaircraftTest, EnemyAircraftCompaniesAreSortedByRangeNewestFirst) {
  // The ranges are measured from this gunner; with no own unit every squadron would count as short
  // range.
  const int32_t gunnerUnit = Gunner(0, 0);
  const int32_t near1 = Squadron(), aiming = Squadron(), far = Squadron(), near2 = Squadron(), friendly = AddCompany(blue);
  Aircraft(near1, 50, 0, 1.0f);
  // 120 lies beyond the range of 100 but below 1.5 times it, hence aiming range.
  Aircraft(aiming, 120, 0, 1.0f);
  Aircraft(far, 150, 0, 1.0f);  // 1.5 times the range: far
  Aircraft(friendly, 10, 0, 1.0f);
  StartAndStep();
  EXPECT_EQ(tf.maxWeaponRange(), 100.0f);
  EXPECT_EQ(tf.m_enemyCompaniesInShortRange, std::vector<int32_t>{near1});
  EXPECT_EQ(tf.m_enemyCompaniesInAimingRange, std::vector<int32_t>{aiming});

  // The squadron existed during the first step but had no aircraft, so it counts as new only now.
  Aircraft(near2, 20, 0, 1.0f);
  tf.Step(cs);
  EXPECT_EQ(tf.m_enemyCompaniesInShortRange, (std::vector<int32_t>{near2, near1})) << "the new company first";
  (void)gunnerUnit;

  std::vector<int32_t> list{1, 2, 3, 4, 5};
  // 2 and 4 are the known companies and keep their order at the back; the new ones 1, 3, 5 come to
  // the front reversed.
  Antiaircraft::moveNewCompaniesToFront(list, {2, 4});
  EXPECT_EQ(list, (std::vector<int32_t>{5, 3, 1, 2, 4}));
}

TEST_F(AntiaircraftTest, WithoutOwnUnitsEveryCompanyIsShortRange) {
  const int32_t far = Squadron();
  Aircraft(far, 5000, 0, 1.0f);
  // -1 is the answer both without own units and for an unknown company. It is below any range,
  // which fits the short-range result checked after the step.
  EXPECT_EQ(tf.distanceToCompany(far), -1.0f);
  EXPECT_EQ(tf.distanceToCompany(12345), -1.0f);
  StartAndStep();
  EXPECT_EQ(tf.m_enemyCompaniesInShortRange, std::vector<int32_t>{far});
  EXPECT_TRUE(tf.m_enemyCompaniesInAimingRange.empty());
}

TEST_F(AntiaircraftTest, EqualWeightsGoToTheFirstCandidate) {
  // Far before short range, within short range the newest company first, short before aiming.
  struct Case {
    float x1, p1, x2, p2;  // the first aircraft's place and priority, then the second's
    bool secondIsNew;      // the second squadron appears one step later
    int chosen;            // 1 or 2
    const char* what;
  };
  // In each case the two weights are equal, 25 and 25 or 225 and 225, so only the order of the
  // candidates decides.
  const Case cases[] = {
      {50, 1.0f, 500, 250.0f, false, 2, "far 250 x 0.1 before short 1 x 25"},
      {50, 1.0f, 60, 1.0f, true, 2, "the newer short-range squadron first"},
      {50, 9.0f, 120, 25.0f, false, 1, "short 9 x 25 before aiming 25 x 9"},
  };
  for (const Case& c : cases) {
    NewOwnCompany();
    const int32_t first = Squadron(), second = Squadron();
    const int32_t a = Aircraft(first, c.x1, 0, c.p1);
    const int32_t unit = Gunner(0, 0);
    Antiaircraft task;
    task.m_companies = {own};
    task.Start();
    // This step lets the force record the first squadron, so one that appears afterwards is new to
    // it.
    task.Step(cs);
    const int32_t b = Aircraft(second, c.x2, 0, c.p2);
    // With the remembered lists emptied, both squadrons are equally new in the next step and age
    // cannot settle the tie.
    if (!c.secondIsNew) {
      task.m_enemyCompaniesInShortRange.clear();
      task.m_enemyCompaniesInAimingRange.clear();
    }
    // The gunner took the first aircraft in the step before; without this reset it would keep it,
    // as an equal weight never displaces a current target.
    cs.GetUnit(unit)->m_WeaponsData[0].targetID = -1;
    task.Step(cs);
    EXPECT_EQ(Target(unit), c.chosen == 1 ? a : b) << c.what;
    // Aircraft left behind would be candidates in the next case.
    for (int32_t id : {a, b}) cs.RemoveUnit(id);
  }
}

TEST_F(AntiaircraftTest, TheCurrentTargetStaysUntilAnotherWeighsMoreThanTwoAndAHalfTimes) {
  const int32_t squadronA = Squadron(), squadronB = Squadron(), squadronC = Squadron();
  const int32_t a = Aircraft(squadronA, 50, 0, 1.0f);   // 25, 20 while the keeper engages it
  const int32_t b = Aircraft(squadronB, 50, 10, 2.0f);  // 50 = 2.5 x 20: not more
  const int32_t keeper = Gunner(0, 0, a);
  StartAndStep();
  EXPECT_EQ(Target(keeper), a);

  // B far away (0.2), C at 19: a unit that chooses now still prefers A at 20, so keeping A did
  // not damp it by 0.9.
  cs.GetUnit(b)->m_position.x = 500;
  Aircraft(squadronC, 50, 20, 0.76f);
  // Without a target of its own, this unit compares A at 20 with C at 0.76 x 25 = 19. A second
  // damping would put A at 18 and C would win.
  const int32_t chooser = Gunner(0, 5);
  tf.Step(cs);
  EXPECT_EQ(Target(keeper), a);
  EXPECT_EQ(Target(chooser), a);

  // B back at 2.01 x 25 = 50.25, above 2.5 x 20.
  cs.GetUnit(chooser)->m_WeaponsData[0].targetID = -1;
  // The chooser's target has just been cleared, so the keeper alone engages A and its weight is 20
  // again.
  cs.GetUnit(b)->m_position.x = 50;
  static_cast<logic::AirStrikeUnit*>(cs.GetUnit(b))->m_priority = 2.01f;
  // Moves the clock off zero so that the time stamped on the new target can be recognised.
  cs.m_evaluationQueue->RunUntil(500);
  tf.Step(cs);
  EXPECT_EQ(Target(keeper), b);
  EXPECT_EQ(cs.GetUnit(keeper)->m_WeaponsData[0].lastTargetSet, 500);
  EXPECT_TRUE(logic::IsNoPoint(cs.GetUnit(keeper)->m_WeaponsData[0].targetPoint));
}

TEST_F(AntiaircraftTest, TwoFreeUnitsSpreadWhenTheSecondAircraftOutweighsTheDampedFirst) {
  struct Case {
    float b;  // priority of B; A has 1 (weight 25, 22.5 once chosen)
    bool secondTakesB;
  };
  // B weighs 0.95 x 25 = 23.75, above the damped 22.5, or 0.85 x 25 = 21.25, below it. In both
  // cases the first unit prefers A at 25.
  for (const Case& c : {Case{0.95f, true}, Case{0.85f, false}}) {
    NewOwnCompany();
    const int32_t squadron = Squadron();
    const int32_t a = Aircraft(squadron, 50, 0, 1.0f);
    const int32_t b = Aircraft(squadron, 50, 10, c.b);
    const int32_t first = Gunner(0, 0), second = Gunner(0, 5);
    Antiaircraft task;
    task.m_companies = {own};
    task.Start();
    task.Step(cs);
    EXPECT_EQ(Target(first), a);
    EXPECT_EQ(Target(second), c.secondTakesB ? b : a) << c.b;
    for (int32_t id : {a, b}) cs.RemoveUnit(id);
  }
}

TEST_F(AntiaircraftTest, AUnitInABurstKeepsItsTargetAndStillDampsIt) {
  const int32_t squadron = Squadron();
  const int32_t a = Aircraft(squadron, 50, 0, 1.0f);   // 25
  const int32_t b = Aircraft(squadron, 50, 10, 1.1f);  // 27.5, 22 while engaged
  const int32_t firing = Gunner(0, 0, b);
  // Marks the unit as being in mid-burst. It holds B, whose damped 22 is less than A's 25;
  // undamped, B at 27.5 would draw the other unit as well.
  cs.GetUnit(firing)->m_WeaponsData[0].iShotInBurst = 2;
  const int32_t other = Gunner(0, 5);
  tf.m_companies = {own};
  StartAndStep();
  EXPECT_EQ(Target(firing), b);
  EXPECT_EQ(Target(other), a);

  // No aircraft at all: every unit keeps what it had.
  cs.RemoveUnit(a);
  cs.RemoveUnit(b);
  // Ends the burst, so that only the lack of candidates can explain why the target stays.
  cs.GetUnit(firing)->m_WeaponsData[0].iShotInBurst = -1;
  tf.Step(cs);
  EXPECT_EQ(Target(firing), b);
  EXPECT_EQ(Target(other), a);
}

TEST_F(AntiaircraftTest, StopRevertsAndRestoresTheFirepowerStateWithItsChangeover) {
  struct Case {
    uint32_t extra;     // company bits set after Start
    uint32_t expected;  // its state after Stop
  };
  // Start leaves the company at 0x10008. Stop clears those bits when nothing was added, but with
  // 0x20 or 0x80 set it leaves them: 0x10008 | 0x20 = 0x10028.
  for (const Case& c : {Case{0, 0}, Case{0x20, 0x10028}, Case{0x80, 0x10088}}) {
    tactics_test::ScopedSwapModifier flakMode(u"FLAKMode", &flakGunner);
    NewOwnCompany();
    const int32_t unit = Gunner(0, 0);
    Antiaircraft task;
    task.m_companies = {own};
    task.Start();
    task.Step(cs);
    cs.GetCompany(own)->ChangeState(c.extra, 0);
    task.Stop();
    EXPECT_EQ(cs.GetCompany(own)->m_companyState, c.expected) << c.extra;
    logic::Unit& u = *cs.GetUnit(unit);
    EXPECT_EQ(u.m_pPrototype, &gunner);
    EXPECT_EQ(Required(unit), 1) << "the most firepower";
    EXPECT_EQ(u.m_StateID, 1);
    // All restrictions run for the 700 of the changeover table, counted from the moment of Stop.
    for (int32_t time : u.m_RestrictsExpirationTimes) EXPECT_EQ(time, cs.GetTime() + 700);
    EXPECT_EQ(flakMode.modifier->log.back(), "revert " + std::to_string(unit) + " 0");
  }
}

TEST_F(AntiaircraftTest, OnlyAStartedTaskForceClearsAirTargetsWhenDestroyed) {
  const int32_t unit = Gunner(0, 0, 55);
  cs.GetUnit(unit)->m_WeaponsData.resize(2);
  cs.GetUnit(unit)->m_WeaponsData[1].targetID = 56;
  // A time other than zero shows that the destructor stamps the cleared record with the current
  // time.
  cs.m_evaluationQueue->RunUntil(300);
  {
    Antiaircraft never;
    // Has the same company as the started force below, so the missing Start is the only difference
    // between them.
    never.m_companies = {own};
  }
  EXPECT_EQ(Target(unit), 55);
  {
    Antiaircraft started;
    started.m_companies = {own};
    // No Step follows: clearing the target is the work of the destructor alone.
    started.Start();
  }
  const logic::WeaponData& first = cs.GetUnit(unit)->m_WeaponsData[0];
  EXPECT_EQ(first.targetID, -1);
  EXPECT_EQ(first.lastTargetSet, 300);
  EXPECT_EQ(cs.GetUnit(unit)->m_WeaponsData[1].targetID, 56) << "only the first record";
}

TEST_F(AntiaircraftTest, ASaveInTheWaitingPhaseKeepsTheWaitingUnits) {
  const int32_t waiting = Gunner(0, 0);
  Gunner(5, 0);
  // Keeps one unit in the queue while the other is switched by the step, so the save has a waiting
  // unit to carry.
  cs.GetUnit(waiting)->restrictFor(logic::Unit::kRestrictStateChange, 1000);
  const int32_t squadron = Squadron();
  Aircraft(squadron, 120, 0, 1.0f);
  StartAndStep();
  tf.m_taskForceID = 7;
  ASSERT_EQ(tf.m_unitsForModification, std::list<int32_t>{waiting});
  // Both saved forms must bring back the same fields.
  for (bool simple : {false, true}) {
    const order_test::Bytes bytes = order_test::Save(tf, simple);
    ASSERT_FALSE(bytes.empty());
    Antiaircraft copy;
    ASSERT_TRUE(order_test::Load(bytes, copy, simple));
    EXPECT_EQ(copy.m_taskForceID, 7);
    EXPECT_EQ(copy.m_companies, tf.m_companies);
    EXPECT_EQ(copy.m_combatantID, blue);
    EXPECT_EQ(copy.m_modifierID, -1);
    EXPECT_TRUE(copy.m_bInitialised);
    EXPECT_EQ(copy.m_enemyCompaniesInAimingRange, std::vector<int32_t>{squadron});
    EXPECT_EQ(copy.m_unitsForModification, std::list<int32_t>{waiting});
    copy.m_bInitialised = false;  // leaves the units alone when it goes
  }
  Antiaircraft other;
  EXPECT_TRUE(tf.isSameType(&other));
  EXPECT_EQ(tf.GetPeriod(), 500);
}

}  // namespace
