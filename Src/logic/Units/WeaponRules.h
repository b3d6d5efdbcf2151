#pragma once
// The weapon rules: the two objects every weapon prototype owns, made by name from
// logic::PatternFactory<logic::rule::WeaponBase>, which holds exactly the patterns
// "WeaponUpdaterBase" and "WeaponCalculatorBase". The updater is what a unit's weapon is aimed and
// fired through; the calculator gives the firing code the prototype's damage values.
// Rules: a rule object lives exactly as long as the weapon prototype it points back to; patterns
// point at no prototype.
#include <cstdint>

namespace logic {

class UnitPrototype;
class UnitWeaponInfo;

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

class WeaponUpdaterBase : public WeaponBase {
 public:
  WeaponBase* Clone() const override { return new WeaponUpdaterBase(); }
};

class WeaponCalculatorBase : public WeaponBase {
 public:
  WeaponBase* Clone() const override { return new WeaponCalculatorBase(); }
  // The prototype's direct damage against the target's armour class (bits 4-7 of its unit_class:
  // none, mixed, light, medium, heavy, air, np); 0 for another class or without a prototype.
  int32_t getDirectDamage(const UnitPrototype& target) const;
};

// True once the two rule patterns are in the factory (static initialisation registers them; the
// call also keeps their registration linked into every program that makes weapon prototypes).
bool WeaponRulePatternsRegistered();

}  // namespace rule
}  // namespace logic
