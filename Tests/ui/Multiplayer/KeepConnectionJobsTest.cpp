// The keep-connection sessions over the transport's in-process "udp" layer, the jobs run by
// online engines as the program runs them: Ann's copy hosts a staging room that the other copies'
// players join. What the host grants and replies, whom it refuses (an id its connection does not
// back, an id not in the room), what its stop does to the clients, a request that finds no live
// host, and a client that is never accepted.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/Transport/TransportPacket.h"
#include "tests/Support/LogCapture.h"
#include "tests/online/Online/AddressedLoopback.h"
#include "tests/ui/Multiplayer/MultiplayerJobsFixture.h"
#include "ui/Multiplayer/KeepConnectionJobs.h"
#include "zorez/Events/kvEventManager.h"

namespace {

using gs::PeerWrapper;
using kv::kvString;

// Writes "connect" or "disconnect <code> <text>" for the sessions it opens.
class Requester : public hrxTransportConnector {
 public:
  Requester() { SetName(this, u"Requester"); }
  std::string Request(hrxTransport& transport, const char16_t* uri) {
    lines.clear();
    const int32_t session = transport.CreateSession(uri);
    if (session == -1 || !Attach(session)) return "(no session)";
    transport.Connect(session);
    kv::kvEventManager::Instance()->ProcessQueue(0);
    return lines.empty() ? "(no answer)" : lines.back();
  }
  void OnConnect() override { lines.push_back("connect"); }
  void OnDisconnect() override {
    const auto* event = kv::kvEventManager::Instance()->GetCurrentEvent(0);
    const auto close = TransportPacket::ReadClose(static_cast<const uint8_t*>(event->payload), event->size);
    if (close) lines.push_back("disconnect " + std::to_string(close->code) + " " + kvString(close->text.c_str()).ToUtf8());
  }
  std::vector<std::string> lines;
};

// An endpoint of the test's own whose requests the live host decides, so that the reply text an
// accepted request gets can be read.
kvString g_reply;
bool SpyOnHost(HRX_SESSION* session, int32_t* code, kvString* reply) {
  const bool accepted = JobKeepConnectionHost::OnConnectRequest(session, code, reply);
  g_reply = *reply;
  return accepted;
}

size_t CountLines(const test::LogCapture& log, std::u16string_view text) {
  const std::vector<std::u16string> lines = log.Lines();
  return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::u16string& line) {
    return line.find(text) != std::u16string::npos;
  }));
}

class KeepConnectionTest : public test::MultiplayerJobsTest {
 protected:
  TransportURI HostAddress() const { return TransportURI(u"udp", u"x", u"127.0.0.1", nullptr); }
  JobKeepConnectionHost& RunHost() {
    auto* host = new JobKeepConnectionHost(0);
    own.RunJob(JobKeepConnectionHost::kJobName, host);
    return *host;
  }
  bool TickUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 40; ++i) {
      if (done()) return true;
      Pump();
    }
    return done();
  }
  // Ann's copy hosts a staging room.
  bool HostRoom() {
    if (!OwnInGroup() || OwnPeer().CreateStagingRoom(4, u"") != 1) return false;
    return TickUntil([&] { return OwnPeer().IsInRoom(PeerWrapper::kStagingRoom); });
  }
  // Another copy of the program whose player logs in and joins Ann's room, once Ann's copy lists
  // the player in it.
  test::MultiplayerEngine& Guest(const char16_t* nick, int32_t profile) {
    const std::u16string mail = std::u16string(nick) + u"@example.test";
    Hub().AddAccount(mail.c_str(), u"pw", profile);
    test::MultiplayerEngine& other = AddOtherEngine();
    PeerWrapper& peer = *other.GetPeerWrapper();
    EXPECT_TRUE(ConnectAs(peer, mail.c_str(), nick));
    other.SetUniqueId(nick);  // as the login job does
    EXPECT_EQ(peer.JoinGroupRoom(kGroupId), 1);
    EXPECT_EQ(peer.StartListingGames(), 1);
    EXPECT_TRUE(TickUntil([&] {
      gs::LocableGuard hold(peer);
      return peer.LookupGame(u"Ann");
    }));
    EXPECT_EQ(peer.JoinStagingRoom(u"Ann", u""), 1);
    EXPECT_TRUE(TickUntil([&] {
      gs::LocableGuard hold(OwnPeer());
      const std::vector<gs::PeerPlayer>* list = nullptr;
      if (OwnPeer().GetRoomPlayers(PeerWrapper::kStagingRoom, &list) != 3 || list == nullptr) return false;
      return std::any_of(list->begin(), list->end(), [&](const gs::PeerPlayer& player) { return player.nick == nick; });
    }));
    return other;
  }
  // The guest's copy runs its client job.
  static void RunClient(test::MultiplayerEngine& other, const TransportURI& address) {
    other.RunJob(JobKeepConnectionClient::kJobName, new JobKeepConnectionClient(address, 0));
  }
  static JobKeepConnectionClient* ClientOf(test::MultiplayerEngine& other) {
    return static_cast<JobKeepConnectionClient*>(other.GetJob(JobKeepConnectionClient::kJobName));
  }
};

