/*
 * Builds a small online world inside one process: a service hub, an in-process answer for
 * statistics requests, two transport layers and one event manager, shared by machines that each
 * have an engine, an event queue and a player list. The engine instance and the installed player
 * list are process-wide, so Activate points them at one machine before code runs on its behalf.
 * Pump activates the machines in turn and leaves the last one active, which is why the helpers
 * activate theirs again after waiting. Connect comes first, then hosting or joining a staging
 * room; each starts a request and pumps until the peer reports the result.
 */
#include "tests/ui/Multiplayer/PreMatchFixture.h"

#include <chrono>
#include <thread>

#include "app/Http/HttpClient.h"
#include "app/Localization/Localization.h"
#include "app/Transport/TransportPacket.h"
#include "app/Transport/hrxNetLayerLoopback.h"
#include "tests/online/Online/AddressedLoopback.h"
#include "online/Online/gsOnlineRegistrations.h"
#include "platform/GameSpy/GameSpy.h"
#include "platform/Http/InProcessRoute.h"
#include "ui/Multiplayer/SessionMessages.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace test {

namespace gsk = platform::gamespy;

namespace {

// The same name is given to each machine's statistics service and to the in-process route. They
// have to agree for the requests to be answered here.
constexpr const char* kStatHost = "stats.prematch.test";
constexpr const char16_t* kPassword = u"pw";

// A wrapper with a game socket of its own on 127.0.0.1 (no GT2 layer is opened here).
class SocketPeer : public gs::PeerWrapper {
 public:
  // Port 0 lets the system choose a free port, so several machines can hold sockets at once.
  SocketPeer() { gsk::CreateSocket(&m_socket, "127.0.0.1:0", 0, 0, nullptr); }
  ~SocketPeer() override {
    // Shut down here and not left to the base destructor: at this point GetGameSocket still
    // resolves to this class and the socket is still open.
    Shutdown();
    if (m_socket != nullptr) gsk::CloseSocket(m_socket);
  }

 protected:
  gsk::KitSocket* GetGameSocket() override { return m_socket; }

 private:
  gsk::KitSocket* m_socket = nullptr;
};

}  // namespace

// ----- ListedPlayers -----------------------------------------------------------------------------

bool ListedPlayers::Set(const std::vector<Player>& players) {
  // Outside multiplayer the list stays as it was and the caller gets false; Clear goes through
  // here and behaves the same.
  if (!multiplayer) return false;
  list = players;
  return true;
}

bool ListedPlayers::Clear() { return Set({}); }

std::optional<kv::kvString> ListedPlayers::ProfileIds() {
  // No value means "not in multiplayer" and differs from an empty string, which means a
  // multiplayer list without players. Profiles 5 and 11 give "5,11".
  if (!multiplayer) return std::nullopt;
  kv::kvString ids;
  for (const Player& player : list) {
    if (!ids.empty()) ids += u",";
    ids += kv::kvString::Format(u"%d", player.ProfileID);
  }
  return ids;
}

// ----- machines ----------------------------------------------------------------------------------

std::unique_ptr<gs::PeerWrapper> MachineEngine::MakePeerWrapper() {
  auto peer = std::make_unique<SocketPeer>();
  // The lambda keeps the clock's address, so every reading sees the present time. The clock must
  // outlive the wrapper.
  const double* clock = &m_clock;
  peer->SetClock([clock] { return *clock; });
  return peer;
}

Machine::Machine(const char16_t* name, int32_t profile, int32_t eventQueue, const double& clock)
    : nick(name), email(kv::kvString(name) + u"@example.test"), profileId(profile), queue(eventQueue), engine(clock) {
  engine.Enter(app::OnlineSession::kModeInternet);
  engine.SetUniqueId(nick);
  gs::StatService& service = engine.GetStatService();
  service.SetHost(kv::kvString::FromUtf8(kStatHost));
  // Capturing the reference parameter binds to the caller's clock itself, so the lambda stays
  // valid after the constructor returns, as long as that clock lives.
  service.SetClock([&clock] { return clock; });
}

