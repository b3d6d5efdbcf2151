/*
 * Collects the orders proposed for groups of companies, runs those that would change something,
 * and remembers which action each company was last given. AddCandidate stores one candidate per
 * group key; Update filters each group, runs and reports its action, records it per company and
 * then empties the candidates. Actions are reference counted and shared: a candidate holds one
 * reference and each company entry holds one, so each path that drops either must release it. A
 * company-removed message clears entries whose company is gone, and Serialize keeps the sharing
 * intact across a save.
 */
#include "logic/AI/GroupActions.h"

#include <typeinfo>
#include <vector>

#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/ComputerOpponentCommands.h"
#include "logic/AI/AIActions.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"
#include "logic/Core/CombatStateAccessor.h"
#include "logic/Lockstep/GameClient.h"
#include "zorez/Archive/Archive.h"
#include "zorez/Archive/ArchiveItems.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Text/StringId.h"

namespace logic::aiaction {

namespace {

constexpr int32_t kLogChannels = 18;

// The static registers the name on the first call, so the constructor's subscription and the test
// in OnMessage use the same id.
int32_t CompanyRemoveId() {
  static const int32_t id = RegisterLogicMessageName(u"CS::Company::Remove");
  return id;
}

// The account's record of an action that sent its order: kind, target and point.
void ReportAction(const AIGroup& group, const IAction& action, int32_t combatantID) {
  using Report = dsp::cmd::ComputerGroupAction;
  auto* report = new Report();
  report->m_combatantID = combatantID;
  report->m_companies.assign(group.begin(), group.end());
  auto place = [&](const common::PointT<float>& at) {
    report->m_point[0] = at.x;
    report->m_point[1] = at.y;
  };
  if (const auto* move = dynamic_cast<const ActionMove*>(&action)) {
    report->m_kind = Report::kMove;
    place(move->point);
  } else if (const auto* attack = dynamic_cast<const ActionAttack*>(&action)) {
    report->m_kind = Report::kAttack;
    // Only the first enemy is reported; with an empty list m_target keeps its initial value.
    if (!attack->lstEnemies.empty()) report->m_target = attack->lstEnemies.front();
  } else if (const auto* ground = dynamic_cast<const ActionAttackGround*>(&action)) {
    report->m_kind = Report::kAttackGround;
    place(ground->point);
  } else if (const auto* guard = dynamic_cast<const ActionGuardZone*>(&action)) {
    report->m_kind = Report::kGuardZone;
    report->m_target = guard->zoneID;
  } else if (const auto* transport = dynamic_cast<const TransportLoad*>(&action)) {
    report->m_kind = transport->bLoading ? Report::kLoad : Report::kUnload;
    // Only an unforced unload reports a position; for a load or a forced unload the point stays as
    // constructed.
    if (!transport->bLoading && !transport->bForced) place({transport->position.x, transport->position.y});
  } else {
    // Any action class not tested above is reported as a stop, so a new class needs its own
    // branch.
    report->m_kind = Report::kStop;
  }
  dsp::CmdQueue::getInstance()->PushLocked(report);
}

// Whether the script has taken the company from its player: it, or the transport it rides in (the
// take reached the vehicle that stands for it), is withdrawn.
bool IsWithdrawn(const CombatState& battle, const Company& company) {
  if ((company.m_companyState & Company::kStateWithdrawn) != 0) return true;
  // Compared with the whole mask, as having only some of the riding bits set does not count as
  // riding. Just one transport is followed, not a transport inside another.
  if ((company.m_companyState & AIGroup::kRidingBits) != AIGroup::kRidingBits) return false;
  const Company* transport = battle.GetCompany(company.m_transportCompany);
  return transport != nullptr && (transport->m_companyState & Company::kStateWithdrawn) != 0;
}

}  // namespace

GroupActions::GroupActions() { SubscribeTo(CompanyRemoveId()); }

GroupActions::~GroupActions() {
  ClearCandidates();
  ReleaseCompanies();
}

// Hashes the ids in group order, low byte first, so 258 contributes 2, 1, 0, 0 on any machine. The
// byte order matters because keys are archived. The same ids in another order normally give
// another key.
int32_t GroupActions::KeyOf(const AIGroup& group) {
  std::vector<uint8_t> bytes;
  bytes.reserve(group.size() * 4);
  for (int32_t id : group) {
    const uint32_t v = static_cast<uint32_t>(id);
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(v >> shift));
  }
  return static_cast<int32_t>(::Crc32(bytes.data(), bytes.size()));
}

