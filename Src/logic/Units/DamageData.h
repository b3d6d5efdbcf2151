#pragma once
// logic::DamageData: what a unit is told about a hit besides its size: who caused it.
// Rules: a plain value, logic thread.
#include <cstdint>

namespace logic {

struct DamageData {
  // Damage caused by that combatant (-1 none), with no further flags.
  explicit DamageData(int32_t combatantID) : m_combatantID(combatantID) {}

  int32_t m_combatantID = -1;
  int32_t m_attackerCompanyID = -1;  // -1: none known
  int32_t m_damageID = 0;
  uint32_t m_flags = 0;
};

}  // namespace logic
