// A unit's weapons: the records rebuilt from its prototype, state changes, and the weapon rules
// that lead, aim, fire bursts and count hits.
#include <gtest/gtest.h>

#include <climits>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Random/Random.h"
#include "dsp/Commands/UnitCommands.h"
#include "logic/Combat/EvaluationQueue.h"
#include "engine/Math/FloatMath.h"
#include "logic/Units/WeaponRules.h"
#include "tests/Support/LogCapture.h"
#include "tests/logic/Combat/DamageFixture.h"

namespace {

// A weapon entered in the prototype store (the hit chance is looked up by its index), under a
// name of its own.
const logic::UnitWeaponInfo* StoreWeapon(const std::function<void(logic::UnitWeaponInfo&)>& fill) {
  static int32_t counter = 0;
  auto weapon = std::make_unique<logic::UnitWeaponInfo>();
  weapon->name = kv::kvString::FromNarrow(("UnitWeaponsTest" + std::to_string(counter++)).c_str());
  weapon->m_baseName = weapon->name;
  weapon->max_range = 500.0f;
  weapon->fire_sector = 3.2f;
  weapon->angular_velocity = 100.0f;
  weapon->inv_shell_speed = 10;
  fill(*weapon);
  weapon->BindRules();
  return logic::RegisterWeaponPrototype(std::move(weapon));
}

class UnitWeaponsTest : public combat_test::DamageTest {
 protected:
  // A prototype whose states carry the given mounts (weapon, slot); velocity 5 each.
  logic::UnitPrototype& Armed(std::vector<std::vector<std::pair<const logic::UnitWeaponInfo*, int32_t>>> states) {
    logic::UnitPrototype& p = prototypes.emplace_back();
    p.max_HP = 100;
    p.unit_class = (4 << 4) | 2;
    for (const auto& mounts : states) {
      logic::UnitStateInfo& state = p.m_states.emplace_back();
      state.velocity = 5.0f;
      for (const auto& [weapon, slot] : mounts) {
        logic::WeaponSetInfo& mount = state.m_weapons.emplace_back();
        mount.m_pWeapon = weapon;
        mount.weaponID = slot;
      }
    }
    return p;
  }
  // A unit of the prototype at (x, y) facing +x with its weapon records built.
  logic::Unit& Armed(const logic::UnitPrototype& prototype, float x, float y) {
    logic::Unit& unit = Place(prototype, x, y);
    EXPECT_TRUE(unit.rebuildWeapons(&prototype, false));
    return unit;
  }
  void At(int32_t time) { cs.m_evaluationQueue->RunUntil(time); }
  std::vector<const logic::DamageData*> Shots() {
    std::vector<const logic::DamageData*> out;
    for (const auto& shot : cs.m_damages) out.push_back(shot.get());
    return out;
  }

