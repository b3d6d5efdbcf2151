// Fire positions of fortifications: hits kept while free and handed on in order, hits passed to
// the occupant with its protection lifted for the hit, the occupant's weapons, its release when
// idle, gone or dead, and the position's archive form.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "logic/Combat/EvaluationQueue.h"
#include "logic/Units/InfantryFireplace.h"
#include "logic/Units/UnitPrototype.h"
#include "tests/logic/Combat/CombatStateFixture.h"
#include "tests/logic/Orders/ArchiveRoundTrip.h"

namespace {

using logic::InfantryFireplace;
using logic::Unit;

// A soldier that records the hits it is given.
class Recorder : public Unit {
 public:
  struct Hit {
    int32_t damage;
    int32_t attacker;  // the shot's attackerID, -2 without a shot
    bool force;
    bool protectedDuringHit;
    // The defaulted comparison covers all four fields and lets whole vectors of hits be compared
    // in one check.
    bool operator==(const Hit&) const = default;
  };
  // Writes the hit down and leaves m_HP alone, so a soldier survives any damage until a test sets
  // its health to 0.
  bool ApplyDamage(int32_t damage, const logic::DamageData* shot, bool force) override {
    // The flag is read while the call is running, the only moment when lifted protection can be
    // seen. The value -2 keeps a missing shot apart from a default record, whose attacker is -1.
    hits.push_back({damage, shot ? shot->attackerID : -2, force, hasFlags(kTakesNoDamage)});
    return true;
  }
  std::vector<Hit> hits;
};

logic::DamageData ShotBy(int32_t attacker) {
  logic::DamageData shot;
  shot.attackerID = attacker;
  // An arbitrary time that the archive test looks for again after loading.
  shot.timeArrival = 1234;
  return shot;
}

// The position holds records rebuilt from its own prototype: one per slot, none with a target.
bool OwnRecords(const InfantryFireplace& position) {
  // The slots are those of the prototype's first state, so the prototype must have at least one.
  if (position.m_WeaponsData.size() != position.getPrototype()->m_states.at(0).m_weapons.size()) return false;
  for (const logic::WeaponData& record : position.m_WeaponsData)
    if (record.targetID != -1) return false;
  return true;
}

class FireplaceTest : public combat_test::CombatStateTest {
 protected:
  FireplaceTest() {
    // The state owns the position, and the fixture keeps only its id. The accessor looks it up on
    // each call, and its static_cast holds because this id was given to an InfantryFireplace.
    fireplaceID = cs.AddUnit(std::make_unique<InfantryFireplace>(), -1);
    // A position without health refuses hits, so it needs some before a test can begin.
    fireplace().m_HP = 100;
  }
  InfantryFireplace& fireplace() { return static_cast<InfantryFireplace&>(*cs.GetUnit(fireplaceID)); }
  // A soldier protected by the fortification (flag 4), as the fortification code leaves it.
  Recorder& Soldier() {
    auto unit = std::make_unique<Recorder>();
    unit->m_HP = 10;
    unit->setFlags(Unit::kTakesNoDamage);
    // Ownership moves to the state in the next line. The object itself does not move, so the
    // returned reference stays valid while the unit exists.
    Recorder* raw = unit.get();
    cs.AddUnit(std::move(unit), -1);
    return *raw;
  }
  // Running the evaluation queue up to a time is how these tests move the clock.
  void At(int32_t time) { cs.m_evaluationQueue->RunUntil(time); }