SeededHost::SeededHost(const char16_t* service, int32_t queue, std::initializer_list<const char16_t*> players)
    : gs::JobHost(service, queue) {
  // Each player is expected on the udp layer, whose number is fixed by the registration order in
  // SetUp.
  for (const char16_t* uid : players) {
    ExpectClient(uid, gs::PlayerEndpoint::Route(TransportRoute{PreMatchTest::kUdpLayer, hrxNetLayerLoopback::kConnection}));
  }
}

bool SeededHost::Send(const char16_t* text) {
  const kv::kvDataStorage message(text);
  return SendToAll(reinterpret_cast<const uint8_t*>(message.Data()), message.ByteSize());
}

void SeededHost::OnReceive() {
  int32_t from = -1;
  kv::kvDataStorage message;
  // Only messages that could be read are kept; a failed read leaves `received` unchanged.
  if (ReadSessionMessage(GetEventQueue(), from, message)) received.push_back(message);
}

RawClient::RawClient(int32_t queue) : m_queue(queue) { SetName(this, u"RawClient"); }

bool RawClient::Connect(const char16_t* service, const char16_t* uid, const char16_t* scheme) {
  hrxTransport* transport = hrxTransport::Instance();
  // Scheme, service and unique id are joined as given, without escaping, so they must not hold
  // characters that mean something in a uri.
  const std::u16string uri = std::u16string(scheme) + u"://" + service + u"?UniqueId=" + uid;
  session = transport->CreateSession(uri.c_str());
  // The client attaches to the session before connecting, so events raised by the connection find
  // their listener. A session id of -1 means none was made.
  if (session == -1 || !Attach(session)) return false;
  return transport->Connect(session);
}

bool RawClient::Send(const char16_t* text) { return SendSessionMessage(session, kv::kvDataStorage(text)); }

void RawClient::Close() { DisconnectAll(0, nullptr); }

void RawClient::OnDisconnect() {
  const auto* event = kv::kvEventManager::Instance()->GetCurrentEvent(m_queue);
  const auto close = TransportPacket::ReadClose(static_cast<const uint8_t*>(event->payload), event->size);
  if (!close) return;
  // Code and text are kept as one string, for example "3 full" for code 3 with the text "full". A
  // payload that does not read as a close changes neither this nor `connected`.
  refusal = kv::kvString::Format(u"%d ", close->code) + kv::kvString(close->text.c_str());
  connected = false;
}

void RawClient::OnReceive() {
  int32_t from = -1;
  kv::kvDataStorage message;
  if (ReadSessionMessage(m_queue, from, message)) received.push_back(message);
}

// ----- the fixture -------------------------------------------------------------------------------

void PreMatchTest::SetUp() {
  DataManagerTest::SetUp();
  ASSERT_TRUE(gs::RegisterOnlineClasses());
  app::ResetLocalization();
  // Two texts with a place for the player's name; tests can then expect whole sentences instead of
  // bare keys.
  app::ParseLocalizationText(
      u"MSG_GAME_START_CANCELED_REMOTE\t%s cancelled the start\n"
      u"MSG_GAME_START_FAILED_REMOTE\t%s could not start\n");
  m_events = new kv::kvEventManager();
  kv::SubsystemRegistry::RegisterSubsystem(m_events);
  ASSERT_TRUE(kv::SubsystemRegistry::BootSubsystem(m_events));
  // The numbers follow creation order: the common queue has to be 0, the raw clients' queue comes
  // next, and each machine gets its own in AddMachine.
  ASSERT_EQ(m_events->CreateQueue(), 0);
  rawQueue = m_events->CreateQueue();
  auto* http = new app::HttpClient();
  kv::SubsystemRegistry::RegisterSubsystem(http);
  ASSERT_TRUE(kv::SubsystemRegistry::BootSubsystem(http));
  platform::http::SetInProcessRoute(kStatHost, [this](const platform::http::InProcessRequest& request) {
    // The hub wants the path without the host, so the url is cut at "/action/". Each request to
    // this host must contain it, as substr throws on a failed find.
    const size_t path = request.url.find("/action/");
    const gsk::ServiceHub::StatAnswer reply = m_hub.AnswerStatistics(request.url.substr(path), request.body);
    return platform::http::InProcessResponse{reply.status, reply.contentType, reply.body};
  });
  gsk::InstallServiceHub(&m_hub);
  m_transport = std::make_unique<hrxTransport>();
  m_transport->SetInstance(m_transport.get());
  // Layers are numbered in the order they register. Loopback must become 0 and udp kUdpLayer,
  // because the routes made by SeededHost carry that number.
  ASSERT_EQ((new hrxNetLayerLoopback())->Register(), 0);
  ASSERT_EQ((new AddressedLoopback(u"udp", kUdpAddress))->Register(), kUdpLayer);
}

