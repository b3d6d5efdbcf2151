// Map-entity damage: hits by shots and by percentage, dead bodies, burning and damage spreading.
#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "dsp/Commands/MapEntityCommands.h"
#include "dsp/Commands/WeaponHitCommands.h"
#include "logic/Units/Prototypes.h"
#include "tests/logic/Combat/DamageFixture.h"

namespace combat_test {
namespace {

using logic::kDeadBody;
using logic::kHasDeadBody;
using logic::kMapEntityDeadBody;
using logic::kSelfDestructive;

// The "SELF_DESTROYER" weapon of the store, registered by the test's first call (the store is
// emptied after every test); each test sets its splash damage.
logic::UnitWeaponInfo& SelfDestroyer() {
  // The tests rely on getting the same record back for the same name: one call sets the splash
  // damage that the burning reads, and a later call's address is compared with the weapon of the
  // shots.
  logic::UnitWeaponInfo* fire = [] {
    auto weapon = std::make_unique<logic::UnitWeaponInfo>();
    weapon->name = u"SELF_DESTROYER";
    weapon->splash_radius = 3;
    // Registration returns a pointer to const, while the tests change the splash damage between
    // two entities.
    return const_cast<logic::UnitWeaponInfo*>(logic::RegisterWeaponPrototype(std::move(weapon)));
  }();
  return *fire;
}

// Sets up the gun that the shot test fires: 80 splash damage at the centre, falling to 0 at radius
// 10. The other tests skip the shot and call the damage, destruction or spreading step directly.
class MapEntityDamageTest : public DamageTest {
 protected:
  MapEntityDamageTest() {
    gun.splash_damage[6] = 80;
    gun.splash_radius = 10;
  }
};

TEST_F(MapEntityDamageTest, AShotReachesEntitiesInsideItsRadiusOnly) {
  const int32_t edge = Entity(60.0f, 50.0f, 100, 0);  // g = R: trunc(0 x 80 + 0.5) = 0
  const int32_t near = Entity(55.0f, 50.0f, 100, 0);  // g = R / 2: 40
  auto shot = Shot(gun, 50.0f, 50.0f, 0.0f, 0.0f);
  // The shot is only queued here; the entities lose HP in ProcessDamages.
  cs.AddDamage(std::move(shot));
  cs.ProcessDamages();
  EXPECT_EQ(Record(edge).HP, 100);
  EXPECT_EQ(Record(near).HP, 60);
  const auto hits = Take<dsp::cmd::WeaponHitME>();
  // The entity at the edge takes 0 damage and sends no hit picture, so the one command belongs to
  // the near entity.
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0]->m_zLogicalID, near);
  EXPECT_FLOAT_EQ(hits[0]->m_Health, 0.6f);
  EXPECT_FLOAT_EQ(hits[0]->m_Destructiveness, 0.4f * 1.5f);  // x (g / r + 1)
  EXPECT_EQ(hits[0]->m_eLifeCycleChange, 0);
}

TEST_F(MapEntityDamageTest, ADestroyedEntityBecomesADeadBodyOnlyWhenItHasOne) {
  const int32_t house = Entity(50.0f, 50.0f, 10, kHasDeadBody);
  const int32_t shed = Entity(80.0f, 50.0f, 10, 0);
  // An entity with a dead body does not end at 0 HP: what the hit took beyond zero is carried into
  // a fresh stock of twice the maximum.
  cs.ApplyMapEntityDamage(house, 30, nullptr, false);
  EXPECT_EQ(Record(house).HP, 180);  // -20 + 2 x 100
  EXPECT_EQ(Record(house).entityProperties, kHasDeadBody | kDeadBody | kMapEntityDeadBody);
  auto hits = Take<dsp::cmd::WeaponHitME>();
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0]->m_eLifeCycleChange, 2);
  EXPECT_TRUE(hits[0]->m_isDeadBody);
  EXPECT_FALSE(hits[0]->m_isUnitDeadBody);

  cs.ApplyMapEntityDamage(shed, 30, nullptr, false);
  EXPECT_FALSE(cs.m_grid->hasMapEntity(shed));
  uint32_t count = 0;
  // Takes commands of whatever kind, so a hit picture sent beside the destruction would raise the
  // count. The house's hit has already been taken above. The test owns what it takes and deletes
  // it.
  dsp::CmdBase* queued = dsp::CmdQueue::getInstance()->TakeAll(count);
  ASSERT_EQ(count, 1u);  // the destruction, no hit picture
  EXPECT_NE(dynamic_cast<dsp::cmd::DestroyMapEntity*>(queued), nullptr);
  delete queued;
}

TEST_F(MapEntityDamageTest, DamageByPercentEndsTheIntactStateAtFiftyAndRemovesAtAHundred) {
  const int32_t half = Entity(50.0f, 50.0f, 100, kHasDeadBody);
  const int32_t full = Entity(80.0f, 50.0f, 100, kHasDeadBody);
  // 100 - 100 leaves 0, which already ends the intact state, and the dead body starts with its
  // full 0 + 2 x 100 = 200.
  cs.DamageMapEntity(half, 50, true);  // exactly max_HP
  EXPECT_EQ(Record(half).HP, 200);
  EXPECT_NE(Record(half).entityProperties & kDeadBody, 0u);
  // 301 damage uses up both stocks: 100 - 301 + 200 = -1, so not even the dead body is left.
  cs.DamageMapEntity(full, 100, true);  // (2 + 1) x 100 + 1
  EXPECT_FALSE(cs.m_grid->hasMapEntity(full));
  cs.DamageMapEntity(half, 0, true);  // outside 1 to 100: nothing
  EXPECT_EQ(Record(half).HP, 200);
}

