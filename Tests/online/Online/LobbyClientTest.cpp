// The lobby client against the real lobby server over the transport's in-process layers: the
// host's client on the "local" route, the others on a second in-process layer under "udp". Its
// addresses, the requests that wait for the join, the tables and the five events, the server's
// close reasons, three clients in one lobby, hostile replies, and the interface reading the table
// while the transport thread applies replies. Then a lobby of three copies of the program in one
// process, the two guests reaching the host over GT2 on 127.0.0.1.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <string>
#include <thread>

#include "app/Transport/hrxNetLayerLoopback.h"
#include "online/Online/gsLobbyClient.h"
#include "online/Online/gsNetLayerGT2.h"
#include "platform/GameSpy/GameSpy.h"
#include "tests/Support/LogCapture.h"
#include "tests/online/Online/LobbyTestSupport.h"
#include "zorez/Events/kvEventer.h"

namespace {

using gs::LobbyClient;
using kv::kvString;
using Lines = std::vector<std::string>;

// Writes "<label> <event> <payload with ';' for line ends>" for every lobby client event.
class EventLog : public kv::kvEventer {
 public:
  explicit EventLog(int32_t queue) : m_queue(queue) {
    SetName(this, u"EventLog");
    for (const char* name : {"ClientsUpdated", "ClientJoined", "KeyUpdated", "StorageArrived", "Disconnected"}) {
      const int32_t id = kv::kvEventManager::Instance()->AddListener(
          kvString(u"LobbyClient.") + kvString(name), GetEventerId(), this, &EventLog::OnEvent, queue);
      m_names[id] = name;
    }
  }
  void Label(const LobbyClient& client, const std::string& label) { m_labels[client.GetEventerId()] = label; }
  void OnEvent() {
    const auto* event = kv::kvEventManager::Instance()->GetCurrentEvent(m_queue);
    std::string payload;
    if (event->size > 0) {
      payload = kv::kvDataStorage(event->payload, event->size).Text().ToUtf8();
      for (char& c : payload) {
        if (c == '\n') c = ';';
      }
    }
    m_lines.push_back(m_labels[event->sender] + " " + m_names[event->eventId] + (payload.empty() ? "" : " " + payload));
  }
  Lines Of(const std::string& label) const {
    Lines lines;
    for (const std::string& line : m_lines) {
      if (line.rfind(label + " ", 0) == 0) lines.push_back(line.substr(label.size() + 1));
    }
    return lines;
  }
  void Clear() { m_lines.clear(); }

 private:
  int32_t m_queue;
  std::map<int32_t, std::string> m_names;
  std::map<int32_t, std::string> m_labels;
  Lines m_lines;
};

std::string Table(LobbyClient& client) {
  gs::LocableGuard hold(client);
  const gs::LobbyClientTable* clients = client.GetClients();
  return clients != nullptr ? test::DescribeClients(*clients) : "(no table)";
}

class LobbyClientTest : public test::LobbyTest {
 protected:
  void SetUp() override { ASSERT_TRUE(m_server->Start()); }

  // A client under the uid (empty: the engine's, the host's), connected to the address.
  LobbyClient& Add(const std::string& label, const char16_t* uid, const char16_t* address) {
    auto client = std::make_unique<LobbyClient>(m_queue);
    if (*uid != 0) client->SetLocalUid(uid);
    EXPECT_TRUE(client->Connect(address));
    m_log.Label(*client, label);
    m_clients.push_back(std::move(client));
    return *m_clients.back();
  }
  LobbyClient& AddHost() { return Add("host", u"", nullptr); }
  LobbyClient& AddRemote(const std::string& label, const char16_t* uid) { return Add(label, uid, u"127.0.0.1"); }

  // One turn of the transport thread: events, the server's tick, the clients' ticks, events.
  void Tick() {
    Process();
    m_server->Think();
    for (auto& client : m_clients) client->Think();
    Process();
  }
  void Settle() {
    for (int i = 0; i < 5; ++i) Tick();
  }

