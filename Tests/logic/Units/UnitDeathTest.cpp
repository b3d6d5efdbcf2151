// A unit's hits and death: the hit display, the destruction, the carrier and its passengers, the
// kill statistics and the damage notification.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <utility>
#include <tuple>
#include <vector>

#include "dsp/Commands/UnitCommands.h"
#include "logic/Combat/DamageMath.h"
#include "logic/Movement/Grid.h"
#include "logic/Movement/MapEntities.h"
#include "logic/Scenario/GameStatistics.h"
#include "tests/logic/Scenario/StatisticsTotals.h"
#include "tests/Support/LogCapture.h"
#include "tests/logic/Combat/DamageFixture.h"
#include "zorez/Data/kvDataManager.h"

namespace {

// One raised damage notification.
struct Notice {
  // The attacker's company is -1 when none is known. The id is the bitwise or of the shot's
  // departure and arrival times, and 0 without a shot.
  int32_t company, damage, attackerCompany, damageID;
  friend bool operator==(const Notice& a, const Notice& b) {
    return std::tie(a.company, a.damage, a.attackerCompany, a.damageID) ==
           std::tie(b.company, b.damage, b.attackerCompany, b.damageID);
  }
};

class UnitDeathTest : public combat_test::DamageTest {
 protected:
  UnitDeathTest() {
    // With 100 hit points at most, the half lies at 50 and the ratios checked below are simply
    // hundredths.
    vehicle.max_HP = 100;
    gun.splash_radius = 10;
    gun.force = 5.0f;
    // The handler is registered with this object's address, so the destructor has to remove it
    // again. The combat state belongs to a base class and still exists at that time.
    cs.AddDamageCompanyHandler(this, &UnitDeathTest::OnDamage);
    red = AddCombatant();
    blue = AddCombatant();
    // The scenario's combatants, whose deaths and kills the statistics count.
    cs.m_GameStatistics->insertCombatant(red);
    cs.m_GameStatistics->insertCombatant(blue);
    redCompany = AddCompany(red);
    blueCompany = AddCompany(blue);
  }
  ~UnitDeathTest() override { cs.RemoveDamageCompanyHandler(this, &UnitDeathTest::OnDamage); }
  void OnDamage(int32_t company, int32_t damage, int32_t attackerCompany, int32_t damageID) {
    notices.push_back({company, damage, attackerCompany, damageID});
  }
  // A unit of the vehicle prototype in the company.
  logic::Unit& Member(int32_t company, int32_t hp, float x = 100.0f) {
    logic::Unit& unit = Place(vehicle, x, 100.0f, 0.0f, hp);
    unit.m_companyID = company;
    return unit;
  }
  // A shot of the gun from a unit of the blue company landing at (x, 100).
  std::unique_ptr<logic::DamageData> BlueShot(float x = 100.0f) {
    auto shot = Shot(gun, x, 100.0f, 0.0f, 100.0f);
    // Each call places another shooter, at x 10 and so away from the victims, and the member
    // points to the latest one.
    shooter = &Member(blueCompany, 100, 10.0f);
    shot->attackerID = shooter->m_unitID;
    shot->attackerCombatantID = blue;
    // The times share no bits, so 3 | 8 gives 11 and both can be recognised in the notification's
    // id.
    shot->timeDeparture = 3;
    shot->timeArrival = 8;
    return shot;
  }

  int32_t red = -1, blue = -1, redCompany = -1, blueCompany = -1;
  logic::Unit* shooter = nullptr;
  std::vector<Notice> notices;
};

TEST_F(UnitDeathTest, AHitShowsTheLifeCycleChangeWhenItCrossesHalfTheHitPoints) {
  const struct {
    // 60 to 40 crosses the half, 60 to 55 stays above it, and 40 to 35 was below it already. 50 to
    // 49 counts as a crossing, so exactly half still belongs to the upper part.
    int32_t hp, damage, change;
  } cases[] = {{60, 20, 1}, {60, 5, 0}, {50, 1, 1}, {40, 5, 0}};
  for (const auto& c : cases) {
    // A new unit for each case, so that no damage carries over from the one before.
    logic::Unit& unit = Member(redCompany, c.hp);
    const auto shot = BlueShot();
    ASSERT_TRUE(unit.ApplyDamage(c.damage, shot.get(), false));
    EXPECT_EQ(unit.m_HP, c.hp - c.damage);
    const auto hits = Take<dsp::cmd::WeaponHit>();
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0]->m_eLifeCycleChange, c.change) << c.hp << " hit for " << c.damage;
    // For the first case this is 40 / 100 = 0.4 health left, and a destructiveness of 20 / 100 =
    // 0.2.
    EXPECT_FLOAT_EQ(hits[0]->m_Health, static_cast<float>(c.hp - c.damage) / 100.0f);
    EXPECT_FLOAT_EQ(hits[0]->m_Destructiveness, static_cast<float>(c.damage) / 100.0f);
    EXPECT_EQ(hits[0]->m_rWeaponRadius, 10.0f);
    // The notification names the attacker's company and the shot's times.
    EXPECT_EQ(notices.back(), (Notice{redCompany, c.damage, blueCompany, 3 | 8}));
  }
}

