// The game server's life, its connections and its packets: construction and start, the
// endpoint's connection filter, receiving with the sender's slot, lost sessions, the per-client
// queues and their flush, and the saved state.
#include "logic/Lockstep/GameServer.h"

#include <list>
#include <memory>
#include <vector>

#include "app/Transport/TransportPacket.h"
#include "app/Transport/hrxSession.h"
#include "app/Transport/hrxTransport.h"
#include "logic/Lockstep/HandshakeCommands.h"
#include "logic/Lockstep/ProtocolPacket.h"
#include "logic/Lockstep/ServerClock.h"
#include "logic/Lockstep/SessionPeerLeft.h"
#include "logic/Lockstep/StateCommands.h"
#include "zorez/Archive/Archive.h"
#include "zorez/Archive/SimpleArchive.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMNodeCollection.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Log/kvLog.h"

namespace logic {

namespace {

// Lets the static connection filter, which has no object of its own, reach the server.
GameServer* g_currentGameServer = nullptr;

constexpr uint32_t kMaxSlots = 64;

// The second 32-bit word of a transport event's payload: its session.
int32_t SessionOfEvent(const kv::kvEventManager::CurrentEvent* event) {
  // The session fills bytes 4 to 7, so a shorter payload has none; -1 matches no slot in
  // SlotOfSession.
  if (event == nullptr || event->payload == nullptr || event->size < 8) return -1;
  const auto* bytes = static_cast<const uint8_t*>(event->payload);
  // Least significant byte first: 05 00 00 00 gives 5, and FF FF FF FF gives -1. The top byte is
  // widened to unsigned before the shift, because a value of 128 or more shifted by 24 would not
  // fit a signed int.
  return static_cast<int32_t>(bytes[4] | bytes[5] << 8 | bytes[6] << 16 | static_cast<uint32_t>(bytes[7]) << 24);
}

// With start position 0, rfind can match only at the beginning, which makes this a prefix test.
bool IsLocalURI(const kv::kvString& uri) { return uri.rfind(u"local://", 0) == 0; }

}  // namespace

GameServer::GameServer(hrxLogicEntry* parent, int32_t scenarioNodeId)
    : hrxLogicEntry(parent, u"GameServer"), m_scenarioNodeId(scenarioNodeId) {
  m_waitStart = GetServerClock().RealSeconds();
  g_currentGameServer = this;
}

GameServer::~GameServer() {
  m_clients.clear();
  if (m_endpoint != -1) {
    if (hrxTransport* transport = hrxTransport::Instance()) transport->UnregisterEndpoint(m_endpoint);
    m_endpoint = -1;
  }
  // Cleared only if it still names this server, so that destroying an older one does not unset its
  // successor.
  if (g_currentGameServer == this) g_currentGameServer = nullptr;
}

bool GameServer::onInitInstance() {
  if (hrxTransport* transport = hrxTransport::Instance()) {
    m_endpoint = transport->RegisterEndpoint(kEndpoint, &GameServer::OnConnectRequest);
    if (m_endpoint == -1) kv::kvLog::Error(u"GameServer::onInitInstance: the endpoint \"game_v1\" is taken");
  }
  if (m_scenarioNodeId == kNoScenario) {
    // In state 0 AcceptConnection refuses each request; Serialize later sets the restored state
    // and supplies the slots.
    m_state = 0;
  } else {
    kv::kvDataManager* data = kv::kvDataManager::Instance();
    if (data == nullptr || !GameInfoTypesRegistered()) {
      kv::kvLog::Error(u"GameServer::onInitInstance: no data manager");
      return false;
    }
    // Held until the block ends, because the nodes found below are read throughout the loop.
    kv::kvDataManager::DataLockGuard hold(*data);
    kv::kvDMNode* scenario = data->GetNodeById(m_scenarioNodeId);
    kv::kvDMNode* description = scenario != nullptr ? scenario->GetChild(u"_server") : nullptr;
    if (description == nullptr) {
      kv::kvLog::Error(u"GameServer::onInitInstance: the scenario (node %d) has no server description",
                       m_scenarioNodeId);
      return false;
    }
    m_gameInfo = GameInfo(scenario);
    kv::kvDMNodeCollection nodes(kMaxSlots);
    description->FindNodes(u"clients/client", nodes);
    int32_t id = 0;
    for (kv::kvDMNode* node : nodes) {
      // The slot is created in the list and filled in place, since GameClientInfo cannot be
      // copied. When a later slot fails, those already read stay in m_clients and the method
      // returns false.
      GameClientInfo& slot = m_clients.emplace_back();
      if (!kv::kvDataManager::FillObject(node, u"GameClientInfo", &slot)) {
        kv::kvLog::Error(u"GameServer::onInitInstance: client slot %d cannot be read", id);
        return false;
      }
      // Ids follow the order of the description: three client nodes become 0, 1 and 2.
      slot.m_ClientID = id++;
    }
    m_state = kStateWaiting | kStateActive;
  }
  kv::kvLog::Message(u"GameServer for %d client(s) ready. Waiting for connect...", static_cast<int32_t>(m_clients.size()));
  return true;
}

// Both outputs may be null and are written only on refusal. The text stays empty when there is no
// current server or no session, since AcceptConnection is then not called.
bool GameServer::OnConnectRequest(HRX_SESSION* session, int32_t* refuseCode, kv::kvString* refuseText) {
  GameServer* server = g_currentGameServer;
  kv::kvString reason;
  const bool accepted =
      server != nullptr && session != nullptr && server->AcceptConnection(session->GetUri(), session->GetId(), reason);
  if (!accepted) {
    if (refuseCode != nullptr) *refuseCode = 0;
    if (refuseText != nullptr) *refuseText = reason;
  }
  return accepted;
}

bool GameServer::AcceptConnection(const kv::kvString& uri, int32_t session, kv::kvString& reason) {
  if ((m_state & kStateWaiting) != 0) {
    // The local client must be the last to join. With three slots and one bound, 3 differs from 1
    // + 1 and it is told to wait; with two bound, 3 equals 2 + 1 and it goes on to be attached.
    if (IsLocalURI(uri) && static_cast<int32_t>(m_clients.size()) != CountConnectedClients() + 1) {
      reason = u"Local client delayed";
      return false;
    }
    if (!Attach(session)) {
      reason = u"GameServer::AcceptConnection: the session cannot be attached";
      return false;
    }
    // Accepting only attaches the session here. No slot is bound yet, so CountConnectedClients
    // does not change until the handshake binds one.
    return true;
  }
  if ((m_state & kStateRestored) != 0) {
    // Saved games are single-player: only the host's own client, into the first slot.
    hrxTransport* transport = hrxTransport::Instance();
    const bool local = IsLocalURI(uri) && transport != nullptr && transport->RouteServesURI(session);
    // A slot that is already bound also refuses, so a second local connection cannot take over the
    // first slot.
    if (!local || m_clients.empty() || m_clients.front().m_session != -1) {
      reason = kv::kvString::Format(u"My state is %4X. I hate you.", m_state);
      Refuse(u"GameServer::AcceptConnection",
             kv::kvString::Format(u"a restored game refused the connection of '%s'", uri.c_str()));
      return false;
    }
    if (!Attach(session)) {
      reason = u"GameServer::AcceptConnection: the session cannot be attached";
      return false;
    }
    // Bound at once, unlike in the waiting state, and only after Attach succeeded, so a failed
    // attach leaves the slot free for another attempt.
    m_clients.front().m_session = session;
    return true;
  }
  reason = kv::kvString::Format(u"My state is %4X. I hate you.", m_state);
  return false;
}

void GameServer::OnDisconnect() {
  const int32_t session = SessionOfEvent(kv::kvEventManager::Instance()->GetCurrentEvent(GetEventQueue()));
  Detach(session);
  LoseSession(session);
}

// Repeating the call for one session does nothing, because the first call unbinds the slot and the
// next finds none. OnReceive and OnDisconnect can therefore both report the same loss without a
// second AbortGame.
void GameServer::LoseSession(int32_t session) {
  GameClientInfo* slot = SlotOfSession(session);
  if (slot == nullptr) return;
  slot->m_session = -1;
  // Forgotten here so that a later session with the same id gets its own warning in
  // FlushClientQueues.
  m_leftSessions.erase(session);
  QueueForAllClients(std::make_unique<cmd::protocol::AbortGame>(cmd::protocol::AbortGame::kConnectionLost, slot->m_uid));
}

void GameServer::OnReceive() {
  const kv::kvEventManager::CurrentEvent* event = kv::kvEventManager::Instance()->GetCurrentEvent(GetEventQueue());
  if (event == nullptr) return;
  const int32_t session = SessionOfEvent(event);
  if (ReceivePacket(static_cast<const uint8_t*>(event->payload), event->size)) return;
  // Without a session in the event there is no connection to close and no slot to release.
  if (session == -1) return;
  Disconnect(session, 0, nullptr);
  // Closing it here raises no disconnect event: the slot must not stay bound to a dead session.
  LoseSession(session);
}

bool GameServer::ReceivePacket(const uint8_t* data, size_t size) {
  cmd::protocol::ServerParam context{this};
  std::string reason;
  std::unique_ptr<cmd::Command<cmd::protocol::ServerParam>> command =
      cmd::protocol::DecodePacket(data, size, context, &reason);
  if (!command) {
    Refuse(u"GameServer::ReceivePacket",
           kv::kvString::Format(u"session %d sent a packet that does not decode (%s); closed", context.session,
                                kv::kvString::FromUtf8(reason).c_str()));
    return false;
  }
  GameClientInfo* sender = SlotOfSession(context.session);
  // The cast looks at the outermost command only, so a handshake request wrapped inside another
  // command does not pass for a session without a slot.
  if (sender == nullptr && dynamic_cast<cmd::protocol::ServerHandshake*>(command.get()) == nullptr) {
    Refuse(u"GameServer::ReceivePacket",
           kv::kvString::Format(u"session %d holds no client slot and sent more than a handshake request; closed",
                                context.session));
    return false;
  }
  // Apply calls back into this server's handlers, which take the sender from these two members
  // instead of from ids in the message. The slot was looked up before Apply, so a first handshake
  // runs with m_receiving true and a null m_sender, even if it binds a slot. Both are reset
  // afterwards, so that calls made outside a packet are not credited to its sender.
  m_receiving = true;
  m_sender = sender;
  command->Apply(context);
  m_receiving = false;
  m_sender = nullptr;
  return true;
}

// Each slot's queue owns its commands, so one object cannot be shared. The command is encoded once
// and decoded once per slot: three slots mean one encoding and three separate copies. If encoding
// fails, no slot gets it, which keeps the queues alike.
void GameServer::QueueForAllClients(std::unique_ptr<cmd::Command<cmd::protocol::ClientParam>> command) {
  std::vector<uint8_t> bytes;
  SimpleArchive ar;
  if (!command || !cmd::protocol::EncodeOwned(ar, command, bytes)) {
    kv::kvLog::Error(u"GameServer::QueueForAllClients: a command cannot be written; no client gets it");
    return;
  }
  for (GameClientInfo& slot : m_clients) {
    std::unique_ptr<cmd::Command<cmd::protocol::ClientParam>> copy = cmd::protocol::DecodeOwned<cmd::Command<cmd::protocol::ClientParam>>(
        ar, bytes.data(), bytes.size(), "GameServer::QueueForAllClients");
    slot.m_Cmds.Add(std::move(copy));
  }
}

void GameServer::FlushClientQueues() {
  hrxTransport* transport = hrxTransport::Instance();
  for (GameClientInfo& slot : m_clients) {
    // An unbound slot keeps its queue untouched; commands added meanwhile wait there until a
    // session is bound.
    if (slot.m_session == -1 || slot.m_Cmds.IsEmpty()) continue;
    // A step's relay may hold more than one packet carries (every client's orders of the step):
    // it goes in several, in order, and the client applies them as they arrive.
    std::vector<std::unique_ptr<cmd::Command<cmd::protocol::ClientParam>>> commands = slot.m_Cmds.TakeCommands();
    const int32_t session = slot.m_session;
    // The queue was already emptied above, so skipping the send drops these commands for good. The
    // set's insert reports true only for a new entry, which limits the warning to one per session
    // however many flushes follow.
    if (HasSessionPeerLeft(session)) {
      // A copy that quit: its disconnect unbinds the slot soon; until then its commands go nowhere.
      if (m_leftSessions.insert(session).second)
        kv::kvLog::Warning(u"GameServer::FlushClientQueues: client %d has left (session %d); its commands are dropped",
                           slot.m_ClientID, session);
      continue;
    }
    cmd::protocol::SendInPackets<cmd::protocol::ClientParam>(
        commands, TransportPacket::kMaxPayloadSize,
        [transport, session](const std::vector<uint8_t>& payload) {
          return transport != nullptr &&
                 transport->Send(session, payload.data(), static_cast<uint32_t>(payload.size()));
        },
        u"GameServer::FlushClientQueues");
  }
}

GameClientInfo* GameServer::FindClient(int32_t clientID) {
  for (GameClientInfo& slot : m_clients)
    if (slot.m_ClientID == clientID) return &slot;
  return nullptr;
}

// Counts bound slots, not attached sessions; AcceptConnection relies on this to tell whether the
// local client's turn has come.
int32_t GameServer::CountConnectedClients() const {
  int32_t count = 0;
  for (const GameClientInfo& slot : m_clients) count += slot.m_session != -1 ? 1 : 0;
  return count;
}

GameClientInfo* GameServer::SlotOfSession(int32_t session) {
  // Unbound slots hold -1 too. Without this test, a packet with no session would be taken as sent
  // by the first unbound slot.
  if (session == -1) return nullptr;
  for (GameClientInfo& slot : m_clients)
    if (slot.m_session == session) return &slot;
  return nullptr;
}

bool GameServer::IsHostSlot(const GameClientInfo& slot) const { return IsLocalSession(slot.m_session); }

bool GameServer::IsLocalSession(int32_t session) const {
  hrxTransport* transport = hrxTransport::Instance();
  if (session == -1 || transport == nullptr) return false;
  kv::kvString uri;
  {
    // The session object is read only under the transport's lock. The URI is copied out so that
    // the checks below need neither the lock nor the pointer.
    platform::CriticalSectionLock hold(hrxTransport::GetLock());
    const HRX_SESSION* known = transport->GetSession(session);
    if (known == nullptr) return false;
    uri = known->GetUri();
  }
  // The URI's text alone does not make a session local; the layer carrying it must also serve that
  // scheme.
  return IsLocalURI(uri) && transport->RouteServesURI(session);
}

void GameServer::Refuse(const char16_t* method, const kv::kvString& what) {
  kv::kvLog::ErrorOn(kRefusalLogChannels, u"%s: %s", method, what.c_str());
}

void GameServer::Serialize(kv::Archive& ar) {
  // The game info and the slots travel as owned objects; the server keeps them by value.
  std::unique_ptr<GameInfo> info;
  std::list<std::unique_ptr<GameClientInfo>> slots;
  if (ar.IsSaving()) {
    // The pointers only borrow members this server holds by value. They must be released again
    // after writing, or the unique_ptr destructors would delete objects that were not allocated on
    // their own.
    info.reset(&m_gameInfo);
    for (GameClientInfo& slot : m_clients) slots.emplace_back(&slot);
  }
  ar.Member("m_pGameInfo", info).Member("m_ClientList", slots).Member("m_lReplayFromTimeIndex", m_replayFrom);
  if (ar.IsSaving()) {
    (void)info.release();
    for (auto& slot : slots) (void)slot.release();
    return;
  }
  // A failed load returns before the slots, the game info and the state are replaced.
  if (ar.Failed()) return;
  if (info) m_gameInfo = *info;
  m_clients.clear();
  for (auto& loaded : slots) {
    if (!loaded) continue;
    // Slots cannot be copied, so the saved members are transferred one by one. The session stays
    // at its default of -1, which is what lets AcceptConnection bind the host to the first slot.
    GameClientInfo& slot = m_clients.emplace_back();
    slot.m_ClientID = loaded->m_ClientID;
    // A save taken between a step and its acknowledgement lost the acknowledgement in flight
    // (or the step's AdjustClientTime) with the connection: the handshake is primed again (see
    // m_handshakeRestored).
    slot.m_State = loaded->m_State | kSlotAcknowledged;
    slot.m_Cmds.TakeFrom(loaded->m_Cmds);
    slot.m_Combataints.swap(loaded->m_Combataints);
  }
  // The game info looked its scenario up by name through the guarded query; no match keeps the
  // previous node.
  if (m_gameInfo.m_scenarioNode != nullptr) m_scenarioNodeId = m_gameInfo.m_scenarioNode->GetNodeId();
  m_timeBase = kNoTimeBase;
  m_handshakeRestored = true;
  // Replaces the whole state with 0x21. The waiting bit is gone, so AcceptConnection takes its
  // restored branch.
  m_state = kStateRestored | kStateActive;
}

GameServer* GetCurrentGameServer() { return g_currentGameServer; }

}  // namespace logic
