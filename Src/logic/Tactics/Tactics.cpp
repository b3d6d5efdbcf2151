/*
 * Runs the periodic pass over a battle's groups and keeps the books on their task forces. A pass
 * first initialises new orders, then plans each due group into a temporary plan, matches that plan
 * against the running task forces and installs what is left of it. Creation and removal go through
 * registerTaskForce and unregisterTaskForce, which keep the owning list and the evaluation queue
 * in step; only loading and removeAllTaskForces empty the lists directly. Calls into orders and
 * task forces can change groups and lists, so the walks hold ids or indexes and look the object up
 * again after such calls.
 */
#include "logic/Tactics/Tactics.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"
#include "logic/Combat/EvaluationQueue.h"
#include "logic/Combat/TFRepeater.h"
#include "logic/Orders/Group.h"
#include "logic/Orders/OrderBase.h"
#include "zorez/Archive/ArchiveItems.h"
#include "zorez/Archive/kvMapVectorArchive.h"
#include "zorez/Log/kvLog.h"

namespace logic {

namespace {

// The name is registered on the first call; later calls return the stored id.
int32_t CompanyCreateMessage() {
  static const int32_t id = RegisterLogicMessageName(u"CS::Company::Create");
  return id;
}

// The groups' ids in ascending order: the table's next used id after the given one.
int32_t NextGroupId(const CombatState& state, int32_t after) { return state.m_groups.Next(after); }

}  // namespace

Tactics::Tactics(CombatState& battle) : m_pRuleProcessor(std::make_unique<rule::Processor>()), m_battle(&battle) {
  // Without a queue no periodic run is set up here, and the layer is then driven by the message
  // alone.
  if (battle.m_evaluationQueue) {
    auto repeater = std::make_unique<eval::Repeater<Tactics>>(this);
    repeater->Init(-1, 5, -1);
    battle.m_evaluationQueue->Add(std::move(repeater));
  }
  SubscribeTo(CompanyCreateMessage());
}

Tactics::~Tactics() = default;

void Tactics::OnMessage(int32_t) { step(*m_battle); }

// The queued repeaters were built on plain pointers to the task forces, so each evaluation is
// removed before its task force is deleted. The members are written and read in the order of the
// chain, which is therefore part of the saved format.
void Tactics::Serialize(kv::Archive& ar) {
  // Held task forces release their squads' ids as they go, so they go before the tables load.
  if (ar.IsLoading()) {
    CombatState* state = GetCombatState();
    for (auto& [groupID, list] : m_groupTaskForces) {
      for (const auto& taskForce : list)
        if (state != nullptr)
          state->m_evaluationQueue->RemoveObject(Evaluation::MakeTypeId(kTaskForceKind, taskForce->m_taskForceID));
      list.clear();
    }
    m_groupTaskForces.clear();
  }
  ar.Member("m_squadsRegistered", m_squadsRegistered)
      .Member("m_groupTaskForces", m_groupTaskForces)
      .Member("m_TaskForcesRegistered", m_TaskForcesRegistered)
      .Member("*m_pRuleProcessor", *m_pRuleProcessor);
  // The battle pointer is not part of the archive, so loaded task forces get it here.
  if (ar.IsLoading())
    for (auto& [groupID, list] : m_groupTaskForces)
      for (const auto& taskForce : list)
        if (taskForce) taskForce->BindBattle(m_battle);
}

// The subtraction is done unsigned because it may wrap, which signed arithmetic must not. With now
// 10000 a stamp of 6500 gives 3500 and is due, 6501 gives 3499 and is not; the stamp 2147483647
// gives -2147473647 and is due through the negative side.
bool Tactics::IsDue(const Group& group, int32_t now) {
  // The 32-bit difference, so that the reset stamp 2147483647 is always far away.
  const auto difference = static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(group.m_LastUpdateTime));
  return difference <= -kReplanInterval || difference >= kReplanInterval;
}