TEST_F(UnitDeathTest, RefusedHitsChangeNothingAndImmortalsKeepTheirHitPointsUnlessForced) {
  logic::Unit& unit = Member(redCompany, 50);
  const auto shot = BlueShot();
  EXPECT_FALSE(unit.ApplyDamage(0, shot.get(), false));
  // This flag refuses the hit outright, unlike the company state further down, which lets it be
  // shown and reported.
  unit.setFlags(logic::Unit::kTakesNoDamage);
  EXPECT_FALSE(unit.ApplyDamage(10, shot.get(), false));
  unit.clearFlags(logic::Unit::kTakesNoDamage);
  // Asking for the base class covers commands of every kind, so a refused hit has queued nothing
  // at all.
  EXPECT_TRUE(Take<dsp::CmdBase>().empty());
  EXPECT_TRUE(notices.empty());

  // With this bit in the company's state an unforced hit is accepted, displayed and notified, but
  // the hit points stay at 50.
  cs.GetCompany(redCompany)->m_companyState |= 0x100;
  EXPECT_TRUE(unit.ApplyDamage(10, shot.get(), false));
  EXPECT_EQ(unit.m_HP, 50);
  EXPECT_EQ(Take<dsp::cmd::WeaponHit>().size(), 1u);
  EXPECT_EQ(notices.size(), 1u);
  // The last argument forces the damage past the company's state. 50 - 60 leaves -10: hit points
  // are not cut off at zero.
  EXPECT_TRUE(unit.ApplyDamage(60, shot.get(), true));
  EXPECT_EQ(unit.m_HP, -10);
  EXPECT_FALSE(unit.ApplyDamage(10, shot.get(), true));  // dead already
}

TEST_F(UnitDeathTest, DeathRestrictsForeverShowsTheOverkillAndCountsTheKill) {
  // Overkill 100: nothing left for a body; destructiveness 1, divided by the splash share left at
  // the unit (the shot landed 5 away: 0.5).
  logic::Unit& unit = Member(redCompany, 30);
  const auto shot = BlueShot(105.0f);
  EXPECT_TRUE(unit.ApplyDamage(130, shot.get(), false));
  // INT32_MAX as the expiry means that the restriction does not run out.
  EXPECT_EQ(unit.getRestrictionExpiry(15), INT32_MAX);
  auto destroyed = Take<dsp::cmd::DestroyBase>();
  ASSERT_EQ(destroyed.size(), 1u);
  EXPECT_EQ(destroyed[0]->m_zLogicalID, unit.m_unitID);
  // 130 - 30 = 100 points of overkill over 100 hit points give 1, and 1 / 0.5 gives 2, so the
  // value can exceed 1.
  EXPECT_FLOAT_EQ(destroyed[0]->m_Destructiveness, 2.0f);
  // -1 stands for no body left on the map.
  EXPECT_EQ(destroyed[0]->m_MapEntityLogicalID, -1);
  EXPECT_EQ(destroyed[0]->m_rWeaponRadius, 10.0f);
  // The share is distance 5 over radius 10. The sign is negative because the shot landed at 105,
  // so the unit at 100 is pushed towards smaller x.
  EXPECT_FLOAT_EQ(destroyed[0]->m_ForceVector[0], -4.5f);  // force 5 less the distance share 0.5
  EXPECT_EQ(statistics_test::Kills(*cs.m_GameStatistics, blue), 1);
  EXPECT_EQ(statistics_test::Losses(*cs.m_GameStatistics, red), 1);

  // A direct-fire weapon (no splash) divides by no distance factor and keeps its force.
  gun.splash_radius = 0;
  logic::Unit& second = Member(redCompany, 30);
  // The shot is a temporary that lives to the end of this statement, which is long enough for the
  // call.
  EXPECT_TRUE(second.ApplyDamage(80, BlueShot(105.0f).get(), false));
  destroyed = Take<dsp::cmd::DestroyBase>();
  ASSERT_EQ(destroyed.size(), 1u);
  // 80 - 30 = 50 points of overkill over 100 hit points, with no distance share to divide by.
  EXPECT_FLOAT_EQ(destroyed[0]->m_Destructiveness, 0.5f);
  EXPECT_FLOAT_EQ(destroyed[0]->m_ForceVector[0], -5.0f);
}

