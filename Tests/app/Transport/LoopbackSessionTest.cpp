// Sessions over the loopback layer, seen as the event sequences their connectors receive.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/app/Transport/TransportTestSupport.h"
#include "app/Transport/TransportPacket.h"

namespace {

using test::Bytes;
using test::RecordingConnector;
using Lines = std::vector<std::string>;

// What the accept callback of the test's endpoint does: attach to this connector and accept, or
// refuse with the code and text.
RecordingConnector* g_acceptor = nullptr;
// The callback is a plain function that is handed just the session and the two outputs, so the
// wanted answer is passed in these globals. SetUp restores them, which lets a test change them
// freely.
bool g_accept = true;
int32_t g_refuseCode = 0;
const char16_t* g_refuseText = u"";
kv::kvString g_seenUri;

bool AcceptForTest(HRX_SESSION* session, int32_t* code, kv::kvString* text) {
  g_seenUri = session->GetUri();
  if (!g_accept) {
    *code = g_refuseCode;
    *text = g_refuseText;
    return false;
  }
  // Without an acceptor, or if Attach fails, the client is refused while code and text stay as the
  // caller passed them in.
  return g_acceptor != nullptr && g_acceptor->Attach(session->GetId());
}

class LoopbackSessionTest : public test::TransportTest {
 protected:
  void SetUp() override {
    g_acceptor = &m_server;
    g_accept = true;
    g_refuseCode = 0;
    g_refuseText = u"";
    g_seenUri.clear();
    ASSERT_EQ(m_transport->RegisterEndpoint(u"game_v1", AcceptForTest), 0);
  }
  // m_server belongs to the fixture object, which gtest creates anew for each test, so the global
  // pointer must not outlive it.
  void TearDown() override { g_acceptor = nullptr; }

  // A client session attached to the client connector and connected; its id.
  int32_t ConnectClient(const char16_t* uri = u"local://game_v1") {
    const int32_t id = m_transport->CreateSession(uri);
    EXPECT_NE(id, -1);
    // Attach comes before Connect because the loopback layer answers inside Connect: the resulting
    // event is queued for the connector bound by then.
    EXPECT_TRUE(m_client.Attach(id));
    EXPECT_TRUE(m_transport->Connect(id));
    return id;
  }

  bool SendText(int32_t session, const std::string& text) {
    const std::vector<uint8_t> bytes = Bytes(text);
    return m_transport->Send(session, bytes.data(), static_cast<uint32_t>(bytes.size()));
  }

