#pragma once
// A battle with a trench and a house for the fortification fighting and leaving tests: the trench
// (number 0, id 5) has two inner positions sharing the occupant its test gives them and a third
// behind an entrance with a leave correction; the house (number 1, id kHouseID) has two inner
// positions and the fire places its test makes, in a firepoint company of the same side.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "logic/Combat/Combatant.h"
#include "logic/Combat/Company.h"
#include "logic/Combat/Map.h"
#include "logic/Fortification/LFortification.h"
#include "logic/Fortification/LFortificationManager.h"
#include "logic/Units/InfantryFireplace.h"
#include "tests/logic/Tactics/TaskForceFixture.h"

namespace fortification_test {

class FortSquadsTest : public tactics_test::TaskForceTest {
 protected:
  static constexpr int32_t kTrenchID = 5;
  static constexpr int32_t kHouseID = 40;

  FortSquadsTest() : infantry(Infantry()) {
    map.m_width = map.m_height = 1000;
    map.m_masks.assign(1000u * 1000u, 0u);
    cs.m_pMap = &map;
    auto trench = std::make_unique<logic::LFortification>();
    trench->m_nFortID = kTrenchID;
    trench->addPosition(logic::LFortPosition(100.0f, 90.0f, -1.0f, 0.0f, 0, -1), logic::LFortification::kDoor);
    trench->addPosition(logic::LFortPosition(120.0f, 90.0f, 1.0f, 0.0f, 0, -1), logic::LFortification::kDoor);
    trench->addPosition(logic::LFortPosition(100.0f, 100.0f, -1.0f, 0.0f, 0, 0), logic::LFortification::kInner);
    trench->addPosition(logic::LFortPosition(104.0f, 100.0f, -1.0f, 0.0f, 0, 0), logic::LFortification::kInner);
    trench->addPosition(logic::LFortPosition(120.0f, 100.0f, -1.0f, 0.0f, 0, 1), logic::LFortification::kInner);
    manager().addFortification(std::move(trench));
    auto house = std::make_unique<logic::LFortificationHouse>();
    house->m_nFortID = kHouseID;
    house->addPosition(logic::LFortPosition(300.0f, 300.0f, -1.0f, 0.0f, 0, -1), logic::LFortification::kInner);
    house->addPosition(logic::LFortPosition(302.0f, 300.0f, -1.0f, 0.0f, 0, -1), logic::LFortification::kInner);
    manager().addFortification(std::move(house));
    firepoints = NewCompany();
  }
  ~FortSquadsTest() override { cs.m_pMap = nullptr; }

  logic::LFortificationManager& manager() { return *cs.m_poFortificationManager; }

  // A unit of the company loaded on the inner position of the fortification, as the occupier leaves it.
  int32_t Loaded(int32_t number, int32_t position, int32_t companyID) {
    const logic::Position& at = manager().getFortification(number).m_vecPositions[static_cast<size_t>(position)].m_Position;
    const int32_t unitID = MemberOf(companyID, infantry, at.x, at.y, at.heading);
    logic::StPositionRef ref;
    ref.nFortNumberInVector = number;
    ref.nPosNumberInVector = position;
    ref.nFortID = manager().getFortification(number).m_nFortID;
    ref.nCompanyID = companyID;
    ref.bLoaded = true;
    manager().setPositionRef(unitID, ref);
    ref.bNeedCorrection = manager().getUnitPosition(unitID, logic::LFortification::kDoor).m_fLeaveCorrection != -1.0f;
    manager().setPositionRef(unitID, ref);
    U(unitID).setFlags(logic::Unit::kTakesNoDamage);
    return unitID;
  }
  int32_t InTrench(int32_t position, int32_t companyID = -1) { return Loaded(0, position, companyID == -1 ? company : companyID); }
  // A house unit with the hit points.
  int32_t InHouse(int32_t position, int32_t hp, int32_t companyID = -1) {
    const int32_t unitID = Loaded(1, position, companyID == -1 ? company : companyID);
    U(unitID).m_HP = hp;
    return unitID;
  }
  // The weapon unit that the trench's first two positions share.
  int32_t Occupant() {
    const int32_t unitID = MemberOf(NewCompany(), infantry, 102.0f, 102.0f);
    auto& positions = manager().m_conFortifications[0]->m_vecPositions;
    positions[0].m_nEntityUnitID = positions[1].m_nEntityUnitID = unitID;
    return unitID;
  }
  // n fire places of the firepoint company around the house.
  std::vector<int32_t> Fireplaces(int32_t n) {
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < n; ++i) {
      auto place = std::make_unique<logic::InfantryFireplace>();
      place->m_HP = 100;
      place->m_position = {295.0f + 5.0f * static_cast<float>(i), 295.0f, 0.0f};
      ids.push_back(cs.AddUnit(std::move(place), firepoints));
    }
    return ids;
  }
  logic::InfantryFireplace& Fireplace(int32_t id) { return static_cast<logic::InfantryFireplace&>(U(id)); }
  // A company of a new enemy side with units at the points.
  int32_t EnemyCompany(const std::vector<std::pair<float, float>>& points) {
    if (enemy == -1) {
      enemy = cs.AddCombatant(std::make_unique<logic::Combatant>());
      cs.GetCombatant(side)->m_Enemies.insert(enemy);
      cs.GetCombatant(enemy)->m_Enemies.insert(side);
    }
    const int32_t id = cs.AddCompany(std::make_unique<logic::Company>(), enemy, -1);
    for (const auto& [x, y] : points) movement_test::AddCompanyMember(cs, infantry, {x, y, 0.0f}, id);
    return id;
  }

  Map map;
  logic::UnitPrototype& infantry;
  int32_t firepoints = -1;
  int32_t enemy = -1;
};

}  // namespace fortification_test