  std::deque<logic::UnitPrototype> prototypes;
};

TEST(ComputeLeadPointTest, LeadsOnlyTargetsThatCanBeMet) {
  const struct {
    common::PointT<float> target, velocity;
    float speed;
    common::PointT<float> want;
  } cases[] = {
      {{100, 0}, {0, 0}, 40.0f, {100, 0}},      // standing
      {{100, 0}, {-10, 0}, 10.0f, {100, 0}},    // as fast as the shell
      {{100, 0}, {-10, 0}, 40.0f, {80, 0}},     // coming closer: met after 2 s
      {{100, 0}, {20, 0}, 10.0f, {100, 0}},     // running away faster than the shell
      {{100, 0}, {-10, 0}, 1.0f / 0.0f, {100, 0}},  // an instant shell
  };
  for (const auto& c : cases) {
    const common::PointT<float> got = logic::rule::computeLeadPoint(c.target, c.velocity, {0, 0}, c.speed);
    EXPECT_FLOAT_EQ(got.x, c.want.x) << c.velocity.x << " at " << c.speed;
    EXPECT_FLOAT_EQ(got.y, c.want.y);
  }
}

TEST_F(UnitWeaponsTest, TheRecordsCoverEverySlotAndDrawOnlyForWeaponsThatCanHit) {
  const auto* sure = StoreWeapon([](logic::UnitWeaponInfo& w) { w.hit_chance = 0.5f; });
  const auto* never = StoreWeapon([](logic::UnitWeaponInfo& w) { w.hit_chance = 0.0f; });
  logic::UnitPrototype& p = Armed({{{sure, 0}, {never, 2}, {never, -1}}, {{sure, 3}}});
  cs.m_random->Seed(7);
  logic::Unit& unit = Armed(p, 10.0f, 10.0f);
  const float afterRebuild = cs.GetRandomFloat();
  cs.m_random->Seed(7);
  const float first = cs.GetRandomFloat();
  const float second = cs.GetRandomFloat();
  const float next = cs.GetRandomFloat();
  ASSERT_EQ(unit.m_WeaponsData.size(), 4u);  // slots 0-3; the negative slot is ignored
  EXPECT_EQ(unit.m_WeaponsData[0].chanceToHit, first);
  EXPECT_EQ(unit.m_WeaponsData[1].pWeaponSet, logic::GetDefaultWeaponSetInfo());
  EXPECT_EQ(unit.m_WeaponsData[1].chanceToHit, 0.0f);
  EXPECT_EQ(unit.m_WeaponsData[2].chanceToHit, 0.0f);
  EXPECT_EQ(unit.m_WeaponsData[3].chanceToHit, second);
  EXPECT_EQ(unit.m_WeaponsData[3].pWeaponSet, &p.m_states[1].m_weapons[0]);
  EXPECT_EQ(afterRebuild, next);  // exactly two draws were taken

  // Kept records are re-pointed, not reset, and grow for a slot beyond them.
  unit.m_WeaponsData[0].targetID = 77;
  p.m_states[1].m_weapons[0].weaponID = 5;
  EXPECT_TRUE(unit.rebuildWeapons(&p, true));
  ASSERT_EQ(unit.m_WeaponsData.size(), 6u);
  EXPECT_EQ(unit.m_WeaponsData[0].targetID, 77);
  EXPECT_EQ(unit.m_WeaponsData[5].pWeaponSet, &p.m_states[1].m_weapons[0]);
  EXPECT_FALSE(unit.rebuildWeapons(nullptr, true));
}

TEST_F(UnitWeaponsTest, AssigningAPrototypeSetsOrKeepsTheHitPointsAndTellsTheDisplay) {
  logic::UnitPrototype& p = Armed({{}});
  logic::Unit& unit = Place(p, 10.0f, 10.0f, 0.0f, 30);
  EXPECT_FALSE(unit.assignPrototype(nullptr, false));
  EXPECT_TRUE(unit.assignPrototype(&p, true));
  EXPECT_EQ(unit.m_HP, 30);
  EXPECT_TRUE(unit.assignPrototype(&p, false));
  EXPECT_EQ(unit.m_HP, 100);
  const auto told = Take<dsp::cmd::AssignPrototype>();
  ASSERT_EQ(told.size(), 2u);
  EXPECT_EQ(told[0]->m_unitID, unit.m_unitID);
  logic::Unit loose;
  EXPECT_TRUE(loose.assignPrototype(&p, false));  // no id yet: the display hears nothing
  EXPECT_TRUE(Take<dsp::cmd::AssignPrototype>().empty());
}

TEST_F(UnitWeaponsTest, StateChangesRestrictTheUnitAndStopItWhenASpeedIsZero) {
  const auto* cannon = StoreWeapon([](logic::UnitWeaponInfo&) {});
  logic::UnitPrototype& p = Armed({{}, {}, {}, {{cannon, 2}}});
  p.m_states[1].velocity = 0.0f;
  p.m_states[2].hidden = 1;
  p.m_states[3].velocity = 6.0f;
  p.m_changeoverTime = {std::vector<int32_t>(16, 300), 4, 4};
  logic::Unit& unit = Armed(p, 10.0f, 10.0f);
  At(1000);
  for (int32_t s : {0, 2, 4, -1}) unit.changeState(s);  // current, hidden, beyond, negative
  EXPECT_TRUE(Take<dsp::cmd::ChangeStateBase>().empty());
  EXPECT_EQ(unit.getRestrictionExpiry(15), 0);

  unit.changeState(3);  // 5 to 6: moving on, everything but movement waits
  EXPECT_EQ(unit.m_StateID, 3);
  EXPECT_EQ(unit.getRestrictionExpiry(1), 0);
  EXPECT_EQ(unit.getRestrictionExpiry(14), 1300);
  EXPECT_EQ(unit.m_WeaponsData[2].pWeaponSet, &p.m_states[3].m_weapons[0]);
  auto changes = Take<dsp::cmd::ChangeStateBase>();
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0]->m_zStateID, 3);
  EXPECT_FALSE(changes[0]->m_bStopNeeded);

  At(2000);
  unit.changeState(1);  // to a standing state: a full stop
  EXPECT_EQ(unit.getRestrictionExpiry(1), 2300);
  changes = Take<dsp::cmd::ChangeStateBase>();
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_TRUE(changes[0]->m_bStopNeeded);
  EXPECT_EQ(changes[0]->m_zLogicalID, unit.m_unitID);
}

