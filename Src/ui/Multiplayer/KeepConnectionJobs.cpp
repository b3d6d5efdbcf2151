/*
 * Admission runs through a static callback that reaches the host object only by way of g_liveHost,
 * so every access to that pointer needs the transport's lock. Each poll refreshes the player map
 * that the callback judges claims against. Sessions it attaches are dropped again one at a time in
 * OnDisconnect or all together in StopListening. The client half adds log lines to gs::JobClient
 * and leaves the session handling to it.
 */
#include "ui/Multiplayer/KeepConnectionJobs.h"

#include <utility>

#include "app/Hooks/AppTime.h"
#include "app/Transport/TransportPacket.h"
#include "app/Transport/hrxSession.h"
#include "app/Transport/hrxTransport.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Log/kvLog.h"

namespace {

// The host that takes requests; guarded by the transport's lock.
JobKeepConnectionHost* g_liveHost = nullptr;

double Now() { return static_cast<double>(GetTimeSeconds(true)); }

}  // namespace

// ----- JobKeepConnectionHost ---------------------------------------------------------------------

JobKeepConnectionHost::JobKeepConnectionHost(int32_t eventQueue) : m_queue(eventQueue) {
  SetName(this, kv::kvString(kServiceName));
  // Read before the endpoint exists, so that the first request is already judged against the
  // stage's players and not against an empty map.
  ReadPlayers();
  hrxTransport* transport = hrxTransport::Instance();
  if (transport == nullptr) return;
  // Held over both steps below: the accept callback runs inside this lock, so no request can come
  // between the registration and the setting of g_liveHost.
  platform::CriticalSectionLock lock(hrxTransport::GetLock());
  m_endpoint = transport->RegisterEndpoint(kServiceName, &JobKeepConnectionHost::OnConnectRequest);
  if (m_endpoint != -1) g_liveHost = this;
}

JobKeepConnectionHost::~JobKeepConnectionHost() {
  StopListening();
  platform::CriticalSectionLock lock(hrxTransport::GetLock());
  if (g_liveHost == this) g_liveHost = nullptr;
}

// A queue of -1 stands for the transport's own, looked up at each call; without a transport the
// answer is 0.
int32_t JobKeepConnectionHost::GetEventQueue() const {
  if (m_queue != -1) return m_queue;
  hrxTransport* transport = hrxTransport::Instance();
  return transport != nullptr ? transport->GetQueueId() : 0;
}

// The stop flag is tested first, so the poll that ends the job no longer reads the stage.
bool JobKeepConnectionHost::IsFinished() {
  if (m_stop) return true;
  ReadPlayers();
  return false;
}

void JobKeepConnectionHost::ReadPlayers() {
  // Read before the players' lock: the stage takes the engine's lock (and the transport's).
  std::map<kv::kvString, gs::PlayerEndpoint> players;
  for (gs::StagePlayer& player : gs::ReadStagePlayers()) players[player.uid] = std::move(player.endpoint);
  std::lock_guard<std::mutex> hold(m_playersLock);
  // `hold` is destroyed before `players`, so the old map is freed after the lock is released and a
  // waiting accept callback is held up only for the swap.
  m_players.swap(players);
}

size_t JobKeepConnectionHost::KnownPlayerCount() const {
  std::lock_guard<std::mutex> hold(m_playersLock);
  return m_players.size();
}

const char16_t* JobKeepConnectionHost::Judge(HRX_SESSION& session, const kv::kvString& remote) {
  std::lock_guard<std::mutex> hold(m_playersLock);
  // Hands out a pointer into m_players, which is why the lock stays held until CheckClaim has
  // returned: a swap in between would leave the pointer dangling.
  const auto find = [this](const kv::kvString& uid) -> const gs::PlayerEndpoint* {
    const auto found = m_players.find(uid);
    return found == m_players.end() ? nullptr : &found->second;
  };
  return gs::CheckClaim(session, remote, kv::kvString(kServiceName), find, nullptr);
}

void JobKeepConnectionHost::OnFinish(bool) { StopListening(); }

void JobKeepConnectionHost::StopListening() {
  platform::CriticalSectionLock lock(hrxTransport::GetLock());
  if (g_liveHost == this) g_liveHost = nullptr;
  // The exchange gives the id to one caller only: when OnFinish has run, the destructor's call
  // reads -1 and returns without unregistering again.
  const int32_t endpoint = m_endpoint.exchange(-1);
  if (endpoint == -1) return;
  if (hrxTransport* transport = hrxTransport::Instance()) transport->UnregisterEndpoint(endpoint);
  // The endpoint's sessions are closed; their entries go too.
  DetachAll();
}

void JobKeepConnectionHost::OnDisconnect() {
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  const auto* event = events != nullptr ? events->GetCurrentEvent(GetEventQueue()) : nullptr;
  if (event == nullptr) return;
  const auto close = TransportPacket::ReadClose(static_cast<const uint8_t*>(event->payload), event->size);
  // An unreadable payload, or an id that Detach turns down, ends here without touching the
  // transport.
  if (!close || !Detach(close->target)) return;
  if (hrxTransport* transport = hrxTransport::Instance()) transport->CloseSession(close->target, 0, nullptr);
}

JobKeepConnectionHost* JobKeepConnectionHost::GetLive() {
  platform::CriticalSectionLock lock(hrxTransport::GetLock());
  return g_liveHost;
}

bool JobKeepConnectionHost::OnConnectRequest(HRX_SESSION* session, int32_t* refuseCode, kv::kvString* reply) {
  // Called inside the transport's lock, which guards the live host.
  if (session == nullptr || g_liveHost == nullptr) return false;
  if (const char16_t* refusal = g_liveHost->Judge(*session, gs::ReadSessionRemote(*session))) {
    if (refuseCode != nullptr) *refuseCode = -1;
    if (reply != nullptr) *reply = kv::kvString(refusal);
    return false;
  }
  kv::kvLog::Message(u"[%f] KeepConnection(Host): New session granted (%lu)", Now(),
                     static_cast<uint32_t>(session->GetId()));
  // When Attach fails, the request is refused with refuseCode and reply left as they came in.
  if (!g_liveHost->Attach(session->GetId())) return false;
  if (reply != nullptr) *reply = kv::kvString(kReplyText);
  return true;
}

// ----- JobKeepConnectionClient -------------------------------------------------------------------

JobKeepConnectionClient::JobKeepConnectionClient(const TransportURI& hostAddress, int32_t eventQueue)
    : gs::JobClient(hostAddress, kv::kvString(JobKeepConnectionHost::kServiceName), eventQueue) {}

void JobKeepConnectionClient::OnConnect() {
  kv::kvLog::Message(u"[%f] KeepConnection(Client): connected", Now());
  gs::JobClient::OnConnect();
}

void JobKeepConnectionClient::OnDisconnect() {
  kv::kvLog::Message(u"[%f] KeepConnection(Client): disconnected", Now());
  gs::JobClient::OnDisconnect();
}