TEST_F(KeepConnectionTest, TheHostGrantsThePlayersOfItsRoomWithItsReplyAndTheClientHoldsItsSession) {
  test::LogCapture log;
  ASSERT_TRUE(HostRoom());
  JobKeepConnectionHost& host = RunHost();
  EXPECT_EQ(JobKeepConnectionHost::GetLive(), &host);
  EXPECT_NE(host.GetEndpointId(), -1) << "listening from construction";
  EXPECT_EQ(kv::kvEventManager::Instance()->GetEventerName(host.GetEventerId()), u"KeepConnSrvc");
  EXPECT_EQ(host.KnownPlayerCount(), 1u) << "only Ann is in the room yet";
  test::MultiplayerEngine& bob = Guest(u"Bob", 202);
  Guest(u"Cid", 303);  // Cid's copy is claimed by the spy's session below, from its machine
  Pump();
  EXPECT_EQ(host.KnownPlayerCount(), 3u) << "the players who joined since are read at the polls";

  Requester requester;
  const int32_t spy = transport->RegisterEndpoint(u"KeepSpy", &SpyOnHost);
  EXPECT_EQ(requester.Request(*transport, u"udp://KeepSpy?UniqueId=Cid"), "connect");
  EXPECT_EQ(g_reply, u"You are connected!");

  RunClient(bob, HostAddress());
  Pump(3);
  JobKeepConnectionClient* client = ClientOf(bob);
  ASSERT_NE(client, nullptr);
  EXPECT_TRUE(client->IsConnected());
  EXPECT_EQ(CountLines(log, u"] KeepConnection(Host): New session granted ("), 2u);
  EXPECT_EQ(CountLines(log, u"] KeepConnection(Client): connected"), 1u);
  EXPECT_EQ(host.AttachedCount(), 2u);
  requester.DisconnectAll(0, nullptr);
  Pump();
  EXPECT_EQ(host.AttachedCount(), 1u) << "a session its client closed is forgotten";
  transport->UnregisterEndpoint(spy);
  Pump(5);
  EXPECT_EQ(ClientOf(bob), client) << "the client never finishes by itself";
  EXPECT_EQ(own.GetJob(JobKeepConnectionHost::kJobName), &host);
}

