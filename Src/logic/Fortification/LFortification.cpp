/*
 * Keeps the points of a fortification, their common centre, the map entities beneath them and the
 * static units that die with those entities. Points come from an archive or through addPosition,
 * and both ways wrap the heading and end in recomputeCentre. bindToMap writes map entity and
 * static unit ids into the inner positions, and onMapEntityDestroyed works from those ids, so
 * binding or a load has to come first. A house adds windows, which checkFirepoints thins out as
 * the first map entity loses hit points.
 */
#include "logic/Fortification/LFortification.h"

#include <algorithm>
#include <set>
#include <utility>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/DamageMath.h"
#include "logic/Core/Angles.h"
#include "engine/Math/FloatMath.h"
#include "logic/Movement/Grid.h"
#include "logic/Orders/Figure.h"
#include "logic/Units/DamageData.h"
#include "logic/Units/Modifiers.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"
#include "zorez/Archive/ArchiveItems.h"

namespace logic {

namespace {

// |dx| + |dy| below this: the same place.
constexpr float kSamePlace = 0.025f;
// Half the side of the square around a position that the map binding searches.
constexpr float kBindReach = 0.5f;

// The sums the centre is made of, over every inner position and door point.
struct CentreSums {
  // The heading is summed twice: as a plain angle and as sine and cosine. Plain angles fail across
  // the half turn, where 3.0 and -3.0 average to 0, the opposite direction.
  float x = 0.0f, y = 0.0f, heading = 0.0f, sin = 0.0f, cos = 0.0f;
  void add(const Position& p) {
    x += p.x;
    y += p.y;
    heading += p.heading;
    sin += FloatSin(p.heading);
    cos += FloatCos(p.heading);
  }
};

// The grid's cell index of a coordinate, clamped to [0, cells - 1].
int32_t CellOf(float coordinate, int32_t interval, int32_t cells) {
  const float cell = coordinate / static_cast<float>(interval);
  const int32_t last = std::max(cells - 1, 0);
  // Both range tests come before the cast, since converting a float that does not fit an int32_t
  // is undefined. With interval 10 and 5 cells, 27 gives cell 2, 80 gives 4, and -3 or NaN gives
  // 0.
  if (!IsFiniteFloat(cell) || cell <= 0.0f) return 0;
  if (cell >= static_cast<float>(last)) return last;
  return static_cast<int32_t>(cell);  // truncation toward zero
}

}  // namespace

// One turn is the most it moves: 4.0 becomes about -2.28, but 10.0 becomes about 3.72. The result
// is in range only for input within three half turns of zero.
float WrapFortHeading(float heading) {
  if (heading > kPi) return heading - kTwoPi;
  if (heading < -kPi) return heading + kTwoPi;
  return heading;
}

// --- LFortPosition, FirepointInfo ---------------------------------------------------------------

LFortPosition::LFortPosition(float x, float y, float leaveCorrection, float heading, int32_t kind, int32_t doorIndex)
    : m_Position{x, y, heading}, m_fLeaveCorrection(leaveCorrection), m_nKind(kind), m_nDoorIndex(doorIndex) {}

void LFortPosition::Serialize(kv::Archive& ar) {
  // This order is the saved format and differs from the declaration order: the names come before
  // the two ids, and the indices come last.
  ar.Unnamed(m_Position)
      .Unnamed(m_fLeaveCorrection)
      .Unnamed(m_nKind)
      .Unnamed(m_nDoorIndex)
      .Unnamed(m_vecModifierNames)
      .Unnamed(m_nMapEntityID)
      .Unnamed(m_nEntityUnitID)
      .Unnamed(m_vecModifierIndices);
  if (ar.IsLoading()) m_Position.heading = WrapFortHeading(m_Position.heading);
}

void FirepointInfo::Serialize(kv::Archive& ar) {
  ar.Unnamed(m_fHeight).Unnamed(m_nDamageThreshold).Unnamed(m_nUnitID).Unnamed(m_Position);
}

// --- LFortification ------------------------------------------------------------------------------

void LFortification::Serialize(kv::Archive& ar) {
  ar.Unnamed(m_sText1)
      .Unnamed(m_sText2)
      .Unnamed(m_fExtra)
      .Unnamed(m_vecPositions)
      .Unnamed(m_vecDoors)
      .Unnamed(m_vecLinkedFortNumbers)
      .Unnamed(m_nFortID)
      .Unnamed(m_listMapEntityIDs)
      .Unnamed(m_Centre);
  // The stored centre is replaced by one computed from the loaded points; it survives if there are
  // no points or the archive failed.
  if (ar.IsLoading() && !ar.Failed()) recomputeCentre();
}

const LFortPosition& LFortification::getPosition(int32_t number, int32_t which) const {
  // The kind is checked here because getPositions treats everything except kDoor as the inner
  // list.
  if (which != kInner && which != kDoor) return EmptyFortPosition();
  const std::vector<LFortPosition>& list = getPositions(which);
  if (number < 0 || static_cast<size_t>(number) >= list.size()) return EmptyFortPosition();
  return list[static_cast<size_t>(number)];
}

const std::vector<LFortPosition>& LFortification::getPositions(int32_t which) const {
  return which == kDoor ? m_vecDoors : m_vecPositions;
}

bool LFortification::hasDoor(int32_t number) const {
  return number >= 0 && static_cast<size_t>(number) < m_vecDoors.size();
}

int32_t LFortification::addPosition(const LFortPosition& position, int32_t which) {
  const int32_t number = appendPosition(position, which);
  if (number >= 0) updateCentre(getPosition(number, which));
  return number;
}

int32_t LFortification::appendPosition(const LFortPosition& position, int32_t which) {
  if (which != kInner && which != kDoor) return -1;
  std::vector<LFortPosition>& list = which == kDoor ? m_vecDoors : m_vecPositions;
  // The vector may reallocate here, so references obtained earlier from getPosition or
  // getPositions must not be used afterwards.
  list.push_back(position);
  list.back().m_Position.heading = WrapFortHeading(list.back().m_Position.heading);
  return static_cast<int32_t>(list.size()) - 1;
}

void LFortification::updateCentre(const LFortPosition& /*position*/) {
  // A running mean rounds differently from the mean a load recomputes, and a battle saved with a
  // house built from its model file would then run on with its centre an ulp away from the
  // unsaved battle's: the centre is always the mean of all the points, as a load makes it.
  recomputeCentre();
}

void LFortification::recomputeCentre() {
  const size_t count = m_vecPositions.size() + m_vecDoors.size();
  if (count == 0) return;
  CentreSums sums;
  // Inner positions are summed before door points, and the order matters: float addition rounds at
  // each step, so another order could change the last bits of the centre.
  for (const LFortPosition& p : m_vecPositions) sums.add(p.m_Position);
  for (const LFortPosition& p : m_vecDoors) sums.add(p.m_Position);
  const float n = static_cast<float>(count);
  const float inverse = 1.0f / n;
  m_Centre.x = sums.x * inverse;
  m_Centre.y = sums.y * inverse;
  m_Centre.heading = CircularMeanHeading(sums.sin, sums.cos, n, sums.heading * inverse);
}

void LFortification::collectModifierNames(std::list<kv::kvString>& names) const {
  // The list may already hold names, so one list can be passed through several fortifications to
  // gather their names without duplicates.
  for (const LFortPosition& position : m_vecPositions)
    for (const kv::kvString& name : position.m_vecModifierNames)
      if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}

void LFortification::resolveModifierNames() {
  for (LFortPosition& position : m_vecPositions) {
    // The indices are rebuilt from nothing, entry i belonging to name i, so a repeated call is
    // harmless.
    position.m_vecModifierIndices.assign(position.m_vecModifierNames.size(), -1);
    for (size_t i = 0; i < position.m_vecModifierNames.size(); ++i)
      position.m_vecModifierIndices[i] = modifier::GetModifierIndexByName(position.m_vecModifierNames[i]);
  }
}

void LFortification::bindToMap(CombatState& state) {
  if (m_vecPositions.empty() || !state.m_grid) return;
  Grid& grid = *state.m_grid;
  // At least 1, because CellOf divides by it.
  const int32_t interval = std::max(grid.GetInterval(), 1);
  for (LFortPosition& position : m_vecPositions) {
    const float x = position.m_Position.x;
    const float y = position.m_Position.y;
    std::set<int32_t> found;  // ascending id: the largest binds last
    // The square can straddle a cell border, so neighbouring cells are visited too. With interval
    // 10, x = 19.8 searches from 19.3 to 20.3, which is columns 1 and 2. A figure met in both
    // cells enters the set once.
    const int32_t i0 = CellOf(x - kBindReach, interval, grid.GetCellsX());
    const int32_t i1 = CellOf(x + kBindReach, interval, grid.GetCellsX());
    const int32_t j0 = CellOf(y - kBindReach, interval, grid.GetCellsY());
    const int32_t j1 = CellOf(y + kBindReach, interval, grid.GetCellsY());
    for (int32_t i = i0; i <= i1; ++i) {
      for (int32_t j = j0; j <= j1; ++j) {
        // A read only: the writing accessor would mark the cell's unit lists as filled.
        const Grid::Item* cell = std::as_const(grid).GetCell(i, j);
        if (cell == nullptr) continue;
        for (const Grid::GeomEntry& geom : cell->m_geoms) {
          if (geom.entity == nullptr || geom.figure == nullptr || geom.entity->ID < 0) continue;
          if ((geom.entity->mapProperties & kMapPropertyFortification) == 0) continue;
          // The point itself must lie inside the figure; the reach around it merely widens the
          // choice of cells.
          if (geom.figure->isInside(x, y)) found.insert(geom.entity->ID);
        }
      }
    }
    // With 12 and 40 found, both ids join the list of map entities, but the position ends up bound
    // to 40.
    for (const int32_t id : found) {
      if (std::find(m_listMapEntityIDs.begin(), m_listMapEntityIDs.end(), id) == m_listMapEntityIDs.end())
        m_listMapEntityIDs.push_back(id);
      position.m_nMapEntityID = id;
      const Grid::MapEntityData& entity = grid.getMapEntityData(id);
      if ((entity.entityProperties & kEntityFortDisableActivity) == 0) continue;
      for (auto it = state.m_units.begin(); it != state.m_units.end(); ++it) {
        const Unit* unit = it.value();
        if (unit == nullptr) continue;
        // Offsets of 0.01 and 0.01 sum to 0.02 and match, while 0.02 and 0.01 do not. The first
        // matching unit is taken.
        if (FloatAbs(unit->m_position.x - entity.position.x) + FloatAbs(unit->m_position.y - entity.position.y) <
            kSamePlace) {
          position.m_nEntityUnitID = unit->m_unitID;
          break;
        }
      }
    }
    // Only the length is brought in line with the names: indices already there stay, and added
    // entries are 0.
    position.m_vecModifierIndices.resize(position.m_vecModifierNames.size(), 0);
  }
}

bool LFortification::onMapEntityDestroyed(int32_t entityId, bool killOccupants, CombatState& state) {
  auto listed = std::find(m_listMapEntityIDs.begin(), m_listMapEntityIDs.end(), entityId);
  if (listed == m_listMapEntityIDs.end()) return false;
  // With the id gone from the list, a second report of the same entity returns false above.
  m_listMapEntityIDs.erase(listed);
  for (LFortPosition& position : m_vecPositions) {
    if (position.m_nMapEntityID != entityId) continue;
    position.m_nMapEntityID = kDestroyedMapEntity;
    if (position.m_nEntityUnitID != -1) {
      const Unit* unit = state.GetUnit(position.m_nEntityUnitID);
      if (unit != nullptr && unit->m_HP > 0) KillFortificationUnit(state, position.m_nEntityUnitID, -1, 0);
      // Cleared even when the unit was already dead or missing, so a closed position names no
      // static unit.
      position.m_nEntityUnitID = -1;
    }
  }
  // Occupants are not touched here; the flag is handed back for the caller to act on.
  return killOccupants;
}

void LFortification::markPositionsDestroyed() {
  // Neither the map entity list nor the static units change here.
  for (LFortPosition& position : m_vecPositions) position.m_nMapEntityID = kDestroyedMapEntity;
}

bool LFortification::hasIntactPosition() const {
  // A position never bound to an entity holds -1 and counts as intact; without inner positions the
  // answer is false.
  return std::any_of(m_vecPositions.begin(), m_vecPositions.end(),
                     [](const LFortPosition& p) { return p.m_nMapEntityID != kDestroyedMapEntity; });
}

Position LFortification::nearestDoorPoint(float x, float y) const {
  Position best = m_Centre;
  float bestDistance = 3.4028235e38f;
  for (const LFortPosition& door : m_vecDoors) {
    const float dx = door.m_Position.x - x;
    const float dy = door.m_Position.y - y;
    // Squared distances order the doors just as real ones would, so no root is needed.
    const float distance = dx * dx + dy * dy;
    if (distance < bestDistance) {
      best = door.m_Position;
      bestDistance = distance;
    }
  }
  return best;
}

int32_t LFortification::getFirstMapEntity() const {
  return m_listMapEntityIDs.empty() ? -1 : m_listMapEntityIDs.front();
}

// --- LFortificationHouse -------------------------------------------------------------------------

void LFortificationHouse::Serialize(kv::Archive& ar) {
  ar.BaseClass<LFortification>(*this)
      .Unnamed(m_listFirepoints)
      .Unnamed(m_nFirepointCompanyID)
      .Unnamed(m_sUnitPrototypeName);
}

int32_t LFortificationHouse::checkFirepoints(CombatState& state) {
  // This 0 leaves the windows in place, so it does not mean that they were all dropped.
  if (m_listMapEntityIDs.empty() || !state.m_grid) return 0;
  const int32_t hitPoints = state.m_grid->getMapEntityData(m_listMapEntityIDs.front()).HP;
  int32_t kept = 0;
  for (auto it = m_listFirepoints.begin(); it != m_listFirepoints.end();) {
    // At 300 hit points, windows with thresholds 100 and 300 stay and one with 500 goes.
    if (it->m_nDamageThreshold <= hitPoints) {
      ++kept;
      ++it;
      continue;
    }
    // The unit is killed first because erase destroys the entry that holds its id.
    KillFortificationUnit(state, it->m_nUnitID, -1, 0);
    it = m_listFirepoints.erase(it);
  }
  return kept;
}

// --- shared --------------------------------------------------------------------------------------

const LFortification& EmptyFortification() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const LFortification kEmpty;
  return kEmpty;
}

const LFortPosition& EmptyFortPosition() {
  static const LFortPosition kEmpty;
  return kEmpty;
}

void KillFortificationUnit(CombatState& state, int32_t unitId, int32_t attacker, uint32_t extraFlags) {
  Unit* unit = state.GetUnit(unitId);
  if (unit == nullptr) return;
  unit->clearFlags(Unit::kTakesNoDamage);
  // Set after the clearing above, so a bit passed in extraFlags stands even if it was just
  // cleared.
  unit->setFlags(extraFlags);
  // A maximum of 100 gives 101; at the largest int32_t the sum stays there instead of overflowing.
  const int32_t lethal = SaturatingAdd(unit->getPrototype()->max_HP, 1);
  if (attacker == -1) {
    unit->ApplyDamage(lethal, nullptr, true);
  } else {
    // The record is a local that ends with this block, so it serves for this one hit.
    const DamageData record(attacker);
    unit->ApplyDamage(lethal, &record, true);
  }
}

}  // namespace logic
