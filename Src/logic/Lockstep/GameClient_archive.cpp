// The game client's saved state: the scenario it plays (which prepares the script state again on
// loading), the battle, the script state, the connection's identity, the commands still waiting
// for the server and the local combatants.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "logic/Combat/Combat.h"
#include "logic/Lockstep/CommandContainer.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Lockstep/GameClientLock.h"
#include "zorez/Archive/Archive.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Log/kvLog.h"

namespace logic {

namespace {

constexpr const char* kWhere = "logic::GameClient::Serialize";

// The "name" of the battle's scenario node; empty when there is none.
kv::kvString ScenarioNameOf(const Combat* battle) {
  kv::kvDataManager* data = kv::kvDataManager::Instance();
  if (battle == nullptr || data == nullptr) return {};
  kv::kvDataManager::DataLockGuard hold(*data);
  const kv::kvDMNode* scenario = data->GetNodeById(battle->GetScenarioNodeId());
  const kv::kvString* name = scenario != nullptr ? scenario->GetAttribute(u"name") : nullptr;
  return name != nullptr ? *name : kv::kvString();
}

}  // namespace

void GameClient::Serialize(kv::Archive& ar) {
  kv::kvString scenarioName = ar.IsSaving() ? ScenarioNameOf(m_pCombat) : kv::kvString();
  if (ar.IsSaving() && m_pCombat == nullptr) {
    ar.MarkFailed(kWhere, "the client has no battle to save");
    return;
  }
  ar.Member("scenarioName", static_cast<std::u16string&>(scenarioName));
  if (ar.Failed()) return;
  if (ar.IsLoading()) {
    kv::kvDataManager* data = kv::kvDataManager::Instance();
    kv::kvDMNode* scenario = nullptr;
    if (data != nullptr) {
      kv::kvDataManager::DataLockGuard hold(*data);
      scenario = FindScenarioByName(scenarioName);
      if (scenario != nullptr) m_luaState.Prepare(scenario);
    }
    if (scenario == nullptr) {
      kv::kvLog::Error(u"GameClient: the saved scenario '%s' is not in the data tree", scenarioName.c_str());
      ar.MarkFailed(kWhere, "the saved scenario is not in the data tree");
      return;
    }
    if (m_pCombat == nullptr) {
      // A restored battle is registered without its start: the archive, not the scenario, fills it.
      auto* battle = new Combat(this);
      m_pCombat = battle;
      if (!battle->SetName(battle, battle->GetFullName())) {
        ar.MarkFailed(kWhere, "the restored battle cannot register");
        return;
      }
    }
  }
  ar.Member("*m_pCombat", *m_pCombat);
  if (ar.Failed()) return;

  // The script globals; loading merges them into the state the scenario has just prepared again.
  ar.Member("m_luaState", m_luaState);
  if (ar.Failed()) return;
  ar.Member("m_sServerURI", static_cast<std::u16string&>(m_uri));
  uint32_t clientID = static_cast<uint32_t>(m_clientID);
  ar.Member("m_dwClientID", clientID);
  if (ar.IsLoading() && !ar.Failed()) m_clientID = static_cast<int32_t>(clientID);
  if (ar.Failed()) return;
  SerializeOutgoing(ar);
  if (ar.Failed()) return;
  int32_t phase = PhaseNumber(m_phase);
  ar.Member("m_PrimaryCombatantID", m_primaryCombatantID)
      .Member("m_localCombatantID", m_localCombatantID)
      .Member("m_phase", phase);
  if (ar.IsLoading() && !ar.Failed()) m_phase = static_cast<ClientPhase>(phase);
}

void GameClient::SerializeOutgoing(kv::Archive& ar) {
  std::lock_guard hold(GameClientLock());
  cmd::protocol::ServerCmdContainer outgoing;
  if (ar.IsLoading()) {
    ar.Member("m_OutgoingCmds", outgoing);
    if (ar.Failed()) return;
    for (auto& command : outgoing.TakeCommands()) m_outgoing.push_back(std::move(command));
    return;
  }
  // Saved as the server will receive them; the client keeps its own lists as they were.
  const size_t kept = CollectOutgoing(outgoing);
  ar.Member("m_OutgoingCmds", outgoing);
  std::vector<std::unique_ptr<cmd::Command<cmd::protocol::ServerParam>>> commands = outgoing.TakeCommands();
  commands.resize(kept);
  for (auto& command : commands) m_outgoing.push_back(std::move(command));
}

}  // namespace logic
