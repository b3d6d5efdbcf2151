// The combat state's group formation: finding or making the group that holds exactly a selection
// of companies, moving their task forces along, and handing companies to another combatant. Every
// walk follows the ids given or ascending ids, so every client forms the same groups.
#include <algorithm>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/Combatant.h"
#include "logic/Combat/Company.h"
#include "logic/Core/Angles.h"
#include "engine/Math/FloatMath.h"
#include "logic/Orders/Group.h"
#include "logic/Orders/Layout.h"
#include "logic/Tactics/Tactics.h"

namespace logic {

namespace {

// Whether the company travels with its transport company, which then joins the selection.
bool TravelsWithTransport(const CombatState& state, const Company& company) {
  const uint32_t bits = company.m_companyState;
  if ((bits & Company::kStateTransported) != 0) return true;
  if ((bits & (Company::kStateLinked | Company::kStateLoading)) == (Company::kStateLinked | Company::kStateLoading))
    return true;
  if ((bits & 0x60u) != 0) return true;
  return state.GetCompany(company.m_transportCompany) != nullptr;
}

// The heading of a formation: the circular mean of its shapes' directions, so that headings either
// side of the half turn average near it instead of near 0. When the directions cancel out, the
// first shape's direction.
class HeadingMean {
 public:
  void Add(float direction) {
    if (m_count == 0) m_first = direction;
    m_sin += FloatSin(direction);
    m_cos += FloatCos(direction);
    ++m_count;
  }
  float Get() const {
    if (m_count == 0) return 0.0f;
    const float length = FloatSqrt(m_sin * m_sin + m_cos * m_cos);
    if (length < 1e-6f * static_cast<float>(m_count)) return m_first;
    return WrapAngle(FloatAtan2(m_sin, m_cos), kPi);
  }

 private:
  float m_sin = 0.0f;
  float m_cos = 0.0f;
  float m_first = 0.0f;
  int32_t m_count = 0;
};

}  // namespace

Group* CombatState::AddNewGroup() {
  const int32_t id = AddGroup(std::make_unique<Group>(), -1);
  return GetGroup(id);
}

int32_t CombatState::GetGroupForCompanies(std::vector<int32_t>& companyIDs) {
  const std::vector<int32_t> asked = std::move(companyIDs);
  std::vector<int32_t>& result = companyIDs;
  result.clear();
  for (int32_t id : asked) {
    const Company* company = GetCompany(id);
    if (company == nullptr) continue;
    if (TravelsWithTransport(*this, *company) && company->m_transportCompany != -1)
      result.push_back(company->m_transportCompany);
    result.push_back(id);
  }
  std::sort(result.begin(), result.end());
  result.erase(std::unique(result.begin(), result.end()), result.end());
  if (result.empty()) return -1;

  int32_t groupID = -1;
  bool oneGroup = true;
  for (int32_t id : result) {
    const Company* company = GetCompany(id);
    if (company == nullptr) continue;
    if (groupID == -1) {
      groupID = company->m_groupID;
    } else if (company->m_groupID != groupID) {
      oneGroup = false;
      break;
    }
  }
  const Group* group = oneGroup ? GetGroup(groupID) : nullptr;
  if (group != nullptr && group->m_companies.size() == result.size()) return groupID;
  return CreateGroupFromCompanies(result);
}

int32_t CombatState::CreateGroupFromCompanies(const std::vector<int32_t>& companyIDs) {
  Group* group = AddNewGroup();
  const int32_t groupID = group->m_groupID;
  RegroupTaskForces(companyIDs, groupID);

  Layout layout;
  float sumX = 0.0f;
  float sumY = 0.0f;
  HeadingMean heading;
  bool same = true;
  bool taken = false;
  int32_t takenGroupID = -1;
  Group* previous = nullptr;
  for (int32_t id : companyIDs) {
    const Company* company = GetCompany(id);
    if (company == nullptr) continue;
    const int32_t oldID = company->m_groupID;
    if (taken && takenGroupID != oldID) same = false;
    taken = true;
    takenGroupID = oldID;
    Group* old = GetGroup(oldID);
    if (old == nullptr) {
      // Not from a group: nothing to carry over, and no one group's orders fit the new one.
      same = false;
      previous = nullptr;
      group->addCompany(id);
      continue;
    }
    if (const Shape* shape = old->currentOrder()->getDestination().getShape(id)) {
      std::unique_ptr<Shape> copy = shape->clone();
      sumX += copy->getX();
      sumY += copy->getY();
      heading.Add(copy->getDirection());
      layout.setShape(id, std::move(copy));
    }
    old->removeCompany(id);
    group->addCompany(id);
    if (old->m_companies.empty()) {
      RemoveGroup(oldID);
      same = false;
      previous = nullptr;
    } else {
      previous = old;
    }
  }
  if (same && previous != nullptr) group->m_Orders.copyFrom(previous->m_Orders);

  if (!companyIDs.empty()) {
    const float share = 1.0f / static_cast<float>(companyIDs.size());
    sumX *= share;
    sumY *= share;
  }
  layout.transform(sumX, sumY, heading.Get(), false);
  group->currentOrder()->setLayout(layout, true);
  return groupID;
}

void CombatState::RegroupTaskForces(const std::vector<int32_t>& companyIDs, int32_t groupID) {
  // Per task force its companies, the task forces in the order they are first met, so that the
  // moves run in the same order on every client.
  std::vector<std::pair<taskforce::TaskForce*, std::vector<int32_t>>> collected;
  for (int32_t id : companyIDs) {
    taskforce::TaskForce* taskForce = m_tactics->findMovementTaskForce(id);
    if (taskForce == nullptr) continue;
    auto it = std::find_if(collected.begin(), collected.end(), [&](const auto& entry) { return entry.first == taskForce; });
    if (it == collected.end()) it = collected.insert(collected.end(), {taskForce, {}});
    it->second.push_back(id);
  }
  for (const auto& [taskForce, ids] : collected) m_tactics->moveTaskForceToGroup(taskForce, ids, groupID);
}

void CombatState::AddGroupOfCompanies(const std::vector<int32_t>& companyIDs, int32_t combatantID) {
  Combatant* target = GetCombatant(combatantID);
  if (target == nullptr || companyIDs.empty()) return;
  std::map<int32_t, std::vector<int32_t>> byGroup;
  for (int32_t id : companyIDs)
    if (const Company* company = GetCompany(id)) byGroup[company->m_groupID].push_back(id);

  for (const auto& [oldID, ids] : byGroup) {
    Group* old = GetGroup(oldID);
    Combatant* owner = old ? GetCombatant(old->getCombatantId()) : nullptr;
    if (owner == nullptr || owner->m_combatantID == target->m_combatantID) continue;
    Group* group = AddNewGroup();
    const int32_t groupID = group->m_groupID;
    RegroupTaskForces(ids, groupID);
    for (int32_t id : ids) {
      Company* company = GetCompany(id);
      if (company == nullptr || company->TestStateBits()) continue;
      Company* handed = company;
      if ((company->m_companyState & Company::kStateTransported) == 0 && company->m_transportCompany != -1)
        handed = GetCompany(company->m_transportCompany);
      if (handed != nullptr) ChangeCompanyCombatant(handed, owner, target, group);
    }
    if (group->m_companies.empty()) {
      // Nothing could be handed over: an empty group would only linger in the table.
      RemoveGroup(groupID);
      continue;
    }
    if (old->m_companies.empty()) {
      group->m_Orders.takeFrom(old->m_Orders);
      RemoveGroup(oldID);
    } else {
      group->m_Orders.copyFrom(old->m_Orders);
    }
  }
}

}  // namespace logic