TEST_F(UnitDeathTest, ABodyWhoseMapEntityClassIsMissingIsLoggedAndTheDeathIsNotShown) {
  vehicle.unit_class |= 0x4000 | 0x400000;  // leaves a body, needs no room for it
  vehicle.dead_body = u"no_such_wreck";
  logic::Unit& unit = Member(redCompany, 30);
  test::LogCapture log;
  // The hit still counts as applied, although the death is broken off at the missing class: what
  // comes after the body, the display and the notification, does not happen.
  EXPECT_TRUE(unit.ApplyDamage(80, BlueShot().get(), false));
  EXPECT_TRUE(Take<dsp::cmd::DestroyBase>().empty());
  EXPECT_TRUE(notices.empty());
  EXPECT_EQ(statistics_test::Kills(*cs.m_GameStatistics, blue), 1);  // done before the body
  bool logged = false;
  for (const auto& line : log.Lines()) logged |= line.find(u"MapEntities::getMapEntityData(no_such_wreck)") != std::u16string::npos;
  EXPECT_TRUE(logged);
}

TEST_F(UnitDeathTest, AUnitMarkedToDisappearLeavesNoDestruction) {
  logic::Unit& unit = Member(redCompany, 30);
  unit.setFlags(logic::Unit::kDisappearsOnDeath);
  EXPECT_TRUE(unit.ApplyDamage(31, nullptr, false));
  uint32_t count = 0;
  // TakeAll hands over the whole linked list with its length. One unique_ptr is enough to own it
  // only because the count is then asserted to be 1.
  std::unique_ptr<dsp::CmdBase> only(dsp::CmdQueue::getInstance()->TakeAll(count));
  ASSERT_EQ(count, 1u);
  const auto* gone = dynamic_cast<const dsp::cmd::Disappear*>(only.get());
  ASSERT_NE(gone, nullptr);
  EXPECT_EQ(gone->m_listDisappearingUnits, std::vector<int32_t>{unit.m_unitID});
  // Without a shot there is no attacking company and the id is 0.
  EXPECT_EQ(notices.back(), (Notice{redCompany, 31, -1, 0}));
}

TEST_F(UnitDeathTest, ACarrierDiesWithItsLastPassenger) {
  logic::Unit& tank = Member(redCompany, 100);
  logic::Unit& first = Member(redCompany, 10);
  logic::Unit& second = Member(redCompany, 10);
  // The second argument is false here; passing true also marks the passenger to disappear on
  // death, as the next test checks.
  tank.addPassenger(first.m_unitID, false);
  tank.addPassenger(second.m_unitID, false);
  EXPECT_EQ(first.m_transportID, tank.m_unitID);

  EXPECT_TRUE(first.ApplyDamage(20, nullptr, false));
  EXPECT_GT(tank.m_HP, 0);  // one passenger is left
  // A dying passenger is taken off its carrier, which is how the carrier can tell when the last
  // one is gone.
  EXPECT_EQ(first.m_transportID, -1);
  EXPECT_TRUE(second.ApplyDamage(20, nullptr, false));
  // The carrier was never hit and had all its 100 hit points; losing the last passenger is what
  // kills it.
  EXPECT_LE(tank.m_HP, 0);
  EXPECT_TRUE(tank.m_Passagers.empty());
  EXPECT_EQ(statistics_test::Losses(*cs.m_GameStatistics, red), 0);  // no shot, no statistics
  // The carrier's notification comes from inside its passenger's death, before the passenger's own.
  ASSERT_EQ(notices.size(), 3u);
  // The carrier is killed with its hit points plus one, 100 + 1 = 101. Index 0 is the first
  // passenger and index 2 the second.
  EXPECT_EQ(notices[1], (Notice{redCompany, 101, -1, 0}));
}

