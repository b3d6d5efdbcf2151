// The Steam net layers over the in-process fake of Steam users: connection ids per peer, what
// reaches the transport, the keep-alives on the shared clock, references, connect failures, the
// local user's id, and the default backend, where Steam is not running.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "app/Transport/TransportPacket.h"
#include "online/Online/gsNetLayerSteam.h"
#include "platform/Steam/FakeSteam.h"
#include "platform/Steam/Steam.h"
#include "tests/app/Transport/TransportTestSupport.h"

namespace {

namespace steam = platform::steam;
using Lines = std::vector<std::string>;
using Bytes = std::vector<uint8_t>;

// Time in seconds as the keep-alive code sees it; tests move it by hand, so no test waits in real
// time.
float g_now = 0.0f;
float TestClock() { return g_now; }

// Owns the fake and both layers. Their ids 1 and 2 show that the base fixture's transport already
// holds layer 0; on a fresh transport the first registration gets 0.
class SteamLayersTest : public test::TransportTest {
 protected:
  void SetUp() override {
    g_now = 100.0f;
    appNetLayerSteam::SetKeepAliveClock(&TestClock);
    // The keep-alive clock is static state shared by both layers and outlives a test, so it is
    // reset here and again in TearDown. Otherwise a pass recorded by one test would shift the
    // timing of the next.
    appNetLayerSteam::ResetKeepAliveClock();
    // The fake has to exist before Register is called: with no Steam backend installed,
    // registration returns -1.
    fake = std::make_unique<steam::FakeSteam>();
    for (int i = 0; i < 4; ++i) fake->AddUser();  // users 2..5; the local user is 1
    reliable = new appNetLayerSteam();
    unreliable = new appNetLayerSteamUnreliable();
    ASSERT_EQ(reliable->Register(), 1);
    ASSERT_EQ(unreliable->Register(), 2);
  }
  void TearDown() override {
    // The layers are raw pointers owned by the fixture. Each is unregistered before it is deleted,
    // so the transport never keeps a pointer to a dead layer.
    for (hrxNetLayerAbstract* layer : {static_cast<hrxNetLayerAbstract*>(reliable), static_cast<hrxNetLayerAbstract*>(unreliable)}) {
      m_transport->UnregisterLayer(layer->GetId());
      delete layer;
    }
    fake.reset();
    EXPECT_EQ(steam::RegisteredCallbackCount(), 0) << "the layers unregistered their callbacks";
    appNetLayerSteam::SetKeepAliveClock(nullptr);
    appNetLayerSteam::ResetKeepAliveClock();
  }
  // One transport tick's worth of the layers, reliable first, under the transport lock.
  void TickLayers() {
    // One lock covers both ticks. The order matters to the keep-alive test, because the layer
    // ticked first takes the shared pass.
    platform::CriticalSectionLock lock(hrxTransport::GetLock());
    reliable->Tick();
    unreliable->Tick();
  }
  void SendFrom(steam::SteamId user, const Bytes& bytes) {
    ASSERT_TRUE(fake->NetworkingOf(user).SendP2PPacket(fake->LocalUser(), bytes.data(),
                                                        static_cast<uint32_t>(bytes.size()), steam::kSendReliable));
  }
  // Packets the local user sent: {to, size, send type}.
  std::vector<std::tuple<steam::SteamId, size_t, int32_t>> Sent() {
    // Reading drains the log: packets from other users are filtered out, but the clear drops them
    // too. Each call therefore reports what was sent since the previous one.
    std::vector<std::tuple<steam::SteamId, size_t, int32_t>> sent;
    for (const auto& packet : fake->SentPackets()) {
      if (packet.from == fake->LocalUser()) sent.emplace_back(packet.to, packet.bytes.size(), packet.sendType);
    }
    fake->ClearSentPackets();
    return sent;
  }
  Lines ClientLines() {
    Process();
    return client.Lines();
  }

