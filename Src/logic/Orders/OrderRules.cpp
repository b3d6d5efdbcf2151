/*
 * Decides which task force carries out a group's current order for each of its companies.
 * Processor holds rules sorted by falling priority and asks them in turn until one delivers a task
 * force. PlanGroup does this company by company, stores the results in a GroupTaskForcePlan and
 * then merges those of the same type. The plan owns the task forces in a table of slots and maps
 * company ids to slot numbers. A freed slot therefore stays in the table as null, because removing
 * it would shift the numbers the map relies on.
 */
#include "logic/Orders/OrderRules.h"

#include <algorithm>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"
#include "logic/Orders/Group.h"
#include "logic/Orders/OrderBase.h"

namespace logic::rule {

// GroupTaskForcePlan ---------------------------------------------------------------------------

void GroupTaskForcePlan::Clear() {
  // Both containers are emptied together, since a slot number left in the map would point past the
  // empty table.
  m_table.clear();
  m_companyIndex.clear();
}

int32_t GroupTaskForcePlan::indexOf(const taskforce::TaskForce* taskForce) const {
  // Freed slots hold null, so without this test a null argument would match one of them.
  if (taskForce == nullptr) return -1;
  for (size_t i = 0; i < m_table.size(); ++i)
    if (m_table[i].get() == taskForce) return static_cast<int32_t>(i);
  return -1;
}

int32_t GroupTaskForcePlan::put(std::unique_ptr<taskforce::TaskForce> taskForce) {
  // The first free slot is reused before the table grows: with [A, null, C] a new task force lands
  // in slot 1, and with [A, B] it is appended as slot 2.
  auto free = std::ranges::find_if(m_table, [](const auto& entry) { return entry == nullptr; });
  if (free != m_table.end()) {
    *free = std::move(taskForce);
    return static_cast<int32_t>(free - m_table.begin());
  }
  m_table.push_back(std::move(taskForce));
  return static_cast<int32_t>(m_table.size()) - 1;
}

void GroupTaskForcePlan::dropWhenEmpty(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= m_table.size() || !m_table[index]) return;
  // Resetting destroys the task force but keeps its slot, so the other slot numbers stay right.
  if (m_table[index]->m_companies.empty()) m_table[index].reset();
}

void GroupTaskForcePlan::Assign(int32_t companyID, std::unique_ptr<taskforce::TaskForce> taskForce) {
  // A null task force leaves an earlier assignment of the company untouched.
  if (!taskForce) return;
  auto mapped = m_companyIndex.find(companyID);
  // The company leaves its previous task force first, so it never belongs to two. If it was the
  // last member, that slot is freed, and put may hand out the same number again below.
  if (mapped != m_companyIndex.end()) {
    const int32_t previous = mapped->second;
    m_companyIndex.erase(mapped);
    if (m_table[previous]) m_table[previous]->RemoveCompany(companyID);
    dropWhenEmpty(previous);
  }
  taskForce->AddCompany(companyID);
  m_companyIndex[companyID] = put(std::move(taskForce));
}

// Compares each pair of mapped companies, and the one met first in the map keeps its task force.
// If companies 1, 2 and 3 are met in that order with slots 0, 1 and 2, and slots 0 and 2 have the
// same type, company 3 moves to slot 0 and slot 2 is freed.
void GroupTaskForcePlan::MergeSameType() {
  for (auto a = m_companyIndex.begin(); a != m_companyIndex.end(); ++a) {
    for (auto b = std::next(a); b != m_companyIndex.end(); ++b) {
      // Companies that already share a task force are passed over; otherwise one would be removed
      // from it and added again.
      if (a->second == b->second) continue;
      taskforce::TaskForce* target = m_table[a->second].get();
      taskforce::TaskForce* source = m_table[b->second].get();
      if (!target->isSameType(source)) continue;
      // The old slot number is saved before the entry is redirected, as it is needed to free the
      // slot. The slot survives while other companies remain in it, and those are moved when the
      // inner loop reaches them.
      const int32_t old = b->second;
      source->RemoveCompany(b->first);
      target->AddCompany(b->first);
      b->second = a->second;
      dropWhenEmpty(old);
    }
  }
}

taskforce::TaskForce* GroupTaskForcePlan::FindTaskForce(int32_t companyID) const {
  auto it = m_companyIndex.find(companyID);
  return it == m_companyIndex.end() ? nullptr : m_table[it->second].get();
}

void GroupTaskForcePlan::DropTaskForce(taskforce::TaskForce* taskForce) {
  const int32_t index = indexOf(taskForce);
  if (index < 0) return;
  // All companies mapped to the slot lose their entry before it is reset, so no lookup can end at
  // the null slot. The task force is destroyed here, and the caller's pointer is invalid
  // afterwards.
  std::erase_if(m_companyIndex, [index](const auto& entry) { return entry.second == index; });
  m_table[index].reset();
}

bool GroupTaskForcePlan::IsEmpty() const {
  // The table's size says nothing here, because freed slots remain in it as null.
  return std::ranges::none_of(m_table, [](const auto& entry) { return entry != nullptr; });
}

