// The lobby server over the transport's in-process layers: the host's own client on the "local"
// route, the others as peers on a second in-process layer under "udp". Admission and its
// refusals, the capacity, kicks, keys, relayed storages, removals, the bounds on what one client
// may send, and the server stopping while the transport thread ticks.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "app/Transport/TransportPacket.h"
#include "app/Transport/hrxNetLayerLoopback.h"
#include "tests/Support/LogCapture.h"
#include "tests/online/Online/LobbyTestSupport.h"

namespace {

using namespace gs::cmd::server;
using test::LobbyPeer;
using Lines = std::vector<std::string>;

// The base fixture has built an unstarted server on the test's queue; starting it here lets each
// test begin with a listening lobby. Peers are locals of the test body, so they are gone before
// the base destructor takes the server and the transport down.
class LobbyServerTest : public test::LobbyTest {
 protected:
  void SetUp() override { ASSERT_TRUE(m_server->Start()); }

  // A peer that connected (the accept callback runs inside Connect over these layers).
  std::unique_ptr<LobbyPeer> Join(const char16_t* uid, const char16_t* scheme = u"udp") {
    auto peer = std::make_unique<LobbyPeer>(uid, m_queue);
    EXPECT_TRUE(peer->Connect(uid, scheme));
    // Delivers the accept, so Joined() holds on return. The server's reply container with the
    // table and keys is sent from Think, so a test that looks at Lines() still needs a Round or
    // Settle.
    Process();
    return peer;
  }
  std::unique_ptr<LobbyPeer> JoinHost() { return Join(kHostUid, u"local"); }