  int32_t fireplaceID = -1;
};

// A free position stores hits instead of losing health. applyPendingDamage plays them to a soldier
// in order of arrival and empties the list, so a second call returns false and delivers nothing.
TEST_F(FireplaceTest, HitsOnAFreePositionWaitAndAreHandedOnOnceInOrder) {
  const logic::DamageData shot = ShotBy(7);
  EXPECT_TRUE(fireplace().ApplyDamage(10, &shot, false));
  EXPECT_TRUE(fireplace().ApplyDamage(25, nullptr, true));
  EXPECT_TRUE(fireplace().hasPendingDamage());
  EXPECT_EQ(fireplace().getPendingDamageSum(), 35);
  EXPECT_EQ(fireplace().m_HP, 100) << "the position itself takes nothing";

  Recorder& soldier = Soldier();
  EXPECT_TRUE(fireplace().applyPendingDamage(soldier));
  EXPECT_EQ(soldier.hits, (std::vector<Recorder::Hit>{{10, 7, false, false}, {25, -1, true, false}}))
      << "in order, unprotected during each hit; a hit without a shot carries a default record";
  EXPECT_TRUE(soldier.hasFlags(Unit::kTakesNoDamage)) << "protected again";
  EXPECT_FALSE(fireplace().hasPendingDamage());
  EXPECT_FALSE(fireplace().applyPendingDamage(soldier));
  EXPECT_EQ(soldier.hits.size(), 2u);

  // Refused: no damage, a protected position, a destroyed one.
  EXPECT_FALSE(fireplace().ApplyDamage(0, nullptr, false));
  fireplace().setFlags(Unit::kTakesNoDamage);
  EXPECT_FALSE(fireplace().ApplyDamage(5, nullptr, false));
  fireplace().clearFlags(Unit::kTakesNoDamage);
  fireplace().m_HP = 0;
  EXPECT_FALSE(fireplace().ApplyDamage(5, nullptr, false));
  // Refused hits must not be kept for a later occupant either.
  EXPECT_FALSE(fireplace().hasPendingDamage());

  // Health is restored because the position would otherwise go on refusing hits.
  fireplace().m_HP = 100;
  fireplace().ApplyDamage(2147483647, nullptr, false);
  fireplace().ApplyDamage(2147483647, nullptr, false);
  // The true total of the two hits does not fit into 32 bits, so the sum stops at the largest
  // value and does not wrap to a negative one.
  EXPECT_EQ(fireplace().getPendingDamageSum(), 2147483647) << "held in range";
  // Releasing the position also discards the hits still waiting.
  fireplace().release();
  EXPECT_FALSE(fireplace().hasPendingDamage());
}

TEST_F(FireplaceTest, AnOccupantTakesTheHitsAndLendsItsWeapons) {
  Recorder& soldier = Soldier();
  soldier.m_WeaponsData.resize(2);
  // The target 99 serves as a mark that shows whether the soldier's records reach the position.
  soldier.m_WeaponsData[1].targetID = 99;
  // The clock is moved before the assignment, which stamps the current time as the last change.
  At(500);
  fireplace().assignOccupant(soldier.m_unitID);
  EXPECT_EQ(fireplace().getOccupantID(), soldier.m_unitID);
  EXPECT_EQ(fireplace().getLastOccupantChange(), 500);
  ASSERT_EQ(fireplace().m_WeaponsData.size(), 2u);
  EXPECT_EQ(fireplace().m_WeaponsData[1].targetID, 99);

  const logic::DamageData shot = ShotBy(3);
  EXPECT_TRUE(fireplace().ApplyDamage(12, &shot, false));
  EXPECT_EQ(soldier.hits, (std::vector<Recorder::Hit>{{12, 3, false, false}}));
  EXPECT_TRUE(soldier.hasFlags(Unit::kTakesNoDamage)) << "flag 4 set again after a forwarded hit";
  // With an occupant present the hit goes straight through and is not stored as well.
  EXPECT_FALSE(fireplace().hasPendingDamage());

  fireplace().assignOccupant(4242);  // no such unit: the position's own records
  EXPECT_TRUE(OwnRecords(fireplace()));
  EXPECT_TRUE(fireplace().ApplyDamage(12, &shot, false)) << "a hit on a missing occupant is lost";
  EXPECT_FALSE(fireplace().hasPendingDamage());
}

TEST_F(FireplaceTest, AnIdleOccupantLeavesAfterThreeSecondsOneWithATargetStays) {
  Recorder& soldier = Soldier();
  fireplace().assignOccupant(soldier.m_unitID);
  At(3000);
  fireplace().checkOccupant();
  // The occupant was assigned at time 0. A wait of 3000 is still allowed, and 3001 is the first
  // that is too long.
  EXPECT_EQ(fireplace().getOccupantID(), soldier.m_unitID) << "exactly 3000 ms is not too long";
  At(3001);
  fireplace().checkOccupant();
  EXPECT_EQ(fireplace().getOccupantID(), -1);
  EXPECT_EQ(fireplace().getLastOccupantChange(), 3001);

  fireplace().assignOccupant(soldier.m_unitID);
  fireplace().m_WeaponsData.resize(1);
  // The target is set on the position's records and not on the soldier's, so it is the position's
  // that decide.
  fireplace().m_WeaponsData[0].targetID = 5;
  At(9000);
  fireplace().checkOccupant();
  EXPECT_EQ(fireplace().getOccupantID(), soldier.m_unitID);
  // A check that finds a target restarts the wait. Counted from the assignment at 3001, the 5999
  // ms passed would have been too long.
  EXPECT_EQ(fireplace().getLastOccupantChange(), 9000);

  // The target is still set, so a dead occupant is released regardless of it and without any wait.
  soldier.m_HP = 0;
  fireplace().checkOccupant();
  EXPECT_EQ(fireplace().getOccupantID(), -1) << "a dead occupant is released";
  EXPECT_TRUE(OwnRecords(fireplace()));
}

// Each position would forward the hit to the other, so the main point is that the call returns at
// all. The second half does the same with a position that occupies itself.
TEST_F(FireplaceTest, PositionsOccupyingEachOtherDoNotPassAHitForever) {
  const int32_t otherID = cs.AddUnit(std::make_unique<InfantryFireplace>(), -1);
  auto& other = static_cast<InfantryFireplace&>(*cs.GetUnit(otherID));
  other.m_HP = 100;
  fireplace().assignOccupant(otherID);
  other.assignOccupant(fireplaceID);
  EXPECT_TRUE(fireplace().ApplyDamage(5, nullptr, false));
  fireplace().assignOccupant(fireplaceID);
  // Forwarding sets flag 4 again on the unit that was hit, which may have been this position. With
  // the flag set, the next hit would be refused before it was ever forwarded.
  fireplace().clearFlags(Unit::kTakesNoDamage);
  EXPECT_TRUE(fireplace().ApplyDamage(5, nullptr, false));
}

TEST_F(FireplaceTest, APositionComesBackWithItsOccupantAndPendingHits) {
  auto position = std::make_unique<InfantryFireplace>();
  position->m_HP = 100;
  const logic::DamageData shot = ShotBy(8);
  // Both hits have to come before the occupant is assigned. An occupied position passes hits on,
  // and with no unit 4242 they would be lost and not stored.
  position->ApplyDamage(9, &shot, true);
  position->ApplyDamage(4, nullptr, false);
  At(700);
  position->assignOccupant(4242);

  // Saved and loaded through a pointer to the base class, so the archive has to restore the
  // concrete type, which the dynamic_cast below confirms.
  std::unique_ptr<Unit> out = std::move(position);
  std::unique_ptr<Unit> in;
  ASSERT_TRUE(order_test::Load(order_test::Save(out), in));
  const auto* loaded = dynamic_cast<const InfantryFireplace*>(in.get());
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->m_HP, 100);
  EXPECT_EQ(loaded->getOccupantID(), 4242);
  EXPECT_EQ(loaded->getLastOccupantChange(), 700);
  ASSERT_EQ(loaded->getPendingHits().size(), 2u);
  // The front is the hit that came first, so the order of arrival survives the archive too.
  const InfantryFireplace::DamageInfo& first = loaded->getPendingHits().front();
  EXPECT_EQ(first.damage, 9);
  EXPECT_EQ(first.shot.attackerID, 8);
  EXPECT_EQ(first.shot.timeArrival, 1234);
  EXPECT_TRUE(first.force);
  EXPECT_FALSE(loaded->getPendingHits().back().force);
}

}  // namespace
