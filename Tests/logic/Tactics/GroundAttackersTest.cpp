// The ground attackers: which units aim, where artillery aims when the point is out of its range
// band, the one salvo of the single attacker with its rocket modifier, and the saved forms.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "logic/Combat/CombatState.h"
#include "logic/Movement/TrafficController.h"
#include "logic/Tactics/GroundAttackers.h"
#include "logic/Units/UnitPrototype.h"
#include "logic/Units/WeaponPrototype.h"
#include "tests/logic/Combat/CombatStateFixture.h"
#include "tests/logic/Orders/ArchiveRoundTrip.h"
#include "tests/logic/Tactics/SwapModifier.h"
#include "zorez/Factory/PatternFactory.h"

namespace {

using logic::squad::AttackerGround;
using logic::squad::SingleGroundAttacker;

// The largest int32_t, the value Stop is expected to leave in lastTargetSet.
constexpr int32_t kNever = 2147483647;
// Both this and kRocket contain the 2 that is the whole class of plain, plus one higher bit, so
// the prototypes differ in that bit alone.
constexpr int32_t kArtillery = 0x100002;
constexpr int32_t kRocket = 0x1000002;

// Each test puts units into one company, points a squad at a target with Make and then calls
// Prepare, Step and Stop itself. Results are read from the units' weapon records, which the squad
// writes.
class GroundAttackersTest : public combat_test::CombatStateTest {
 protected:
  GroundAttackersTest() {
    // The band that the artillery cases are measured against: 50 to 200 from the unit.
    gun.min_range = 50.0f;
    gun.max_range = 200.0f;
    mount.m_pWeapon = &gun;
    plain.unit_class = 2;
    artillery.unit_class = kArtillery;
    rocket.unit_class = kRocket;
    // Same class as rocket, so a unit counts as a rocket unit with either prototype.
    rocketAttack.unit_class = kRocket;
    side = AddCombatant();
    company = AddCompany(side);
  }
  // A unit of the company with n weapon records, standing at its traffic destination unless
  // onItsWay.
  int32_t Add(const logic::UnitPrototype& prototype, float x, float y, size_t n = 1, bool onItsWay = false) {
    const int32_t id = AddUnit(company, x, y);
    logic::Unit& unit = *cs.GetUnit(id);
    unit.m_pPrototype = &prototype;
    logic::WeaponData record;
    record.pWeaponSet = &mount;
    // A marker: a record that still holds 77 was not touched, while a cleared one holds -1.
    record.targetID = 77;
    unit.m_WeaponsData.assign(n, record);
    cs.m_trafficCtrlr->registerUnit(id);
    // Arrival is judged against this record. With onItsWay the destination lies 10 further along
    // x; the heading is 0 in both cases.
    cs.m_trafficCtrlr->getUnitData(id).finalDest = {onItsWay ? x + 10.0f : x, y, 0.0f};
    return id;
  }
  // Returns a reference into the unit's own vector, without a bounds check: k must be below the n
  // given to Add.
  logic::WeaponData& W(int32_t unit, size_t k = 0) { return cs.GetUnit(unit)->m_WeaponsData[k]; }
  template <class Squad>
  std::unique_ptr<Squad> Make(float x, float y) {
    // The squad is not prepared yet, so a test can still set shot times or destinations after this
    // call and before Prepare. The units are added to the company beforehand.
    auto squad = std::make_unique<Squad>();
    squad->setUnitsOfCompany(company);
    squad->m_TargetPoint = {x, y};
    return squad;
  }

