#pragma once
// A battle on an empty 200 x 200 grid with helpers for the damage tests: units of a given class
// and armour, map entities with flags, and shots.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "logic/Combat/DamageMath.h"
#include "logic/Movement/Grid.h"
#include "logic/Units/DamageData.h"
#include "logic/Units/UnitPrototype.h"
#include "logic/Units/WeaponPrototype.h"
#include "tests/logic/Combat/CombatStateFixture.h"

namespace combat_test {

class DamageTest : public CombatStateTest {
 protected:
  DamageTest() {
    cs.m_grid->init(200, 200, 5);
    for (logic::UnitPrototype* p : {&vehicle, &infantry}) {
      logic::UnitStateInfo state;
      state.armor_front = 2.0f;
      state.armor_side = 3.0f;
      state.armor_rear = 4.0f;
      p->m_states.push_back(state);
      p->radius = 1.0f;
    }
    vehicle.unit_class = (4 << 4) | 2;  // heavy armour, heavy vehicle
    infantry.unit_class = 1 | 0x20000;  // no armour class, infantry, idles
    vehicle.name = u"test_vehicle";
    infantry.name = u"test_infantry";
    gun.BindRules();
  }

  // A unit of the prototype with hp hit points at (x, y) facing heading.
  logic::Unit& Place(const logic::UnitPrototype& prototype, float x, float y, float heading = 0.0f, int32_t hp = 1000) {
    const int32_t id = AddUnit(-1, x, y, heading);
    logic::Unit& unit = *cs.GetUnit(id);
    unit.m_pPrototype = &prototype;
    unit.m_HP = hp;
    cs.m_grid->fileUnit(id, x, y);
    return unit;
  }

  // A square map entity of side 2 at (x, y).
  int32_t Entity(float x, float y, int32_t hp, uint32_t entityProperties, int32_t classID = -1) {
    logic::Grid::MapEntityData data;
    data.ID = m_nextEntity++;
    data.HP = hp;
    data.max_HP = 100;
    data.entityProperties = entityProperties;
    data.position = {x, y, 0.0f};
    data.MapEntityClassID = classID;
    EXPECT_TRUE(cs.m_grid->addMapEntity(data, {{{-1, -1}, {1, -1}}, {{1, -1}, {1, 1}}, {{1, 1}, {-1, 1}}, {{-1, 1}, {-1, -1}}}));
    return data.ID;
  }
  logic::Grid::MapEntityData& Record(int32_t id) { return cs.m_grid->getMapEntityData(id); }

  // A shot of the weapon landing at (x, y) at the next run, fired from (fx, fy) at target (-1 none).
  std::unique_ptr<logic::DamageData> Shot(const logic::UnitWeaponInfo& weapon, float x, float y, float fx, float fy,
                                          int32_t target = -1) {
    auto shot = std::make_unique<logic::DamageData>(-1);
    shot->pWeapon = &weapon;
    shot->shotPoint = {x, y};
    shot->fromPoint = {fx, fy};
    shot->targetID = target;
    shot->timeArrival = 0;  // lands at the next run of the shots
    return shot;
  }

  logic::UnitPrototype vehicle;
  logic::UnitPrototype infantry;
  logic::UnitWeaponInfo gun;

 private:
  int32_t m_nextEntity = 1;
};

}  // namespace combat_test
