#include "logic/Lockstep/GameClient.h"

#include <mutex>

#include "logic/Combat/CombatStateAccessor.h"
#include "logic/Combat/Command.h"
#include "logic/Lockstep/GameClientLock.h"
#include "logic/Orders/ControlBase.h"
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
}

GameClient* GetCurrentGameClient() { return g_currentGameClient; }

}  // namespace logic
