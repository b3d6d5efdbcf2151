// The game client's start-up: the connection to the server, the join handshake and the battle
// set-up from the scenario answer.
#include <cwchar>
#include <mutex>

#include "app/Transport/hrxTransport.h"
#include "logic/Combat/Combat.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Combatant.h"
#include "logic/Game/CommunicationStream.h"
#include "logic/Lockstep/ClientJoin.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Lockstep/GameClientLock.h"
#include "logic/Lockstep/TimeCommands.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMNodeCollection.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Text/NumberText.h"
#include "zorez/Text/Words.h"
#include "zorez/Text/kvDataStorage.h"

namespace logic {

namespace {

void Status(const kv::kvString& line) { kv::kvLog::MessageOn(kv::kLogChannelStatus, u"%s", line.c_str()); }

void StatusError(const kv::kvString& line) {
  kv::kvLog::ErrorOn(kv::kLogChannelStatus | kv::kLogChannelFile, u"%s", line.c_str());
}

}  // namespace

bool GameClient::onInitInstance() {
  std::lock_guard hold(GameClientLock());
  CurrentGameClientScope current(this);
  Status(u"GameClient initializing...");
  m_stateEvent = RegisterEvent(u"StateChanged");
  hrxTransport* transport = hrxTransport::Instance();
  if (m_restored) {
    // A loaded game: the battle comes from the archive; the session, when a transport exists,
    // goes straight to the local server, which binds the host's slot on connection.
    if (transport != nullptr) {
      m_endpoint = transport->CreateSession(m_uri.c_str());
      if (m_endpoint == -1) return false;
      if (!Attach(m_endpoint) || !transport->Connect(m_endpoint)) {
        m_endpoint = -1;
        return false;
      }
    }
    return true;
  }
  if (transport == nullptr) {
    StatusError(kv::kvString::Format(u"can't connect to '%s'", m_uri.c_str()));
    return false;
  }
  CommunicationStream stream(GetEventQueue());
  if (!protocol::OpenServerStream(stream, m_uri.c_str())) return false;
  protocol::JoinAnswers answers;
  if (!protocol::JoinServer(stream, m_uid, answers)) return false;
  m_clientID = answers.clientID < 0 ? 0 : answers.clientID;
  if (!LoadScenario(answers.scenario)) {
    StatusError(u"GameClient: can't load scenario");
    return false;
  }
  const int32_t session = stream.GetSession();
  if (session == -1 || !Attach(session)) return false;
  stream.Detach();
  m_endpoint = session;
  Status(kv::kvString::Format(u"GameClient: %d ready", m_clientID));
  return true;
}

bool GameClient::LoadScenario(const kv::kvDataStorage& answer) {
  kv::kvDataManager* data = kv::kvDataManager::Instance();
  if (data == nullptr) return false;
  kv::kvDataManager::DataLockGuard hold(*data);
  const kv::kvString name = answer.Get(u"scenario_name", u">Empty<");
  const int32_t gameTime = answer.GetInt(u"game_time", -1);
  const kv::kvString own = answer.Get(u"own_combatants", u"");
  if (name.empty() || gameTime < 0 || own.empty()) return false;
  kv::kvDMNode* scenario = FindScenarioByName(name);
  if (scenario == nullptr) return false;
  // The scripts see the scenario as it stands before the server's choices are written into it.
  m_luaState.Prepare(scenario);

  kv::kvDMNodeCollection combatants;
  scenario->FindNodes(u"combat/combatants/*", combatants);
  for (kv::kvDMNode* node : combatants) {
    const kv::kvString* id = node->GetAttribute(u"id");
    const kv::kvString* race = node->GetAttribute(u"race");
    const kv::kvString key = kv::kvString::Format(u"combatant%s_race", id != nullptr ? id->c_str() : u"");
    const kv::kvString chosen = answer.Get(key.c_str(), race != nullptr ? race->c_str() : u"");
    node->SetAttribute(u"ingame_race", chosen.c_str());
  }

  auto* battle = new Combat(this);
  battle->SetScenarioNodeId(scenario->GetNodeId());
  if (!battle->Start()) {
    battle->Destroy();
    return false;
  }
  m_pCombat = battle;
  CombatState* state = battle->GetCombatState();
  for (const auto& [id, combatant] : state->m_combatants) {
    const int32_t difficulty = answer.GetInt(kv::kvString::Format(u"combatant%d_difficulty", id).c_str(), -1);
    if (difficulty >= 0) combatant->m_eDifficulty = difficulty;
  }

  for (std::u16string_view token : kv::SplitWords(own, u",; ")) {
    const int32_t id = kv::ParseLeadingInt32(token);
    const kv::kvString mode = answer.Get(kv::kvString::Format(u"combatant%d_mode", id).c_str(), u"unknown");
    if (battle->AddCombatant(mode, id, true) == nullptr) return false;
    if (m_primaryCombatantID == -1 && (mode == u"human" || mode == u"tutorial")) {
      m_primaryCombatantID = id;
      if (m_localCombatantID < 0) m_localCombatantID = id;
    }
  }
  AdjustTime(gameTime);
  return true;
}

}  // namespace logic