// On success the candidate takes over the caller's reference to the action, without an AddRef. On
// false nothing is taken and the caller still holds it. The group is cloned, so later changes to
// the caller's group do not reach the candidate.
bool GroupActions::AddCandidate(const AIGroup& group, IAction* action) {
  if (action == nullptr || group.empty()) return false;
  Candidate candidate{action, group.Clone()};
  const int32_t key = KeyOf(*candidate.group);
  auto [it, inserted] = m_GroupCandidates.try_emplace(key);
  if (!inserted) {
    kv::kvLog::MessageOn(kLogChannels, u"Group of company #%d", group.front());
    // The newer order for the same group wins; the replaced candidate's reference ends here.
    it->second.action->Release();
  }
  it->second = std::move(candidate);
  return true;
}

// Removes from the group the companies a person plays and returns whether any are left. A person's
// company stays if a scene has taken it or it is withdrawn, and an id without a company stays as
// well.
bool GroupActions::RefusePersonsCompanies(AIGroup& group, const CombatState& battle, const GameClient& client,
                                          int32_t side) {
  std::erase_if(group, [&](int32_t id) {
    const Company* company = battle.GetCompany(id);
    if (company == nullptr || !client.IsPlayedByPerson(company->m_combatantID)) return false;
    if (m_sceneTaken.count(id) != 0 || IsWithdrawn(battle, *company)) return false;
    // insert reports whether the id is new, so each company is warned about once although the
    // check runs on every Update.
    if (m_refusedSaid.insert(id).second)
      kv::kvLog::Warning(u"logic::aiaction::GroupActions - company %d belongs to side %d, which a person plays: "
                         u"the computer group of side %d gives it no orders",
                         id, company->m_combatantID, side);
    return true;
  });
  return !group.empty();
}

// Control is a set and not a count: taking a company twice and giving it back once leaves it not
// taken.
void GroupActions::NoteSceneControl(const std::vector<int32_t>& ids, bool taken) {
  for (int32_t id : ids) {
    if (taken) {
      m_sceneTaken.insert(id);
    } else {
      m_sceneTaken.erase(id);
    }
  }
}

void GroupActions::Update(const ActionContext& context) {
  for (auto& [key, candidate] : m_GroupCandidates) {
    // Filtering comes first so that refused companies neither trigger a run nor get an action
    // recorded.
    if (!RefusePersonsCompanies(*candidate.group, context.battle, context.client, context.combatantID)) continue;
    if (!NeedsRun(*candidate.group, *candidate.action)) continue;
    if (candidate.action->Run(*candidate.group, context))
      ReportAction(*candidate.group, *candidate.action, context.combatantID);
    // Recorded even when Run returns false, which only suppresses the report. An equal order for
    // these companies is then not run again until a different one replaces it or they are
    // forgotten.
    AssignAction(*candidate.group, candidate.action);
  }
  ClearCandidates();
}

// One company is enough to run the order for the whole group: if 4 already has an equal action and
// 7 has none, both get it again.
bool GroupActions::NeedsRun(const AIGroup& group, const IAction& action) const {
  for (int32_t id : group) {
    auto it = m_CompaniesActions.find(id);
    if (it == m_CompaniesActions.end() || action.IsDifferent(*it->second)) return true;
  }
  return false;
}

void GroupActions::AssignAction(const AIGroup& group, IAction* action) {
  for (int32_t id : group) {
    // The new reference first: the old action may be this one.
    action->AddRef();
    auto [it, inserted] = m_CompaniesActions.try_emplace(id, action);
    if (!inserted) {
      it->second->Release();
      it->second = action;
    }
  }
}

void GroupActions::ClearCandidates() {
  for (auto& [key, candidate] : m_GroupCandidates) candidate.action->Release();
  m_GroupCandidates.clear();
}

// With its entry gone, a company makes NeedsRun true, so its next order runs even if it equals the
// forgotten one.
void GroupActions::ForgetCompanies(const AIGroup& group) {
  for (int32_t id : group) {
    auto it = m_CompaniesActions.find(id);
    if (it == m_CompaniesActions.end()) continue;
    it->second->Release();
    m_CompaniesActions.erase(it);
  }
}

// The message carries no company id, so each entry is checked against the battle.
void GroupActions::DropRemovedCompanies(const CombatState& battle) {
  for (auto it = m_CompaniesActions.begin(); it != m_CompaniesActions.end();) {
    if (battle.GetCompany(it->first) != nullptr) {
      ++it;
      continue;
    }
    it->second->Release();
    it = m_CompaniesActions.erase(it);
  }
}

