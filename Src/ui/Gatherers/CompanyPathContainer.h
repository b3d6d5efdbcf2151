#pragma once
// waypoints::CompanyPathContainer: per company id, what the company has been ordered to do next:
// its queued waypoints, each with the companies it is to attack there, and the attack targets of
// its current order. The waypoint gatherer rebuilds one from the battle's order queues; the
// waypoint display keeps its own. This holds the part the gatherer fills: clearing, appending a
// waypoint and adding attack targets.
// Rules: plain data, no lock; whoever holds the container guards it.
// Ownership: the container owns its paths.
#include <cstdint>
#include <list>
#include <map>
#include <memory>

#include "logic/Core/PointT.h"

namespace waypoints {

struct Waypoint {
  float x = 0.0f;
  float y = 0.0f;
  float heading = 0.0f;
  bool confirmed = false;  // the logic reported it
  std::list<int32_t> attackTargets;
  std::list<int32_t> attackTargetsFromLogic;  // the part of attackTargets the logic reported
  std::list<common::PointT<float>> pathPoints;
  bool needsPath = false;
  bool passed = false;

  // Appends each target not yet held (from the logic also to attackTargetsFromLogic); from the
  // logic, a reported target that is no longer given is dropped from both lists first.
  void MergeAttackTargets(const std::list<int32_t>& targets, bool fromLogic);
};

struct CompanyPath {
  explicit CompanyPath(int32_t id) : companyID(id) {}
  int32_t companyID;
  std::list<Waypoint> waypoints;  // oldest first
  bool pointsDirty = false;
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
  // Appends a copy of the waypoint (with needsPath set) to the company's path, made when missing.
  void AddWaypoint(int32_t companyID, const Waypoint& waypoint);
  // Merges the targets (not from the logic) into the last waypoint when it is not passed, else
  // into the current holder; the path is made when missing.
  void AddAttackTargets(int32_t companyID, const std::list<int32_t>& targets);
  const std::map<int32_t, std::unique_ptr<CompanyPath>>& GetPaths() const { return m_paths; }

 private:
  CompanyPath& PathOf(int32_t companyID);

  std::map<int32_t, std::unique_ptr<CompanyPath>> m_paths;
};

}  // namespace waypoints