TEST_F(UnitDeathTest, PassengersDieByAShotThatOnlyCreditsTheAttacker) {
  logic::Unit& truck = Member(redCompany, 30);
  logic::Unit& rider = Member(redCompany, 10);
  logic::Unit& riderOfRider = Member(redCompany, 10);
  truck.addPassenger(rider.m_unitID, true);
  // The passengers are nested, so the truck's death has to be passed on through the rider to reach
  // this one. It boards with false and therefore is not marked to disappear.
  rider.addPassenger(riderOfRider.m_unitID, false);
  EXPECT_TRUE(rider.hasFlags(logic::Unit::kDisappearsOnDeath));

  EXPECT_TRUE(truck.ApplyDamage(50, BlueShot().get(), false));
  EXPECT_LE(rider.m_HP, 0);
  EXPECT_LE(riderOfRider.m_HP, 0);
  EXPECT_EQ(rider.m_transportID, -1);
  // The truck and both riders count for blue, although only the truck was hit.
  EXPECT_EQ(statistics_test::Kills(*cs.m_GameStatistics, blue), 3);
  // Passed-on deaths name no attacking company; their id is 0 | never.
  ASSERT_EQ(notices.size(), 3u);
  // Again hit points plus one, 10 + 1 = 11. The passengers' notices come before the truck's own,
  // which is last.
  EXPECT_EQ(notices[0], (Notice{redCompany, 11, -1, INT32_MAX}));
  EXPECT_EQ(notices[2], (Notice{redCompany, 50, blueCompany, 3 | 8}));
  // The rider disappears, the truck shows its destruction.
  uint32_t disappear = 0;
  uint32_t destroy = 0;
  uint32_t count = 0;
  for (dsp::CmdBase* c = dsp::CmdQueue::getInstance()->TakeAll(count); c != nullptr;) {
    std::unique_ptr<dsp::CmdBase> owned(c);
    // The step to the next command has to come before the end of the loop body, where the current
    // one is deleted together with its link.
    c = c->m_pNext;
    disappear += dynamic_cast<dsp::cmd::Disappear*>(owned.get()) != nullptr;
    destroy += dynamic_cast<dsp::cmd::DestroyBase*>(owned.get()) != nullptr;
  }
  EXPECT_EQ(disappear, 1u);
  // The truck and the inner rider, which boarded without the mark.
  EXPECT_EQ(destroy, 2u);
}

TEST_F(UnitDeathTest, ZeroMaxHitPointsGiveRatiosOfZero) {
  // Ratios to the maximum would divide by zero here; the display is expected to get 0 and not
  // infinity or NaN.
  vehicle.max_HP = 0;
  logic::Unit& unit = Member(redCompany, 40);
  // 40 - 10 leaves 30, so this is a plain hit; the 50 further down then kill the unit and cover
  // the destruction's ratio too.
  EXPECT_TRUE(unit.ApplyDamage(10, BlueShot().get(), false));
  const auto hits = Take<dsp::cmd::WeaponHit>();
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0]->m_Health, 0.0f);
  EXPECT_EQ(hits[0]->m_Destructiveness, 0.0f);
  EXPECT_TRUE(unit.ApplyDamage(50, BlueShot().get(), false));
  const auto destroyed = Take<dsp::cmd::DestroyBase>();
  ASSERT_EQ(destroyed.size(), 1u);
  EXPECT_EQ(destroyed[0]->m_Destructiveness, 0.0f);
}

}  // namespace

