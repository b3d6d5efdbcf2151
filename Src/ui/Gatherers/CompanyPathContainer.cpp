#include "ui/Gatherers/CompanyPathContainer.h"

#include <algorithm>

#include "zorez/Log/kvLog.h"

namespace waypoints {

namespace {

bool Holds(const std::list<int32_t>& ids, int32_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

}  // namespace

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

const CompanyPath* CompanyPathContainer::FindPath(int32_t companyID) const {
  auto it = m_paths.find(companyID);
  return it != m_paths.end() ? it->second.get() : nullptr;
}

CompanyPath& CompanyPathContainer::PathOf(int32_t companyID) {
  std::unique_ptr<CompanyPath>& path = m_paths[companyID];
  if (path == nullptr) path = std::make_unique<CompanyPath>(companyID);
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
  Waypoint& holder = !path.waypoints.empty() && !path.waypoints.back().passed ? path.waypoints.back() : path.current;
  holder.MergeAttackTargets(targets, false);
}

}  // namespace waypoints
