// The combat state's contact rules: what a moving unit does to the unit it touches, which units
// count as neighbours for the traffic controller, and the first flagged combatant.
#include <algorithm>
#include <cstdint>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/Combatant.h"
#include "logic/Units/Unit.h"

namespace logic {

namespace {

// Damage that kills the unit whatever its hit points (kept within int32).
int32_t KillingDamage(const Unit& unit) { return static_cast<int32_t>(std::min<int64_t>(int64_t(unit.m_HP) + 1, INT32_MAX)); }

// What a contact can do: a vehicle runs over infantry, a heavy vehicle over a light one.
struct ContactHarm {
  bool overInfantry;
  bool overLight;
};

ContactHarm HarmOf(const Unit& mover, const Unit& other) {
  const uint32_t moverClass = mover.getPassabilityClass();
  const uint32_t otherClass = other.getPassabilityClass();
  return {moverClass != Unit::kInfantry && otherClass == Unit::kInfantry,
          moverClass == Unit::kHeavyVehicle && otherClass == Unit::kLightVehicle};
}

}  // namespace

bool CombatState::ContactMayHarm(const Unit& mover, const Unit& other) {
  const ContactHarm harm = HarmOf(mover, other);
  return harm.overInfantry || harm.overLight;
}

void CombatState::CrushOnContact(int32_t moverID, int32_t otherID) {
  Unit* mover = GetUnit(moverID);
  Unit* other = GetUnit(otherID);
  if (mover == nullptr || other == nullptr) return;
  // The other contacts are done before any side is looked up.
  const auto [overInfantry, overLight] = HarmOf(*mover, *other);
  if (!overInfantry && !overLight) return;
  const bool heavy = mover->getPassabilityClass() == Unit::kHeavyVehicle;
  const DamageData damage(mover->getCombatantId());
  if (overInfantry &&
      (mover->m_companyID < 0 || other->m_companyID < 0 || UnitsAreEnemies(moverID, otherID))) {
    if (heavy)
      other->ApplyDamage(KillingDamage(*other), &damage, false);
    else
      other->ApplyDamage(static_cast<int32_t>(0.1f * static_cast<float>(other->getPrototype()->max_HP)), &damage, false);
  }
  // The first hit may have removed units through the damage event's handlers.
  mover = GetUnit(moverID);
  other = GetUnit(otherID);
  if (mover == nullptr || other == nullptr) return;
  if (overLight && AreEnemies(mover->getCombatantId(), other->getCombatantId()))
    other->ApplyDamage(KillingDamage(*other), &damage, false);
}

bool CombatState::UnitsInteract(int32_t candidateID, int32_t unitID) const {
  const Unit* candidate = GetUnit(candidateID);
  const Unit* unit = GetUnit(unitID);
  return candidate != nullptr && unit != nullptr && UnitsInteract(candidateID, *candidate, *unit);
}

bool CombatState::UnitsInteract(int32_t candidateID, const Unit& candidate, const Unit& unit) {
  if (!unit.m_Passagers.empty() && unit.m_Passagers.front() == candidateID)
    return candidate.getPassabilityClass() == Unit::kInfantry;
  return true;
}

int32_t CombatState::FirstCombatantWithFlag1() const {
  for (auto it = m_combatants.begin(); it != m_combatants.end(); ++it) {
    const Combatant* combatant = it.value();
    if (combatant != nullptr && (combatant->m_combatantState & 1) != 0) return combatant->m_combatantID;
  }
  return -1;
}

}  // namespace logic

namespace logic {

void CombatState::OnUnitContact(int32_t unitID, int32_t otherID, int32_t) {
  if (GetUnit(unitID) == nullptr || GetUnit(otherID) == nullptr) return;
  CrushOnContact(unitID, otherID);
}

void CombatState::OnMapEntityContact(int32_t unitID, int32_t entityID, int32_t timeMs) {
  if (entityID == -1 || GetUnit(unitID) == nullptr) return;
  m_mapEntityContacts.push_back({unitID, entityID, timeMs});
}

}  // namespace logic