namespace {

// The preferences with one map entity class, the wreck of the tests' vehicles.
constexpr const char* kWreckPreferences =
    R"(<root><preferences><map_entities><items><item name="Burnt_Test" hp="40"/></items></map_entities></preferences></root>)";

// Adds preferences that know the wreck's class, so that a death can get as far as placing the body
// on the grid.
class DeadBodyTest : public UnitDeathTest {
 protected:
  void SetUp() override {
    data.Initialize();
    // The reader ignores the requested name and answers with the constant, so no file is needed.
    data.SetResourceReader([](const kv::kvString&, std::string& bytes) {
      bytes = kWreckPreferences;
      return true;
    });
    data.LoadRoot(u"prefs.xml");
    // The manager has to be loaded and published before the lookup below, which reads the class
    // from the published preferences.
    data.SetInstance(&data);
    // The class registry is reset after every test, so it reads these preferences.
    ASSERT_NE(logic::MapEntities::getMapEntityData(u"burnt_test"), nullptr);
    // Only the bit for leaving a body is set, not the one that waives the room, so in these tests
    // the room around the unit matters.
    vehicle.unit_class |= 0x4000;
    vehicle.dead_body = u"burnt_test";
    vehicle.width = 2.0f;
    vehicle.height = 4.0f;
  }
  // The manager is a member and ends with the fixture, so the published pointer must be withdrawn
  // first.
  void TearDown() override { data.SetInstance(nullptr); }

  kv::kvDataManager data;
};

TEST_F(DeadBodyTest, AKilledVehicleLeavesABodyWithTheHitPointsTheOverkillLeft) {
  logic::Unit& unit = Member(redCompany, 30);
  // A heading other than zero lets the comparison of positions show that the body keeps the
  // vehicle's direction.
  unit.m_position.heading = 1.0f;
  EXPECT_TRUE(unit.ApplyDamage(80, nullptr, false));
  const auto destroyed = Take<dsp::cmd::DestroyBase>();
  ASSERT_EQ(destroyed.size(), 1u);
  const int32_t body = destroyed[0]->m_MapEntityLogicalID;
  ASSERT_TRUE(cs.m_grid->hasMapEntity(body));
  const logic::Grid::MapEntityData& record = cs.m_grid->getMapEntityData(body);
  // The overkill is 80 - 30 = 50, and 100 - 50 = 50 is left for the body. The maximum is the
  // vehicle's 100, not the 40 given for the class in the preferences.
  EXPECT_EQ(record.HP, 50);
  EXPECT_EQ(record.max_HP, 100);
  EXPECT_EQ(record.nArmorClass, 4);
  EXPECT_EQ(record.position, unit.m_position);
  EXPECT_NE(record.mapProperties & 1u, 0u);
  EXPECT_NE(record.entityProperties & logic::kDeadBody, 0u);
  EXPECT_EQ(destroyed[0]->m_MapEntityProtoID, logic::MapEntities::getMapEntityData(u"burnt_test")->index);
  // The body's 50 of 100 hit points, not the health of the dead unit.
  EXPECT_FLOAT_EQ(destroyed[0]->m_Health, 0.5f);
}

TEST_F(DeadBodyTest, NoBodyIsLeftWithoutRoomOrCompanyOrHitPoints) {
  // A wall that stops light vehicles 20 to the north.
  logic::Grid::MapEntityData wall;
  wall.ID = 900;
  wall.mapProperties = 4;
  wall.position = {100.0f, 120.0f, 0.0f};
  // The outline is relative to the wall's position, so it runs from x 60 to 140 at y 120. The
  // units at x 10 are well clear of it.
  ASSERT_TRUE(cs.m_grid->addMapEntity(wall, {{{-40.0f, 0.0f}, {40.0f, 0.0f}}}));
  logic::Unit& walled = Member(redCompany, 30);
  EXPECT_FALSE(walled.hasRoomForDeadBody());
  logic::Unit& loose = Member(-1, 30, 10.0f);
  loose.m_companyID = -1;
  logic::Unit& overkilled = Member(redCompany, 30, 10.0f);
  // Each unit fails for one reason. For the first two the overkill of 50 would leave a body with
  // 50 points; for the last, 130 - 30 = 100 leaves none.
  for (auto [unit, damage] : {std::pair{&walled, 80}, std::pair{&loose, 80}, std::pair{&overkilled, 130}}) {
    EXPECT_TRUE(unit->ApplyDamage(damage, nullptr, false));
    const auto destroyed = Take<dsp::cmd::DestroyBase>();
    ASSERT_EQ(destroyed.size(), 1u);
    // The destruction is still shown, only without a body.
    EXPECT_EQ(destroyed[0]->m_MapEntityLogicalID, -1);
  }
}

}  // namespace
