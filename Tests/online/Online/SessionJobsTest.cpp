// The host and client jobs of a battle's sessions over the transport's in-process layers (the
// clients on the second one, "udp"): who the host admits and with which refusal, what a lost
// client does to it, its listening from construction to its end, the host table's pre-validation,
// and the client's session and "UniqueId". In LAN mode the host expects the lobby's clients,
// in Internet mode the players of the peer wrapper's staging room.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/Transport/TransportPacket.h"
#include "app/Transport/hrxNetLayerLoopback.h"
#include "online/Online/gsLanJobs.h"
#include "online/Online/gsPeerWrapper.h"
#include "online/Online/gsSessionJobs.h"
#include "platform/GameSpy/GameSpy.h"
#include "platform/GameSpy/PeerHub.h"
#include "platform/GameSpy/ServiceHub.h"
#include "tests/Support/LogCapture.h"
#include "tests/online/Online/AddressedLoopback.h"
#include "tests/online/Online/OnlineJobsFixture.h"

namespace {

using gs::JobClient;
using gs::JobHost;
using gs::JobProcessor;
using kv::kvString;

// A host job with the players the test names.
class SeededHost : public JobHost {
 public:
  SeededHost(const char16_t* service, int32_t queue, std::initializer_list<const char16_t*> players)
      : JobHost(service, queue) {
    for (const char16_t* uid : players) {
      ExpectClient(uid, gs::PlayerEndpoint::Route(TransportRoute{test::LobbyTest::kUdpLayer, hrxNetLayerLoopback::kConnection}));
    }
  }
};

// Writes "connect <session>" and "disconnect <session> <code> <text>" for its sessions.
class Recorder : public hrxTransportConnector {
 public:
  // The queue given here must be the one the fixture processes, because both handlers read their
  // packet from that queue's current event.
  explicit Recorder(int32_t queue) : m_queue(queue) { SetName(this, u"Recorder"); }
  int32_t GetEventQueue() const override { return m_queue; }
  void OnConnect() override {
    const auto* event = kv::kvEventManager::Instance()->GetCurrentEvent(m_queue);
    const auto accept = TransportPacket::ReadAccept(static_cast<const uint8_t*>(event->payload), event->size);
    if (accept) lines.push_back("connect " + std::to_string(accept->target));
  }
  void OnDisconnect() override {
    const auto* event = kv::kvEventManager::Instance()->GetCurrentEvent(m_queue);
    const auto close = TransportPacket::ReadClose(static_cast<const uint8_t*>(event->payload), event->size);
    // A packet that does not parse leaves no line, and Request then reports "(no answer)" instead
    // of a made-up refusal.
    if (!close) return;
    lines.push_back("disconnect " + std::to_string(close->target) + " " + std::to_string(close->code) + " " +
                    kvString(close->text.c_str()).ToUtf8());
  }
  std::vector<std::string> lines;