  // Units point to a prototype, records to mount and mount to gun. As members of the fixture they
  // outlive the test body that uses those pointers.
  logic::UnitWeaponInfo gun;
  logic::WeaponSetInfo mount;
  logic::UnitPrototype plain, artillery, rocket, rocketAttack;
  int32_t side = -1, company = -1;
};

TEST_F(GroundAttackersTest, ArrivedUnitsAimEveryWeaponAtThePointAndArtilleryWithinItsBand) {
  struct Case {
    const logic::UnitPrototype* prototype;
    float distance;  // from the unit at (0, 0) to the point along the diagonal
    float aimed;     // how far from the unit the first weapon aims
    const char* what;
  };
  // A point outside the band is pulled 0.1 inside the nearer limit, not onto it: 200.05 becomes
  // 199.9, and 30 becomes 50.1.
  const Case cases[] = {
      {&artillery, 300.0f, 199.9f, "too far: max_range - 0.1"},
      {&artillery, 30.0f, 50.1f, "too near: min_range + 0.1"},
      {&artillery, 200.05f, 199.9f, "just beyond max_range"},
      {&artillery, 120.0f, 120.0f, "in the band: the point itself"},
      {&plain, 300.0f, 300.0f, "not artillery: the point itself"},
  };
  // About 0.7071. A point with both coordinates d * 0.7071 is d away from the origin, so 300 gives
  // (212.13, 212.13).
  const float diagonal = std::sqrt(0.5f);
  for (const Case& c : cases) {
    company = AddCompany(side);  // the last one went with its unit
    const int32_t me = Add(*c.prototype, 0.0f, 0.0f, 2);
    auto squad = Make<AttackerGround>(c.distance * diagonal, c.distance * diagonal);
    squad->Prepare();
    const common::PointT<float> first = W(me, 0).targetPoint;
    // The tolerance is far below the 0.1 margin, so an aim at exactly 200 or 50 would fail.
    EXPECT_NEAR(std::hypot(first.x, first.y), c.aimed, 1e-3f) << c.what;
    // The distance alone would accept a point in any direction; equal coordinates tie it to the
    // diagonal.
    EXPECT_NEAR(first.x, first.y, 1e-4f) << c.what << ": on the line to the point";
    // The band applies to the first record alone. At distance 300 the second one still aims at x =
    // 212.13.
    EXPECT_FLOAT_EQ(W(me, 1).targetPoint.x, c.distance * diagonal) << c.what << ": other weapons aim at the point";
    EXPECT_EQ(W(me, 0).targetID, 77) << "the target id stays";
    cs.RemoveUnit(me);
  }
}

TEST_F(GroundAttackersTest, UnitsOnTheirWayGetNoPointAndStopClearsEveryRecord) {
  const int32_t walking = Add(plain, 0.0f, 0.0f, 1, true);
  const int32_t standing = Add(plain, 5.0f, 0.0f, 2);
  auto squad = Make<AttackerGround>(100.0f, 0.0f);
  squad->Prepare();
  // Prepare passes over a unit that has not arrived, but still serves the others in the squad.
  EXPECT_TRUE(logic::IsNoPoint(W(walking).targetPoint));
  EXPECT_FLOAT_EQ(W(standing).targetPoint.x, 100.0f);

  cs.GetUnit(walking)->m_position.x = 10.0f;  // arrived
  // Step checks arrival again, so a unit that comes in late is aimed without another Prepare.
  squad->Step(cs);
  EXPECT_FLOAT_EQ(W(walking).targetPoint.x, 100.0f);

  // The squad still lists the removed id here. Stop has to drop it before it clears records, as
  // there is no unit left to look up.
  cs.RemoveUnit(walking);
  squad->Stop();
  EXPECT_EQ(squad->m_units, std::list<int32_t>{standing});
  for (size_t k : {0u, 1u}) {
    EXPECT_EQ(W(standing, k).targetID, -1);
    EXPECT_TRUE(logic::IsNoPoint(W(standing, k).targetPoint));
    EXPECT_EQ(W(standing, k).lastTargetSet, kNever);
  }
}

TEST_F(GroundAttackersTest, TheSingleAttackerFiresOneSalvoPerUnitAndIsThenFinished) {
  tactics_test::ScopedSwapModifier rocketMode(u"Rocket_Attack", &rocketAttack);
  // The salvo record depends on the class: the first one for plain, the third one for rocket. With
  // two and three records these units have theirs.
  const int32_t tube = Add(plain, 0.0f, 0.0f, 2);
  const int32_t launcher = Add(rocket, 10.0f, 0.0f, 3);
  const int32_t unarmed = Add(rocket, 20.0f, 0.0f, 1);  // has no salvo record
  // Prepare copies the nextShotTime of the salvo record into m_UnitLastShot. A later lastShotTime
  // then shows that the salvo is out: 450 against 400 here, 601 against 600 for the launcher.
  W(tube, 0).nextShotTime = 400;
  W(launcher, 2).nextShotTime = 600;
  auto squad = Make<SingleGroundAttacker>(100.0f, 0.0f);
  squad->Prepare();
  // The unarmed unit gets no entry, so nothing is waited for on its account.
  EXPECT_EQ(squad->m_UnitLastShot, (std::map<int32_t, int32_t>{{tube, 400}, {launcher, 600}}));
  // The modifier goes to both rocket units, even the one without a salvo record, and not to the
  // tube.
  EXPECT_EQ(rocketMode.modifier->log, (std::vector<std::string>{"apply " + std::to_string(launcher) + " 0 1",
                                                                 "apply " + std::to_string(unarmed) + " 0 1"}));
  EXPECT_FLOAT_EQ(W(tube, 1).targetPoint.x, 100.0f);
  EXPECT_FLOAT_EQ(W(launcher, 2).targetPoint.x, 100.0f);
  EXPECT_TRUE(logic::IsNoPoint(W(unarmed).targetPoint)) << "no salvo record: no salvo target";
  EXPECT_FALSE(squad->IsFinished());

  // The tube fires: its first record is cleared at the next step, the others keep the point.
  W(tube, 0).lastShotTime = 450;
  squad->Step(cs);
  EXPECT_EQ(W(tube, 0).targetID, -1);
  EXPECT_TRUE(logic::IsNoPoint(W(tube, 0).targetPoint));
  EXPECT_FLOAT_EQ(W(tube, 1).targetPoint.x, 100.0f);
  EXPECT_FALSE(squad->IsFinished());

  // The launcher's first weapon firing is not its salvo; its salvo record is what is cleared.
  W(launcher, 0).lastShotTime = 900;
  // 900 is later than the noted 600, but it stands in record 0, and the launcher is judged by
  // record 2.
  squad->Step(cs);
  EXPECT_FLOAT_EQ(W(launcher, 0).targetPoint.x, 100.0f);
  EXPECT_FLOAT_EQ(W(launcher, 2).targetPoint.x, 100.0f);
  EXPECT_FALSE(squad->IsFinished());
  W(launcher, 2).lastShotTime = 601;
  // IsFinished reads the shot times directly and needs no Step in between. The launcher's salvo
  // record is therefore not cleared yet.
  EXPECT_TRUE(squad->IsFinished()) << "the unarmed rocket unit counts as having fired";

  // Finished: Step does nothing any more.
  W(launcher, 2).targetPoint = {1.0f, 2.0f};
  squad->Step(cs);
  // The value 1 is a marker: aiming again would have written 100, and clearing would have left no
  // point.
  EXPECT_FLOAT_EQ(W(launcher, 2).targetPoint.x, 1.0f);

  // Drops the two apply entries, so the comparison below sees just what Stop adds.
  rocketMode.modifier->log.clear();
  squad->Stop();
  EXPECT_EQ(rocketMode.modifier->log, (std::vector<std::string>{"revert " + std::to_string(launcher) + " 0",
                                                                 "revert " + std::to_string(unarmed) + " 0"}));
  EXPECT_EQ(cs.GetUnit(launcher)->m_pPrototype, &rocket);
  // Stop clears the record that the finished squad's Step had left alone.
  EXPECT_EQ(W(launcher, 2).targetID, -1);

  SingleGroundAttacker empty;
  // Without units there is no salvo to wait for, even though Prepare was never called.
  EXPECT_TRUE(empty.IsFinished());
}

TEST_F(GroundAttackersTest, TheSingleAttackerAimsOnlyAtItsFinalPlaceAndHeading) {
  const int32_t turning = Add(plain, 0.0f, 0.0f);
  // The unit already stands on its destination and differs in heading alone, 0 against 1, which is
  // enough to hold back the aim.
  cs.m_trafficCtrlr->getUnitData(turning).finalDest.heading = 1.0f;
  auto squad = Make<SingleGroundAttacker>(100.0f, 0.0f);
  squad->Prepare();
  EXPECT_TRUE(logic::IsNoPoint(W(turning).targetPoint));
  cs.GetUnit(turning)->m_position.heading = 1.0f;
  squad->Step(cs);
  EXPECT_FLOAT_EQ(W(turning).targetPoint.x, 100.0f);
}

TEST_F(GroundAttackersTest, BothAreRegisteredAndSaveTheirFields) {
  auto& factory = kv::PatternFactory<logic::squad::SquadBase>::getInstance();
  for (const char* name : {"AttackerGround", "SingleGroundAttacker"}) {
    const auto* record = factory.GetFactoryInfo(name);
    ASSERT_NE(record, nullptr) << name;
    // Create hands over a raw pointer that the caller owns.
    std::unique_ptr<logic::squad::SquadBase> squad(record->Create());
    EXPECT_EQ(squad->GetKind(), 0);
    EXPECT_EQ(squad->GetPeriod(), 500);
    // The answer is false even for the squad itself, so equality of fields plays no part.
    EXPECT_FALSE(squad->IsSameSquadAs(squad.get()));
  }
  SingleGroundAttacker squad;
  // Plain ids without units behind them; saving and loading does not look them up.
  squad.m_units = {4, 5};
  squad.m_ID = 9;
  squad.m_TargetPoint = {12.5f, -3.0f};
  squad.m_UnitLastShot = {{4, 100}, {5, 250}};
  // Both archive forms must carry the same four fields.
  for (bool simple : {false, true}) {
    const order_test::Bytes bytes = order_test::Save(squad, simple);
    ASSERT_FALSE(bytes.empty());
    SingleGroundAttacker copy;
    ASSERT_TRUE(order_test::Load(bytes, copy, simple));
    EXPECT_EQ(copy.m_units, squad.m_units);
    EXPECT_EQ(copy.m_ID, 9);
    EXPECT_EQ(copy.m_TargetPoint, squad.m_TargetPoint);
    EXPECT_EQ(copy.m_UnitLastShot, squad.m_UnitLastShot);
  }
  AttackerGround bad;
  bad.m_TargetPoint = {NAN, 0.0f};
  AttackerGround copy;
  // Saving accepts the NaN; it is loading that reports failure.
  EXPECT_FALSE(order_test::Load(order_test::Save(bad), copy)) << "a point that is no number";
}

}  // namespace
