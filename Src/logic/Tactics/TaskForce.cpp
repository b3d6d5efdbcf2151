#include "logic/Tactics/TaskForce.h"

#include <algorithm>
#include <typeinfo>

namespace logic::taskforce {

bool TaskForce::isSameType(const TaskForce* other) const { return other != nullptr && typeid(*other) == typeid(*this); }

void TaskForce::AddCompany(int32_t companyID) {
  if (!hasCompany(companyID)) m_companies.push_back(companyID);
}

void TaskForce::RemoveCompany(int32_t companyID) {
  auto it = std::ranges::find(m_companies, companyID);
  if (it != m_companies.end()) m_companies.erase(it);
}

bool TaskForce::hasCompany(int32_t companyID) const { return std::ranges::find(m_companies, companyID) != m_companies.end(); }

}  // namespace logic::taskforce
