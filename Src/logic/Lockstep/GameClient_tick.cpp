// The game client's running half: one packet per tick, the battle's logic step with catch-up, the
// loading phases and what arrives from the server.
#include <iterator>
#include <mutex>
#include <vector>

#include "app/Hooks/PauseRequests.h"
#include "app/Process/hrxApplication.h"
#include "app/Random/Random.h"
#include "app/Transport/TransportPacket.h"
#include "app/Transport/hrxTransport.h"
#include "logic/Combat/Combat.h"
#include "logic/Combat/CombatState.h"
#include "logic/Core/RuleFlags.h"
#include "logic/Game/LGameBase.h"
#include "logic/Game/MainProcess.h"
#include "logic/Lockstep/CommandContainer.h"
#include "logic/Lockstep/ControlCommands.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Lockstep/GameClientLock.h"
#include "logic/Lockstep/ProtocolPacket.h"
#include "logic/Lockstep/SessionPeerLeft.h"
#include "logic/Lockstep/StateCommands.h"
#include "logic/Orders/ControlBase.h"
#include "platform/System/NamedEvent.h"
#include "platform/System/Thread.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMQuery.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Log/kvLog.h"

namespace logic {

namespace {

void Status(const kv::kvString& line) { kv::kvLog::MessageOn(kv::kLogChannelStatus, u"%s", line.c_str()); }

// Reads the session number from bytes 4 to 7 of the event's payload, lowest byte first: 03 00 00
// 00 gives 3. A missing event or payload, or one shorter than 8 bytes, gives -1, which LoseServer
// takes as no session to close. The top byte is widened to unsigned before its shift, so a value
// of 128 or more does not shift into an int's sign bit.
int32_t SessionOfEvent(const kv::kvEventManager::CurrentEvent* event) {
  if (event == nullptr || event->payload == nullptr || event->size < 8) return -1;
  const auto* bytes = static_cast<const uint8_t*>(event->payload);
  return static_cast<int32_t>(bytes[4] | bytes[5] << 8 | bytes[6] << 16 | static_cast<uint32_t>(bytes[7]) << 24);
}

// The number in the press-any-key event's name.
uint32_t EventNumber() {
  // One generator serves the whole process: it is made and randomized on the first call and never
  // deleted.
  static app::RandomCongruent* source = [] {
    auto* random = new app::RandomCongruent();
    random->Randomize();
    return random;
  }();
  return source->NextUInt();
}

// An exact match, not a bit test: features that carry any further flag do not count as
// multiplayer.
bool IsMultiplayer(uint32_t features) { return features == kRuleFlagsMultiplayer; }

}  // namespace

// Moves the waiting commands into the container first, then adds one encoded request for each
// order. The result counts the commands only: SerializeOutgoing cuts the container's list to that
// length, which drops the order blocks and lets it put the commands back. The orders themselves
// stay in m_outgoingControls, so a caller that really sends must clear them, as Flush does.
size_t GameClient::CollectOutgoing(cmd::protocol::ServerCmdContainer& container) {
  std::lock_guard hold(GameClientLock());
  size_t moved = 0;
  for (auto& command : m_outgoing) {
    auto* typed = dynamic_cast<cmd::Command<cmd::protocol::ServerParam>*>(command.get());
    if (typed != nullptr) {
      // Ownership passes from the list to the container under the cast type. A command of another
      // type is not released, so the clear below destroys it.
      command.release();
      container.Add(std::unique_ptr<cmd::Command<cmd::protocol::ServerParam>>(typed));
      ++moved;
    }
  }
  m_outgoing.clear();
  // Each order travels as its own encoded block, the form the server relays byte for byte.
  for (auto& control : m_outgoingControls) {
    std::vector<uint8_t> block;
    // An order that fails to encode is left out, and the others still go.
    if (cmd::protocol::EncodeControl(control, cmd::protocol::kControlSimpleArchive, block))
      container.Add(std::make_unique<cmd::protocol::GameControlRequest>(std::move(block)));
  }
  return moved;
}

void GameClient::Flush() {
  // Held until the packets are handed over, so no other thread can queue a command between the
  // collecting and the clearing. CollectOutgoing takes the same lock again, which works because it
  // is recursive.
  std::lock_guard hold(GameClientLock());
  // Without an endpoint the queues are kept, not emptied, and wait for a later session.
  if (m_endpoint == -1 || (m_outgoing.empty() && m_outgoingControls.empty())) return;
  if (m_outgoingControls.size() > kMaxOrdersPerTick) {
    kv::kvLog::Error(u"GameClient::Flush: %u orders in one tick pass the bound of %u; the last %u are refused",
                     static_cast<uint32_t>(m_outgoingControls.size()), static_cast<uint32_t>(kMaxOrdersPerTick),
                     static_cast<uint32_t>(m_outgoingControls.size() - kMaxOrdersPerTick));
    // The earliest orders are kept: with three more than the bound, the last three queued are
    // erased.
    m_outgoingControls.erase(m_outgoingControls.begin() + kMaxOrdersPerTick, m_outgoingControls.end());
  }
  cmd::protocol::ServerCmdContainer collected;
  CollectOutgoing(collected);
  m_outgoingControls.clear();
  std::vector<std::unique_ptr<cmd::Command<cmd::protocol::ServerParam>>> commands = collected.TakeCommands();
  hrxTransport* transport = hrxTransport::Instance();
  const int32_t endpoint = m_endpoint;
  // Tested after the queues were emptied, so that commands for a server that has left do not pile
  // up.
  if (HasSessionPeerLeft(endpoint)) {
    // The host's copy quit: its disconnect ends the session soon; until then nothing goes out.
    if (m_leftEndpointNoted != endpoint)
      kv::kvLog::Warning(u"GameClient::Flush: the server has left (session %d); the commands are dropped", endpoint);
    // Remembers the session already warned about, so the warning comes once and not on every tick.
    m_leftEndpointNoted = endpoint;
    return;
  }
  cmd::protocol::SendInPackets<cmd::protocol::ServerParam>(
      commands, TransportPacket::kMaxPayloadSize,
      [transport, endpoint](const std::vector<uint8_t>& payload) {
        return transport != nullptr &&
               transport->Send(endpoint, payload.data(), static_cast<uint32_t>(payload.size()));
      },
      u"GameClient::Flush");
}

// Flush comes first, so what StepPhase queues at the end of a tick leaves with the next tick's
// packet.
void GameClient::Tick() {
  CurrentGameClientScope current(this);
  Flush();
  // AllowTimeUpTo sets the lag to the allowed time less the battle's: 5000 allowed with the battle
  // at 3000 gives 2000.
  if (m_lag > kCatchUpLagMs) {
    // The interface stands while the battle catches up. The park is bounded: a main thread that
    // waits for this one (its loop ended and the shutdown joins this thread, a pause of the
    // logic) never comes to it, and the catch-up then runs beside its frames, which feed the
    // battle nothing but orders for the next packet.
    hrxApplication* application = hrxApplication::GetInstance();
    const bool parked = application != nullptr && application->ParkMainThread("GameClient::Tick");
    hrxLogicEntry::Tick();
    if (parked) application->Resume();
    // Cleared so that later ticks do not park the main thread again until a newly allowed time
    // sets another lag.
    m_lag = 0;
  } else {
    hrxLogicEntry::Tick();
  }
  if (m_pCombat != nullptr && m_pCombat->GetCombatState() != nullptr)
    m_simulatedTime = m_pCombat->GetCombatState()->GetTime();
  // Noted before and after the step: a phase set since the last note, such as Started, is logged
  // before StepPhase replaces it with Running.
  NotePhase();
  StepPhase();
  NotePhase();
}

const char16_t* PhaseName(ClientPhase phase) {
  static constexpr const char16_t* kNames[] = {u"joining",          u"loading",  u"waiting for the players",
                                               u"ready",            u"started",  u"running",
                                               u"outcome",          u"error"};
  const int32_t number = PhaseNumber(phase);
  return number >= 0 && number < static_cast<int32_t>(std::size(kNames)) ? kNames[number] : u"unknown";
}

void GameClient::NotePhase() {
  const int32_t phase = PhaseNumber(m_phase);
  if (phase == m_loggedPhase) return;
  m_loggedPhase = phase;
  // A time left in m_phaseTime is used for one line only and then reset to -1; otherwise the
  // battle's time from the latest tick stands.
  const int32_t time = m_phaseTime >= 0 ? m_phaseTime : m_simulatedTime;
  m_phaseTime = -1;
  kv::kvLog::Message(u"GameClient: phase %d (%s) at game time %d", phase, PhaseName(m_phase), time);
}

// Changes the phase at once, but only queues the report for the server.
void GameClient::ReportPhase(ClientPhase phase) {
  m_phase = phase;
  const auto number = static_cast<uint32_t>(PhaseNumber(phase));
  QueueOutgoing(std::make_unique<cmd::protocol::ClientStateUpdated>(number, m_clientID));
}

// Makes at most one transition a call. Without a battle the time is -1, so Loading and
// WaitingForPlayers hold. Ready has no case here: the client stays in it until other code sets the
// next phase.
void GameClient::StepPhase() {
  const CombatState* state = m_pCombat != nullptr ? m_pCombat->GetCombatState() : nullptr;
  const int32_t time = state != nullptr ? state->GetTime() : -1;
  switch (m_phase) {
    case ClientPhase::Joining:
      ReportPhase(ClientPhase::Loading);
      break;
    case ClientPhase::Loading:
      if (time < 1) break;
      if (IsMultiplayer(GetGameFeatures())) Status(u"Message: $UI_LOADING_WAITING_PLAYERS");
      ReportPhase(ClientPhase::WaitingForPlayers);
      break;
    case ClientPhase::WaitingForPlayers: {
      // At 999 the phase holds, at 1000 it goes on. Passing this test also proves that there is a
      // battle, which the scenario lookup below relies on.
      if (time < 1000) break;
      const kv::kvString eventName = kv::kvString::Format(u"Local\\LGameClient_PressAnyKey%d", static_cast<int32_t>(EventNumber()));
      // The screen may answer while the lines are written: the event exists before they are.
      platform::EventHandle event = platform::CreateNamedEvent(eventName);
      Status(kv::kvString::Format(u"PromptEvent: %s", eventName.c_str()));
      if (IsMultiplayer(GetGameFeatures())) {
        Status(u"Prompt: skip");
      } else {
        Status(u"Message: $UI_LOADING_PRESS_ANYKEY");
        Status(u"Prompt:");
      }
      // Blocks the logic thread until the wait ends, so Ready is reported only afterwards. The
      // data lock is taken after it and is not held while waiting.
      WaitForPlayer(event);
      if (kv::kvDataManager* data = kv::kvDataManager::Instance()) {
        kv::kvDataManager::DataLockGuard hold(*data);
        kv::kvDMNode* scenario = data->GetNodeById(m_pCombat->GetScenarioNodeId());
        kv::kvDMNode* node =
            scenario != nullptr
                ? scenario->GetNode(kv::kvString::Format(u"combat/combatants/item[@id='%d']", m_primaryCombatantID))
                : nullptr;
        // LoadScenario wrote this attribute from the server's answer. If the node or attribute is
        // absent, only the music line is left out.
        const kv::kvString* race = node != nullptr ? node->GetAttribute(u"ingame_race") : nullptr;
        if (race != nullptr) Status(kv::kvString::Format(u"Music: combat_%s", race->c_str()));
      }
      ReportPhase(ClientPhase::Ready);
      break;
    }
    // Running is set without a report to the server, unlike the phases above.
    case ClientPhase::Started:
      m_phase = ClientPhase::Running;
      break;
    default:
      break;
  }
}

void GameClient::WaitForPlayer(const platform::EventHandle& event) {
  // Only the program's logic thread waits: elsewhere (tests, tools) nobody answers the prompt.
  MainProcess* process = MainProcess::Instance();
  if (!event || process == nullptr || process->GetThreadId() != platform::CurrentThreadId()) return;
  app::PauseRequests::RequestPause(1, true);
  process->WaitReadyEvent(*event);
  app::PauseRequests::RequestPause(2, true);
}

void GameClient::OnReceive() {
  CurrentGameClientScope current(this);
  const kv::kvEventManager::CurrentEvent* event = kv::kvEventManager::Instance()->GetCurrentEvent(GetEventQueue());
  if (event == nullptr) return;
  std::string reason;
  if (ReceivePacket(static_cast<const uint8_t*>(event->payload), event->size, &reason)) return;
  const int32_t session = SessionOfEvent(event);
  kv::kvLog::Error(u"GameClient::OnReceive: the server's packet on session %d does not decode (%s); closed", session,
                   kv::kvString::FromUtf8(reason).c_str());
  // The server is lost to this client as if its connection had dropped.
  LoseServer(session);
}

// Applying a packet may destroy this client. The context lives on the stack and m_applying points
// to it, so the destructor can clear its client pointer; after the call, no member may be touched
// before that pointer is tested.
bool GameClient::ReceivePacket(const uint8_t* data, size_t size, std::string* reason) {
  cmd::protocol::ClientParam context{this};
  m_applying = &context;
  const bool applied = cmd::protocol::ApplyPacket(data, size, context, reason);
  // Gone meanwhile: the destructor cleared the context's client, and nothing of this is left.
  if (context.client != nullptr) m_applying = nullptr;
  return applied;
}

void GameClient::OnDisconnect() {
  CurrentGameClientScope current(this);
  LoseServer(SessionOfEvent(kv::kvEventManager::Instance()->GetCurrentEvent(GetEventQueue())));
}

// Shared by a dropped connection and an undecodable packet. With -1 nothing is disconnected, but
// the abort still follows. A session other than the current one is closed without giving up
// m_endpoint; losing the current one sets it to -1, which stops Flush from sending.
void GameClient::LoseServer(int32_t session) {
  if (session != -1) Disconnect(session, 0, nullptr);
  if (session == m_endpoint) m_endpoint = -1;
  OnAbort(cmd::protocol::AbortGame::kConnectionLost);
}

}  // namespace logic
