#pragma once
// logic::Company: the combat state's record of one company: its units, owner, group, prototype,
// transport links, state bits and the time it was last attacked. The records live in the combat
// state's company table, which owns them and gives them their ids. A company names its units,
// owner and group by id only, so it archives and checksums the same way on every client.
// Rules: logic thread only. The queries read the units through the current combat state and rely
// on the ids in m_units naming existing units (the combat state's operations keep that true).
#include <cstdint>
#include <list>
#include <vector>

#include "logic/Core/Position.h"
#include "logic/Units/Prototypes.h"
#include "zorez/Archive/Archive.h"

namespace logic {

class Company {
 public:
  static constexpr const char* kTypeName = "class logic::Company";

  // State bits the combat state tests.
  static constexpr uint32_t kStateLoading = 0x2;      // tested together with kStateLinked
  static constexpr uint32_t kStateTransported = 0x4;  // moves with its transport company
  static constexpr uint32_t kStateUnloading = 0x40;
  static constexpr uint32_t kStateImmortal = 0x100;  // its units lose hit points only to forced damage
  static constexpr uint32_t kStateWithdrawn = 0x200;  // not under the player's control
  static constexpr uint32_t kStateInitial = 0x400;
  static constexpr uint32_t kStateLinked = 0x10000;

  // Refuses null (false, nothing changes); otherwise replaces the prototype.
  bool SetPrototype(const CompanyPrototype* prototype);
  // n when n >= 1, else 1.
  void SetRegularUnitCount(int32_t n);
  // state = (state AND NOT clear) OR set, then raises "CS::Company::ChangeState".
  void ChangeState(uint32_t set, uint32_t clear);
  // m_transportCompany = id, and m_nLastTransportCompany = id when alsoLast.
  void SetTransportCompany(int32_t companyID, bool alsoLast);
  // m_lastUnderAttackTime = the current game time.
  void MarkUnderAttack();
  // Only for an existing unit without a company: links it to this company and appends its id.
  void AddUnit(int32_t unitID);
  // When the id is in the list: unlinks the unit from the company (when it exists) and the node.
  void RemoveUnit(int32_t unitID);

  // The prototype; the dummy company prototype when none is known.
  const CompanyPrototype* GetPrototype() const { return m_pPrototype ? m_pPrototype : GetDummyCompanyPrototype(); }
  // Both 0x2 and 0x10000 are set.
  bool TestStateBits() const;
  // Whether the computer player's queries count the company: it exists, is not carried
  // (kStateTransported clear), is no aircraft (unit class low bits 4), its prototype's reinf_type
  // is not 5, and its owner is not the current battle's flagged combatant.
  static bool IsOtherCombatants(const Company* company);
  // The first unit's prototype; without units, the company prototype's primary unit prototype.
  const UnitPrototype* getUnitPrototype() const;
  // The passability layer of getUnitPrototype's mobility kind: infantry 0, light vehicles 2, else 1.
  int32_t getMapLayerIndex() const;
  // The default weapon of getUnitPrototype.
  const UnitWeaponInfo* GetDefaultWeaponPrototype() const;
  // The mean x and y of the units and the circular mean of their headings in [-pi, pi); all zero
  // without units. Headings whose sines and cosines sum to nearly nothing (below 1e-6 per unit)
  // give the first unit's heading.
  Position GetCenterAndDirection() const;
  // S * w / m_regularUnitCount: S the sum of the units' m_HP / max_HP, w the value of
  // getUnitPrototype.
  float GetStrength() const;
  // Every unit stands at its traffic destination; true without units.
  bool AllUnitsAtTrafficDestination() const;
  // More than half of the units have a weapon whose target exists and lies nearer than its
  // max_range; false without units.
  bool MostUnitsHaveTargetInRange() const;
  // Appends the positions of the units at the corners of the units' bounding box: on x = maxX the
  // one with the largest y, on y = maxY the one with the smallest x, on x = minX the one with the
  // largest y, on y = minY the one with the smallest x. Nothing without units.
  void GetCornerPositions(std::vector<Position>& out) const;

  // "m_companyID", "m_combatantID", "m_groupID", "m_transportCompany", "m_regularUnitCount",
  // "m_units", "Cross(m_pPrototype)", "m_companyState", "m_lastUnderAttackTime",
  // "m_nLastTransportCompany", "m_Tag".
  void Serialize(kv::Archive& ar);

  int32_t m_companyID = -1;              // set by the company table
  int32_t m_combatantID = -1;            // owner
  int32_t m_groupID = -1;
  int32_t m_transportCompany = -1;       // -1 none
  int32_t m_nLastTransportCompany = -1;  // the link as last set with alsoLast
  int32_t m_regularUnitCount = 1;        // at least 1
  int32_t m_Tag = -1;                    // mission scripts' tag, -1 untagged
  std::list<int32_t> m_units;            // in the order they joined
  // Saved as a cross reference; null only when a load could not resolve it (read as the dummy).
  const CompanyPrototype* m_pPrototype = GetDummyCompanyPrototype();
  uint32_t m_companyState = kStateInitial;
  int32_t m_lastUnderAttackTime = 0;     // game ms
};

// The mean x and y of the existing units of the list and the circular mean of their headings in
// [-pi, pi) (atan2 of the summed sines and cosines); all zero without units. Headings whose sines
// and cosines sum to nearly nothing (below 1e-6 per unit) give the first unit's heading.
Position CenterAndDirectionOf(const std::list<int32_t>& unitIDs);

}  // namespace logic
