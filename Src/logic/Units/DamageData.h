#pragma once
// logic::DamageData: a shot in flight, and what a unit is told about a hit besides its size. The
// combat state keeps the shots in m_damages from the moment they are fired until they land
// (CombatState::ProcessDamages); a hit by contact or crushing builds one on the stack only to name
// its cause. Shots are created by class name through kv::PatternFactory<logic::DamageData> when a
// saved state is loaded ("logic::DamageData").
// Rules: logic thread only. Destroyed through its virtual destructor.
#include <cstdint>

#include "logic/Combat/MapPoint.h"
#include "zorez/Archive/Archive.h"
#include "zorez/Factory/PatternFactory.h"

namespace logic {

class CombatState;
class UnitWeaponInfo;

class DamageData : public kv::UsingClassFactory<DamageData> {
 public:
  static constexpr const char* kTypeName = "class logic::DamageData";

  // The factory's shot: no cause, nothing set.
  DamageData() = default;
  // A shot or hit caused by that combatant (-1: none, as for the self-destruction shots).
  explicit DamageData(int32_t combatantID) : m_combatantID(combatantID) {}
  virtual ~DamageData() = default;
  DamageData(const DamageData&) = default;
  DamageData& operator=(const DamageData&) = default;

  // Runs after the shot exploded and its damage was dealt; a plain shot does nothing.
  virtual void OnExploded(CombatState&) {}
  // "timeDeparture", "timeArrival", "attackerID", "attackerCombatantID", "targetID", "shotPoint",
  // "fromPoint", "pWeapon" (the weapon's prototype id as a logic::ProtoID); loading resolves the
  // weapon in this run's prototype store.
  virtual void Serialize(kv::Archive& ar);

  int32_t m_combatantID = -1;
  int32_t m_attackerCompanyID = -1;  // -1: none known
  int32_t m_damageID = 0;
  uint32_t m_flags = 0;

  // The shot in flight (game ms, unit ids, map points).
  int32_t timeDeparture = 0;
  int32_t timeArrival = 0;
  int32_t attackerID = -1;
  int32_t attackerCombatantID = -1;
  int32_t targetID = -1;  // -1: aimed at a point
  MapPoint shotPoint;     // where it lands; follows the target once departed
  MapPoint fromPoint;     // where it was fired from
  const UnitWeaponInfo* pWeapon = nullptr;  // owned by the prototype store; null: the dummy weapon
};

}  // namespace logic