  EventLog m_log{m_queue};
  std::vector<std::unique_ptr<LobbyClient>> m_clients;
};

kvString UriOf(hrxTransport& transport, int32_t session) {
  platform::CriticalSectionLock lock(hrxTransport::GetLock());
  const HRX_SESSION* known = transport.GetSession(session);
  return known != nullptr ? known->GetUri() : kvString(u"(none)");
}

TEST_F(LobbyClientTest, TheAddressNamesTheLocalOrTheUdpSchemeAndTheUid) {
  LobbyClient& client = AddHost();
  EXPECT_EQ(UriOf(*m_transport, client.GetSession()), u"local://LobbyServer?uid=host");
  Settle();
  ASSERT_TRUE(client.IsJoined());
  ASSERT_TRUE(client.Connect(u"10.1.2.3:44497"));
  EXPECT_FALSE(client.IsJoined()) << "a Connect while joined disconnects first";
  EXPECT_EQ(UriOf(*m_transport, client.GetSession()), u"udp://LobbyServer@10.1.2.3:44497?uid=host");
  Settle();
  EXPECT_TRUE(client.HasError()) << "the host's id from another route is refused";
  EXPECT_EQ(m_log.Of("host").back(), "Disconnected ;reason=Wrong session request. Connection rejected.;");
}

TEST_F(LobbyClientTest, RequestsMadeBeforeTheJoinLeaveAfterItInOrderAndDisconnectDeletesThem) {
  LobbyClient& host = AddHost();
  host.SetKey(u"a", u"1");
  host.SetKey(u"b", u"2");
  host.SetKey(u"a", u"3");
  host.Think();
  m_server->Think();
  m_server->Think();
  EXPECT_TRUE(m_server->CopyKeys().IsEmpty()) << "nothing leaves before the session is joined";
  Settle();
  EXPECT_EQ(m_log.Of("host"), (Lines{"ClientsUpdated", "KeyUpdated ;key=a;value=1;", "KeyUpdated ;key=b;value=2;",
                                     "KeyUpdated ;key=a;value=3;"}));
  LobbyClient& late = AddRemote("late", u"late");
  late.SetClientKey(u"late", u"ready", u"1");
  late.Disconnect();
  Settle();
  EXPECT_EQ(m_server->CopyClients().size(), 1u);
  EXPECT_FALSE(late.HasError());
  EXPECT_TRUE(m_log.Of("late").empty());
}

TEST_F(LobbyClientTest, TheTableFollowsAdmissionKeysAndLeavesWithTheirEvents) {
  LobbyClient& host = AddHost();
  host.SetKey(u"map", u"Ardennes");
  Settle();
  LobbyClient& b = AddRemote("b", u"b");
  Settle();
  EXPECT_EQ(Table(b), "b:0 host:1");
  EXPECT_TRUE(b.IsHost(u"host"));
  EXPECT_FALSE(b.IsHost(u"b"));
  {
    gs::LocableGuard hold(b);
    ASSERT_NE(b.GetKey(u"map"), nullptr);
    EXPECT_EQ(*b.GetKey(u"map"), u"Ardennes");
    ASSERT_NE(b.GetHost(), nullptr);
    EXPECT_EQ(b.GetHost()->uid, u"host");
  }
  EXPECT_EQ(m_log.Of("b"), (Lines{"ClientsUpdated", "KeyUpdated ;key=map;value=Ardennes;"}));
  EXPECT_EQ(m_log.Of("host").back(), "ClientsUpdated");
  EXPECT_EQ(m_log.Of("host")[m_log.Of("host").size() - 2], "ClientJoined ;id=b;");
  m_log.Clear();

  b.SetClientKey(u"b", u"side", u"ger");
  host.SetKey(u"map", u"");
  b.RequestKeys();
  Settle();
  EXPECT_EQ(Table(host), "b:0[side=ger] host:1");
  EXPECT_EQ(m_log.Of("host"), (Lines{"KeyUpdated ;key=map;value=;", "ClientsUpdated"}));
  EXPECT_EQ(m_log.Of("b"), (Lines{"KeyUpdated ;key=map;value=;", "ClientsUpdated"}))
      << "a removed key gives an empty value; the key request brings nothing new";
  m_log.Clear();

  kv::kvDataStorage storage;
  storage.Set(u"GStart", u"1");
  host.SendStorageToAll(storage);
  Settle();
  EXPECT_EQ(m_log.Of("b"), (Lines{"StorageArrived ;GStart=1;sender=host;"}));
  EXPECT_EQ(m_log.Of("host"), (Lines{"StorageArrived ;GStart=1;sender=host;"})) << "its own uid included";
  b.Disconnect();
  Settle();
  EXPECT_EQ(Table(host), "host:1");
  EXPECT_EQ(Table(b), "");
}

TEST_F(LobbyClientTest, TheServersCloseReasonsArriveAsDisconnected) {
  LobbyClient& host = AddHost();
  LobbyClient& b = AddRemote("b", u"b");
  LobbyClient& twin = AddRemote("twin", u"b");
  Settle();
  EXPECT_EQ(m_log.Of("twin"), (Lines{"Disconnected ;reason=Already connected. Connection rejected.;"}));
  EXPECT_TRUE(twin.HasError());
  EXPECT_FALSE(b.HasError());
  m_server->SetMaxClients(2);
  LobbyClient& c = AddRemote("c", u"c");
  Settle();
  EXPECT_EQ(m_log.Of("c").back(), "Disconnected ;reason=Lobby is full. Connection rejected.;");
  EXPECT_TRUE(c.HasError());
  m_server->SetMaxClients(1);
  Settle();
  EXPECT_EQ(m_log.Of("b").back(), "Disconnected ;reason=$MSG_KICKED_THE_ROOM_IS_FULL;");
  EXPECT_TRUE(b.HasError());
  EXPECT_EQ(Table(b), "") << "the tables are empty after the close";
  m_server->Stop();
  Settle();
  EXPECT_EQ(m_log.Of("host").back(), "Disconnected ;reason=$MSG_LOBBY_SHUTDOWN;");
  EXPECT_TRUE(host.HasError());
  // The endpoint of a server that does not listen.
  const int32_t endpoint = m_transport->RegisterEndpoint(u"LobbyServer", &gs::LobbyServer::OnConnectRequest);
  ASSERT_TRUE(host.Connect(nullptr));
  Settle();
  EXPECT_EQ(m_log.Of("host").back(), "Disconnected ;reason=Lobby server is down. Connection rejected.;");
  m_transport->UnregisterEndpoint(endpoint);
  ASSERT_TRUE(m_server->Start());
  ASSERT_TRUE(host.Connect(nullptr));
  EXPECT_FALSE(host.HasError()) << "until the next Connect";
  Settle();
  EXPECT_TRUE(host.IsJoined());
}

// Three lobby clients: the host's own on its machine's route, two from "other machines".
TEST_F(LobbyClientTest, ThreeClientsSeeEachOthersKeysAndStoragesAndFollowAKickAndTheEnd) {
  LobbyClient& host = AddHost();
  LobbyClient& b = AddRemote("b", u"b");
  LobbyClient& c = AddRemote("c", u"c");
  Settle();
  host.SetKey(u"map", u"x");
  b.SetClientKey(u"b", u"ready", u"1");
  c.SetClientKey(u"c", u"ready", u"1");
  Settle();
  for (LobbyClient* client : {&host, &b, &c}) {
    EXPECT_EQ(Table(*client), "b:0[ready=1] c:0[ready=1] host:1");
    gs::LocableGuard hold(*client);
    ASSERT_NE(client->GetKey(u"map"), nullptr);
    EXPECT_EQ(*client->GetClientKey(u"c", u"ready"), u"1");
  }
  m_log.Clear();
  kv::kvDataStorage start;
  start.Set(u"GStart", u"1");
  start.Set(u"sender", u"c");
  host.SendStorage(u"b", start);
  host.SendStorage(u"c", start);
  Settle();
  EXPECT_EQ(m_log.Of("b"), (Lines{"StorageArrived ;GStart=1;sender=host;"}));
  EXPECT_EQ(m_log.Of("c"), (Lines{"StorageArrived ;GStart=1;sender=host;"}));
  b.Kick(u"c", u"no");
  Settle();
  EXPECT_FALSE(c.HasError()) << "only the host kicks";
  host.Kick(u"c", u"bye");
  Settle();
  EXPECT_EQ(m_log.Of("c").back(), "Disconnected ;reason=bye;");
  EXPECT_EQ(Table(b), "b:0[ready=1] host:1");
  m_server->Stop();
  Settle();
  EXPECT_EQ(m_log.Of("host").back(), "Disconnected ;reason=$MSG_LOBBY_SHUTDOWN;");
  EXPECT_EQ(m_log.Of("b").back(), "Disconnected ;reason=$MSG_LOBBY_SHUTDOWN;");
}

TEST_F(LobbyClientTest, HostileRepliesAreDroppedWholeWithOneRecordEach) {
  LobbyClient& host = AddHost();
  Settle();
  const std::string before = Table(host);
  // The server's side of the host's session answers with bytes of its own.
  const int32_t serverSide = host.GetSession() + 1;
  gs::LobbyClientContainer valid;
  auto table = std::make_unique<gs::cmd::client::ApplyClients>();
  table->payload[u"x"].uid = u"x";
  valid.Add(std::move(table));
  valid.Add(std::make_unique<gs::cmd::client::ApplyKey>(u"k", u"v"));
  test::Bytes whole;
  ASSERT_TRUE(gs::WriteLobbyContainer(valid, whole));
  test::Bytes tooMany = whole;
  ASSERT_EQ(tooMany[32], 1);  // the client count of ApplyClients, after the root, container and command
  tooMany[33] = 0x01;         // 0x101 clients: one past the cap
  const test::Bytes replies[] = {test::Bytes(whole.begin(), whole.end() - 3), tooMany, test::Bytes{}};
  test::LogCapture log;
  for (const test::Bytes& reply : replies) {
    ASSERT_TRUE(m_transport->Send(serverSide, reply.data(), static_cast<uint32_t>(reply.size())));
  }
  Settle();
  EXPECT_EQ(Table(host), before);
  {
    gs::LocableGuard hold(host);
    EXPECT_EQ(host.GetKey(u"k"), nullptr);
  }
  int records = 0;
  for (const auto& line : log.Lines()) records += line.find(u"gs::LobbyClient::OnReceive") != std::u16string::npos;
  EXPECT_EQ(records, 3);
  ASSERT_TRUE(m_transport->Send(serverSide, whole.data(), static_cast<uint32_t>(whole.size())));
  Settle();
  EXPECT_EQ(Table(host), "x:0") << "a whole reply is applied";
}

TEST_F(LobbyClientTest, TheQueueOfRequestsDropsItsOldestPastItsCap) {
  LobbyClient& host = AddHost();
  LobbyClient::Limits limits;
  limits.maxQueuedRequests = 2;
  host.SetLimits(limits);
  test::LogCapture log;
  host.SetKey(u"a", u"1");
  host.SetKey(u"b", u"1");
  host.SetKey(u"c", u"1");
  Settle();
  EXPECT_EQ(m_server->CopyKeys().Size(), 2u);
  EXPECT_EQ(m_server->CopyKeys().Find(u"a"), nullptr) << "the oldest went";
  EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(LobbyClientTest, TheTableIsHandedOutOnlyToTheThreadThatHoldsTheLock) {
  LobbyClient& host = AddHost();
  Settle();
  EXPECT_EQ(host.GetClients(), nullptr);
  EXPECT_EQ(host.GetKeys(), nullptr);
  std::atomic<bool> held{false};
  std::atomic<bool> release{false};
  std::thread other([&] {
    gs::LocableGuard hold(host);
    held = true;
    while (!release) std::this_thread::yield();
  });
  while (!held) std::this_thread::yield();
  EXPECT_EQ(host.GetClients(), nullptr) << "another thread's hold keeps nothing still for this one";
  release = true;
  other.join();
  gs::LocableGuard hold(host);
  EXPECT_NE(host.GetClients(), nullptr);
}

// The interface thread copies the table under the lock while the transport thread applies the
// replies of keys that change all the time.
using LobbyClientThreadsTest = test::LobbyTest;

TEST_F(LobbyClientThreadsTest, TheInterfaceReadsTheTableWhileTheTransportThreadAppliesReplies) {
  m_server.reset();
  const int32_t transportQueue = m_events->CreateQueue();
  auto server = std::make_unique<gs::LobbyServer>(transportQueue);
  ASSERT_TRUE(server->Start());
  LobbyClient host(transportQueue);
  LobbyClient other(transportQueue);
  other.SetLocalUid(u"other");
  ASSERT_TRUE(host.Connect(nullptr));
  ASSERT_TRUE(other.Connect(u"127.0.0.1"));
  std::atomic<bool> stop{false};
  std::thread transport([&] {
    while (!stop.load()) {
      m_events->ProcessQueue(transportQueue);
      server->Think();
      host.Think();
      other.Think();
    }
  });
  size_t seen = 0;
  for (int i = 0; i < 300; ++i) {
    other.SetClientKey(u"other", u"n", kvString::Format(u"%d", i));
    host.SetKey(u"turn", kvString::Format(u"%d", i));
    gs::LocableGuard hold(other);
    if (const gs::LobbyClientTable* clients = other.GetClients()) {
      const gs::LobbyClientTable copy = *clients;
      seen = std::max(seen, copy.size());
    }
  }
  server->Stop();
  stop.store(true);
  transport.join();
  m_events->ProcessQueue(transportQueue);
  EXPECT_LE(seen, 2u);
  host.Disconnect();
  other.Disconnect();
  server.reset();
}

// Three copies of the program in one process, each with its own transport: the host's with the
// in-process layer for its own client and a GT2 layer for the others, each guest's with a GT2
// layer on a 127.0.0.1 port of its own. The test thread is every copy's transport thread in turn;
// a copy's transport is the instance while it runs.
class LobbyOverGT2Test : public testing::Test {
 protected:
  struct Copy {
    explicit Copy(std::string name) : label(std::move(name)) {}
    std::string label;
    std::unique_ptr<hrxTransport> transport;
    gs::appNetLayerGT2* layer = nullptr;
    int32_t queue = -1;
    std::unique_ptr<LobbyClient> client;
  };

  void SetUp() override {
    platform::gamespy::KitSettings settings;
    settings.bindAddress = "127.0.0.1";
    platform::gamespy::SetKitSettings(settings);
    m_events = std::make_unique<kv::kvEventManager>();
    m_events->SetInstance(m_events.get());
    m_logQueue = m_events->CreateQueue();
    m_log = std::make_unique<EventLog>(m_logQueue);
    m_engine = std::make_unique<gs::Engine>();
    m_engine->SetInstance(m_engine.get());
    m_engine->SetUniqueId(u"host");
    for (Copy* copy : {&m_host, &m_b, &m_c}) {
      copy->transport = std::make_unique<hrxTransport>();
      Use(*copy);
      copy->queue = m_events->CreateQueue();
      if (copy == &m_host) {
        ASSERT_EQ((new hrxNetLayerLoopback())->Register(), 0);
      }
      gs::GT2LayerSettings layerSettings;
      layerSettings.basePort = 0;
      copy->layer = new gs::appNetLayerGT2(layerSettings);
      ASSERT_NE(copy->layer->Register(), -1);
      ASSERT_NE(copy->layer->GetLocalPort(), 0);
      copy->client = std::make_unique<LobbyClient>(copy->queue);
    }
    Use(m_host);
    m_server = std::make_unique<gs::LobbyServer>(m_host.queue);
    ASSERT_TRUE(m_server->Start());
  }

  void TearDown() override {
    for (Copy* copy : {&m_host, &m_b, &m_c}) {
      if (copy->transport == nullptr) continue;
      Use(*copy);
      copy->client.reset();
      if (copy == &m_host) m_server.reset();
    }
    // Each transport deletes its layers.
    for (Copy* copy : {&m_host, &m_b, &m_c}) {
      if (copy->transport == nullptr) continue;
      copy->transport->SetInstance(nullptr);
      copy->transport.reset();
    }
    m_engine->SetInstance(nullptr);
    m_engine.reset();
    m_log.reset();
    m_events->SetInstance(nullptr);
    m_events.reset();
    platform::gamespy::SetKitSettings({});
  }

  void Use(Copy& copy) { copy.transport->SetInstance(copy.transport.get()); }

  // The host's address as a guest dials it.
  std::u16string HostAddress() const {
    return u"127.0.0.1:" + kv::kvString::FromUtf8(std::to_string(m_host.layer->GetLocalPort()));
  }

  // One turn of a copy's transport thread: its layer, its events, the server's tick on the host,
  // the client's tick, its events again.
  void Turn(Copy& copy) {
    Use(copy);
    copy.layer->Think();
    m_events->ProcessQueue(copy.queue);
    if (&copy == &m_host) m_server->Think();
    copy.client->Think();
    m_events->ProcessQueue(copy.queue);
  }

  // Every copy turns until `done` holds or the deadline passes; the events are logged.
  template <typename Done>
  bool Until(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      m_events->ProcessQueue(m_logQueue);
      if (done()) return true;
      for (Copy* copy : {&m_host, &m_b, &m_c}) Turn(*copy);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    m_events->ProcessQueue(m_logQueue);
    return done();
  }

  bool LastIs(const Copy& copy, const std::string& line) const {
    const Lines lines = m_log->Of(copy.label);
    return !lines.empty() && lines.back() == line;
  }

  std::unique_ptr<kv::kvEventManager> m_events;
  int32_t m_logQueue = -1;
  std::unique_ptr<EventLog> m_log;
  std::unique_ptr<gs::Engine> m_engine;
  Copy m_host{"host"};
  Copy m_b{"b"};
  Copy m_c{"c"};
  std::unique_ptr<gs::LobbyServer> m_server;
};

TEST_F(LobbyOverGT2Test, ThreeCopiesSeeEachOthersKeysAndStoragesAndFollowAKickAndTheLobbysEnd) {
  LobbyClient& host = *m_host.client;
  LobbyClient& b = *m_b.client;
  LobbyClient& c = *m_c.client;
  EXPECT_NE(m_b.layer->GetLocalPort(), m_host.layer->GetLocalPort());
  EXPECT_NE(m_c.layer->GetLocalPort(), m_b.layer->GetLocalPort());
  Use(m_host);
  ASSERT_TRUE(host.Connect(nullptr));
  b.SetLocalUid(u"b");
  c.SetLocalUid(u"c");
  const std::u16string address = HostAddress();
  Use(m_b);
  ASSERT_TRUE(b.Connect(address.c_str()));
  EXPECT_EQ(UriOf(*m_b.transport, b.GetSession()), u"udp://LobbyServer@" + address + u"?uid=b");
  Use(m_c);
  ASSERT_TRUE(c.Connect(address.c_str()));
  // A client is an eventer from its first Connect.
  for (const Copy* copy : {&m_host, &m_b, &m_c}) m_log->Label(*copy->client, copy->label);

  const std::string everyone = "b:0 c:0 host:1";
  ASSERT_TRUE(Until([&] { return Table(host) == everyone && Table(b) == everyone && Table(c) == everyone; }))
      << Table(host) << " / " << Table(b) << " / " << Table(c);
  EXPECT_TRUE(b.IsJoined() && c.IsJoined() && host.IsJoined());
  EXPECT_TRUE(b.IsHost(u"host"));

  host.SetKey(u"map", u"Ardennes");
  b.SetClientKey(u"b", u"side", u"ger");
  c.SetClientKey(u"c", u"side", u"usa");
  const std::string ready = "b:0[side=ger] c:0[side=usa] host:1";
  const auto mapOf = [](LobbyClient& client) {
    gs::LocableGuard hold(client);
    const kvString* map = client.GetKey(u"map");
    return map != nullptr ? map->ToUtf8() : std::string("(none)");
  };
  ASSERT_TRUE(Until([&] {
    for (LobbyClient* client : {&host, &b, &c}) {
      if (Table(*client) != ready || mapOf(*client) != "Ardennes") return false;
    }
    return true;
  })) << Table(host) << " / " << Table(b) << " / " << Table(c);
  for (const char* guest : {"b", "c"}) {
    const Lines lines = m_log->Of(guest);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "KeyUpdated ;key=map;value=Ardennes;"), lines.end()) << guest;
  }

