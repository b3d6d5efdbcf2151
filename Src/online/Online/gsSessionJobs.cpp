#include "online/Online/gsSessionJobs.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/Hooks/AppTime.h"
#include "app/Transport/TransportPacket.h"
#include "app/Transport/hrxSession.h"
#include "app/Transport/hrxTransport.h"
#include "online/Online/gsEngine.h"
#include "online/Online/gsLobbyClient.h"
#include "online/Online/gsLobbyServer.h"
#include "online/Online/gsPeerWrapper.h"
#include "platform/GameSpy/GameSpy.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Log/kvLog.h"

namespace gs {

namespace {

std::atomic<int32_t> g_clientCount{0};
std::atomic<int32_t> g_hostCount{0};

// The host table: listening endpoint → its job. Guarded by its own lock, taken inside the
// transport's lock.
std::mutex g_hostTableLock;
std::map<int32_t, JobHost*> g_hostTable;

kv::kvString NumberedName(const char* base, std::atomic<int32_t>& counter) {
  char name[48];
  std::snprintf(name, sizeof(name), "%s%d", base, counter.fetch_add(1));
  return kv::kvString(name);
}

int32_t QueueOr(int32_t queue) {
  if (queue != -1) return queue;
  hrxTransport* transport = hrxTransport::Instance();
  return transport != nullptr ? transport->GetQueueId() : 0;
}

// The session a close notice now being dispatched on the queue names, -1 when none.
int32_t ClosedSession(int32_t queue) {
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  const auto* event = events != nullptr ? events->GetCurrentEvent(queue) : nullptr;
  if (event == nullptr) return -1;
  const auto close = TransportPacket::ReadClose(static_cast<const uint8_t*>(event->payload), event->size);
  return close ? close->target : -1;
}

// The host part of "host:port" (the whole text without a colon).
kv::kvString HostOf(const kv::kvString& address) {
  const size_t colon = address.rfind(u':');
  return colon == std::u16string::npos ? address : kv::kvString(address.substr(0, colon));
}

// True when the session's own connection is the one the endpoint names. scheme: the one the
// session was requested with. Under the transport lock.
bool Backs(const PlayerEndpoint& endpoint, HRX_SESSION& session, const kv::kvString& scheme, const kv::kvString& remote) {
  switch (endpoint.kind) {
    case PlayerEndpoint::Kind::kOwn: {
      // The in-process layer reaches only this process; the scheme of the text alone is the
      // peer's word, the layer that carried it is not.
      hrxTransport* transport = hrxTransport::Instance();
      return scheme == u"local" && transport != nullptr && transport->RouteServesURI(session.GetId());
    }
    case PlayerEndpoint::Kind::kRoute:
      return session.GetRoute() == endpoint.route;
    case PlayerEndpoint::Kind::kAddress: {
      if (remote.empty()) return false;
      const kv::kvString host = HostOf(remote);
      return std::find(endpoint.hosts.begin(), endpoint.hosts.end(), host) != endpoint.hosts.end();
    }
    case PlayerEndpoint::Kind::kNone:
      break;
  }
  return false;
}

}  // namespace

std::vector<StagePlayer> ReadStagePlayers() {
  std::vector<StagePlayer> players;
  Engine* engine = Engine::Instance();
  if (engine == nullptr) return players;
  LocableGuard hold(*engine);
  // Internet: the staging room is the stage, its players known by their nicks (the unique ids
  // of Internet play), the host's own among them. The nick a peer sends is only its word; what
  // the rooms' server knows of each player is not: the address it sees that player's own
  // connection come from (the UDP layer's peers), and the Steam id the player published in the
  // group room (the Steam layer's peers, whose ids Steam vouches for).
  if (engine->GetMode() == app::OnlineSession::kModeInternet) {
    PeerWrapper* peer = engine->GetPeerWrapper();
    LocableGuard room(*peer);
    const std::vector<PeerPlayer>* list = nullptr;
    const kv::kvString own = peer->GetNick();
    if (peer->GetRoomPlayers(PeerWrapper::kStagingRoom, &list) == 3 && list != nullptr) {
      for (const PeerPlayer& player : *list) {
        if (player.nick == own) {
          players.push_back({player.nick, PlayerEndpoint::Own()});
          continue;
        }
        std::vector<kv::kvString> hosts;
        if (player.address != 0) hosts.push_back(kv::kvString::FromUtf8(platform::gamespy::AddressToString(player.address)));
        const char16_t* steamId = peer->GetPlayerKey(PeerWrapper::kGroupRoom, player.nick.c_str(), u"STID");
        if (steamId != nullptr && *steamId != u'\0') hosts.emplace_back(steamId);
        players.push_back({player.nick, hosts.empty() ? PlayerEndpoint{} : PlayerEndpoint::Address(std::move(hosts))});
      }
    }
    return players;
  }
  // LAN: the lobby is the stage. The peer wrapper is not made here: in LAN mode it would take the
  // query datagrams the browsers of the other copies send.
  if (engine->GetMode() != app::OnlineSession::kModeLAN) return players;
  LobbyClient* client = engine->FindLobbyClient();
  if (client == nullptr) return players;
  {
    LocableGuard tables(*client);
    if (const LobbyClientTable* clients = client->GetClients()) {
      for (const auto& [uid, info] : *clients) players.push_back({uid, {}});
    }
  }
  // Each other copy is known by the connection its lobby session came on to this copy's lobby
  // server; its pre-match sessions come on the same one (the layer keeps one connection per
  // remote socket), so two copies on one machine differ by their ports. A copy that does not
  // host the lobby knows no player's connection.
  const kv::kvString own = engine->GetUniqueId();
  const LobbyServer* server = engine->FindLobbyServer();
  for (StagePlayer& player : players) {
    TransportRoute route;
    if (player.uid == own) {
      player.endpoint = PlayerEndpoint::Own();
    } else if (server != nullptr && server->FindRouteOf(player.uid, &route)) {
      player.endpoint = PlayerEndpoint::Route(route);
    }
  }
  return players;
}

kv::kvString ReadSessionRemote(const HRX_SESSION& session) {
  hrxTransport* transport = hrxTransport::Instance();
  return transport != nullptr ? transport->GetRouteAddress(session.GetRoute()) : kv::kvString();
}

const char16_t* CheckClaim(HRX_SESSION& session, const kv::kvString& remote, const kv::kvString& service,
                           const std::function<const PlayerEndpoint*(const kv::kvString&)>& find, kv::kvString* uid) {
  kv::kvString scheme;
  TransportURIParams params;
  if (!ParseTransportURI(session.GetUri().c_str(), &scheme, nullptr, nullptr, nullptr, nullptr, &params)) {
    return JobHost::kWrongRequest;
  }
  const kv::kvString claimed = params[kv::kvString(JobClient::kUniqueIdParam)];
  const PlayerEndpoint* endpoint = find(claimed);
  if (endpoint == nullptr) return JobHost::kUnexpected;
  // The id is text the peer chose; only the connection it came on says who sent it.
  if (!Backs(*endpoint, session, scheme, remote)) {
    kv::kvLog::Error(u"gs::CheckClaim: '%s' session %d claims the id '%s', which its connection does not back; refused",
                     service.c_str(), session.GetId(), claimed.c_str());
    return JobHost::kUnexpected;
  }
  if (uid != nullptr) *uid = claimed;
  return nullptr;
}

// ----- JobClient ---------------------------------------------------------------------------------

JobClient::JobClient(const TransportURI& address, const kv::kvString& service, int32_t eventQueue)
    : m_address(address), m_queue(eventQueue) {
  m_address.SetService(service.c_str());
  SetName(this, NumberedName("JobClient", g_clientCount));
}

JobClient::~JobClient() = default;

int32_t JobClient::GetEventQueue() const { return QueueOr(m_queue); }

void JobClient::Start() {
  Engine* engine = Engine::Instance();
  hrxTransport* transport = hrxTransport::Instance();
  if (engine == nullptr || transport == nullptr) return;
  const kv::kvString param = kv::kvString(kUniqueIdParam) + u"=" + engine->GetUniqueId();
  m_address.AddParam(param.c_str());
  const kv::kvString text = m_address.GetText();
  const int32_t session = transport->CreateSession(text.c_str());
  if (session == -1) return;
  if (!Attach(session)) {
    if (AttachedCount() == 0) transport->CloseSession(session, 0, nullptr);
    return;
  }
  m_session = session;
  transport->Connect(session);
}

bool JobClient::IsFailed() { return AttachedCount() == 0 || m_session == -1; }

void JobClient::OnFinish(bool) {
  DisconnectAll(0, nullptr);
  m_session = -1;
  m_connected = false;
}

void JobClient::OnConnect() { m_connected = true; }

void JobClient::OnDisconnect() {
  const int32_t session = ClosedSession(GetEventQueue());
  if (session == -1) return;
  Detach(session);
  if (hrxTransport* transport = hrxTransport::Instance()) transport->CloseSession(session, 0, nullptr);
  if (session == m_session) m_session = -1;
  m_connected = false;
}

// ----- JobHost -----------------------------------------------------------------------------------

JobHost::JobHost(const kv::kvString& service, int32_t eventQueue) : m_service(service), m_queue(eventQueue) {
  SetName(this, NumberedName("JobHost", g_hostCount));
  const std::vector<StagePlayer> players = ReadStagePlayers();
  hrxTransport* transport = hrxTransport::Instance();
  if (transport == nullptr) return;
  platform::CriticalSectionLock lock(hrxTransport::GetLock());
  m_endpoint = transport->RegisterEndpoint(m_service.c_str(), &JobHost::OnConnectRequest);
  if (m_endpoint == -1) return;
  {
    std::lock_guard<std::mutex> table(g_hostTableLock);
    g_hostTable[m_endpoint] = this;
  }
  for (const StagePlayer& player : players) ExpectClient(player.uid, player.endpoint);
}

JobHost::~JobHost() {
  StopListening();
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  m_expected.clear();
}

int32_t JobHost::GetEventQueue() const { return QueueOr(m_queue); }

bool JobHost::IsFailed() {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  return m_connectionLost || m_endpoint == -1 || m_expected.empty();
}

void JobHost::OnFinish(bool) { StopListening(); }

void JobHost::StopListening() {
  platform::CriticalSectionLock lock(hrxTransport::GetLock());
  int32_t endpoint = -1;
  {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    endpoint = m_endpoint;
    m_endpoint = -1;
  }
  if (endpoint == -1) return;
  {
    std::lock_guard<std::mutex> table(g_hostTableLock);
    auto found = g_hostTable.find(endpoint);
    if (found != g_hostTable.end() && found->second == this) g_hostTable.erase(found);
  }
  if (hrxTransport* transport = hrxTransport::Instance()) transport->UnregisterEndpoint(endpoint);
}

bool JobHost::AllClientsConnected() {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  size_t connected = 0;
  for (const auto& [uid, client] : m_expected) connected += client.connected ? 1 : 0;
  return connected == m_expected.size();
}

void JobHost::ExpectClient(const kv::kvString& uid, const PlayerEndpoint& endpoint) {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  m_expected.emplace(uid, Expected{endpoint, false, -1});
}

int32_t JobHost::GetEndpointId() const {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  return m_endpoint;
}

bool JobHost::IsClientConnected(const kv::kvString& uid) const {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  auto found = m_expected.find(uid);
  return found != m_expected.end() && found->second.connected;
}

size_t JobHost::ExpectedCount() const {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  return m_expected.size();
}

size_t JobHost::GetConnectedCount() const {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  size_t connected = 0;
  for (const auto& [uid, client] : m_expected) connected += client.connected ? 1 : 0;
  return connected;
}

bool JobHost::FindClientOfSession(int32_t session, kv::kvString* uid) const {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  if (session == -1) return false;
  for (const auto& [id, client] : m_expected) {
    if (!client.connected || client.session != session) continue;
    if (uid != nullptr) *uid = id;
    return true;
  }
  return false;
}

bool JobHost::SendToAll(const uint8_t* data, uint32_t size) {
  std::vector<int32_t> sessions;
  {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    for (const auto& [uid, client] : m_expected) {
      if (client.connected && client.session != -1) sessions.push_back(client.session);
    }
  }
  std::sort(sessions.begin(), sessions.end());
  hrxTransport* transport = hrxTransport::Instance();
  bool sent = true;
  for (int32_t session : sessions) sent = transport != nullptr && transport->Send(session, data, size) && sent;
  return sent;
}

bool JobHost::OnConnectRequest(HRX_SESSION* session, int32_t* refuseCode, kv::kvString* refuseText) {
  if (session == nullptr) return false;
  // Named before the table's lock: reading it takes the carrying layer's lock.
  const kv::kvString remote = ReadSessionRemote(*session);
  // The table's lock stays taken while the job admits, so that the job cannot go meanwhile.
  std::lock_guard<std::mutex> table(g_hostTableLock);
  auto found = g_hostTable.find(session->GetEndpointId());
  if (found == g_hostTable.end()) return false;
  kv::kvString reason;
  const bool accepted = found->second->Admit(*session, remote, reason);
  if (!accepted && refuseCode != nullptr) *refuseCode = -1;
  if (refuseText != nullptr) *refuseText = reason;
  return accepted;
}

bool JobHost::Admit(HRX_SESSION& session, const kv::kvString& remote, kv::kvString& reason) {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  if (AllClientsConnected()) {
    reason = kMaxPlayers;
    return false;
  }
  kv::kvString uid;
  const auto find = [this](const kv::kvString& claimed) -> const PlayerEndpoint* {
    const auto found = m_expected.find(claimed);
    return found == m_expected.end() ? nullptr : &found->second.endpoint;
  };
  if (const char16_t* refusal = CheckClaim(session, remote, m_service, find, &uid)) {
    reason = refusal;
    return false;
  }
  auto client = m_expected.find(uid);
  if (client->second.connected) {
    reason = kAlreadyConnected;
    return false;
  }
  if (!Attach(session.GetId())) {
    reason = kWrongRequest;
    return false;
  }
  client->second.connected = true;
  client->second.session = session.GetId();
  reason = kConnected;
  return true;
}

void JobHost::OnDisconnect() {
  const int32_t session = ClosedSession(GetEventQueue());
  if (session == -1) return;
  platform::CriticalSectionLock lock(hrxTransport::GetLock());
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  for (auto& [uid, client] : m_expected) {
    if (client.session != session) continue;
    Detach(session);
    if (hrxTransport* transport = hrxTransport::Instance()) transport->CloseSession(session, 1, kConnectionLost);
    client.connected = false;
    client.session = -1;
    m_connectionLost = true;
    return;
  }
}

void JobHost::PreValidate() {
  std::lock_guard<std::mutex> table(g_hostTableLock);
  if (g_hostTable.empty()) return;
  kv::kvLog::Message(u"[%f] JobHost: Pre-validation failed.", static_cast<double>(GetTimeSeconds(true)));
  for (const auto& [endpoint, job] : g_hostTable) {
    kv::kvLog::Message(u"'%s' wasn't properly finished.", job->GetServiceName().c_str());
  }
  g_hostTable.clear();
}

}  // namespace gs