void Tactics::step(CombatState& state) {
  bool repeat = true;
  while (repeat) {
    const int32_t now = state.GetTime();
    repeat = false;
    initializeOrders(state, now);
    // The walk continues from the id rather than from a pointer, since re-planning or finishing
    // may remove the group just handled. The time is read once per pass, so all groups of a pass
    // are judged against the same moment.
    for (int32_t id = NextGroupId(state, -1); id != -1; id = NextGroupId(state, id)) {
      Group* group = state.GetGroup(id);
      if (group == nullptr || !IsDue(*group, now)) continue;
      replanGroup(state, *group);
      if (finishOrderIfComplete(state, id, now))
        repeat = true;  // the finish reset the group's stamp: it is due in the next pass
      else if (Group* still = state.GetGroup(id))
        still->touch();
    }
  }
}

void Tactics::initializeOrders(CombatState& state, int32_t now) {
  int32_t id = NextGroupId(state, -1);
  while (id != -1) {
    const Group* group = state.GetGroup(id);
    const order::OrderBase* current = group ? group->currentOrder() : nullptr;
    if (current == nullptr || current->m_initialized || !IsDue(*group, now)) {
      id = NextGroupId(state, id);
      continue;
    }
    // The stored order is read-only here and stays in the group while the hook runs; the
    // initialised clone replaces it only afterwards. The pointer to the current order is not used
    // again after the hook, which may have changed the group's orders.
    std::unique_ptr<order::OrderBase> clone = current->clone();
    const int32_t result = clone->initialize(id);
    // The hook may have removed the group; the clone then goes with it.
    if (Group* still = state.GetGroup(id)) still->m_Orders.replaceCurrent(std::move(clone));
    // A result of 1 starts the walk again at the first group, so that groups with lower ids,
    // already passed, are looked at once more. Groups whose order is initialised by then are
    // skipped.
    id = result == 1 ? NextGroupId(state, -1) : NextGroupId(state, id);
  }
}

// The three steps depend on their order. Splitting comes first because keepTaskForces asks the
// plan only about a task force's first company; after the split the other companies share that
// company's candidate, if it has one. Installing comes last because it takes everything still in
// the plan.
void Tactics::replanGroup(CombatState& state, Group& group) {
  rule::GroupTaskForcePlan plan(&group);
  m_pRuleProcessor->PlanGroup(state, plan);
  const int32_t groupID = group.m_groupID;
  splitTaskForces(groupID, plan);
  keepTaskForces(groupID, plan);
  installTaskForces(state, groupID, plan);
}

// The first candidate found stays with the task force, and companies with a different one are
// parted off. With companies 1, 2, 3 planned into A, A, B the task force keeps 1 and 2, and 3 goes
// into a new part. The part is registered without a start, so its companies' states are not reset.
void Tactics::splitTaskForces(int32_t groupID, rule::GroupTaskForcePlan& plan) {
  int32_t cursor = 0;
  while (taskforce::TaskForce* taskForce = nextTaskForceOfGroup(groupID, cursor)) {
    const taskforce::TaskForce* first = nullptr;
    std::vector<int32_t> elsewhere;
    for (int32_t companyID : taskForce->m_companies) {
      const taskforce::TaskForce* candidate = plan.FindTaskForce(companyID);
      if (first == nullptr)
        first = candidate;
      else if (candidate != first)
        elsewhere.push_back(companyID);
    }
    // The part is appended to the group's list and visited later in this walk, so a task force
    // parted into three candidates ends as three.
    if (!elsewhere.empty()) registerTaskForce(groupID, taskForce->Split(elsewhere), false);
  }
}

