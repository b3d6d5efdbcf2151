// The peer wrapper's rooms and players on the service hub's peer face: joining and leaving the
// title, group and own staging rooms, failed joins, each room's player records filled from the
// kit (display nick, address, profile, ping, flags, ready), the reading operations under the
// lock, kicks and the host taking operator rights back.
#include <gtest/gtest.h>

#include "tests/online/Online/PeerTestSupport.h"

namespace {

using gs::PeerPlayer;
using gs::PeerWrapper;
using platform::gamespy::PeerHub;
using test::PeerTest;

// Fixture with one connected wrapper, Ann. Operations answer 3 when done, 1 while still pending
// and 2 when refused. A room's state reads 0 once it is left and 2 after a failed join or a kick.
class PeerRooms : public PeerTest {
 protected:
  void SetUp() override {
    PeerTest::SetUp();
    ann = &MakePeer();
    // A fatal failure in SetUp makes gtest skip the test body, so a test never runs with Ann
    // unconnected.
    ASSERT_TRUE(ConnectAs(*ann, kAnnMail, u"Ann"));
  }
  // A copy of the room's records (empty outside the room).
  std::vector<PeerPlayer> PlayersOf(PeerWrapper& peer, int32_t room) {
    // The call hands out a pointer to the wrapper's own list. The returned copy is built before
    // the guard is destroyed, so callers can read it without the lock.
    gs::LocableGuard hold(peer);
    const std::vector<PeerPlayer>* players = nullptr;
    return peer.GetRoomPlayers(room, &players) == 3 ? *players : std::vector<PeerPlayer>();
  }
  // Takes no lock itself: the caller must hold Ann's, or FindPlayer answers 2 and this gives null.
  // The result points into the room's list, so use it only while that lock is held.
  const PeerPlayer* Record(int32_t room, const char16_t* nick) {
    const PeerPlayer* player = nullptr;
    return ann->FindPlayer(room, nick, &player) == 3 ? player : nullptr;
  }
  std::vector<std::u16string> LeftNicks(int32_t room) {
    std::vector<std::u16string> nicks;
    // Covers the events recorded since the list was last cleared, in recorded order. The default
    // of -1 keeps an event without a room from matching a real room number, as 0 is the title
    // room.
    for (const auto& event : EventsOf(*ann).Named(u"PlayerLeft")) {
      if (event.payload.GetInt(u"room", -1) == room) nicks.push_back(event.payload.Get(u"nick"));
    }
    return nicks;
  }
  test::TestPeer* ann = nullptr;
};

TEST_F(PeerRooms, TheCurrentGroupRoomAnswersDoneAndAnotherIsJoinedAfterLeaving) {
  ASSERT_TRUE(EnterGroup(*ann, 7));
  EXPECT_EQ(ann->GetGroupRoomId(), 7);
  ASSERT_EQ(EventsOf(*ann).Count(u"PlayerJoined"), 1);
  // Asking for the group Ann is already in answers 3 at once and must not leave and rejoin it. The
  // tick after it would deliver a PlayerLeft if it had.
  EXPECT_EQ(ann->JoinGroupRoom(7), 3);
  Pump();
  EXPECT_TRUE(LeftNicks(PeerWrapper::kGroupRoom).empty()) << "the room was not left";
  EXPECT_EQ(ann->JoinGroupRoom(8), 1);
  EXPECT_EQ(LeftNicks(PeerWrapper::kGroupRoom).size(), 0u) << "events are only queued";
  Pump(2);
  EXPECT_EQ(LeftNicks(PeerWrapper::kGroupRoom), (std::vector<std::u16string>{u"Ann"}));
  EXPECT_TRUE(ann->IsInRoom(PeerWrapper::kGroupRoom));
  EXPECT_EQ(ann->GetGroupRoomId(), 8);
  // The hub's member lists are checked as well as the wrapper's own id, so a switch that only
  // changed local state would fail here.
  EXPECT_EQ(Hub().Members(PeerHub::Group(7)).size(), 0u);
  EXPECT_EQ(Hub().Members(PeerHub::Group(8)), (std::vector<std::u16string>{u"Ann"}));
}

TEST_F(PeerRooms, AFailedJoinLeavesTheRoomWithItsLocalisedTextAndAnError) {
  // Group 0 selects the title room here and any other value is a group id. A scripted value of 0
  // means that the hub is told nothing and the join fails by itself.
  struct Case {
    int32_t group;
    int32_t scripted;
    const char16_t* text;
  };
  for (const Case& c : {Case{0, 1, u"Room full"}, Case{99, 0, u"Join failed"}}) {
    SCOPED_TRACE(c.group);
    // Each pass starts from a new connection, so no room state or error of the previous pass
    // remains. Events are cleared after connecting, so the counts below belong to this join alone.
    ann->Disconnect();
    ASSERT_TRUE(ConnectAs(*ann, kAnnMail, u"Ann"));
    EventsOf(*ann).all.clear();
    // Must come before the join call, because it applies to the next join the hub sees.
    if (c.scripted != 0) Hub().FailNextJoin(c.scripted);
    if (c.group == 0) {
      ASSERT_EQ(ann->JoinTitleRoom(), 1);
    } else {
      ASSERT_EQ(ann->JoinGroupRoom(c.group), 1);
    }
    const int32_t room = c.group == 0 ? PeerWrapper::kTitleRoom : PeerWrapper::kGroupRoom;
    Pump(2);
    EXPECT_EQ(ann->GetRoomState(room), 2);
    EXPECT_TRUE(ann->HasError());
    EXPECT_EQ(std::u16string(ann->GetErrorText()), c.text);
    EXPECT_NE(EngineError().find(c.text), std::u16string::npos);
    // A room that was never entered still raises PlayerLeft with the own nick, although no
    // PlayerJoined came before it. Listeners cannot rely on the two events being paired.
    EXPECT_EQ(LeftNicks(room), (std::vector<std::u16string>{u"Ann"}));
    EXPECT_EQ(EventsOf(*ann).Count(u"PlayerJoined"), 0);
    EXPECT_TRUE(ann->IsConnected()) << "the connection stays";
  }
}

TEST_F(PeerRooms, PlayerListsAreReadOnlyUnderTheLock) {
  {
    gs::LocableGuard hold(*ann);
    const std::vector<PeerPlayer>* players = nullptr;
    ASSERT_EQ(ann->JoinTitleRoom(), 1);
    EXPECT_EQ(ann->JoinTitleRoom(), 1);
    EXPECT_EQ(ann->GetRoomPlayers(PeerWrapper::kTitleRoom, &players), 1) << "joining";
    // The missing out pointer is refused with 2 although the room is still being joined, so that
    // refusal wins over the pending answer of 1. A room nobody asked to join gives 2 as well, not
    // 1.
    EXPECT_EQ(ann->GetRoomPlayers(PeerWrapper::kTitleRoom, nullptr), 2);
    EXPECT_EQ(ann->GetRoomPlayers(PeerWrapper::kGroupRoom, &players), 2);
  }
  Pump(2);
  const std::vector<PeerPlayer>* players = nullptr;
  EXPECT_EQ(ann->GetRoomPlayers(PeerWrapper::kTitleRoom, &players), 2) << "in the room, but no lock";
  const PeerPlayer* player = nullptr;
  EXPECT_EQ(ann->FindPlayer(PeerWrapper::kTitleRoom, u"Ann", &player), 2);
  // The same call that gave 2 above now gives 3; the lock is the only difference.
  gs::LocableGuard hold(*ann);
  ASSERT_EQ(ann->GetRoomPlayers(PeerWrapper::kTitleRoom, &players), 3);
  ASSERT_EQ(players->size(), 1u);
  EXPECT_EQ(players->front().nick, u"Ann");
  EXPECT_EQ(players->front().profileId, 101) << "the own profile";
  EXPECT_EQ(players->front().ping, 0) << "the own ping";
  EXPECT_EQ(ann->JoinTitleRoom(), 3);
}

TEST_F(PeerRooms, RecordsAreFilledFromTheKitAndItsLaterAnswers) {
  ASSERT_TRUE(EnterTitle(*ann));
  // Flags 0x01 | 0x04 set bits 0 and 2, which show up as flag0 and flag2. Bit 0x02 is the ready
  // flag and is left out, so ready must read false.
  Hub().Join(PeerHub::Title(), u"Carl-gs", 0x01 | 0x04);
  Pump();
  {
    gs::LocableGuard hold(*ann);
    const PeerPlayer* carl = Record(PeerWrapper::kTitleRoom, u"Carl-gs");
    ASSERT_NE(carl, nullptr);
    EXPECT_EQ(carl->displayNick, u"Carl");
    EXPECT_EQ(carl->nickCopy, u"Carl-gs");
    EXPECT_TRUE(carl->flag0 && carl->flag2 && !carl->ready);
    // Until the kit answers, a record holds address 0, profile 0 and ping -1. Ping needs the -1
    // because 0 is a real value, the one Ann has for herself.
    EXPECT_EQ(carl->address, 0u) << "not known yet";
    EXPECT_EQ(carl->profileId, 0);
    EXPECT_EQ(carl->ping, -1);
  }
  Pump();
  Hub().SetPlayerInfo(u"Carl-gs", 0x0100007F, 303);
  Hub().SetPing(u"Carl-gs", 42);
  Pump();  // the answers arrive in the kit's part of the tick
  // Drops what was raised so far. The changes of the last tick are raised in the next one, so the
  // single PlayersUpdated counted below stands for the address, profile and ping together.
  EventsOf(*ann).all.clear();
  gs::LocableGuard hold(*ann);
  const PeerPlayer* carl = Record(PeerWrapper::kTitleRoom, u"Carl-gs");
  ASSERT_NE(carl, nullptr);
  EXPECT_EQ(carl->address, 0x0100007Fu);
  EXPECT_EQ(carl->profileId, 303);
  EXPECT_EQ(carl->ping, 42);
  const PeerPlayer* byProfile = nullptr;
  EXPECT_EQ(ann->FindPlayerByProfileId(PeerWrapper::kTitleRoom, 303, &byProfile), 3);
  EXPECT_EQ(byProfile, carl);
  // Profile 0 is what a record holds before its profile is known, so it is no key to search by.
  // Like the unknown id 999 it finds nobody.
  EXPECT_EQ(ann->FindPlayerByProfileId(PeerWrapper::kTitleRoom, 0, &byProfile), 2);
  EXPECT_EQ(ann->FindPlayerByProfileId(PeerWrapper::kTitleRoom, 999, &byProfile), 2);
  // The guard would otherwise last to the end of the test. It is released before the next tick,
  // and the record pointers are not used after this.
  hold.Unlock();
  Pump();
  const auto updated = EventsOf(*ann).Named(u"PlayersUpdated");
  ASSERT_EQ(updated.size(), 1u) << "the changes of a tick coalesce";
  EXPECT_EQ(updated[0].payload.GetInt(u"room", -1), 0);
}

TEST_F(PeerRooms, ANickReportedTwiceGivesTwoRecordsAndJoinsAndLeavesAreRaised) {
  ASSERT_TRUE(EnterTitle(*ann));
  // Nicks are not unique within a list: Ann and two Doras make three records. The second Dora has
  // other flags, yet she is not merged into the first.
  Hub().Join(PeerHub::Title(), u"Dora", 0);
  Hub().Join(PeerHub::Title(), u"Dora", 0x02);
  Pump();
  EXPECT_EQ(PlayersOf(*ann, PeerWrapper::kTitleRoom).size(), 3u);
  // The hub sends the whole list again. The count must stay at 3, which shows that a renewed list
  // replaces the records instead of adding to them.
  Hub().RenewPlayerList(PeerHub::Title());
  Pump();
  const auto players = PlayersOf(*ann, PeerWrapper::kTitleRoom);
  ASSERT_EQ(players.size(), 3u);
  EXPECT_EQ(players[1].nick, u"Dora");
  EXPECT_EQ(players[2].nick, u"Dora");
  {
    gs::LocableGuard hold(*ann);
    const std::vector<PeerPlayer>* list = nullptr;
    ASSERT_EQ(ann->GetRoomPlayers(PeerWrapper::kTitleRoom, &list), 3);
    EXPECT_EQ(Record(PeerWrapper::kTitleRoom, u"Dora"), &(*list)[1]) << "the first record of the nick";
  }
  const auto joined = EventsOf(*ann).Named(u"PlayerJoined");
  ASSERT_EQ(joined.size(), 3u);
  EXPECT_EQ(joined[1].payload.Get(u"nick"), u"Dora");
  EXPECT_EQ(joined[1].payload.GetInt(u"room", -1), 0);
  // One leave removes one of the two records, so Ann and one Dora remain.
  Hub().Leave(PeerHub::Title(), u"Dora", u"bye");
  Pump();
  EXPECT_EQ(PlayersOf(*ann, PeerWrapper::kTitleRoom).size(), 2u) << "the first record goes";
  EXPECT_EQ(LeftNicks(PeerWrapper::kTitleRoom), (std::vector<std::u16string>{u"Dora"}));
  // Leaving takes effect without a tick: the state is 0 at once and the list can no longer be
  // read.
  ann->LeaveRoom(PeerWrapper::kTitleRoom);
  EXPECT_EQ(ann->GetRoomState(PeerWrapper::kTitleRoom), 0);
  EXPECT_TRUE(PlayersOf(*ann, PeerWrapper::kTitleRoom).empty());
}

TEST_F(PeerRooms, OnlyTheOwnStagingRoomHasAHostAndTheHostTakesOperatorBack) {
  ASSERT_TRUE(EnterTitle(*ann));
  ASSERT_TRUE(EnterGroup(*ann, 7));
  // Carl gets the operator bit 0x20 in both rooms. That makes him an operator but not a host, and
  // Ann, who has no rights there, must not touch the bit.
  Hub().Join(PeerHub::Title(), u"Carl", 0x20);
  Hub().Join(PeerHub::Group(7), u"Carl", 0x20);
  Pump();
  for (int32_t room : {PeerWrapper::kTitleRoom, PeerWrapper::kGroupRoom}) {
    EXPECT_FALSE(ann->IsPlayerHost(room, u"Ann"));
    EXPECT_FALSE(ann->IsPlayerHost(room, u"Carl"));
  }
  EXPECT_TRUE(ann->IsPlayerOp(PeerWrapper::kTitleRoom, u"Carl"));
  EXPECT_EQ(Hub().FlagsOf(PeerHub::Title(), u"Carl"), 0x20) << "no host outside a staging room";
  EXPECT_EQ(ann->KickPlayer(PeerWrapper::kTitleRoom, u"Carl", u"go"), 2) << "no right to kick";

  ASSERT_TRUE(EnterOwnStaging(*ann));
  EXPECT_TRUE(ann->IsPlayerHost(PeerWrapper::kStagingRoom, u"Ann"));
  EXPECT_TRUE(ann->IsPlayerOp(PeerWrapper::kStagingRoom, u"Ann"));
  Hub().Join(PeerHub::Staging(u"Ann"), u"Carl", 0);
  Pump();
  EXPECT_FALSE(ann->IsPlayerHost(PeerWrapper::kStagingRoom, u"Carl"));
  // Carl goes to 0x60, operator plus voice. Ann's wrapper reacts as host and clears only 0x20,
  // which leaves 0x40 two ticks later.
  Hub().SetFlags(PeerHub::Staging(u"Ann"), u"Carl", 0x20 | 0x40);
  Pump(2);
  EXPECT_EQ(Hub().FlagsOf(PeerHub::Staging(u"Ann"), u"Carl"), 0x40) << "operator taken back, voice kept";
  EXPECT_EQ(Hub().FlagsOf(PeerHub::Staging(u"Ann"), u"Ann") & 0x20, 0x20) << "the host keeps its own";
  // Revoking the host's own operator right has no effect, so a host cannot lock itself out of its
  // room.
  ann->RevokeOp(PeerWrapper::kStagingRoom, u"Ann");
  Pump();
  EXPECT_EQ(Hub().FlagsOf(PeerHub::Staging(u"Ann"), u"Ann") & 0x20, 0x20);
  // Mode 1 with false clears the voice bit 0x40, and the hub shows it without a tick. The call
  // below returns nothing to check, so its refusal in the title room shows only in Carl's
  // unchanged 0x20.
  ann->SetPlayerMode(PeerWrapper::kStagingRoom, u"Carl", false, 1);
  EXPECT_EQ(Hub().FlagsOf(PeerHub::Staging(u"Ann"), u"Carl"), 0) << "voice taken";
  ann->SetPlayerMode(PeerWrapper::kTitleRoom, u"Carl", false, 2);
  EXPECT_EQ(Hub().FlagsOf(PeerHub::Title(), u"Carl"), 0x20) << "no right in the title room";

  EXPECT_EQ(ann->KickPlayer(PeerWrapper::kStagingRoom, u"Carl", u"go"), 3);
  EXPECT_EQ(ann->KickPlayer(PeerWrapper::kStagingRoom, nullptr, u"go"), 2);
  Pump();
  EXPECT_EQ(Hub().Members(PeerHub::Staging(u"Ann")), (std::vector<std::u16string>{u"Ann"}));
}

TEST_F(PeerRooms, AStagingRoomIsMadeFromAnotherRoomOnTheGameSocket) {
  EXPECT_EQ(ann->CreateStagingRoom(4, u""), 2) << "in no room";
  ASSERT_TRUE(EnterGroup(*ann, 7));
  test::TestPeer& bob = MakePeer(false);
  ASSERT_TRUE(ConnectAs(bob, kBobMail, u"Bob"));
  ASSERT_TRUE(EnterGroup(bob, 7));
  // Bob is in a group room just like Ann, so the missing game socket is the only reason left for
  // the refusal. His staging state stays 0 rather than turning to 2.
  EXPECT_EQ(bob.CreateStagingRoom(4, u""), 2) << "no game socket";
  EXPECT_EQ(bob.GetRoomState(PeerWrapper::kStagingRoom), 0);
  ASSERT_EQ(ann->CreateStagingRoom(4, u""), 1);
  // Repeating the call is harmless: 1 while the room is being made, 3 once Ann is in it.
  EXPECT_EQ(ann->CreateStagingRoom(4, u""), 1);
  Pump(2);
  EXPECT_EQ(ann->CreateStagingRoom(4, u""), 3);
  EXPECT_EQ(Hub().Members(PeerHub::Staging(u"Ann")), (std::vector<std::u16string>{u"Ann"}));
}

TEST_F(PeerRooms, AReadyChangeReachesEveryListHoldingTheNick) {
  ASSERT_TRUE(EnterTitle(*ann));
  ASSERT_TRUE(EnterOwnStaging(*ann));
  Hub().Join(PeerHub::Title(), u"Carl", 0);
  Hub().Join(PeerHub::Staging(u"Ann"), u"Carl", 0);
  Pump();
  // Readiness is set by nick with no room named, so one change has to update Carl's separate
  // records in both lists.
  Hub().SetReady(u"Carl", true);
  Pump();
  for (int32_t room : {PeerWrapper::kTitleRoom, PeerWrapper::kStagingRoom}) {
    gs::LocableGuard hold(*ann);
    const PeerPlayer* carl = Record(room, u"Carl");
    ASSERT_NE(carl, nullptr);
    EXPECT_TRUE(carl->ready) << room;
  }
  EXPECT_EQ(ann->SetReady(true), 3);
  Pump();
  EXPECT_NE(Hub().FlagsOf(PeerHub::Staging(u"Ann"), u"Ann") & 0x02, 0);
  ann->LeaveRoom(PeerWrapper::kStagingRoom);
  EXPECT_EQ(ann->SetReady(false), 2) << "outside a staging room";
}

TEST_F(PeerRooms, AKickFailsTheRoomWithTheReason) {
  ASSERT_TRUE(EnterGroup(*ann, 7));
  Hub().Kick(PeerHub::Group(7), u"Ann", u"Op", u"flooding");
  Pump();
  EXPECT_EQ(ann->GetRoomState(PeerWrapper::kGroupRoom), 2);
  const auto kicked = EventsOf(*ann).Named(u"Kicked");
  ASSERT_EQ(kicked.size(), 1u);
  // Room 1 is the group room in event payloads. The kick puts the room in the same state 2 as a
  // failed join and sets an error, but the connection survives.
  EXPECT_EQ(kicked[0].payload.GetInt(u"room", -1), 1);
  EXPECT_EQ(kicked[0].payload.Get(u"reason"), u"flooding");
  EXPECT_TRUE(ann->HasError());
  EXPECT_TRUE(ann->IsConnected());
}

TEST_F(PeerRooms, DisplayNicksLoseOnlyATrailingGs) {
  struct Case {
    const char16_t* nick;
    const char16_t* shown;
  };
  // One suffix is removed at most, so "-gs-gs" becomes "-gs". It must stand at the end and in
  // lower case: "A-gsnn" and "Ann-GS" stay whole, and an empty nick stays empty.
  for (const Case& c : {Case{u"Ann-gs", u"Ann"}, Case{u"Ann", u"Ann"}, Case{u"A-gsnn", u"A-gsnn"},
                        Case{u"-gs-gs", u"-gs"}, Case{u"Ann-GS", u"Ann-GS"}, Case{u"", u""}}) {
    EXPECT_EQ(PeerWrapper::ToDisplayNick(kv::kvString(c.nick)), c.shown);
  }
}

TEST_F(PeerRooms, AConnectionFailureLeavesEveryRoomAndTheAccount) {
  ASSERT_TRUE(EnterTitle(*ann));
  ASSERT_EQ(ann->JoinGroupRoom(7), 1);  // still being joined when the connection goes
  Hub().Drop(u"Ann");
  Pump();
  // A lost connection resets the rooms to 0, unlike a failed join or a kick, which leave 2 behind.
  for (int32_t room = 0; room < PeerWrapper::kRoomTypes; ++room) EXPECT_EQ(ann->GetRoomState(room), 0) << room;
  EXPECT_EQ(LeftNicks(PeerWrapper::kGroupRoom), (std::vector<std::u16string>{u""}))
      << "the room being joined is left, with no nick once the connection is gone";
  // The title room had been entered, yet it raises no PlayerLeft here; only the join in progress
  // does.
  EXPECT_TRUE(LeftNicks(PeerWrapper::kTitleRoom).empty());
  // Reads the login back from the wrapper: the password must not outlive the lost connection.
  gs::LoginInfo kept;
  ann->GetLoginInfo(kept);
  EXPECT_TRUE(kept.password.empty());
}

}  // namespace
