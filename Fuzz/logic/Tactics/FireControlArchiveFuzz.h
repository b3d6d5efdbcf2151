#pragma once
// The line-of-fire cache and the state controller as saved battles carry them, for their fuzz
// targets and the seed maker: one object in a binary (even first byte) or simple (odd) archive,
// loaded into a battle of its own and then used as the battle's steps use it.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "fuzz/Support/ArchiveKind.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Combatant.h"
#include "logic/Combat/Company.h"
#include "logic/Combat/Map.h"
#include "logic/Movement/Grid.h"
#include "logic/Tactics/StateController.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitsIntersections.h"

namespace fuzz {

// A 200 x 100 battle with two hostile sides, a unit each, and two projectile obstacles.
struct FireControlBattle {
  Map map;
  logic::CombatState cs;
  int32_t units[2] = {-1, -1};

  FireControlBattle() {
    map.m_width = 200;
    map.m_height = 100;
    cs.m_pMap = &map;
    cs.m_grid->init(200, 100, 5);
    cs.m_grid->addMapEntity(logic::Grid::MapEntityData(0x20, 1), {{{100, 20}, {100, 80}}});
    cs.m_grid->addMapEntity(logic::Grid::MapEntityData(0x21, 2), {{{20, 10}, {30, 15}}, {{30, 15}, {25, 30}}});
    for (int32_t side = 0; side < 2; ++side) {
      const int32_t combatant = cs.AddCombatant(std::make_unique<logic::Combatant>());
      const int32_t company = cs.AddCompany(std::make_unique<logic::Company>(), combatant, -1);
      auto unit = std::make_unique<logic::Unit>();
      unit->m_position = {60.0f + 80.0f * static_cast<float>(side), 50.0f, 0.0f};
      units[side] = cs.AddUnit(std::move(unit), company);
    }
    cs.GetCombatant(0)->m_Enemies.insert(1);
    cs.GetCombatant(1)->m_Enemies.insert(0);
  }
};

// A cache with both regions built, a raised margin, a cached pair and a pending rebuild.
inline void FillSampleCache(FireControlBattle& battle) {
  logic::UnitsIntersections& cache = *battle.cs.m_UnitsIntersections;
  cache.raiseMargin(130.0f);
  cache.test(battle.units[0], battle.units[1]);
  cache.invalidate();
}

// A started controller with danger, required states and a refreshed visibility table.
inline void FillSampleController(FireControlBattle& battle) {
  logic::StateController& controller = *battle.cs.m_stateController;
  controller.Start(200, 100, 5);
  controller.addDangerAt(100, 1, {60.0f, 50.0f}, true);
  controller.addDangerAt(50, 3, {140.0f, 50.0f}, false);
  controller.setRequiredState(battle.units[0], 1, 4);
  controller.setRequiredState(battle.units[1], 0, 2);
  controller.step(battle.cs);
}

// Loads the bytes into the battle's cache; whatever loaded is queried, stepped and saved again.
inline void LoadAndUseCache(uint8_t kind, const uint8_t* data, size_t size) {
  FireControlBattle battle;
  logic::UnitsIntersections& cache = *battle.cs.m_UnitsIntersections;
  if (!LoadRootOfKind(kind, data, size, cache)) return;
  cache.test(battle.units[0], battle.units[1]);
  cache.isLineBlocked({0, 0}, {200, 100});
  cache.findObstacleCrossing({60, 50}, {140, 50});
  cache.step(battle.cs);
  cache.raiseMargin(cache.getMargin() + 1.0f);
  SaveRootOfKind(kind, cache);
}

// Loads the bytes into the battle's controller; whatever loaded steps, takes danger and is saved.
inline void LoadAndUseController(uint8_t kind, const uint8_t* data, size_t size) {
  FireControlBattle battle;
  logic::StateController& controller = *battle.cs.m_stateController;
  if (!LoadRootOfKind(kind, data, size, controller)) return;
  for (int32_t i = 0; i < 9; ++i) controller.step(battle.cs);
  controller.addDangerAt(100, 1, {199.0f, 1.0f}, true);
  controller.setRequiredState(battle.units[0], 0, 2);
  controller.step(battle.cs);
  SaveRootOfKind(kind, controller);
}

}  // namespace fuzz
