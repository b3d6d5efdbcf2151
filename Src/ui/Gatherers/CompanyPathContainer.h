#pragma once
// waypoints::CompanyPathContainer: per company id, what the company has been ordered to do next:
// its queued waypoints, each with the companies it is to attack there, the attack targets of its
// current order, the legs between waypoints that still want a route from the path planner and
// the flat list of points the path display draws. The waypoint gatherer rebuilds one from the
// battle's order queues; the waypoint collector keeps the player's own and merges the gatherer's
// into it; the reinforcement path preview keeps one CompanyPath for its single route.
// Invariants: passed waypoints come before every other one (a reset marks the whole list, later
// waypoints are only appended); attackTargetsFromLogic is a subset of attackTargets.
// Rules: plain data, no lock; whoever holds the container guards it.
// Ownership: the container owns its paths.
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <vector>

#include "logic/Core/PointT.h"

namespace waypoints {

using MapPoint = common::PointT<float>;

struct Waypoint {
  float x = 0.0f;
  float y = 0.0f;
  float heading = 0.0f;    // radians; 0 for a waypoint that came from the logic
  bool confirmed = false;  // the logic reported it
  std::list<int32_t> attackTargets;
  std::list<int32_t> attackTargetsFromLogic;  // the part of attackTargets the logic reported
  std::list<MapPoint> pathPoints;             // the route of the leg ending here
  bool needsPath = false;
  bool passed = false;

  // Appends each target not yet held (from the logic also to attackTargetsFromLogic); from the
  // logic, a reported target that is no longer given is dropped from both lists first. A reported
  // target missing from attackTargets is logged and ends the merge where it stands.
  void MergeAttackTargets(const std::list<int32_t>& targets, bool fromLogic);
  // Where the route ends: the position moved back by half the formation depth against the heading.
  MapPoint EndPoint(float size) const;
};

// One leg to be routed; index 0 is the leg from the company itself.
struct PathLeg {
  MapPoint from;
  MapPoint to;
  bool fromCompany = false;
  int32_t index = 0;
};

struct CompanyPath {
  explicit CompanyPath(int32_t id) : companyID(id) {}

  // A new order replaces the queue: every waypoint is passed, the current holder emptied.
  void Reset();
  // Keeps the list in step with what the logic reports for the company (null: nothing).
  void MergeFromLogic(const CompanyPath* logic);
  // Adds a leg for each waypoint after the passed ones that needs a path, clearing the flag.
  void BuildLegs();
  // Every waypoint needs its path again; the legs are built anew.
  void RebuildLegs();
  std::vector<PathLeg> TakeLegs() { return std::move(legs); }
  // Stores the planner's route of one leg on the waypoint it ends at; a leg matching nothing is
  // dropped.
  void SetLegPath(const MapPoint& from, const MapPoint& to, const std::list<MapPoint>& points, bool fromCompany);
  // The display points from the routes and end points of the waypoints not passed (when dirty).
  void RebuildPoints();
  // Drops the route points at the front that the company has left behind.
  void TrimPassedPoints();
  std::vector<Waypoint> GetVisibleWaypoints() const;

  int32_t companyID;
  float x = 0.0f;  // the company's centre and direction as last gathered
  float y = 0.0f;
  float direction = 0.0f;
  std::list<Waypoint> waypoints;  // oldest first
  std::list<MapPoint> displayPoints;
  bool pointsDirty = false;
  std::vector<PathLeg> legs;
  float size = 1.0f;  // the formation's depth
  int32_t pendingOrders = 0;
  Waypoint current;  // the attack targets of the current order
};

class CompanyPathContainer {
 public:
  CompanyPathContainer() = default;
  CompanyPathContainer(const CompanyPathContainer&) = delete;
  CompanyPathContainer& operator=(const CompanyPathContainer&) = delete;
  virtual ~CompanyPathContainer() = default;

  void Clear() { m_paths.clear(); }
  // The company's path, null when it has none.
  const CompanyPath* FindPath(int32_t companyID) const;
  CompanyPath* FindPath(int32_t companyID);
  // Resets the company's path, or makes an empty one.
  void ResetPath(int32_t companyID);
  // A new empty path in place of any earlier one.
  CompanyPath& CreatePath(int32_t companyID);
  // Appends a copy of the waypoint (with needsPath set) to the company's path, made when missing.
  void AddWaypoint(int32_t companyID, const Waypoint& waypoint);
  // Merges the targets (not from the logic) into the last waypoint when it is not passed, else
  // into the current holder; the path is made when missing.
  void AddAttackTargets(int32_t companyID, const std::list<int32_t>& targets);
  // CompanyPath::MergeFromLogic on the company's path, made when missing.
  void MergeFromLogic(int32_t companyID, const CompanyPath* logic);
  void RemovePath(int32_t companyID) { m_paths.erase(companyID); }
  // The company's path, made empty when missing.
  CompanyPath& PathOf(int32_t companyID);
  const std::map<int32_t, std::unique_ptr<CompanyPath>>& GetPaths() const { return m_paths; }

 private:
  std::map<int32_t, std::unique_ptr<CompanyPath>> m_paths;
};

}  // namespace waypoints
