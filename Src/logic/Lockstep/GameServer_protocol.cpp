// The game server's side of the protocol: handshake answers, client reports, orders, pauses and
// skips, each checked against the slot the packet came from.
#include <algorithm>
#include <cstdint>

#include "app/Transport/hrxTransport.h"
#include "logic/Core/CombatStateAccessor.h"
#include "logic/Core/RuleFlags.h"
#include "logic/Game/LGameBase.h"
#include "logic/Lockstep/ControlCommands.h"
#include "logic/Lockstep/GamePauseRequest.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Lockstep/GameServer.h"
#include "logic/Lockstep/StateCommands.h"
#include "logic/Orders/ControlBase.h"
#include "zorez/Factory/PatternFactory.h"
#include "zorez/Log/kvLog.h"

namespace logic {

namespace {

// Pause kinds that only single-player modes relay.
constexpr uint32_t kLocalPauseKinds[] = {3, 5};

// The modes of the computer combatants, which the host's client runs.
bool IsComputerMode(const kv::kvString& mode) { return mode == u"ai" || mode == u"neutral"; }

}  // namespace

// The sender gets an answer on every path: AnswerHandshake fills the response for refusals too,
// and the text it returns only feeds Refuse.
void GameServer::OnHandshake(const std::u16string& text, const cmd::protocol::ServerParam& context) {
  const kv::kvDataStorage request(text.c_str());
  protocol::Handshake answer;
  const kv::kvString refusal = protocol::AnswerHandshake(request, context.session, IsLocalSession(context.session),
                                                         m_clients, m_gameInfo, answer);
  if (!refusal.empty()) Refuse(u"GameServer::OnHandshake", refusal);
  // A join may just have bound the last free slot. Tick checks its connection time-out only while
  // the waiting bit is set, so clearing it here also ends that countdown.
  if ((m_state & kStateWaiting) != 0 && protocol::AllSlotsBound(m_clients)) m_state &= ~kStateWaiting;
  if (!answer.Send(context.session)) {
    if (hrxTransport* transport = hrxTransport::Instance()) transport->CloseSession(context.session, 0, nullptr);
  }
}

void GameServer::OnClientState(uint32_t clientID, int32_t kind, uint32_t value) {
  const auto id = static_cast<int32_t>(clientID);
  // While a packet is being processed, a client may report only for itself. A call made outside
  // reception skips this check.
  if (m_receiving && (m_sender == nullptr || m_sender->m_ClientID != id)) {
    Refuse(u"GameServer::OnClientState",
           kv::kvString::Format(u"client %d reported for client %d; dropped", m_sender ? m_sender->m_ClientID : -1, id));
    return;
  }
  GameClientInfo* slot = FindClient(id);
  if (slot == nullptr) return;
  auto all = [this](uint32_t bit) {
    return std::all_of(m_clients.begin(), m_clients.end(), [bit](const GameClientInfo& s) { return (s.m_State & bit) != 0; });
  };
  switch (kind) {
    case kTimeAcknowledged:
      // CanAdvance needs this bit on every slot and Tick clears it after each step, so one client
      // that withholds it, or takes it back with 0, holds the game time for all.
      if (value != 0) slot->m_State |= kSlotAcknowledged;
      else slot->m_State &= ~kSlotAcknowledged;
      break;
    case kChecksum:
      slot->m_State |= kSlotChecksum;
      slot->m_checksum = value;
      // CheckCRCResults also returns true while answers are missing, so the abort comes only once
      // every slot has answered and the values differ. The uid sent is that of the client whose
      // report led to the comparison, not necessarily the one that diverged.
      if (!CheckCRCResults())
        QueueForAllClients(std::make_unique<cmd::protocol::AbortGame>(cmd::protocol::AbortGame::kChecksumsDiffer, slot->m_uid));
      break;
    case kPhaseChanged:
      // Compared in 64 bits: NextReport gives -1 once all phases have come, and a reported
      // 0xFFFFFFFF cast to 32 bits would match it. Zero is excluded because NextReport returns 0
      // for a slot still due its "client_ready", which arrives by handshake.
      if (static_cast<int64_t>(value) != protocol::NextReport(slot->m_State) || value == 0) {
        Refuse(u"GameServer::OnClientState",
               kv::kvString::Format(u"client %d reported phase %d out of turn; dropped", id, static_cast<int32_t>(value)));
        return;
      }
      if (value == 1) {
        slot->m_State |= kSlotStarted;
        // The last client to start moves the game time by 1 ms from here, because Tick cannot yet:
        // CanAdvance also wants every slot loaded or ready.
        if (all(kSlotStarted)) AdvanceBy(1);
      } else if (value == 2) {
        slot->m_State |= kSlotLoaded;
      } else if (value == 3) {
        // CanAdvance accepts either bit, so swapping loaded for ready does not stop the clock.
        slot->m_State = (slot->m_State & ~kSlotLoaded) | kSlotReady;
        if (all(kSlotReady)) QueueForAllClients(std::make_unique<cmd::protocol::StartCombat>());
      }
      break;
    default:
      break;
  }
}

void GameServer::BroadcastControl(const std::vector<uint8_t>& block) {
  if (m_receiving) {
    if (m_sender == nullptr) return;
    // Decoding serves only the checks below; what is relayed is the block exactly as it came in.
    const std::unique_ptr<cmd::control::ControlBase> command =
        cmd::protocol::DecodeControl(block, cmd::protocol::kControlSimpleArchive);
    if (!command) {
      Refuse(u"GameServer::BroadcastControl",
             kv::kvString::Format(u"an order of client %d does not decode; dropped", m_sender->m_ClientID));
      return;
    }
    cmd::control::ControlSender sender;
    sender.clientID = m_sender->m_ClientID;
    sender.host = IsHostSlot(*m_sender);
    sender.settingUp = (m_sender->m_State & kSlotReady) == 0 && (m_state & kStateRestored) == 0;
    // A slot holding combatant 1 in another mode and combatant 2 in mode "ai" may order for both
    // when it is the host's, but only for 1 otherwise.
    for (const GameCombatantInfo& combatant : m_sender->m_Combataints)
      if (sender.host || !IsComputerMode(combatant.m_mode)) sender.combatants.push_back(combatant.m_combatantID);
    sender.battle = GetCurrentCombatState();
    if (!command->IsAdmittedFrom(sender)) {
      // A refusal the command itself expects is just logged and does not go through Refuse.
      if (const char16_t* expected = command->ExpectedRefusal(sender)) {
        kv::kvLog::MessageOn(kRefusalLogChannels, u"GameServer::BroadcastControl: client %d %s; its %s order is not relayed",
                             sender.clientID, expected, cmd::control::ControlClassName(*command).c_str());
        return;
      }
      Refuse(u"GameServer::BroadcastControl", kv::kvString::Format(u"a %s order of client %d was refused",
                                                                   cmd::control::ControlClassName(*command).c_str(), sender.clientID));
      return;
    }
  }
  // The order carries the server's current game time, not one chosen by the sender.
  QueueForAllClients(
      std::make_unique<cmd::protocol::GameControl>(m_gameInfo.m_Time, block, cmd::protocol::kControlSimpleArchive));
}

void GameServer::OnPauseRequest(uint32_t kind, bool value) {
  const LGameBase* game = GetCurrentGame();
  const uint32_t features = game != nullptr ? game->m_ruleFlags : 0;
  const bool everyKind = GetCurrentGameClient() != nullptr && (features & kRulePauseRequests) != 0;
  // Kinds 3 and 5 are dropped silently unless a local game client exists and the game's rule flags
  // allow pause requests; other kinds pass regardless.
  if (!everyKind && std::find(std::begin(kLocalPauseKinds), std::end(kLocalPauseKinds), kind) != std::end(kLocalPauseKinds))
    return;
  const int32_t requester =
      m_receiving && m_sender != nullptr ? m_sender->m_ClientID : cmd::protocol::DoGamePause::kServerRequest;
  QueueForAllClients(std::make_unique<cmd::protocol::DoGamePause>(kind, value, requester, 0));
}

void GameServer::SetSkipTarget(int32_t time) {
  if (m_receiving && (m_sender == nullptr || !IsHostSlot(*m_sender))) {
    Refuse(u"GameServer::SetSkipTarget",
           kv::kvString::Format(u"client %d may not skip the scene; dropped", m_sender ? m_sender->m_ClientID : -1));
    return;
  }
  // The difference is taken in 64 bits and capped: from -2000000000 to 2000000000 it is
  // 4000000000, which does not fit an int32_t.
  const int64_t remaining = static_cast<int64_t>(time) - m_gameInfo.m_Time;
  if (remaining <= 0) return;  // game time never goes back
  // Only the remainder is stored; Tick spends it in chunks of at most kSkipChunkMs. A later valid
  // target replaces the remainder, while one at or behind the game time leaves a running skip as
  // it is.
  m_skipRemaining = static_cast<int32_t>(std::min<int64_t>(remaining, INT32_MAX));
}

}  // namespace logic
