#pragma once
// The fortification manager as saved battles carry it, for the fuzz target and the seed maker: the
// manager of a battle in a binary (even first byte) or simple (odd) archive, loaded into a battle
// with a few units and then asked, hooked, stepped and saved.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "fuzz/Support/ArchiveKind.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Combatant.h"
#include "logic/Combat/Company.h"
#include "logic/Registrations/LogicClassRegistrations.h"
#include "logic/Fortification/LFortificationManager.h"
#include "logic/Units/Unit.h"

namespace fuzz {

// Units 0 to 3 in company 0, standing near the sample's positions.
inline void AddFortificationUnits(logic::CombatState& cs) {
  const int32_t owner = cs.AddCombatant(std::make_unique<logic::Combatant>());
  const int32_t company = cs.AddCompany(std::make_unique<logic::Company>(), owner, -1);
  for (int i = 0; i < 4; ++i) {
    auto unit = std::make_unique<logic::Unit>();
    unit->m_position = {10.0f + 2.0f * static_cast<float>(i), 10.0f, 0.0f};
    cs.AddUnit(std::move(unit), company);
  }
}

// A trench, a house on map entity 9 with a window, a loaded and a walking reference, the house
// occupied by the units' company, a release still to finish and a modifier's prototypes.
inline void FillSampleManager(logic::CombatState& cs) {
  logic::LFortificationManager& manager = *cs.m_poFortificationManager;
  auto trench = std::make_unique<logic::LFortification>();
  trench->m_nFortID = 5;
  trench->addPosition(logic::LFortPosition(10.0f, 10.0f, -1.0f, 0.0f, 0, 0), logic::LFortification::kInner);
  trench->addPosition(logic::LFortPosition(12.0f, 10.0f, -1.0f, 0.0f, 0, 0), logic::LFortification::kInner);
  trench->addPosition(logic::LFortPosition(11.0f, 8.0f, -1.0f, 1.0f, 0, -1), logic::LFortification::kDoor);
  trench->m_vecPositions[0].m_vecModifierNames = {u"Cover"};
  trench->m_listMapEntityIDs = {4};
  trench->m_vecLinkedFortNumbers = {0};
  manager.addFortification(std::move(trench));
  auto house = std::make_unique<logic::LFortificationHouse>();
  house->m_nFortID = 400;
  house->addPosition(logic::LFortPosition(14.0f, 10.0f, 0.0f, 0.0f, 0, 0), logic::LFortification::kInner);
  house->addPosition(logic::LFortPosition(16.0f, 10.0f, 0.0f, 3.0f, 0, -1), logic::LFortification::kDoor);
  house->setMapEntity(9);
  house->m_listFirepoints = {logic::FirepointInfo(2.0f, 10, {15.0f, 12.0f, 1.5f})};
  manager.setDecorationHouse(9, house.get());
  manager.m_SimpleCompanyFort[0] = house.get();
  manager.addFortification(std::move(house));
  for (const auto& [unit, number] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{2, 1}}) {
    logic::StPositionRef ref;
    ref.nFortNumberInVector = number;
    ref.nPosNumberInVector = unit == 1 ? 1 : 0;
    ref.bLoaded = unit != 1;
    ref.nFortID = manager.getFortification(number).m_nFortID;
    ref.nCompanyID = 0;
    manager.setPositionRef(unit, ref);
  }
  manager.m_UnregisteredUnitIDs = {3};
  manager.setModifierPrototypes(0, {-1});
}

// Loads the bytes into a battle's manager; whatever loaded is asked, hooked, stepped and saved.
inline void LoadAndUseFortificationManager(uint8_t kind, const uint8_t* data, size_t size) {
  logic::CombatState cs;
  AddFortificationUnits(cs);
  logic::LFortificationManager& manager = *cs.m_poFortificationManager;
  if (!LoadRootOfKind(kind, data, size, manager)) return;
  for (int32_t unit = -1; unit < 5; ++unit) {
    (void)manager.getUnitFortification(unit);
    (void)manager.getUnitEntryPoint(unit);
    (void)manager.canUnitAct(unit);
    (void)manager.isUnitOnPosition(unit);
    (void)manager.confirmOccupation(unit);
  }
  (void)manager.getCompanyFortification(0);
  (void)manager.findNearestFortificationId({11.0f, 10.0f});
  (void)manager.nextFreeFortID();
  manager.onVehicleHitFortification(0, 4);
  manager.onMapEntityDamaged(9, 0);
  manager.Update();
  SaveRootOfKind(kind, manager);
  manager.releaseUnit(0);
  manager.onMapEntityDestroyed(9, 0);
  manager.onMapEntityDestroyed(4, 0);
  manager.Update();
  SaveRootOfKind(kind, manager);
}

}  // namespace fuzz
