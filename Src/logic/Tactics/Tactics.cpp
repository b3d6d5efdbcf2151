#include "logic/Tactics/Tactics.h"

#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"

namespace logic {

void Tactics::forgetCompany(int32_t companyID) {
  CombatState* state = GetCombatState();
  const Company* company = state ? state->GetCompany(companyID) : nullptr;
  if (company == nullptr) return;
  // The task forces hold no companies yet: nothing of the group's plan names it.
}

void Tactics::forgetGroup(int32_t groupID) { m_taskForces.erase(groupID); }

void Tactics::DestroyTaskForces() { m_taskForces.clear(); }

void Tactics::AddTaskForce(int32_t groupID, std::unique_ptr<taskforce::TaskForce> taskForce) {
  m_taskForces[groupID].push_back(std::move(taskForce));
}

size_t Tactics::CountTaskForces(int32_t groupID) const {
  auto it = m_taskForces.find(groupID);
  return it == m_taskForces.end() ? 0 : it->second.size();
}

}  // namespace logic
