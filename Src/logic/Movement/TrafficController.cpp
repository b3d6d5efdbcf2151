/*
 * Keeps a movement record per unit, turns ordered destinations into stopping points, and tests
 * whether two unit footprints overlap at given poses. The destination setters write the records in
 * m_PFData and put ids flagged for recomputation into m_UnitsToUpdateFinalDest, to which a map
 * entity's outline can add more. Plain lookups expect a registered unit, whereas registration and
 * the destination setters create the record when it is absent. The overlap test uses none of these
 * records and goes from cheap distance checks to polygon checks.
 */
#include "logic/Movement/TrafficController.h"

#include <algorithm>
#include <memory>

#include "logic/Combat/BattleRules.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/EvaluationQueue.h"
#include "engine/Math/FloatMath.h"
#include "logic/Movement/Grid.h"
#include "logic/Movement/TrafficGridAccess.h"
#include "logic/Movement/TrafficScratch.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"
#include "zorez/Log/kvLog.h"

namespace logic {

namespace {

constexpr float kSamePoint = 0.025f;
constexpr float kArrivalFactor = 1.7f;
constexpr float kMinArrivalRadius = 2.5f;

bool SamePoint(float ax, float ay, float bx, float by) { return FloatAbs(ax - bx) + FloatAbs(ay - by) < kSamePoint; }

int32_t Now(const CombatState& state) { return state.GetTime(); }

}  // namespace

void TrafficController::UnitData::Serialize(kv::Archive& ar) {
  ar.Member("originalDest", originalDest)
      .Member("mxProgressP", mxProgressP)
      .Member("movementFlags", movementFlags)
      .Member("originalIdealDest", originalIdealDest)
      .Member("idealFinalDest", idealFinalDest)
      .Member("finalDest", finalDest)
      .Member("attractionPoint", attractionPoint)
      .Member("arrivalTime", arrivalTime)
      .Member("resetTime", resetTime)
      .Member("companyCenter", companyCenter)
      .Member("magnitudeKoeff", magnitudeKoeff)
      .Member("lastSuccessMoveTime", lastSuccessMoveTime)
      .Member("moveProblemsFlags", moveProblemsFlags)
      .Member("actionFlags", actionFlags)
      .Member("fdfFlags", fdfFlags)
      .Member("prevUnitPoint", prevUnitPoint)
      .Member("squadSpeedLimit", squadSpeedLimit);
}

// Without a combat state or its evaluation queue the controller still constructs, but no repeater
// is queued for it.
TrafficController::TrafficController() : m_scratch(std::make_unique<TrafficScratch>()) {
  CombatState* state = GetCombatState();
  if (state == nullptr || state->m_evaluationQueue == nullptr) return;
  auto repeater = std::make_unique<eval::Repeater<TrafficController>>(this);
  repeater->Init(-1, 0, -1);
  state->m_evaluationQueue->Add(std::move(repeater));
}

TrafficController::~TrafficController() {
  m_UnitsToUpdateFinalDest.clear();
  m_PFData.clear();
  m_nearestUnits.clear();
  m_nearestSegments.clear();
  m_nearestDirs.clear();
}

// m_scratch and m_unregistered are not written, so nothing that must survive a save may live only
// there.
void TrafficController::Serialize(kv::Archive& ar) {
  ar.Member("m_PFData", m_PFData)
      .Member("m_nearestUnits", m_nearestUnits)
      .Member("m_nearestSegments", m_nearestSegments)
      .Member("m_nearestDirs", m_nearestDirs)
      .Member("m_UnitsToUpdateFinalDest", m_UnitsToUpdateFinalDest)
      .Member("lastRunTime", lastRunTime);
}

// An unknown id is logged and gets the shared m_unregistered record, reset on each such call.
// Writes to it never reach m_PFData, and a reference kept from one failed lookup is overwritten by
// the next.
TrafficController::UnitData& TrafficController::getUnitData(int32_t unitID) {
  if (UnitData* found = m_scratch->records.find(m_PFData, unitID)) return *found;
  kv::kvLog::ErrorA("TrafficController::getUnitData unit ID=%d is not registered yet", unitID);
  m_unregistered = UnitData{};
  return m_unregistered;
}

// Registering an id again resets just the attraction point, arrival time and movement flags; the
// destination fields of an existing record stay.
void TrafficController::registerUnit(int32_t unitID) {
  CombatState* state = GetCombatState();
  const Unit* unit = state ? state->GetUnit(unitID) : nullptr;
  if (unit == nullptr) return;
  UnitData& data = m_PFData[unitID];
  data.attractionPoint = {unit->m_position.x, unit->m_position.y};
  data.arrivalTime = Now(*state);
  data.movementFlags = 0;
}

// Only x and y of the goal are kept; its heading is dropped. The returned reference lets the
// caller fill in further fields.
TrafficController::UnitData& TrafficController::setUnitGoal(int32_t unitID, const Position& goal, uint32_t flags,
                                                            int32_t arrivalTime) {
  UnitData& data = getUnitData(unitID);
  data.attractionPoint = {goal.x, goal.y};
  data.movementFlags = flags;
  data.arrivalTime = arrivalTime;
  return data;
}

void TrafficController::limitResetTime(int32_t unitID, int32_t time) {
  UnitData& data = getUnitData(unitID);
  // The time can only move earlier: with 500 stored, 300 replaces it and 700 leaves it at 500.
  data.resetTime = std::min(data.resetTime, time);
}

void TrafficController::limitStateChangeEnd(int32_t unitID, int32_t time) {
  // The check keeps an unregistered id from causing the error log and the write to the shared
  // record in getUnitData.
  if (m_PFData.count(unitID) != 0) limitResetTime(unitID, time);
}

// Chooses between stopping on the spot, keeping the earlier scattered point, and scattering a new
// one. The choice compares dest with originalIdealDest, the point as it was ordered, because
// idealFinalDest may already be shifted away from it. An unknown unit changes nothing.
void TrafficController::setUnitDestination(int32_t unitID, const Position& dest, uint32_t flags,
                                           common::PointT<float> companyCenter) {
  CombatState* state = GetCombatState();
  const Unit* unit = state ? state->GetUnit(unitID) : nullptr;
  if (unit == nullptr) return;
  UnitData& data = m_PFData[unitID];
  // Set before the early return, so a unit already in place still receives its new heading.
  data.idealFinalDest.heading = dest.heading;
  data.finalDest.heading = dest.heading;
  const Position& at = unit->m_position;
  // Standing at the destination and already stopping there: only the headings change.
  if (SamePoint(at.x, at.y, dest.x, dest.y) && SamePoint(at.x, at.y, data.finalDest.x, data.finalDest.y)) return;

  // A prototype radius of 1 gives 1.7 and is raised to 2.5, while a radius of 2 gives 3.4.
  const float radius = std::max(kArrivalFactor * unit->getPrototype()->radius, kMinArrivalRadius);
  const float distance = FloatLength(at.x - dest.x, at.y - dest.y);
  if (distance < radius) {
    // Close enough: it stops where it stands and only turns.
    if ((flags & kRecomputeFinalDest) && !SamePoint(data.originalIdealDest.x, data.originalIdealDest.y, dest.x, dest.y))
      m_UnitsToUpdateFinalDest.push_back(unitID);
    data.originalIdealDest = dest;
    data.idealFinalDest = {at.x, at.y, dest.heading};
  } else if (SamePoint(data.originalIdealDest.x, data.originalIdealDest.y, dest.x, dest.y)) {
    // The same destination again: the jittered point stays.
    if ((flags & kRecomputeFinalDest) && !(data.fdfFlags & kRecomputeFinalDest))
      m_UnitsToUpdateFinalDest.push_back(unitID);
  } else {
    // A new destination, spread by the jitter so that a company does not aim at one point.
    const float jitter = BattleRules::m_fDestinationScatter;
    data.idealFinalDest = dest;
    // A draw of 0.5 leaves the coordinate alone, and 0.75 with a jitter of 4 moves it by 2. Random
    // numbers are drawn in this branch alone, x before y, so swapping the two changes the result
    // for a given random sequence.
    const float u = state->GetRandomFloat();
    data.idealFinalDest.x += (2.0f * u - 1.0f) * jitter;
    const float v = state->GetRandomFloat();
    data.idealFinalDest.y += (2.0f * v - 1.0f) * jitter;
    data.originalIdealDest = dest;
    if (flags & kRecomputeFinalDest) m_UnitsToUpdateFinalDest.push_back(unitID);
  }
  // Drops whatever finalDest held before, even when the destination is repeated.
  data.finalDest = data.idealFinalDest;
  data.companyCenter = companyCenter;
  // Must follow the branches above, since the repeated-destination case reads the previous flags
  // to see whether recomputation was already requested.
  data.fdfFlags = flags;
  data.resetTime = Now(*state);
  data.prevUnitPoint = {at.x, at.y};
  data.actionFlags = 0;
}

// Takes p exactly, without scatter or the arrival radius, and makes it the company centre as well.
void TrafficController::resetUnitDestination(int32_t unitID, const Position& p, uint32_t flags) {
  CombatState* state = GetCombatState();
  const Unit* unit = state ? state->GetUnit(unitID) : nullptr;
  if (unit == nullptr) return;
  UnitData& data = m_PFData[unitID];
  data.originalIdealDest = data.idealFinalDest = data.finalDest = p;
  data.companyCenter = {p.x, p.y};
  data.fdfFlags = flags;
  data.resetTime = Now(*state);
  data.prevUnitPoint = {unit->m_position.x, unit->m_position.y};
  data.actionFlags = 0;
  if (flags & kRecomputeFinalDest) m_UnitsToUpdateFinalDest.push_back(unitID);
}

void TrafficController::queueUnitsInsideEntity(int32_t mapEntityID) {
  CombatState* state = GetCombatState();
  if (mapEntityID < 0 || state == nullptr) return;
  bool inside = false;
  // This call only finds out whether the entity's outline can be tested at all; its inside result
  // for (0, 0) is not used.
  if (!TestEntityOutline(*state->m_grid, mapEntityID, 0.0f, 0.0f, inside)) return;
  for (const auto& [id, data] : m_PFData) {
    // Tests where each unit is going to stop, not where it stands now.
    TestEntityOutline(*state->m_grid, mapEntityID, data.finalDest.x, data.finalDest.y, inside);
    if (inside) m_UnitsToUpdateFinalDest.push_back(id);
  }
}

// Works for either winding, because a point inside lies on the same side of every edge. p must
// hold n + 1 points with the first repeated at the end, since each edge reads p[i + 1]. A point
// exactly on an edge yields 0 and counts with the non-negative side, so it is inside a
// counter-clockwise polygon but outside a clockwise one.
bool PointInConvexPolygon(const common::PointT<float>* p, int32_t n, common::PointT<float> q) {
  int32_t negative = 0;
  int32_t other = 0;
  for (int32_t i = 0; i < n; ++i) {
    const float c = (q.y - p[i].y) * (p[i + 1].x - p[i].x) - (q.x - p[i].x) * (p[i + 1].y - p[i].y);
    if (c < 0.0f)
      ++negative;
    else
      ++other;
  }
  return negative == 0 || other == 0;
}

bool SegmentsIntersect(common::PointT<float> a, common::PointT<float> b, common::PointT<float> c,
                       common::PointT<float> d) {
  // Disjoint bounding boxes end the test early. This also settles collinear segments with a gap
  // between them, whose cross products below are all zero and would otherwise pass as a hit.
  if (std::max(a.x, b.x) < std::min(c.x, d.x) || std::max(c.x, d.x) < std::min(a.x, b.x)) return false;
  if (std::max(a.y, b.y) < std::min(c.y, d.y) || std::max(c.y, d.y) < std::min(a.y, b.y)) return false;
  const auto cross = [](common::PointT<float> u, common::PointT<float> v) { return u.x * v.y - u.y * v.x; };
  const auto minus = [](common::PointT<float> u, common::PointT<float> v) {
    return common::PointT<float>{u.x - v.x, u.y - v.y};
  };
  // A product clearly above zero puts c and d on the same side of line ab. For a (0, 0), b (2, 0),
  // c (1, 1), d (1, -1) the factors are 2 and -2, so the product -4 passes. The tolerance lets
  // near touches count as hits.
  if (cross(minus(b, a), minus(c, a)) * cross(minus(b, a), minus(d, a)) > 0.025f) return false;
  if (cross(minus(d, c), minus(a, c)) * cross(minus(d, c), minus(b, c)) > 0.025f) return false;
  return true;
}

namespace {

// footprintReach of two footprints grown to the sides (wA, hA) and (wB, hB).
float ReachOfSides(float wA, float hA, float wB, float hB) {
  // Half a diagonal is never longer than half the sum of its two sides, so this bounds the centre
  // distance at which two rectangles can touch. Sides of 2.5 and 4.5 for both give 14 / 2 + 1 = 8.
  return (FloatAbs(wA) + FloatAbs(hA) + FloatAbs(wB) + FloatAbs(hB)) / 2.0f + 1.0f;
}

}  // namespace

float TrafficController::footprintReach(const Unit& a, const Unit& b) {
  const UnitPrototype& pa = *a.getPrototype();
  const UnitPrototype& pb = *b.getPrototype();
  // The 0.5 growth must match the one in footprintsOverlap, or the reach would no longer bound
  // that test.
  return ReachOfSides(pa.width + 0.5f, pa.height + 0.5f, pb.width + 0.5f, pb.height + 0.5f);
}

bool TrafficController::footprintsOverlap(const Unit& a, const Position& poseA, const Unit& b, const Position& poseB) {
  const UnitPrototype& pa = *a.getPrototype();
  const UnitPrototype& pb = *b.getPrototype();
  const bool infantryA = a.getPassabilityClass() == Unit::kInfantry;
  const bool infantryB = b.getPassabilityClass() == Unit::kInfantry;
  // Two infantry units never count as overlapping, however close they are.
  if (infantryA && infantryB) return false;
  const float wA = pa.width + 0.5f;
  const float hA = pa.height + 0.5f;
  const float wB = pb.width + 0.5f;
  const float hB = pb.height + 0.5f;
  // Far apart on one axis: the distance is at least that axis's difference, and the reach below
  // (two half diagonals) is at most the half sides' sum; the margin is far above any rounding.
  const float dx = poseA.x - poseB.x;
  const float dy = poseA.y - poseB.y;
  const float reachBound = ReachOfSides(wA, hA, wB, hB);
  if (FloatAbs(dx) > reachBound || FloatAbs(dy) > reachBound) return false;
  // Half the shorter side is the radius of the largest circle around the centre that fits in the
  // rectangle, so circles that meet prove an overlap.
  const float rA = std::min(wA, hA) / 2.0f;
  const float rB = std::min(wB, hB) / 2.0f;
  const float d = FloatLength(dx, dy);
  if (d < rA + rB) return true;
  // Beyond both half diagonals the rectangles cannot meet at any heading. Two footprints of 2.5 by
  // 4.5 overlap for certain below 2.5 and cannot above about 5.15; only distances between need the
  // corners.
  if (d > FloatLength(wB / 2.0f, hB / 2.0f) + FloatLength(wA / 2.0f, hA / 2.0f)) return false;

  // Corners in order around the rectangle, the first repeated as the fifth.
  const auto corners = [](const Position& pose, float w, float h, common::PointT<float> out[5]) {
    // Height runs along the heading and width across it.
    const float lx = FloatCos(pose.heading) * (h / 2.0f);
    const float ly = FloatSin(pose.heading) * (h / 2.0f);
    const float wx = -FloatSin(pose.heading) * (w / 2.0f);
    const float wy = FloatCos(pose.heading) * (w / 2.0f);
    out[0] = {pose.x + lx + wx, pose.y + ly + wy};
    out[1] = {pose.x + lx - wx, pose.y + ly - wy};
    out[2] = {pose.x - lx - wx, pose.y - ly - wy};
    out[3] = {pose.x - lx + wx, pose.y - ly + wy};
    out[4] = out[0];
  };
  common::PointT<float> cornersA[5];
  common::PointT<float> cornersB[5];
  corners(poseA, wA, hA, cornersA);
  corners(poseB, wB, hB, cornersB);
  for (int32_t i = 0; i < 4; ++i) {
    if (FloatLength(cornersA[i].x - poseB.x, cornersA[i].y - poseB.y) < rB) return true;
    if (FloatLength(cornersB[i].x - poseA.x, cornersB[i].y - poseA.y) < rA) return true;
  }
  // Catches a small footprint lying wholly within a long one, where no edges cross.
  if (PointInConvexPolygon(cornersA, 4, {poseB.x, poseB.y}) || PointInConvexPolygon(cornersB, 4, {poseA.x, poseA.y}))
    return true;
  // With one infantry unit the circle, corner and centre tests decide alone; edges that merely
  // cross do not count.
  if (infantryA || infantryB) return false;
  // Finds rectangles that cross without a corner or centre of one reaching into the other; the
  // repeated fifth corner closes the last edge.
  for (int32_t i = 0; i < 4; ++i)
    for (int32_t j = 0; j < 4; ++j)
      if (SegmentsIntersect(cornersA[i], cornersA[i + 1], cornersB[j], cornersB[j + 1])) return true;
  return false;
}

}  // namespace logic