// Hands the task force in the lowest used slot to the caller, who then owns it, and forgets its
// companies. Moving out leaves the slot null, so repeated calls drain the plan until one returns
// null.
std::unique_ptr<taskforce::TaskForce> GroupTaskForcePlan::TakeFirst() {
  auto first = std::ranges::find_if(m_table, [](const auto& entry) { return entry != nullptr; });
  if (first == m_table.end()) return nullptr;
  const int32_t index = static_cast<int32_t>(first - m_table.begin());
  std::erase_if(m_companyIndex, [index](const auto& entry) { return entry.second == index; });
  return std::move(*first);
}

std::vector<int32_t> GroupTaskForcePlan::GetCompanies() const {
  std::vector<int32_t> ids;
  for (const auto& [companyID, index] : m_companyIndex) ids.push_back(companyID);
  return ids;
}

// Processor ------------------------------------------------------------------------------------

Processor::Processor() {
  // The order of these calls matters only between equal priorities. The 0.9 rules are asked first,
  // beginning with TYPE_PARASHUTE_rule, then those at 0.8, 0.7, 0.6 and 0.5. Dummy_rule is added
  // first but asked last, because it alone has 0.
  AddRule<Dummy_rule>(0.0f);
  AddRule<TYPE_NEUTRAL_rule>(0.5f);
  AddRule<TYPE_CANCELACTIVITY_rule>(0.5f);
  AddRule<TYPE_AIRSTRIKE_rule>(0.5f);
  AddRule<TYPE_ANTIAIRCRAFT_rule>(0.5f);
  AddRule<TYPE_ROTATE_rule>(0.5f);
  AddRule<TYPE_IDLE_rule>(0.5f);
  AddRule<TYPE_FIREPOINTSUPPORT_rule>(0.5f);
  AddRule<TYPE_PARASHUTE_rule>(0.9f);
  AddRule<FortificationOccupy_rule>(0.6f);
  AddRule<FortificationLeave_rule>(0.9f);
  AddRule<AttackGround_rule>(0.5f);
  AddRule<Movement_rule>(0.5f);
  AddRule<AntiAircraft_rule>(0.5f);
  AddRule<Attack_rule>(0.5f);
  AddRule<TransportLoad_rule>(0.8f);
  AddRule<Inside_transport_rule>(0.6f);
  AddRule<TransportUnload_rule>(0.7f);
  AddRule<TYPE_PARASHUTEDELIVERYFIRSTSTAGE_rule>(0.9f);
  AddRule<TYPE_PARASHUTEDELIVERYSECONDSTAGE_rule>(0.9f);
}

Processor::~Processor() = default;

void Processor::AddRule(std::unique_ptr<Rule> rule, float priority) {
  if (!rule) return;
  // Clamped into [0, 1]; a priority that is not a number counts as the lowest.
  priority = priority > 0.0f ? std::min(priority, 1.0f) : 0.0f;
  // The entry is appended before sorting, so it ends up behind the rules of equal priority already
  // present.
  m_rules.push_back(Entry{std::move(rule), priority});
  // std::list::sort is a stable merge sort: equal priorities keep their insertion order.
  m_rules.sort([](const Entry& a, const Entry& b) { return a.priority > b.priority; });
}

std::unique_ptr<taskforce::TaskForce> Processor::CreateTaskForce(CombatState& state, const Company* company,
                                                                 order::OrderBase* order) const {
  std::unique_ptr<taskforce::TaskForce> taskForce;
  for (const Entry& entry : m_rules) {
    if (!entry.rule->IsApplicable(state, company, order)) continue;
    // An applicable rule may still return null; the search then goes on with the next rule instead
    // of ending.
    if ((taskForce = entry.rule->CreateTaskForce(state, company, order))) break;
  }
  // The default rule always delivers; this one serves a list whose own copy declined.
  static const Dummy_rule fallback;
  if (!taskForce) taskForce = fallback.CreateTaskForce(state, company, order);
  if (taskForce) taskForce->BindBattle(&state);
  return taskForce;
}

void Processor::PlanGroup(GroupTaskForcePlan& plan) const {
  Group* group = plan.GetGroup();
  if (group == nullptr) return;
  // The plan is cleared before the battle is looked up, so without a current battle it ends up
  // empty rather than keeping old task forces.
  plan.Clear();
  if (CombatState* state = GetCurrentCombatState()) PlanGroup(*state, plan);
}

void Processor::PlanGroup(CombatState& battle, GroupTaskForcePlan& plan) const {
  Group* group = plan.GetGroup();
  if (group == nullptr) return;
  plan.Clear();
  order::OrderBase* order = group->currentOrder();
  for (int32_t companyID : group->m_companies) {
    const Company* company = battle.GetCompany(companyID);
    if (company == nullptr) continue;
    // Each company first gets a task force of its own; sharing arises only in the merge after the
    // loop, which needs all of them in place.
    plan.Assign(companyID, CreateTaskForce(battle, company, order));
  }
  plan.MergeSameType();
}

// Lists the rules in the order they are asked. The pointers are borrowed: the processor keeps
// ownership, so they must not outlive it.
std::vector<std::pair<const Rule*, float>> Processor::GetRules() const {
  std::vector<std::pair<const Rule*, float>> rules;
  for (const Entry& entry : m_rules) rules.emplace_back(entry.rule.get(), entry.priority);
  return rules;
}

}  // namespace logic::rule