TEST_F(MapEntityDamageTest, ASelfDestructiveDeadBodyBurnsOnlyWhenTheFireDoesDamage) {
  // Has to be set before the damage is applied, since the decision to burn falls inside that call.
  SelfDestroyer().splash_damage[6] = 0;
  const int32_t barn = Entity(50.0f, 50.0f, 100, kHasDeadBody | kSelfDestructive);
  cs.ApplyMapEntityDamage(barn, 120, nullptr, false);
  EXPECT_EQ(Record(barn).HP, 180);
  EXPECT_TRUE(cs.m_damages.empty());

  // From here the fire does damage. The barn became a dead body before this and is not touched
  // again, so the shots counted below come from the stable.
  SelfDestroyer().splash_damage[6] = 20;
  const int32_t stable = Entity(80.0f, 50.0f, 100, kHasDeadBody | kSelfDestructive);
  cs.ApplyMapEntityDamage(stable, 120, nullptr, false);
  // (180 - trunc(200 x 2/7)) / 20 = 6.15: 7 shots at the entity, departing now.
  ASSERT_EQ(cs.m_damages.size(), 7u);
  // Starting at 0 also demands that the first shot arrives later than it departs; the others must
  // follow at strictly rising times.
  int32_t previous = 0;
  for (const auto& shot : cs.m_damages) {
    EXPECT_EQ(shot->pWeapon, &SelfDestroyer());
    EXPECT_EQ(shot->shotPoint, (common::PointT<float>{80.0f, 50.0f}));
    EXPECT_EQ(shot->timeDeparture, 0);
    EXPECT_GT(shot->timeArrival, previous);
    previous = shot->timeArrival;
  }
  SelfDestroyer().splash_damage[6] = 0;
}

TEST_F(MapEntityDamageTest, ARemovedEntityDragsItsClassNeighboursDownToTheLimitBelowItsOwn) {
  const int32_t source = Entity(50.0f, 50.0f, 100, 0, 1);
  const int32_t intact = Entity(60.0f, 50.0f, 100, kHasDeadBody, 1);
  const int32_t light = Entity(40.0f, 50.0f, 100, 0, 1);
  // The spreading follows these lists and limits, which the test fills by hand. The light entity
  // is a neighbour of both others, so it could also be reached through the intact one.
  Record(source).classNeighbours = {intact, light};
  Record(source).limits = {20, 60, 90};
  Record(intact).classNeighbours = {source, light};
  Record(intact).limits = {20, 60, 90};
  Record(light).classNeighbours = {source, intact};
  Record(light).limits = {20, 60, 90};
  cs.DestroyMapEntity(source, {50.0f, 50.0f}, 0.0f, -1, true);
  cs.PropagateMapEntityDamage();
  // From 85 %: L = 60. The one with a dead body loses its intact state and comes down to the dead
  // body's 60 %: trunc((1 - 10 / 35) x 200) + 1.
  ASSERT_TRUE(cs.m_grid->hasMapEntity(intact));
  EXPECT_NE(Record(intact).entityProperties & kDeadBody, 0u);
  // 10 / 35 is (60 - 50) / (85 - 50): the intact state ends at 50 %, and 60 % lies that far along
  // the dead body's stretch up to 85 %. So 200 x 25 / 35 = 142.86, cut to 142, plus 1.
  EXPECT_EQ(Record(intact).HP, 143);
  // Without a dead body it is gone.
  EXPECT_FALSE(cs.m_grid->hasMapEntity(light));
  EXPECT_TRUE(cs.m_grid->GetRemovedEntities().size() == 1u) << "the light one waits for the next run";
}

TEST_F(MapEntityDamageTest, EquallyDamagedSourcesSpreadTheLargerIdFirst) {
  const int32_t a = Entity(50.0f, 50.0f, 100, 0, 1);
  const int32_t b = Entity(90.0f, 50.0f, 100, 0, 1);
  const int32_t nearA = Entity(60.0f, 50.0f, 100, 0, 1);
  const int32_t nearB = Entity(100.0f, 50.0f, 100, 0, 1);
  for (auto [source, neighbour] : {std::pair{a, nearA}, std::pair{b, nearB}}) {
    // Each source has one neighbour of its own, so the order of the two destructions shows which
    // source was handled first.
    Record(source).classNeighbours = {neighbour};
    Record(source).limits = {20, 60, 90};
  }
  // a is destroyed first, so an order by time of destruction would put nearA in front and fail
  // below.
  cs.DestroyMapEntity(a, {50.0f, 50.0f}, 0.0f, -1, true);
  cs.DestroyMapEntity(b, {90.0f, 50.0f}, 0.0f, -1, true);
  cs.PropagateMapEntityDamage();
  const auto destroyed = Take<dsp::cmd::DestroyMapEntity>();
  // Two commands, for the neighbours alone: the direct destruction of a and b above adds none to
  // the queue.
  ASSERT_EQ(destroyed.size(), 2u);
  EXPECT_EQ(destroyed[0]->m_zLogicalID, nearB);
  EXPECT_EQ(destroyed[1]->m_zLogicalID, nearA);
}

}  // namespace
}  // namespace combat_test