// A candidate dropped here leaves the running task force in place. That happens when the running
// one refuses the replacement, or when the candidate has the same type and the same companies and
// would only restart the work. Reading the first company is valid because nextTaskForceOfGroup
// returns no task force without companies.
void Tactics::keepTaskForces(int32_t groupID, rule::GroupTaskForcePlan& plan) {
  int32_t cursor = 0;
  while (const taskforce::TaskForce* taskForce = nextTaskForceOfGroup(groupID, cursor)) {
    taskforce::TaskForce* candidate = plan.FindTaskForce(taskForce->m_companies.front());
    if (candidate == nullptr) continue;
    if (!taskForce->IsReplaceableBy(candidate) ||
        (candidate->isSameType(taskForce) && candidate->HasSameCompanies(*taskForce)))
      plan.DropTaskForce(candidate);
  }
}

void Tactics::installTaskForces(CombatState& state, int32_t groupID, rule::GroupTaskForcePlan& plan) {
  while (!plan.IsEmpty()) {
    std::unique_ptr<taskforce::TaskForce> candidate = plan.TakeFirst();
    if (candidate == nullptr) break;
    const Group* group = state.GetGroup(groupID);
    const order::OrderBase* current = group ? group->currentOrder() : nullptr;
    if (current != nullptr) candidate->m_OrderStartTime = current->m_StartTime;
    // The loop walks a copy of the ids, so it does not depend on what TakeOver does to the
    // candidate's own list.
    const std::vector<int32_t> companies = candidate->m_companies;
    for (int32_t companyID : companies) {
      taskforce::TaskForce* old = findMovementTaskForce(companyID);
      if (old == nullptr) continue;
      // TakeOver has to come before the removal, which may delete the old task force. If two
      // companies shared it, the second no longer finds it once it is deleted.
      candidate->TakeOver(old);
      // Only a task force this group's list held is deleted (the unregistered one goes here).
      unregisterTaskForce(groupID, old, true);
    }
    // Registered only now, so that the searches above cannot find the candidate itself, and so
    // that it starts after the old ones have stopped.
    registerTaskForce(groupID, std::move(candidate), true);
  }
}

bool Tactics::finishOrderIfComplete(CombatState& state, int32_t groupID, int32_t now) {
  const Group* group = state.GetGroup(groupID);
  const order::OrderBase* current = group ? group->currentOrder() : nullptr;
  if (current == nullptr) return false;
  if (group->m_Orders.size() <= 1 && current->getTypeId() == 0) return false;  // only its Default
  // The comparison is strict: an order started at 1000 is still left alone at 1700 and can finish
  // from 1701 on. The 64-bit subtraction cannot overflow.
  if (int64_t{current->m_StartTime} >= int64_t{now} - kMinOrderAge) return false;
  int32_t cursor = 0;
  while (taskforce::TaskForce* taskForce = nextTaskForceOfGroup(groupID, cursor)) taskForce->UpdateOrderCompletion();
  // Updating the completion may change the group or its orders, so both are fetched again.
  Group* after = state.GetGroup(groupID);
  current = after ? after->currentOrder() : nullptr;
  if (current == nullptr) return false;
  // One incomplete company keeps the order running; a group without companies counts as complete.
  for (int32_t companyID : after->m_companies)
    if (!current->isCompanyComplete(companyID)) return false;
  after->finishCurrentOrder();
  return true;
}

// The id is set before the repeater is made, because the evaluation key is built from it. The
// returned pointer stays valid when the list grows, since the list holds owning pointers and not
// the task forces themselves.
taskforce::TaskForce* Tactics::registerTaskForce(int32_t groupID, std::unique_ptr<taskforce::TaskForce> taskForce,
                                                 bool start) {
  if (taskForce == nullptr) return nullptr;
  const int32_t id = newTaskForceId();
  if (id < 0) {
    kv::kvLog::ErrorA("%s - no free task-force id for group %d", "Tactics::registerTaskForce", groupID);
    return nullptr;
  }
  taskforce::TaskForce* registered = m_groupTaskForces[groupID].emplace_back(std::move(taskForce)).get();
  registered->m_taskForceID = id;
  registered->BindBattle(m_battle);
  CombatState* state = GetCombatState();
  if (start) {
    registered->Start();
    for (int32_t companyID : registered->m_companies)
      if (Company* company = state ? state->GetCompany(companyID) : nullptr) company->ChangeState(0, Company::kStateInitial);
  }
  if (state != nullptr) {
    auto repeater = std::make_unique<TFRepeater>(registered);
    repeater->Init(-1, Evaluation::MakeTypeId(kTaskForceKind, id));
    state->m_evaluationQueue->Add(std::move(repeater));
  }
  return registered;
}

