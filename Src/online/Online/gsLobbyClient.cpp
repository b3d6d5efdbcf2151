/*
 * Keeps a local copy of a lobby's clients and keys over one transport session. Requests are queued
 * and leave together in Think once the session is joined; server messages are decoded in
 * OnReceive, wait in m_pending and are applied by Think. The Apply methods change the tables and
 * post events about it. Where both locks are needed, the transport's is taken before the client's.
 */
#include "online/Online/gsLobbyClient.h"

#include <string>

#include "app/Transport/TransportPacket.h"
#include "app/Transport/TransportURI.h"
#include "app/Transport/hrxTransport.h"
#include "online/Online/gsEngine.h"
#include "online/Online/gsLobbyServer.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Log/kvLog.h"

namespace gs {

namespace {

// The transport lock, then the client's.
class TransportThenClient {
 public:
  explicit TransportThenClient(LobbyClient& client) : m_transport(hrxTransport::GetLock()), m_client(client) {}

 private:
  // Members are built in declaration order and destroyed in reverse, so this lock is taken first
  // and released last. Swapping the two members would reverse the lock order.
  platform::CriticalSectionLock m_transport;
  LocableGuard m_client;
};

// The position is the Event value: RegisterEvents stores the id for name i in m_events[i], where
// Post and GetEventId look it up.
const char16_t* const kEventNames[LobbyClient::kEventCount] = {u"ClientsUpdated", u"ClientJoined", u"KeyUpdated",
                                                               u"StorageArrived", u"Disconnected"};

const kv::kvEventManager::CurrentEvent* CurrentEvent(int32_t queue) {
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  return events != nullptr ? events->GetCurrentEvent(queue) : nullptr;
}

}  // namespace

LobbyClient::LobbyClient(int32_t eventQueue) : m_queue(eventQueue) {}

LobbyClient::~LobbyClient() {
  TransportThenClient hold(*this);
  // Connect registers before it creates a session, so an unregistered client has no session to
  // close and no events to withdraw.
  if (!IsRegistered()) return;
  Disconnect();
  if (kv::kvEventManager* events = kv::kvEventManager::Instance()) events->RemoveEventerFromEvents(GetEventerId());
  for (int32_t& id : m_events) id = -1;
  ClearError();
}

int32_t LobbyClient::GetEventQueue() const {
  // A queue of -1 means that the client listens on the transport's own queue, or on 0 while there
  // is no transport.
  if (m_queue != -1) return m_queue;
  hrxTransport* transport = hrxTransport::Instance();
  return transport != nullptr ? transport->GetQueueId() : 0;
}

void LobbyClient::SetLocalUid(const kv::kvString& uid) {
  LocableGuard hold(*this);
  m_localUid = uid;
}

// Runs on every Connect but does its work once; a refused name leaves the client unregistered, and
// the next Connect tries again.
bool LobbyClient::RegisterEvents() {
  if (IsRegistered()) return true;
  ClearError();
  if (!SetName(this, kEventerName)) return false;
  for (int32_t i = 0; i < kEventCount; ++i) m_events[i] = RegisterEvent(kEventNames[i]);
  return true;
}

bool LobbyClient::Connect(const char16_t* address) {
  TransportThenClient hold(*this);
  if (!RegisterEvents()) return false;
  // One session at a time: leaving the old lobby also drops its tables and unsent requests.
  // Without an old session nothing is dropped, so requests queued before Connect go out after the
  // join.
  if (m_session != -1) Disconnect();
  // A new lobby: the error of the last one's end goes.
  m_disconnected = false;
  kv::kvString uri = address == nullptr || *address == 0
                         ? kv::kvString::Format(u"local://%s", LobbyServer::kServiceName)
                         : kv::kvString::Format(u"udp://%s@%s", LobbyServer::kServiceName, address);
  kv::kvString query;
  if (!ParseTransportURI(uri.c_str(), nullptr, nullptr, nullptr, nullptr, &query, nullptr)) return false;
  // An id given through SetLocalUid wins; the engine's unique id is the fallback.
  kv::kvString uid = m_localUid;
  if (uid.empty()) {
    if (const Engine* engine = Engine::Instance()) uid = engine->GetUniqueId();
  }
  uri = kv::kvString::Format(u"%s%s%s=%s", uri.c_str(), query.empty() ? u"?" : u"&", u"uid", uid.c_str());
  hrxTransport* transport = hrxTransport::Instance();
  if (transport == nullptr) return false;
  const int32_t session = transport->CreateSession(uri.c_str());
  if (session == -1) return false;
  if (!Attach(session)) {
    transport->CloseSession(session, 0, nullptr);
    return false;
  }
  // Stored before the connect begins, because OnConnect accepts the event only of the session held
  // in m_session.
  m_session = session;
  if (!transport->Connect(session)) {
    // The transport has closed the session already.
    Detach(session);
    m_session = -1;
    return false;
  }
  return true;
}

void LobbyClient::CloseSession() {
  if (m_session == -1) return;
  const int32_t session = m_session;
  // Forgotten before the session is closed, so that a close notice for it no longer matches in
  // OnDisconnect and is not reported as a lost lobby.
  m_session = -1;
  Detach(session);
  hrxTransportConnector::Disconnect(session, 0, nullptr);
}

void LobbyClient::Disconnect() {
  // Connect, OnDisconnect and the destructor already hold both locks when they call this, so both
  // have to allow the same thread to enter again.
  TransportThenClient hold(*this);
  m_clients.clear();
  m_keys.Clear();
  m_outgoing.Clear();
  CloseSession();
  m_joined = false;
  // Leaving by choice is no error.
  m_disconnected = false;
}

void LobbyClient::Queue(std::unique_ptr<cmd::server::Request> request) {
  LocableGuard hold(*this);
  // With a limit of 3 and r1, r2, r3 waiting, adding r4 drops r1 and leaves r2, r3, r4. The
  // commands are taken out and added back in order because the first one has to go.
  if (static_cast<int32_t>(m_outgoing.Count()) >= m_limits.maxQueuedRequests) {
    std::vector<std::unique_ptr<cmd::server::Request>> queued = m_outgoing.TakeCommands();
    queued.erase(queued.begin());
    for (auto& kept : queued) m_outgoing.Add(std::move(kept));
    kv::kvLog::Error(u"gs::LobbyClient: more than %d requests wait to be sent; the oldest is dropped",
                     m_limits.maxQueuedRequests);
  }
  m_outgoing.Add(std::move(request));
}

// This and the request methods below return before anything is sent. The tables change when a
// server message is applied, so a key read straight after SetKey still has its old value.
void LobbyClient::SetKey(const kv::kvString& key, const kv::kvString& value) {
  Queue(std::make_unique<cmd::server::RequestSetKey>(key, value));
}

void LobbyClient::SetClientKey(const kv::kvString& uid, const kv::kvString& key, const kv::kvString& value) {
  Queue(std::make_unique<cmd::server::RequestSetClientKey>(uid, key, value));
}

void LobbyClient::RequestClients() { Queue(std::make_unique<cmd::server::RequestGetClients>()); }

void LobbyClient::RequestKeys() { Queue(std::make_unique<cmd::server::RequestGetKeys>()); }

void LobbyClient::SendStorage(const kv::kvString& uid, const kv::kvDataStorage& storage) {
  Queue(std::make_unique<cmd::server::RequestSendStorage>(uid, storage));
}

void LobbyClient::Kick(const kv::kvString& uid, const kv::kvString& reason) {
  Queue(std::make_unique<cmd::server::RequestKick>(uid, reason));
}

void LobbyClient::SendStorageToAll(const kv::kvDataStorage& storage) {
  LocableGuard hold(*this);
  // One request per listed client, all under the queue's limit: with an empty queue, a limit of 8
  // and 10 clients, the first 2 requests are dropped.
  for (const auto& [uid, client] : m_clients) SendStorage(uid, storage);
}

void LobbyClient::Think() {
  TransportThenClient hold(*this);
  // Until the join the requests stay queued; afterwards all of them travel in one container.
  if (m_joined && !m_outgoing.IsEmpty()) {
    std::vector<uint8_t> bytes;
    hrxTransport* transport = hrxTransport::Instance();
    if (WriteLobbyContainer(m_outgoing, bytes) && transport != nullptr) {
      transport->Send(m_session, bytes.data(), static_cast<uint32_t>(bytes.size()));
    }
    // Cleared even when the container could not be written, which would otherwise be tried again
    // on every tick.
    m_outgoing.Clear();
  }
  // The messages move to a local list so that the loop is not disturbed if m_pending changes while
  // one is applied. The clear gives the moved-from vector a known state.
  std::vector<Pending> pending = std::move(m_pending);
  m_pending.clear();
  for (Pending& entry : pending) entry.container->Apply(entry.param);
}

void LobbyClient::SetLimits(const Limits& limits) {
  LocableGuard hold(*this);
  m_limits = limits;
}

bool LobbyClient::IsJoined() const {
  LocableGuard hold(const_cast<LobbyClient&>(*this));
  return m_joined;
}

bool LobbyClient::HasError() const {
  LocableGuard hold(const_cast<LobbyClient&>(*this));
  // Set when the session was closed from outside. A connect refused at once does not show here;
  // Connect's return value tells that.
  return m_disconnected;
}

bool LobbyClient::IsHost(const kv::kvString& uid) const {
  LocableGuard hold(const_cast<LobbyClient&>(*this));
  const auto it = m_clients.find(uid);
  return it != m_clients.end() && it->second.IsHost();
}

int32_t LobbyClient::GetSession() const {
  LocableGuard hold(const_cast<LobbyClient&>(*this));
  return m_session;
}

int32_t LobbyClient::GetEventId(Event event) const {
  LocableGuard hold(const_cast<LobbyClient&>(*this));
  // Gives -1 both for a value outside the enumeration and for an event not registered.
  return event >= 0 && event < kEventCount ? m_events[event] : -1;
}

// The getters that return pointers do not lock: they answer null unless Holds() is true. The
// caller keeps the lock for as long as it uses the pointer, since ApplyClients and Disconnect
// replace or empty the tables.
const LobbyClientTable* LobbyClient::GetClients() const { return Holds() ? &m_clients : nullptr; }

const KeysManager* LobbyClient::GetKeys() const { return Holds() ? &m_keys : nullptr; }

const kv::kvString* LobbyClient::GetKey(const kv::kvString& key) const { return Holds() ? m_keys.Find(key) : nullptr; }

const kv::kvString* LobbyClient::GetClientKey(const kv::kvString& uid, const kv::kvString& key) const {
  const BaseClientInfo* client = FindClient(uid);
  return client != nullptr ? client->keys.Find(key) : nullptr;
}

const BaseClientInfo* LobbyClient::FindClient(const kv::kvString& uid) const {
  if (!Holds()) return nullptr;
  const auto it = m_clients.find(uid);
  return it != m_clients.end() ? &it->second : nullptr;
}

const BaseClientInfo* LobbyClient::GetHost() const {
  if (!Holds()) return nullptr;
  for (const auto& [uid, client] : m_clients) {
    if (client.IsHost()) return &client;
  }
  return nullptr;
}

// ----- session handlers -------------------------------------------------------------------------

void LobbyClient::OnConnect() {
  LocableGuard hold(*this);
  const auto* event = CurrentEvent(GetEventQueue());
  // The session id is the four bytes at offset 4, so a payload shorter than 8 bytes cannot hold
  // it.
  if (event == nullptr || event->payload == nullptr || event->size < 8) return;
  const int32_t session = TransportPacket::ReadInt32(static_cast<const uint8_t*>(event->payload) + 4);
  // The second test keeps an event that carries -1 from marking a client without a session as
  // joined.
  if (session == m_session && m_session != -1) m_joined = true;
}

void LobbyClient::OnDisconnect() {
  // Disconnect below needs the transport's lock; with just the client's lock held here, it would
  // be taken in the wrong order.
  TransportThenClient hold(*this);
  const auto* event = CurrentEvent(GetEventQueue());
  if (event == nullptr) return;
  const auto close = TransportPacket::ReadClose(static_cast<const uint8_t*>(event->payload), event->size);
  if (!close || close->target != m_session) return;
  Disconnect();
  // The lobby is over: replies that arrived before the close would fill the tables again.
  m_pending.clear();
  // Has to follow Disconnect, which clears the flag. From here HasError is true, and the lobby
  // jobs fail, until the next Connect or Disconnect.
  m_disconnected = true;
  kv::kvDataStorage payload;
  payload.Set(u"reason", close->text.c_str());
  Post(kDisconnected, &payload);
}

void LobbyClient::OnReceive() {
  LocableGuard hold(*this);
  const auto* event = CurrentEvent(GetEventQueue());
  if (event == nullptr) return;
  int32_t header[2] = {0, -1};
  std::unique_ptr<LobbyClientContainer> container;
  std::string reason;
  if (!ReadLobbyContainer(static_cast<const uint8_t*>(event->payload), event->size, header, container, &reason)) {
    kv::kvLog::Error(u"gs::LobbyClient::OnReceive: a message of the lobby server does not decode (%S); dropped",
                     reason.c_str());
    return;
  }
  // Here the arriving message is dropped and the waiting ones stay, while Queue drops its oldest
  // request.
  if (static_cast<int32_t>(m_pending.size()) >= m_limits.maxPendingMessages) {
    kv::kvLog::Error(u"gs::LobbyClient::OnReceive: more than %d messages wait for the tick; one is dropped",
                     m_limits.maxPendingMessages);
    return;
  }
  Pending entry;
  entry.container = std::move(container);
  entry.param.client = this;
  entry.param.header[0] = header[0];
  entry.param.header[1] = header[1];
  m_pending.push_back(std::move(entry));
}

// ----- replies ----------------------------------------------------------------------------------

void LobbyClient::Post(Event event, const kv::kvDataStorage* payload) {
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  // Without an event manager or a registered id the event is skipped; the table change that led to
  // it stays.
  if (events == nullptr || m_events[event] == -1) return;
  if (payload != nullptr) events->PostEvent(m_events[event], GetEventerId(), payload->Data(), payload->ByteSize());
  else events->PostEvent(m_events[event], GetEventerId(), nullptr, 0);
}

void LobbyClient::ApplyKeyChange(const kv::kvString& key, const kv::kvString& value) {
  LocableGuard hold(*this);
  // When SetValue returns false no event goes out.
  if (!m_keys.SetValue(key, value)) return;
  kv::kvDataStorage payload;
  payload.Set(u"key", key.c_str());
  payload.Set(u"value", value.c_str());
  Post(kKeyUpdated, &payload);
}

void LobbyClient::ApplyClientKeyChange(const kv::kvString& uid, const kv::kvString& key, const kv::kvString& value) {
  LocableGuard hold(*this);
  const auto it = m_clients.find(uid);
  // A key for a client not in the table is ignored. The event carries no payload, so listeners
  // have to read the table again.
  if (it == m_clients.end() || !it->second.keys.SetValue(key, value)) return;
  Post(kClientsUpdated, nullptr);
}

void LobbyClient::ApplyClients(const LobbyClientTable& clients) {
  LocableGuard hold(*this);
  // Replaces the whole table: clients absent from the new list disappear, and the keys held for
  // the others are overwritten.
  m_clients = clients;
  Post(kClientsUpdated, nullptr);
}

void LobbyClient::ApplyClientJoined(const BaseClientInfo& client) {
  LocableGuard hold(*this);
  // A uid already listed has its entry overwritten. The table is changed before the events are
  // posted, so a listener can look up the id it receives.
  m_clients[client.uid] = client;
  kv::kvDataStorage payload;
  payload.Set(u"id", client.uid.c_str());
  Post(kClientJoined, &payload);
  Post(kClientsUpdated, nullptr);
}

void LobbyClient::ApplyStorage(const kv::kvDataStorage& storage) {
  LocableGuard hold(*this);
  // Nothing is kept here; the storage's bytes go straight out as the event's payload.
  Post(kStorageArrived, &storage);
}

}  // namespace gs