 private:
  int32_t m_queue;
};

// Runs host and client jobs side by side on one event queue. Hosts are locals of the test bodies
// while client jobs sit in the fixture, so at the end of a test the hosts go first and the clients
// after them.
class SessionJobsTest : public test::OnlineJobsTest {
 protected:
  // A client job for the service on the scheme's layer ("udp": another machine), started as the
  // player uid.
  JobClient& Client(const char16_t* uid, const char16_t* service = u"Combat", const char16_t* scheme = u"udp") {
    // The job takes its player from the engine, not from an argument, so the id is swapped in
    // around construction and Start and then put back. Without the restore, later steps would run
    // the host's side under the client's id.
    m_engine->SetUniqueId(uid);
    m_clients.push_back(std::make_unique<JobClient>(TransportURI(scheme, u"x", u"127.0.0.1", nullptr), service, m_queue));
    m_clients.back()->Start();
    m_engine->SetUniqueId(kHostUid);
    Process();
    // The vector holds pointers, so this reference stays valid when later calls add more clients.
    return *m_clients.back();
  }
  // A session request of the test's own on the "udp" layer; the refusal's line, or "accepted".
  std::string Request(const char16_t* uri) {
    // A session that gets "accepted" is left open, so its player goes on counting as connected for
    // the rest of the test unless the host ends.
    const int32_t session = m_transport->CreateSession(uri);
    if (session == -1) return "(no session)";
    // Attached before Connect, so that the recorder is already the session's connector when the
    // answer is delivered by Process.
    m_recorder.Attach(session);
    m_transport->Connect(session);
    Process();
    const std::vector<std::string>& lines = m_recorder.lines;
    const std::string id = std::to_string(session);
    // The lines of all earlier requests are still there, so the search goes by this session's id.
    // The space after the id keeps session 1 from matching session 12. "disconnect " is 11
    // characters and that space one more: for session 5, "disconnect 5 -1 $MSG_UNEXPECTED_CLIENT"
    // loses 13 characters and "-1 $MSG_UNEXPECTED_CLIENT" remains.
    for (const std::string& line : lines) {
      if (line == "connect " + id) return "accepted";
      if (line.rfind("disconnect " + id + " ", 0) == 0) return line.substr(12 + id.size());
    }
    return "(no answer)";
  }