void PreMatchTest::TearDown() {
  // The engines take their services (the peer wrappers among them) down before the hub goes.
  MatchPlayers::Install(nullptr);
  // The instance is process-wide, so clearing it through one engine is enough. It happens before
  // the machines are destroyed, so nothing can reach a dead engine through it.
  if (!machines.empty()) machines.front()->engine.SetInstance(nullptr);
  machines.clear();
  m_transport->SetInstance(nullptr);
  m_transport.reset();
  gsk::InstallServiceHub(nullptr);
  // The route's handler holds this fixture's address and must not stay installed after the test.
  platform::http::SetInProcessRoute(kStatHost, nullptr);
  kv::SubsystemRegistry::DeactivateAll();
  app::ResetLocalization();
  DataManagerTest::TearDown();
}

Machine& PreMatchTest::AddMachine(const char16_t* nick, int32_t profileId) {
  // Machines are held by pointer, so references handed out earlier stay valid when the vector
  // grows.
  machines.push_back(std::make_unique<Machine>(nick, profileId, m_events->CreateQueue(), now));
  Machine& machine = *machines.back();
  // The account goes to both the peer side and the statistics side with the same email and
  // password, since Connect logs in to both with one LoginInfo.
  Hub().AddAccount(machine.email, kPassword, profileId);
  m_hub.AddStatAccount(machine.email.ToUtf8(), "pw", machine.nick.ToUtf8(), profileId);
  Activate(machine);
  return machine;
}

void PreMatchTest::Activate(Machine& machine) {
  machine.engine.SetInstance(&machine.engine);
  // A machine with `modeList` set gets null installed in place of its own list.
  MatchPlayers::Install(machine.modeList ? nullptr : &machine.players);
}

void PreMatchTest::Pump(int ticks) {
  for (int i = 0; i < ticks; ++i) {
    for (auto& machine : machines) {
      Activate(*machine);
      machine->engine.Think();
      // A machine's events are handled while it is still the active one, so its handlers see its
      // own engine and players. The raw clients' queue and queue 0 follow after all machines.
      m_events->ProcessQueue(machine->queue);
    }
    m_events->ProcessQueue(rawQueue);
    m_events->ProcessQueue(0);
  }
}

