#pragma once
// logic::DamageData: a shot in flight. The firing code fills one and hands it to the combat state
// (CombatState::AddDamage), which keeps every shot in flight in m_damages, in the order added,
// and lands each at the first run of the dead-units collector at or after its arrival time
// (CombatState::ProcessDamages). A hit that is passed on (a carrier's death to its passengers, a
// crushing contact) builds one that only names the credited combatant.
// logic::DamageAirData: a shot that, when it lands, also puts a map entity (a crash site) on the
// grid.
// Shots are created by class name through kv::PatternFactory<logic::DamageData> when a saved state
// is loaded ("logic::DamageData", "logic::DamageAirData" and their "class " forms).
// Rules: logic thread only. Destroyed through its virtual destructor.
#include <cstdint>
#include <vector>

#include "logic/Core/PointT.h"
#include "logic/Movement/Grid.h"
#include "logic/Units/WeaponData.h"
#include "zorez/Archive/Archive.h"
#include "zorez/Factory/PatternFactory.h"

namespace logic {

class CombatState;
class UnitWeaponInfo;

class DamageData : public kv::UsingClassFactory<DamageData> {
 public:
  static constexpr const char* kTypeName = "class logic::DamageData";

  // A shot of nobody at nothing that never lands on its own (arrival: never).
  DamageData() = default;
  // The same, credited to that combatant (-1: none).
  explicit DamageData(int32_t attackerCombatant) : attackerCombatantID(attackerCombatant) {}
  virtual ~DamageData() = default;
  DamageData(const DamageData&) = default;
  DamageData& operator=(const DamageData&) = default;

  // "timeDeparture", "timeArrival", "attackerID", "targetID", "shotPoint", "fromPoint",
  // "Cross(pWeapon)" (the weapon's prototype reference; loading resolves it in this run's store),
  // "attackerCombatantID".
  virtual void Serialize(kv::Archive& ar);
  // The landing hook: runs once, after the shot has landed and its damage was dealt, before the
  // record is freed. A plain shot does nothing.
  virtual void OnExploded(CombatState&) {}

  int32_t timeDeparture = 0;             // game ms the shot leaves
  int32_t timeArrival = INT32_MAX;       // game ms it lands; INT32_MAX: never
  int32_t attackerID = -1;               // the firing unit; -1 none
  int32_t attackerCombatantID = -1;      // credited with kills and damage
  int32_t targetID = -1;                 // the unit aimed at; -1: aimed at a point
  common::PointT<float> shotPoint = kNoPoint;  // where it lands; follows the target once departed
  common::PointT<float> fromPoint = kNoPoint;  // where it comes from (the armour facing it takes a direct hit)
  const UnitWeaponInfo* pWeapon = nullptr;  // owned by the prototype store; null: no weapon
};

class DamageAirData : public DamageData {
 public:
  static constexpr const char* kTypeName = "class logic::DamageAirData";

  DamageAirData() = default;
  explicit DamageAirData(int32_t attackerCombatant) : DamageData(attackerCombatant) {}

  // "BaseClass<DamageData>(*this)", "m_gridData", "m_border".
  void Serialize(kv::Archive& ar) override;
  // Adds m_gridData with the outline m_border to the grid and lets the traffic controller move
  // units off it; a record the grid refuses (an id it holds already) is dropped.
  void OnExploded(CombatState& state) override;

  Grid::MapEntityData m_gridData;        // the map entity to add (ID -1 until the firing code sets it)
  std::vector<GridSegment> m_border;     // its outline in its own frame
};

}  // namespace logic
