#include "logic/Tactics/Tactics.h"

#include <algorithm>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"

namespace logic {

void Tactics::forgetCompany(int32_t companyID) {
  CombatState* state = GetCombatState();
  const Company* company = state ? state->GetCompany(companyID) : nullptr;
  if (company == nullptr) return;
  auto it = m_taskForces.find(company->m_groupID);
  if (it == m_taskForces.end()) return;
  for (auto& taskForce : it->second) taskForce->RemoveCompany(companyID);
}

void Tactics::Serialize(kv::Archive& ar) { ar.Member("*m_pRuleProcessor", *m_pRuleProcessor); }

void Tactics::forgetGroup(int32_t groupID) { m_taskForces.erase(groupID); }

void Tactics::DestroyTaskForces() { m_taskForces.clear(); }

void Tactics::AddTaskForce(int32_t groupID, std::unique_ptr<taskforce::TaskForce> taskForce) {
  m_taskForces[groupID].push_back(std::move(taskForce));
}

size_t Tactics::CountTaskForces(int32_t groupID) const {
  auto it = m_taskForces.find(groupID);
  return it == m_taskForces.end() ? 0 : it->second.size();
}

taskforce::TaskForce* Tactics::GetTaskForce(int32_t groupID, size_t index) const {
  auto it = m_taskForces.find(groupID);
  return it == m_taskForces.end() || index >= it->second.size() ? nullptr : it->second[index].get();
}

taskforce::TaskForce* Tactics::findMovementTaskForce(int32_t companyID) const {
  const CombatState* state = GetCombatState();
  const Company* company = state ? state->GetCompany(companyID) : nullptr;
  if (company == nullptr) return nullptr;
  auto it = m_taskForces.find(company->m_groupID);
  if (it == m_taskForces.end()) return nullptr;
  for (const auto& taskForce : it->second)
    if (taskForce->hasCompany(companyID)) return taskForce.get();
  return nullptr;
}

void Tactics::moveTaskForceToGroup(taskforce::TaskForce* taskForce, const std::vector<int32_t>& companyIDs,
                                   int32_t groupID) {
  for (auto& [ownerID, taskForces] : m_taskForces) {
    auto it = std::ranges::find_if(taskForces, [&](const auto& kept) { return kept.get() == taskForce; });
    if (it == taskForces.end()) continue;
    const bool whole = std::ranges::all_of(taskForce->m_companies, [&](int32_t id) {
      return std::ranges::count(companyIDs, id) > 0;
    });
    if (whole) {
      if (ownerID == groupID) return;
      std::unique_ptr<taskforce::TaskForce> moved = std::move(*it);
      taskForces.erase(it);
      if (taskForces.empty()) m_taskForces.erase(int32_t{ownerID});
      m_taskForces[groupID].push_back(std::move(moved));
      return;
    }
    std::unique_ptr<taskforce::TaskForce> part = taskForce->splitOff(companyIDs);
    std::erase_if(taskForce->m_companies, [&](int32_t id) { return std::ranges::count(companyIDs, id) > 0; });
    if (part) m_taskForces[groupID].push_back(std::move(part));
    return;
  }
}

}  // namespace logic