bool PreMatchTest::PumpUntil(const std::function<bool()>& done) {
  // The limit is real time from a steady clock, not the machines' clock, which this loop does not
  // move. At least one pump precedes the first check, and the short sleep leaves time for sockets
  // and other threads.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);  // a loaded machine
  while (std::chrono::steady_clock::now() < end) {
    Pump();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

bool PreMatchTest::Poll(Machine& machine, gs::JobProcessor& processor) {
  Activate(machine);
  return processor.IsFinished();
}

gs::PeerWrapper& PreMatchTest::Peer(Machine& machine) {
  // The lock covers only the fetching of the wrapper, not its later use. Callers that read several
  // things together lock the peer themselves.
  gs::LocableGuard hold(machine.engine);
  return *machine.engine.GetPeerWrapper();
}

bool PreMatchTest::Connect(Machine& machine) {
  Activate(machine);
  gs::PeerWrapper& peer = Peer(machine);
  const gs::LoginInfo account{machine.email, kv::kvString(kPassword), machine.nick, {}};
  if (peer.Connect(account, false, true) != 1) return false;
  if (!PumpUntil([&] { return peer.IsConnected(); })) return false;
  Activate(machine);
  // A refused join returns at once through the short circuit and does not wait out the time limit.
  if (peer.JoinTitleRoom() != 1 || !PumpUntil([&] { return peer.IsInRoom(gs::PeerWrapper::kTitleRoom); })) return false;
  Activate(machine);
  gs::StatService& service = machine.engine.GetStatService();
  {
    // The lock ends with this block, before the pumping starts, so the login can go on. Only
    // result 2 counts as refused here.
    std::lock_guard<std::recursive_mutex> lock(service.GetLock());
    if (service.RequestLogin(account, true) == 2) return false;
  }
  return PumpUntil([&] { return service.IsLoggedIn(); });
}

bool PreMatchTest::HostStagingRoom(Machine& host) {
  Activate(host);
  gs::PeerWrapper& peer = Peer(host);
  if (peer.CreateStagingRoom(4, u"") != 1) return false;
  return PumpUntil([&] { return peer.IsInRoom(gs::PeerWrapper::kStagingRoom); });
}

bool PreMatchTest::SeatActors(Machine& host, std::initializer_list<const char16_t*> nicks) {
  // Raised before use: the first nick the hub does not know yet gets 901, the next 902. Nicks the
  // test has already described keep their data.
  int32_t profile = 900;
  for (const char16_t* nick : nicks) {
    // The room's server knows where each player's connection comes from: this machine, unless
    // the test said otherwise.
    if (!Hub().PlayerInfo(nick, nullptr, nullptr)) Hub().SetPlayerInfo(nick, gsk::PeerHub::kLoopbackAddress, ++profile);
    // Actors exist only in the hub's room; no machine or engine stands behind them.
    Hub().Join(gsk::PeerHub::Staging(host.nick), nick, 0);
  }
  gs::PeerWrapper& peer = Peer(host);
  return PumpUntil([&] {
    gs::LocableGuard hold(peer);
    const std::vector<gs::PeerPlayer>* players = nullptr;
    // The host is in the list too, so two actors mean three players. Result and list are read
    // under one lock, because the pointer leads into the peer's own data.
    return peer.GetRoomPlayers(gs::PeerWrapper::kStagingRoom, &players) == 3 && players->size() == nicks.size() + 1;
  });
}

bool PreMatchTest::JoinStagingRoom(Machine& client, const Machine& host) {
  Activate(client);
  gs::PeerWrapper& peer = Peer(client);
  if (peer.StartListingGames() != 1) return false;
  // The room is joined by the host's nick, so the client first waits until its own game list knows
  // that host.
  if (!PumpUntil([&] {
        gs::LocableGuard hold(peer);
        return peer.LookupGame(host.nick.c_str());
      }))
    return false;
  Activate(client);
  if (peer.JoinStagingRoom(host.nick.c_str(), u"") != 1) return false;
  return PumpUntil([&] { return peer.IsInRoom(gs::PeerWrapper::kStagingRoom); });
}

std::vector<gsk::PeerHub::Sent> PreMatchTest::CommandsOf(const Machine& machine) {
  std::vector<gsk::PeerHub::Sent> commands;
  for (const gsk::PeerHub::Sent& sent : Hub().SentBy(machine.nick)) {
    // Ordinary messages and heartbeats are left out, so tests can compare the remaining commands
    // in the order the hub holds them.
    if (sent.command && sent.name != gs::PeerWrapper::kHeartbeatCommand) commands.push_back(sent);
  }
  return commands;
}

}  // namespace test