  // Initialized while the fixture is constructed, before SetUp runs, so the base class must have
  // its queue by then.
  Recorder m_recorder{m_queue};
  std::vector<std::unique_ptr<JobClient>> m_clients;
};

// The order of the requests matters. As long as one expected player is missing, a wrong id is
// refused as unexpected; once both are in, the same kind of request gets the player-count refusal
// instead.
TEST_F(SessionJobsTest, TheHostAdmitsOnlyTheExpectedPlayersEachOnce) {
  SeededHost host(u"Combat", m_queue, {u"a", u"b"});
  EXPECT_EQ(Request(u"udp://Combat"), "-1 $MSG_UNEXPECTED_CLIENT") << "no UniqueId";
  EXPECT_EQ(Request(u"udp://Combat?UniqueId=stranger"), "-1 $MSG_UNEXPECTED_CLIENT");
  EXPECT_EQ(Request(u"udp://Combat?uid=a"), "-1 $MSG_UNEXPECTED_CLIENT") << "the lobby's parameter is not it";

  JobClient& a = Client(u"a");
  EXPECT_TRUE(a.IsConnected());
  EXPECT_TRUE(host.IsClientConnected(u"a"));
  EXPECT_EQ(Request(u"udp://Combat?UniqueId=a"), "-1 $MSG_ALREADY_CONNECTED");
  EXPECT_TRUE(a.IsConnected()) << "the first stays";
  // A refused session is not a lost client: four refusals so far have left the job running.
  EXPECT_FALSE(host.IsFailed());

  EXPECT_EQ(Request(u"udp://Combat?UniqueId=b"), "accepted");
  EXPECT_TRUE(host.AllClientsConnected());
  EXPECT_EQ(Request(u"not a uri"), "(no session)") << "no layer takes it";
  EXPECT_EQ(Request(u"udp://Combat?UniqueId=c"), "-1 $MSG_MAX_COUNT_OF_PLAYERS_REACHED")
      << "everyone is there: refused before the address is read";
}

TEST_F(SessionJobsTest, TheClientSendsTheEnginesUniqueIdAndClosesItsSessionAtItsEnd) {
  SeededHost host(u"Combat", m_queue, {u"a", u"b"});
  JobClient& a = Client(u"a");
  const std::u16string hostName = m_events->GetEventerName(host.GetEventerId());
  const std::u16string clientName = m_events->GetEventerName(a.GetEventerId());
  EXPECT_EQ(hostName.rfind(u"JobHost", 0), 0u);
  EXPECT_EQ(clientName.rfind(u"JobClient", 0), 0u);
  // This temporary job is never started; only the name it got at construction is compared.
  EXPECT_NE(m_events->GetEventerName(JobClient(TransportURI(), u"Combat", m_queue).GetEventerId()), clientName)
      << "numbered one by one";
  // The session is read through a pointer into the transport, so the transport's lock is taken
  // first. It stays held to the end of the test, through OnFinish and Process as well.
  platform::CriticalSectionLock lock(hrxTransport::GetLock());
  ASSERT_NE(m_transport->GetSession(a.GetSession()), nullptr);
  EXPECT_EQ(m_transport->GetSession(a.GetSession())->GetUri(), u"udp://Combat@127.0.0.1?UniqueId=a");
  EXPECT_FALSE(a.IsFailed());
  // The client's own state changes at once, but the host learns of the closed session only when
  // the queue is processed.
  a.OnFinish(true);
  EXPECT_TRUE(a.IsFailed());
  EXPECT_FALSE(a.IsConnected());
  Process();
  EXPECT_FALSE(host.IsClientConnected(u"a"));
}

TEST_F(SessionJobsTest, ALostClientFailsTheHostEvenAfterAReconnect) {
  SeededHost host(u"Combat", m_queue, {u"a", u"b"});
  Client(u"a").OnFinish(true);
  Process();
  EXPECT_TRUE(host.IsFailed());
  // The new session is admitted rather than refused as already connected, so the loss did clear
  // the player's mark. The failure is kept apart from that mark and stays.
  JobClient& again = Client(u"a");
  EXPECT_TRUE(again.IsConnected()) << "the client may come back";
  EXPECT_TRUE(host.IsFailed()) << "but the host job has failed";
}

TEST_F(SessionJobsTest, AClientWhoseHostGoesFailsAndOneWithoutAHostNeverConnects) {
  JobClient& lonely = Client(u"a", u"Nobody");
  EXPECT_FALSE(lonely.IsConnected());
  EXPECT_TRUE(lonely.IsFailed()) << "refused: no such service";
  // The host has to exist before Client is called, because that helper connects and processes the
  // answer before it returns.
  SeededHost host(u"Combat", m_queue, {u"a"});
  JobClient& a = Client(u"a");
  EXPECT_FALSE(a.IsFailed());
  host.OnFinish(true);
  Process();
  EXPECT_TRUE(a.IsFailed()) << "the host's end closed the session";
  EXPECT_FALSE(a.IsConnected());
}

TEST_F(SessionJobsTest, TwoHostsWithOneNameAndAHostWithoutPlayersFailAtTheirFirstPoll) {
  SeededHost first(u"Combat", m_queue, {u"a"});
  SeededHost second(u"Combat", m_queue, {u"a"});
  EXPECT_EQ(second.GetEndpointId(), -1);
  // The same name clash seen through a processor: the job that got no endpoint is reported
  // finished and failed without a tick. The first host is also still waiting for its player, which
  // is no failure.
  JobProcessor polled(new SeededHost(u"Combat", m_queue, {u"a"}));
  EXPECT_TRUE(polled.IsFinished());
  EXPECT_TRUE(polled.IsFailed());
  EXPECT_FALSE(first.IsFailed());
  EXPECT_NE(first.GetEndpointId(), -1) << "the first keeps listening";
  // The name "Empty" is free, so the endpoint registers. The failure comes from the empty list of
  // expected players alone.
  JobHost empty(u"Empty", m_queue);
  EXPECT_NE(empty.GetEndpointId(), -1);
  EXPECT_TRUE(empty.IsFailed()) << "no lobby client: nobody is expected";
}

TEST_F(SessionJobsTest, TheHostListensFromConstructionUntilItsEnd) {
  {
    SeededHost host(u"Combat", m_queue, {u"a"});
    EXPECT_EQ(Request(u"udp://Combat?UniqueId=a"), "accepted") << "before any poll";
    host.OnFinish(false);
    EXPECT_EQ(host.GetEndpointId(), -1);
    // Code 2 is the transport's answer for a name without an endpoint; a refusal by the host
    // itself carries -1. The host object is still alive here, so it is OnFinish that released the
    // name.
    EXPECT_EQ(Request(u"udp://Combat?UniqueId=a"), "2 $MSG_NETSERVICE_NOT_FOUND");
  }
  {
    // This host is left without OnFinish on purpose, so the next registration of the name depends
    // on the destructor alone.
    SeededHost destroyed(u"Combat", m_queue, {u"a"});
    EXPECT_NE(destroyed.GetEndpointId(), -1) << "the name is free again";
  }
  SeededHost third(u"Combat", m_queue, {u"a"});
  EXPECT_NE(third.GetEndpointId(), -1) << "the destructor unregistered it";
}

TEST_F(SessionJobsTest, PreValidateReportsTheHostsLeftInTheTableAndForgetsThem) {
  test::LogCapture log;
  JobHost::PreValidate();
  EXPECT_TRUE(log.Lines().empty()) << "an empty table writes nothing";

  SeededHost a(u"Combat", m_queue, {u"a"});
  SeededHost b(u"Keepalive", m_queue, {u"a"});
  JobHost::PreValidate();
  const std::vector<std::u16string> lines = log.Lines();
  // One heading plus one line for each of the two hosts. Creation order and alphabetical order are
  // the same for these names, so the test does not tell which of them the table follows.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find(u"] JobHost: Pre-validation failed."), std::u16string::npos);
  EXPECT_NE(lines[1].find(u"'Combat' wasn't properly finished."), std::u16string::npos);
  EXPECT_NE(lines[2].find(u"'Keepalive' wasn't properly finished."), std::u16string::npos);
  log.Clear();
  JobHost::PreValidate();
  EXPECT_TRUE(log.Lines().empty()) << "the table was emptied";
  // Code 0 with an empty text, hence the trailing space. The endpoint still exists, so this is not
  // the transport's "not found" answer.
  EXPECT_EQ(Request(u"udp://Combat?UniqueId=a"), "0 ") << "a job out of the table admits nobody";
  EXPECT_NE(a.GetEndpointId(), -1) << "its endpoint is untouched";
}

TEST_F(SessionJobsTest, InLanModeTheHostExpectsTheLobbysClientsAndMakesNoPeerWrapper) {
  // The lobby must be up before the host job is constructed: the expected players are already
  // counted right after its constructor.
  JobProcessor create(new gs::JobLANStageCreate());
  ASSERT_TRUE(Run(create, 10));
  JobHost host(u"Combat", m_queue);
  EXPECT_EQ(host.ExpectedCount(), 1u);
  EXPECT_EQ(m_engine->FindPeerWrapper(), nullptr);
  EXPECT_EQ(Request(u"udp://Combat?UniqueId=host"), "-1 $MSG_UNEXPECTED_CLIENT") << "the host's id from another machine";
  // The id refused a line earlier is admitted on the "local" layer: the connection decides, not
  // the id alone.
  JobClient& own = Client(kHostUid, u"Combat", u"local");
  EXPECT_TRUE(own.IsConnected());
  EXPECT_TRUE(host.AllClientsConnected());
}

// Two other copies on one machine: one address, two connections (their sockets' ports differ),
// each the one its lobby session came on. A third machine joined no lobby.
class LanSessionJobsTest : public SessionJobsTest {
 protected:
  // Register returns the layer's index, and the base fixture already holds 0 and 1, so these
  // values hold only while "twin" is registered before "far".
  static constexpr int32_t kTwinLayer = 2;
  static constexpr int32_t kFarLayer = 3;