  // The refusal text a connect request of the uid gets.
  std::string RefusalOf(const char16_t* uid, const char16_t* scheme = u"udp") {
    // A peer of its own, so its lines hold just this one request's outcome; it goes away on return
    // and leaves nothing for later checks.
    LobbyPeer peer(u"refused", m_queue);
    peer.Connect(uid, scheme);
    Round();
    EXPECT_TRUE(peer.Closed());
    const Lines lines = peer.Lines();
    // A refusal is expected to be exactly one line. With two lines the result is "(2 lines)",
    // which matches no refusal text and shows the count in the failure.
    return lines.size() == 1 ? lines[0] : "(" + std::to_string(lines.size()) + " lines)";
  }
};

TEST_F(LobbyServerTest, AdmissionSendsTheNewcomerTheTableAndKeysAndTheOthersItsRecord) {
  auto host = JoinHost();
  ASSERT_TRUE(host->Joined());
  // Set as map and then a, against key order, so the two later checks can tell sending order (the
  // host, who hears each change) from key order (the newcomer, who gets the stored keys).
  ASSERT_TRUE(host->Send(std::make_unique<RequestSetKey>(u"map", u"Ardennes")));
  ASSERT_TRUE(host->Send(std::make_unique<RequestSetKey>(u"a", u"1")));
  Settle();
  EXPECT_EQ(host->Lines(), (Lines{"clients host:1", "key map=Ardennes", "key a=1"}));
  host->ClearLines();

  auto second = Join(u"second");
  Round();
  EXPECT_EQ(second->Lines(), (Lines{"clients host:1 second:0", "key a=1", "key map=Ardennes"}))
      << "one container: the table with itself, then the keys in key order";
  EXPECT_EQ(host->Lines(), (Lines{"joined second"}));
  // Both ends of the session live in the same transport here, and the server's end gets the id
  // right after the peer's, hence the + 1.
  EXPECT_EQ(m_server->FindUidBySession(second->Session() + 1), u"second") << "the server's side of the session";
  EXPECT_EQ(m_server->FindUidBySession(-1), u"");
}

TEST_F(LobbyServerTest, EachRefusalHasItsText) {
  auto host = JoinHost();
  auto second = Join(u"second");
  EXPECT_EQ(RefusalOf(u"second"), "disconnect Already connected. Connection rejected.");
  EXPECT_EQ(RefusalOf(u"second", u"local"), "disconnect Already connected. Connection rejected.")
      << "also over another route";
  EXPECT_EQ(RefusalOf(u""), "disconnect Wrong session request. Connection rejected.");
  EXPECT_EQ(RefusalOf(kHostUid), "disconnect Wrong session request. Connection rejected.")
      << "the host's id from another machine";
  // Host and second already fill a limit of 2, so the third is refused at the door. A limit of -1
  // means none, and the same uid then gets in.
  m_server->SetMaxClients(2);
  EXPECT_EQ(RefusalOf(u"third"), "disconnect Lobby is full. Connection rejected.");
  m_server->SetMaxClients(-1);
  auto third = Join(u"third");
  EXPECT_TRUE(third->Joined()) << "no limit";
  // A server whose eventer is gone can bind no session.
  m_server->Unregister();
  EXPECT_EQ(RefusalOf(u"fourth"), "disconnect Can't attach to session.");
}

TEST_F(LobbyServerTest, ARemoteRequestWithTheHostsIdIsRefusedEvenNamingTheLocalScheme) {
  // A connect request arriving on the "udp" route whose address says "local": the route decides.
  test::LogCapture log;
  const std::vector<uint8_t> request =
      TransportPacket::BuildConnectRequest(4242, u"local://LobbyServer?uid=host");
  // The packet is built as it would look on the wire: addressed to the transport's control target
  // and scrambled with the default key, because ReceivePacket is handed raw bytes, below any
  // session.
  std::vector<uint8_t> packet =
      TransportPacket::BuildPacket(TransportPacket::kControlTarget, request.data(), request.size(),
                                   TransportPacket::DefaultScrambleKey());
  {
    // ReceivePacket is called directly in place of a layer, so the test takes the transport lock
    // itself. The block ends before the server is asked for its clients. Layer 1 in the route is
    // kUdpLayer.
    platform::CriticalSectionLock lock(hrxTransport::GetLock());
    m_transport->ReceivePacket(packet.data(), static_cast<uint32_t>(packet.size()),
                               TransportRoute{1, hrxNetLayerLoopback::kConnection});
  }
  EXPECT_TRUE(m_server->CopyClients().empty());
  int records = 0;
  // The comparison adds 1 for each matching record and 0 for the others, so the sum is the number
  // of records about this refusal.
  for (const auto& line : log.Lines()) records += line.find(u"the host's id came from another machine") != std::u16string::npos;
  EXPECT_EQ(records, 1);
  auto host = JoinHost();
  EXPECT_TRUE(host->Joined()) << "the host's own client on the local route";
  EXPECT_EQ(m_server->CopyClients().at(kHostUid).flags, gs::BaseClientInfo::kFlagHost);
}

TEST_F(LobbyServerTest, AServerThatDoesNotListenRefusesAsDown) {
  // Stopping gives up the endpoint name, which lets the registration below succeed under the same
  // name with the same callback.
  m_server->Stop();
  // Another endpoint under the server's callback, while no server listens.
  const int32_t endpoint = m_transport->RegisterEndpoint(u"LobbyServer", &gs::LobbyServer::OnConnectRequest);
  ASSERT_NE(endpoint, -1);
  EXPECT_EQ(RefusalOf(u"second"), "disconnect Lobby server is down. Connection rejected.");
  m_transport->UnregisterEndpoint(endpoint);
}

TEST_F(LobbyServerTest, CapacityRemovesClientsInUidOrderAndTheHostLast) {
  auto host = JoinHost();
  auto b = Join(u"b");
  auto c = Join(u"c");
  // Three clients under a limit of 4 lose nobody. Lowering it to 1 then removes b and c and leaves
  // the host, and 0 is a real limit that removes the host as well, unlike -1.
  m_server->SetMaxClients(4);
  EXPECT_EQ(m_server->CopyClients().size(), 3u);
  m_server->SetMaxClients(1);
  // The removed clients read their reason from an event on the test's queue, so the lines are
  // there only after a round.
  Round();
  const gs::LobbyClientTable left = m_server->CopyClients();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left.begin()->first, kHostUid);
  EXPECT_EQ(b->Lines().back(), "disconnect $MSG_KICKED_THE_ROOM_IS_FULL");
  EXPECT_EQ(c->Lines().back(), "disconnect $MSG_KICKED_THE_ROOM_IS_FULL");
  m_server->SetMaxClients(0);
  Round();
  EXPECT_TRUE(m_server->CopyClients().empty());
  EXPECT_EQ(host->Lines().back(), "disconnect $MSG_KICKED_THE_ROOM_IS_FULL");
}

