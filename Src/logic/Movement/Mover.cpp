// The mover's set-up: the absolute copy of its formation, slot assignment, the choice between a
// direct move and a planned path (repaired at most twice), the marching shape and its noise, the
// units' starts and the staggered starts of vehicles; and its archive.
#include "logic/Movement/Mover.h"

#include <algorithm>
#include <list>
#include <utility>
#include <vector>

#include "logic/Combat/BattleRules.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"
#include "logic/Core/Angles.h"
#include "engine/Math/FloatMath.h"
#include "logic/Movement/MoverGeometry.h"
#include "logic/Movement/PathPlanner.h"
#include "logic/Movement/TrafficController.h"
#include "logic/Orders/LayoutManager.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/Unit.h"
#include "zorez/Archive/ArchiveItems.h"

namespace logic::squad {

namespace {

// Marks "no point" and, as a path progress, "not found": real progress values start at 0, so they
// cannot be mistaken for it.
constexpr common::PointT<float> kNoPoint{-10000.0f, -10000.0f};
// A march more than this far against a vehicle's heading makes it reverse (0.15 pi + pi / 2).
constexpr float kReverseAngle = 0.65f * kPi;
// The smallest path width planned for.
constexpr float kMinPathWidth = 24.0f;
constexpr int32_t kPathRepairs = 2;
// Samples of a unit's place on the path: every kProgressStep, within kProgressReach.
constexpr float kProgressStep = 3.0f;
constexpr float kProgressReach = 10000.0f;  // squared: a distance of 100

common::PointT<float> At(const Unit& unit) { return {unit.m_position.x, unit.m_position.y}; }

// A random integer in [0, n) from the battle's generator; 0 for n below 1 (nothing drawn).
int32_t RandomBelow(CombatState& state, int32_t n) { return n < 1 ? 0 : state.RandomInt() % n; }

// The company's layout key (its prototype's index), -1 without a company.
int32_t LayoutKeyOf(const CombatState& state, const Unit& unit) {
  // The first unit's company stands for the whole squad wherever this key picks a layout.
  const Company* company = state.GetCompany(unit.m_companyID);
  return company ? company->GetPrototype()->prototypeID : -1;
}

}  // namespace

void Mover::UnitData::Serialize(kv::Archive& ar) {
  ar.Member("fCenter", fCenter)
      .Member("State", State)
      .Member("nStartDelay", nStartDelay)
      .Member("dwMovementFlags", dwMovementFlags)
      .Member("MovingState", MovingState)
      .Member("nStateChangeTime", nStateChangeTime);
}

Mover::Mover() : m_pNoiser(std::make_unique<ShapeRandomizer>()) {}
Mover::~Mover() = default;

void Mover::Serialize(kv::Archive& ar) {
  ar.BaseClass<MoverBase>(*this)
      .Member("m_shapeTemporary.m_p", m_shapeTemporary)
      .Member("m_UnitsData", m_UnitsData)
      .Member("m_complete", m_complete)
      .Member("m_PathPoints", m_PathPoints)
      .Member("m_center", m_center)
      .Member("*m_pNoiser.m_p", *m_pNoiser)
      .Member("m_path", m_path)
      .Member("m_sTempShape", m_sTempShape)
      .Member("m_unitTemporaryShapeIndex", m_unitTemporaryShapeIndex)
      .Member("m_lastTimeOfResetUnitTemporaryShapeIndex", m_lastTimeOfResetUnitTemporaryShapeIndex)
      .Member("m_squadSpeedLimit", m_squadSpeedLimit)
      .Member("m_bResetShapeIndeces", m_bResetShapeIndeces);
  if (!ar.IsLoading() || ar.Failed()) return;
  // Runs after loading alone. The speed limit is tested just for not being a number, which the
  // comparison with itself detects, so an infinite limit passes while infinite places and progress
  // values fail the archive.
  bool finite = IsFiniteFloat(m_center) && !(m_squadSpeedLimit != m_squadSpeedLimit);
  for (const common::PointT<float>& p : m_PathPoints) finite = finite && IsFiniteFloat(p.x) && IsFiniteFloat(p.y);
  for (const auto& entry : m_UnitsData) finite = finite && IsFiniteFloat(entry.second.fCenter);
  if (!finite) ar.MarkFailed("logic::squad::Mover::Serialize", "a value is not a finite number");
}

// Movers of one company count as the same squad whatever units they hold. Null, or a squad that is
// not a Mover, gives false.
bool Mover::IsSameSquadAs(const SquadBase* other) const {
  const auto* mover = dynamic_cast<const Mover*>(other);
  return mover != nullptr && mover->m_companyID == m_companyID;
}

common::PointT<float> Mover::GetAttractionPoint(const Unit&) const {
  return m_shape ? common::PointT<float>{m_shape->getX(), m_shape->getY()} : common::PointT<float>{};
}

// Copies the shape's slots into fixed points, swapping in the traffic controller's stopping place
// where it worked one out for that very slot. Null in gives null out; without units or a combat
// state the result has the right number of points, but none is filled from the shape.
std::unique_ptr<AbsoluteShape> Mover::makeAbsoluteShape(const Shape* shape) {
  if (shape == nullptr) return nullptr;
  auto absolute = std::make_unique<AbsoluteShape>();
  absolute->setPosition(shape->getPosition());
  const auto count = static_cast<int32_t>(shape->getUnitCount());
  absolute->resizePoints(count);
  // Has to come before the emptiness test, since the first remaining unit is used below for its
  // radius.
  RemoveMissingUnits();
  CombatState* state = GetCombatState();
  if (m_units.empty() || state == nullptr) return absolute;
  TrafficController& traffic = *state->m_trafficCtrlr;
  for (int32_t i = 0; i < count; ++i) {
    Position p = shape->getUnitPosition(i);
    for (int32_t id : m_units) {
      const auto record = traffic.m_PFData.find(id);
      if (record == traffic.m_PFData.end() || state->GetUnit(id) == nullptr) continue;
      const TrafficController::UnitData& data = record->second;
      if ((data.fdfFlags & TrafficController::kRecomputeFinalDest) == 0) continue;
      // A record belongs to this slot when the place and heading the unit was first sent to equal
      // the slot's. Just x and y are taken over, so the slot's heading stays.
      if (!SamePlace(data.originalIdealDest.x, data.originalIdealDest.y, p.x, p.y)) continue;
      if (!AnglesEqual(data.originalIdealDest.heading, p.heading)) continue;
      // The traffic controller already found where the unit stops for this place.
      p.x = data.finalDest.x;
      p.y = data.finalDest.y;
      break;
    }
    absolute->setUnitPoint(i, p);
  }
  const Unit* first = state->GetUnit(m_units.front());
  absolute->setUnitCount(static_cast<uint32_t>(count), first->getPrototype()->radius);
  return absolute;
}

// The limit is remembered in each case; the traffic controller hears of it when applyToUnits is
// set, and ids without a unit are passed over.
void Mover::setSquadSpeedLimit(float limit, bool applyToUnits) {
  m_squadSpeedLimit = limit;
  CombatState* state = GetCombatState();
  if (!applyToUnits || state == nullptr) return;
  for (int32_t id : m_units)
    if (state->GetUnit(id) != nullptr) state->m_trafficCtrlr->getUnitData(id).squadSpeedLimit = limit;
}

// The smallest of the units' top speeds, each being the highest velocity among the prototype's
// states. Units with states 2 and 6, and 3 and 4, give min(6, 4) = 4. Without units the answer is
// kNoSpeedLimit.
float Mover::getSlowestUnitSpeed() const {
  const CombatState* state = GetCombatState();
  float slowest = kNoSpeedLimit;
  for (int32_t id : m_units) {
    const Unit* unit = state ? state->GetUnit(id) : nullptr;
    if (unit == nullptr) continue;
    float fastest = 0.0f;
    for (const UnitStateInfo& info : unit->getPrototype()->m_states) fastest = std::max(fastest, info.velocity);
    slowest = std::min(slowest, fastest);
  }
  return slowest;
}

float Mover::getLeadingProgress() const {
  float leading = 0.0f;
  for (const auto& entry : m_UnitsData) leading = std::max(leading, entry.second.fCenter);
  return leading;
}

int32_t Mover::getTemporaryShapeIndex(int32_t unitID) const {
  const auto found = m_unitTemporaryShapeIndex.find(unitID);
  return found != m_unitTemporaryShapeIndex.end() ? found->second : -1;
}

bool Mover::canReachDirectly(common::PointT<float> from, common::PointT<float> to, uint32_t layerMask, float progress,
                             float distance) const {
  bool close = false;
  if (m_path) {
    // Stays -1 when there are fewer than two path points, so that any progress from 0 up counts as
    // past the last point but one.
    float beforeLast = -1.0f;
    if (m_PathPoints.size() >= 2) beforeLast = m_path->getCheckPointDistance(*std::prev(m_PathPoints.end(), 2));
    // Close means either little path left, as with length 200, progress 170 and distance 40, or
    // the last leg reached with the target near in a straight line. Without the leg test a winding
    // path could count as finished where it merely passes near its end.
    close = m_path->getLength() - progress < distance || (beforeLast < progress && Distance(from, to) < distance);
  } else {
    close = Distance(from, to) < distance;
  }
  if (!close) return false;
  if (SegmentHits(from, to, layerMask, kSmallObstacle)) return false;
  // Against the grown outlines a single crossing is accepted, as happens when one end of the line
  // lies inside such an outline. Two or more mean the line can go in and out again, so a path is
  // needed. With a path, the crossings are counted to its end point.
  if (SegmentHits(from, to, layerMask | kGrowHeavyGraph, 0)) {
    if (m_path) to = m_path->getEndPoint();
    if (SegmentCrossings(from, to, layerMask | kGrowHeavyGraph, 0) >= 2) return false;
  }
  return true;
}

namespace {

// The distance along path of the nearest sample within reach of position with a free line to it,
// later samples winning ties. Check points (path distances, ascending) end the scan at the first one
// passed once a sample was found.
common::PointT<float> NearestPathProgress(Path& path, common::PointT<float> position, uint32_t layerMask,
                                          const std::vector<float>& checkPoints) {
  size_t next = 0;
  common::PointT<float> best = kNoPoint;
  float bestSquared = kProgressReach;
  for (float s = 0.0f; s < path.getLength(); s += kProgressStep) {
    // Skips check points already passed while nothing was found. With check points at 30 and 80
    // and a sample found at 24, the scan ends on reaching 30, so a later bend of the path near the
    // unit cannot draw it ahead.
    while (next < checkPoints.size() && s + kSamePlace > checkPoints[next]) {
      if (best.x != kNoPoint.x) return best;
      ++next;
    }
    const common::PointT<float> p = path.getPointAt(s, 0.0f);
    const float dx = p.x - position.x, dy = p.y - position.y;
    const float squared = dx * dx + dy * dy;
    // The distance is compared first, so the costlier line test runs just for samples that could
    // win. bestSquared starts at the reach, which rules out samples more than 100 away.
    if (squared > bestSquared || SegmentHits(position, p, layerMask, kSmallObstacle)) continue;
    bestSquared = squared;
    best = {s, 0.0f};
  }
  return best;
}

}  // namespace

common::PointT<float> Mover::findPathProgress(Path& path, common::PointT<float> position, uint32_t layerMask) const {
  // Without check points nothing ends the scan early, and the nearest sample of the whole path
  // wins.
  return NearestPathProgress(path, position, layerMask, {});
}

common::PointT<float> Mover::findPathProgressBeforeCheckPoint(Path& path, common::PointT<float> position,
                                                              uint32_t layerMask) const {
  // The check points in path order; beyond the last one the whole rest of the path counts.
  std::vector<float> checkPoints;
  for (const auto& [point, distance] : path.m_checkPtsCenters) checkPoints.push_back(distance);
  return NearestPathProgress(path, position, layerMask, checkPoints);
}

// The order matters: slots are assigned before their positions are asked for, the path is settled
// before startUnit looks at m_path and m_bResetShapeIndeces, and staggerStartTimes comes last
// because it rearranges the start times startUnit has drawn.
void Mover::Prepare() {
  assignUnitsToShape(m_shape.get(), m_unitShapeIndex);
  CombatState* state = GetCombatState();
  if (state == nullptr || !m_shape) return;
  setSquadSpeedLimit(kNoSpeedLimit, true);
  const uint32_t layerMask = 1u << getMapLayerIndex();
  const auto direct = static_cast<float>(BattleRules::arrivalDistance);
  // A path needs two different ends. With more than two points it is planned in any case, to keep
  // the points between; with exactly two, one unit that cannot walk straight to its slot is
  // enough.
  if (m_PathPoints.size() >= 2 &&
      !SamePlace(m_PathPoints.front().x, m_PathPoints.front().y, m_PathPoints.back().x, m_PathPoints.back().y)) {
    for (int32_t id : m_units) {
      const Position slot = getUnitShapePosition(id);
      if (m_PathPoints.size() > 2 || !canReachDirectly(At(*state->GetUnit(id)), {slot.x, slot.y}, layerMask, 0.0f, direct)) {
        planPath(layerMask);
        break;
      }
    }
  }
  m_lastTimeOfResetUnitTemporaryShapeIndex = state->GetTime();
  m_complete = false;
  for (int32_t id : m_units) startUnit(id);
  staggerStartTimes();
}

// Sets the marching shape on the path at m_center, facing the direction of travel there. Does
// nothing without a path or a marching shape.
void Mover::placeTemporaryShape() {
  if (!m_shapeTemporary || !m_path) return;
  const common::PointT<float> p = m_path->getPointAt(m_center, 0.0f);
  const common::PointT<float> d = m_path->getDirectionAt(m_center);
  m_shapeTemporary->setPosition(p.x, p.y, FloatAtan2(d.y, d.x));
}

// Needs a combat state, m_shape and at least one unit; Prepare calls it from its loop over the
// units. The marching shape is made first because buildPath takes its width and road option from
// it.
void Mover::planPath(uint32_t layerMask) {
  CombatState& state = *GetCombatState();
  const Unit* first = state.GetUnit(m_units.front());
  const float radius = first->getPrototype()->radius;
  const auto count = static_cast<uint32_t>(m_units.size());
  const int32_t layoutKey = LayoutKeyOf(state, *first);
  if (state.GetCompany(first->m_companyID) != nullptr) {
    m_shapeTemporary = rule::LayoutManager::CreateShape(layoutKey, m_sTempShape.empty() ? u"movement" : m_sTempShape,
                                                        count, radius);
  } else {
    m_shapeTemporary = m_shape->clone();
  }
  m_path = buildPath(layerMask);
  m_center = 0.0f;
  m_bResetShapeIndeces = true;

  // A formation starts with its centre as far along the path as its own extent reaches there:
  // its depth when it already faces the path (or faces exactly away), more of its width across.
  const Position centre = getUnitsCenter();
  const float pathHeading = m_path->getPositionAt(0.0f, 0.0f).heading;
  float b = FloatAbs(WrapAngle(centre.heading - pathHeading, kPi));
  // Folds the angle into 0 to pi / 2, so facing exactly away counts like facing along the path.
  b = std::min(b, kPi - b);
  const common::PointT<float>& size = m_shape->getSize();
  // For a depth of 20 and a width of 40 this gives 20 when facing along the path and (20 + 40) / 2
  // = 30 when standing square to it.
  m_center = ((FloatCos(b) + 1.0f) * size.x + FloatSin(b) * size.y) * 0.5f;

  setupNoiser(layoutKey, static_cast<int32_t>(count), radius);
  placeTemporaryShape();
  for (int32_t id : m_units) {
    const common::PointT<float> found = findPathProgressBeforeCheckPoint(*m_path, At(*state.GetUnit(id)), layerMask);
    const float p = found.x == kNoPoint.x && found.y == kNoPoint.y ? 0.0f : found.x;
    // No unit starts behind the formation's centre: with m_center 20, a unit found at 12 gets 20
    // and one found at 35 keeps 35. A unit with no sample in sight counts as 0 and so gets
    // m_center.
    unitData(id).fCenter = std::max(p, m_center);
  }
  assignUnitsToShape(m_shapeTemporary.get(), m_unitTemporaryShapeIndex);
  m_lastTimeOfResetUnitTemporaryShapeIndex = state.GetTime();
}

// Plans from m_PathPoints, then up to twice more with another start, so findPath runs three times
// at most. The path of the second repair is returned as it is.
std::unique_ptr<Path> Mover::buildPath(uint32_t layerMask) {
  CombatState& state = *GetCombatState();
  PathPlanner* planner = state.GetRoadPathFinder();
  const int32_t type = getMapLayerIndex();
  const float shapeWidth = m_shapeTemporary->getSize().y;
  // The planner is asked for room for the shape's full width but for no less than 24: a shape 10
  // wide still plans for 24, one 40 wide for 40.
  const PathCostContext context{state.m_pMap, state.m_grid.get(), std::max(kMinPathWidth, shapeWidth), type};
  const bool roads = m_shapeTemporary->getOptions() == rule::SHO_ATTACHABLE_TO_ROAD;
  const auto plan = [&](const std::list<common::PointT<float>>& points) {
    std::unique_ptr<Path> path = planner->findPath(type, points, context, roads);
    path->buildSegments(kNoSpeedLimit, shapeWidth + 1.0f);
    return path;
  };
  std::unique_ptr<Path> path = plan(m_PathPoints);
  for (int32_t repair = 0; repair < kPathRepairs && !m_PathPoints.empty(); ++repair) {
    // Units that cannot see the path from where they stand: the start moves to the farthest one.
    const common::PointT<float> start = m_PathPoints.front();
    const Unit* farthest = nullptr;
    float farthestSquared = -1.0f;
    for (int32_t id : m_units) {
      const Unit* unit = state.GetUnit(id);
      const common::PointT<float> found = findPathProgress(*path, At(*unit), layerMask);
      if (!(found.x == kNoPoint.x && found.y == kNoPoint.y)) continue;
      const float dx = unit->m_position.x - start.x, dy = unit->m_position.y - start.y;
      if (dx * dx + dy * dy > farthestSquared) {
        farthestSquared = dx * dx + dy * dy;
        farthest = unit;
      }
    }
    // Each unit found a sample it can walk to, so the path stands.
    if (farthest == nullptr) break;
    // A copy, so m_PathPoints keeps its own start. Each repair replaces the first point afresh and
    // does not lengthen the list.
    std::list<common::PointT<float>> points = m_PathPoints;
    points.front() = state.FindPassablePoint(type, farthest->m_position.x, farthest->m_position.y, 7.0f);
    path = plan(points);
  }
  return path;
}

void Mover::setupNoiser(int32_t layoutKey, int32_t unitCount, float radius) {
  const auto& entry = rule::LayoutManager::GetShapeTemplate(layoutKey, m_sTempShape.empty() ? u"movement" : m_sTempShape);
  // A template value of -1 leaves the noise to the unit's radius: a radius of 4 gives 13 along and
  // 3 across.
  const float along = entry.noiseX != -1.0f ? entry.noiseX : 3.0f * radius + 1.0f;
  const float across = entry.noiseY != -1.0f ? entry.noiseY : 0.5f * radius + 1.0f;
  m_pNoiser->Reset(unitCount, along, across);
}

// Gives one unit its destination and start time. nStartDelay is a game time, not a duration, and a
// value equal to now marks a unit that does not wait; staggerStartTimes relies on this.
void Mover::startUnit(int32_t unitID) {
  CombatState& state = *GetCombatState();
  Unit& unit = *state.GetUnit(unitID);
  UnitData& data = unitData(unitID);
  const Position place = getUnitShapePosition(unitID);
  const int32_t now = state.GetTime();
  TrafficController& traffic = *state.m_trafficCtrlr;
  const auto forced = static_cast<uint32_t>(m_nForcedMoverFlags);
  if (SamePlace(unit.m_position.x, unit.m_position.y, place.x, place.y)) {
    unit.resetTrajectory();
    traffic.setUnitDestination(unitID, place, forced | TrafficController::kExactFinalDest, GetAttractionPoint(unit));
    traffic.setUnitGoal(unitID, place, 0, -1);
    data.nStartDelay = now;
  } else {
    // After planPath m_bResetShapeIndeces is set and the recompute flag is left out; for a direct
    // move it is normally passed, and makeAbsoluteShape looks for that flag.
    traffic.setUnitDestination(unitID, place, forced | (m_bResetShapeIndeces ? 0u : TrafficController::kRecomputeFinalDest),
                               GetAttractionPoint(unit));
    const float toPlace = FloatAtan2(place.y - unit.m_position.y, place.x - unit.m_position.x);
    // kReverseAngle is 117 degrees, so a heavy vehicle with its place 150 degrees off its heading
    // backs up, while one at 90 degrees turns. With a path the result is not used.
    const bool reverse = m_bPreferBackward && unit.getPassabilityClass() == Unit::kHeavyVehicle &&
                         FloatAbs(WrapAngle(toPlace - unit.m_position.heading, kPi)) > kReverseAngle;
    data.dwMovementFlags = !m_path && reverse ? kStarted | kReverse : kStarted;
    const float radius = std::max(unit.getPrototype()->radius, 2.0f);
    // Larger units spread their starts over a longer time: a period of 250 and a radius of 4 give
    // a delay from 0 to 999 ms. Radii under 2 count as 2.
    const int32_t spread = TruncToInt32(static_cast<float>(GetPeriod()) * radius, 0);
    data.nStartDelay = AddTime(now, RandomBelow(state, spread));
    // Both draws come from the battle's shared generator, so adding, dropping or reordering one
    // changes what is drawn after it.
    const float r = state.GetRandomFloat();
    data.nStateChangeTime = AddTime(
        data.nStartDelay, TruncToInt32((0.75f + 0.25f * r) * static_cast<float>(BattleRules::m_nMoverRandomWait), 0));
  }
  data.State = kStateStarted;
}

// Lets waiting vehicles start row by row from the front, then moves the waiting units' times
// earlier together. Runs after startUnit has set the times of all units.
void Mover::staggerStartTimes() {
  CombatState& state = *GetCombatState();
  const int32_t now = state.GetTime();
  const int32_t period = GetPeriod();
  common::PointT<float> q{}, n{};
  if (m_path) {
    q = m_path->getPointAt(m_center, 0.0f);
    const common::PointT<float> d = m_path->getDirectionAt(m_center);
    n = {-d.y, d.x};
  } else if (m_shape) {
    q = {m_shape->getX(), m_shape->getY()};
    const common::PointT<float> from = m_PathPoints.empty() ? q : m_PathPoints.front();
    const float length = Distance(from, q);
    // If the march has no length n stays (0, 0), each distance below becomes 0 and no rows are
    // formed.
    if (length > 0.0f) n = {-(q.y - from.y) / length, (q.x - from.x) / length};
  }
  // Vehicles by how far they stand ahead of or behind the formation's centre line.
  std::vector<std::pair<int32_t, float>> rows;
  int32_t earliest = 2147483647;
  for (int32_t id : m_units) {
    const Unit* unit = state.GetUnit(id);
    UnitData& data = unitData(id);
    const uint32_t kind = unit->getPassabilityClass();
    if ((kind == Unit::kHeavyVehicle || kind == Unit::kLightVehicle) && data.nStartDelay != now) {
      // Signed distance from the line through q along n: negative ahead, positive behind.
      rows.emplace_back(id, n.x * (unit->m_position.y - q.y) - n.y * (unit->m_position.x - q.x));
    } else {
      earliest = std::min(earliest, data.nStartDelay);
    }
  }
  // Front vehicles sort first. Being stable, the sort keeps m_units order for equal distances, so
  // the random draws below fall to the same vehicles each time.
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  if (!rows.empty() && !m_units.empty()) {
    const Unit* last = state.GetUnit(m_units.back());
    // Vehicles standing nearly abreast keep the starts drawn in startUnit.
    if (rows.back().second - rows.front().second > last->getPrototype()->radius) {
      float row = -1.0f;
      int32_t offset = 0;
      for (const auto& [id, distance] : rows) {
        UnitData& data = unitData(id);
        if (row == -1.0f) row = distance;
        // A vehicle farther than its own radius behind the first of the row opens a new one: with
        // radius 4, distances -10, -9, 0 and 1 make two rows. offset grows by a random gap of less
        // than two periods.
        if (FloatAbs(row - distance) > state.GetUnit(id)->getPrototype()->radius) {
          const int32_t gap = RandomBelow(state, 2 * period);
          const int32_t jitter = RandomBelow(state, period);
          data.nStartDelay = AddTime(AddTime(now, offset), jitter);
          row = distance;
          offset = AddTime(offset, gap);
        } else {
          data.nStartDelay = AddTime(AddTime(now, offset), RandomBelow(state, period));
        }
        // Replaces the longer random wait that startUnit had added after the start.
        data.nStateChangeTime = data.nStartDelay;
      }
    }
  }
  for (const auto& entry : rows) earliest = std::min(earliest, unitData(entry.first).nStartDelay);
  // Everything moves earlier together so that the first waiting unit starts at once.
  const int32_t shift = AddTime(period, std::max(AddTime(earliest, -now), 0));
  for (int32_t id : m_units) {
    UnitData& data = unitData(id);
    // Units already in place, or that drew a delay of 0, keep their time. For the others, with now
    // 1000, period 250 and earliest 1300, shift is 550: a start at 1300 becomes 750, already due,
    // and one at 1600 becomes 1050.
    if (data.nStartDelay == now) continue;
    data.nStartDelay = AddTime(data.nStartDelay, -shift);
    data.nStateChangeTime = AddTime(data.nStateChangeTime, -shift);
  }
}

void AttackMover::Serialize(kv::Archive& ar) {
  ar.BaseClass<Mover>(*this).Member("m_ptForcedCenter", m_ptForcedCenter);
}

// Aims at the forced centre, or at the shape's centre when none is set, and shortens the way to
// just before the first obstacle between the unit and that point.
common::PointT<float> AttackMover::GetAttractionPoint(const Unit& unit) const {
  CombatState* state = GetCombatState();
  common::PointT<float> centre{m_ptForcedCenter.x, m_ptForcedCenter.y};
  if (SamePlace(centre.x, centre.y, kNoPoint.x, kNoPoint.y)) centre = Mover::GetAttractionPoint(unit);
  if (state == nullptr) return centre;
  const Company* company = state->GetCompany(unit.m_companyID);
  const int32_t type = company ? company->getMapLayerIndex() : unit.getPrototype()->getMapLayerIndex();
  const common::PointT<float> point = state->FindPassablePoint(type, centre.x, centre.y, unit.getPrototype()->radius,
                                                               unit.m_position.x, unit.m_position.y);
  const common::PointT<float> from = At(unit);
  const std::list<common::PointT<float>> crossings = SegmentCrossingPoints(from, point, 1u << type, kSmallObstacle);
  if (crossings.empty()) return point;
  // Squared distances order the crossings as real ones would, without a root. On a tie the earlier
  // crossing stays.
  const auto squared = [&from](const common::PointT<float>& p) {
    return (p.x - from.x) * (p.x - from.x) + (p.y - from.y) * (p.y - from.y);
  };
  common::PointT<float> nearest = crossings.front();
  for (const common::PointT<float>& c : crossings)
    if (squared(c) < squared(nearest)) nearest = c;
  // One map unit in front of the obstacle, on the unit's side.
  const float toward = FloatAtan2(from.y - nearest.y, from.x - nearest.x);
  // For a unit at (0, 0) and a crossing at (10, 0) toward is pi, which gives (9, 0).
  return {nearest.x + FloatCos(toward), nearest.y + FloatSin(toward)};
}

}  // namespace logic::squad