void GroupActions::OnMessage(int32_t id) {
  if (id != CompanyRemoveId()) return;
  if (const CombatState* battle = GetCurrentCombatState()) DropRemovedCompanies(*battle);
}

void GroupActions::ReleaseCompanies() {
  for (auto& [id, action] : m_CompaniesActions) action->Release();
  m_CompaniesActions.clear();
}

void GroupActions::Serialize(kv::Archive& ar) {
  if (ar.IsLoading()) {
    ClearCandidates();
    ReleaseCompanies();
  }
  uint32_t count = static_cast<uint32_t>(m_GroupCandidates.size());
  ar.Member("count", count);
  if (ar.IsLoading()) {
    if (!ar.CheckCount(count, 8, "group candidates")) return;
    for (uint32_t i = 0; i < count && !ar.Failed(); ++i) {
      int32_t key = 0;
      IAction* action = nullptr;
      AIGroup group;
      ar.Member("key", key).Member("action", kv::Owner(action)).Member("group", group);
      if (action == nullptr) {
        if (!ar.Failed()) ar.MarkFailed("logic::aiaction::GroupActions::Serialize", "candidate without an action");
        return;
      }
      auto [it, inserted] = m_GroupCandidates.try_emplace(key);
      // A repeated key in the archive replaces the earlier candidate, whose reference must be
      // dropped. A candidate is stored even if reading its group failed, so that ClearCandidates
      // can still release the action.
      if (!inserted) it->second.action->Release();
      it->second = {action, group.Clone()};
    }
  } else {
    for (auto& [key, candidate] : m_GroupCandidates) {
      const AIGroup& saved = *candidate.group;
      // Loading rebuilds each group as a plain AIGroup, so a derived class would lose its type;
      // the save fails instead.
      if (typeid(saved) != typeid(AIGroup)) {
        ar.MarkFailed("logic::aiaction::GroupActions::Serialize", "group of another class");
        return;
      }
      int32_t k = key;
      ar.Member("key", k).Member("action", kv::Owner(candidate.action)).Member("group", *candidate.group);
    }
  }
  if (ar.Failed()) return;

  // Each shared action once, then the companies by index.
  std::vector<IAction*> actions;
  // Maps company id to a position in actions. If 3 and 5 share action A and 9 has B, visited in
  // that order, actions is A, B and indices is 3:0, 5:0, 9:1.
  std::map<int32_t, int32_t> indices;
  if (!ar.IsLoading()) {
    std::map<const IAction*, int32_t> seen;
    for (const auto& [id, action] : m_CompaniesActions) {
      auto [it, inserted] = seen.try_emplace(action, static_cast<int32_t>(actions.size()));
      if (inserted) actions.push_back(action);
      indices[id] = it->second;
    }
  }
  uint32_t actionCount = static_cast<uint32_t>(actions.size());
  ar.Member("actionCount", actionCount);
  if (ar.IsLoading()) {
    if (!ar.CheckCount(actionCount, 4, "group actions")) return;
    actions.assign(actionCount, nullptr);
  }
  for (IAction*& action : actions) {
    if (ar.Failed()) break;
    ar.Member("m_vActions", kv::Owner(action));
  }
  ar.Member("m_CompaniesActions", indices);
  // When saving, actions only borrows pointers from the company entries, so the releases at the
  // end must not be reached.
  if (!ar.IsLoading()) return;
  // Everything is checked before the first entry is made, so a bad archive leaves no company
  // entries at all, not half of them.
  bool bad = ar.Failed();
  for (IAction* action : actions) bad = bad || action == nullptr;
  for (const auto& [id, index] : indices) bad = bad || index < 0 || static_cast<size_t>(index) >= actions.size();
  if (!bad) {
    for (const auto& [id, index] : indices) {
      // One reference per entry, on top of the loader's: an action shared by two companies goes
      // from 1 to 3, and the release below leaves 2.
      actions[static_cast<size_t>(index)]->AddRef();
      m_CompaniesActions.emplace(id, actions[static_cast<size_t>(index)]);
    }
  } else if (!ar.Failed()) {
    ar.MarkFailed("logic::aiaction::GroupActions::Serialize", "company action out of range");
  }
  // The loader's own references: an action no entry holds goes now.
  for (IAction* action : actions)
    if (action != nullptr) action->Release();
}

}  // namespace logic::aiaction
