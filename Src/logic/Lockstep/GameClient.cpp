/*
 * Keeps the process-wide current client and its binding to a combat state, announces phase changes
 * and collects what waits for the server. Constructing a client makes it current;
 * CurrentGameClientScope switches client and state together and puts them back. The current
 * pointer and the outgoing lists are changed here under the game-client lock.
 */
#include "logic/Lockstep/GameClient.h"

#include <mutex>

#include "logic/Combat/Combat.h"
#include "logic/Core/CombatStateAccessor.h"
#include "logic/Core/Command.h"
#include "logic/Lockstep/GameClientLock.h"
#include "logic/Orders/ControlBase.h"
#include "logic/Scenario/Script/LuaState.h"
#include "zorez/Archive/Archive.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Text/kvDataStorage.h"

namespace logic {

namespace {
GameClient* g_currentGameClient = nullptr;
}  // namespace

app::MainThreadSharedLock& GameClientLock() {
  static app::MainThreadSharedLock lock;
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
  if (m_applying != nullptr) m_applying->client = nullptr;
  std::lock_guard hold(GameClientLock());
  // The event goes with its only sender; a later client registers it anew.
  if (m_stateEvent != -1 && IsRegistered())
    if (kv::kvEventManager* events = kv::kvEventManager::Instance()) events->UnregisterEvent(m_stateEvent, GetEventerId());
  m_stateEvent = -1;
  // A client made later may already be current; destroying the older one must not unset it.
  if (g_currentGameClient == this) g_currentGameClient = nullptr;
}

int32_t GameClient::GetEventId(const kv::kvString& eventName) const {
  return eventName == u"StateChanged" ? m_stateEvent : -1;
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
  // With state A before the scope and B inside, A comes back even if B was destroyed and the
  // current state is now null. If A was also the state inside and the current one is null, A
  // itself is gone and stays unset.
  if (GetCurrentCombatState() != nullptr || m_previousState != m_bound) SetCurrentCombatState(m_previousState);
}

void GameClient::SetState(ClientPhase phase) {
  if (phase == m_phase) return;
  const ClientPhase old = m_phase;
  // The phase changes even when no event can be posted: the returns below skip the announcement,
  // not the change.
  m_phase = phase;
  if (m_pCombat != nullptr && m_pCombat->GetCombatState() != nullptr) m_phaseTime = m_pCombat->GetCombatState()->GetTime();
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  if (events == nullptr || !IsRegistered()) return;
  // Registered at the first change that finds no id, then reused. A change from Ready to Started
  // posts "from" 3 and "to" 4.
  if (m_stateEvent < 0) m_stateEvent = RegisterEvent(u"StateChanged");
  if (m_stateEvent < 0) return;
  kv::kvDataStorage payload;
  payload.SetInt(u"from", PhaseNumber(old));
  payload.SetInt(u"to", PhaseNumber(phase));
  events->PostEvent(m_stateEvent, GetEventerId(), payload.Data(), payload.ByteSize());
}

void GameClient::QueueOutgoing(std::unique_ptr<cmd::CommandBase> command) {
  std::lock_guard hold(GameClientLock());
  if (command) m_outgoing.push_back(std::move(command));
}

void GameClient::SendControl(std::unique_ptr<cmd::control::ControlBase> command) {
  std::lock_guard hold(GameClientLock());
  // Orders wait in a list of their own, so their sequence relative to commands from QueueOutgoing
  // is not kept.
  if (command) m_outgoingControls.push_back(std::move(command));
}

// Takes no lock and hands over no ownership: the pointer is good for as long as the client lives.
GameClient* GetCurrentGameClient() { return g_currentGameClient; }

}  // namespace logic
