// What the transport does with blocks from a peer: routing, refusals and malformed input, seen
// through a fake net layer whose sends the test reads back.
#include <gtest/gtest.h>

#include <random>

#include "tests/app/Transport/TransportTestSupport.h"
#include "app/Transport/TransportPacket.h"

namespace {

using namespace TransportPacket;
using test::Bytes;
using test::FakeLayer;
using test::PeerPacket;
using test::RecordingConnector;
using Lines = std::vector<std::string>;

bool AcceptAll(HRX_SESSION*, int32_t*, kv::kvString*) { return true; }

class TransportPacketHandlingTest : public test::TransportTest {
 protected:
  void SetUp() override {
    m_layer = &AddFakeLayer();
    ASSERT_EQ(m_transport->RegisterEndpoint(u"game_v1", AcceptAll), 0);
  }

  // A client session over the fake layer, attached, whose peer accepted as session `peer`.
  int32_t OpenClient(int32_t peer) {
    const int32_t id = m_transport->CreateSession(u"fake://game_v1@host:1");
    EXPECT_TRUE(m_client.Attach(id));
    EXPECT_TRUE(m_transport->Connect(id));
    m_connection = m_layer->sent.back().connection;
    EXPECT_TRUE(m_layer->Deliver(m_connection, PeerPacket(0, BuildAccept(id, peer))));
    m_layer->sent.clear();
    return id;
  }