TEST_F(UnitWeaponsTest, ABurstOfThreeAtATenthOfASecondFiresTwoShotsThenOne) {
  const auto* mg = StoreWeapon([](logic::UnitWeaponInfo& w) {
    w.burst_shots = 3;
    w.burst_inv_rate = 100;
    w.hit_chance = 1.0f;
    w.reload_time = 1000;
  });
  logic::Unit& shooter = Armed(Armed({{{mg, 0}}}), 50.0f, 100.0f);
  logic::Unit& target = Place(vehicle, 150.0f, 100.0f);
  shooter.m_WeaponsData[0].targetID = target.m_unitID;
  At(1000);
  shooter.updateWeapons(cs, 200);
  auto shots = Shots();
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(shots[0]->timeDeparture, 1000);
  EXPECT_EQ(shots[1]->timeDeparture, 1100);
  EXPECT_EQ(shots[0]->timeArrival, 1000 + 1000);  // 100 away at 10 ms a unit
  EXPECT_EQ(shots[0]->attackerID, shooter.m_unitID);
  EXPECT_EQ(shots[0]->targetID, target.m_unitID);
  auto fires = Take<dsp::cmd::FireBase>();
  ASSERT_EQ(fires.size(), 2u);
  EXPECT_EQ(fires[1]->m_StartDelayTime, 100);
  EXPECT_EQ(fires[1]->m_zShotInBurst, 1);
  EXPECT_EQ(shooter.m_WeaponsData[0].iShotInBurst, 2);

  At(1200);
  shooter.updateWeapons(cs, 200);
  shots = Shots();
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_EQ(shots[2]->timeDeparture, 1200);
  const logic::WeaponData& record = shooter.m_WeaponsData[0];
  EXPECT_EQ(record.iShotInBurst, -1);
  EXPECT_EQ(record.lastShotTime, 1200);
  EXPECT_EQ(record.nextShotTime, 1300 + 1000);  // no delay range: reload alone
  EXPECT_TRUE(logic::IsNoPoint(record.targetPoint));  // led afresh next time
}

TEST_F(UnitWeaponsTest, TheHitChanceAccumulatesAndNearTargetsAreAlwaysHit) {
  const auto* rifle = StoreWeapon([](logic::UnitWeaponInfo& w) { w.hit_chance = 0.25f; });
  const auto* blank = StoreWeapon([](logic::UnitWeaponInfo& w) { w.hit_chance = 0.0f; });
  const struct {
    const logic::UnitWeaponInfo* weapon;
    float distance;
    std::vector<bool> hits;
  } cases[] = {
      {rifle, 100.0f, {false, false, false, true, false, false, false, true}},
      {rifle, 15.0f, {true, true, true}},
      {blank, 10.0f, {false, false}},
  };
  for (const auto& c : cases) {
    logic::Unit& shooter = Armed(Armed({{{c.weapon, 0}}}), 20.0f, 100.0f);
    logic::Unit& target = Place(vehicle, 20.0f + c.distance, 100.0f);
    logic::WeaponData& record = shooter.m_WeaponsData[0];
    record.targetID = target.m_unitID;
    record.chanceToHit = 0.0f;
    std::vector<bool> hits;
    for (size_t i = 0; i < c.hits.size(); ++i) {
      cs.m_damages.clear();
      c.weapon->m_pUpdater->Fire(cs, shooter, record, 0);
      hits.push_back(cs.m_damages.front()->targetID == target.m_unitID);
    }
    EXPECT_EQ(hits, c.hits) << c.distance;
  }
}

