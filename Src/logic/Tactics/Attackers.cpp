#include "logic/Tactics/Attackers.h"

#include <algorithm>
#include <array>

#include "logic/Combat/BattleRules.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"
#include "logic/Core/Angles.h"
#include "engine/Math/FloatMath.h"
#include "logic/Movement/Grid.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"
#include "logic/Units/WeaponData.h"
#include "logic/Units/WeaponPrototype.h"
#include "zorez/Archive/ArchiveItems.h"

namespace logic::squad {

namespace {

// Unit-class bits the attackers read.
constexpr int32_t kClassNoSearch = 0x2000;     // fires only at listed enemies (and the rocket test)
constexpr int32_t kClassArtillery = 0x100000;  // may fire at listed enemies beyond its reach
constexpr int32_t kClassRocket = 0x1000000;
// A target with this unit flag is not fired at.
constexpr uint32_t kFlagNoTarget = 4;
constexpr int32_t kNever = 2147483647;

// The angle in [-pi, pi).
float Wrap(float angle) { return WrapAngle(angle, kPi); }

bool Contains(const std::list<int32_t>& ids, int32_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// The weapon's direct damage against the target's armour class (bits 4-7 of its unit class).
int32_t DirectDamageAgainst(const UnitWeaponInfo& weapon, const Unit& target) {
  const uint32_t armour = target.getTargetClass();
  return armour < UnitWeaponInfo::kArmourClasses ? weapon.direct_damage[armour] : 0;
}

// One search's enemy verdicts by id (of a company, or of a combatant), direct-mapped: a slot holds
// the last id that fell on it, and another id there is asked again. The answers are those of the
// question itself, whatever the table holds. Only the marks that tell a slot known start cleared
// (a search makes a table of its own; its thousand whole slots cleared were eight times the
// bytes); a slot's id and verdict are read only once it is marked.
template <uint32_t kSlots>
class Verdicts {
 public:
  template <class Ask>
  bool get(int32_t id, Ask&& ask) {
    const uint32_t at = static_cast<uint32_t>(id) % kSlots;
    if (!m_known[at] || m_ids[at] != id) {
      const bool enemy = ask();
      m_ids[at] = id;
      m_enemy[at] = enemy;
      m_known[at] = true;
    }
    return m_enemy[at];
  }

 private:
  std::array<bool, kSlots> m_known{};
  std::array<int32_t, kSlots> m_ids;  // set where known
  std::array<bool, kSlots> m_enemy;   // set where known
};

}  // namespace

// The squad's surroundings for one update: every unit filed in the cells its units' searches cover,
// in the grid's order, with what a search reads of it and its verdict against one side. While an
// update walks its units nothing moves, appears, dies or changes company (the attackers write only
// their weapons' targets), so a search whose cells lie inside reads the same units in the same
// order as the grid gives them, from one array instead of every unit's record: the searches of a
// company's units cover nearly the same cells.
struct SearchSurroundings {
  struct Entry {
    const Unit* unit;
    float x, y;
    int32_t id;
    int32_t column, row;
    bool enemy;
  };
  bool tried = false;  // the first search decided whether they are read
  bool ready = false;
  int32_t side = -1;
  Grid::CellRange cells;
  std::vector<Entry> entries;
  bool inUse = false;  // an update is walking its units with them

