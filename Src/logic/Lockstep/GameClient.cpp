#include "logic/Lockstep/GameClient.h"

#include <mutex>

#include "logic/Combat/Combat.h"
#include "logic/Combat/CombatStateAccessor.h"
#include "logic/Combat/Command.h"
#include "logic/Lockstep/GameClientLock.h"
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

std::recursive_mutex& GameClientLock() {
  static std::recursive_mutex lock;
  return lock;
}

GameClient::GameClient() : hrxLogicEntry(nullptr, u"GameClient") {
  std::lock_guard hold(GameClientLock());
  g_currentGameClient = this;
}

GameClient::GameClient(hrxLogicEntry* parent, const kv::kvString& uid, const kv::kvString& uri, bool restored)
    : hrxLogicEntry(parent, u"GameClient"), m_uid(uid), m_uri(uri), m_restored(restored) {
  std::lock_guard hold(GameClientLock());
  g_currentGameClient = this;
}

GameClient::~GameClient() {
  std::lock_guard hold(GameClientLock());
  if (g_currentGameClient == this) g_currentGameClient = nullptr;
}

CurrentGameClientScope::CurrentGameClientScope(GameClient* client) : m_client(client) {
  std::lock_guard hold(GameClientLock());
  m_previous = g_currentGameClient;
  m_previousState = GetCurrentCombatState();
  g_currentGameClient = client;
  BindCombatStateOf(client);
  m_bound = GetCurrentCombatState();
}

CurrentGameClientScope::~CurrentGameClientScope() {
  std::lock_guard hold(GameClientLock());
  // The client was current already (the program's one client): its binding, battle included, is
  // the one to keep.
  if (m_previous == m_client) return;
  // A client or battle destroyed inside the scope has cleared its pointer: never restore it.
  if (g_currentGameClient != nullptr || m_previous != m_client) g_currentGameClient = m_previous;
  if (GetCurrentCombatState() != nullptr || m_previousState != m_bound) SetCurrentCombatState(m_previousState);
}

void GameClient::SetState(int32_t phase) {
  if (phase == m_phase) return;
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
  std::lock_guard hold(GameClientLock());
  if (command) m_outgoing.push_back(std::move(command));
}

void GameClient::SendControl(std::unique_ptr<cmd::control::ControlBase> command) {
  std::lock_guard hold(GameClientLock());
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