// The evaluation goes first, so that no queued repeater is left pointing at a task force the
// caller may delete. The list is looked up only after Stop, which could have changed it. The id
// stays marked as used in m_TaskForcesRegistered.
std::unique_ptr<taskforce::TaskForce> Tactics::unregisterTaskForce(int32_t groupID, taskforce::TaskForce* taskForce,
                                                                   bool stop) {
  if (taskForce == nullptr) return nullptr;
  if (CombatState* state = GetCombatState())
    state->m_evaluationQueue->RemoveObject(Evaluation::MakeTypeId(kTaskForceKind, taskForce->m_taskForceID));
  if (stop) taskForce->Stop();
  auto entry = m_groupTaskForces.find(groupID);
  if (entry == m_groupTaskForces.end()) return nullptr;
  TaskForceList& list = entry->second;
  auto it = std::ranges::find_if(list, [taskForce](const auto& held) { return held.get() == taskForce; });
  if (it == list.end()) return nullptr;
  std::unique_ptr<taskforce::TaskForce> owned = std::move(*it);
  list.erase(it);
  return owned;
}

// The limit protects the layer's own key: id 65535 would give (4 << 16) + 65535 = 327679, the same
// as (5 << 16) - 1. The highest id given is thus 65534. Once the table is full, the ids really
// held are collected from the lists and the lowest gap is taken.
int32_t Tactics::newTaskForceId() {
  // Below the limit the table's smallest free index is a fresh id.
  if (m_TaskForcesRegistered.Count() < kTaskForceIdLimit) return m_TaskForcesRegistered.Insert(true);
  std::vector<bool> held(kTaskForceIdLimit, false);
  for (const auto& [groupID, list] : m_groupTaskForces)
    for (const auto& taskForce : list)
      if (taskForce->m_taskForceID >= 0 && taskForce->m_taskForceID < kTaskForceIdLimit)
        held[static_cast<size_t>(taskForce->m_taskForceID)] = true;
  const auto free = std::ranges::find(held, false);
  if (free == held.end()) return -1;
  const auto id = static_cast<int32_t>(free - held.begin());
  m_TaskForcesRegistered.InsertAt(id, true);
  return id;
}

taskforce::TaskForce* Tactics::nextTaskForceOfGroup(int32_t groupID, int32_t& cursor) {
  for (;;) {
    auto entry = m_groupTaskForces.find(groupID);
    if (entry == m_groupTaskForces.end()) return nullptr;
    const int32_t at = cursor++;
    if (at < 0 || static_cast<size_t>(at) >= entry->second.size()) return nullptr;
    taskforce::TaskForce* taskForce = entry->second[static_cast<size_t>(at)].get();
    if (!taskForce->m_companies.empty()) return taskForce;
    // Removal shifts the later entries down by one, so the cursor steps back to the same index. In
    // a list of A, an empty one and B, index 1 is removed and then read again, giving B.
    unregisterTaskForce(groupID, taskForce, true);  // deleted as the answer goes
    --cursor;
  }
}

