#include "logic/Lockstep/GameClient.h"

#include "logic/Combat/Combat.h"
#include "logic/Combat/Command.h"
#include "logic/Lockstep/GameServer.h"
#include "logic/Orders/ControlBase.h"
#include "logic/Scenario/LuaState.h"
#include "zorez/Archive/Archive.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Text/kvDataStorage.h"

namespace logic {

namespace {
GameClient* g_currentGameClient = nullptr;
}  // namespace

GameClient::GameClient() : hrxLogicEntry(nullptr, u"GameClient") { g_currentGameClient = this; }

GameClient::GameClient(hrxLogicEntry* parent, const kv::kvString& uid, const kv::kvString& uri, bool restored)
    : hrxLogicEntry(parent, u"GameClient"), m_uid(uid), m_uri(uri), m_restored(restored) {
  g_currentGameClient = this;
}

GameClient::~GameClient() {
  if (g_currentGameClient == this) g_currentGameClient = nullptr;
}

bool GameClient::onInitInstance() {
  if (m_restored) return true;
  const GameServer* server = GetCurrentGameServer();
  if (server == nullptr) {
    kv::kvLog::Error(u"GameClient::onInitInstance: no game server gives the scenario");
    return false;
  }
  return SetUpBattle(this, server->GetScenarioNodeId());
}

void GameClient::SetState(int32_t phase) {
  const int32_t old = m_phase;
  m_phase = phase;
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  if (events == nullptr || !IsRegistered()) return;
  const int32_t eventId = RegisterEvent(u"StateChanged");
  if (eventId < 0) return;
  kv::kvDataStorage payload;
  payload.SetInt(u"from", old);
  payload.SetInt(u"to", phase);
  events->PostEvent(eventId, GetEventerId(), payload.Data(), payload.ByteSize());
}

void GameClient::QueueOutgoing(std::unique_ptr<cmd::CommandBase> command) {
  if (command) m_outgoing.push_back(std::move(command));
}

void GameClient::SendControl(std::unique_ptr<cmd::control::ControlBase> command) {
  if (command) m_outgoingControls.push_back(std::move(command));
}

void GameClient::Serialize(kv::Archive& ar) {
  ar.Member("m_phase", m_phase)
      .Member("m_localCombatantID", m_localCombatantID)
      .Member("m_primaryCombatantID", m_primaryCombatantID);
  if (ar.Failed()) return;
  // The battle entry travels with the client until the client brings its own saved state.
  if (ar.IsSaving()) {
    if (m_pCombat == nullptr) {
      ar.MarkFailed("logic::GameClient::Serialize", "the client has no battle to save");
      return;
    }
    ar.Member("*m_pCombat", *m_pCombat);
    return;
  }
  if (m_pCombat == nullptr) {
    // A restored battle is registered without its start: the archive, not the scenario, fills it.
    auto* battle = new Combat(this);
    m_pCombat = battle;
    if (!battle->SetName(battle, battle->GetFullName())) {
      ar.MarkFailed("logic::GameClient::Serialize", "the restored battle cannot register");
      return;
    }
  }
  ar.Member("*m_pCombat", *m_pCombat);
}

GameClient* GetCurrentGameClient() { return g_currentGameClient; }

}  // namespace logic
