#pragma once
// logic::aiaction::GroupActions: the register through which the computer opponent's actions reach
// the battle. A script step queues candidates (an action for a group); at the end of the step each
// candidate runs, in ascending key order, when its action is new for at least one of its
// companies, and every company of the group then records it. So a script may repeat a request
// every step without sending the same command again. Each run that sends its order also queues a
// display command naming the side, the group and the action (dsp/Commands/
// ComputerOpponentCommands.h), which only the battle's account reads.
// Keys: the CRC-32 of the group's ids as little-endian bytes, ordered as signed numbers; a second
// request with a taken key in one step replaces the first (logged "Group of company #%d").
// References: every candidate and every company entry holds one reference of its action.
// Saved form: "m_GroupCandidates" (count, then key, owned action, group), then "m_vActions" (each
// distinct current action once, in the order of the first company holding it) and
// "m_CompaniesActions" (company id to an index of m_vActions). Loading recounts the references
// from the holders; a stored count decides nothing.
// A person's companies: no candidate orders a company whose side a person plays (on this copy or
// another); their ids are taken out of the group before it runs, and each such company is said
// once in the log. The computer's own companies in the group still get the order. A company the
// script has taken from its player, as a scene takes units (withdrawn, or its take requested,
// AIHelper::ControlGroup), is the script's to order until it gives it back.
// Rules: logic thread only; no locks.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "logic/AI/AIGroup.h"
#include "logic/Core/LogicMessages.h"

namespace kv {
class Archive;
}

namespace logic {
class CombatState;
class GameClient;
}

namespace logic::aiaction {

class IAction;
struct ActionContext;

class GroupActions : public MessageSubscriber {
 public:
  struct Candidate {
    IAction* action = nullptr;       // one reference
    std::unique_ptr<AIGroup> group;  // the register's own copy
  };

  // Subscribes to "CS::Company::Remove".
  GroupActions();
  ~GroupActions() override;

  // The group's key: CRC-32 of its ids' little-endian bytes.
  static int32_t KeyOf(const AIGroup& group);
  // Stores a copy of the group with the action, taking over the caller's reference; false (the
  // reference stays the caller's) for a null action or an empty group.
  bool AddCandidate(const AIGroup& group, IAction* action);
  // Takes out of the group the ids of companies whose side a person plays (`side` is the ordering
  // computer's), logging each company the first time; whether ids remain.
  bool RefusePersonsCompanies(AIGroup& group, const CombatState& battle, const GameClient& client, int32_t side);
  // The script took the companies from their player (taken) or gave them back: noted from the
  // request on, since the battle applies it only when the command comes back.
  void NoteSceneControl(const std::vector<int32_t>& ids, bool taken);
  // Runs the candidates that NeedsRun in key order (without a person's companies), records them,
  // then clears the candidates.
  void Update(const ActionContext& context);
  // Whether some id of the group has no action or a different one.
  bool NeedsRun(const AIGroup& group, const IAction& action) const;
  // Every id of the group records the action (one reference each).
  void AssignAction(const AIGroup& group, IAction* action);
  // Releases every candidate.
  void ClearCandidates();
  // Erases the entries of the group's ids.
  void ForgetCompanies(const AIGroup& group);
  // Erases the entries of companies the battle no longer has.
  void DropRemovedCompanies(const CombatState& battle);
  // "CS::Company::Remove": drops the removed companies of the current battle.
  void OnMessage(int32_t id) override;
  // See the header note. Saving a candidate whose group is not exactly an AIGroup fails.
  void Serialize(kv::Archive& ar);

  const std::map<int32_t, Candidate>& GetCandidates() const { return m_GroupCandidates; }
  const std::map<int32_t, IAction*>& GetCompaniesActions() const { return m_CompaniesActions; }

 private:
  void ReleaseCompanies();

  std::map<int32_t, Candidate> m_GroupCandidates;  // by key
  std::map<int32_t, IAction*> m_CompaniesActions;  // by company id
  std::set<int32_t> m_refusedSaid;  // not saved: the person's companies the log has named
  // Not saved: the takes requested and not given back; after a load the battle's withdrawn state
  // stands for those it has applied.
  std::set<int32_t> m_sceneTaken;
};

}  // namespace logic::aiaction
