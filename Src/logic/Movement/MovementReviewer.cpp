/*
 * Drives moving units along their trajectories in two passes, both run by step. The first files
 * each unit at its present pose, then has postMove queue poses for display, shift the unit's move
 * start to now and refresh m_moveVector. The second, less frequent pass sweeps footprint edges
 * along that velocity to predict contacts, so it has to follow the first. Work is handed on by
 * unit id and the unit is looked up again, because a contact report may remove units. Units, grid
 * and clock belong to the combat state.
 */
#include "logic/Movement/MovementReviewer.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/UnitCommands.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/EvaluationQueue.h"
#include "engine/Math/FloatMath.h"
#include "logic/Core/LineSegmentAndLine.h"
#include "logic/Core/PatternFactory.h"
#include "logic/Movement/Grid.h"
#include "logic/Movement/TrafficController.h"
#include "logic/Units/Unit.h"

namespace logic {

namespace {

constexpr float kPeriodSeconds = MovementReviewer::kPeriod * 0.001f;
constexpr float kDisplayHorizon = kPeriodSeconds * 2.5f;                // 0.625 s of poses
constexpr float kDisplayStep = std::min(kPeriodSeconds * 0.5f, 0.125f);  // seconds between poses
// The poses a moving unit's display command carries (the loop in postMove).
constexpr int32_t DisplayPoses() {
  // The loop counts 0, 0.125, 0.25, 0.375 and 0.5, which makes 5; 0.625 itself fails the strict
  // comparison. postMove loops on the same condition, so the space it reserves matches what it
  // pushes.
  int32_t n = 0;
  while (static_cast<float>(n) * kDisplayStep < kDisplayHorizon) ++n;
  return n;
}
constexpr size_t kDisplayPoses = static_cast<size_t>(DisplayPoses());
constexpr int32_t kLookAheadGap = 600;                                  // ms: every third step
constexpr float kSamePoint = 0.025f;
constexpr float kCos30 = 0.8660254f;
constexpr uint32_t kEverything = 15;
constexpr uint32_t kObstaclePieces = 4;  // the box query's obstacle pieces alone

bool SamePose(const Position& a, const Position& b) {
  return FloatAbs(a.x - b.x) + FloatAbs(a.y - b.y) < kSamePoint && FloatAbs(a.heading - b.heading) < 0.0001f;
}

// Calls f for every moving unit of the table, in the table's order.
template <class F>
void ForEachMovingUnit(CombatState& state, F&& f) {
  for (auto it = state.m_units.begin(); it != state.m_units.end(); ++it) {
    Unit* unit = it.value();
    if (unit != nullptr && unit->hasFlags(Unit::kMoving)) f(*unit);
  }
}

// The earlier of the two sweeps of a pair of segments (a with w against b, b with -w against a).
float PairTime(const LineSegmentAndLine& a, const LineSegmentAndLine& b, float wx, float wy) {
  // sweepTime tests just a's upper end against a segment crossing the travel, so one sweep can
  // miss an end of b that runs into the middle of a. Sweeping b back with the opposite velocity
  // finds it.
  return std::min(MovementReviewer::sweepTime(a, wx, wy, b), MovementReviewer::sweepTime(b, -wx, -wy, a));
}

}  // namespace

MovementReviewer::MovementReviewer() {
  CombatState* state = GetCombatState();
  if (state == nullptr || state->m_evaluationQueue == nullptr) return;
  // The repeater is given a plain pointer to this object and then handed over to the queue, so the
  // reviewer must stay alive as long as the queue can run it.
  auto repeater = std::make_unique<eval::Repeater<MovementReviewer>>(this);
  repeater->Init(-1, 0, -1);
  state->m_evaluationQueue->Add(std::move(repeater));
}

void MovementReviewer::Start() {
  m_started = true;
  if (const CombatState* state = GetCombatState()) m_lastRun = state->GetTime();
}

void MovementReviewer::step() {
  CombatState* state = GetCombatState();
  if (state == nullptr) return;
  const int32_t now = state->GetTime();
  ForEachMovingUnit(*state, [&](Unit& unit) {
    if (unit.isUnrestricted(Unit::kRestrictMovement)) {
      // Widened to 64 bits before subtracting, so distant times cannot overflow. The pose is taken
      // here while m_moveStartTime still holds the old start; postMove moves it to now.
      const float elapsed = static_cast<float>(int64_t(now) - unit.m_moveStartTime) / 1000.0f;
      const Position pose = unit.calcPosition(elapsed);
      state->m_grid->moveUnit(unit.m_unitID, pose.x, pose.y);
      unit.m_position = pose;
    } else {
      unit.resetTrajectory();
    }
    postMove(unit.m_unitID);
  });
  // Steps 250 ms apart give gaps of 250 and 500, which do not pass 600, and then 750, which does.
  if (int64_t(now) - m_lastRun <= kLookAheadGap) return;
  ForEachMovingUnit(*state, [&](Unit& unit) { reviewUnit(unit.m_unitID); });
  m_lastRun = now;
}

void MovementReviewer::postMove(int32_t unitID) {
  CombatState* state = GetCombatState();
  Unit* unit = state != nullptr ? state->GetUnit(unitID) : nullptr;
  if (unit == nullptr) return;
  const int32_t now = state->GetTime();
  const float elapsed = static_cast<float>(int64_t(now) - unit->m_moveStartTime) / 1000.0f;

  dsp::cmd::MoveBase* command = nullptr;
  PatternFactory<dsp::CmdBase>::instance().getPatternInstance(command, narrowMoveName(unit->getPrototype()->dsp_Move));
  command->m_zLogicalID = unitID;
  command->m_fStepTime = kDisplayStep;
  if (unit->isUnrestricted(Unit::kRestrictMovement)) {
    command->m_Steps.reserve(command->m_Steps.size() + kDisplayPoses);
    for (int32_t i = 0; static_cast<float>(i) * kDisplayStep < kDisplayHorizon; ++i) {
      const Position pose = unit->calcPosition(static_cast<float>(i) * kDisplayStep);
      command->m_Steps.push_back({pose.x, pose.y, pose.heading});
    }
    command->m_MoveKindFlags = classifyMove(unitID);
    // Advanced after the display poses and the move kind were read, and before calcPosition(0)
    // below, which has to give the pose of the new move start.
    unit->m_directMoveData.progressTime += elapsed;
  } else {
    command->m_Steps.push_back({unit->m_position.x, unit->m_position.y, unit->m_position.heading});
    command->m_MoveKindFlags = 0;
  }
  dsp::CmdQueue::getInstance()->PushLocked(command);

  // The velocity is the displacement over elapsed, so a tiny elapsed must not reach the division.
  // A unit that went 2 map units in 0.25 s gets 8 per second.
  if (elapsed >= kSamePoint) {
    const Position old = unit->m_moveStart;
    const Position pose = unit->calcPosition(0.0f);
    unit->setMoveStart(pose, now);
    unit->m_moveVector[0] = (pose.x - old.x) / elapsed;
    unit->m_moveVector[1] = (pose.y - old.y) / elapsed;
  }
}

const std::string& MovementReviewer::narrowMoveName(const kv::kvString& name) {
  for (const MoveName& known : m_moveNames)
    if (known.wide == name) return known.narrow;
  // The returned reference points into the vector, and adding another new name may reallocate it.
  // Use the result before the next call.
  m_moveNames.push_back({name, name.ToNarrow()});
  return m_moveNames.back().narrow;
}

uint32_t MovementReviewer::classifyMove(int32_t unitID) const {
  const CombatState* state = GetCombatState();
  const Unit* unit = state != nullptr ? state->GetUnit(unitID) : nullptr;
  if (unit == nullptr) return 0;
  const Position q = unit->calcPosition(0.0f);
  const Position r = unit->calcPosition(0.125f);
  const Position s = unit->calcPosition(0.25f);
  float dx = 0.0f;
  float dy = 0.0f;
  // Below this displacement the direction stays (0, 0), which makes along 0: a unit turning on the
  // spot gets neither the forward nor the backward bit, and nothing is divided by a length near
  // zero.
  if (FloatAbs(s.x - q.x) + FloatAbs(s.y - q.y) >= kSamePoint) {
    const float length = FloatLength(s.x - q.x, s.y - q.y);
    dx = (s.x - q.x) / length;
    dy = (s.y - q.y) / length;
  }
  // The cosine of the angle between heading and travel. A march 20 degrees off the heading gives
  // 0.94, above cos 30, and sets forward; a sideways march gives about 0 and sets neither
  // direction.
  const float along = FloatCos(q.heading) * dx + FloatSin(q.heading) * dy;
  // The sine keeps the sign of the turn even when the two headings lie on either side of a full
  // circle.
  const float turn = FloatSin(s.heading - q.heading);
  const bool firstStill = SamePose(q, r);
  const bool secondStill = SamePose(r, s);
  uint32_t flags = 0;
  if (along < -kCos30) flags |= kMoveBackward;
  if (turn < -0.0001f) flags |= kTurnClockwise;
  if (turn > 0.0001f) flags |= kTurnCounterClockwise;
  if (firstStill && !secondStill) flags |= kMoveStarting;
  if (!firstStill && secondStill) flags |= kMoveStopping;
  if (along > kCos30) flags |= kMoveForward;
  if (flags != 0) flags |= kMoveAny;
  return flags;
}

void MovementReviewer::reviewUnit(int32_t unitID) {
  CombatState* state = GetCombatState();
  const Unit* unit = state != nullptr ? state->GetUnit(unitID) : nullptr;
  if (unit == nullptr || unit->m_HP <= 0) return;
  const float vx = unit->m_moveVector[0];
  const float vy = unit->m_moveVector[1];
  const float speed = FloatLength(vx, vy);
  // Half the side of the search box, 0.25 * speed + 0.5: at speed 8 it reaches 2.5 from the unit's
  // position each way.
  const float half = (kPeriodSeconds * speed * 2.0f + 1.0f) / 2.0f;
  const Position at = unit->m_position;
  GridBoxCollection nearby;
  // Infantry crushes nothing (CombatState::ContactMayHarm): its contacts with units, which the
  // loop below would pass over one by one, are not gathered.
  const bool mayCrush = unit->getPassabilityClass() != Unit::kInfantry;
  state->m_grid->collectInBox(at.x - half, at.y - half, at.x + half, at.y + half, nearby,
                              mayCrush ? kEverything : kObstaclePieces);

  std::vector<LineSegmentAndLine> outline;
  unit->calcFootprint(outline);
  // Per entity, the latest of its contact times within the horizon: times of 0.25, 0.75 and 1.5 s
  // report 750 ms, as 1.5 was skipped. The reports wait until the sweeps are done and go out in
  // ascending id order.
  std::map<int32_t, float> entityTimes;
  for (const GridBoxSegment& piece : nearby.segments) {
    const LineSegmentAndLine obstacle = LineSegmentAndLine::Make(piece.x0, piece.y0, piece.x1, piece.y1);
    for (const LineSegmentAndLine& edge : outline) {
      const float time = PairTime(edge, obstacle, vx, vy);
      if (time >= kContactHorizon) continue;
      auto [it, added] = entityTimes.emplace(piece.entityID, time);
      if (!added) it->second = std::max(it->second, time);
    }
  }
  for (const auto& [entityID, time] : entityTimes)
    state->OnMapEntityContact(unitID, entityID, static_cast<int32_t>(time * 1000.0f));

  for (int32_t otherID : nearby.units) {
    if (otherID == unitID) continue;
    unit = state->GetUnit(unitID);  // a report may have removed units
    const Unit* other = state->GetUnit(otherID);
    if (unit == nullptr) return;
    if (other == nullptr || other->m_HP <= 0) continue;
    // A contact reported is a contact that may crush: the others (infantry meeting anything, a
    // light vehicle meeting a vehicle) have no effect, so neither their overlap nor their sweep is
    // worked out.
    if (!CombatState::ContactMayHarm(*unit, *other)) continue;
    if (TrafficController::footprintsOverlap(*unit, unit->m_position, *other, other->m_position)) {
      state->OnUnitContact(unitID, otherID, 0);
      continue;
    }
    if (speed < kSamePoint) continue;
    // Taking the other unit's velocity off lets its outline count as fixed: 8 against an oncoming
    // 4 closes at 12.
    const float wx = vx - other->m_moveVector[0];
    const float wy = vy - other->m_moveVector[1];
    std::vector<LineSegmentAndLine> otherOutline;
    other->calcFootprint(otherOutline);
    float least = 1e30f;
    for (const LineSegmentAndLine& edge : outline)
      for (const LineSegmentAndLine& otherEdge : otherOutline) least = std::min(least, PairTime(edge, otherEdge, wx, wy));
    if (least < kContactHorizon) state->OnUnitContact(unitID, otherID, static_cast<int32_t>(least * 1000.0f));
  }
}

float MovementReviewer::sweepTime(const LineSegmentAndLine& a, float wx, float wy, const LineSegmentAndLine& b) {
  const float speed = FloatLength(wx, wy);
  if (speed < 0.001f)
    return SegmentsIntersect({a.x0, a.y0}, {a.x1, a.y1}, {b.x0, b.y0}, {b.x1, b.y1}) ? 0.0f : kNever;
  // The frame: origin at a's midpoint, x along w, y along w turned counter-clockwise.
  const float ex = wx / speed;
  const float ey = wy / speed;
  // With the midpoint as origin a1.y equals -a2.y, so after the swap below a2.y is half of a's
  // extent across the travel.
  const float mx = (a.x0 + a.x1) * 0.5f;
  const float my = (a.y0 + a.y1) * 0.5f;
  const auto frame = [&](float x, float y) {
    return common::PointT<float>{(x - mx) * ex + (y - my) * ey, -(x - mx) * ey + (y - my) * ex};
  };
  common::PointT<float> a1 = frame(a.x0, a.y0);
  common::PointT<float> a2 = frame(a.x1, a.y1);
  if (a2.y < a1.y) std::swap(a1, a2);
  common::PointT<float> b1 = frame(b.x0, b.y0);
  common::PointT<float> b2 = frame(b.x1, b.y1);
  if (b2.y < b1.y) std::swap(b1, b2);
  const float front = std::max(a1.x, a2.x);

  if (b2.y - b1.y >= 0.001f) {
    // b crosses the direction of travel.
    if (a2.y < b1.y || a2.y > b2.y) return kNever;
    // The height across b is at least 0.001 here, so the division holds. With a2 at (1, 0.5), b
    // from (5, 0) to (7, 2) and speed 2, f is 0.25, x is 5.5 and t is 2.25 s. A negative t means b
    // lies behind.
    const float f = (a2.y - b1.y) / (b2.y - b1.y);
    const float x = b1.x + f * (b2.x - b1.x);
    const float t = (x - a2.x) / speed;
    return t < 0.0f ? kNever : t;
  }
  // b runs along the direction of travel.
  if (a2.y < FloatAbs(b1.y)) return kNever;
  const float nearX = std::min(b1.x, b2.x);
  const float farX = std::max(b1.x, b2.x);
  if (farX <= front) return kNever;
  if (nearX < front) return 0.0f;
  // Here a itself lies along the travel and its front end arrives first. Taking this case out also
  // keeps a2.y - a1.y below from being near zero.
  if (FloatAbs(a2.y) <= 0.001f) return (nearX - front) / speed;
  // The point of a at b's height is what meets b's near end. With a from (-1, -1) to (1, 1), b at
  // height 0.5 starting at x 4 and speed 2, f is 0.75, x is 0.5 and the time 1.75 s.
  const float f = (b1.y - a1.y) / (a2.y - a1.y);
  const float x = a1.x + f * (a2.x - a1.x);
  return (nearX - x) / speed;
}

}  // namespace logic