taskforce::TaskForce* Tactics::findMovementTaskForce(int32_t companyID) const {
  const CombatState* state = GetCombatState();
  const Company* company = state ? state->GetCompany(companyID) : nullptr;
  if (company == nullptr) return nullptr;
  auto entry = m_groupTaskForces.find(company->m_groupID);
  if (entry == m_groupTaskForces.end()) return nullptr;
  // If several task forces carry the company, the one registered first is returned.
  for (const auto& taskForce : entry->second)
    if (taskForce->hasCompany(companyID)) return taskForce.get();
  return nullptr;
}

int32_t Tactics::newSquadId() { return m_squadsRegistered.Insert(true); }

void Tactics::releaseSquadId(int32_t squadID) { m_squadsRegistered.Release(squadID); }

void Tactics::onCompanyRemoved(int32_t companyID) {
  const CombatState* state = GetCombatState();
  const Company* company = state ? state->GetCompany(companyID) : nullptr;
  if (company == nullptr) return;
  auto entry = m_groupTaskForces.find(company->m_groupID);
  if (entry == m_groupTaskForces.end()) return;
  // A task force that loses its last company here stays in the list until nextTaskForceOfGroup
  // meets it. The size is read anew in each round in case the list changes.
  for (size_t i = 0; i < entry->second.size(); ++i) entry->second[i]->RemoveCompany(companyID);
}

void Tactics::removeGroup(int32_t groupID) {
  // The group is looked up again for each removal, because Stop runs in between and may change the
  // map or the list.
  for (auto entry = m_groupTaskForces.find(groupID); entry != m_groupTaskForces.end() && !entry->second.empty();
       entry = m_groupTaskForces.find(groupID))
    unregisterTaskForce(groupID, entry->second.front().get(), true);
  m_groupTaskForces.erase(groupID);
}

void Tactics::moveTaskForceToGroup(taskforce::TaskForce* taskForce, const std::vector<int32_t>& companyIDs,
                                   int32_t newGroupID) {
  if (taskForce == nullptr) return;
  // A single company not named in companyIDs makes the move partial: carrying 1, 2, 3 with 1 and 2
  // named splits, while naming 1, 2, 3 and 4 moves the whole.
  const bool partial = std::ranges::any_of(taskForce->m_companies, [&companyIDs](int32_t id) {
    return std::ranges::find(companyIDs, id) == companyIDs.end();
  });
  if (partial) {
    registerTaskForce(newGroupID, taskForce->Split(companyIDs), false);
    return;
  }
  // The whole task force moves. Its group is the one its companies still name; one without a
  // company that exists is found in the list that holds it.
  Group* old = taskForce->findGroup();
  int32_t oldID = old ? old->m_groupID : -1;
  if (old == nullptr) {
    for (const auto& [groupID, list] : m_groupTaskForces)
      if (std::ranges::any_of(list, [taskForce](const auto& held) { return held.get() == taskForce; })) oldID = groupID;
  }
  std::unique_ptr<taskforce::TaskForce> owned = unregisterTaskForce(oldID, taskForce, false);
  if (owned == nullptr) {
    kv::kvLog::ErrorA("%s - the task force is not held by its group", "Tactics::moveTaskForceToGroup");
    return;
  }
  if (old != nullptr) old->resetUpdateTime();
  registerTaskForce(newGroupID, std::move(owned), false);
}

// The lists are emptied while the map is still intact. Squad ids are not cleared here, since the
// task forces release them as they are deleted.
void Tactics::removeAllTaskForces() {
  for (auto& [groupID, list] : m_groupTaskForces) list.clear();
  m_groupTaskForces.clear();
  m_TaskForcesRegistered.Clear();
}

// The pointers are borrowed and end with their task forces, so they should not be kept across a
// step.
std::vector<taskforce::TaskForce*> Tactics::GetTaskForces(int32_t groupID) const {
  std::vector<taskforce::TaskForce*> out;
  if (auto entry = m_groupTaskForces.find(groupID); entry != m_groupTaskForces.end())
    for (const auto& taskForce : entry->second) out.push_back(taskForce.get());
  return out;
}

}  // namespace logic