TEST_F(UnitWeaponsTest, ATargetOutsideTheFireSectorNeitherTurnsTheWeaponNorStartsABurst) {
  const auto* gunInSector = StoreWeapon([](logic::UnitWeaponInfo& w) {
    w.fire_sector = 0.5f;
    w.angular_velocity = 1.0f;
  });
  logic::Unit& shooter = Armed(Armed({{{gunInSector, 0}}}), 50.0f, 50.0f);
  logic::Unit& target = Place(vehicle, 50.0f, 150.0f);  // straight to the left
  shooter.m_WeaponsData[0].targetID = target.m_unitID;
  At(1000);
  shooter.updateWeapons(cs, 200);
  EXPECT_EQ(shooter.m_WeaponsData[0].hAngle, 0.0f);
  EXPECT_EQ(shooter.m_WeaponsData[0].iShotInBurst, -1);
  EXPECT_TRUE(cs.m_damages.empty());
  EXPECT_TRUE(Take<dsp::cmd::RotateWeapon>().empty());

  // Inside the sector it turns at its angular velocity and says so.
  target.m_position = {150.0f, 80.0f, 0.0f};
  shooter.updateWeapons(cs, 200);
  EXPECT_FLOAT_EQ(shooter.m_WeaponsData[0].hAngle, 0.2f);
  const auto turns = Take<dsp::cmd::RotateWeapon>();
  ASSERT_EQ(turns.size(), 1u);
  EXPECT_FLOAT_EQ(turns[0]->m_fAbsAngleTo, 0.24f);
  EXPECT_TRUE(turns[0]->m_bCanFreeze);  // the unit state turns slower than the weapon
}

TEST_F(UnitWeaponsTest, TheUnitTurnsToItsFirstTargetOnlyWhenItLiesOutsideTheAimSector) {
  const auto* wide = StoreWeapon([](logic::UnitWeaponInfo&) {});
  logic::Unit& shooter = Armed(Armed({{{wide, 0}, {wide, 1}}}), 50.0f, 50.0f);
  float heading = 9.0f;
  EXPECT_FALSE(shooter.getWeaponAimDirection(heading));  // no weapon has a target
  EXPECT_EQ(heading, 0.0f);
  shooter.m_WeaponsData[1].targetID = 4321;  // no such unit: keeps its heading
  EXPECT_TRUE(shooter.getWeaponAimDirection(heading));
  EXPECT_EQ(heading, 0.0f);
  const struct {
    float x, y, want;
  } cases[] = {
      {150.0f, 120.0f, 0.0f},             // 0.61 off the heading: inside the 0.785 kept at most
      {50.0f, 150.0f, logic::kHalfPi},    // beside it: turn toward it
  };
  for (const auto& c : cases) {
    shooter.m_WeaponsData[1].targetID = Place(vehicle, c.x, c.y).m_unitID;
    EXPECT_TRUE(shooter.getWeaponAimDirection(heading));
    EXPECT_FLOAT_EQ(heading, c.want) << c.x << ", " << c.y;
  }
}

TEST_F(UnitWeaponsTest, TheDamageTablesAreReadByTargetClassAndUnknownClassesDoNone) {
  const auto* cannon = StoreWeapon([](logic::UnitWeaponInfo& w) {
    w.direct_damage[5] = 40;
    w.splash_damage[5] = 4;
  });
  logic::UnitPrototype aircraft;
  aircraft.unit_class = (5 << 4) | 4;
  EXPECT_EQ(cannon->m_pCalculator->GetDirectDamage(aircraft), 40);
  EXPECT_EQ(cannon->m_pCalculator->GetSplashDamage(aircraft), 4);
  test::LogCapture log;
  // A class without damage is reported once for the process: each repetition of the test takes
  // one of the classes 9 to 15 not reported yet.
  static int32_t unreported = 9;
  const int32_t targetClass = unreported++;
  ASSERT_LE(targetClass, 15);
  aircraft.unit_class = (targetClass << 4) | 4;
  EXPECT_EQ(cannon->m_pCalculator->GetDirectDamage(aircraft), 0);
  EXPECT_EQ(cannon->m_pCalculator->GetSplashDamage(aircraft), 0);
  const std::string digits = std::to_string(targetClass);
  const std::u16string mention = u"target class " + std::u16string(digits.begin(), digits.end()) + u" ";
  size_t reports = 0;
  for (const auto& line : log.Lines()) reports += line.find(mention) != std::u16string::npos;
  EXPECT_EQ(reports, 1u);
}

}  // namespace
