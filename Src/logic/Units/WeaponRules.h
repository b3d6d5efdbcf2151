#pragma once
// The weapon rules: the two objects every weapon prototype owns, made by name from
// logic::PatternFactory<logic::rule::WeaponBase>, which holds exactly the patterns
// "WeaponUpdaterBase" and "WeaponCalculatorBase". The updater is what a unit's weapon is aimed and
// fired through: every weapon update of a unit leads its target, turns the weapon, starts and fires
// bursts (shot records for the combat state, fire and turn display commands) and reloads; the
// calculator gives the damage code the prototype's damage values per target class.
// Rules: a rule object lives exactly as long as the weapon prototype it points back to; patterns
// point at no prototype.
#include <cstdint>

#include "logic/Core/PointT.h"

namespace logic {

class CombatState;
class Unit;
class UnitPrototype;
class UnitWeaponInfo;
struct WeaponData;

namespace rule {

class WeaponBase {
 public:
  static constexpr const char* kTypeName = "class logic::rule::WeaponBase";
  virtual ~WeaponBase() = default;
  // A new object of this object's own class, pointing at no prototype; the caller owns it.
  virtual WeaponBase* Clone() const = 0;

  // The weapon prototype that owns this rule object; null in patterns and new objects.
  const UnitWeaponInfo* m_pPrototype = nullptr;
};

// The point to aim at so that a projectile of speed s (per second) fired from shooter meets a
// target now at target moving with velocity (per second): target + t velocity for the earliest
// positive meeting time t; target itself when the target stands, moves at the projectile's speed,
// can never be met, or the speed is not a positive finite number.
common::PointT<float> computeLeadPoint(const common::PointT<float>& target, const common::PointT<float>& velocity,
                                       const common::PointT<float>& shooter, float s);

class WeaponUpdaterBase : public WeaponBase {
 public:
  WeaponBase* Clone() const override { return new WeaponUpdaterBase(); }
  // One update of an active weapon slot of the unit for step ms: when no burst is under way, lead
  // the target, aim and start a burst when the weapon is on target, in range and has a clear line;
  // then fire the burst's shots due within the step, finish the burst with its reload, and keep the
  // unit restricted while it is busy. A slot without a record does nothing.
  void Update(CombatState& battle, Unit& unit, int32_t slot, int32_t step) const;
  // The aim step alone, for a weapon outside the unit's current state: it keeps its target and
  // fire state and only turns.
  void AimInactive(CombatState& battle, Unit& unit, int32_t slot, int32_t step) const;
  // Turns the weapon for step ms toward its target point (back to its mount direction without one),
  // queuing a turn display command; true when it is on target after the step. False at once while
  // the unit may not use weapons, the weapon recovers from its last shot, or the target point lies
  // outside the mount's fire sector.
  bool Aim(const CombatState& battle, Unit& unit, WeaponData& record, int32_t step) const;
  // Fires one shot at shotTime: leads the target unit, decides a hit through the chance
  // accumulator, scatters the shot point with two draws of the battle's generator, hands the shot
  // record to the combat state and queues the fire display command.
  void Fire(CombatState& battle, Unit& unit, WeaponData& record, int32_t shotTime) const;
  // The restriction bits a firing unit keeps while busy: 15 for unit class bit 0x8000; 13 for bit
  // 0x800000 when the slot is that of the default state's first weapon; else 0.
  int32_t RestrictionMask(const Unit& unit, const WeaponData& record) const;
};

class WeaponCalculatorBase : public WeaponBase {
 public:
  WeaponBase* Clone() const override { return new WeaponCalculatorBase(); }
  // The prototype's direct-hit or splash damage against the target class of the unit prototype
  // (bits 4-7 of its unit_class: none, mixed, light, medium, heavy, air, np). Classes 7 to 15 have
  // no column: 0, logged once per class. 0 without a prototype.
  int32_t GetDirectDamage(const UnitPrototype& target) const;
  int32_t GetSplashDamage(const UnitPrototype& target) const;
};

// True once the two rule patterns are in the factory (static initialisation registers them; the
// call also keeps their registration linked into every program that makes weapon prototypes).
bool WeaponRulePatternsRegistered();

}  // namespace rule
}  // namespace logic
