// The GT2 net layer over the network kit on 127.0.0.1: the pieces a packet leaves in, the
// reassembly of what a peer sends (with its cap), the connection table and its states, NAT
// negotiation through the service hub, the close keys the transport hears, the socket-error path,
// and transport sessions over "udp://" and "gt2://" addresses against a second kit socket that the
// test drives as the remote copy of the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/Localization/Localization.h"
#include "app/Main/MainProcess.h"
#include "app/Transport/TransportPacket.h"
#include "logic/Game/GameInfo.h"
#include "logic/Game/LGameBase.h"
#include "logic/Game/MainProcess.h"
#include "online/Online/gsNetLayerGT2.h"
#include "platform/GameSpy/GameSpy.h"
#include "platform/GameSpy/ServiceHub.h"
#include "platform/GameSpy/TestHooks.h"
#include "platform/System/MessageBox.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempHome.h"
#include "tests/logic/Game/EndedGameMode.h"
#include "tests/app/Transport/TransportTestSupport.h"

namespace {

namespace kit = platform::gamespy;
using gs::appNetLayerGT2;
using Lines = std::vector<std::string>;
using Bytes = std::vector<uint8_t>;

// Reads the first four bytes, low byte first, so 78 56 34 12 gives 0x12345678. The message must
// have at least four bytes.
uint32_t MarkerOf(const Bytes& message) {
  return static_cast<uint32_t>(message[0]) | static_cast<uint32_t>(message[1]) << 8 |
         static_cast<uint32_t>(message[2]) << 16 | static_cast<uint32_t>(message[3]) << 24;
}

// Builds one message by hand in the layer's form, the marker low byte first and then the payload.
// Unlike SplitIntoPieces it takes any marker, which the test of unknown markers needs.
Bytes Piece(uint32_t marker, const Bytes& payload) {
  Bytes piece = {static_cast<uint8_t>(marker), static_cast<uint8_t>(marker >> 8), static_cast<uint8_t>(marker >> 16),
                 static_cast<uint8_t>(marker >> 24)};
  piece.insert(piece.end(), payload.begin(), payload.end());
  return piece;
}

Lines Sorted(Lines lines) {
  std::sort(lines.begin(), lines.end());
  return lines;
}

// Steps by 7 modulo 256, so seed 1 gives 1, 8, 15 and so on, repeating every 256 bytes. Pieces
// carry 508 bytes, no multiple of 256, so the second piece starts 228 higher than the first and
// swapped pieces would show.
Bytes Pattern(size_t size, uint8_t seed = 1) {
  Bytes bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 7);
  return bytes;
}

// A kit socket on 127.0.0.1 that the test drives as the other copy of the program: it accepts
// every connection and keeps the raw messages (the layer's pieces) it receives.
struct KitPeer {
  // Null while the peer is not open; Pump and Close skip such a peer, so a test may leave `other`
  // unused.
  kit::KitSocket* socket = nullptr;
  // Tests that connect outwards from the peer add that connection here themselves, so that
  // Connection() and the send helpers use it too.
  std::vector<kit::KitConnection*> accepted;
  std::vector<kit::Result> connected;
  std::vector<kit::CloseReason> closed;
  std::vector<Bytes> messages;
  // Looked at when a connect request reaches the peer's think, not when the layer calls Connect.
  // Clearing it after Connect but before pumping still refuses that connect.
  bool accept = true;

  // The kit's callbacks are plain functions without captures, so the peer is found through the
  // socket's user data. The object must stay in place while its socket is open.
  static KitPeer& Of(kit::KitConnection* c) {
    return *static_cast<KitPeer*>(kit::GetSocketData(kit::GetConnectionSocket(c)));
  }
  static const kit::ConnectionCallbacks& Callbacks() {
    // Static, so the table outlives every connection that was given its address.
    static const kit::ConnectionCallbacks callbacks{
        [](kit::KitConnection* c, kit::Result r) { Of(c).connected.push_back(r); },
        [](kit::KitConnection* c, uint8_t* m, int32_t n, bool) { Of(c).messages.emplace_back(m, m + n); },
        [](kit::KitConnection* c, kit::CloseReason r) { Of(c).closed.push_back(r); }};
    return callbacks;
  }
  void Open() {
    // Port 0 lets the system choose a free one, which Port() then reports. The socket binds to the
    // kit settings' address, so those must be set before.
    ASSERT_EQ(kit::CreateSocket(&socket, ":0", 0, 0, nullptr), kit::Result::kSuccess);
    // Must come before any think on the socket: the listen callback reads the peer from here.
    kit::SetSocketData(socket, this);
    kit::Listen(socket, [](kit::KitSocket* s, kit::KitConnection* c, uint32_t, uint16_t) {
      KitPeer& peer = *static_cast<KitPeer*>(kit::GetSocketData(s));
      if (!peer.accept) {
        kit::Reject(c);
        return;
      }
      peer.accepted.push_back(c);
      kit::Accept(c, &Callbacks());
    });
  }
  void Close() {
    if (socket != nullptr) kit::CloseSocket(socket);
    // Makes a second Close harmless, which TearDown relies on when a test has closed the peer
    // already.
    socket = nullptr;
  }
  uint16_t Port() const { return kit::GetLocalPort(socket); }
  std::u16string Uri(const char16_t* scheme = u"udp", const char16_t* service = u"game") const {
    return std::u16string(scheme) + u"://" + service + u"@127.0.0.1:" +
           kv::kvString::FromUtf8(std::to_string(Port()));
  }
  kit::KitConnection* Connection() const { return accepted.empty() ? nullptr : accepted.back(); }
  void SendRaw(const Bytes& message) const {
    ASSERT_EQ(kit::Send(Connection(), message.data(), static_cast<int32_t>(message.size()), true), kit::Result::kSuccess);
  }
  // Sends a transport packet as the layer's pieces.
  void SendPacket(const Bytes& packet) const {
    for (const Bytes& piece : appNetLayerGT2::SplitIntoPieces(packet.data(), static_cast<uint32_t>(packet.size()))) {
      SendRaw(piece);
    }
  }
  // The whole packets among the messages received so far (each message's marker checked).
  std::vector<Bytes> Packets() const {
    // Worked out anew from all messages at each call. Messages of 512 bytes with the "more" marker
    // and 5 with the "last" marker give one packet of 508 + 1 = 509 bytes. A packet whose last
    // piece has not come is left out, so tests can wait on the count.
    std::vector<Bytes> packets;
    Bytes current;
    for (const Bytes& message : messages) {
      EXPECT_GE(message.size(), 4u);
      EXPECT_LE(message.size(), 512u);
      current.insert(current.end(), message.begin() + 4, message.end());
      // The clear after the move gives the buffer a known empty state before the next packet's
      // first piece is added.
      if (MarkerOf(message) == appNetLayerGT2::kMarkerLast) packets.push_back(std::move(current)), current.clear();
    }
    return packets;
  }
};