  FakeLayer* m_layer = nullptr;
  int32_t m_connection = -1;
  RecordingConnector m_client{u"Client", 0};
};

TEST_F(TransportPacketHandlingTest, AConnectRequestGoesToTheControlEndpointOnTheSessionsRoute) {
  const int32_t id = m_transport->CreateSession(u"fake://game_v1@host:1");
  ASSERT_TRUE(m_transport->Connect(id));
  ASSERT_EQ(m_layer->sent.size(), 1u);
  EXPECT_EQ(m_layer->sent[0].Target(), 0);
  EXPECT_EQ(m_layer->sent[0].Payload(), BuildConnectRequest(id, u"fake://game_v1@host:1"));
  EXPECT_EQ(m_layer->refs[m_layer->sent[0].connection], 1);
  m_transport->CloseSession(id, 0, nullptr);
  EXPECT_EQ(m_layer->refs[m_layer->sent[0].connection], 0) << "the connection is released";
}

TEST_F(TransportPacketHandlingTest, AFailedConnectSendDestroysTheSession) {
  const int32_t id = m_transport->CreateSession(u"fake://game_v1");
  m_layer->failSends = true;
  EXPECT_FALSE(m_transport->Connect(id));
  EXPECT_FALSE(m_transport->GetSessionState(id, nullptr));
}

TEST_F(TransportPacketHandlingTest, DataReachesItsSessionOnlyOnTheSessionsOwnRoute) {
  const int32_t id = OpenClient(77);
  EXPECT_TRUE(m_layer->Deliver(m_connection, PeerPacket(id, Bytes("right"))));
  EXPECT_FALSE(m_layer->Deliver(m_connection + 1, PeerPacket(id, Bytes("other connection"))));
  EXPECT_FALSE(m_layer->Deliver(m_connection, PeerPacket(id + 100, Bytes("unknown session"))));
  EXPECT_FALSE(m_layer->Deliver(m_connection, PeerPacket(-1, Bytes("no session"))));
  EXPECT_TRUE(m_layer->Deliver(m_connection, PeerPacket(id, {})));
  Process();
  EXPECT_EQ(m_client.Lines(), (Lines{"connect " + std::to_string(id),
                                   "receive " + std::to_string(id) + " right",
                                   "receive " + std::to_string(id) + " "}));

  const std::vector<uint8_t> bytes = Bytes("out");
  ASSERT_TRUE(m_transport->Send(id, bytes.data(), 3));
  ASSERT_EQ(m_layer->sent.size(), 1u);
  EXPECT_EQ(m_layer->sent[0].Target(), 77);
  EXPECT_EQ(m_layer->sent[0].Payload(), bytes);
}

TEST_F(TransportPacketHandlingTest, MessagesForASessionFromAnotherLayerOrConnectionAreDropped) {
  const int32_t id = m_transport->CreateSession(u"fake://game_v1");
  ASSERT_TRUE(m_client.Attach(id));
  ASSERT_TRUE(m_transport->Connect(id));
  const int32_t connection = m_layer->sent.back().connection;
  // The loopback layer (id 0) with the same connection id is another route all the same.
  const auto deliverOnLoopback = [&](std::vector<uint8_t> packet) {
    platform::CriticalSectionLock lock(hrxTransport::GetLock());
    return m_transport->ReceivePacket(packet.data(), static_cast<uint32_t>(packet.size()),
                                      TransportRoute{0, connection});
  };
  ASSERT_NE(m_layer->GetId(), 0);
  EXPECT_FALSE(m_layer->Deliver(connection + 1, PeerPacket(0, BuildAccept(id, 9))));
  EXPECT_FALSE(deliverOnLoopback(PeerPacket(0, BuildAccept(id, 9))));
  EXPECT_FALSE(deliverOnLoopback(PeerPacket(0, BuildClose(id, 1, u"$MSG_NO"))));
  {
    platform::CriticalSectionLock lock(hrxTransport::GetLock());
    EXPECT_EQ(m_transport->GetSession(id)->GetRemoteId(), -1) << "no foreign accept was taken";
  }
  int32_t state = -1;
  ASSERT_TRUE(m_transport->GetSessionState(id, &state));
  EXPECT_EQ(state, HRX_SESSION::kStateOpen) << "no foreign close was taken";
  EXPECT_TRUE(m_layer->Deliver(connection, PeerPacket(0, BuildAccept(id, 9))));
  EXPECT_FALSE(deliverOnLoopback(PeerPacket(id, Bytes("foreign"))));
  EXPECT_TRUE(m_layer->Deliver(connection, PeerPacket(id, Bytes("own"))));
  Process();
  EXPECT_EQ(m_client.Lines(), (Lines{"connect " + std::to_string(id),
                                   "receive " + std::to_string(id) + " own"}));
}

TEST_F(TransportPacketHandlingTest, ShortOversizedAndMalformedBlocksAreDropped) {
  const int32_t id = OpenClient(5);
  std::vector<uint8_t> unterminatedClose = BuildClose(id, 0, u"x");
  unterminatedClose.back() = 'x';
  std::vector<uint8_t> closeWithBadOffset = BuildClose(id, 0, u"x");
  WriteInt32(closeWithBadOffset.data() + 12, 1 << 30);
  std::vector<uint8_t> oddClose = BuildClose(id, 0, u"x");
  oddClose.push_back(0);
  std::vector<uint8_t> shortAccept = BuildAccept(id, 9);
  shortAccept.pop_back();

  EXPECT_FALSE(m_layer->Deliver(m_connection, {1, 0, 0, 0, 1, 0, 0}));
  EXPECT_FALSE(m_layer->Deliver(m_connection, {}));
  EXPECT_FALSE(m_layer->Deliver(m_connection, PeerPacket(id, std::vector<uint8_t>(kMaxPayloadSize + 1))));
  EXPECT_FALSE(m_layer->Deliver(m_connection, PeerPacket(0, {2, 0, 0})));
  EXPECT_FALSE(m_layer->Deliver(m_connection, PeerPacket(0, {9, 0, 0, 0, 1, 0, 0, 0})));
  EXPECT_FALSE(m_layer->Deliver(m_connection, PeerPacket(0, unterminatedClose)));
  EXPECT_FALSE(m_layer->Deliver(m_connection, PeerPacket(0, closeWithBadOffset)));
  EXPECT_FALSE(m_layer->Deliver(m_connection, PeerPacket(0, oddClose)));
  EXPECT_FALSE(m_layer->Deliver(m_connection, PeerPacket(0, shortAccept)));
  EXPECT_FALSE(m_layer->Deliver(m_connection + 1, PeerPacket(0, BuildClose(id, 0, u""))));
  EXPECT_FALSE(m_layer->Deliver(m_connection, PeerPacket(0, BuildClose(0, 0, u"")))) 
      << "the control session is no target";
  EXPECT_TRUE(m_layer->Deliver(m_connection, PeerPacket(id, std::vector<uint8_t>(kMaxPayloadSize))));
  Process();
  ASSERT_EQ(m_client.Lines().size(), 2u);
  EXPECT_EQ(m_client.Lines()[0], "connect " + std::to_string(id));
  EXPECT_TRUE(m_layer->sent.empty()) << "nothing is answered";
  int32_t state = -1;
  ASSERT_TRUE(m_transport->GetSessionState(id, &state));
  EXPECT_EQ(state, HRX_SESSION::kStateOpen);
}

TEST_F(TransportPacketHandlingTest, RandomBlocksNeverReachBeyondTheirBounds) {
  const int32_t id = OpenClient(5);
  std::mt19937 random(20261217);
  const auto next = [&](uint32_t below) { return static_cast<uint32_t>(random() % below); };
  for (int i = 0; i < 20000; ++i) {
    std::vector<uint8_t> payload(next(48));
    for (uint8_t& byte : payload) byte = static_cast<uint8_t>(next(256));
    // Control messages with a plausible type and offsets near the end, so the checks are hit.
    if (payload.size() >= 16 && next(2) == 0) {
      WriteInt32(payload.data(), static_cast<int32_t>(1 + next(3)));
      WriteInt32(payload.data() + 8, static_cast<int32_t>(payload.size()) - 4 +
                                         static_cast<int32_t>(next(8)));
      WriteInt32(payload.data() + 12, static_cast<int32_t>(payload.size()) - 4 +
                                          static_cast<int32_t>(next(8)));
    }
    const int32_t targets[] = {0, -1, id, id + 1, static_cast<int32_t>(random())};
    std::vector<uint8_t> packet = PeerPacket(targets[next(5)], payload);
    packet.resize(next(2) == 0 ? packet.size() : next(static_cast<uint32_t>(packet.size()) + 1));
    m_layer->Deliver(next(3) == 0 ? m_connection + 1 : m_connection, packet);
  }
  Process();
  int32_t state = -1;
  EXPECT_TRUE(m_transport->GetSessionState(id, &state));
  for (const FakeLayer::Sent& sent : m_layer->sent) {
    EXPECT_GE(sent.packet.size(), 8u + 12u) << "only whole control messages are answered";
  }
}

TEST_F(TransportPacketHandlingTest, MalformedConnectRequestsAreRefusedWithCodeZero) {
  std::vector<uint8_t> unterminated = BuildConnectRequest(41, u"fake://game_v1");
  unterminated.back() = 'x';
  std::vector<uint8_t> offsetOutside = BuildConnectRequest(42, u"fake://game_v1");
  WriteInt32(offsetOutside.data() + 8, -2);
  std::vector<uint8_t> odd = BuildConnectRequest(43, u"fake://game_v1");
  odd.push_back(0);
  const std::vector<uint8_t> truncated(odd.begin(), odd.begin() + 13);
  const std::vector<uint8_t> unparsable = BuildConnectRequest(45, u"game_v1");
  const std::vector<std::vector<uint8_t>> requests = {unterminated, offsetOutside, odd, truncated,
                                                      unparsable};
  for (const auto& request : requests) {
    m_layer->sent.clear();
    EXPECT_TRUE(m_layer->Deliver(3, PeerPacket(0, request)));
    ASSERT_EQ(m_layer->sent.size(), 1u);
    EXPECT_EQ(m_layer->sent[0].connection, 3);
    EXPECT_EQ(m_layer->sent[0].Target(), 0);
    EXPECT_EQ(m_layer->sent[0].Payload(), BuildClose(ReadInt32(request.data() + 4), 0, u""));
  }
  m_layer->sent.clear();
  EXPECT_FALSE(m_layer->Deliver(3, PeerPacket(0, {1, 0, 0, 0, 9, 0, 0})));
  EXPECT_TRUE(m_layer->sent.empty()) << "a request too short to name its sender gets no answer";
  EXPECT_EQ(m_layer->refs[3], 0) << "no session was opened";
}

TEST_F(TransportPacketHandlingTest, AnAcceptedRequestOpensAServerSessionOnTheArrivalRoute) {
  EXPECT_TRUE(m_layer->Deliver(4, PeerPacket(0, BuildConnectRequest(31, u"fake://game_v1?x=1"))));
  ASSERT_EQ(m_layer->sent.size(), 1u);
  const std::vector<uint8_t> accept = m_layer->sent[0].Payload();
  ASSERT_EQ(accept.size(), 12u);
  EXPECT_EQ(ReadInt32(accept.data()), kAccept);
  EXPECT_EQ(ReadInt32(accept.data() + 4), 31);
  const int32_t server = ReadInt32(accept.data() + 8);
  platform::CriticalSectionLock lock(hrxTransport::GetLock());
  const HRX_SESSION* session = m_transport->GetSession(server);
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(session->GetRemoteId(), 31);
  EXPECT_EQ(session->GetEndpointId(), 0);
  EXPECT_EQ(session->GetUri(), u"fake://game_v1?x=1");
  EXPECT_EQ(session->GetRoute(), (TransportRoute{m_layer->GetId(), 4}));
  EXPECT_EQ(m_layer->refs[4], 1);
}

TEST_F(TransportPacketHandlingTest, ALostConnectionDisconnectsEverySessionOnItsRouteOnce) {
  const int32_t first = OpenClient(5);
  const int32_t firstConnection = m_connection;
  const int32_t other = OpenClient(6);
  {
    platform::CriticalSectionLock lock(hrxTransport::GetLock());
    m_transport->OnConnectionLost(TransportRoute{m_layer->GetId(), firstConnection}, -1,
                                  u"$MSG_SOCKET_ERROR");
  }
  Process();
  EXPECT_EQ(m_client.Lines(), (Lines{"connect " + std::to_string(first),
                                   "connect " + std::to_string(other),
                                   "disconnect " + std::to_string(first) + " -1 $MSG_SOCKET_ERROR"}));
  EXPECT_FALSE(m_transport->GetSessionState(first, nullptr));
  EXPECT_TRUE(m_transport->GetSessionState(other, nullptr));
  EXPECT_EQ(m_layer->refs[firstConnection], 0);
  // The owner's own Disconnect of the lost session now only forgets it.
  m_client.Disconnect(first, 0, nullptr);
  EXPECT_EQ(m_client.AttachedCount(), 1u);
}

TEST_F(TransportPacketHandlingTest, ARefusedSessionIsClosedWithoutTellingThePeerAgain) {
  const int32_t id = m_transport->CreateSession(u"fake://game_v1");
  ASSERT_TRUE(m_client.Attach(id));
  ASSERT_TRUE(m_transport->Connect(id));
  const int32_t connection = m_layer->sent.back().connection;
  EXPECT_TRUE(m_layer->Deliver(connection, PeerPacket(0, BuildClose(id, 4, u"$MSG_NO"))));
  m_layer->sent.clear();
  Process();
  EXPECT_EQ(m_client.Lines(), Lines{"disconnect " + std::to_string(id) + " 4 $MSG_NO"});
  m_client.Disconnect(id, 0, nullptr);
  EXPECT_TRUE(m_layer->sent.empty());
  EXPECT_EQ(m_layer->refs[connection], 0);
}

TEST_F(TransportPacketHandlingTest, AnOpenSessionIsClosedTowardsItsPeer) {
  const int32_t id = OpenClient(12);
  m_client.Disconnect(id, 3, u"$MSG_LEFT");
  ASSERT_EQ(m_layer->sent.size(), 1u);
  EXPECT_EQ(m_layer->sent[0].Target(), 0);
  EXPECT_EQ(m_layer->sent[0].Payload(), BuildClose(12, 3, u"$MSG_LEFT"));
}

TEST_F(TransportPacketHandlingTest, WithoutAnEventManagerNoSessionOpensAndRequestsAreRefused) {
  m_events->SetInstance(nullptr);
  EXPECT_EQ(m_transport->CreateSession(u"fake://game_v1"), -1);
  EXPECT_EQ(m_layer->refs.size(), 1u);
  EXPECT_EQ(m_layer->refs.begin()->second, 0) << "the connection was released again";

  EXPECT_TRUE(m_layer->Deliver(6, PeerPacket(0, BuildConnectRequest(50, u"fake://game_v1"))));
  ASSERT_EQ(m_layer->sent.size(), 1u);
  EXPECT_EQ(m_layer->sent[0].Payload(), BuildClose(50, 0, u""));
  EXPECT_EQ(m_layer->refs[6], 0);
  m_events->SetInstance(m_events.get());
}

TEST(NetLayer, AcceptsEachSchemeOfItsListExactly) {
  const FakeLayer layer(u"udp, gt2;;steam");
  for (const char16_t* uri : {u"udp://a", u"gt2://a@h:1", u"steam://a?x=1"}) {
    EXPECT_TRUE(layer.AcceptsURI(uri)) << kv::kvString(uri).ToUtf8();
  }
  for (const char16_t* uri : {u"UDP://a", u"://a", u"udpx://a", u"gt://a", u"udp:/a", u""}) {
    EXPECT_FALSE(layer.AcceptsURI(uri)) << kv::kvString(uri).ToUtf8();
  }
  EXPECT_FALSE(layer.AcceptsURI(nullptr));
  EXPECT_EQ(layer.GetId(), -1);
}

TEST_F(TransportPacketHandlingTest, ASessionIsAnEventerNamedByItsIdAndType) {
  const int32_t id = m_transport->CreateSession(u"fake://game_v1");
  const kv::kvString name = kv::kvString::Format(u"%04d.HRX_SESSION", id);
  EXPECT_EQ(m_events->FindEvent(name + u".OnConnect"), m_transport->GetOnConnectEvent(id));
  EXPECT_EQ(m_events->FindEvent(name + u".OnDisconnect"), m_transport->GetOnDisconnectEvent(id));
  EXPECT_EQ(m_events->FindEvent(name + u".OnReceive"), m_transport->GetOnReceiveEvent(id));
  EXPECT_NE(m_transport->GetOnReceiveEvent(id), -1);
  m_transport->CloseSession(id, 0, nullptr);
  EXPECT_EQ(m_events->FindEvent(name + u".OnReceive"), -1) << "the events end with the session";
  EXPECT_EQ(m_transport->GetOnReceiveEvent(id), -1);
}

TEST_F(TransportPacketHandlingTest, AfterUnregisteringTheLayerSendFailsAndItsIdIsReused) {
  const int32_t id = OpenClient(5);
  const int32_t layerId = m_layer->GetId();
  m_transport->UnregisterLayer(layerId);
  const uint8_t byte = 1;
  EXPECT_FALSE(m_transport->Send(id, &byte, 1));
  m_client.Disconnect(id, 0, nullptr);
  EXPECT_EQ(m_layer->Register(), layerId);
  EXPECT_EQ(m_layer->ticks, 0);
  m_transport->Tick();
  EXPECT_EQ(m_layer->ticks, 1);
}

TEST_F(TransportPacketHandlingTest, TheConfiguredScrambleKeyCoversBothDirections) {
  hrxTransportSettings settings;
  settings.scrambleKey.fill(0x33);
  m_transport->SetSettings(settings);
  const int32_t id = m_transport->CreateSession(u"fake://game_v1");
  ASSERT_TRUE(m_client.Attach(id));
  ASSERT_TRUE(m_transport->Connect(id));
  const int32_t connection = m_layer->sent.back().connection;
  EXPECT_FALSE(m_layer->Deliver(connection, PeerPacket(0, BuildAccept(id, 5))))
      << "a peer that scrambles with another key is not understood";
  Process();
  EXPECT_TRUE(m_client.Lines().empty());

  const std::vector<uint8_t> bytes = Bytes("abc");
  ASSERT_TRUE(m_transport->Send(id, bytes.data(), 3));
  const std::vector<uint8_t>& packet = m_layer->sent.back().packet;
  EXPECT_EQ(std::vector<uint8_t>(packet.begin() + 8, packet.end()),
            (std::vector<uint8_t>{'a' ^ 0x33, 'b' ^ 0x33, 'c' ^ 0x33}));
}

}  // namespace