TEST_F(LobbyServerTest, OnlyTheHostKicksAndAHostMayKickItself) {
  auto host = JoinHost();
  auto b = Join(u"b");
  auto c = Join(u"c");
  Settle();
  // Drops the lines from joining, so the comparisons below cover exactly what the kicks caused.
  b->ClearLines();
  c->ClearLines();
  ASSERT_TRUE(b->Send(std::make_unique<RequestKick>(u"c", u"go away")));
  Settle();
  EXPECT_TRUE(c->Lines().empty()) << "a non-host's kick does nothing";
  ASSERT_TRUE(host->Send(std::make_unique<RequestKick>(u"c", u"go away")));
  Settle();
  EXPECT_EQ(c->Lines(), (Lines{"disconnect go away"}));
  // Those who stay are not told who left: they get the whole new table, here without c, in uid
  // order.
  EXPECT_EQ(b->Lines(), (Lines{"clients b:0 host:1"}));
  ASSERT_TRUE(host->Send(std::make_unique<RequestKick>(kHostUid, u"myself")));
  Settle();
  EXPECT_EQ(host->Lines().back(), "disconnect myself");
  EXPECT_EQ(b->Lines().back(), "clients b:0");
}

TEST_F(LobbyServerTest, ClientKeysAreSetByTheirOwnerOrTheHostAndLobbyKeysOnlyByTheHost) {
  auto host = JoinHost();
  auto b = Join(u"b");
  auto c = Join(u"c");
  Settle();
  b->ClearLines();
  // Of these five requests two take effect: b's own key and the host's key on c. The key b sets on
  // c, the lobby key b sets and the host's key on an unknown uid are dropped without a reply or a
  // disconnect.
  ASSERT_TRUE(b->Send(std::make_unique<RequestSetClientKey>(u"b", u"ready", u"1")));
  ASSERT_TRUE(b->Send(std::make_unique<RequestSetClientKey>(u"c", u"ready", u"1")));
  ASSERT_TRUE(b->Send(std::make_unique<RequestSetKey>(u"map", u"mine")));
  ASSERT_TRUE(host->Send(std::make_unique<RequestSetClientKey>(u"c", u"side", u"ger")));
  ASSERT_TRUE(host->Send(std::make_unique<RequestSetClientKey>(u"nobody", u"side", u"ger")));
  Settle();
  EXPECT_EQ(b->Lines(), (Lines{"clientkey b ready=1", "clientkey c side=ger"}));
  // Repeats the value c already has, so no line follows. Of the next three, x is a change, the
  // first empty value removes the key and is sent as "key map=", and the second empty value finds
  // nothing to remove.
  ASSERT_TRUE(host->Send(std::make_unique<RequestSetClientKey>(u"c", u"side", u"ger")));
  ASSERT_TRUE(host->Send(std::make_unique<RequestSetKey>(u"map", u"x")));
  ASSERT_TRUE(host->Send(std::make_unique<RequestSetKey>(u"map", u"")));
  ASSERT_TRUE(host->Send(std::make_unique<RequestSetKey>(u"map", u"")));
  Settle();
  EXPECT_EQ(b->Lines(), (Lines{"clientkey b ready=1", "clientkey c side=ger", "key map=x", "key map="}))
      << "only changes are broadcast";
  EXPECT_TRUE(m_server->CopyKeys().IsEmpty());
  b->ClearLines();
  // Both requests travel in one container. The key table is empty by now, so only the client
  // request is answered and b gets a single line.
  std::vector<std::unique_ptr<Request>> both;
  both.push_back(std::make_unique<RequestGetKeys>());
  both.push_back(std::make_unique<RequestGetClients>());
  ASSERT_TRUE(b->Send(std::move(both)));
  Settle();
  EXPECT_EQ(b->Lines(), (Lines{"clients b:0[ready=1] c:0[side=ger] host:1"}))
      << "no keys, no reply to the key request; every record's spare is -1";
}

