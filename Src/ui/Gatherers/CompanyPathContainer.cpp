/*
 * Keeps each company's queued waypoints in step with the logic's reports and turns them into
 * points to draw. Orders append waypoints or mark them passed; MergeFromLogic confirms, adds or
 * drops them against the reported list. Where a route is out of date needsPath is set, BuildLegs
 * makes a leg of it, and SetLegPath stores the answer on the waypoint where the leg ends.
 * RebuildPoints flattens the routes when pointsDirty is set, and TrimPassedPoints shortens them as
 * the company advances.
 */
#include "ui/Gatherers/CompanyPathContainer.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "zorez/Log/kvLog.h"

namespace waypoints {

namespace {

// Waypoints the logic reports match the player's within this distance.
constexpr float kSameWaypoint = 0.01f;
// Leg ends match when |dx| + |dy| is below this (the path gatherer's own tolerance).
constexpr float kSameLegEnd = 0.025f;
// Route points closer than this to the company are behind it.
constexpr float kReachedDistance = 30.0f;

bool Holds(const std::list<int32_t>& ids, int32_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

float Distance(const MapPoint& a, const MapPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }

bool SameWaypoint(const Waypoint& a, const Waypoint& b) { return Distance({a.x, a.y}, {b.x, b.y}) < kSameWaypoint; }

bool SameLegEnd(const MapPoint& a, float x, float y) { return std::fabs(a.x - x) + std::fabs(a.y - y) < kSameLegEnd; }

}  // namespace

// Targets the player added and the logic has not reported yet survive a logic merge. With
// attackTargets {3, 5, 8}, of which {3, 5} were reported, a report of {5, 9} drops 3, keeps 8 and
// leaves {5, 8, 9} with {5, 9} as the reported part.
void Waypoint::MergeAttackTargets(const std::list<int32_t>& targets, bool fromLogic) {
  if (fromLogic) {
    for (auto it = attackTargetsFromLogic.begin(); it != attackTargetsFromLogic.end();) {
      if (Holds(targets, *it)) {
        ++it;
        continue;
      }
      auto mirrored = std::find(attackTargets.begin(), attackTargets.end(), *it);
      if (mirrored == attackTargets.end()) {
        kv::kvLog::ErrorA("Waypoint::MergeAttackTargets - attackTargets && attackTargetsFromLogic not synchronized");
        return;
      }
      attackTargets.erase(mirrored);
      it = attackTargetsFromLogic.erase(it);
    }
  }
  for (int32_t id : targets) {
    if (!Holds(attackTargets, id)) attackTargets.push_back(id);
    if (fromLogic && !Holds(attackTargetsFromLogic, id)) attackTargetsFromLogic.push_back(id);
  }
}

MapPoint Waypoint::EndPoint(float size) const {
  return {x - std::cos(heading) * size * 0.5f, y - std::sin(heading) * size * 0.5f};
}

// ---- CompanyPath ----

void CompanyPath::Reset() {
  // The waypoints are hidden, not erased: while the logic still reports them, MergeFromLogic must
  // find them here, or it would append them again as new ones.
  for (Waypoint& waypoint : waypoints) waypoint.passed = true;
  current = Waypoint();
  pointsDirty = true;
}

void CompanyPath::MergeFromLogic(const CompanyPath* logic) {
  if (logic != nullptr) {
    current.confirmed = true;
    current.MergeAttackTargets(logic->current.attackTargets, true);
    if (!logic->waypoints.empty()) {
      auto mine = waypoints.begin();
      // Both lists are walked in step. With A, B, C here and only B reported, A is erased, B is
      // confirmed and routed anew, and C stays as an order the logic has yet to report.
      for (auto theirs = logic->waypoints.begin(); theirs != logic->waypoints.end();) {
        if (mine == waypoints.end()) {
          waypoints.push_back(*theirs);
          waypoints.back().needsPath = true;
          pointsDirty = true;
          ++theirs;
        } else if (SameWaypoint(*mine, *theirs)) {
          mine->confirmed = true;
          mine->MergeAttackTargets(theirs->attackTargets, true);
          ++mine;
          ++theirs;
        } else {
          mine = waypoints.erase(mine);
          // The next waypoint's leg started at the erased one, so its route no longer fits.
          if (mine != waypoints.end()) mine->needsPath = true;
          pointsDirty = true;
        }
      }
      return;
    }
  }
  // The logic has nothing queued: the company finished every waypoint up to the last one it had
  // reported.
  auto lastConfirmed = waypoints.end();
  // The search runs to the end because the last confirmed waypoint counts: unconfirmed ones before
  // it go too, those after it stay.
  for (auto it = waypoints.begin(); it != waypoints.end(); ++it)
    if (it->confirmed) lastConfirmed = it;
  if (lastConfirmed != waypoints.end()) {
    waypoints.erase(waypoints.begin(), std::next(lastConfirmed));
    if (!waypoints.empty()) waypoints.front().needsPath = true;
  }
  displayPoints.clear();
  pointsDirty = true;
}

void CompanyPath::BuildLegs() {
  auto it = std::find_if(waypoints.begin(), waypoints.end(), [](const Waypoint& w) { return !w.passed; });
  if (it == waypoints.end()) return;
  if (it->needsPath) {
    legs.push_back({{x, y}, {it->x, it->y}, true, 0});
    it->needsPath = false;
  }
  // Counts the waypoints that need no route as well: with A, B, C not passed and only C flagged,
  // the single leg runs from B to C with index 2.
  int32_t index = 1;
  for (auto previous = it++; it != waypoints.end(); previous = it++, ++index) {
    if (!it->needsPath) continue;
    legs.push_back({{previous->x, previous->y}, {it->x, it->y}, false, index});
    it->needsPath = false;
  }
}

void CompanyPath::RebuildLegs() {
  legs.clear();
  for (Waypoint& waypoint : waypoints) waypoint.needsPath = true;
  BuildLegs();
}

void CompanyPath::SetLegPath(const MapPoint& from, const MapPoint& to, const std::list<MapPoint>& points,
                             bool fromCompany) {
  pointsDirty = true;
  auto first = std::find_if(waypoints.begin(), waypoints.end(), [](const Waypoint& w) { return !w.passed; });
  if (first == waypoints.end()) return;
  // Routes are matched by position, as the list may have changed since the leg was taken. For the
  // company's own leg only the end is compared, because the company may have moved from the start.
  if (fromCompany && SameLegEnd(to, first->x, first->y)) {
    first->pathPoints = points;
    return;
  }
  for (auto a = first, b = std::next(first); b != waypoints.end(); ++a, ++b) {
    if (SameLegEnd(from, a->x, a->y) && SameLegEnd(to, b->x, b->y)) {
      b->pathPoints = points;
      return;
    }
  }
}

void CompanyPath::RebuildPoints() {
  if (!pointsDirty) return;
  pointsDirty = false;
  displayPoints.clear();
  for (const Waypoint& waypoint : waypoints) {
    if (waypoint.passed) continue;
    // Route first, then end point, in waypoint order: TrimPassedPoints pops this list and the
    // first shown route together, so their fronts must be the same point.
    displayPoints.insert(displayPoints.end(), waypoint.pathPoints.begin(), waypoint.pathPoints.end());
    displayPoints.push_back(waypoint.EndPoint(size));
  }
}

void CompanyPath::TrimPassedPoints() {
  const MapPoint company{x, y};
  for (;;) {
    // The display points begin with the route of the first waypoint still shown, so that is the
    // one trimmed: trimming a passed one would take a point of another waypoint's route off the
    // display.
    auto waypoint = std::find_if(waypoints.begin(), waypoints.end(), [](const Waypoint& w) { return !w.passed; });
    if (waypoint == waypoints.end() || waypoint->pathPoints.empty()) return;
    const MapPoint first = waypoint->pathPoints.front();
    const MapPoint next =
        waypoint->pathPoints.size() > 1 ? *std::next(waypoint->pathPoints.begin()) : MapPoint{waypoint->x, waypoint->y};
    const float toFirst = Distance(company, first);
    const float toNext = Distance(company, next);
    // With the first point at (0, 0) and the next at (100, 0), a company at (50, 0) is nearer to
    // the next than the first point is, so the first is dropped; at (-40, 0) it stays and trimming
    // ends.
    if (!(toFirst < kReachedDistance || Distance(first, next) > toNext || toFirst > toNext)) return;
    if (!displayPoints.empty()) displayPoints.pop_front();
    waypoint->pathPoints.pop_front();
  }
}

std::vector<Waypoint> CompanyPath::GetVisibleWaypoints() const {
  std::vector<Waypoint> visible;
  for (const Waypoint& waypoint : waypoints)
    if (!waypoint.passed) visible.push_back(waypoint);
  return visible;
}

// ---- CompanyPathContainer ----

const CompanyPath* CompanyPathContainer::FindPath(int32_t companyID) const {
  auto it = m_paths.find(companyID);
  return it != m_paths.end() ? it->second.get() : nullptr;
}

CompanyPath* CompanyPathContainer::FindPath(int32_t companyID) {
  auto it = m_paths.find(companyID);
  return it != m_paths.end() ? it->second.get() : nullptr;
}

CompanyPath& CompanyPathContainer::PathOf(int32_t companyID) {
  std::unique_ptr<CompanyPath>& path = m_paths[companyID];
  if (path == nullptr) path = std::make_unique<CompanyPath>(companyID);
  return *path;
}

void CompanyPathContainer::ResetPath(int32_t companyID) {
  if (CompanyPath* path = FindPath(companyID)) {
    path->Reset();
  } else {
    PathOf(companyID);
  }
}

CompanyPath& CompanyPathContainer::CreatePath(int32_t companyID) {
  std::unique_ptr<CompanyPath>& path = m_paths[companyID];
  // Destroys any earlier path, so pointers FindPath gave out for this company dangle afterwards;
  // ResetPath keeps the object.
  path = std::make_unique<CompanyPath>(companyID);
  return *path;
}

void CompanyPathContainer::AddWaypoint(int32_t companyID, const Waypoint& waypoint) {
  CompanyPath& path = PathOf(companyID);
  path.waypoints.push_back(waypoint);
  path.waypoints.back().needsPath = true;
  path.pointsDirty = true;
}

void CompanyPathContainer::AddAttackTargets(int32_t companyID, const std::list<int32_t>& targets) {
  CompanyPath& path = PathOf(companyID);
  path.pointsDirty = true;
  // Passed waypoints come first, so a passed last one means none is left to hold the targets.
  Waypoint& holder = !path.waypoints.empty() && !path.waypoints.back().passed ? path.waypoints.back() : path.current;
  holder.MergeAttackTargets(targets, false);
}

void CompanyPathContainer::MergeFromLogic(int32_t companyID, const CompanyPath* logic) {
  PathOf(companyID).MergeFromLogic(logic);
}

}  // namespace waypoints
