#include "logic/Units/InfantryFireplace.h"

#include <algorithm>
#include <climits>

#include "logic/Combat/CombatState.h"

namespace logic {

namespace {

int32_t Now() {
  const CombatState* state = GetCurrentCombatState();
  return state ? state->GetTime() : 0;
}

Unit* FindUnit(int32_t unitID) {
  CombatState* state = GetCurrentCombatState();
  return state && unitID != -1 ? state->GetUnit(unitID) : nullptr;
}

// A hit for a unit that takes no damage of its own while it sits in a fortification: its flag 4 is
// lifted for the hit and set again afterwards.
bool HitThrough(Unit& unit, int32_t damage, const DamageData* shot, bool force) {
  unit.clearFlags(Unit::kTakesNoDamage);
  const bool hit = unit.ApplyDamage(damage, shot, force);
  unit.setFlags(Unit::kTakesNoDamage);
  return hit;
}

}  // namespace

void InfantryFireplace::DamageInfo::Serialize(kv::Archive& ar) {
  ar.Member("", damage).Member("", shot).Member("", force);
}

void InfantryFireplace::Serialize(kv::Archive& ar) {
  ar.BaseClass<Unit>(*this).Member("", m_occupantID).Member("", m_pendingHits).Member("", m_lastOccupantChange);
}

bool InfantryFireplace::ApplyDamage(int32_t damage, const DamageData* shot, bool force) {
  if (m_HP < 1 || damage == 0 || hasFlags(kTakesNoDamage)) return false;
  if (m_occupantID == -1) {
    m_pendingHits.push_back(DamageInfo{damage, shot != nullptr ? *shot : DamageData(), force});
    return true;
  }
  // A position occupied (through other positions) by itself would pass the hit on forever.
  if (m_passingHit) return false;
  if (Unit* occupant = FindUnit(m_occupantID)) {
    m_passingHit = true;
    HitThrough(*occupant, damage, shot, force);
    m_passingHit = false;
  }
  return true;
}

void InfantryFireplace::assignOccupant(int32_t unitID) {
  if (unitID == m_occupantID) return;
  rebuildWeapons(getPrototype(), false);
  if (const Unit* occupant = FindUnit(unitID)) m_WeaponsData = occupant->m_WeaponsData;
  m_occupantID = unitID;
  m_lastOccupantChange = Now();
}

void InfantryFireplace::checkOccupant() {
  if (m_occupantID == -1) return;
  const Unit* occupant = FindUnit(m_occupantID);
  if (occupant == nullptr || occupant->m_HP <= 0) {
    releaseOccupant();
    return;
  }
  for (const WeaponData& record : m_WeaponsData) {
    if (record.targetID != -1) {
      m_lastOccupantChange = Now();
      return;
    }
  }
  if (Now() - m_lastOccupantChange > kIdleOccupantRelease) releaseOccupant();
}

void InfantryFireplace::release() {
  m_pendingHits.clear();
  if (m_occupantID != -1) releaseOccupant();
}

void InfantryFireplace::releaseOccupant() {
  rebuildWeapons(getPrototype(), false);
  m_occupantID = -1;
  m_lastOccupantChange = Now();
}

int32_t InfantryFireplace::getPendingDamageSum() const {
  int64_t sum = 0;  // many large hits must not overflow
  for (const DamageInfo& hit : m_pendingHits) sum += hit.damage;
  return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

bool InfantryFireplace::applyPendingDamage(Unit& unit) {
  if (m_pendingHits.empty()) return false;
  // Taken off first: a hit handed to this very position while it is free lands in a fresh list.
  std::list<DamageInfo> hits;
  hits.swap(m_pendingHits);
  for (const DamageInfo& hit : hits) HitThrough(unit, hit.damage, &hit.shot, hit.force);
  return true;
}

}  // namespace logic
