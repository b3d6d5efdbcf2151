// Two copies of the program in one process, each an online engine with its game socket on
// 127.0.0.1 and its peer wrapper on the service hub: from connecting to the host's start of the
// game, and the client's game layer reaching the host's game socket at the address the wrapper
// built, directly or through NAT negotiation.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/Transport/OnlineSession.h"
#include "app/Transport/TransportURI.h"
#include "app/Transport/hrxTransport.h"
#include "online/Online/gsNetLayerGT2.h"
#include "tests/online/Online/PeerTestSupport.h"

namespace {

using gs::PeerGame;
using gs::PeerWrapper;
using test::PeerTest;

namespace gsk = platform::gamespy;

class PeerGameStart : public PeerTest, public testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    PeerTest::SetUp();
    gsk::KitSettings settings;
    settings.bindAddress = "127.0.0.1";
    gsk::SetKitSettings(settings);
    m_transport.SetInstance(&m_transport);
  }
  void TearDown() override {
    // The wrappers go with the engines' services, before the hub.
    client.SetMode(app::OnlineSession::kModeOff);
    engine.SetMode(app::OnlineSession::kModeOff);
    gsk::FreeNatNegotiations();
    m_transport.SetInstance(nullptr);
    gsk::SetKitSettings({});
    PeerTest::TearDown();
  }
  static PeerWrapper& WrapperOf(gs::Engine& of) {
    gs::LocableGuard hold(of);
    return *of.GetPeerWrapper();
  }
  // Ticks both engines (with a pause for the sockets) until `done` holds or a few seconds pass.
  template <typename Done>
  bool PumpUntil(Done done) {
    for (int i = 0; i < 2000; ++i) {
      if (done()) return true;
      Pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }

  hrxTransport m_transport;
  // The client's copy of the program; the host is the fixture's engine, the published one.
  gs::Engine client;
};

TEST_P(PeerGameStart, FromConnectToGameStartedTheClientReachesTheHostsGameSocket) {
  const bool negotiated = GetParam();
  ASSERT_TRUE(engine.SetMode(app::OnlineSession::kModeLAN));
  ASSERT_TRUE(client.SetMode(app::OnlineSession::kModeLAN));
  AddEngine(engine);
  AddEngine(client);
  PeerWrapper& ann = WrapperOf(engine);
  PeerWrapper& bob = WrapperOf(client);
  test::PeerEvents annEvents(ann);
  test::PeerEvents bobEvents(bob);
  ASSERT_TRUE(ConnectAs(ann, kAnnMail, u"Ann"));
  ASSERT_TRUE(ConnectAs(bob, kBobMail, u"Bob"));
  ASSERT_TRUE(EnterTitle(ann));
  ASSERT_TRUE(EnterTitle(bob));

  ASSERT_EQ(ann.CreateStagingRoom(4, u"pw"), 1);
  Pump(3);
  ASSERT_TRUE(ann.IsInRoom(PeerWrapper::kStagingRoom));
  ASSERT_EQ(bob.StartListingGames(), 1);
  Pump();
  ASSERT_EQ(bob.JoinStagingRoom(u"Ann", u"pw"), 1);
  Pump(3);
  ASSERT_TRUE(bob.IsInRoom(PeerWrapper::kStagingRoom));
  EXPECT_TRUE(bob.IsGameReady()) << "the host's port has arrived";
  EXPECT_FALSE(ann.IsGameReady()) << "nobody is ready";
  ASSERT_EQ(ann.SetReady(true), 3);
  ASSERT_EQ(bob.SetReady(true), 3);
  Pump(2);
  ASSERT_TRUE(ann.IsGameReady());
  ASSERT_EQ(ann.StartGame(), 3);
  Pump(2);
  const auto started = bobEvents.Named(u"GameStarted");
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].payload.Get(u"host"), u"Ann");
  EXPECT_EQ(annEvents.Count(u"GameStarted"), 0);

  TransportURI uri;
  {
    gs::LocableGuard hold(bob);
    const PeerGame* game = nullptr;
    ASSERT_EQ(bob.GetCurrentGame(&game), 3);
    const gs::PeerPlayer* host = nullptr;
    ASSERT_EQ(bob.GetGameHostPlayer(PeerWrapper::kStagingRoom, game, &host), 3);
    EXPECT_EQ(host->nick, u"Ann");
    gsk::PeerServer server = *game->server;
    if (negotiated) server.flags = 0;  // as a host behind NAT is listed
    uri.SetService(u"game");
    ASSERT_EQ(bob.GetGameURI(&server, &uri), 3);
  }
  const uint16_t hostPort = engine.GetGT2Layer()->GetLocalPort();
  const std::u16string address = kv::kvString::Format(u"127.0.0.1:%u", static_cast<uint32_t>(hostPort));
  EXPECT_EQ(uri.Address(), address);
  EXPECT_EQ(uri.Params(), negotiated ? u"natneg" : u"");
  if (negotiated) {
    gsk::InstallServiceHub(nullptr);
    EXPECT_EQ(client.GetGT2Layer()->Connect(uri.GetText().c_str()), -1) << "no negotiation without the service";
    gsk::InstallServiceHub(&Services());
  }
  const int32_t id = client.GetGT2Layer()->Connect(uri.GetText().c_str());
  ASSERT_NE(id, -1);
  ASSERT_TRUE(PumpUntil([&] {
    gs::appNetLayerGT2::ConnectionInfo info;
    return client.GetGT2Layer()->GetConnectionInfo(id, &info) && info.state == gs::appNetLayerGT2::kStateConnected &&
           engine.GetGT2Layer()->ConnectionCount() == 1;
  }));
  EXPECT_EQ(Services().NegotiationsStarted(), negotiated ? 3 : 0)
      << "the host answers each cookie, the client negotiates once";
  EXPECT_EQ(Hub().Cookies().size(), negotiated ? 2u : 0u) << "a cookie for each attempt";
}

INSTANTIATE_TEST_SUITE_P(DirectAndNegotiated, PeerGameStart, testing::Bool());

}  // namespace