  // Empty, for a new update; the entries' storage stays.
  void restart() {
    tried = ready = false;
    side = -1;
    cells = {};
    entries.clear();
  }
};

void SetWeaponTarget(WeaponData& weapon, int32_t targetID, int32_t time) {
  weapon.targetID = targetID;
  weapon.targetPoint = kNoPoint;
  weapon.iShotInBurst = -1;
  weapon.lastTargetSet = time;
}

namespace {

// Sets the weapon's target to each candidate, in order, that scores above threshold, raising it.
template <class Ids, class Score>
void ChooseTarget(WeaponData& weapon, const Ids& candidates, float& threshold, int32_t now, Score&& score) {
  for (int32_t id : candidates) {
    const float value = score(id);
    if (!(value > threshold)) continue;
    threshold = value;
    SetWeaponTarget(weapon, id, now);
  }
}

}  // namespace

bool IsRocketUnit(const Unit& unit) {
  const int32_t unitClass = unit.getPrototype()->unit_class;
  return (unitClass & kClassRocket) != 0 && (unitClass & kClassNoSearch) == 0;
}

int32_t SalvoWeaponIndex(const Unit& unit) { return IsRocketUnit(unit) ? 2 : 0; }

void ClearWeaponTargets(Unit& unit) {
  for (WeaponData& weapon : unit.m_WeaponsData) SetWeaponTarget(weapon, -1, kNever);
}

void RecordNextSalvo(const CombatState* state, const std::list<int32_t>& units, std::map<int32_t, int32_t>& lastShot) {
  if (state == nullptr) return;
  for (int32_t id : units) {
    const Unit* unit = state->GetUnit(id);
    if (unit == nullptr) continue;
    const size_t k = static_cast<size_t>(SalvoWeaponIndex(*unit));
    if (k < unit->m_WeaponsData.size()) lastShot[id] = unit->m_WeaponsData[k].nextShotTime;
  }
}

bool EveryUnitFiredSalvo(const CombatState* state, const std::list<int32_t>& units,
                         const std::map<int32_t, int32_t>& lastShot) {
  if (state == nullptr) return true;
  for (int32_t id : units) {
    const Unit* unit = state->GetUnit(id);
    if (unit == nullptr) continue;
    const size_t k = static_cast<size_t>(SalvoWeaponIndex(*unit));
    if (k >= unit->m_WeaponsData.size()) continue;
    // A unit added after the record was made has none: any shot after time 0 counts.
    const auto recorded = lastShot.find(id);
    const int32_t since = recorded == lastShot.end() ? 0 : recorded->second;
    if (unit->m_WeaponsData[k].lastShotTime <= since) return false;
  }
  return true;
}

// ---- AttackerBase ----

void AttackerBase::Serialize(kv::Archive& ar) {
  ar.BaseClass<SquadBase>(*this);
  ar.Member("m_enemycompanies", m_enemycompanies)
      .Member("m_enemies", m_enemies)
      .Member("m_bIgnoreEnemies", m_bIgnoreEnemies);
}

void AttackerBase::AddEnemyCompany(int32_t companyID) {
  const CombatState* state = GetCombatState();
  const Company* company = state ? state->GetCompany(companyID) : nullptr;
  if (company == nullptr) return;
  m_enemycompanies.push_back(companyID);
  m_enemies.insert(m_enemies.end(), company->m_units.begin(), company->m_units.end());
}

// ---- AttackerSimple ----

void AttackerSimple::Serialize(kv::Archive& ar) {
  ar.BaseClass<AttackerBase>(*this);
  ar.Member("m_bHasEnemies", m_bHasEnemies).Member("m_tTargetsSetTime", m_tTargetsSetTime);
}

void AttackerSimple::RemoveMissingUnits() {
  SquadBase::RemoveMissingUnits();
  const CombatState* state = GetCombatState();
  m_enemies.remove_if([state](int32_t id) { return state == nullptr || state->GetUnit(id) == nullptr; });
  m_enemycompanies.remove_if([state](int32_t id) { return state == nullptr || state->GetCompany(id) == nullptr; });
}

void AttackerSimple::Stop() {
  RemoveMissingUnits();
  const CombatState* state = GetCombatState();
  if (state == nullptr) return;
  for (int32_t id : m_units)
    if (Unit* unit = state->GetUnit(id)) ClearWeaponTargets(*unit);
}

bool AttackerSimple::IsFinished() const {
  const CombatState* state = GetCombatState();
  if (state == nullptr) return true;
  for (int32_t id : m_enemycompanies)
    if (state->GetCompany(id) != nullptr) return false;
  const bool anyUnit = std::any_of(m_units.begin(), m_units.end(), [state](int32_t id) {
    const Unit* unit = state->GetUnit(id);
    return unit != nullptr && state->GetCompany(unit->m_companyID) != nullptr;
  });
  return !anyUnit || (!m_bHasEnemies && m_enemies.empty());
}

void AttackerSimple::AddUnit(int32_t unitID) {
  if (Contains(m_units, unitID)) return;
  CombatState* state = GetCombatState();
  Unit* unit = state ? state->GetUnit(unitID) : nullptr;
  if (unit == nullptr) return;
  m_units.push_back(unitID);
  UpdateUnitTargets(*unit);
}

void AttackerSimple::UpdateTargets() {
  CombatState* state = GetCombatState();
  if (state == nullptr) return;
  const int32_t now = state->GetTime();
  if (int64_t(now) - m_tTargetsSetTime < GetPeriod()) return;
  m_bHasEnemies = false;
  m_tTargetsSetTime = now;
  RemoveMissingUnits();
  // The surroundings' storage stays from update to update on the thread (an update reads
  // thousands of entries, and growing a new array each time cost more than a tenth of the search).
  thread_local SearchSurroundings kept;
  SearchSurroundings own;
  SearchSurroundings& surroundings = kept.inUse ? own : kept;
  surroundings.restart();
  surroundings.inUse = true;
  m_surroundings = &surroundings;
  for (int32_t id : m_units)
    if (Unit* unit = state->GetUnit(id)) UpdateUnitTargets(*unit);
  m_surroundings = nullptr;
  surroundings.inUse = false;
  DropStaleTargets(now);
}

void AttackerSimple::UpdateUnitTargets(Unit& unit) {
  CombatState* state = GetCombatState();
  if (state == nullptr) return;
  const int32_t now = state->GetTime();
  const bool searches = !m_bIgnoreEnemies && (unit.getPrototype()->unit_class & kClassNoSearch) == 0;
  // The enemies around depend on the unit alone: one search serves all its weapons, made when the
  // first weapon free to aim asks for it.
  std::vector<int32_t> candidates;
  bool searched = false;
  for (WeaponData& weapon : unit.m_WeaponsData) {
    if (weapon.iShotInBurst != -1) continue;
    float threshold = 0.0f;
    if (state->GetUnit(weapon.targetID) != nullptr) {
      const bool listed = Contains(m_enemies, weapon.targetID);
      threshold = TargetScore(unit, weapon, weapon.targetID, listed) * kSwitchFactor;
      if (threshold == 0.0f) SetWeaponTarget(weapon, -1, now);
    }
    ChooseTarget(weapon, m_enemies, threshold, now,
                 [&](int32_t id) { return TargetScore(unit, weapon, id, true); });
    if (!searches) continue;
    if (!searched) {
      FindEnemiesAround(candidates, unit);
      searched = true;
      if (!candidates.empty()) m_bHasEnemies = true;
    }
    // Live enemies, found just now: their side is not asked again.
    ChooseTarget(weapon, candidates, threshold, now,
                 [&](int32_t id) { return EnemyScore(unit, weapon, *state->GetUnit(id), false); });
  }
}

float AttackerSimple::TargetScore(const Unit& unit, const WeaponData& weapon, int32_t targetID, bool listed) const {
  CombatState* state = GetCombatState();
  const Unit* target = state ? state->GetUnit(targetID) : nullptr;
  if (target == nullptr || !state->AreEnemies(unit.getCombatantId(), target->getCombatantId())) return 0.0f;
  return EnemyScore(unit, weapon, *target, listed);
}

float AttackerSimple::EnemyScore(const Unit& unit, const WeaponData& weapon, const Unit& target, bool listed) const {
  if (target.getPassabilityClass() == Unit::kAircraft) return 0.0f;
  CombatState* state = GetCombatState();
  const int32_t targetID = target.m_unitID;
  const UnitWeaponInfo& gun = WeaponOf(weapon);
  if (DirectDamageAgainst(gun, target) == 0 || target.hasFlags(kFlagNoTarget)) return 0.0f;

  const float dx = target.m_position.x - unit.m_position.x;
  const float dy = target.m_position.y - unit.m_position.y;
  const float d = FloatLength(dx, dy);
  const float maxRange = gun.max_range;
  const float aware = unit.getPrototype()->aware_distance;
  const bool inRange = gun.min_range <= d && d <= maxRange;
  const bool awareBand = maxRange <= d && d <= maxRange + aware;
  const bool farListed = listed && (unit.getPrototype()->unit_class & kClassArtillery) != 0 && d > maxRange + aware;
  // Out of every band the score is 0 whatever the angles, so the arc tangent waits for a band.
  if (!inRange && !awareBand && !farListed) return 0.0f;

  const float a = FloatAtan2(dy, dx);
  const float aim = FloatAbs(Wrap(unit.m_position.heading + weapon.hAngle - a));
  const float body = FloatAbs(Wrap(unit.m_position.heading - a));
  const float h = 1.0f - (aim + body) / kTwoPi * 0.5f;

  float l = 0.0f;
  if (inRange) {
    // A weapon of range 0 reaches only its own spot, at the far end of its range.
    l = h * (1.0f - (maxRange > 0.0f ? d / maxRange : 1.0f) * 0.5f);
  } else if (awareBand) {
    l = h * (1.0f - (aware > 0.0f ? (d - maxRange) / aware : 0.0f) * 0.5f) * 0.025f;
  } else if (farListed) {
    l = 0.01f;
  }
  if (!(l != 0.0f)) return 0.0f;

  if (gun.ignore_obstacles == 0 && !state->CanUnitsPass(unit.m_unitID, targetID)) return 0.0f;
  if (listed && inRange) l += 1.0f;
  return state->GetTargetPriority(gun.prototypeID, target.getPrototype()->prototypeID, d) * l;
}

namespace {

// The cells the search of a unit with that reach covers; false when none.
bool SearchCells(const Grid& grid, const Unit& unit, float reach, Grid::CellRange& cells) {
  const float x = unit.m_position.x;
  const float y = unit.m_position.y;
  return grid.cellsOfRect(x - reach, y - reach, x + reach, y + reach, cells);
}

// How far a unit's enemy search reaches: its default weapon's range and its awareness; not a
// number or below 0 when it searches nothing.
float SearchReach(const Unit& unit) {
  const UnitPrototype& prototype = *unit.getPrototype();
  return prototype.getDefaultWeaponPrototype()->max_range + prototype.aware_distance;
}

int64_t CellCount(const Grid::CellRange& cells) {
  return int64_t(cells.i1 - cells.i0 + 1) * int64_t(cells.j1 - cells.j0 + 1);
}

// The update's surroundings when a search of those cells, for that side, may read them (made by
// the update's first search from the squad's units, each unit's side judged by
// enemyCompany(unit)); null otherwise.
template <class Verdict>
const SearchSurroundings* SurroundingsFor(SearchSurroundings* around, const std::list<int32_t>& units,
                                          const CombatState& state, const Grid::CellRange& cells, int32_t side,
                                          Verdict&& enemyCompany) {
  if (around == nullptr) return nullptr;
  if (!around->tried) {
    around->tried = true;
    // Worth it when several units search and their cells together are not much more than the
    // widest search's.
    if (units.size() < 2) return nullptr;
    Grid::CellRange all = cells;
    int64_t widest = CellCount(cells);
    for (const int32_t id : units) {
      const Unit* unit = state.GetUnit(id);
      if (unit == nullptr) continue;
      const float reach = SearchReach(*unit);
      Grid::CellRange own;
      if (!(reach >= 0.0f) || !SearchCells(*state.m_grid, *unit, reach, own)) continue;
      widest = std::max(widest, CellCount(own));
      all = {std::min(all.i0, own.i0), std::max(all.i1, own.i1), std::min(all.j0, own.j0), std::max(all.j1, own.j1)};
    }
    if (CellCount(all) > 2 * widest) return nullptr;
    around->side = side;
    around->cells = all;
    state.m_grid->forEachInCells(
        all,
        [&](int32_t column, int32_t row, const Grid::UnitDescription& entry) {
          const Unit* other = state.GetUnit(entry.m_unitID);
          if (other == nullptr) return;
          around->entries.push_back(
              {other, other->m_position.x, other->m_position.y, entry.m_unitID, column, row, enemyCompany(*other)});
        },
        3);
    around->ready = true;
  }
  if (!around->ready || around->side != side || !around->cells.contains(cells)) return nullptr;
  return around;
}

}  // namespace

template <class Accept>
void AttackerSimple::CollectEnemiesAround(std::vector<int32_t>& out, const Unit& unit, Accept&& accept) const {
  out.clear();
  const CombatState* state = GetCombatState();
  if (state == nullptr || state->m_grid == nullptr) return;
  const float reach = SearchReach(unit);
  if (!(reach >= 0.0f)) return;
  const float x = unit.m_position.x;
  const float y = unit.m_position.y;
  Grid::CellRange cells;
  if (!SearchCells(*state->m_grid, unit, reach, cells)) return;
  const int32_t side = unit.getCombatantId();
  // A unit's side follows from its company: the verdicts are kept by company, in a table wide
  // enough for the few hundred companies in reach in a crowded battle, and a company met for the
  // first time is judged by its combatant's verdict (a battle has a handful of combatants).
  Verdicts<1024> byCompany;
  Verdicts<16> byCombatant;
  const auto enemyCompany = [&](const Unit& other) {
    return byCompany.get(other.m_companyID, [&] {
      const int32_t combatant = other.getCombatantId();
      return byCombatant.get(combatant, [&] { return state->AreEnemies(side, combatant); });
    });
  };
  const float reachSquared = reach * reach;
  if (const SearchSurroundings* around = SurroundingsFor(m_surroundings, m_units, *state, cells, side, enemyCompany)) {
    for (const SearchSurroundings::Entry& entry : around->entries) {
      if (entry.column < cells.i0) continue;
      if (entry.column > cells.i1) break;
      if (entry.row < cells.j0 || entry.row > cells.j1) continue;
      const float dx = entry.x - x;
      const float dy = entry.y - y;
      if (dx * dx + dy * dy > reachSquared || !entry.enemy) continue;
      if (accept(*entry.unit, dx, dy)) out.push_back(entry.id);
    }
    return;
  }
  state->m_grid->forEachInCells(
      cells,
      [&](int32_t, int32_t, const Grid::UnitDescription& entry) {
        const Unit* other = state->GetUnit(entry.m_unitID);
        if (other == nullptr) return;
        const float dx = other->m_position.x - x;
        const float dy = other->m_position.y - y;
        if (dx * dx + dy * dy > reachSquared) return;
        if (!enemyCompany(*other)) return;
        if (accept(*other, dx, dy)) out.push_back(entry.m_unitID);
      },
      3);
}

void AttackerSimple::FindEnemiesAround(std::vector<int32_t>& out, const Unit& unit) const {
  CollectEnemiesAround(out, unit, [this](const Unit& other, float, float) {
    return !Contains(m_enemycompanies, other.m_companyID);
  });
}

void AttackerSimple::DropStaleTargets(int32_t now) {
  if (!m_enemycompanies.empty() || m_bHasEnemies) return;
  const CombatState* state = GetCombatState();
  const int32_t age = BattleRules::m_nAttackerWaitTime;
  for (int32_t id : m_units) {
    Unit* unit = state->GetUnit(id);
    if (unit == nullptr) continue;
    for (WeaponData& weapon : unit->m_WeaponsData) {
      if (weapon.targetID == -1) continue;
      if (int64_t(now) - weapon.lastTargetSet > age && state->GetUnit(weapon.targetID) == nullptr)
        SetWeaponTarget(weapon, -1, kNever);
    }
  }
}

// ---- OnceAttacker ----

void OnceAttacker::Serialize(kv::Archive& ar) {
  ar.BaseClass<AttackerSimple>(*this);
  ar.Member("m_UnitLastShot", m_UnitLastShot);
}

void OnceAttacker::Step(CombatState&) {
  if (!IsFinished()) UpdateTargets();
}

void OnceAttacker::Prepare() {
  RemoveMissingUnits();
  // A unit without the watched weapon has nothing to fire (IsFinished counts it as fired).
  RecordNextSalvo(GetCombatState(), m_units, m_UnitLastShot);
  UpdateTargets();
}

bool OnceAttacker::IsFinished() const { return EveryUnitFiredSalvo(GetCombatState(), m_units, m_UnitLastShot); }

// ---- AttackerInSector ----

void AttackerInSector::Serialize(kv::Archive& ar) {
  ar.BaseClass<AttackerSimple>(*this);
  ar.Member("m_fDirection", m_fDirection);
}

void AttackerInSector::FindEnemiesAround(std::vector<int32_t>& out, const Unit& unit) const {
  const float sector = std::min(kHalfPi, unit.getPrototype()->getDefaultWeaponPrototype()->fire_sector);
  CollectEnemiesAround(out, unit, [this, sector](const Unit&, float dx, float dy) {
    return FloatAbs(Wrap(Wrap(FloatAtan2(dy, dx)) - m_fDirection)) <= sector;
  });
}

}  // namespace logic::squad
