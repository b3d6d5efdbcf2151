#pragma once
// logic::Combatant: the combat state's record of one side: id, race, enemies, companies, state bits
// and difficulty. The records live in the combat state's combatant table, which owns them and gives
// them their ids (the smallest free one).
// Rules: logic thread only. Enmity is one-sided: A may count B as an enemy while B does not.
#include <cstdint>
#include <list>
#include <set>

#include "logic/Units/Prototypes.h"
#include "zorez/Archive/Archive.h"

namespace logic {

class Combatant {
 public:
  static constexpr const char* kTypeName = "class logic::Combatant";

  // State bits.
  static constexpr int32_t kStateNeutral = 1;
  static constexpr int32_t kStateWon = 2;  // set at the end of the game when the side has won

  // The factory's form: not neutral.
  Combatant() = default;
  // state: 1 for the neutral side, 0 otherwise.
  explicit Combatant(int32_t state) : m_combatantState(state) {}

  // Replaces the race unless it is null.
  void SetRace(const RacePrototype* race);
  // The race's index in the prototype store.
  int32_t GetRaceId() const { return GetRace()->prototypeID; }
  // The race; the dummy race when none is known.
  const RacePrototype* GetRace() const { return m_pRace ? m_pRace : GetDummyRacePrototype(); }
  // Adds a non-negative id to the enemies.
  void AddEnemy(int32_t combatantID);
  bool IsEnemy(int32_t combatantID) const { return m_Enemies.count(combatantID) != 0; }
  // Only for an existing company that belongs to no side: writes this side's id into it and
  // appends its id.
  void AddCompany(int32_t companyID);
  // Nothing for the primary company or an id not in the list; else unlinks the company (when it
  // exists) and removes its id.
  void RemoveCompany(int32_t companyID);

  // "m_combatantID", "m_combatantState", "m_PrimaryCompanyID", "m_companies", "m_Enemies",
  // "Cross(m_pRace)", "m_eDifficulty".
  void Serialize(kv::Archive& ar);

  int32_t m_combatantID = -1;  // set by the combatant table
  // Saved as a cross reference; null only when a load could not resolve it (read as the dummy).
  const RacePrototype* m_pRace = GetDummyRacePrototype();
  int32_t m_combatantState = 0;
  int32_t m_eDifficulty = -1;
  int32_t m_PrimaryCompanyID = -1;
  std::list<int32_t> m_companies;  // in the order added
  std::set<int32_t> m_Enemies;
};

}  // namespace logic