TEST_F(LobbyServerTest, AStorageReachesItsTargetOnlyWithTheTrueSender) {
  auto host = JoinHost();
  auto b = Join(u"b");
  auto c = Join(u"c");
  Settle();
  host->ClearLines();
  b->ClearLines();
  c->ClearLines();
  kv::kvDataStorage storage;
  storage.Set(u"GStart", u"1");
  // A false sender: c claims to be the host. The server writes the true uid over it before passing
  // the storage on, so b reads sender=c.
  storage.Set(u"sender", kHostUid);
  ASSERT_TRUE(c->Send(std::make_unique<RequestSendStorage>(u"b", storage)));
  // A storage for an unknown uid vanishes quietly; c gets neither an error nor a disconnect, as
  // its empty lines show below.
  ASSERT_TRUE(c->Send(std::make_unique<RequestSendStorage>(u"nobody", storage)));
  Settle();
  EXPECT_EQ(b->Lines(), (Lines{"storage ;GStart=1;sender=c;"})) << "the forged sender is replaced";
  EXPECT_TRUE(host->Lines().empty());
  EXPECT_TRUE(c->Lines().empty());
}

TEST_F(LobbyServerTest, RemovalsTellTheOthersAndRepliesOfTheSameTickAreNeverSent) {
  auto host = JoinHost();
  auto b = Join(u"b");
  auto c = Join(u"c");
  Settle();
  b->ClearLines();
  c->ClearLines();
  // One container puts the key change and the kick into the same tick. The key reply is already
  // meant for b when the kick removes it, and b must then see the disconnect alone, while c gets
  // the key and after it the new table.
  std::vector<std::unique_ptr<Request>> requests;
  requests.push_back(std::make_unique<RequestSetKey>(u"map", u"x"));
  requests.push_back(std::make_unique<RequestKick>(u"b", u"bye"));
  ASSERT_TRUE(host->Send(std::move(requests)));
  Settle();
  EXPECT_EQ(b->Lines(), (Lines{"disconnect bye"})) << "its key reply went with it";
  EXPECT_EQ(c->Lines(), (Lines{"key map=x", "clients c:0 host:1"}));
  c->ClearLines();
  // A client that leaves by itself.
  c->Disconnect(c->Session(), 0, nullptr);
  Settle();
  EXPECT_EQ(host->Lines().back(), "clients host:1");
  EXPECT_EQ(m_server->CopyClients().size(), 1u);
}

