// Unit damage, shots in flight and the removal of destroyed map entities.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "dsp/Commands/MapEntityCommands.h"
#include "dsp/Commands/WeaponHitCommands.h"
#include "logic/Combat/EvaluationQueue.h"
#include "tests/Support/LogCapture.h"
#include "tests/logic/Combat/DamageFixture.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Stream/kvMemStream.h"

namespace combat_test {
namespace {

class UnitDamageTest : public DamageTest {
 protected:
  // With these ranges the multiplier falls evenly from 1.5 at distance 0 to 1 at distance 100.
  // Tests about something else set close_mult to 1 to take the range out of the sum.
  UnitDamageTest() {
    gun.direct_damage[4] = 100;
    gun.splash_damage[4] = 40;
    gun.splash_radius = 10;
    gun.close_mult = 1.5f;
    gun.min_range = 0.0f;
    gun.max_range = 100.0f;
  }
};

// Ahead, 125 / 2 = 62.5 costs 62 hit points; behind, 125 / 4 = 31.25 costs 31. Fractions are
// dropped.
TEST_F(UnitDamageTest, DirectHitsScaleByRangeAndTheArmourTowardTheShooter) {
  struct Case {
    float fromX;  // the unit stands at 100 facing +x
    int32_t expected;
  } cases[] = {
      {150.0f, 62},  // 50 ahead: 100 x 1.25 = 125, front armour 2
      {50.0f, 31},   // 50 behind: rear armour 4
  };
  for (const Case& c : cases) {
    // Places a new unit for each case, so both start from the full 1000 hit points.
    logic::Unit& unit = Place(vehicle, 100.0f, 100.0f);
    const auto shot = Shot(gun, 100.0f, 100.0f, c.fromX, 100.0f, unit.m_unitID);
    EXPECT_TRUE(cs.UnitTakeDamage(unit, *shot));
    EXPECT_EQ(unit.m_HP, 1000 - c.expected) << c.fromX;
  }
}

TEST_F(UnitDamageTest, SplashFallsWithDistanceAndTakesItsArmourSideFromTheShotPoint) {
  gun.close_mult = 1.0f;
  // 6 ahead of the unit, radius 1: half the splash radius, trunc(0.5 x 40 + 0.5) = 20, through the
  // front armour (the shot point lies ahead; the shooter behind would give the rear's 4).
  logic::Unit& unit = Place(vehicle, 100.0f, 100.0f);
  // No target id is given, so only splash can apply, and UnitTakeDamage returns false where a
  // direct hit returns true. The edge of the unit is 6 - 1 = 5 from the shot point, half of 10,
  // and 20 / 2 leaves 10 damage.
  const auto shot = Shot(gun, 106.0f, 100.0f, 0.0f, 100.0f);
  EXPECT_FALSE(cs.UnitTakeDamage(unit, *shot));
  EXPECT_EQ(unit.m_HP, 1000 - 10);
}

TEST_F(UnitDamageTest, AnArmourOfZeroCountsAsOneAndIsReportedOncePerPrototype) {
  vehicle.m_states[0].armor_front = 0.0f;
  gun.close_mult = 1.0f;
  test::LogCapture log;
  logic::Unit& unit = Place(vehicle, 100.0f, 100.0f);
  const auto shot = Shot(gun, 100.0f, 100.0f, 150.0f, 100.0f, unit.m_unitID);
  cs.UnitTakeDamage(unit, *shot);
  cs.UnitTakeDamage(unit, *shot);
  // Armour counted as 1 lets the full 100 through on each of the two hits: 1000 - 200.
  EXPECT_EQ(unit.m_HP, 800);
  size_t reports = 0;
  // Adds the result of the comparison, 1 for a line that names the function and 0 for the others.
  for (const auto& line : log.Lines()) reports += line.find(u"Unit::getArmorToward") != std::u16string::npos;
  EXPECT_EQ(reports, 1u);
}

TEST_F(UnitDamageTest, ALandingShotWithoutSplashHitsOnlyItsTargetAndFollowsIt) {
  gun.splash_radius = 0;
  gun.close_mult = 1.0f;
  logic::Unit& target = Place(vehicle, 100.0f, 100.0f);
  logic::Unit& beside = Place(vehicle, 100.5f, 100.0f);
  // The shot point is far from the target on purpose; the explosion at x 100 proves that the
  // landing uses the unit's place and not the stored point.
  auto shot = Shot(gun, 20.0f, 20.0f, 150.0f, 100.0f, target.m_unitID);
  shot->timeArrival = 0;
  cs.AddDamage(std::move(shot));
  cs.ProcessDamages();
  EXPECT_TRUE(cs.m_damages.empty());
  // 100 / 2 for the front armour leaves 950, while the neighbour half a unit away loses nothing.
  EXPECT_EQ(target.m_HP, 950);
  EXPECT_EQ(beside.m_HP, 1000);
  const auto explosions = Take<dsp::cmd::WeaponExplosion>();
  ASSERT_EQ(explosions.size(), 1u);
  EXPECT_EQ(explosions[0]->m_Epicentre[0], 100.0f);  // followed the target
  EXPECT_EQ(explosions[0]->m_HitMode, 1);             // a vehicle that survived a direct hit
}

TEST_F(UnitDamageTest, ShotsWaitForTheirTimeAndDropWhenTheShooterVanishedBeforeFiring) {
  logic::Unit& shooter = Place(vehicle, 10.0f, 10.0f);
  auto later = Shot(gun, 50.0f, 50.0f, 10.0f, 10.0f);
  later->attackerID = shooter.m_unitID;
  // Departure lies ahead of the current time 0, so neither shot has been fired when the damages
  // are processed. The only difference between the two is whether the attacker exists.
  later->timeDeparture = 100;
  later->timeArrival = 200;
  auto orphan = Shot(gun, 50.0f, 50.0f, 10.0f, 10.0f);
  orphan->attackerID = 77;  // no such unit
  orphan->timeDeparture = 100;
  orphan->timeArrival = 200;
  cs.AddDamage(std::move(later));
  cs.AddDamage(std::move(orphan));
  cs.ProcessDamages();
  ASSERT_EQ(cs.m_damages.size(), 1u);
  EXPECT_EQ(cs.m_damages.front()->attackerID, shooter.m_unitID);
  EXPECT_TRUE(Take<dsp::cmd::WeaponExplosion>().empty());
}

TEST_F(UnitDamageTest, AShotWhoseShooterDiedAfterItLeftStillLands) {
  logic::Unit& shooter = Place(vehicle, 10.0f, 10.0f);
  auto shot = Shot(gun, 50.0f, 50.0f, 10.0f, 10.0f);
  shot->attackerID = shooter.m_unitID;
  shot->timeArrival = 100;
  cs.AddDamage(std::move(shot));
  // This pass has to come before the shooter is removed: it sees the shot leave, after which the
  // shooter is no longer needed.
  cs.ProcessDamages();  // departed at 0, in flight
  cs.RemoveUnit(shooter.m_unitID);
  // Moves the clock to the arrival time, so the second pass lets the shot land.
  cs.m_evaluationQueue->RunUntil(100);
  cs.ProcessDamages();
  EXPECT_TRUE(cs.m_damages.empty());
  EXPECT_EQ(Take<dsp::cmd::WeaponExplosion>().size(), 1u);
}

TEST_F(UnitDamageTest, ACrashShotPutsItsWreckOnTheMapWhenItLandsAndTravelsInArchives) {
  // The argument is the id of the attacking combatant, read back below from the loaded copy.
  auto crash = std::make_unique<logic::DamageAirData>(3);
  crash->pWeapon = &gun;
  crash->shotPoint = {80.0f, 80.0f};
  crash->timeArrival = 0;
  crash->m_gridData.ID = 500;
  crash->m_gridData.HP = 20;
  crash->m_gridData.position = {80.0f, 80.0f, 0.5f};
  crash->m_border = {{{-2.0f, -1.0f}, {2.0f, -1.0f}}, {{2.0f, -1.0f}, {2.0f, 1.0f}}};

  ArchiveHolder holder;
  kv::kvMemStream stream;
  ASSERT_TRUE(kv::SaveRoot(*holder.CreateBinary(), stream, *crash));
  std::vector<uint8_t> bytes = stream.ToBytes();
  kv::kvMemStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), true);
  logic::DamageAirData loaded;
  ArchiveHolder loadHolder;
  ASSERT_TRUE(kv::LoadRoot(*loadHolder.CreateBinary(), in, loaded));
  EXPECT_EQ(loaded.attackerCombatantID, 3);
  EXPECT_EQ(loaded.m_gridData.ID, 500);
  EXPECT_EQ(loaded.m_gridData.position, crash->m_gridData.position);
  EXPECT_EQ(loaded.m_border.size(), 2u);

