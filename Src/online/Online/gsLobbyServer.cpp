/*
 * Runs a lobby's client table and keys through two queues. OnConnectRequest admits a session and
 * gives it a record, and OnReceive decodes its messages into m_pending. Think first sends what
 * m_outgoing holds, then applies the pending messages; these reach the request executors, which
 * queue their replies through QueueCommand for the next Think. QueueCommand only marks a client
 * whose replies overflow, because its callers may be walking m_clients, and RemoveOverflowed acts
 * on the marks afterwards. DropClient ends a session and erases its record.
 */
#include "online/Online/gsLobbyServer.h"

#include <algorithm>
#include <string>

#include "app/Transport/TransportPacket.h"
#include "app/Transport/TransportURI.h"
#include "app/Transport/hrxSession.h"
#include "app/Transport/hrxTransport.h"
#include "online/Online/gsEngine.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Log/kvLog.h"

namespace gs {

namespace {

// The server that listens, for the connect callback; set and cleared under the transport lock,
// which the callback runs in.
LobbyServer* g_listening = nullptr;

// Close flag of a session the server ends.
constexpr int32_t kCloseByServer = 1;

// The transport lock, then the server's: the order of every operation that reaches the transport.
class TransportThenServer {
 public:
  explicit TransportThenServer(LobbyServer& server) : m_transport(hrxTransport::GetLock()), m_server(server) {}

