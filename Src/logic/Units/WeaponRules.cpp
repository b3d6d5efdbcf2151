#include "logic/Units/WeaponRules.h"

#include "logic/Combat/PatternFactory.h"
#include "logic/Units/UnitPrototype.h"
#include "logic/Units/WeaponPrototype.h"

namespace logic::rule {

namespace {

// The two rule patterns every weapon prototype is made with.
const bool g_updaterRegistered =
    PatternFactory<WeaponBase>::instance().Register(WeaponUpdaterBase(), "WeaponUpdaterBase");
const bool g_calculatorRegistered =
    PatternFactory<WeaponBase>::instance().Register(WeaponCalculatorBase(), "WeaponCalculatorBase");

}  // namespace

bool WeaponRulePatternsRegistered() { return g_updaterRegistered && g_calculatorRegistered; }

int32_t WeaponCalculatorBase::getDirectDamage(const UnitPrototype& target) const {
  if (m_pPrototype == nullptr) return 0;
  const uint32_t armourClass = (static_cast<uint32_t>(target.unit_class) >> 4) & 0xF;
  return armourClass < UnitWeaponInfo::kArmourClasses ? m_pPrototype->direct_damage[armourClass] : 0;
}

}  // namespace logic::rule
