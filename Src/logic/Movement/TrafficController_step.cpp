// The traffic controller's periodic step: records kept in line with the living units, neighbour
// lists, and the units that make no progress.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

#include "logic/Combat/CombatState.h"
#include "engine/Math/FloatMath.h"
#include "logic/Movement/Grid.h"
#include "logic/Movement/NeighbourOrder.h"
#include "logic/Movement/TrafficController.h"
#include "logic/Movement/TrafficGridAccess.h"
#include "logic/Movement/TrafficScratch.h"
#include "logic/Units/Unit.h"
#include "zorez/Log/kvLog.h"

namespace logic {

namespace {

constexpr float kSamePoint = 0.025f;
constexpr float kLookAhead = 5.0f;           // seconds: where the lists are gathered around
constexpr float kSegmentSquareHalf = 30.0f;  // obstacle pieces: a square of side 60
constexpr float kUnitSquareHalf = 60.0f;     // vehicles: a square of side 120
constexpr int32_t kRebuildMargin = 100;      // ms before the next replanning the lists are rebuilt
constexpr uint32_t kSmallObstacle = 0x800000;

// Calls f for every unit of the table that takes part in traffic, in the table's order.
template <class F>
void ForEachTrafficUnit(CombatState& state, F&& f) {
  for (auto it = state.m_units.begin(); it != state.m_units.end(); ++it) {
    Unit* unit = it.value();
    if (unit != nullptr && unit->hasFlags(Unit::kTakesPartInTraffic)) f(*unit);
  }
}

// The distance from p to the segment a-b.
float DistanceToSegment(common::PointT<float> p, common::PointT<float> a, common::PointT<float> b) {
  if ((p.x - a.x) * (b.x - a.x) + (p.y - a.y) * (b.y - a.y) < kSamePoint) return FloatLength(p.x - a.x, p.y - a.y);
  if ((p.x - b.x) * (a.x - b.x) + (p.y - b.y) * (a.y - b.y) < kSamePoint) return FloatLength(p.x - b.x, p.y - b.y);
  const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
  return FloatAbs(cross) / FloatLength(b.x - a.x, b.y - a.y);
}

// The entry of id in a map visited in ascending id, made when missing (as operator[] does);
// hint follows the visit, so each step costs constant time while the ids come in order.
template <class Map>
typename Map::mapped_type& EntryInOrder(Map& map, typename Map::iterator& hint, int32_t id) {
  const auto entry = map.try_emplace(hint, id);
  hint = std::next(entry);
  return entry->second;
}

// Marks each unit of the list with its place + 1 in placeOf (by unit id, all zero before); false,
// with nothing left marked, when an id repeats.
bool MarkPlaces(const std::vector<int32_t>& units, std::vector<uint32_t>& placeOf) {
  // Through local pointers: the marks written would otherwise make the compiler read the
  // vectors' bounds again for every entry.
  const int32_t* const ids = units.data();
  const size_t count = units.size();
  size_t top = 0;
  for (size_t i = 0; i < count; ++i) top = std::max(top, static_cast<size_t>(ids[i]));
  if (top >= placeOf.size()) placeOf.resize(top + 1, 0);
  uint32_t* const marks = placeOf.data();
  for (size_t i = 0; i < count; ++i) {
    uint32_t& mark = marks[static_cast<size_t>(ids[i])];
    if (mark != 0) {
      for (size_t j = 0; j < i; ++j) marks[static_cast<size_t>(ids[j])] = 0;
      return false;
    }
    mark = static_cast<uint32_t>(i + 1);
  }
  return true;
}

// The keys of a list marked by MarkPlaces (keys[place] made for that place) into ordered: those of
// the units in the last list first, in that list's order, then the others in place order; clears
// the marks.
void OrderKeysLastFirst(const std::vector<int32_t>& units, const std::vector<int32_t>& last,
                        std::vector<uint32_t>& placeOf, const std::vector<uint64_t>& keys,
                        std::vector<uint64_t>& ordered) {
  ordered.resize(keys.size());
  uint64_t* const out = ordered.data();
  const uint64_t* const in = keys.data();
  uint32_t* const marks = placeOf.data();
  const size_t marked = placeOf.size();
  size_t next = 0;
  for (const int32_t other : last) {
    if (other < 0 || static_cast<size_t>(other) >= marked) continue;
    uint32_t& mark = marks[static_cast<size_t>(other)];
    if (mark == 0) continue;
    out[next++] = in[mark - 1];
    mark = 0;
  }
  const int32_t* const ids = units.data();
  const size_t count = units.size();
  for (size_t i = 0; i < count; ++i) {
    uint32_t& mark = marks[static_cast<size_t>(ids[i])];
    if (mark == 0) continue;
    out[next++] = in[i];
    mark = 0;
  }
}

}  // namespace

uint32_t TrafficController::classMask(uint32_t movementClass) {
  switch (movementClass) {
    case 1:
      return 0x1;
    case 2:
      return 0x2;
    case 3:
      return 0x4;
    default:
      return 0x2 | 0x4;
  }
}

void TrafficController::step() {
  removeDeadUnits();
  registerNewUnits();
  updateFinalDestinations(false);
  updateNearest();
  resolveCrowding();
  updateMoveProblems();
}

void TrafficController::removeDeadUnits() {
  CombatState* state = GetCombatState();
  if (state == nullptr) return;
  std::vector<int32_t> dead;
  for (const auto& [id, data] : m_PFData)
    if (state->GetUnit(id) == nullptr) dead.push_back(id);
  for (int32_t id : dead) m_PFData.erase(id);
}

void TrafficController::registerNewUnits() {
  CombatState* state = GetCombatState();
  if (state == nullptr) return;
  ForEachTrafficUnit(*state, [&](Unit& unit) {
    if (m_PFData.count(unit.m_unitID) == 0) registerUnit(unit.m_unitID);
  });
}

void TrafficController::updateNearest() {
  CombatState* state = GetCombatState();
  if (state == nullptr) return;
  const int32_t now = state->GetTime();
  TrafficScratch& scratch = *m_scratch;
  auto unitsHint = m_nearestUnits.begin();
  auto segmentsHint = m_nearestSegments.begin();
  auto dirsHint = m_nearestDirs.begin();
  // Nothing below moves a unit or changes the grid: the vehicles are read once for every list.
  scratch.vehicles.take(*state->m_grid, *state);
  ForEachTrafficUnit(*state, [&](Unit& unit) {
    const int32_t id = unit.m_unitID;
    const UnitData& data = getUnitData(id);
    std::vector<int32_t>& units = EntryInOrder(m_nearestUnits, unitsHint, id);
    std::vector<NearSegment>& segments = EntryInOrder(m_nearestSegments, segmentsHint, id);
    std::vector<int32_t>& dirs = EntryInOrder(m_nearestDirs, dirsHint, id);
    // The neighbours' positions beside their ids, each looked up once: from the census, which
    // holds every vehicle a list takes from it, else from the unit.
    std::vector<common::PointT<float>>& near = scratch.nearPositions;
    near.clear();

    const bool rebuilt = int64_t(now) + kRebuildMargin >= data.resetTime;
    if (!rebuilt) {
      size_t kept = 0;
      for (const int32_t other : units) {
        if (const common::PointT<float>* at = scratch.vehicles.positionOf(other)) {
          near.push_back(*at);
        } else {
          const Unit* neighbour = state->GetUnit(other);
          if (neighbour == nullptr) continue;
          near.push_back({neighbour->m_position.x, neighbour->m_position.y});
        }
        units[kept++] = other;
      }
      units.resize(kept);
    } else {
      // The last list, nearest first, seeds the new list's sort below.
      scratch.lastUnits.swap(units);
      units.clear();
      segments.clear();
      dirs.clear();
      const Position ahead = unit.calcPosition(kLookAhead);

      std::vector<GridObstaclePiece>& pieces = scratch.pieces;
      pieces.clear();
      CollectObstaclePieces(*state->m_grid, ahead.x - kSegmentSquareHalf, ahead.y - kSegmentSquareHalf,
                            ahead.x + kSegmentSquareHalf, ahead.y + kSegmentSquareHalf, pieces);
      const uint32_t blocking = classMask(unit.getPassabilityClass());
      // Units interact unless the candidate is the unit's first passenger (UnitsInteract): only
      // that one is asked.
      const bool carries = !unit.m_Passagers.empty();
      const int32_t firstCarried = carries ? unit.m_Passagers.front() : -1;
      for (const GridObstaclePiece& piece : pieces)
        if (piece.mapProperties & blocking) segments.push_back({piece.a, piece.b, piece.entityID});

      // The vehicles of the grid's rectangle query, in its visiting order.
      scratch.vehicles.forEachInRect(*state->m_grid, ahead.x - kUnitSquareHalf, ahead.y - kUnitSquareHalf,
                                     ahead.x + kUnitSquareHalf, ahead.y + kUnitSquareHalf,
                                     [&](int32_t other, const Unit& candidate, const common::PointT<float>& at) {
                                       if (other == id || (carries && other == firstCarried &&
                                                                  !CombatState::UnitsInteract(other, candidate, unit)))
                                         return;
                                       units.push_back(other);
                                       near.push_back(at);
                                     });
    }

    // Nearest first; equal distances keep the list's order (the grid visit's for a rebuilt list).
    // The keys are distinct, so the order they are sorted from changes nothing but the work: a
    // rebuilt list's keys start in the last list's order, which the units' moves since have
    // barely disturbed.
    std::vector<uint64_t>& byDistance = scratch.byDistance;
    const size_t count = units.size();
    byDistance.resize(count);
    {
      // Through local pointers and the unit's position read once: the keys written would
      // otherwise make the compiler read every vector's bounds and the position again per entry.
      uint64_t* const keys = byDistance.data();
      const common::PointT<float>* const at = near.data();
      const float x = unit.m_position.x;
      const float y = unit.m_position.y;
      for (size_t i = 0; i < count; ++i) {
        const common::PointT<float>& p = at[i];
        const float dx = p.x - x;
        const float dy = p.y - y;
        keys[i] = NeighbourKey(dx * dx + dy * dy, static_cast<uint32_t>(i));
      }
    }
    const bool seeded = rebuilt && MarkPlaces(units, scratch.placeOf);
    if (seeded) {
      OrderKeysLastFirst(units, scratch.lastUnits, scratch.placeOf, byDistance, scratch.seededKeys);
      byDistance.swap(scratch.seededKeys);
    }
    SortNeighbourKeys(byDistance, !rebuilt || seeded);
    std::vector<int32_t>& unsorted = scratch.unsorted;
    unsorted.assign(units.begin(), units.end());
    int32_t* const ordered = units.data();
    const int32_t* const from = unsorted.data();
    const uint64_t* const sorted = byDistance.data();
    for (size_t i = 0; i < count; ++i) ordered[i] = from[NeighbourPlace(sorted[i])];
  });
}

void TrafficController::updateMoveProblems() {
  CombatState* state = GetCombatState();
  if (state == nullptr) return;
  const int32_t now = state->GetTime();
  ForEachTrafficUnit(*state, [&](Unit& unit) {
    UnitData& data = getUnitData(unit.m_unitID);
    const Position& at = unit.m_position;
    if (FloatAbs(at.x - data.finalDest.x) + FloatAbs(at.y - data.finalDest.y) < kSamePoint) {
      data.lastSuccessMoveTime = now;
      return;
    }
    const DirectMoveData& motion = unit.m_directMoveData;
    if (motion.stopTime - motion.progressTime > kSamePoint) {
      const Position soon = unit.calcPosition(0.25f);
      const Position here = unit.calcPosition(0.0f);
      if (FloatAbs(soon.x - here.x) + FloatAbs(soon.y - here.y) >= kSamePoint) data.lastSuccessMoveTime = now;
    }
  });
  ForEachTrafficUnit(*state, [&](Unit& unit) {
    auto it = m_PFData.find(unit.m_unitID);
    if (it == m_PFData.end()) {
      kv::kvLog::ErrorA("TrafficController::getUnitData unit ID=%d is not registered yet", unit.m_unitID);
      return;
    }
    UnitData& data = it->second;
    const int64_t idle = int64_t(now) - data.lastSuccessMoveTime;
    const bool infantry = unit.getPassabilityClass() == Unit::kInfantry;
    uint32_t flags = data.moveProblemsFlags & ~(kNoProgress | kStuck | kInsideSmallObstacle);
    if (idle > 7000 || (infantry && idle > 4000)) flags |= kStuck;
    if (idle >= 4000) flags |= kNoProgress;
    if (moveProblemAtObstacle(unit.m_unitID)) flags |= kInsideSmallObstacle;
    data.moveProblemsFlags = flags;
  });
}

bool TrafficController::moveProblemAtObstacle(int32_t unitID) {
  CombatState* state = GetCombatState();
  const Unit* unit = state ? state->GetUnit(unitID) : nullptr;
  const std::vector<NearSegment>& segments = m_nearestSegments[unitID];
  if (segments.empty() || unit == nullptr) return false;
  const Grid& grid = *state->m_grid;
  const common::PointT<float> at{unit->m_position.x, unit->m_position.y};
  float best = 20000000.0f;
  int32_t bestID = -1;
  for (const NearSegment& segment : segments) {
    bool inside = false;
    if (segment.entityID < 0 || !TestEntityOutline(grid, segment.entityID, at.x, at.y, inside)) continue;
    if (!(GetEntityMapProperties(grid, segment.entityID) & kSmallObstacle)) continue;
    const float d = DistanceToSegment(at, segment.a, segment.b);
    if (d < best) {
      best = d;
      bestID = segment.entityID;
    }
    if (best < 3.0f) break;
  }
  bool inside = false;
  return bestID >= 0 && TestEntityOutline(grid, bestID, at.x, at.y, inside) && inside;
}

}  // namespace logic