  // The save above had to come first, since this hands the shot to the state and leaves the local
  // pointer null.
  cs.AddDamage(std::move(crash));
  // Queuing the shot does not touch the grid; entity 500 appears only when the landing is
  // processed.
  EXPECT_FALSE(cs.m_grid->hasMapEntity(500));
  cs.ProcessDamages();
  EXPECT_TRUE(cs.m_damages.empty());
  ASSERT_TRUE(cs.m_grid->hasMapEntity(500));
  EXPECT_EQ(cs.m_grid->getMapEntityData(500).HP, 20);
}

TEST_F(DamageTest, DestroyingAnEntityRemovesItUnlessItIsKeptAndNoDisplayStillUpdatesTheGrid) {
  const int32_t shed = Entity(50.0f, 50.0f, 40, 0);
  const int32_t bunker = Entity(80.0f, 50.0f, 40, logic::kDontRemoveMapEntity | logic::kHasDeadBody);
  // The last argument turns the display off: the entity leaves the grid but no command is queued.
  cs.DestroyMapEntity(shed, {0.0f, 0.0f}, 1.0f, -1, true);
  EXPECT_FALSE(cs.m_grid->hasMapEntity(shed));
  EXPECT_TRUE(Take<dsp::CmdBase>().empty());

  cs.DestroyMapEntity(bunker, {80.0f, 40.0f}, 5.0f, 3, false);
  ASSERT_TRUE(cs.m_grid->hasMapEntity(bunker));
  // A kept entity stays in the grid with -1 hit points and loses its dead-body flag, so only the
  // flag that keeps it is left.
  EXPECT_EQ(Record(bunker).HP, -1);
  EXPECT_EQ(Record(bunker).entityProperties, logic::kDontRemoveMapEntity);
  const auto shown = Take<dsp::cmd::DestroyMapEntity>();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->m_zLogicalID, bunker);
  EXPECT_FLOAT_EQ(shown[0]->m_Destructiveness, 0.6f);  // 1 - 40 / 100
  // The epicentre is at y 40 and the bunker at y 50, so the push of strength 5 points entirely
  // along +y.
  EXPECT_FLOAT_EQ(shown[0]->m_ForceVector[1], 5.0f);   // pushed away from the epicentre
}

