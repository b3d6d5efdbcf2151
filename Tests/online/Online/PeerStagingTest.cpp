// The peer wrapper's staging side on the service hub's peer face: the game listing and its
// messages, joining a listed staging room, the host's game address (with the port written by the
// host checked), readiness and the game start, the group-room listing, and the hosted room's
// report with its errors and NAT cookies.
#include <gtest/gtest.h>

#include "app/Transport/TransportURI.h"
#include "tests/online/Online/PeerTestSupport.h"

namespace {

using gs::PeerGame;
using gs::PeerWrapper;
using platform::gamespy::PeerHub;
using platform::gamespy::PeerServer;
using test::PeerTest;

constexpr int32_t kTitle = PeerWrapper::kTitleRoom;
constexpr int32_t kGroup = PeerWrapper::kGroupRoom;
constexpr int32_t kStaging = PeerWrapper::kStagingRoom;
constexpr uint32_t kLoopback = PeerHub::kLoopbackAddress;

// Public and private ends are the same loopback address and port, so a test varies only the port,
// the flags and the identity.
PeerServer Server(uint16_t port, int32_t flags, uint32_t identity) {
  PeerServer server;
  server.publicIp = kLoopback;
  server.publicPort = port;
  server.privateIp = kLoopback;
  server.privatePort = port;
  server.identity = identity;
  server.flags = flags;
  return server;
}

// Fixture with Ann connected but in no room. The listing's state reads 1 while running, 3 when
// complete, 2 after a failure and 0 once stopped.
class PeerStaging : public PeerTest {
 protected:
  void SetUp() override {
    PeerTest::SetUp();
    ann = &MakePeer();
    ASSERT_TRUE(ConnectAs(*ann, kAnnMail, u"Ann"));
  }
  std::vector<std::u16string> GameNames(PeerWrapper& peer) {
    gs::LocableGuard hold(peer);
    const std::vector<PeerGame>* games = nullptr;
    std::vector<std::u16string> names;
    // Only an answer of 2 without a list ends here. A running or stopped listing does not answer 3
    // but still hands out its records, and tests below read the names of a stopped one.
    if (peer.GetGameList(&games) == 2 && games == nullptr) return names;
    for (const PeerGame& game : *games) names.push_back(game.name);
    return names;
  }
  int32_t ListingState(PeerWrapper& peer) {
    gs::LocableGuard hold(peer);
    const std::vector<PeerGame>* games = nullptr;
    return peer.GetGameList(&games);
  }
  // Lists the staging rooms and joins the one of that name.
  bool JoinListed(PeerWrapper& peer, const char16_t* name) {
    // A room can be joined only by a name already in the listing, so one tick brings the listing
    // in before the join and two more complete it. The peer must already be in a room.
    if (peer.StartListingGames() != 1) return false;
    Pump();
    if (peer.JoinStagingRoom(name, u"") != 1) return false;
    Pump(2);
    return peer.IsInRoom(kStaging);
  }
  // The game address of the listed game of that name: the result and the address's parts.
  int32_t UriOf(PeerWrapper& peer, const PeerServer& server, std::u16string* address, std::u16string* params) {
    // A new address object is used for each call, so after a pending or refused answer both
    // strings come back empty rather than holding the previous result.
    TransportURI uri;
    const int32_t result = peer.GetGameURI(&server, &uri);
    *address = uri.Address();
    *params = uri.Params();
    return result;
  }
  test::TestPeer* ann = nullptr;
};

TEST_F(PeerStaging, ListingMessagesKeepPlacesAppendUnknownUpdatesAndDoubleAdds) {
  ASSERT_TRUE(EnterTitle(*ann));
  EXPECT_EQ(ann->StartListingGames(), 1);
  EXPECT_EQ(ann->StartListingGames(), 1) << "running";
  EXPECT_EQ(ListingState(*ann), 1);
  EXPECT_EQ(Hub().ListingFilter(u"Ann"), u"gamever = '1.02'");
  Pump();
  EXPECT_EQ(ListingState(*ann), 3);
  const PeerServer a = Server(5001, 1, 1), b = Server(5002, 1, 2), c = Server(5003, 1, 3);
  // Message 0 adds, 1 updates and 2 removes. A, B, C come first; A becomes A2 in place; the
  // unknown D is appended; removing the unknown E does nothing; the second add of a server appends
  // A3; B goes. That leaves A2, C, D, A3.
  Hub().ListingMessage(0, u"A", a, true);
  Hub().ListingMessage(0, u"B", b, true);
  Hub().ListingMessage(0, u"C", c, true);
  Hub().ListingMessage(1, u"A2", a, true);
  Hub().ListingMessage(1, u"D", Server(5004, 1, 4), false);
  Hub().ListingMessage(2, u"E", Server(5005, 1, 5), true);
  Hub().ListingMessage(0, u"A3", a, true);
  Hub().ListingMessage(2, u"B", b, true);
  Pump();
  EXPECT_EQ(GameNames(*ann), (std::vector<std::u16string>{u"A2", u"C", u"D", u"A3"}));
  {
    gs::LocableGuard hold(*ann);
    const PeerGame* game = nullptr;
    // Two records now share this server, A2 and A3. The search returns the earlier one, so the
    // double add does not hide it.
    ASSERT_EQ(ann->FindGameByServer(&a, &game), 3);
    EXPECT_EQ(game->name, u"A2") << "the first record of the server";
    ASSERT_EQ(ann->FindGame(u"D", &game), 3);
    EXPECT_FALSE(game->staging);
    EXPECT_EQ(game->ping, -1);
    EXPECT_EQ(ann->FindGame(u"B", &game), 2);
    EXPECT_EQ(ann->FindGame(nullptr, &game), 2);
  }
  EXPECT_FALSE(ann->LookupGame(u"A2")) << "without the lock";
  Pump();
  // One event is for the tick that completed the listing, the other for the tick that took all
  // eight messages.
  EXPECT_EQ(EventsOf(*ann).Count(u"StagesUpdated"), 2) << "one a tick with changes, raised in the next";
  // Unlike a join of the current room, which answers 3, starting a finished listing runs it again
  // and drops the old records.
  EXPECT_EQ(ann->StartListingGames(), 1) << "a complete listing starts anew";
  Pump();
  EXPECT_TRUE(GameNames(*ann).empty()) << "the clear of the new listing";
}

TEST_F(PeerStaging, AListingFailureKeepsRoomsAndConnectionAndOnlyAStagingRoomRefusesARestart) {
  EXPECT_EQ(ann->RestartListingGames(), 2) << "in no room";
  ASSERT_TRUE(EnterTitle(*ann));
  ASSERT_EQ(ann->StartListingGames(), 1);
  // A restart during a running listing answers 1 and lets it go on; it does not begin a second
  // one.
  EXPECT_EQ(ann->RestartListingGames(), 1) << "running";
  Hub().FailListings();
  Pump();
  EXPECT_EQ(ListingState(*ann), 2);
  EXPECT_TRUE(ann->HasError());
  EXPECT_EQ(std::u16string(ann->GetErrorText()), u"PEER_LISTING_FAILED");
  EXPECT_NE(EngineError().find(u"PEER_LISTING_FAILED"), std::u16string::npos);
  EXPECT_TRUE(ann->IsConnected());
  EXPECT_TRUE(ann->IsInRoom(kTitle));
  // After a failure the restart answers 3 at once, but the listing is complete only after the next
  // tick. The earlier error is gone by then too.
  EXPECT_EQ(ann->RestartListingGames(), 3);
  Pump();
  EXPECT_EQ(ListingState(*ann), 3);
  EXPECT_FALSE(ann->HasError());
  ASSERT_TRUE(EnterOwnStaging(*ann));
  // The staging room refuses a restart even though the listing before it was complete and Ann is
  // still in the title room.
  EXPECT_EQ(ann->RestartListingGames(), 2);
  ann->StopListingGames();
  EXPECT_EQ(ListingState(*ann), 0);
  // Stopping keeps the records gathered so far, so the list still holds Ann's own room. The late
  // message must add nothing to it.
  Hub().ListingMessage(0, u"late", Server(5001, 1, 1), true);
  Pump();
  EXPECT_EQ(ListingState(*ann), 0) << "a stopped listing ignores what still arrives";
  EXPECT_EQ(GameNames(*ann), (std::vector<std::u16string>{u"Ann"})) << "the own room, listed while the listing ran";
}

TEST_F(PeerStaging, AnUnlistedNameIsNotJoinedAndAListedOneWatchesTheHostPort) {
  ASSERT_TRUE(EnterTitle(*ann));
  Hub().HostStagingRoom(u"Carl", 6000, 1, u"secret");
  // The hub already hosts the room, but names are looked up in the peer's own listing, which has
  // not run yet. The refusal leaves the room state at 0.
  EXPECT_EQ(ann->JoinStagingRoom(u"Carl", u""), 2) << "not listed yet";
  EXPECT_EQ(ann->JoinStagingRoom(nullptr, u""), 2);
  EXPECT_EQ(ann->GetRoomState(kStaging), 0);
  ASSERT_EQ(ann->StartListingGames(), 1);
  Pump();
  EXPECT_EQ(GameNames(*ann), (std::vector<std::u16string>{u"Carl"}));
  EXPECT_EQ(ann->JoinStagingRoom(u"Dora", u""), 2);
  // Adds a listing entry for which the hub hosts no room. Being listed, it passes the name check
  // and the join starts with 1, then fails with state 2, whereas an unlisted name is refused at
  // once.
  Hub().ListingMessage(0, u"Gone", Server(5999, 1, 999), true);
  Pump();
  ASSERT_EQ(ann->JoinStagingRoom(u"Gone", u""), 1);
  Pump(2);
  EXPECT_EQ(ann->GetRoomState(kStaging), 2) << "a listed room that no longer exists";
  // The failed state 2 does not block another attempt: the wrong password is tried from it, and
  // then the right one.
  ASSERT_EQ(ann->JoinStagingRoom(u"Carl", u"wrong"), 1);
  EXPECT_EQ(ann->JoinStagingRoom(u"Carl", u"wrong"), 1) << "joining";
  Pump(2);
  EXPECT_EQ(ann->GetRoomState(kStaging), 2) << "a wrong password";
  ASSERT_EQ(ann->JoinStagingRoom(u"Carl", u"secret"), 1);
  Pump(2);
  ASSERT_TRUE(ann->IsInRoom(kStaging));
  // Three joins were started and one succeeded, so a single fetch shows that failed joins do not
  // fetch the keys.
  EXPECT_EQ(Hub().KeyFetches(u"Ann"), 1) << "the host's port is watched";
  gs::LocableGuard hold(*ann);
  const PeerGame* current = nullptr;
  ASSERT_EQ(ann->GetCurrentGame(&current), 3);
  EXPECT_EQ(current->name, u"Carl");
  const gs::PeerPlayer* host = nullptr;
  // A null game means the current one.
  ASSERT_EQ(ann->GetGameHostPlayer(kStaging, nullptr, &host), 3);
  EXPECT_EQ(host->nick, u"Carl");
  PeerGame byHand;
  byHand.name = u"Carl";
  EXPECT_EQ(ann->GetGameHostPlayer(kStaging, &byHand, &host), 3) << "a game without a server is the current one";
}

TEST_F(PeerStaging, TheGameAddressWaitsForTheHostPortAndTakesOnlyARealPort) {
  ASSERT_TRUE(EnterTitle(*ann));
  const PeerServer listed = Hub().HostStagingRoom(u"Carl", 6000, 1, u"");
  ASSERT_TRUE(JoinListed(*ann, u"Carl"));
  std::u16string address, params;
  // The room is entered, but the host has not written its port key. The answer is therefore 1, ask
  // again later, and not 2.
  EXPECT_EQ(UriOf(*ann, listed, &address, &params), 1) << "the host's port is not known yet";
  EXPECT_EQ(ann->GetGameURI(nullptr, nullptr), 2);
  struct Case {
    const char16_t* port;
    int32_t flags;
    int32_t result;
    const char16_t* address;
    const char16_t* params;
  };
  // With flags 1 the address takes the port the host wrote, 7000; with 0 or 3 it takes the listed
  // 6000 and adds "natneg". Ports 1 to 65535 pass. "000080" is refused although its value is 80,
  // so the text is judged and not just the number. An empty key is pending, not an error.
  const Case cases[] = {
      {u"7000", 1, 3, u"127.0.0.1:7000", u""},        // direct: the host's own port
      {u"7000", 0, 3, u"127.0.0.1:6000", u"natneg"},  // not direct: the listed port, negotiated
      {u"7000", 3, 3, u"127.0.0.1:6000", u"natneg"},  // a private address is negotiated too
      {u"65535", 1, 3, u"127.0.0.1:65535", u""},
      {u"1", 1, 3, u"127.0.0.1:1", u""},
      {u"0", 1, 2, u"", u""},
      {u"65536", 1, 2, u"", u""},
      {u"12a", 1, 2, u"", u""},
      {u"-5", 1, 2, u"", u""},
      {u"000080", 1, 2, u"", u""},
      {u"", 1, 1, u"", u""},  // cleared: pending again
  };
  // The cases share one room key and each overwrites the last. The empty one therefore follows
  // known values and shows that clearing the key undoes them.
  for (const Case& c : cases) {
    // Narrows the text unit by unit for the trace, which is fine because the port texts are plain
    // ASCII.
    SCOPED_TRACE(std::string(c.port, c.port + std::char_traits<char16_t>::length(c.port)));
    Hub().SetKey(PeerHub::Staging(u"Carl"), u"", u"b_pvtHostPort", c.port);
    Pump();
    // Only the flags differ from the listed server, so the address still refers to the host of the
    // room Ann has joined.
    PeerServer server = listed;
    server.flags = c.flags;
    EXPECT_EQ(UriOf(*ann, server, &address, &params), c.result);
    EXPECT_EQ(address, c.address);
    EXPECT_EQ(params, c.params);
  }
  EXPECT_EQ(EventsOf(*ann).Count(u"RoomKeyUpdated"), 0) << "the host's port raises nothing";
}

TEST_F(PeerStaging, TheHostIsReadyWithItsPortAndEveryPlayerReadyAndStartsTheGame) {
  ASSERT_TRUE(EnterTitle(*ann));
  EXPECT_FALSE(ann->IsGameReady());
  EXPECT_EQ(ann->StartGame(), 2);
  ASSERT_EQ(ann->CreateStagingRoom(4, u""), 1);
  Pump();
  // The host does not count its own port as known when it writes it. The key has to travel to the
  // hub and back, which takes the further ticks below.
  EXPECT_FALSE(ann->IsGameReady()) << "the port is not back yet";
  Pump(2);
  // The key is the decimal text of the game socket's local port, the same form that a client reads
  // to build the address.
  EXPECT_EQ(Hub().RoomKeys(PeerHub::Staging(u"Ann")).at(u"b_pvtHostPort"),
            kv::kvString::Format(u"%u", static_cast<uint32_t>(platform::gamespy::GetLocalPort(ann->GetGameSocket()))));
  EXPECT_FALSE(ann->IsGameReady()) << "the host is not ready";
  ASSERT_EQ(ann->SetReady(true), 3);
  Pump();
  EXPECT_TRUE(ann->IsGameReady());
  // A newcomer who is not ready makes a ready room unready again, and StartGame is then refused
  // with 2 until Carl is ready.
  Hub().Join(PeerHub::Staging(u"Ann"), u"Carl", 0);
  Pump();
  EXPECT_FALSE(ann->IsGameReady()) << "Carl is not ready";
  EXPECT_EQ(ann->StartGame(), 2);
  Hub().SetReady(u"Carl", true);
  Pump();
  EXPECT_TRUE(ann->IsGameReady());
  EXPECT_EQ(ann->SetMaxPlayers(6), 3);
  EXPECT_EQ(Hub().MaxPlayersOf(u"Ann"), 6);
  EXPECT_EQ(ann->StartGame(), 3);
  EXPECT_TRUE(ann->IsPlaying());
  EXPECT_EQ(EventsOf(*ann).Count(u"GameStarted"), 0) << "the host does not hear its own start";
}

TEST_F(PeerStaging, AClientIsReadyOnceTheHostPortArrivesAndHearsTheStartOfItsGame) {
  ASSERT_TRUE(EnterTitle(*ann));
  const PeerServer listed = Hub().HostStagingRoom(u"Carl", 6000, 1, u"");
  ASSERT_TRUE(JoinListed(*ann, u"Carl"));
  EXPECT_FALSE(ann->IsGameReady());
  EXPECT_EQ(ann->SetMaxPlayers(2), 2) << "only the host";
  Hub().SetKey(PeerHub::Staging(u"Carl"), u"", u"b_pvtHostPort", u"6001");
  Pump();
  // Neither Ann nor Carl has been set ready here. For a client the host's port is enough, while
  // the host also needs all players ready.
  EXPECT_TRUE(ann->IsGameReady()) << "a client does not wait for the others";
  // Being ready is not enough to start: the refusal leaves Ann not playing, and no GameStarted
  // follows on the next tick.
  EXPECT_EQ(ann->StartGame(), 2) << "only the host starts the game";
  EXPECT_FALSE(ann->IsPlaying());
  Pump();
  EXPECT_EQ(EventsOf(*ann).Count(u"GameStarted"), 0);
  gs::LocableGuard hold(*ann);
  const PeerGame* current = nullptr;
  ASSERT_EQ(ann->GetCurrentGame(&current), 3);
  EXPECT_TRUE(platform::gamespy::PeerSameServer(*current->server, listed));
}

TEST_F(PeerStaging, GroupRoomsArriveSortedWithOneEventAndAFailedListingIsAskedAgain) {
  Hub().AddGroupRoom(9, u"alpha");
  Hub().AddGroupRoom(3, u"Zulu");
  ASSERT_TRUE(EnterGroup(*ann, 7));
  // Fails one listing only, so the later request can succeed without more set-up.
  Hub().FailNextGroupListing();
  const std::vector<gs::PeerGroupRoom>* rooms = nullptr;
  {
    gs::LocableGuard hold(*ann);
    // The first request starts the listing and answers 1 with no rooms yet. A null out pointer and
    // a missing lock both give 2 instead.
    EXPECT_EQ(ann->GetGroupRooms(&rooms), 1);
    EXPECT_EQ(ann->GetGroupRooms(nullptr), 2);
  }
  EXPECT_EQ(ann->GetGroupRooms(&rooms), 2) << "without the lock";
  Pump();
  EXPECT_EQ(ann->GetRoomState(kGroup), 2) << "the group room is left";
  EXPECT_EQ(std::u16string(ann->GetErrorText()), u"MSG_GAMESPY_PEER_ROOM_LISTING_FAILED") << "a key without a text";
  EXPECT_EQ(EventsOf(*ann).Count(u"RoomsUpdated"), 0);
  // Round 0 asks again after the failure and gets 1. Round 1 finds the finished list and gets 3
  // without a new listing, which is why a single RoomsUpdated is expected at the end.
  for (int round = 0; round < 2; ++round) {
    {
      gs::LocableGuard hold(*ann);
      EXPECT_EQ(ann->GetGroupRooms(&rooms), round == 0 ? 1 : 3);
    }
    Pump();
  }
  gs::LocableGuard hold(*ann);
  ASSERT_EQ(ann->GetGroupRooms(&rooms), 3);
  std::vector<std::u16string> names;
  for (const auto& room : *rooms) names.push_back(room.name);
  // Upper case sorts before lower case, as Z is 0x5A and a is 0x61, so Zulu precedes alpha. The
  // ids play no part: alpha has the higher id 9 and still comes second.
  EXPECT_EQ(names, (std::vector<std::u16string>{u"Zulu", u"alpha", u"room3", u"room4"})) << "by code unit, once each";
  EXPECT_EQ((*rooms)[1].groupId, 9);
  EXPECT_EQ(EventsOf(*ann).Count(u"RoomsUpdated"), 1);
}

TEST_F(PeerStaging, TheReportCountsOnePlayerAndItsErrorsDisconnect) {
  ASSERT_TRUE(EnterTitle(*ann));
  ASSERT_TRUE(EnterOwnStaging(*ann));
  Hub().Join(PeerHub::Staging(u"Ann"), u"Carl", 0);
  Hub().Join(PeerHub::Staging(u"Ann"), u"Dora", 0);
  Pump();
  const PeerHub::Report report = Hub().ReportOf(u"Ann");
  ASSERT_TRUE(report.known);
  EXPECT_EQ(report.serverKeys, (std::vector<int32_t>{3}));
  EXPECT_EQ(report.serverValues.at(3), u"1.02");
  EXPECT_TRUE(report.playerKeys.empty());
  EXPECT_TRUE(report.teamKeys.empty());
  // The report gives 1 however many have joined, so the room's player list must not be expected to
  // match it.
  EXPECT_EQ(report.players, 1) << "three in the room";
  EXPECT_EQ(report.teams, 0);
  const uint8_t query[] = {0xFE, 0xFD, 0x00, 1, 2, 3, 4};
  EXPECT_EQ(ann->ParseQueryPacket(query, sizeof(query), kLoopback, 5000), 3);
  EXPECT_EQ(Hub().QueriesParsed(u"Ann"), 1);

  // Code 0 is no error even when a text comes with it, so Ann must stay connected.
  Hub().FailReport(u"Ann", 0, u"BANNED");
  Pump();
  EXPECT_TRUE(ann->IsConnected()) << "code 0 does nothing";
  EXPECT_EQ(EventsOf(*ann).Count(u"Disconnected"), 0);
  struct Case {
    const char16_t* text;
    const char16_t* shown;
  };
  for (const Case& c : {Case{u"BANNED", u"You are banned"}, Case{u"no such (text)", u"no such (text)"}}) {
    // The first pass uses the connection made in SetUp. The error it scripts ends that connection,
    // so the second pass clears the failed state and enters the title room anew.
    if (!ann->IsConnected()) {
      ann->Disconnect();
      ASSERT_TRUE(ConnectAs(*ann, kAnnMail, u"Ann"));
      ASSERT_TRUE(EnterTitle(*ann));
    }
    EventsOf(*ann).all.clear();
    Hub().FailReport(u"Ann", 7, c.text);
    Pump();
    EXPECT_EQ(ann->GetConnectionState(), 2);
    // BANNED has a localised text and is replaced by it; a text without one is shown as it came.
    // The same string must reach the error text, the event and the engine's error.
    EXPECT_EQ(std::u16string(ann->GetErrorText()), c.shown);
    for (int32_t room = 0; room < PeerWrapper::kRoomTypes; ++room) EXPECT_FALSE(ann->IsInRoom(room));
    const auto disconnected = EventsOf(*ann).Named(u"Disconnected");
    ASSERT_EQ(disconnected.size(), 1u);
    EXPECT_EQ(disconnected[0].payload.Get(u"err"), c.shown);
    EXPECT_NE(EngineError().find(c.shown), std::u16string::npos);
  }
  EXPECT_EQ(ann->ParseQueryPacket(query, sizeof(query), kLoopback, 5000), 2) << "not connected";
}

TEST_F(PeerStaging, ACookieIsZeroOnlyWhenNothingIsSentAndReachesTheHost) {
  EXPECT_EQ(ann->SendNatNegotiateCookie(0, 5000), 0);
  // Address 0 and port 0 are each refused by themselves. A result of 0 means nothing went out, and
  // the hub's empty cookie list confirms it.
  EXPECT_EQ(ann->SendNatNegotiateCookie(kLoopback, 0), 0);
  test::TestPeer& bob = MakePeer(false);
  EXPECT_EQ(bob.SendNatNegotiateCookie(kLoopback, 5000), 0) << "not connected";
  EXPECT_TRUE(Hub().Cookies().empty());
  ASSERT_TRUE(ConnectAs(bob, kBobMail, u"Bob"));
  ASSERT_TRUE(EnterTitle(*ann));
  ASSERT_TRUE(EnterOwnStaging(*ann));
  const PeerServer annServer = Hub().ServerOf(u"Ann");
  uint32_t next = 0;
  // A drawn 0 is sent as 1, because 0 is kept for "nothing sent". The other draws go out
  // unchanged, and 0x80000000 comes back as a negative int32_t, so compare a result with 0 and do
  // not test for a positive one.
  const uint32_t draws[] = {0, 1, 2, 0x80000000u};
  // The function refers to locals of this test and has just four values to give. It is taken out
  // again before the fifth cookie, which would read past the array.
  bob.SetCookieDraw([&] { return draws[next++]; });
  const int32_t expected[] = {1, 1, 2, static_cast<int32_t>(0x80000000u)};
  for (int32_t want : expected) EXPECT_EQ(bob.SendNatNegotiateCookie(annServer.publicIp, annServer.publicPort), want);
  const auto cookies = Hub().Cookies();
  ASSERT_EQ(cookies.size(), 4u);
  for (size_t i = 0; i < cookies.size(); ++i) {
    EXPECT_EQ(cookies[i].from, u"Bob");
    EXPECT_EQ(cookies[i].cookie, expected[i]);
  }
  bob.SetCookieDraw(nullptr);
  // Compared as unsigned, since a default draw may have its top bit set. It goes to port 1 rather
  // than to Ann, so the host starts four negotiations below and not five.
  EXPECT_GE(static_cast<uint32_t>(bob.SendNatNegotiateCookie(kLoopback, 1)), 1u) << "the default draw";
  Pump();
  EXPECT_EQ(Services().NegotiationsStarted(), 4) << "the host negotiates on its game socket for each cookie";
  platform::gamespy::FreeNatNegotiations();
}

}  // namespace