TEST_F(LobbyServerTest, BadDataAndFloodsRemoveTheSenderWithIncorrectDataSend) {
  auto host = JoinHost();
  auto bad = Join(u"bad");
  auto flood = Join(u"flood");
  auto greedy = Join(u"greedy");
  Settle();
  gs::LobbyServer::Limits limits;
  // The limits are passed by one each: flood sends three containers before a tick where 2 may
  // wait, and greedy asks for four replies in one container where 3 are allowed. The three raw
  // bytes from bad are no readable container.
  limits.maxPendingPerClient = 2;
  limits.maxRepliesPerClient = 3;
  m_server->SetLimits(limits);
  // Starts after the joins, so the count at the end covers the removals alone.
  test::LogCapture log;
  ASSERT_TRUE(bad->SendRaw(test::Bytes{1, 2, 3}));
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(flood->Send(std::make_unique<RequestGetKeys>()));
  std::vector<std::unique_ptr<Request>> many;
  for (int i = 0; i < 4; ++i) many.push_back(std::make_unique<RequestGetClients>());
  ASSERT_TRUE(greedy->Send(std::move(many)));
  Settle();
  for (LobbyPeer* peer : {bad.get(), flood.get(), greedy.get()}) {
    ASSERT_FALSE(peer->Lines().empty());
    EXPECT_EQ(peer->Lines().back(), "disconnect Incorrect data send");
  }
  EXPECT_EQ(m_server->CopyClients().size(), 1u);
  EXPECT_EQ(host->Lines().back(), "clients host:1");
  EXPECT_EQ(log.Lines().size(), 3u) << "one record per removed client";
}

TEST_F(LobbyServerTest, StopEndsEveryClientsLobby) {
  auto host = JoinHost();
  auto b = Join(u"b");
  ASSERT_TRUE(host->Send(std::make_unique<RequestSetKey>(u"map", u"x")));
  Settle();
  m_server->Stop();
  // Delivery without a server tick is enough, since Stop itself sends the closes and needs no
  // further Think.
  Process();
  EXPECT_EQ(host->Lines().back(), "disconnect $MSG_LOBBY_SHUTDOWN");
  EXPECT_EQ(b->Lines().back(), "disconnect $MSG_LOBBY_SHUTDOWN");
  EXPECT_FALSE(m_server->IsListening());
  EXPECT_TRUE(m_server->CopyKeys().IsEmpty());
  EXPECT_EQ(m_server->GetMaxClients(), -1);
  ASSERT_TRUE(m_server->Start()) << "the name is free again";
}

// The transport thread runs the server's events and ticks while the main thread sets keys
// through the host's client, changes the capacity and stops the lobby.
using LobbyServerThreadsTest = test::LobbyTest;

TEST_F(LobbyServerThreadsTest, KeysAndStopFromTheMainThreadWhileTheTransportThreadTicks) {
  // The fixture's server was never started in this suite; it is dropped in favour of one bound to
  // a second queue, which the transport thread alone processes while it runs.
  m_server.reset();
  const int32_t transportQueue = m_events->CreateQueue();
  auto server = std::make_unique<gs::LobbyServer>(transportQueue);
  ASSERT_TRUE(server->Start());
  LobbyPeer host(u"host", transportQueue);
  LobbyPeer other(u"other", transportQueue);
  ASSERT_TRUE(host.Connect(u"host", u"local"));
  ASSERT_TRUE(other.Connect(u"other"));
  std::atomic<bool> stop{false};
  std::thread transport([&] {
    while (!stop.load()) {
      m_events->ProcessQueue(transportQueue);
      server->Think();
    }
    // Stop is called before the flag is set, so this last pass delivers the closes that were
    // queued after the loop's final round.
    m_events->ProcessQueue(transportQueue);
  });
  for (int i = 0; i < 200; ++i) {
    host.Send(std::make_unique<RequestSetKey>(u"turn", kv::kvString::Format(u"%d", i)));
    other.Send(std::make_unique<RequestSetClientKey>(u"other", u"n", kv::kvString::Format(u"%d", i)));
    // Two clients are in the lobby, so a limit of 4 removes nobody; the point is the change itself
    // while the other thread ticks.
    if (i == 100) server->SetMaxClients(4);
  }
  // The thread is still processing and thinking here, so Stop overlaps with Think. The join must
  // come before the server is reset, because the thread uses it up to its last round.
  server->Stop();
  stop.store(true);
  transport.join();
  EXPECT_FALSE(server->IsListening());
  EXPECT_TRUE(server->CopyClients().empty());
  server.reset();
  m_events->DestroyQueue(transportQueue);
}

}  // namespace