TEST_F(DamageTest, UnitsRunningIntoEntitiesFlattenWhatTheirKindMayAndInfantryJumps) {
  const int32_t fence = Entity(50.0f, 50.0f, 10, logic::kDestroyedByHeavyVehicle);
  const int32_t hedge = Entity(80.0f, 50.0f, 10, logic::kDestroyedByHeavyVehicle);
  const int32_t wall = Entity(110.0f, 50.0f, 10, 0);
  // The jump flag belongs to the map properties and not to the entity properties passed to Entity,
  // so it is added on the stored record.
  Record(wall).mapProperties |= logic::kInfantryJump;
  logic::UnitPrototype truck;
  // 3 is a light vehicle, which is why the hedge with the heavy-vehicle flag survives.
  truck.unit_class = 3;
  const int32_t tankID = Place(vehicle, 50.0f, 48.0f).m_unitID;
  const int32_t truckID = Place(truck, 80.0f, 48.0f).m_unitID;
  const int32_t soldierID = Place(infantry, 110.0f, 48.0f).m_unitID;
  cs.UnitHitsMapEntity(tankID, fence, 0);
  cs.UnitHitsMapEntity(truckID, hedge, 0);  // only heavy vehicles break it
  cs.UnitHitsMapEntity(soldierID, wall, 1500);
  EXPECT_FALSE(cs.m_grid->hasMapEntity(fence));
  EXPECT_TRUE(cs.m_grid->hasMapEntity(hedge));
  EXPECT_TRUE(cs.m_grid->hasMapEntity(wall));
  uint32_t count = 0;
  std::vector<std::unique_ptr<dsp::CmdBase>> queued;
  // Each command passes to a unique_ptr before the loop reads its m_pNext. That works because the
  // vector keeps the commands alive until the test ends.
  for (dsp::CmdBase* c = dsp::CmdQueue::getInstance()->TakeAll(count); c != nullptr; c = c->m_pNext) queued.emplace_back(c);
  // The fence gives a destroy command and the wall a jump; the truck at the hedge queues nothing.
  ASSERT_EQ(queued.size(), 2u);
  EXPECT_NE(dynamic_cast<dsp::cmd::DestroyMapEntity*>(queued[0].get()), nullptr);
  auto* jump = dynamic_cast<dsp::cmd::JumpInfantry*>(queued[1].get());
  ASSERT_NE(jump, nullptr);
  EXPECT_EQ(jump->m_logicalID, soldierID);
  // The time handed over as 1500 comes out as 1.5, so the command carries seconds where the call
  // takes milliseconds.
  EXPECT_FLOAT_EQ(jump->m_time, 1.5f);
}

}  // namespace
}  // namespace combat_test