TEST_F(KeepConnectionTest, AClaimItsConnectionDoesNotBackIsRefusedAndTheRealPlayerStillGetsIn) {
  ASSERT_TRUE(HostRoom());
  JobKeepConnectionHost& host = RunHost();
  test::MultiplayerEngine& bob = Guest(u"Bob", 202);
  Pump();
  // A machine the room's server never saw: its connection is named by another address.
  ASSERT_EQ((new test::AddressedLoopback(u"far", u"10.0.0.9:44497"))->Register(), 1);
  struct Case {
    const char16_t* uri;
    const char* answer;
    int errors;  // error records: only for an id its connection does not back
  };
  const Case cases[] = {
      // Bob's id from another machine, the host's own id from outside, an id not in the room, none.
      {u"far://KeepConnSrvc?UniqueId=Bob", "disconnect -1 $MSG_UNEXPECTED_CLIENT", 1},
      {u"udp://KeepConnSrvc?UniqueId=Ann", "disconnect -1 $MSG_UNEXPECTED_CLIENT", 1},
      {u"udp://KeepConnSrvc?UniqueId=Zed", "disconnect -1 $MSG_UNEXPECTED_CLIENT", 0},
      {u"udp://KeepConnSrvc", "disconnect -1 $MSG_UNEXPECTED_CLIENT", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(kvString(c.uri).ToUtf8());
    test::LogCapture log;
    Requester requester;
    EXPECT_EQ(requester.Request(*transport, c.uri), c.answer);
    EXPECT_EQ(CountLines(log, u"which its connection does not back; refused"), static_cast<size_t>(c.errors));
    EXPECT_EQ(CountLines(log, u"] KeepConnection(Host): New session granted ("), 0u);
  }
  EXPECT_EQ(host.AttachedCount(), 0u);

  RunClient(bob, HostAddress());
  Pump(3);
  ASSERT_NE(ClientOf(bob), nullptr);
  EXPECT_TRUE(ClientOf(bob)->IsConnected()) << "the refused claims blocked nobody";
  EXPECT_EQ(host.AttachedCount(), 1u);
}

TEST_F(KeepConnectionTest, StoppingTheHostUnregistersTheServiceAndEveryClientLogsItsEndAndFails) {
  test::LogCapture log;
  ASSERT_TRUE(HostRoom());
  JobKeepConnectionHost& host = RunHost();
  test::MultiplayerEngine& first = Guest(u"Bob", 202);
  test::MultiplayerEngine& second = Guest(u"Cid", 303);
  RunClient(first, HostAddress());
  RunClient(second, HostAddress());
  Pump(3);
  ASSERT_TRUE(ClientOf(first)->IsConnected());
  ASSERT_TRUE(ClientOf(second)->IsConnected());

  host.Stop();
  Pump();  // the host ends, the clients hear their sessions close
  Pump();  // the clients fail
  EXPECT_EQ(own.GetJob(JobKeepConnectionHost::kJobName), nullptr) << "finished at its next poll";
  EXPECT_EQ(JobKeepConnectionHost::GetLive(), nullptr);
  EXPECT_EQ(CountLines(log, u"] KeepConnection(Client): disconnected"), 2u);
  EXPECT_EQ(ClientOf(first), nullptr) << "failed, so its engine dropped it";
  EXPECT_EQ(ClientOf(second), nullptr);
  const int32_t again = transport->RegisterEndpoint(JobKeepConnectionHost::kServiceName, nullptr);
  EXPECT_NE(again, -1) << "the name is free again";
  transport->UnregisterEndpoint(again);
}

TEST_F(KeepConnectionTest, ARequestThatFindsNoLiveHostIsRefusedWithoutAText) {
  Requester requester;
  {
    JobKeepConnectionHost first(0);
    JobKeepConnectionHost second(0);
    EXPECT_EQ(second.GetEndpointId(), -1) << "the name is taken";
    EXPECT_EQ(JobKeepConnectionHost::GetLive(), &first) << "only the host that listens is live";
  }
  EXPECT_EQ(JobKeepConnectionHost::GetLive(), nullptr);
  // The endpoint of a host that is gone, as a request could still reach it.
  const int32_t stale = transport->RegisterEndpoint(JobKeepConnectionHost::kServiceName, &JobKeepConnectionHost::OnConnectRequest);
  EXPECT_EQ(requester.Request(*transport, u"udp://KeepConnSrvc?UniqueId=Bob"), "disconnect 0 ");
  transport->UnregisterEndpoint(stale);
}

TEST_F(KeepConnectionTest, AClientThatIsNeverAcceptedFailsAtTheFirstPollAfterTheTransportGivesUp) {
  test::LogCapture log;
  JobKeepConnectionClient client(HostAddress(), 0);
  client.Start();
  EXPECT_FALSE(client.IsFinished());
  EXPECT_FALSE(client.IsFailed()) << "the refusal has not been handled yet";
  Pump();
  EXPECT_TRUE(client.IsFailed());
  EXPECT_FALSE(client.IsConnected());
  EXPECT_EQ(CountLines(log, u"] KeepConnection(Client): disconnected"), 1u);
  EXPECT_EQ(CountLines(log, u"] KeepConnection(Client): connected"), 0u);
  client.OnFinish(false);
}

}  // namespace