  // The host's storage reaches both guests with the host's uid, whatever it claimed; a guest's
  // reaches the other guest with its own.
  m_log->Clear();
  kv::kvDataStorage start;
  start.Set(u"GStart", u"1");
  start.Set(u"sender", u"c");
  host.SendStorage(u"b", start);
  host.SendStorage(u"c", start);
  kv::kvDataStorage hello;
  hello.Set(u"hello", u"c");
  b.SendStorage(u"c", hello);
  ASSERT_TRUE(Until([&] { return m_log->Of("b").size() == 1 && m_log->Of("c").size() == 2; }));
  EXPECT_EQ(m_log->Of("b"), (Lines{"StorageArrived ;GStart=1;sender=host;"}));
  Lines atC = m_log->Of("c");
  std::sort(atC.begin(), atC.end());
  EXPECT_EQ(atC, (Lines{"StorageArrived ;GStart=1;sender=host;", "StorageArrived ;hello=c;sender=b;"}));
  EXPECT_TRUE(m_log->Of("host").empty());

  // A guest's kick is no kick: the key it sends after it arrives and c stays.
  b.Kick(u"c", u"no");
  b.SetClientKey(u"b", u"kicked", u"tried");
  ASSERT_TRUE(Until([&] { return Table(c) == "b:0[kicked=tried][side=ger] c:0[side=usa] host:1"; })) << Table(c);
  EXPECT_TRUE(c.IsJoined());
  EXPECT_FALSE(c.HasError());