class GT2LayerTest : public test::TransportTest {
 protected:
  void SetUp() override {
    kit::KitSettings settings;
    settings.bindAddress = "127.0.0.1";
    // Set before the layer and the peer open their sockets, since both bind to this address.
    kit::SetKitSettings(settings);
    kit::InstallServiceHub(nullptr);
    g_cookie = 0;
    gs::GT2LayerSettings layerSettings;
    layerSettings.basePort = 0;
    // Copied into the layer at its creation, so a derived fixture must change the member before it
    // calls this SetUp.
    layerSettings.reassemblyCap = reassemblyCap;
    layer = new appNetLayerGT2(layerSettings);
    // The base fixture's transport already has a layer in slot 0, so this one becomes layer 1.
    ASSERT_EQ(layer->Register(), 1);
    ASSERT_NE(layer->GetLocalPort(), 0);
    peer.Open();
  }
  void TearDown() override {
    peer.Close();
    other.Close();
    // A test that deletes the layer itself sets the pointer to null. Otherwise the layer is
    // unregistered first and deleted after, since unregistering does not free it.
    if (layer != nullptr) {
      m_transport->UnregisterLayer(layer->GetId());
      delete layer;
    }
    kit::FreeNatNegotiations();
    kit::InstallServiceHub(nullptr);
    // The kit settings are shared by the whole process, so they go back to the defaults for tests
    // of other suites.
    kit::SetKitSettings({});
  }