  RecordingConnector m_server{u"Server", 0};
  RecordingConnector m_client{u"Client", 0};
};

TEST_F(LoopbackSessionTest, AClientConnectsIsAcceptedAndDataFlowsBothWays) {
  const int32_t client = ConnectClient();
  // Connect has already run the accept callback, so the server is attached before any event is
  // processed. Its session took the next id after the client's.
  ASSERT_EQ(m_server.AttachedCount(), 1u);
  const int32_t server = client + 1;
  EXPECT_EQ(g_seenUri, u"local://game_v1");
  // Delivery is synchronous: the accept is already queued when Connect returns.
  Process();
  EXPECT_EQ(m_client.Lines(), Lines{"connect " + std::to_string(client)});
  EXPECT_TRUE(m_server.Lines().empty());

  EXPECT_TRUE(SendText(client, "hello"));
  EXPECT_TRUE(SendText(server, "welcome"));
  // A null pointer with length 0 is a valid send and arrives as an empty message, shown by the
  // line that ends in a space.
  EXPECT_TRUE(m_transport->Send(client, nullptr, 0));
  Process();
  EXPECT_EQ(m_server.Lines(), (Lines{"receive " + std::to_string(server) + " hello",
                                   "receive " + std::to_string(server) + " "}));
  EXPECT_EQ(m_client.Lines(), (Lines{"connect " + std::to_string(client),
                                   "receive " + std::to_string(client) + " welcome"}));
  int32_t state = -1;
  EXPECT_TRUE(m_transport->GetSessionState(client, &state));
  EXPECT_EQ(state, HRX_SESSION::kStateOpen);
}

TEST_F(LoopbackSessionTest, ARefusalReachesTheClientWithItsCodeAndTextAndOpensNothing) {
  g_accept = false;
  g_refuseCode = 7;
  g_refuseText = u"$MSG_SERVER_FULL";
  // Connect still returns true inside the helper; the refusal arrives as a disconnect event with
  // this code and text.
  const int32_t client = ConnectClient();
  Process();
  EXPECT_EQ(m_client.Lines(), Lines{"disconnect " + std::to_string(client) + " 7 $MSG_SERVER_FULL"});
  int32_t state = -1;
  EXPECT_TRUE(m_transport->GetSessionState(client, &state));
  EXPECT_EQ(state, HRX_SESSION::kStateClosedByPeer);
  EXPECT_FALSE(m_transport->GetSessionState(client + 1, &state)) << "refused session is gone";
  m_client.Disconnect(client, 0, nullptr);
  EXPECT_EQ(m_client.AttachedCount(), 0u);
  EXPECT_FALSE(m_transport->GetSessionState(client, &state));
}

TEST_F(LoopbackSessionTest, AnUnknownServiceIsRefusedWithServiceNotFound) {
  // CreateSession accepts this URI because a layer serves its scheme. The missing service is
  // noticed on connecting and reported as code 2, without asking AcceptForTest.
  const int32_t client = ConnectClient(u"local://no_such_service");
  Process();
  EXPECT_EQ(m_client.Lines(),
            Lines{"disconnect " + std::to_string(client) + " 2 $MSG_NETSERVICE_NOT_FOUND"});
}

TEST_F(LoopbackSessionTest, ClosingTellsThePeerOnceAndThePeerClosesWithoutAnswering) {
  const int32_t client = ConnectClient();
  const int32_t server = client + 1;
  m_client.Disconnect(client, 5, u"bye");
  Process();
  EXPECT_EQ(m_server.Lines(), Lines{"disconnect " + std::to_string(server) + " 5 bye"});
  int32_t state = -1;
  ASSERT_TRUE(m_transport->GetSessionState(server, &state));
  EXPECT_EQ(state, HRX_SESSION::kStateClosedByPeer);
  m_server.Disconnect(server, 0, nullptr);
  Process();
  // The client's list still holds just its connect line, so the server's later close was not sent
  // back to it.
  EXPECT_EQ(m_client.Lines(), Lines{"connect " + std::to_string(client)});
  EXPECT_FALSE(m_transport->GetSessionState(server, &state));
}

TEST_F(LoopbackSessionTest, UnregisteringTheEndpointClosesItsSessionsTowardsTheirPeers) {
  const int32_t first = ConnectClient();
  const int32_t second = ConnectClient();
  // Endpoint 0 accepted both server sessions. Closing them reaches the clients as disconnects with
  // code 0 and no text, in the order the sessions were made.
  m_transport->UnregisterEndpoint(0);
  Process();
  EXPECT_EQ(m_client.Lines(), (Lines{"connect " + std::to_string(first),
                                   "connect " + std::to_string(second),
                                   "disconnect " + std::to_string(first) + " 0 ",
                                   "disconnect " + std::to_string(second) + " 0 "}));
  EXPECT_EQ(m_transport->RegisterEndpoint(u"other", AcceptForTest), 0) << "the freed id is reused";
}

TEST_F(LoopbackSessionTest, SessionIdsKeepIncreasingAndTwoSessionsShareTheLoopbackConnection) {
  const int32_t first = ConnectClient();
  const int32_t second = ConnectClient();
  // A connect uses two ids, one per end: if first is 11, its peer is 12, second is 13 and its peer
  // 14.
  EXPECT_EQ(second, first + 2);
  {
    // GetSession returns a pointer to a live session of the transport, so the lock is held while
    // it is used and released by the end of the block, before the sends.
    platform::CriticalSectionLock lock(hrxTransport::GetLock());
    for (const int32_t id : {first, first + 1, second, second + 1}) {
      ASSERT_NE(m_transport->GetSession(id), nullptr);
      EXPECT_EQ(m_transport->GetSession(id)->GetRoute(),
                (TransportRoute{0, hrxNetLayerLoopback::kConnection}));
    }
    EXPECT_EQ(hrxNetLayerLoopback::kConnection, 1);
  }
  EXPECT_TRUE(SendText(first, "one"));
  EXPECT_TRUE(SendText(second, "two"));
  m_client.Disconnect(first, 0, nullptr);
  const int32_t third = ConnectClient();
  // Closing the first session frees no id: in the same example third is 15.
  EXPECT_EQ(third, second + 2);
  Process();
  EXPECT_EQ(m_server.Lines(), (Lines{"receive " + std::to_string(first + 1) + " one",
                                   "receive " + std::to_string(second + 1) + " two",
                                   "disconnect " + std::to_string(first + 1) + " 0 "}));
}

TEST_F(LoopbackSessionTest, DataSentBeforeTheAcceptIsDroppedByThePeer) {
  const int32_t client = m_transport->CreateSession(u"local://game_v1");
  ASSERT_TRUE(m_client.Attach(client));
  // Send reports success because the client's session exists, although Connect was not called and
  // no peer is there to take the data.
  EXPECT_TRUE(SendText(client, "early"));
  Process();
  EXPECT_TRUE(m_server.Lines().empty());
  EXPECT_TRUE(m_client.Lines().empty());
}

TEST_F(LoopbackSessionTest, CreateSessionRefusesEmptyAndUnservedUris) {
  EXPECT_EQ(m_transport->CreateSession(nullptr), -1);
  EXPECT_EQ(m_transport->CreateSession(u""), -1);
  EXPECT_EQ(m_transport->CreateSession(u"LOCAL://game_v1"), -1) << "schemes compare exactly";
  EXPECT_EQ(m_transport->CreateSession(u"game_v1"), -1);
  EXPECT_NE(m_transport->CreateSession(u"loopback://game_v1"), -1);
}

TEST_F(LoopbackSessionTest, EndpointsAreFoundByNameOrByTheirDecimalId) {
  EXPECT_EQ(m_transport->RegisterEndpoint(u"game_v1", AcceptForTest), -1);
  EXPECT_EQ(m_transport->RegisterEndpoint(u"a", AcceptForTest), 1);
  EXPECT_EQ(m_transport->RegisterEndpoint(u"b", AcceptForTest), 2);
  // A null name leaves this endpoint reachable by its id 3 alone. The name 3 is then refused on
  // the next line, as a URI with 3 could mean either.
  EXPECT_EQ(m_transport->RegisterEndpoint(nullptr, AcceptForTest), 3);
  EXPECT_EQ(m_transport->RegisterEndpoint(u"3", AcceptForTest), -1);
  m_transport->UnregisterEndpoint(1);
  // The freed id 1 is given out again before any higher one, and an empty name is accepted like a
  // null one.
  EXPECT_EQ(m_transport->RegisterEndpoint(u"", AcceptForTest), 1);

  const int32_t named = ConnectClient(u"local://2");
  const int32_t unnamed = ConnectClient(u"local://3");
  // The number does not fit in an int32_t, whose largest value is 2147483647, and must end as not
  // found.
  const int32_t tooLarge = ConnectClient(u"local://99999999999");
  Process();
  EXPECT_EQ(m_client.Lines(),
            (Lines{"connect " + std::to_string(named), "connect " + std::to_string(unnamed),
                   "disconnect " + std::to_string(tooLarge) + " 2 $MSG_NETSERVICE_NOT_FOUND"}));
}

TEST_F(LoopbackSessionTest, TheSessionCapPerRouteRefusesFurtherConnectRequests) {
  hrxTransportSettings settings = m_transport->GetSettings();
  // The client ends do not count towards the limit. With a limit of 2, the second connect finds
  // three sessions on the route, two clients and one server, and still succeeds.
  settings.maxSessionsPerRoute = 2;
  m_transport->SetSettings(settings);
  const int32_t first = ConnectClient();
  const int32_t second = ConnectClient();
  const int32_t third = ConnectClient();
  Process();
  EXPECT_EQ(m_client.Lines(),
            (Lines{"connect " + std::to_string(first), "connect " + std::to_string(second),
                   "disconnect " + std::to_string(third) + " 0 "}));
  m_client.Disconnect(first, 0, nullptr);
  const int32_t stillCounted = ConnectClient();
  Process();
  EXPECT_EQ(m_client.Lines().back(), "disconnect " + std::to_string(stillCounted) + " 0 ")
      << "a session the peer closed counts until its owner closes it";
  m_server.Disconnect(first + 1, 0, nullptr);
  const int32_t fourth = ConnectClient();
  Process();
  EXPECT_EQ(m_client.Lines().back(), "connect " + std::to_string(fourth));
}

// Session ids are process-wide and never reused, so the first id of a run shows only in a fresh
// process: the check runs in a copy of this test program started for it.
TEST(TransportSessionIds, TheFirstSessionOfARunHasIdOne) {
  // The threadsafe style starts the test program again for the death test, whereas a plain fork
  // would inherit the ids used so far.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The inner block ends before std::exit because exit does not destroy local objects. No Connect
  // is made, so no peer takes an id between the two sessions, and closing id 1 must not make it
  // available again.
  EXPECT_EXIT(
      {
        int32_t first = -1;
        int32_t second = -1;
        {
          kv::kvEventManager events;
          events.SetInstance(&events);
          hrxTransport transport;
          transport.SetInstance(&transport);
          (new hrxNetLayerLoopback())->Register();
          first = transport.CreateSession(u"local://game_v1");
          transport.CloseSession(first, 0, nullptr);
          second = transport.CreateSession(u"local://game_v1");
          transport.CloseSession(second, 0, nullptr);
          transport.SetInstance(nullptr);
          events.SetInstance(nullptr);
        }
        std::exit(first == 1 && second == 2 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