  std::unique_ptr<steam::FakeSteam> fake;
  appNetLayerSteam* reliable = nullptr;
  appNetLayerSteam* unreliable = nullptr;
  test::RecordingConnector client{u"Client", 0};
};

TEST_F(SteamLayersTest, PeersGetIdsFrom100And200OnceEachAndConnectAddsAReference) {
  EXPECT_EQ(reliable->Connect(u"steam://game@2"), 100);
  EXPECT_EQ(reliable->Connect(u"steam://lobby@2"), 100) << "the same Steam id";
  EXPECT_EQ(reliable->GetReferenceCount(100), 2);
  EXPECT_EQ(reliable->Connect(u"steam://game@3"), 101);
  EXPECT_EQ(unreliable->Connect(u"steamU://game@2"), 200) << "each layer counts its own";
  steam::SteamId peer = 99;
  ASSERT_TRUE(unreliable->GetPeer(200, &peer));
  EXPECT_EQ(peer, 2u);
  // A host that is no decimal number, and an address that does not parse: Steam id 0.
  const int32_t nil = reliable->Connect(u"steam://game@not-a-number");
  // The nil peer gets an ordinary id, 102 after peers 2 and 3 took 100 and 101. Every address that
  // yields Steam id 0 then shares it.
  EXPECT_EQ(nil, 102);
  ASSERT_TRUE(reliable->GetPeer(nil, &peer));
  EXPECT_EQ(peer, 0u);
  EXPECT_EQ(reliable->Connect(u"steam:/broken"), nil);
  // This is 2^64 - 1, above the signed maximum 9223372036854775807. It counts as unparsable and
  // gives the nil peer, not a wrapped -1.
  EXPECT_EQ(reliable->Connect(u"steam://game@18446744073709551615"), nil) << "beyond a signed 64-bit number";
  // A negative number does parse. It is stored as the unsigned id 2^64 - 2 and printed signed
  // again, so the remote address reads "-2".
  EXPECT_EQ(reliable->Connect(u"steam://game@-2"), 103);
  ASSERT_TRUE(reliable->GetPeer(103, &peer));
  EXPECT_EQ(peer, static_cast<steam::SteamId>(-2));
  // The remote address names the peer as the address did.
  EXPECT_EQ(reliable->GetRemoteAddress(101), u"3");
  EXPECT_EQ(reliable->GetRemoteAddress(103), u"-2");
  EXPECT_EQ(reliable->GetRemoteAddress(104), u"") << "no such connection";

  const int32_t session = m_transport->CreateSession(u"steam://game@3");
  // Peer 3 already has connection 101 from the direct Connect, and the session reuses it.
  EXPECT_EQ(m_transport->GetSession(session)->GetRoute().connectionId, 101);
  EXPECT_EQ(reliable->GetReferenceCount(101), 3) << "the first Connect's, then the layer's own and the transport's";
  EXPECT_EQ(m_transport->CreateSession(u"udp://game@3"), -1) << "not theirs";
}

TEST_F(SteamLayersTest, OneBytePacketsNeverReachTheTransportAndAnyOtherSizeDoesAlsoFromANewPeer) {
  const int32_t session = m_transport->CreateSession(u"steam://game@2");
  ASSERT_TRUE(client.Attach(session));
  // One-byte packets stand on both sides of the real one, so a layer that stopped reading at the
  // first would fail. The differing values 0x00 and 0x41 show that size decides, not content.
  SendFrom(2, {0x00});
  SendFrom(2, test::PeerPacket(session, test::Bytes("hello")));
  SendFrom(2, {0x41});
  TickLayers();
  EXPECT_EQ(ClientLines(), Lines{"receive " + std::to_string(session) + " hello"});
  EXPECT_EQ(fake->WaitingFor(fake->LocalUser()), 0) << "the reliable layer read everything";

  // A peer never seen: its connect request opens a session of the endpoint, and the accept goes
  // back to it reliably. Its session request was accepted by both layers.
  test::RecordingConnector server{u"Server", 0};
  // The endpoint callback captures nothing, so it reaches the server through a static pointer. The
  // pointer is cleared at the end, before the local server goes out of scope.
  static test::RecordingConnector* s_server = nullptr;
  s_server = &server;
  ASSERT_NE(m_transport->RegisterEndpoint(u"game", [](HRX_SESSION* s, int32_t*, kv::kvString*) {
    return s_server->Attach(s->GetId());
  }), -1);
  // Empties the log, so that the single packet expected below can only be the accept.
  Sent();
  const int32_t acceptsBefore = fake->AcceptCalls();
  SendFrom(5, test::PeerPacket(TransportPacket::kControlTarget,
                               TransportPacket::BuildConnectRequest(9, u"steam://game@1")));
  TickLayers();
  EXPECT_EQ(server.AttachedCount(), 1u);
  steam::SteamId peer = 0;
  // Peer 2 holds 100, so the newcomer gets the next id without any Connect call from this side.
  ASSERT_TRUE(reliable->GetPeer(101, &peer));
  EXPECT_EQ(peer, 5u);
  const auto sent = Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(std::get<0>(sent[0]), 5u);
  EXPECT_EQ(std::get<2>(sent[0]), steam::kSendReliable);
  EXPECT_EQ(fake->AcceptCalls(), acceptsBefore + 2) << "the session request reached both layers";
  ASSERT_TRUE(unreliable->GetPeer(201, &peer)) << "the request gave the unreliable layer its id too";
  EXPECT_EQ(peer, 5u);
  server.DisconnectAll(0, nullptr);
  s_server = nullptr;
}

TEST_F(SteamLayersTest, KeepAlivesGoEveryFiveSecondsToReferencedPeersInOnePassOfTheSharedClock) {
  ASSERT_EQ(reliable->Connect(u"steam://game@2"), 100);  // count 1
  SendFrom(3, {0x00});                                      // peer 3 gets 101, count 0
  ASSERT_EQ(unreliable->Connect(u"steamU://game@4"), 200);
  TickLayers();  // the first pass starts the clock
  EXPECT_TRUE(Sent().empty());
  // 105 - 100 is exactly 5, and the interval has to be exceeded.
  g_now = 105.0f;
  TickLayers();
  EXPECT_TRUE(Sent().empty()) << "not more than 5 s yet";
  // 5.5 s have passed, so the reliable layer sends to peer 2 and restarts the shared clock. Peer 3
  // is skipped because its count is 0, and the unreliable layer, ticked next, finds no time
  // elapsed and leaves peer 4 out.
  g_now = 105.5f;
  TickLayers();
  using Row = std::tuple<steam::SteamId, size_t, int32_t>;
  EXPECT_EQ(Sent(), std::vector<Row>{Row(2, 1, steam::kSendReliable)}) << "only the layer ticked first sends";
  g_now = 111.0f;
  {
    // TickLayers fixes the order, so the lock is taken by hand to tick the unreliable layer first.
    // 111 - 105.5 is again 5.5 s, and this time peer 4 gets the packet.
    platform::CriticalSectionLock lock(hrxTransport::GetLock());
    unreliable->Tick();
    reliable->Tick();
  }
  EXPECT_EQ(Sent(), std::vector<Row>{Row(4, 1, steam::kSendReliable)}) << "a keep-alive always goes reliably";
  unreliable->Release(200);
  g_now = 117.0f;
  TickLayers();
  EXPECT_EQ(Sent(), std::vector<Row>{Row(2, 1, steam::kSendReliable)});
  for (const auto& packet : fake->SentPackets()) EXPECT_EQ(packet.bytes, Bytes{0x00});
}

TEST_F(SteamLayersTest, ReleaseBelow100OrOfAnIdWithoutAPeerChangesNothing) {
  // AddRef counts any id, even one without a peer. Release is stricter: it ignores 50 for being
  // below 100 and 150 for having no peer, so both counts stay at 1.
  reliable->AddRef(50);
  reliable->AddRef(150);
  reliable->Release(50);
  reliable->Release(150);
  EXPECT_EQ(reliable->GetReferenceCount(50), 1);
  EXPECT_EQ(reliable->GetReferenceCount(150), 1);
  ASSERT_EQ(reliable->Connect(u"steam://game@2"), 100);
  reliable->Release(100);
  reliable->Release(100);
  EXPECT_EQ(reliable->GetReferenceCount(100), 0) << "never below 0";
  EXPECT_FALSE(reliable->Send(150, reinterpret_cast<const uint8_t*>("x"), 1)) << "no peer";
  // The count is 0 here, yet sending works: releasing the last reference does not forget the peer.
  EXPECT_TRUE(reliable->Send(100, reinterpret_cast<const uint8_t*>("xy"), 2));
  EXPECT_TRUE(unreliable->Send(unreliable->Connect(u"steamU://game@2"), reinterpret_cast<const uint8_t*>("xy"), 2));
  using Row = std::tuple<steam::SteamId, size_t, int32_t>;
  EXPECT_EQ(Sent(), (std::vector<Row>{Row(2, 2, steam::kSendReliable), Row(2, 2, steam::kSendUnreliableNoDelay)}));
}

TEST_F(SteamLayersTest, AConnectFailureReachesTheSessionsOfAKnownPeerOnlyWithCode0) {
  const int32_t session = m_transport->CreateSession(u"steam://game@2");
  ASSERT_TRUE(client.Attach(session));
  fake->FailSession(4, 1);  // a Steam id the layers never saw
  TickLayers();
  EXPECT_TRUE(ClientLines().empty());
  // Peer 2 holds 100, so 101 would be the next id handed out. GetPeer accepts null when just the
  // existence of a peer matters.
  EXPECT_FALSE(reliable->GetPeer(101, nullptr)) << "no id for it";
  fake->FailSession(2, 1);
  TickLayers();
  // The 1 given to FailSession is not passed on; the session sees 0.
  EXPECT_EQ(ClientLines(), Lines{"disconnect " + std::to_string(session) + " 0 "});
  EXPECT_TRUE(reliable->GetPeer(100, nullptr)) << "the peer keeps its id";
  EXPECT_EQ(reliable->Connect(u"steam://game@2"), 100);
}

TEST_F(SteamLayersTest, TheLocalSteamIdIsTheUsersAndTheNilIdIs0) {
  EXPECT_EQ(GetLocalSteamId(), 1u);
  fake->SetLocalUser(3);
  EXPECT_EQ(GetLocalSteamId(), 3u);
  // The reported id overrides the local user 3 set just above.
  fake->SetReportedLocalId(steam::kNilSteamId);
  EXPECT_EQ(GetLocalSteamId(), 0u);
}

// Runs without the fixture, since that installs a fake. The event manager and transport instances
// are therefore set up and cleared by hand.
TEST(SteamLayersWithoutSteamTest, RegistrationFailsAndTheLocalIdIs0WhenSteamIsNotRunningOrHalfThere) {
  kv::kvEventManager events;
  events.SetInstance(&events);
  auto transport = std::make_unique<hrxTransport>();
  transport->SetInstance(transport.get());
  ASSERT_EQ(steam::InstalledBackend(), nullptr) << "the default backend";
  {
    appNetLayerSteam layer;
    appNetLayerSteamUnreliable unreliableLayer;
    EXPECT_EQ(layer.Register(), -1);
    EXPECT_EQ(unreliableLayer.Register(), -1);
    EXPECT_FALSE(layer.IsOpen());
    EXPECT_EQ(GetLocalSteamId(), 0u);
    {
      steam::FakeSteam fake;
      fake.SetInitFails(true);
      // A failed registration leaves the layer usable, so the same object is tried again under
      // each condition until it succeeds.
      EXPECT_EQ(layer.Register(), -1) << "Steam does not start";
      fake.SetInitFails(false);
      fake.SetNoNetworking(true);
      EXPECT_EQ(layer.Register(), -1) << "no networking interface";
      EXPECT_EQ(fake.InitCalls(), 2);
      fake.SetNoNetworking(false);
      EXPECT_EQ(layer.Register(), 0);
      transport->UnregisterLayer(0);
    }
    EXPECT_EQ(steam::InstalledBackend(), nullptr) << "the fake took itself out";
    // The callbacks live as long as the layer objects: they remain after the layer is unregistered
    // and the fake is gone, and drop to 0 when the enclosing scope destroys both layers.
    EXPECT_EQ(steam::RegisteredCallbackCount(), 4);
  }
  EXPECT_EQ(steam::RegisteredCallbackCount(), 0);
  // Teardown reverses the setup, and each instance pointer is cleared before its object dies.
  transport->SetInstance(nullptr);
  transport.reset();
  events.SetInstance(nullptr);
}

}  // namespace
