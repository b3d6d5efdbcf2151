#include "logic/Orders/Group.h"

#include <algorithm>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"
#include "logic/Game/LogicMessages.h"

namespace logic {

namespace {
constexpr int32_t kReplanNow = 2147483647;
}  // namespace

Group::Group() { appendOrder(std::make_unique<order::Default>()); }

void Group::appendOrder(std::unique_ptr<order::OrderBase> order) {
  if (!order) return;  // the queue never holds a missing order
  static const int32_t kOrderChange = RegisterLogicMessageName(u"CS::Group::OrderChange");
  const CombatState* state = GetCombatState();
  order->m_StartTime = state ? state->GetTime() : 0;
  m_Orders.append(std::move(order));
  m_LastUpdateTime = kReplanNow;
  PostLogicMessage(kOrderChange);
}

void Group::addCompany(int32_t companyID) {
  CombatState* state = GetCombatState();
  Company* company = state ? state->GetCompany(companyID) : nullptr;
  if (company == nullptr) return;
  if (Group* old = state->GetGroup(company->m_groupID)) {
    old->removeCompany(companyID);
    old->m_LastUpdateTime = kReplanNow;
  }
  m_companies.push_back(companyID);
  company->m_groupID = m_groupID;
  m_LastUpdateTime = kReplanNow;
}

void Group::removeCompany(int32_t companyID) {
  CombatState* state = GetCombatState();
  if (Company* company = state ? state->GetCompany(companyID) : nullptr) company->m_groupID = -1;
  auto it = std::find(m_companies.begin(), m_companies.end(), companyID);
  if (it != m_companies.end()) m_companies.erase(it);
}

int32_t Group::getCombatantId() const {
  if (m_companies.empty()) return -1;
  const CombatState* state = GetCombatState();
  const Company* company = state ? state->GetCompany(m_companies.front()) : nullptr;
  return company ? company->m_combatantID : -1;
}

namespace order {

void OrdersManager::Serialize(kv::Archive& ar) {
  ar.Member("m_Orders", m_Orders);
  if (!ar.IsLoading()) return;
  const size_t before = m_Orders.size();
  m_Orders.remove(nullptr);
  if (m_Orders.size() != before && !ar.Failed())
    ar.MarkFailed("OrdersManager::Serialize", "a stored order could not be created");
}

}  // namespace order

void Group::Serialize(kv::Archive& ar) {
  ar.Member("m_groupID", m_groupID)
      .Member("m_LastUpdateTime", m_LastUpdateTime)
      .Member("m_Orders", m_Orders)
      .Member("m_companies", m_companies);
  // Every group has a current order; a stored group without one cannot run.
  if (ar.IsLoading() && !ar.Failed() && m_Orders.size() == 0)
    ar.MarkFailed("Group::Serialize", "the stored group has no order");
}

}  // namespace logic