 private:
  // Declaration order is the lock order: members are built from top to bottom and destroyed from
  // bottom to top, so the server's lock is released before the transport's. Swapping these two
  // members would reverse both.
  platform::CriticalSectionLock m_transport;
  LocableGuard m_server;
};

// The engine's unique id, read without the engine's lock; empty without an engine.
kv::kvString HostUid() {
  const Engine* engine = Engine::Instance();
  return engine != nullptr ? engine->GetUniqueId() : kv::kvString();
}

const kv::kvEventManager::CurrentEvent* CurrentEvent(int32_t queue) {
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  return events != nullptr ? events->GetCurrentEvent(queue) : nullptr;
}

}  // namespace

LobbyServer::LobbyServer(int32_t eventQueue) : m_queue(eventQueue) {}

LobbyServer::~LobbyServer() {
  // Stop takes both locks again, so this relies on each letting its owner in a second time.
  TransportThenServer hold(*this);
  Stop();
}

// The -1 default is resolved at each call and not stored, so the answer follows the transport that
// exists at that moment, or is 0 without one.
int32_t LobbyServer::GetEventQueue() const {
  if (m_queue != -1) return m_queue;
  hrxTransport* transport = hrxTransport::Instance();
  return transport != nullptr ? transport->GetQueueId() : 0;
}

bool LobbyServer::Start() {
  TransportThenServer hold(*this);
  if (m_endpoint != -1) return true;
  // The registration survives a failed endpoint below, so a second Start skips SetName and goes
  // straight to the endpoint.
  if (!IsRegistered() && !SetName(this, kServiceName)) {
    kv::kvLog::Error(u"gs::LobbyServer::Start: the eventer cannot be registered");
    return false;
  }
  hrxTransport* transport = hrxTransport::Instance();
  if (transport == nullptr) return false;
  m_endpoint = transport->RegisterEndpoint(kServiceName, &LobbyServer::OnConnectRequest);
  if (m_endpoint == -1) return false;
  // Set after the endpoint exists, yet no request can slip in between: the connect callback needs
  // the transport lock held here.
  g_listening = this;
  return true;
}

void LobbyServer::Stop() {
  TransportThenServer hold(*this);
  if (m_endpoint == -1) return;
  while (!m_clients.empty()) {
    // A copy, because DropClient erases the map entry that owns this key.
    const kv::kvString uid = m_clients.begin()->first;
    DropClient(uid, kReasonShutdown);
    for (const auto& [other, record] : m_clients) SendClients(other);
  }
  m_capacity = -1;
  m_keys.Clear();
  m_pending.clear();
  m_outgoing.clear();
  m_overflowed.clear();
  // Another server may be the one listening by now, so only this server's own pointer is cleared.
  if (g_listening == this) g_listening = nullptr;
  if (hrxTransport* transport = hrxTransport::Instance()) transport->UnregisterEndpoint(m_endpoint);
  m_endpoint = -1;
}

// With clients a (the host), b and c, a count of 1 skips a and removes b, then c. A count of 0
// goes on to remove a as well, since the host is spared only while somebody else remains.
void LobbyServer::SetMaxClients(int32_t count) {
  TransportThenServer hold(*this);
  if (count == m_capacity) return;
  m_capacity = count;
  if (count == -1) return;
  while (count < static_cast<int32_t>(m_clients.size())) {
    // Looked up afresh in each round, because the removal below erases the entry the iterator
    // points to.
    auto first = m_clients.begin();
    if (m_clients.size() > 1 && first->second.IsHost()) ++first;
    RemoveClient(kv::kvString(first->first), kReasonRoomFull);
  }
  // Each removal queued a new table for those who stayed, which may have pushed some of them over
  // their reply limit.
  RemoveOverflowed();
}

void LobbyServer::Think() {
  TransportThenServer hold(*this);
  if (m_endpoint == -1) return;
  hrxTransport* transport = hrxTransport::Instance();
  // 1 and 2: what was queued until now leaves; replies that removals queue here are dropped.
  std::map<kv::kvString, std::unique_ptr<LobbyClientContainer>> outgoing = std::move(m_outgoing);
  // A moved-from map is valid but its content is unspecified; clearing it makes sure that replies
  // queued from here on start from nothing.
  m_outgoing.clear();
  for (auto& [uid, container] : outgoing) {
    const ClientRecord* client = FindClient(uid);
    if (client == nullptr || client->session == -1) {
      RemoveClient(uid, u"");
      continue;
    }
    std::vector<uint8_t> bytes;
    // A container that cannot be written is skipped and its client stays admitted.
    if (WriteLobbyContainer(*container, bytes) && transport != nullptr) {
      transport->Send(client->session, bytes.data(), static_cast<uint32_t>(bytes.size()));
    }
  }
  outgoing.clear();
  m_outgoing.clear();
  m_overflowed.clear();
  // 3: the messages received since the last tick, in arrival order.
  std::vector<Pending> pending = std::move(m_pending);
  // Emptying the list also sets every client's PendingOf count back to zero, which is what makes
  // the limit in OnReceive a limit per tick.
  m_pending.clear();
  for (Pending& entry : pending) {
    // A message may remove a client whose later messages are still in this list. They are applied
    // too, but Sender no longer finds a client for their session, so the executors ignore them.
    entry.container->Apply(entry.param);
    RemoveOverflowed();
  }
}

void LobbyServer::SetLimits(const Limits& limits) {
  LocableGuard hold(*this);
  m_limits = limits;
}

bool LobbyServer::IsListening() const {
  // Taking the lock changes the object, hence the cast in the const readers.
  LocableGuard hold(const_cast<LobbyServer&>(*this));
  return m_endpoint != -1;
}

int32_t LobbyServer::GetMaxClients() const {
  LocableGuard hold(const_cast<LobbyServer&>(*this));
  return m_capacity;
}

kv::kvString LobbyServer::FindUidBySession(int32_t session) const {
  LocableGuard hold(const_cast<LobbyServer&>(*this));
  // -1 is the value of a record without a session, so searching for it could return a client that
  // has none.
  if (session == -1) return {};
  for (const auto& [uid, client] : m_clients) {
    if (client.session == session) return uid;
  }
  return {};
}

bool LobbyServer::FindRouteOf(const kv::kvString& uid, TransportRoute* route) const {
  // The transport lock is held until the route is copied, since the session pointer belongs to the
  // transport.
  TransportThenServer hold(const_cast<LobbyServer&>(*this));
  const ClientRecord* client = FindClient(uid);
  hrxTransport* transport = hrxTransport::Instance();
  const HRX_SESSION* session = client != nullptr && transport != nullptr ? transport->GetSession(client->session) : nullptr;
  if (session == nullptr) return false;
  if (route != nullptr) *route = session->GetRoute();
  return true;
}

LobbyClientTable LobbyServer::CopyClients() const {
  LocableGuard hold(const_cast<LobbyServer&>(*this));
  LobbyClientTable table;
  // The cast cuts each record down to its BaseClientInfo part, so session ids stay inside the
  // server.
  for (const auto& [uid, client] : m_clients) table.emplace(uid, static_cast<const BaseClientInfo&>(client));
  return table;
}

KeysManager LobbyServer::CopyKeys() const {
  LocableGuard hold(const_cast<LobbyServer&>(*this));
  return m_keys;
}

// ----- connect, receive, disconnect -------------------------------------------------------------

bool LobbyServer::OnConnectRequest(HRX_SESSION* session, int32_t* refuseCode, kv::kvString* refuseText) {
  // This text stands when no server is listening or no session is given; Admit replaces it in its
  // other outcomes.
  kv::kvString reply = kTextDown;
  LobbyServer* server = g_listening;
  bool accepted = false;
  if (server != nullptr && session != nullptr) {
    // Only the server's lock is taken here, as the caller already holds the transport's.
    LocableGuard hold(*server);
    accepted = server->Admit(*session, reply);
  }
  if (refuseCode != nullptr && !accepted) *refuseCode = 0;
  if (refuseText != nullptr) *refuseText = reply;
  return accepted;
}

// Decides on a connect request in an order that leaves nothing to undo: the checks come first,
// then Attach, and the record is created only after Attach succeeds. A capacity of 4 with four
// clients admitted refuses the fifth, and a capacity of 0 refuses everybody.
bool LobbyServer::Admit(HRX_SESSION& session, kv::kvString& reply) {
  if (m_capacity != -1 && static_cast<int32_t>(m_clients.size()) >= m_capacity) {
    reply = kTextFull;
    return false;
  }
  kv::kvString scheme;
  TransportURIParams params;
  // Looking up a missing "uid" yields an empty string, so an address without the parameter and one
  // with a blank value are refused alike. This keeps the empty string free to mean "no client" in
  // FindUidBySession.
  if (!ParseTransportURI(session.GetUri().c_str(), &scheme, nullptr, nullptr, nullptr, nullptr, &params) ||
      params[u"uid"].empty()) {
    reply = kTextWrongRequest;
    return false;
  }
  const kv::kvString uid = params[u"uid"];
  // The host's id is shown to every client: only the host's own client, on this machine, may
  // present it. The route decides, not the text of the address a peer sent.
  const kv::kvString host = HostUid();
  // Without an engine HostUid is empty, and then no client receives the host flag.
  const bool isHost = !host.empty() && uid == host;
  if (isHost) {
    hrxTransport* transport = hrxTransport::Instance();
    const bool local = scheme == u"local" && transport != nullptr && transport->RouteServesURI(session.GetId());
    if (!local) {
      kv::kvLog::Error(u"gs::LobbyServer::OnConnectRequest: a request with the host's id came from another machine");
      reply = kTextWrongRequest;
      return false;
    }
  }
  // The client already admitted keeps its place; the newcomer with the same uid is turned away
  // before its session is attached.
  if (m_clients.count(uid) != 0) {
    reply = kTextAlreadyConnected;
    return false;
  }
  if (!Attach(session.GetId())) {
    reply = kTextCannotAttach;
    return false;
  }
  ClientRecord& client = m_clients[uid];
  client.uid = uid;
  client.flags = isHost ? BaseClientInfo::kFlagHost : 0;
  client.session = session.GetId();
  reply = kTextConnected;
  OnClientAccepted(uid);
  // This can remove the newcomer itself. With the default limit of 4096 replies and 4096 lobby
  // keys, the client table takes the first place, 4095 keys fit and the last key overflows.
  RemoveOverflowed();
  // Looked up again because of the removal above: the request counts as accepted only if the
  // record is still there.
  return m_clients.count(uid) != 0;
}

void LobbyServer::OnReceive() {
  TransportThenServer hold(*this);
  const auto* event = CurrentEvent(GetEventQueue());
  // Eight bytes are the least that holds the two leading 32-bit values; the session id is the
  // second, at offset 4.
  if (event == nullptr || event->payload == nullptr || event->size < 8) return;
  const auto* bytes = static_cast<const uint8_t*>(event->payload);
  const int32_t session = TransportPacket::ReadInt32(bytes + 4);
  const kv::kvString uid = FindUidBySession(session);
  // A session without an admitted client has nothing to say.
  if (uid.empty()) return;
  int32_t header[2] = {0, -1};
  std::unique_ptr<LobbyServerContainer> container;
  std::string reason;
  if (!ReadLobbyContainer(bytes, event->size, header, container, &reason)) {
    kv::kvLog::Error(u"gs::LobbyServer::OnReceive: client '%s' sent a message that does not decode (%S); removed",
                     uid.c_str(), reason.c_str());
    RemoveClient(uid, kReasonBadData);
    return;
  }
  // The count does not include the message in hand: with a limit of 256, the 257th before a Think
  // removes the client.
  if (PendingOf(session) >= m_limits.maxPendingPerClient) {
    kv::kvLog::Error(u"gs::LobbyServer::OnReceive: client '%s' sent more than %d messages in one tick; removed",
                     uid.c_str(), m_limits.maxPendingPerClient);
    RemoveClient(uid, kReasonBadData);
    return;
  }
  Pending entry;
  entry.container = std::move(container);
  entry.param.service = this;
  entry.param.header[0] = header[0];
  entry.param.header[1] = header[1];
  m_pending.push_back(std::move(entry));
}

// A session without a client gives an empty uid, which Admit lets nobody have. Nothing is dropped
// then, but the remaining clients are still sent the table.
void LobbyServer::OnDisconnect() {
  TransportThenServer hold(*this);
  const auto* event = CurrentEvent(GetEventQueue());
  if (event == nullptr) return;
  const auto close = TransportPacket::ReadClose(static_cast<const uint8_t*>(event->payload), event->size);
  if (!close) return;
  RemoveClient(FindUidBySession(close->target), close->text.c_str());
}

int32_t LobbyServer::PendingOf(int32_t session) const {
  return static_cast<int32_t>(std::count_if(m_pending.begin(), m_pending.end(),
                                            [&](const Pending& entry) { return entry.param.Session() == session; }));
}

// ----- replies ----------------------------------------------------------------------------------

const LobbyServer::ClientRecord* LobbyServer::FindClient(const kv::kvString& uid) const {
  const auto it = m_clients.find(uid);
  return it != m_clients.end() ? &it->second : nullptr;
}

const LobbyServer::ClientRecord* LobbyServer::Sender(const LobbyServerParam& param) const {
  const kv::kvString uid = FindUidBySession(param.Session());
  return uid.empty() ? nullptr : FindClient(uid);
}

// Takes ownership of the reply and destroys it when it returns false. With a limit of 4096 the
// first 4096 replies are kept and the next one marks the client.
bool LobbyServer::QueueCommand(const kv::kvString& uid, std::unique_ptr<cmd::client::Reply> reply) {
  // A marked client is turned away here, so the overflow is logged once and not for each further
  // reply.
  if (m_clients.count(uid) == 0 || m_overflowed.count(uid) != 0) return false;
  std::unique_ptr<LobbyClientContainer>& container = m_outgoing[uid];
  if (container == nullptr) container = std::make_unique<LobbyClientContainer>();
  if (static_cast<int32_t>(container->Count()) >= m_limits.maxRepliesPerClient) {
    // Removed once the walk that queued this is over.
    kv::kvLog::Error(u"gs::LobbyServer::QueueCommand: client '%s' asked for more than %d replies in one tick",
                     uid.c_str(), m_limits.maxRepliesPerClient);
    m_overflowed.insert(uid);
    return false;
  }
  container->Add(std::move(reply));
  return true;
}

void LobbyServer::SendClients(const kv::kvString& uid) {
  auto reply = std::make_unique<cmd::client::ApplyClients>();
  // Built separately for each receiver, because the queue takes ownership of the reply.
  for (const auto& [id, client] : m_clients) reply->payload.emplace(id, static_cast<const BaseClientInfo&>(client));
  QueueCommand(uid, std::move(reply));
}

void LobbyServer::SendClientJoined(const kv::kvString& uid) {
  const ClientRecord* joined = FindClient(uid);
  if (joined == nullptr) return;
  for (const auto& [other, client] : m_clients) {
    if (other != uid) QueueCommand(other, std::make_unique<cmd::client::ApplyClientJoined>(*joined));
  }
}

void LobbyServer::SendKeys(const kv::kvString& uid) {
  // Each key is a reply of its own and counts toward the client's limit.
  for (const auto& [key, value] : m_keys.Values()) QueueCommand(uid, std::make_unique<cmd::client::ApplyKey>(key, value));
}

void LobbyServer::BroadcastKey(const kv::kvString& key, const kv::kvString& value) {
  for (const auto& [uid, client] : m_clients) QueueCommand(uid, std::make_unique<cmd::client::ApplyKey>(key, value));
}

void LobbyServer::BroadcastClientKey(const kv::kvString& uid, const kv::kvString& key, const kv::kvString& value) {
  for (const auto& [other, client] : m_clients) {
    QueueCommand(other, std::make_unique<cmd::client::ApplyClientKey>(uid, key, value));
  }
}

// The work grows with the square of the lobby: ten clients mean ten replies of ten records each.
void LobbyServer::BroadcastClients() {
  for (const auto& [uid, client] : m_clients) SendClients(uid);
}

void LobbyServer::OnClientAccepted(const kv::kvString& uid) {
  SendClientJoined(uid);
  SendClients(uid);
  SendKeys(uid);
}

// Replies still queued for the client are discarded, so what it last learns is the reason given to
// Disconnect.
void LobbyServer::DropClient(const kv::kvString& uid, const char16_t* reason) {
  const auto it = m_clients.find(uid);
  if (it == m_clients.end()) return;
  // Read before the erase below destroys the record.
  const int32_t session = it->second.session;
  m_outgoing.erase(uid);
  m_overflowed.erase(uid);
  m_clients.erase(it);
  if (session != -1) {
    // Detached first, so that closing it brings no disconnect back to the server.
    Detach(session);
    Disconnect(session, kCloseByServer, reason);
  }
}

// The table goes out even when the uid is unknown and nothing was dropped.
void LobbyServer::RemoveClient(const kv::kvString& uid, const char16_t* reason) {
  DropClient(uid, reason);
  BroadcastClients();
}

// Removing one client queues tables for the others and may mark more of them, so the set is read
// again in each round. The loop ends because every removal shrinks m_clients and QueueCommand
// marks only clients found there.
void LobbyServer::RemoveOverflowed() {
  while (!m_overflowed.empty()) {
    const kv::kvString uid = *m_overflowed.begin();
    m_overflowed.erase(m_overflowed.begin());
    RemoveClient(uid, kReasonBadData);
  }
}

// ----- request executors ------------------------------------------------------------------------

void LobbyServer::SendState(const LobbyServerParam& param) {
  // Executors that only queue replies need no transport lock; Kick closes a session and therefore
  // takes both.
  LocableGuard hold(*this);
  if (const ClientRecord* sender = Sender(param)) SendClients(sender->uid);
}

void LobbyServer::SendKeysToSender(const LobbyServerParam& param) {
  LocableGuard hold(*this);
  if (const ClientRecord* sender = Sender(param)) SendKeys(sender->uid);
}

void LobbyServer::SetKey(const LobbyServerParam& param, const kv::kvString& key, const kv::kvString& value) {
  LocableGuard hold(*this);
  const ClientRecord* sender = Sender(param);
  // A request from anyone but the host is dropped without a reply.
  if (sender == nullptr || !sender->IsHost()) return;
  if (m_keys.SetValue(key, value)) BroadcastKey(key, value);
}

void LobbyServer::SetClientKey(const LobbyServerParam& param, const kv::kvString& uid, const kv::kvString& key,
                               const kv::kvString& value) {
  LocableGuard hold(*this);
  const ClientRecord* sender = Sender(param);
  // A client may write its own keys and the host may write anybody's: a request by a for b's key
  // is ignored unless a is the host.
  if (sender == nullptr || (!sender->IsHost() && sender->uid != uid)) return;
  const auto target = m_clients.find(uid);
  if (target == m_clients.end()) return;
  // The change is sent to every client, the one that asked for it included.
  if (target->second.keys.SetValue(key, value)) BroadcastClientKey(uid, key, value);
}

void LobbyServer::SendStorage(const LobbyServerParam& param, const kv::kvString& uid,
                              const kv::kvDataStorage& storage) {
  LocableGuard hold(*this);
  const ClientRecord* sender = Sender(param);
  const ClientRecord* target = FindClient(uid);
  if (sender == nullptr || target == nullptr || target->session == -1) return;
  // Receivers trust the sender key (the host's start of the battle): the server knows the sender.
  kv::kvDataStorage relayed = storage;
  relayed.Set(u"sender", sender->uid.c_str());
  QueueCommand(uid, std::make_unique<cmd::client::ApplyStorage>(relayed));
}

void LobbyServer::Kick(const LobbyServerParam& param, const kv::kvString& uid, const kv::kvString& reason) {
  TransportThenServer hold(*this);
  const ClientRecord* sender = Sender(param);
  const ClientRecord* target = FindClient(uid);
  if (sender == nullptr || !sender->IsHost() || target == nullptr || target->session == -1) return;
  RemoveClient(kv::kvString(uid), reason.c_str());
}

}  // namespace gs
