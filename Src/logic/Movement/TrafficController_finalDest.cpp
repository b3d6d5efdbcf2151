// The traffic controller's final destinations: the queued units' ideal destinations moved to the
// nearest free spot outside inflated obstacles and each other's footprints, reachable from their
// company and inside the map.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/Map.h"
#include "engine/Math/FloatMath.h"
#include "logic/Core/LogicConsoleVariables.h"
#include "logic/Movement/Grid.h"
#include "logic/Movement/InflatedFigures.h"
#include "logic/Movement/PlacementOrder.h"
#include "logic/Movement/TrafficController.h"
#include "logic/Movement/TrafficScratch.h"
#include "logic/Movement/UnitIdIndex.h"
#include "logic/Orders/Figure.h"
#include "logic/Orders/GridSegmentWalker.h"
#include "logic/Units/UnitPrototype.h"
#include "logic/Units/Unit.h"

namespace logic {

namespace {

static_assert(TrafficController::kFootprintEntityID == CombatState::kReservedMapEntityID);

constexpr float kSamePoint = 0.025f;
constexpr float kNoPlacement = -10000.0f;
constexpr uint32_t kSmallObstacle = 0x800000;
constexpr uint32_t kFortification = 0x400000;
constexpr float kEdgeMargin = 14.0f;
// The most companies whose spot lists the passes keep for the next pass's storage.
constexpr size_t kMostKeptCompanies = 4096;

PlacementMember MemberOf(int32_t id, const Unit& unit, TrafficController::UnitData* data,
                         const std::set<int32_t>& queued) {
  PlacementMember member;
  member.data = data;
  member.unit = &unit;
  member.prototype = unit.getPrototype();
  member.position = {unit.m_position.x, unit.m_position.y};
  member.unitID = id;
  member.companyID = unit.m_companyID;
  member.passability = unit.getPassabilityClass();
  member.infantry = member.passability == Unit::kInfantry;
  member.queued = queued.count(id) != 0;
  return member;
}

float Clearance(const PlacementMember& member, int32_t factor) {
  const UnitPrototype& p = *member.prototype;
  return member.infantry ? (p.radius + 3.0f) / static_cast<float>(factor) : p.height + 9.0f;
}

PlacementKey KeyOf(const PlacementMember& member, float distance) {
  return {member.infantry, member.queued, member.prototype->radius, distance, member.companyID, member.unitID};
}

// A final destination at p, 14 or more from the edges of a map of width x height.
Position Settled(common::PointT<float> p, float heading, float width, float height) {
  Position settled = {};
  settled.x = std::clamp(p.x, kEdgeMargin, std::max(kEdgeMargin, width - kEdgeMargin));
  settled.y = std::clamp(p.y, kEdgeMargin, std::max(kEdgeMargin, height - kEdgeMargin));
  settled.heading = heading;
  return settled;
}

}  // namespace

void TrafficController::footprintPolygon(const Unit& unit, const Position& pose, std::vector<FigureSegment>& edges) {
  const float halfLength = unit.getPrototype()->height / 2.0f;
  const float halfWidth = unit.getPrototype()->width / 2.0f;
  const float lx = FloatCos(pose.heading) * halfLength;
  const float ly = FloatSin(pose.heading) * halfLength;
  const float wx = FloatCos(pose.heading + kHalfPi) * halfWidth;
  const float wy = FloatSin(pose.heading + kHalfPi) * halfWidth;
  const common::PointT<float> frontLeft{pose.x + lx + wx, pose.y + ly + wy};
  const common::PointT<float> frontRight{pose.x + lx - wx, pose.y + ly - wy};
  const common::PointT<float> backRight{pose.x - lx - wx, pose.y - ly - wy};
  const common::PointT<float> backLeft{pose.x - lx + wx, pose.y - ly + wy};
  edges.push_back({frontLeft.x, frontLeft.y, frontRight.x, frontRight.y});
  edges.push_back({frontRight.x, frontRight.y, backRight.x, backRight.y});
  edges.push_back({backRight.x, backRight.y, backLeft.x, backLeft.y});
  edges.push_back({backLeft.x, backLeft.y, frontLeft.x, frontLeft.y});
}

float TrafficController::candidateCost(common::PointT<float> p, common::PointT<float> ideal,
                                       common::PointT<float> centre) {
  const float toCentre = FloatLength(p.x - centre.x, p.y - centre.y);
  float cost = 6.0f * FloatLength(p.x - ideal.x, p.y - ideal.y) + toCentre;
  if (toCentre > FloatLength(ideal.x - centre.x, ideal.y - centre.y)) cost += toCentre;
  return cost;
}

bool TrafficController::placementBefore(const PlacementEntry& a, const PlacementEntry& b,
                                        const std::set<int32_t>& queued) const {
  const CombatState& state = *GetCombatState();
  return KeyBefore(KeyOf(MemberOf(a.unitID, *state.GetUnit(a.unitID), nullptr, queued), a.distance),
                   KeyOf(MemberOf(b.unitID, *state.GetUnit(b.unitID), nullptr, queued), b.distance));
}

void TrafficController::enterFootprint(const PlacementMember& member, const Position& pose, float radius) {
  Grid& grid = *GetCombatState()->m_grid;
  const UnitPrototype& prototype = *member.prototype;
  const FootprintKey key{std::bit_cast<uint32_t>(prototype.height), std::bit_cast<uint32_t>(prototype.width),
                         std::bit_cast<uint32_t>(pose.x),           std::bit_cast<uint32_t>(pose.y),
                         std::bit_cast<uint32_t>(pose.heading),     std::bit_cast<uint32_t>(radius),
                         grid.filingLayout()};
  // An infantry footprint: escape points onto every edge.
  PlacementFootprints& footprints = m_scratch->footprints;
  if (footprints.refile(grid, kFootprintEntityID, member.unitID, key, member.infantry)) return;
  std::vector<FigureSegment>& edges = m_scratch->footprintEdges;
  edges.clear();
  footprintPolygon(*member.unit, pose, edges);
  std::unique_ptr<Polygon> polygon = footprints.takeStorage(member.unitID);
  if (polygon != nullptr) {
    polygon->reshape(edges, radius);
  } else {
    polygon = std::make_unique<Polygon>(edges, radius);
  }
  polygon->small_obstacle = member.infantry;
  footprints.file(grid, kFootprintEntityID, member.unitID, key, std::move(polygon));
}

void TrafficController::updateFinalDestinations(bool force) {
  CombatState* state = GetCombatState();
  if (state == nullptr || (!force && m_UnitsToUpdateFinalDest.empty())) return;
  Grid& grid = *state->m_grid;
  float width = static_cast<float>(grid.GetCellsX() * grid.GetInterval());
  float height = static_cast<float>(grid.GetCellsY() * grid.GetInterval());
  if (state->m_pMap != nullptr) {
    width = static_cast<float>(state->m_pMap->GetWidth());
    height = static_cast<float>(state->m_pMap->GetHeight());
  }

  bool allInfantry = true;
  std::set<int32_t> queued;
  for (int32_t id : m_UnitsToUpdateFinalDest) {
    const Unit* unit = state->GetUnit(id);
    auto it = m_PFData.find(id);
    if (unit == nullptr || it == m_PFData.end()) continue;
    queued.insert(id);
    if (it->second.fdfFlags & kRecomputeFinalDest) it->second.finalDest.x = it->second.finalDest.y = kNoPlacement;
    if (unit->getPassabilityClass() != Unit::kInfantry) allInfantry = false;
  }
  // Every unit with a record, read once: the passes below visit each many times.
  std::vector<PlacementMember>& roster = m_scratch->roster;
  roster.clear();
  m_scratch->rosterPlace.clear();
  for (auto& [id, data] : m_PFData) {
    const Unit* unit = state->GetUnit(id);
    if (unit == nullptr) continue;
    *m_scratch->rosterPlace.emplace(id).first = static_cast<uint32_t>(roster.size());
    roster.push_back(MemberOf(id, *unit, &data, queued));
  }
  // In placement order (placementBefore), each entry's key read once.
  std::vector<PlacementKey> keys;
  for (const PlacementMember& member : roster) {
    const UnitData& data = *member.data;
    if (!(data.fdfFlags & kRecomputeFinalDest)) continue;
    keys.push_back(KeyOf(member, FloatLength(member.position.x - data.idealFinalDest.x,
                                             member.position.y - data.idealFinalDest.y)));
  }
  m_scratch->placementOrder.sort(keys);
  std::vector<PlacementEntry> all;
  all.reserve(keys.size());
  for (const PlacementKey& key : keys) all.push_back({key.unitID, key.distance});

  std::vector<PlacementEntry> list;
  if (allInfantry) {
    for (const PlacementMember& member : roster)
      if (!member.queued) enterFootprint(member, member.data->finalDest, 0.0f);
    for (const PlacementEntry& entry : all)
      if (queued.count(entry.unitID) != 0) list.push_back(entry);
  } else {
    list = all;
  }

  // The crossings record is keyed by shapes, so it serves every pass; kept within its budget.
  if (m_scratch->pairCrossings.full()) m_scratch->pairCrossings.clear();
  auto& destinations = m_scratch->companyDestinations;
  if (destinations.size() > kMostKeptCompanies) destinations.clear();
  for (auto& [company, spots] : destinations) spots.clear();
  // Every pass looks up most companies: their slots are filled at once.
  const UnitIdIndexScope<std::vector<common::PointT<float>>> spots(m_scratch->companySpots, destinations, true);
  PlacementPass pass;
  pass.queued = &queued;
  pass.companyDestinations = &destinations;
  pass.width = width;
  pass.height = height;
  m_scratch->changes.clear();
  while (!list.empty()) {
    std::vector<PlacementEntry> sweep;
    sweep.swap(list);
    pass.factor = pass.factor == 0 ? 1 : 2 * pass.factor;
    pass.keepUndisturbed = pass.factor == 1;
    for (const PlacementEntry& entry : sweep)
      if (!placeUnit(entry, pass)) list.push_back(entry);
  }
  // The footprints leave first: the next pass files them again as they are or reshapes them (every
  // field afresh), so only the figures that stay need their radii back at 0.
  m_scratch->footprints.takeBack(grid, kFootprintEntityID);
  grid.setFigureRadii(0.0f, 0.0f, 0);
  m_UnitsToUpdateFinalDest.clear();
}

void TrafficController::forgetPlacementCaches() {
  m_scratch->footprints.forget();
  m_scratch->pairCrossings.clear();
  m_scratch->placementOrder.forget();
}

bool TrafficController::placeUnit(const PlacementEntry& entry, PlacementPass& pass) {
  CombatState* state = GetCombatState();
  Grid& grid = *state->m_grid;
  // The entries come from the roster.
  const PlacementMember& member = m_scratch->roster[*m_scratch->rosterPlace.find(entry.unitID)];
  const UnitPrototype& prototype = *member.prototype;
  UnitData& data = *member.data;
  const bool infantry = member.infantry;
  const uint32_t mask = classMask(member.passability);
  std::vector<common::PointT<float>>& chosen = m_scratch->companySpots.at(*pass.companyDestinations, member.companyID);

  const Position before = data.finalDest;
  const bool queued = member.queued;
  const bool searched = !(data.fdfFlags & kExactFinalDest) && (infantry || queued);
  if (data.fdfFlags & kExactFinalDest) data.finalDest = data.idealFinalDest;
  const common::PointT<float> centre = data.companyCenter;
  // Whether the way from p to the company's centre, and from p to every spot already chosen for
  // the company, crosses an obstacle.
  const auto unreachable = [&](common::PointT<float> p) {
    return grid.hasCrossingBeyond(p.x, p.y, centre.x, centre.y, mask, kSmallObstacle, kSamePoint) &&
           std::none_of(chosen.begin(), chosen.end(), [&](common::PointT<float> d) {
             return !grid.hasCrossingBeyond(p.x, p.y, d.x, d.y, mask, kSmallObstacle, kSamePoint);
           });
  };
  // An infantry unit the pass did not queue keeps its earlier spot, without a search, while the
  // spot stays reachable and no footprint filed at a new spot in this pass reaches it: the spot a
  // search would take first, and at once.
  const bool kept = searched && !queued && pass.keepUndisturbed &&
                    FloatAbs(before.x - kNoPlacement) + FloatAbs(before.y - kNoPlacement) >= kSamePoint &&
                    !m_scratch->changes.mayDisturb({before.x, before.y}, Clearance(member, 1)) &&
                    !unreachable({before.x, before.y});
  if (searched) {
    const float clearance = Clearance(member, pass.factor);
    if (FloatAbs(clearance - pass.clearance) > 0.1f || mask != pass.mask) {
      grid.setFigureRadii(clearance, prototype.height / 2.0f, mask);
      pass.clearance = clearance;
      pass.mask = mask;
    }
  }
  if (kept) {
    // The draws of that search (its own stamp and its first candidate's), so that the battle's
    // generator goes on as it would.
    state->RandomInt();
    state->RandomInt();
    data.finalDest = Settled({before.x, before.y}, data.idealFinalDest.heading, pass.width, pass.height);
  } else if (searched) {
    const float clearance = Clearance(member, pass.factor);
    const common::PointT<float> ideal{data.idealFinalDest.x, data.idealFinalDest.y};
    common::PointT<float> start = ideal;
    const int32_t stamp0 = state->RandomInt();

    TrafficScratch& scratch = *m_scratch;
    std::vector<PlacementCandidate>& heap = scratch.candidates;
    heap.clear();
    uint64_t order = 0;
    const auto push = [&](float x, float y, float cost, uint32_t outsideOf = 0) {
      heap.push_back({x, y, cost, outsideOf, order++});
      std::push_heap(heap.begin(), heap.end(), CostlierCandidateFirst());
    };
    if (FloatAbs(data.finalDest.x - kNoPlacement) + FloatAbs(data.finalDest.y - kNoPlacement) >= kSamePoint)
      push(data.finalDest.x, data.finalDest.y, -2.5f * clearance);
    const GridSegmentWalker walker(grid.GetSegmentCells());
    std::vector<common::PointT<float>>& crossings = scratch.crossings;
    crossings.clear();
    if (walker.walk(ideal.x, ideal.y, centre.x, centre.y, int32_t(mask), int32_t(kSmallObstacle))) {
      grid.intersectSegment(ideal.x, ideal.y, centre.x, centre.y, mask, kSmallObstacle, crossings);
      common::PointT<float> x = ideal;
      for (const common::PointT<float>& c : crossings)
        if (FloatLength(c.x - centre.x, c.y - centre.y) < FloatLength(x.x - centre.x, x.y - centre.y)) x = {c.x, c.y};
      push(x.x, x.y, candidateCost(x, ideal, centre));
      push(ideal.x, ideal.y, 0.0f);
      if (FloatLength(x.x - ideal.x, x.y - ideal.y) > kSamePoint) {
        const float length = FloatLength(ideal.x - centre.x, ideal.y - centre.y);
        const float back = prototype.radius + 1.0f;
        start = {x.x - back * (ideal.x - centre.x) / length, x.y - back * (ideal.y - centre.y) / length};
      }
    } else {
      push(ideal.x, ideal.y, 0.0f);
    }

    int32_t pops = infantry ? static_cast<int32_t>(450 / pass.factor)
                            : GetLogicConsoleVariables().update_finaldest_tank_points.Get();
    int32_t checks = infantry ? 150 : 500;
    InflatedFigures& inflated = scratch.inflated;
    inflated.clear();
    // Whether the grown figures hold the spot. Spots recur in a search (the same escape point of
    // several figures, a candidate asked again when popped): a spot once inside is not asked
    // again, one found outside is asked only of the figures grown since.
    scratch.spots.clear();
    const auto grownHold = [&](float x, float y, uint32_t outsideOf) {
      SpotVerdict& verdict = *scratch.spots.emplace(SpotKey(x, y)).first;
      if (verdict.inside()) return true;
      const bool inside = inflated.containsPoint(x, y, std::max(outsideOf, verdict.outsideOf));
      verdict.outsideOf = inside ? SpotVerdict::kInside : static_cast<uint32_t>(inflated.size());
      return inside;
    };
    // The marks the search gives the figures around its candidates, kept apart until it ends.
    PlacementMarks& marks = scratch.marks;
    marks.begin(grid, kFortification | mask, stamp0);
    std::vector<uint32_t>& found = scratch.found;  // the marked figures whose inside boxes hold the candidate
    std::vector<common::PointT<float>>& escapes = scratch.escapes;
    bool placed = false;
    common::PointT<float> placedAt = start;
    const float interval = static_cast<float>(grid.GetInterval());
    while (!heap.empty()) {
      if (pops-- <= 0) break;
      std::pop_heap(heap.begin(), heap.end(), CostlierCandidateFirst());
      const PlacementCandidate p = heap.back();
      heap.pop_back();
      const int32_t stamp = state->RandomInt();
      if (grownHold(p.x, p.y, p.outsideOf)) continue;
      if (unreachable({p.x, p.y})) continue;
      if (checks-- <= 0) break;

      found.clear();
      const float half = 2.0f * pass.clearance;
      // The figures around the candidate whose inside boxes hold it: another figure has no exit
      // points for it.
      const PlacementBox box{std::max(0, static_cast<int32_t>(FloatFloor((p.x - half) / interval))),
                             std::min(grid.GetCellsX() - 1, static_cast<int32_t>(FloatFloor((p.x + half) / interval))),
                             std::max(0, static_cast<int32_t>(FloatFloor((p.y - half) / interval))),
                             std::min(grid.GetCellsY() - 1, static_cast<int32_t>(FloatFloor((p.y + half) / interval)))};
      marks.check(box, stamp, p.x, p.y, found);
      if (found.empty()) {
        placed = true;
        placedAt = {p.x, p.y};
        break;
      }
      escapes.clear();
      bool inside = false;
      // Infantry standing on the candidate ignores the small polygons there.
      const bool onOwnSpot =
          infantry && FloatAbs(p.x - member.position.x) + FloatAbs(p.y - member.position.y) < kSamePoint;
      for (const uint32_t at : found) {
        Figure* g = &marks.figure(at);
        if (onOwnSpot && g->small_obstacle && g->getKind() == Figure::kKindPolygon) continue;
        if (!g->getExitPointsToward(p.x, p.y, escapes, centre.x, centre.y)) continue;
        const uint32_t shape = scratch.pairCrossings.shapeOf(*g);
        inflated.intersectAll(*g, shape, escapes, scratch.pairCrossings);
        inflated.add(*g, shape);
        marks.grow(at);
        inside = true;
      }
      if (!inside) {
        placed = true;
        placedAt = {p.x, p.y};
        break;
      }
      for (const common::PointT<float>& e : escapes) {
        if (grownHold(e.x, e.y, 0)) continue;
        push(e.x, e.y, candidateCost({e.x, e.y}, ideal, centre), static_cast<uint32_t>(inflated.size()));
      }
    }
    marks.writeBack();
    if (!placed && infantry && pass.factor <= 1000) return false;
    data.finalDest = Settled(placedAt, data.idealFinalDest.heading, pass.width, pass.height);
  }
  chosen.push_back({data.finalDest.x, data.finalDest.y});
  enterFootprint(member, data.finalDest, pass.clearance);
  if (std::bit_cast<uint32_t>(data.finalDest.x) != std::bit_cast<uint32_t>(before.x) ||
      std::bit_cast<uint32_t>(data.finalDest.y) != std::bit_cast<uint32_t>(before.y) ||
      std::bit_cast<uint32_t>(data.finalDest.heading) != std::bit_cast<uint32_t>(before.heading)) {
    m_scratch->changes.add({data.finalDest.x, data.finalDest.y}, FloatLength(prototype.height, prototype.width) / 2.0f);
  }
  return true;
}

}  // namespace logic