  // The layer and the peers think until `done` holds (or a few seconds pass).
  template <typename Done>
  bool Pump(Done done) {
    // The condition is checked before each round, so one that holds already causes no think at
    // all. 4000 rounds of at least 200 microseconds make a failing wait last 0.8 seconds or more.
    for (int i = 0; i < 4000; ++i) {
      if (done()) return true;
      layer->Think();
      for (KitPeer* p : {&peer, &other}) {
        if (p->socket != nullptr) kit::Think(p->socket);
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return done();
  }
  void PumpFor(int rounds) {
    int left = rounds;
    // The counter is compared before it drops: for 3 rounds the checks see 3, 2, 1 and then 0, so
    // exactly three thinks run.
    Pump([&] { return left-- <= 0; });
  }
  appNetLayerGT2::ConnectionInfo Info(int32_t id) {
    appNetLayerGT2::ConnectionInfo info;
    // An unknown id fails the test and gives back a default record. Conditions that may outlive
    // their connection therefore ask ConnectionCount or GetConnectionInfo first.
    EXPECT_TRUE(layer->GetConnectionInfo(id, &info)) << "connection " << id;
    return info;
  }
  // A transport session to the peer, attached to the client connector, with the connection up.
  int32_t OpenSession(KitPeer& to, const char16_t* scheme = u"udp") {
    const int32_t session = m_transport->CreateSession(to.Uri(scheme).c_str());
    EXPECT_NE(session, -1);
    EXPECT_TRUE(client.Attach(session));
    const int32_t connection = RouteOf(session);
    // Waits for both ends, since either one may reach the connected state first. Only the network
    // connection is up afterwards; the transport's own Connect is not called, so the peer has no
    // request packet among its messages.
    EXPECT_TRUE(Pump([&] {
      appNetLayerGT2::ConnectionInfo info;
      return to.Connection() != nullptr &&
             kit::GetConnectionState(to.Connection()) == kit::ConnectionState::kConnected &&
             layer->GetConnectionInfo(connection, &info) && info.state == appNetLayerGT2::kStateConnected;
    }));
    return session;
  }
  // The id of the layer's connection carrying the session.
  int32_t RouteOf(int32_t session) { return m_transport->GetSession(session)->GetRoute().connectionId; }
  Lines ClientLines() {
    // Delivers queued events first, which lets ClientLines serve as a Pump condition: each check
    // also moves the client forward.
    Process();
    return client.Lines();
  }

  static int32_t Provider(uint32_t, uint16_t, void*) { return g_cookie; }
  // What Provider hands to the layer as the negotiation cookie; 0 stands for having none. Static
  // because Provider is passed as a plain function, and set back to 0 in SetUp so that no test
  // inherits it.
  static inline int32_t g_cookie = 0;

  uint32_t reassemblyCap = 1u << 20;
  appNetLayerGT2* layer = nullptr;
  KitPeer peer;
  KitPeer other;
  test::RecordingConnector client{u"Client", 0};
};

// Pieces ------------------------------------------------------------------------------------------

TEST_F(GT2LayerTest, APacketLeavesInPiecesOfAtMost508BytesBehindTheirMarkers) {
  struct Case {
    uint32_t length;
    std::vector<size_t> messageSizes;
  };
  // Each message is its payload plus a 4-byte marker. 1017 bytes split into 508, 508 and 1, giving
  // 512, 512 and 5; 4000 bytes are seven full pieces and 444 more, so the last message has 448.
  // Lengths 508 and 1016 show that an exact fit adds no empty piece.
  const Case cases[] = {
      {1, {5}}, {508, {512}}, {509, {512, 5}}, {1016, {512, 512}}, {1017, {512, 512, 5}}, {4000, {512, 512, 512, 512, 512, 512, 512, 448}},
  };
  const int32_t id = layer->Connect(peer.Uri().c_str());
  ASSERT_NE(id, -1);
  uint8_t seed = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    peer.messages.clear();
    // A new seed per case, so a packet left over from the case before cannot pass for this one.
    const Bytes packet = Pattern(c.length, ++seed);
    ASSERT_TRUE(layer->Send(id, packet.data(), c.length));
    ASSERT_TRUE(Pump([&] { return peer.messages.size() >= c.messageSizes.size(); }));
    // The wait above ends as soon as enough messages are there; a few more rounds let a surplus
    // message arrive and break the exact count.
    PumpFor(3);
    ASSERT_EQ(peer.messages.size(), c.messageSizes.size());
    for (size_t i = 0; i < peer.messages.size(); ++i) {
      EXPECT_EQ(peer.messages[i].size(), c.messageSizes[i]);
      EXPECT_EQ(MarkerOf(peer.messages[i]),
                i + 1 == peer.messages.size() ? appNetLayerGT2::kMarkerLast : appNetLayerGT2::kMarkerMore);
    }
    EXPECT_EQ(peer.Packets(), std::vector<Bytes>{packet});
    EXPECT_EQ(appNetLayerGT2::SplitIntoPieces(packet.data(), c.length), peer.messages);
  }
  EXPECT_TRUE(appNetLayerGT2::SplitIntoPieces(nullptr, 0).empty()) << "an empty packet sends nothing";
}

TEST_F(GT2LayerTest, PacketsSentWhileConnectingWaitAndLeaveInOrderOnceConnected) {
  const int32_t id = layer->Connect(peer.Uri().c_str());
  const Bytes first = Pattern(700, 3), second = Pattern(20, 9);
  ASSERT_TRUE(layer->Send(id, first.data(), 700));
  ASSERT_TRUE(layer->Send(id, second.data(), 20));
  // Nothing has thought since Connect, so the connection cannot have moved on and both packets
  // must wait.
  EXPECT_EQ(Info(id).state, appNetLayerGT2::kStateConnecting);
  // Counts packets, not pieces: the 700 bytes alone will leave as two messages.
  EXPECT_EQ(Info(id).queued, 2u);
  ASSERT_TRUE(Pump([&] { return peer.Packets().size() == 2; }));
  EXPECT_EQ(peer.Packets(), (std::vector<Bytes>{first, second}));
  EXPECT_EQ(Info(id).state, appNetLayerGT2::kStateConnected);
  EXPECT_EQ(Info(id).queued, 0u);
}

// Reassembly ---------------------------------------------------------------------------------------

TEST_F(GT2LayerTest, WhatThePeerSendsIsPutTogetherAndReachesTheSessionWhole) {
  const int32_t session = OpenSession(peer);
  const Bytes short1 = Pattern(40, 1), long1 = Pattern(1500, 2);
  const Bytes packetA = test::PeerPacket(session, short1);
  const Bytes packetB = test::PeerPacket(session, long1);
  const auto piecesB = appNetLayerGT2::SplitIntoPieces(packetB.data(), static_cast<uint32_t>(packetB.size()));
  // Three pieces hold up to 1524 bytes, enough for 1500 and the transport header, so the bad
  // messages can be placed after the first piece and before the second.
  ASSERT_EQ(piecesB.size(), 3u);
  peer.SendRaw(Piece(appNetLayerGT2::kMarkerLast, packetA));
  peer.SendRaw(piecesB[0]);
  // Messages of 0 to 3 bytes and one with another marker: dropped, the packet being put
  // together stays as it was.
  for (size_t n = 0; n < 4; ++n) peer.SendRaw(Bytes(n, 0xA0));
  // The layer reads nothing until the Pump below, so a capture started here still sees the record
  // for the unknown marker.
  test::LogCapture log;
  peer.SendRaw(Piece(0x12345678u, Pattern(30, 5)));
  peer.SendRaw(piecesB[1]);
  peer.SendRaw(piecesB[2]);
  const std::string textA(short1.begin(), short1.end()), textB(long1.begin(), long1.end());
  const Lines expected = {"receive " + std::to_string(session) + " " + textA,
                          "receive " + std::to_string(session) + " " + textB};
  ASSERT_TRUE(Pump([&] { return ClientLines().size() >= 2; }));
  EXPECT_EQ(ClientLines(), expected);
  int unknown = 0;
  for (const std::u16string& line : log.Lines()) unknown += line == u"ERROR: Unknown GT2Packet" ? 1 : 0;
  EXPECT_EQ(unknown, 1);
  // No bytes stay behind after the last piece, so the next packet would start from an empty
  // buffer.
  EXPECT_EQ(Info(RouteOf(session)).reassembling, 0u);
  EXPECT_EQ(Info(RouteOf(session)).state, appNetLayerGT2::kStateConnected) << "the connection stays";
}

class GT2SmallCapTest : public GT2LayerTest {
 protected:
  void SetUp() override {
    // Before the base SetUp, which creates the layer with this value.
    reassemblyCap = 1000;
    GT2LayerTest::SetUp();
  }
};

TEST_F(GT2SmallCapTest, APacketPassingTheReassemblyCapEmptiesTheBufferAndClosesTheConnection) {
  const int32_t session = OpenSession(peer);
  // 1000 bytes in all still arrive.
  const Bytes atCap = Pattern(1000 - TransportPacket::kHeaderSize, 4);
  peer.SendPacket(test::PeerPacket(session, atCap));
  ASSERT_TRUE(Pump([&] { return ClientLines().size() == 1; }));
  // One byte more: the second piece passes the cap.
  peer.SendPacket(test::PeerPacket(session, Pattern(1001 - TransportPacket::kHeaderSize, 4)));
  const std::string closed =
      "disconnect " + std::to_string(session) + " -1 $MSG_INVALID_OR_UNEXPECTED_MESSAGE_WAS_RECEIVED";
  ASSERT_TRUE(Pump([&] { return ClientLines().size() == 2; }));
  EXPECT_EQ(ClientLines().back(), closed);
  // The record is gone as soon as the session hears of the close; the peer learns of it later,
  // over the network.
  EXPECT_EQ(layer->ConnectionCount(), 0);
  ASSERT_TRUE(Pump([&] { return !peer.closed.empty(); })) << "the peer hears of the close";
}

// Connections -------------------------------------------------------------------------------------

TEST_F(GT2LayerTest, AddressesThatCannotBeConnectedGiveMinusOne) {
  for (const char16_t* uri : {u"udp:/game@127.0.0.1:5000", u"udp://game@no.such.host:5000", u"udp://game@0.0.0.0:5000",
                              u"udp://game@127.0.0.1:0", u"udp://game@127.0.0.1:99999", u"udp://game@127.0.0.1:x"}) {
    EXPECT_EQ(layer->Connect(uri), -1) << kv::kvString(uri).ToUtf8();
  }
  EXPECT_EQ(layer->ConnectionCount(), 0);
}

TEST_F(GT2LayerTest, TheSameAddressGivesTheSameIdWhileConnectingAndOnceConnectedWithoutAReference) {
  const int32_t id = layer->Connect(peer.Uri().c_str());
  ASSERT_EQ(id, 0) << "ids count from 0";
  // Scheme and service name differ here, but a connection is known by its address and port alone,
  // so the record is shared.
  EXPECT_EQ(layer->Connect(peer.Uri(u"gt2", u"other").c_str()), id) << "while connecting";
  ASSERT_TRUE(Pump([&] { return Info(id).state == appNetLayerGT2::kStateConnected; }));
  EXPECT_EQ(layer->Connect(peer.Uri().c_str()), id) << "once connected";
  // Connect takes no reference, however often it is called; references come from AddRef, as the
  // sessions over a connection show.
  EXPECT_EQ(Info(id).references, 0);
  other.Open();
  EXPECT_EQ(layer->Connect(other.Uri().c_str()), 1) << "another address, the next id";
  EXPECT_EQ(layer->ConnectionCount(), 2);
}

TEST(GT2LayerPortsTest, AnAddressWithoutAPortConnectsToTheBasePort) {
  kit::KitSettings settings;
  settings.bindAddress = "127.0.0.1";
  kit::SetKitSettings(settings);
  {
    // No transport is needed here, as Open is called without Register. The inner block destroys
    // the layer, and with it its socket, before the kit settings are put back.
    appNetLayerGT2 layer;
    ASSERT_TRUE(layer.Open()) << "one of 44497..44696 is free";
    EXPECT_GE(layer.GetLocalPort(), 44497);
    EXPECT_LE(layer.GetLocalPort(), 44696);
    appNetLayerGT2::ConnectionInfo info;
    ASSERT_TRUE(layer.GetConnectionInfo(layer.Connect(u"udp://game@127.0.0.1"), &info));
    // The default port belongs to the address, not to this layer: it stays 44497 even when the
    // layer itself had to take a later port of the range.
    EXPECT_EQ(info.port, 44497);
    // A given port wins over the base port, and the query after it is not taken for part of the
    // number.
    ASSERT_TRUE(layer.GetConnectionInfo(layer.Connect(u"udp://game@127.0.0.1:7000?uid=3"), &info));
    EXPECT_EQ(info.port, 7000);
    EXPECT_EQ(info.state, appNetLayerGT2::kStateConnecting);
  }
  kit::SetKitSettings({});
}

TEST(GT2LayerPortsTest, WithAllTwoHundredPortsTakenRegistrationFailsAndOneFreedPortIsTaken) {
  kit::KitSettings settings;
  settings.bindAddress = "127.0.0.1";
  kit::SetKitSettings(settings);
  kv::kvEventManager events;
  events.SetInstance(&events);
  auto transport = std::make_unique<hrxTransport>();
  // Register adds the layer to the transport's current instance, so this test, which has no
  // fixture, installs one for itself.
  transport->SetInstance(transport.get());
  // Every port of the range that is still free is taken here (the others are in use already).
  constexpr int32_t kBase = 46211;
  std::vector<kit::KitSocket*> taken;
  // A port that cannot be bound is in use elsewhere and just as unavailable to the layer, so after
  // the loop the whole range is taken whoever holds it.
  for (int32_t port = kBase; port < kBase + 200; ++port) {
    kit::KitSocket* socket = nullptr;
    if (kit::CreateSocket(&socket, (":" + std::to_string(port)).c_str(), 0, 0, nullptr) == kit::Result::kSuccess) {
      taken.push_back(socket);
    }
  }
  // At least one port must be the test's own, or there would be none to free further down.
  ASSERT_FALSE(taken.empty());
  gs::GT2LayerSettings layerSettings;
  layerSettings.basePort = kBase;
  auto* layer = new appNetLayerGT2(layerSettings);
  EXPECT_EQ(layer->Register(), -1);
  EXPECT_FALSE(layer->IsOpen());
  const uint16_t freed = kit::GetLocalPort(taken.back());
  kit::CloseSocket(taken.back());
  taken.pop_back();
  // The same layer object may try again after a failed registration. It gets id 0, since this
  // transport has no other layer, and must find the one free port wherever it lies in the range.
  EXPECT_EQ(layer->Register(), 0);
  EXPECT_EQ(layer->GetLocalPort(), freed);
  for (kit::KitSocket* socket : taken) kit::CloseSocket(socket);
  // Unregistered before it is deleted, and the transport's instance is cleared before the
  // transport goes, so nothing refers to a dead object in between.
  transport->UnregisterLayer(0);
  delete layer;
  transport->SetInstance(nullptr);
  transport.reset();
  events.SetInstance(nullptr);
  kit::SetKitSettings({});
}

TEST_F(GT2LayerTest, SendIsRefusedForUnknownClosingAndRemovedConnections) {
  EXPECT_FALSE(layer->Send(7, reinterpret_cast<const uint8_t*>("x"), 1)) << "unknown";
  EXPECT_FALSE(layer->Send(-1, reinterpret_cast<const uint8_t*>("x"), 1)) << "unknown";
  const int32_t id = layer->Connect(peer.Uri().c_str());
  ASSERT_TRUE(Pump([&] { return Info(id).state == appNetLayerGT2::kStateConnected; }));
  // Two references and one release leave the connection as it was; only the release that brings
  // the count to zero marks it.
  layer->AddRef(id);
  layer->AddRef(id);
  layer->Release(id);
  EXPECT_EQ(Info(id).state, appNetLayerGT2::kStateConnected) << "one reference left";
  const Bytes last = Pattern(600, 8);
  layer->Release(id);
  // The states are flags: the released mark is added to the connected one. The close itself waits
  // for the next Think, which leaves room for a last packet.
  EXPECT_EQ(Info(id).state, appNetLayerGT2::kStateConnected | appNetLayerGT2::kStateReleased);
  EXPECT_TRUE(layer->Send(id, last.data(), 600)) << "sent after the last release, before the close";
  // This think starts the close. From here Send refuses, but the record stays until the kit
  // reports the close as finished.
  layer->Think();
  EXPECT_EQ(Info(id).state, appNetLayerGT2::kStateClosing);
  EXPECT_FALSE(layer->Send(id, last.data(), 600)) << "closing";
  ASSERT_TRUE(Pump([&] { return layer->ConnectionCount() == 0; })) << "the kit's close removes it";
  EXPECT_FALSE(layer->Send(id, last.data(), 600)) << "removed";
  ASSERT_TRUE(Pump([&] { return !peer.closed.empty(); }));
  // The 600 bytes sent after the last release arrive whole, as two pieces, so closing does not
  // throw away what was accepted for sending.
  EXPECT_EQ(peer.Packets(), std::vector<Bytes>{last});
  EXPECT_EQ(peer.closed, std::vector<kit::CloseReason>{kit::CloseReason::kRemoteClose});
}

// The peer's close and the last release meet in one think step: the connection is reported and
// removed, not left closing for ever (which would also hand its dead id to the next connect).
TEST_F(GT2LayerTest, APeersCloseMeetingTheLastReleaseInOneThinkRemovesTheConnection) {
  const int32_t id = layer->Connect(peer.Uri().c_str());
  ASSERT_TRUE(Pump([&] { return Info(id).state == appNetLayerGT2::kStateConnected && peer.Connection() != nullptr; }));
  layer->AddRef(id);
  // The peer alone closes and thinks here. The layer must not think yet, or it would handle the
  // close before the release and the two would no longer meet.
  kit::CloseConnection(peer.Connection());
  kit::Think(peer.socket);
  ASSERT_EQ(peer.closed.size(), 1u) << "the peer's close frame is on its way";
  // Loopback delivery is immediate in practice; the wait only keeps the frame ahead of the think.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  layer->Release(id);
  // One think has to deal with both the received close and the pending release; the count is
  // checked right after it, before any further round.
  layer->Think();
  EXPECT_EQ(layer->ConnectionCount(), 0);
  ASSERT_TRUE(Pump([&] { return layer->ConnectionCount() == 0; }));
  // Forgets the closed connection, so that Connection() gives null until the new one is accepted.
  peer.accepted.clear();
  const int32_t again = layer->Connect(peer.Uri().c_str());
  ASSERT_NE(again, -1);
  EXPECT_EQ(Info(again).state, appNetLayerGT2::kStateConnecting) << "a new connection, not a dead one";
  EXPECT_TRUE(Pump([&] { return Info(again).state == appNetLayerGT2::kStateConnected; }));
}

TEST_F(GT2LayerTest, IdsAreTheLowestFreeSlots) {
  other.Open();
  // Nobody thinks between these calls, so both connects are still pending when `other` stops
  // accepting, and ids 0 and 1 are handed out in order.
  EXPECT_EQ(layer->Connect(peer.Uri().c_str()), 0);
  EXPECT_EQ(layer->Connect(other.Uri().c_str()), 1);
  other.accept = false;  // the second connect is refused and its record goes
  ASSERT_TRUE(Pump([&] { return layer->ConnectionCount() == 1; }));
  KitPeer third;
  third.Open();
  EXPECT_EQ(layer->Connect(third.Uri().c_str()), 1) << "the freed id is taken again";
  // A peer outside the fixture: neither Pump nor TearDown knows of it, so the test closes it
  // itself.
  third.Close();
}

// Close reasons -----------------------------------------------------------------------------------

TEST(GT2CloseKeysTest, EachCloseReasonHasItsKey) {
  // 5 and -1 lie just outside the known range of 0 to 4 on either side and must give the fallback
  // text.
  const std::pair<int32_t, std::u16string> cases[] = {
      {0, u"$MSG_CONNECTION_WAS_CLOSED"},
      {1, u"$MSG_CONNECTION_WAS_CLOSED_REMOTELY"},
      {2, u"$MSG_INVALID_OR_UNEXPECTED_MESSAGE_WAS_RECEIVED"},
      {3, u"$MSG_SOCKET_ERROR"},
      {4, u"$MSG_NOT_ENOUGH_MEMORY_FOR_MESSAGE"},
      {5, u"unknown error"},
      {-1, u"unknown error"},
  };
  for (const auto& [reason, key] : cases) EXPECT_EQ(gs::GT2CloseReasonKey(reason), key) << reason;
}

TEST_F(GT2LayerTest, APeerClosingAndARefusedConnectReachTheSessionsWithTheirKeys) {
  const int32_t session = OpenSession(peer);
  kit::CloseConnection(peer.Connection());
  other.Open();
  // Set before the first think, so this connect is refused. Its session hears the plain closed
  // key, while the one whose peer hung up hears the remote key, which is how the two cases are
  // told apart.
  other.accept = false;
  const int32_t refused = m_transport->CreateSession(other.Uri(u"gt2").c_str());
  ASSERT_TRUE(client.Attach(refused));
  // The two closes may be reported in either order, so the test waits for both and compares sorted
  // lines.
  ASSERT_TRUE(Pump([&] { return ClientLines().size() == 2 && layer->ConnectionCount() == 0; }));
  EXPECT_EQ(Sorted(ClientLines()), Sorted({"disconnect " + std::to_string(session) + " -1 $MSG_CONNECTION_WAS_CLOSED_REMOTELY",
                                           "disconnect " + std::to_string(refused) + " -1 $MSG_CONNECTION_WAS_CLOSED"}));
}

TEST_F(GT2LayerTest, ClosingTheLayerReportsEveryConnectionOnceAsClosed) {
  other.Open();
  const int32_t first = OpenSession(peer);
  const int32_t second = OpenSession(other, u"gt2");
  // Nothing is pumped after this, so the third connection is still connecting when the layer
  // closes and shows that unfinished ones are reported too.
  const int32_t connecting = m_transport->CreateSession(u"udp://game@127.0.0.1:9");
  ASSERT_TRUE(client.Attach(connecting));
  // Unregistering closes the layer, and the reports come out of that call itself: reading the
  // lines below only processes the queue and lets no layer think.
  m_transport->UnregisterLayer(layer->GetId());
  EXPECT_FALSE(layer->IsOpen());
  EXPECT_EQ(layer->GetSocket(), nullptr);
  EXPECT_EQ(Sorted(ClientLines()), Sorted({"disconnect " + std::to_string(first) + " -1 $MSG_CONNECTION_WAS_CLOSED",
                                           "disconnect " + std::to_string(second) + " -1 $MSG_CONNECTION_WAS_CLOSED",
                                           "disconnect " + std::to_string(connecting) + " -1 $MSG_CONNECTION_WAS_CLOSED"}));
  layer->Close();
  EXPECT_EQ(ClientLines().size(), 3u) << "a second close reports nothing";
  delete layer;
  // Tells TearDown that the layer is gone already.
  layer = nullptr;
  EXPECT_EQ(appNetLayerGT2::Instance(), nullptr);
}

// NAT negotiation ---------------------------------------------------------------------------------

TEST_F(GT2LayerTest, ANatnegAddressNegotiatesThroughTheHubThenConnects) {
  kit::ServiceHub hub;
  kit::InstallServiceHub(&hub);
  layer->SetNatNegotiationProvider(&Provider, nullptr);
  g_cookie = 4711;
  // The host's side of the negotiation, on the peer's socket.
  ASSERT_EQ(kit::StartNatNegotiation(kit::GetSystemSocket(peer.socket), 4711, 0, nullptr,
                                     [](kit::NatOutcome, int, uint32_t, uint16_t, void*) {}, nullptr),
            kit::NatStartResult::kSuccess);
  // The address names port 9 and not the peer's port, so the peer can be reached only with the
  // address that the negotiation delivers.
  const int32_t id = layer->Connect(u"udp://game@127.0.0.1:9?natneg");
  ASSERT_NE(id, -1);
  EXPECT_EQ(Info(id).cookie, 4711);
  EXPECT_EQ(Info(id).state, appNetLayerGT2::kStateConnecting);
  ASSERT_TRUE(Pump([&] {
    // Negotiation has a think of its own, which Pump does not call, so the condition runs it in
    // each round.
    layer->ThinkNatNegotiation();
    // Asks with a null record whether the connection still exists, because Info would fail the
    // test for a missing id.
    return layer->GetConnectionInfo(id, nullptr) && Info(id).state == appNetLayerGT2::kStateConnected;
  }));
  EXPECT_EQ(Info(id).cookie, 0) << "the negotiated connection has no cookie left";
  EXPECT_EQ(peer.accepted.size(), 1u);
  // The hub is a local, so it is taken out before it goes out of scope.
  kit::InstallServiceHub(nullptr);
}

TEST_F(GT2LayerTest, ANatnegAddressFailsWithoutTheHubOrACookieAndConnectsDirectlyWithoutAProvider) {
  layer->SetNatNegotiationProvider(&Provider, nullptr);
  g_cookie = 99;
  EXPECT_EQ(layer->Connect(u"udp://game@127.0.0.1:9?natneg"), -1) << "no service hub";
  kit::ServiceHub hub;
  kit::InstallServiceHub(&hub);
  // With the hub now present, a cookie of 0 is the one thing missing. Neither failed connect may
  // leave a record.
  g_cookie = 0;
  EXPECT_EQ(layer->Connect(u"udp://game@127.0.0.1:9?natneg"), -1) << "no cookie";
  EXPECT_EQ(layer->ConnectionCount(), 0);
  // Without a provider the natneg mark in the address is ignored and the layer connects straight
  // to the given port. The hub's count of 0 at the end shows that no negotiation was begun on the
  // way.
  layer->SetNatNegotiationProvider(nullptr, nullptr);
  const int32_t id = layer->Connect((peer.Uri() + u"?natneg").c_str());
  ASSERT_NE(id, -1);
  EXPECT_EQ(Info(id).cookie, 0);
  ASSERT_TRUE(Pump([&] { return Info(id).state == appNetLayerGT2::kStateConnected; }));
  EXPECT_EQ(hub.NegotiationsStarted(), 0);
  kit::InstallServiceHub(nullptr);
}

TEST_F(GT2LayerTest, ANegotiationThatTimesOutReportsASocketErrorAndRemovesTheConnection) {
  kit::ServiceHub hub;
  kit::InstallServiceHub(&hub);
  // Starts from the current settings so the bind address is kept, and changes the timeout alone.
  // No other side ever joins this negotiation, so 1 ms is enough to end it.
  kit::KitSettings settings = kit::GetKitSettings();
  settings.natTimeoutMs = 1;
  kit::SetKitSettings(settings);
  layer->SetNatNegotiationProvider(&Provider, nullptr);
  g_cookie = 5;
  const int32_t session = m_transport->CreateSession(u"udp://game@127.0.0.1:9?natneg");
  ASSERT_NE(session, -1);
  ASSERT_TRUE(client.Attach(session));
  ASSERT_TRUE(Pump([&] {
    layer->ThinkNatNegotiation();
    return layer->ConnectionCount() == 0;
  }));
  EXPECT_EQ(ClientLines(), Lines{"disconnect " + std::to_string(session) + " -1 $MSG_SOCKET_ERROR"});
  kit::InstallServiceHub(nullptr);
}

// Transport sessions ------------------------------------------------------------------------------

// The peer answers the layer as another copy's transport would: it reads the connect request
// from the pieces and accepts it as its session `remoteId`.
class GT2SessionsTest : public GT2LayerTest, public testing::WithParamInterface<const char16_t*> {};

TEST_P(GT2SessionsTest, ASessionConnectsAndCarriesPacketsBothWays) {
  const int32_t session = m_transport->CreateSession(peer.Uri(GetParam(), u"LobbyServer").c_str());
  ASSERT_NE(session, -1);
  ASSERT_TRUE(client.Attach(session));
  ASSERT_TRUE(m_transport->Connect(session));
  ASSERT_TRUE(Pump([&] { return peer.Packets().size() == 1; }));
  // The layout of a packet as the peer reads it: the target is the number at offset 4, and from
  // offset 8 on the content is scrambled. The first eight bytes are readable as they are.
  Bytes request = peer.Packets()[0];
  ASSERT_GE(request.size(), 8u);
  EXPECT_EQ(TransportPacket::ReadInt32(request.data() + 4), TransportPacket::kControlTarget);
  const auto& key = TransportPacket::DefaultScrambleKey();
  // Applying the same scramble with the same key a second time gives back the plain bytes.
  ScrambleBuffer(key.data(), key.size(), request.data() + 8, request.size() - 8);
  const TransportPacket::ConnectRequest read = TransportPacket::ReadConnectRequest(request.data() + 8, request.size() - 8);
  ASSERT_TRUE(read.requesterId && read.uri);
  EXPECT_EQ(*read.requesterId, session);
  EXPECT_EQ(*read.uri, peer.Uri(GetParam(), u"LobbyServer"));

  constexpr int32_t kRemoteId = 77;
  // The accept is addressed to the layer's session and carries the peer's own id, 77. From then on
  // the transport sends this session's data to target 77, as the next packet shows.
  const Bytes accept = TransportPacket::BuildAccept(session, kRemoteId);
  peer.SendPacket(test::PeerPacket(TransportPacket::kControlTarget, accept));
  ASSERT_TRUE(Pump([&] { return ClientLines().size() == 1; }));
  EXPECT_EQ(ClientLines()[0], "connect " + std::to_string(session));

  // Larger than one piece by far: with the header it takes ten, since nine hold only 4572 bytes.
  // Both directions are thus checked through splitting and reassembly together.
  const Bytes big = Pattern(5000, 6);
  ASSERT_TRUE(m_transport->Send(session, big.data(), static_cast<uint32_t>(big.size())));
  ASSERT_TRUE(Pump([&] { return peer.Packets().size() == 2; }));
  Bytes data = peer.Packets()[1];
  EXPECT_EQ(TransportPacket::ReadInt32(data.data() + 4), kRemoteId);
  ScrambleBuffer(key.data(), key.size(), data.data() + 8, data.size() - 8);
  EXPECT_EQ(Bytes(data.begin() + 8, data.end()), big);

  const Bytes reply = Pattern(3000, 11);
  // Addressed to the local session id, not to 77: each side names the other's id as the target.
  peer.SendPacket(test::PeerPacket(session, reply));
  ASSERT_TRUE(Pump([&] { return ClientLines().size() == 2; }));
  EXPECT_EQ(ClientLines()[1], "receive " + std::to_string(session) + " " + std::string(reply.begin(), reply.end()));

  client.Disconnect(session, 0, nullptr);
  ASSERT_TRUE(Pump([&] { return layer->ConnectionCount() == 0; })) << "the last session's release closes it";
}

TEST_P(GT2SessionsTest, APeerConnectingToTheLayerOpensASessionOfTheEndpointWithItsFirstPacket) {
  test::RecordingConnector server{u"Server", 0};
  // The endpoint callback is a plain function and cannot capture, so it reaches the connector
  // through a static pointer. The pointer is cleared at the end because the connector is a local.
  static test::RecordingConnector* s_server = nullptr;
  s_server = &server;
  ASSERT_NE(m_transport->RegisterEndpoint(u"game", [](HRX_SESSION* session, int32_t*, kv::kvString*) {
    return s_server->Attach(session->GetId());
  }), -1);
  kit::KitConnection* outgoing = nullptr;
  const std::string address = "127.0.0.1:" + std::to_string(layer->GetLocalPort());
  ASSERT_EQ(kit::Connect(peer.socket, &outgoing, address.c_str(), 5000, &KitPeer::Callbacks()), kit::Result::kSuccess);
  // Outgoing connections do not pass the listen callback, so the test records this one for
  // SendPacket to use.
  peer.accepted.push_back(outgoing);
  ASSERT_TRUE(Pump([&] { return !peer.connected.empty(); }));
  EXPECT_EQ(peer.connected[0], kit::Result::kSuccess);
  ASSERT_EQ(layer->ConnectionCount(), 1);
  EXPECT_EQ(Info(0).state, appNetLayerGT2::kStateConnected);
  // An accepted connection belongs to no session yet. The connect request below opens one, and
  // that session then holds the single reference.
  EXPECT_EQ(Info(0).references, 0) << "the transport hears of it with its first packet";

  constexpr int32_t kRemoteId = 5;
  const std::u16string uri = std::u16string(GetParam()) + u"://game@127.0.0.1";
  peer.SendPacket(test::PeerPacket(TransportPacket::kControlTarget, TransportPacket::BuildConnectRequest(kRemoteId, uri)));
  ASSERT_TRUE(Pump([&] { return peer.Packets().size() == 1; }));
  Bytes answer = peer.Packets()[0];
  const auto& key = TransportPacket::DefaultScrambleKey();
  ScrambleBuffer(key.data(), key.size(), answer.data() + 8, answer.size() - 8);
  const auto accepted = TransportPacket::ReadAccept(answer.data() + 8, answer.size() - 8);
  ASSERT_TRUE(accepted);
  // The answer must be addressed to the id the requester gave, or the other copy could not match
  // it to its waiting session.
  EXPECT_EQ(accepted->target, kRemoteId);
  EXPECT_EQ(server.AttachedCount(), 1u);
  EXPECT_EQ(Info(0).references, 1);
  server.DisconnectAll(0, nullptr);
  s_server = nullptr;
}

// What a host that knows a copy by its lobby session's route relies on: that copy's later sessions
// come on the same connection, and a second copy on the same machine (another port) on its own.
TEST_F(GT2LayerTest, TheSessionsOfOnePeerShareItsRouteAndAPeerOnTheSameAddressHasItsOwn) {
  test::RecordingConnector server{u"Server", 0};
  static test::RecordingConnector* s_server = nullptr;
  static std::vector<TransportRoute>* s_routes = nullptr;
  std::vector<TransportRoute> routes;
  s_server = &server;
  s_routes = &routes;
  ASSERT_NE(m_transport->RegisterEndpoint(u"game", [](HRX_SESSION* session, int32_t*, kv::kvString*) {
    s_routes->push_back(session->GetRoute());
    return s_server->Attach(session->GetId());
  }), -1);
  other.Open();
  const std::string address = "127.0.0.1:" + std::to_string(layer->GetLocalPort());
  for (KitPeer* copy : {&peer, &other}) {
    kit::KitConnection* outgoing = nullptr;
    ASSERT_EQ(kit::Connect(copy->socket, &outgoing, address.c_str(), 5000, &KitPeer::Callbacks()), kit::Result::kSuccess);
    copy->accepted.push_back(outgoing);
    ASSERT_TRUE(Pump([&] { return !copy->connected.empty(); }));
  }
  int32_t requester = 10;
  // The first copy asks twice, with the second in between, so routes 0 and 2 must match and route
  // 1 must differ. Waiting for each session before the next request keeps the order of the routes
  // fixed.
  for (KitPeer* copy : {&peer, &other, &peer}) {
    copy->SendPacket(test::PeerPacket(TransportPacket::kControlTarget,
                                      TransportPacket::BuildConnectRequest(requester++, u"udp://game@127.0.0.1")));
    // Taken after sending, but nothing has thought yet, so the count does not include the new
    // session.
    const size_t before = routes.size();
    ASSERT_TRUE(Pump([&] { return routes.size() == before + 1; }));
  }
  EXPECT_EQ(routes[2], routes[0]) << "the first copy's second session";
  EXPECT_NE(routes[1], routes[0]) << "the second copy";
  const kv::kvString first = m_transport->GetRouteAddress(routes[0]);
  const kv::kvString second = m_transport->GetRouteAddress(routes[1]);
  // Both addresses share the IP and differ in the port, so a route's address must include the port
  // to tell two copies on one machine apart.
  EXPECT_EQ(first, kv::kvString::FromUtf8("127.0.0.1:" + std::to_string(peer.Port())));
  EXPECT_EQ(second, kv::kvString::FromUtf8("127.0.0.1:" + std::to_string(other.Port())));
  server.DisconnectAll(0, nullptr);
  s_server = nullptr;
  s_routes = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Schemes, GT2SessionsTest, testing::Values(u"udp", u"gt2"),
                         [](const testing::TestParamInfo<const char16_t*>& info) {
                           return kv::kvString(info.param).ToUtf8();
                         });

// The socket error ----------------------------------------------------------------------------------

// The test thread as the main and the logic thread, with the boxes it shows collected.
class LogicThread : public logic::MainProcess {
 public:
  LogicThread() {
    // Installed as the logic process and bound to the calling thread, so work meant for the logic
    // thread runs when the test calls Tick.
    SetInstance(this);
    AdoptCallingThread();
  }
  ~LogicThread() override { SetInstance(nullptr); }
  void Tick() override { hrxProcess::Tick(); }
};

using test::EndedMode;

// A temporary home for the main process, inside a fixture of another kind.
struct TempHome : test::TempHomeTest {
  // No test runner drives this object, so the constructor and destructor do the set-up and
  // clean-up. The empty TestBody is there because the base leaves it abstract.
  TempHome() { SetUp(); }
  ~TempHome() override { TearDown(); }
  void TestBody() override {}
};

TEST_F(GT2LayerTest, ASocketErrorShowsABoxEndsTheGameAndLogsButKeepsTheSocket) {
  TempHome home;
  app::ResetLocalization();
  // Only the caption's key gets a text, which is how the test sees that the caption is looked up
  // and the message is not.
  app::ParseLocalizationText(u"MSG_ERROR_CAPTION\tError\n");
  auto mainProcess = std::make_unique<app::MainProcess>(u"Test.Maker", u"GT2Layer");
  mainProcess->SetInstance(mainProcess.get());
  struct Shown {
    std::u16string text, caption;
    platform::MessageBoxIcon icon;
  };
  std::vector<Shown> shown;
  // Answers Ok at once, so no real box can hold up the run, and keeps what would have been shown.
  // It refers to a local list, so it is removed again before the test ends.
  platform::SetMessageBoxHandler([&](std::u16string_view text, std::u16string_view caption,
                                     platform::MessageBoxIcon icon, platform::MessageBoxButtons) {
    shown.push_back({std::u16string(text), std::u16string(caption), icon});
    return std::optional<platform::MessageBoxResult>(platform::MessageBoxResult::Ok);
  });
  LogicThread logic;
  bool ended = false;
  new EndedMode(&ended);

  const int32_t session = OpenSession(peer);
  test::LogCapture log;
  kit::KitSocket* socket = layer->GetSocket();
  // Makes the next read on the layer's own socket fail, and the Think after it meets the error.
  // The main process and the logic process then each take a turn before the box and the ended game
  // are checked.
  kit::FailNextReceive(socket, EIO);
  layer->Think();
  mainProcess->Step();
  logic.Tick();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, u"Internal socket error");
  EXPECT_EQ(shown[0].caption, u"Error");
  EXPECT_EQ(shown[0].icon, platform::MessageBoxIcon::Error);
  EXPECT_TRUE(ended);
  EXPECT_EQ(logic::GetCurrentGame(), nullptr);
  int logged = 0;
  for (const std::u16string& line : log.Lines()) logged += line == u"ERROR: ServerSocketErrorCallback" ? 1 : 0;
  EXPECT_EQ(logged, 1);
  EXPECT_EQ(layer->GetSocket(), socket) << "the socket stays";
  EXPECT_TRUE(layer->IsOpen());
  // The session is told as well, with the socket error key, although the socket itself stays open
  // for later connections.
  ASSERT_TRUE(Pump([&] { return ClientLines().size() == 1; }));
  EXPECT_EQ(ClientLines()[0], "disconnect " + std::to_string(session) + " -1 $MSG_SOCKET_ERROR");

  platform::SetMessageBoxHandler(nullptr);
  mainProcess->SetInstance(nullptr);
  mainProcess.reset();
  app::ResetLocalization();
}

}  // namespace