  void SetUp() override {
    ASSERT_EQ((new test::AddressedLoopback(u"twin", u"127.0.0.1:44498"))->Register(), kTwinLayer);
    ASSERT_EQ((new test::AddressedLoopback(u"far", u"10.0.0.9:44497"))->Register(), kFarLayer);
    JobProcessor create(new gs::JobLANStageCreate());
    ASSERT_TRUE(Run(create, 10));
    // The lobby reads "uid", not the "UniqueId" of the battle sessions. Both sessions stay open,
    // which keeps ann and bob in the lobby and ties ann to the "udp" connection and bob to the
    // "twin" one.
    ASSERT_EQ(Request(u"udp://LobbyServer?uid=ann"), "accepted");
    ASSERT_EQ(Request(u"twin://LobbyServer?uid=bob"), "accepted");
    // The ticks let the lobby server's table reach the host's own lobby client, whose list is
    // counted below.
    for (int i = 0; i < 4; ++i) Tick();
    gs::LobbyClient* own = m_engine->FindLobbyClient();
    ASSERT_NE(own, nullptr);
    gs::LocableGuard hold(*own);
    ASSERT_EQ(own->GetClients()->size(), 3u) << "host, ann and bob in the lobby";
  }
};

TEST_F(LanSessionJobsTest, AnIdIsAdmittedOnlyOnTheConnectionOfItsLobbySession) {
  JobHost host(u"Combat", m_queue);
  ASSERT_EQ(host.ExpectedCount(), 3u);
  // Started after the lobby is set up, so the lines counted below come from the five requests
  // alone. Four of them claim ann or bob; the stranger's leaves no line.
  test::LogCapture log;
  EXPECT_EQ(Request(u"twin://Combat?UniqueId=ann"), "-1 $MSG_UNEXPECTED_CLIENT") << "bob's copy, same address";
  EXPECT_EQ(Request(u"far://Combat?UniqueId=ann"), "-1 $MSG_UNEXPECTED_CLIENT") << "a machine outside the lobby";
  EXPECT_EQ(Request(u"udp://Combat?UniqueId=bob"), "-1 $MSG_UNEXPECTED_CLIENT");
  EXPECT_EQ(Request(u"local://Combat?UniqueId=ann"), "-1 $MSG_UNEXPECTED_CLIENT") << "the scheme is the peer's word";
  EXPECT_EQ(Request(u"far://Combat?UniqueId=stranger"), "-1 $MSG_UNEXPECTED_CLIENT");
  const std::vector<std::u16string> lines = log.Lines();
  ASSERT_EQ(lines.size(), 4u) << "one error per refused claim to an expected id, none for an unknown id";
  EXPECT_NE(lines[0].find(u"'Combat' session "), std::u16string::npos);
  EXPECT_NE(lines[0].find(u"claims the id 'ann'"), std::u16string::npos);
  EXPECT_EQ(host.GetConnectedCount(), 0u) << "nobody was blocked";

  // The earlier claims used up neither id: the real owners still get in on their own connections.
  EXPECT_EQ(Request(u"udp://Combat?UniqueId=ann"), "accepted");
  EXPECT_EQ(Request(u"twin://Combat?UniqueId=bob"), "accepted");
  EXPECT_TRUE(Client(kHostUid, u"Combat", u"local").IsConnected());
  EXPECT_TRUE(host.AllClientsConnected());
  EXPECT_FALSE(host.IsFailed());
}

TEST_F(LanSessionJobsTest, AHostThatDoesNotRunTheLobbyServerKnowsNoOtherPlayersConnection) {
  m_engine->GetLobbyServer()->Stop();
  // The lobby client keeps its last table: the players are still expected, but not backed.
  JobHost host(u"Combat", m_queue);
  EXPECT_EQ(host.ExpectedCount(), 3u);
  // This is the very connection ann joined the lobby on. With the server stopped nothing confirms
  // it any more, so it is refused like a foreign one.
  EXPECT_EQ(Request(u"udp://Combat?UniqueId=ann"), "-1 $MSG_UNEXPECTED_CLIENT");
  EXPECT_TRUE(Client(kHostUid, u"Combat", u"local").IsConnected()) << "the own copy needs no lobby";
}

TEST_F(SessionJobsTest, InInternetModeTheHostExpectsTheStagingRoomsPlayersByNick) {
  Engine().Enter(app::OnlineSession::kModeInternet);
  platform::gamespy::ServiceHub hub;
  // The hub is a local of this test while the engine belongs to the fixture, so the peer wrapper
  // is shut down and the hub uninstalled before the test returns.
  platform::gamespy::InstallServiceHub(&hub);
  hub.Peer().AddAccount(u"ann@example.test", u"pw", 101);
  gs::PeerWrapper& peer = *m_engine->GetPeerWrapper();
  const gs::LoginInfo ann{kvString(u"ann@example.test"), kvString(u"pw"), kvString(u"Ann"), {}};
  ASSERT_EQ(peer.Connect(ann, false, true), 1);
  // Connecting takes several ticks; the bound makes a connection that does not come up fail at the
  // next assertion instead of looping forever.
  for (int i = 0; i < 4 && !peer.IsConnected(); ++i) Tick();
  ASSERT_EQ(peer.JoinTitleRoom(), 1);
  Tick();
  {
    // Being in the title room is not enough. The block ends this host before the next one
    // registers the same name.
    JobHost none(u"Combat", m_queue);
    EXPECT_EQ(none.ExpectedCount(), 0u) << "in no staging room: nobody";
    EXPECT_TRUE(none.IsFailed());
  }
  hub.Peer().HostStagingRoom(u"Carl", 6000, 1, u"");
  // What the room's server saw of each player's connection: Carl on this machine, Dora elsewhere.
  uint32_t far = 0;
  ASSERT_TRUE(platform::gamespy::StringToAddress("10.0.0.9", &far, nullptr));
  // No "twin" layer is registered in this test, so "far" gets index 2 here. Its address matches
  // the one given to Dora below, while Carl's is the loopback address.
  ASSERT_EQ((new test::AddressedLoopback(u"far", u"10.0.0.9:44497"))->Register(), 2);
  hub.Peer().SetPlayerInfo(u"Carl", platform::gamespy::PeerHub::kLoopbackAddress, 301);
  hub.Peer().SetPlayerInfo(u"Dora", far, 302);
  hub.Peer().Join(platform::gamespy::PeerHub::Staging(u"Carl"), u"Dora", 0);
  ASSERT_EQ(peer.StartListingGames(), 1);
  Tick();
  ASSERT_EQ(peer.JoinStagingRoom(u"Carl", u""), 1);
  for (int i = 0; i < 3 && !peer.IsInRoom(gs::PeerWrapper::kStagingRoom); ++i) Tick();
  ASSERT_TRUE(peer.IsInRoom(gs::PeerWrapper::kStagingRoom));
  {
    JobHost host(u"Combat", m_queue);
    ASSERT_EQ(host.ExpectedCount(), 3u) << "the room's host, Dora and the own nick";
    EXPECT_EQ(Request(u"udp://Combat?UniqueId=Dora"), "-1 $MSG_UNEXPECTED_CLIENT") << "not from Dora's address";
    // Carl is admitted over this same layer on the next request, so the address alone does not
    // explain this refusal: the own nick is held to a stricter rule than the other players. The
    // temporary string lives until Request has returned.
    EXPECT_EQ(Request((u"udp://Combat?UniqueId=" + peer.GetNick()).c_str()), "-1 $MSG_UNEXPECTED_CLIENT")
        << "the own nick from another machine";
    EXPECT_EQ(Request(u"udp://Combat?UniqueId=Carl"), "accepted");
    // Only Carl is in, one of three, so the stranger still gets the "unexpected" refusal and not
    // the one for a full host.
    EXPECT_EQ(Request(u"udp://Combat?UniqueId=Stranger"), "-1 $MSG_UNEXPECTED_CLIENT");
    EXPECT_EQ(Request(u"far://Combat?UniqueId=Dora"), "accepted") << "Dora still gets in";
    EXPECT_TRUE(host.IsClientConnected(u"Carl"));
    EXPECT_TRUE(host.IsClientConnected(u"Dora"));
    EXPECT_FALSE(host.IsClientConnected(peer.GetNick()));
  }
  peer.Shutdown();
  Engine().Enter(app::OnlineSession::kModeLAN);
  platform::gamespy::InstallServiceHub(nullptr);
}

}  // namespace
