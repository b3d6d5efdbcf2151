#pragma once
// The attacker squads: every 1500 ms an attacker walks its units and, for each weapon that is not
// in the middle of a burst, scores the candidate targets (the units of the enemy companies it was
// given, and enemies found around the unit) and keeps or changes the weapon's target; the unit's
// weapon rules then aim and fire. Attackers write only the target fields of weapon records.
// - AttackerBase: the enemy lists.
// - AttackerSimple: the target choice; a new target must score more than 1.2 times the current.
// - OnceAttacker: stops once every unit has fired after the squad was prepared.
// - AttackerInSector: only takes enemies found within a sector around a direction.
// Rules: logic thread only, inside the evaluation queue; units, companies and targets by id.
#include <cstdint>
#include <list>
#include <map>
#include <vector>

#include "logic/Tactics/SquadBase.h"

namespace logic {
class Unit;
struct WeaponData;
}  // namespace logic

namespace logic::squad {

struct SearchSurroundings;

// A target change of the weapon record: targetID, targetPoint "no point", no burst, lastTargetSet
// = time (2147483647 when the record is cleared rather than given a target).
void SetWeaponTarget(WeaponData& weapon, int32_t targetID, int32_t time);
// Whether the unit fires rocket salvos: unit class bit 24 (0x1000000) set and bit 13 (0x2000) clear.
bool IsRocketUnit(const Unit& unit);
// The weapon record whose firing tells that the unit has fired its one attack: 2 for rocket
// units, else 0.
int32_t SalvoWeaponIndex(const Unit& unit);
// Clears every weapon record of the unit: no target, no point, no burst, lastTargetSet 2147483647.
void ClearWeaponTargets(Unit& unit);
// Records, for every existing unit of units that has its salvo record, that record's
// nextShotTime under the unit's id.
void RecordNextSalvo(const CombatState* battle, const std::list<int32_t>& units, std::map<int32_t, int32_t>& lastShot);
// Whether every existing unit of units has fired its salvo record after the time recorded for it
// (0 when none is). A unit without that record has nothing to fire and counts as having fired.
bool EveryUnitFiredSalvo(const CombatState* battle, const std::list<int32_t>& units, const std::map<int32_t, int32_t>& lastShot);

class AttackerBase : public SquadBase {
 public:
  static constexpr const char* kTypeName = "class logic::squad::AttackerBase";

  // "BaseClass<_base_class>(*this)", "m_enemycompanies", "m_enemies", "m_bIgnoreEnemies".
  void Serialize(kv::Archive& ar) override;
  int32_t GetKind() const override { return kKindAttacker; }
  // When the company exists, lists it and its units (in its order); nothing otherwise.
  virtual void AddEnemyCompany(int32_t companyID);

  std::list<int32_t> m_enemycompanies;  // ids of the companies attacked
  std::list<int32_t> m_enemies;         // ids of their units (the listed enemies)
  bool m_bIgnoreEnemies = false;        // only listed enemies are targeted
};

class AttackerSimple : public AttackerBase {
 public:
  static constexpr const char* kTypeName = "class logic::squad::AttackerSimple";
  static constexpr int32_t kPeriod = 1500;
  // A new target must score more than this times the current target's score.
  static constexpr float kSwitchFactor = 1.2f;

  // "BaseClass<_base_class>(*this)", "m_bHasEnemies", "m_tTargetsSetTime".
  void Serialize(kv::Archive& ar) override;
  void Step(CombatState&) override { UpdateTargets(); }
  int32_t GetPeriod() const override { return kPeriod; }
  // Also drops missing enemy units and enemy companies.
  void RemoveMissingUnits() override;
  void Prepare() override { UpdateTargets(); }
  // Clears the weapon targets of every unit of the squad.
  void Stop() override;
  bool IsFinished() const override;

  // Appends a unit not yet in the squad and chooses its targets at once.
  void AddUnit(int32_t unitID);
  // At most once per period: every unit's targets, then stale targets dropped.
  void UpdateTargets();
  // The targets of each weapon of the unit that is not firing a burst.
  void UpdateUnitTargets(Unit& unit);
  // Enemy units within the default weapon's "max_range" + "aware_distance" of the unit, in grid
  // order, those of the listed companies left out. Every id it gives names a live enemy unit.
  virtual void FindEnemiesAround(std::vector<int32_t>& out, const Unit& unit) const;
  // How much the weapon wants the target (0: not a target).
  float TargetScore(const Unit& unit, const WeaponData& weapon, int32_t targetID, bool listed) const;
  // TargetScore of a live target already known to be the unit's enemy.
  float EnemyScore(const Unit& unit, const WeaponData& weapon, const Unit& target, bool listed) const;

  int32_t m_tTargetsSetTime = 0;  // game ms of the last update
  bool m_bHasEnemies = false;     // the last update found enemies around some unit

 protected:
  // The enemies within reach of the unit (grid order) that accept(unit, dx, dy) takes.
  template <class Accept>
  void CollectEnemiesAround(std::vector<int32_t>& out, const Unit& unit, Accept&& accept) const;

 private:
  // The units in the cells around the squad, read by the first search of an update for the
  // searches after it (Attackers.cpp); set only while UpdateTargets walks the units.
  SearchSurroundings* m_surroundings = nullptr;
  // Clears, when the squad has no enemy companies and found no enemies, targets that vanished
  // longer than BattleRules::m_nAttackerWaitTime (3000 ms) ago.
  void DropStaleTargets(int32_t now);
};

class OnceAttacker : public AttackerSimple {
 public:
  static constexpr const char* kTypeName = "class logic::squad::OnceAttacker";

  // "BaseClass<AttackerSimple>(*this)", "m_UnitLastShot".
  void Serialize(kv::Archive& ar) override;
  void Step(CombatState& state) override;
  // Records each unit's next-shot time of its watched weapon, then chooses targets.
  void Prepare() override;
  // True once every existing unit has fired its watched weapon since Prepare.
  bool IsFinished() const override;
  // The weapon record a unit's firing is watched on (SalvoWeaponIndex).
  static int32_t WatchedWeapon(const Unit& unit) { return SalvoWeaponIndex(unit); }

  std::map<int32_t, int32_t> m_UnitLastShot;  // unit id -> next-shot time at Prepare
};

class AttackerInSector : public AttackerSimple {
 public:
  static constexpr const char* kTypeName = "class logic::squad::AttackerInSector";

  // "BaseClass<AttackerSimple>(*this)", "m_fDirection".
  void Serialize(kv::Archive& ar) override;
  // As AttackerSimple's, listed companies included, within min(pi / 2, "fire_sector") of
  // m_fDirection.
  void FindEnemiesAround(std::vector<int32_t>& out, const Unit& unit) const override;

  float m_fDirection = 0.0f;  // the middle of the sector, radians
};

}  // namespace logic::squad