  host.Kick(u"c", u"bye");
  ASSERT_TRUE(Until([&] { return LastIs(m_c, "Disconnected ;reason=bye;") && Table(b) == "b:0[kicked=tried][side=ger] host:1"; }))
      << Table(b);
  EXPECT_TRUE(c.HasError());
  EXPECT_FALSE(c.IsJoined());
  EXPECT_EQ(Table(c), "");
  EXPECT_EQ(Table(host), "b:0[kicked=tried][side=ger] host:1");
  EXPECT_FALSE(b.HasError());

  // The server stops: every lobby that is left ends with its reason, on this machine and the other.
  Use(m_host);
  m_server->Stop();
  const std::string shutdown = "Disconnected ;reason=$MSG_LOBBY_SHUTDOWN;";
  ASSERT_TRUE(Until([&] { return LastIs(m_host, shutdown) && LastIs(m_b, shutdown); }))
      << testing::PrintToString(m_log->Of("host")) << " / " << testing::PrintToString(m_log->Of("b"));
  for (LobbyClient* client : {&host, &b}) {
    EXPECT_TRUE(client->HasError());
    EXPECT_FALSE(client->IsJoined());
    EXPECT_EQ(Table(*client), "");
  }
  EXPECT_EQ(m_log->Of("c").back(), "Disconnected ;reason=bye;") << "the kicked guest hears nothing more";
  // The guests' connections to the host close with their last sessions.
  ASSERT_TRUE(Until([&] { return m_b.layer->ConnectionCount() == 0 && m_c.layer->ConnectionCount() == 0; }));
  // So a guest joins the host's next lobby on a new connection.
  Use(m_host);
  ASSERT_TRUE(m_server->Start());
  Use(m_b);
  ASSERT_TRUE(b.Connect(address.c_str()));
  EXPECT_FALSE(b.HasError());
  ASSERT_TRUE(Until([&] { return Table(b) == "b:0"; })) << Table(b);
}

}  // namespace
