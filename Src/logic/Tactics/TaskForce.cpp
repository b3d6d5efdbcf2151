/*
 * Keeps the companies and squads that carry out one group order, and ties each squad's life to the
 * battle's evaluation queue and squad ids. addSquad binds a squad, gives it an id, prepares it and
 * queues it; removeSquad takes all of that back, and both the destructor and RemoveCompany go
 * through it so that a squad's evaluation is withdrawn before the squad is deleted. Split instead
 * moves squads to a second task force without stopping them. m_squads can hold null entries, so
 * walks over it test an entry before using it.
 */
#include "logic/Tactics/TaskForce.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"
#include "logic/Combat/EvaluationQueue.h"
#include "logic/Orders/Group.h"
#include "logic/Tactics/Tactics.h"
#include "logic/Units/Unit.h"
#include "zorez/Archive/ArchiveItems.h"
#include "zorez/Log/kvLog.h"

namespace logic::taskforce {

namespace {

constexpr int32_t kSquadKind = 2;

// Queues the squad's evaluation for the next millisecond.
void ScheduleSquad(CombatState& state, squad::SquadBase& squad) {
  // The queue entry is known by kind and squad id, and removeSquad rebuilds the same key to
  // withdraw it: squad 5 has (2 << 16) + 5 = 131077. The squad's id must therefore be set before
  // this runs.
  auto repeater = std::make_unique<eval::Repeater<squad::SquadBase>>(&squad);
  repeater->Init(-1, kSquadKind, squad.m_ID);
  state.m_evaluationQueue->Add(std::move(repeater));
}

// The class name as registered, without its namespace ("Movement").
std::string_view BareClassName(const TaskForce& taskForce) {
  // "class logic::taskforce::Movement" is cut after its last "::" and gives "Movement". A class
  // without a factory record falls back to the base's kTypeName and gives "TaskForce".
  const auto* record = kv::PatternFactory<TaskForce>::getInstance().GetFactoryInfoOf(&taskForce);
  std::string_view name = record ? record->GetTypeName() : TaskForce::kTypeName;
  if (const size_t cut = name.rfind("::"); cut != std::string_view::npos) name.remove_prefix(cut + 2);
  return name;
}

}  // namespace

TaskForce::~TaskForce() {
  // Inside this destructor the virtual call reaches TaskForce::removeSquad, not an override,
  // because the derived part is already gone. Each pass takes at least the front entry away, so
  // the loop ends.
  while (!m_squads.empty()) {
    squad::SquadBase* first = m_squads.front().get();
    removeSquad(first);
    // A null entry (a squad lost by a failed load) is dropped here, since removeSquad skips it.
    if (!m_squads.empty() && m_squads.front().get() == first) m_squads.erase(m_squads.begin());
  }
}

void TaskForce::BindBattle(CombatState* battle) {
  m_battle = battle;
  for (const auto& squad : m_squads)
    if (squad) squad->BindBattle(battle);
}

void TaskForce::Serialize(kv::Archive& ar) {
  ar.Member("m_taskForceID", m_taskForceID)
      .Member("m_OrderStartTime", m_OrderStartTime)
      .Member("m_squads", m_squads)
      .Member("m_companies", m_companies);
}

// The null test comes first because typeid of a dereferenced null pointer throws. A derived class
// does not match its base: Attack and AttackOnce are different types here.
bool TaskForce::isSameType(const TaskForce* other) const { return other != nullptr && typeid(*other) == typeid(*this); }

// Equal size plus containment means equal sets only because AddCompany keeps each id once. Order
// does not matter: {3, 7} matches {7, 3}.
bool TaskForce::HasSameCompanies(const TaskForce& other) const {
  return other.m_companies.size() == m_companies.size() &&
         std::ranges::all_of(other.m_companies, [this](int32_t id) { return hasCompany(id); });
}

void TaskForce::AddCompany(int32_t companyID) {
  if (!hasCompany(companyID)) m_companies.push_back(companyID);
}

void TaskForce::RemoveCompany(int32_t companyID) {
  if (auto it = std::ranges::find(m_companies, companyID); it != m_companies.end()) m_companies.erase(it);
  // removeSquad changes the list, so the company's squads are collected first.
  std::vector<squad::SquadBase*> ofCompany;
  for (const auto& squad : m_squads)
    if (squad && squad->m_companyID == companyID) ofCompany.push_back(squad.get());
  for (squad::SquadBase* squad : ofCompany) removeSquad(squad);
}

bool TaskForce::IsReplaceableBy(const TaskForce*) const { return true; }

void TaskForce::TakeOver(TaskForce*) {}

// The result is default-constructed by CreateEmpty, so it starts without a task force id or start
// time. It is bound to this battle before it receives squads that already run there.
std::unique_ptr<TaskForce> TaskForce::Split(const std::vector<int32_t>& companyIDs) {
  std::unique_ptr<TaskForce> result = CreateEmpty();
  result->BindBattle(m_battle);
  auto listed = [&companyIDs](const std::unique_ptr<squad::SquadBase>& squad) {
    return squad && std::ranges::find(companyIDs, squad->m_companyID) != companyIDs.end();
  };
  // Two-ended partition: the squads of listed companies come first (their order may change).
  size_t front = 0;
  size_t back = m_squads.size();
  // With squads of companies 5, 7, 5, 8 and only 5 listed, front stops at index 1 and back at 3;
  // the swap gives 5, 5, 7, 8 and front ends at 2, the number of squads to move. Null entries
  // count as not listed and stay here.
  for (;;) {
    while (front < back && listed(m_squads[front])) ++front;
    while (front < back && !listed(m_squads[back - 1])) --back;
    if (front >= back) break;
    std::swap(m_squads[front], m_squads[back - 1]);
    ++front;
    --back;
  }
  // The squads move with their ids and evaluations: an evaluation names the squad, not its owner.
  for (size_t i = 0; i < front; ++i) result->m_squads.push_back(std::move(m_squads[i]));
  m_squads.erase(m_squads.begin(), m_squads.begin() + static_cast<std::ptrdiff_t>(front));
  // This must follow the move: RemoveCompany stops and deletes the company's squads it still finds
  // in m_squads. Every listed id goes to the result, even one that was not carried here.
  for (int32_t id : companyIDs) {
    RemoveCompany(id);
    result->AddCompany(id);
  }
  return result;
}

// Replaces what out held, for example with "Movement(12)", a line break and "Companies: 3 7 ",
// trailing space included.
kv::kvString& TaskForce::GetDebugName(kv::kvString& out) const {
  std::string text(BareClassName(*this));
  text += "(" + std::to_string(m_taskForceID) + ")\nCompanies: ";
  for (int32_t id : m_companies) text += std::to_string(id) + " ";
  out = kv::kvString(text.begin(), text.end());
  return out;
}

// The evaluation and the id are given back while the squad still exists, since both calls read its
// m_ID. Without a battle the squad is still stopped and deleted.
void TaskForce::removeSquad(squad::SquadBase* squad) {
  auto it = std::ranges::find_if(m_squads, [squad](const auto& held) { return held.get() == squad; });
  if (squad == nullptr || it == m_squads.end()) return;
  squad->Stop();
  if (CombatState* state = GetCombatState()) {
    state->m_evaluationQueue->RemoveObject(Evaluation::MakeTypeId(kSquadKind, squad->m_ID));
    if (state->m_tactics) state->m_tactics->releaseSquadId(squad->m_ID);
  }
  // The squad is deleted here, so pointers to it obtained from findSquad or getSquadsOfCompany end
  // with this line.
  std::erase_if(m_squads, [squad](const auto& held) { return held.get() == squad; });
}

// Callers must go on with the returned pointer, since the squad passed in may be deleted on
// return. That also happens on the error path, which returns null.
squad::SquadBase* TaskForce::addSquad(std::unique_ptr<squad::SquadBase> squad) {
  CombatState* state = GetCombatState();
  if (squad == nullptr || state == nullptr || state->m_tactics == nullptr) {
    kv::kvLog::ErrorA("%s - no squad or no battle", "TaskForce::addSquad");
    return nullptr;
  }
  squad->BindBattle(state);
  for (const auto& held : m_squads) {
    if (held && held->IsSameSquadAs(squad.get())) {
      ScheduleSquad(*state, *held);
      return held.get();
    }
  }
  // The raw pointer stays valid when the vector grows, because only the owning pointers move. The
  // id comes before Prepare and scheduling.
  squad::SquadBase* added = m_squads.emplace_back(std::move(squad)).get();
  added->m_ID = state->m_tactics->newSquadId();
  added->Prepare();
  ScheduleSquad(*state, *added);
  return added;
}

bool TaskForce::hasCompany(int32_t companyID) const { return std::ranges::find(m_companies, companyID) != m_companies.end(); }

Group* TaskForce::findGroup() const {
  const CombatState* state = GetCombatState();
  if (state == nullptr) return nullptr;
  for (int32_t id : m_companies)
    if (const Company* company = state->GetCompany(id)) return state->GetGroup(company->m_groupID);
  return nullptr;
}

squad::SquadBase* TaskForce::findSquad(int32_t companyID, int32_t kind) const {
  for (const auto& squad : m_squads)
    if (squad && squad->GetKind() == kind && squad->m_companyID == companyID) return squad.get();
  return nullptr;
}

// Membership is judged by the first unit's current company, whereas findSquad and RemoveCompany go
// by the squad's m_companyID. Squads without units are left out, and out is not cleared first.
void TaskForce::getSquadsOfCompany(int32_t companyID, std::vector<squad::SquadBase*>& out) const {
  const CombatState* state = GetCombatState();
  if (state == nullptr) return;
  for (const auto& squad : m_squads) {
    if (!squad || squad->m_units.empty()) continue;
    const Unit* first = state->GetUnit(squad->m_units.front());
    if (first != nullptr && first->m_companyID == companyID) out.push_back(squad.get());
  }
}

void TaskForce::setUnitState(Unit* unit, StateChooser stateOf, int32_t value) {
  CombatState* state = GetCombatState();
  if (unit == nullptr || state == nullptr) return;
  state->SetUnitState(unit->m_unitID, stateOf(unit->getPrototype(), true), value);
}

void TaskForce::forEachCompanyUnitSetState(const Company& company, StateChooser stateOf, int32_t value) {
  CombatState* state = GetCombatState();
  if (state == nullptr) return;
  for (int32_t id : company.m_units)
    if (Unit* unit = state->GetUnit(id)) state->SetUnitState(id, stateOf(unit->getPrototype(), true), value);
}

}  // namespace logic::taskforce
