// The peer jobs of Internet play on the service hub's peer face, run by an engine whose peer
// wrapper has a game socket of its own: the login and the unique id it leaves, choosing and
// joining a group room and what a failure leaves, the staging room's creation, join and ready
// flag, and the key publishing job with its undo.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "online/Online/gsInetJobs.h"
#include "online/Online/gsJob.h"
#include "online/Online/gsPeerJobs.h"
#include "tests/online/Online/PeerTestSupport.h"

namespace {

using gs::JobProcessor;
using gs::PeerWrapper;
using platform::gamespy::PeerHub;

constexpr int32_t kTitle = PeerWrapper::kTitleRoom;
constexpr int32_t kGroup = PeerWrapper::kGroupRoom;
constexpr int32_t kStaging = PeerWrapper::kStagingRoom;

// An Internet-mode engine (no layers) whose peer wrapper runs on the test's clock.
class PeerJobsEngine : public gs::Engine {
 public:
  // Opens the protected mode change to the tests.
  void Enter(int32_t mode) { EnterMode(mode); }
  // Must be set before the wrapper is made: it is handed over in MakePeerWrapper and nowhere else.
  std::function<double()> clock;

 protected:
  // Runs whenever the engine makes its wrapper, so one made after a change of mode gets the test's
  // clock as well.
  std::unique_ptr<PeerWrapper> MakePeerWrapper() override {
    auto peer = std::make_unique<test::TestPeer>();
    peer->SetClock(clock);
    return peer;
  }
};

// Jobs find their wrapper through the published engine instance, so this fixture publishes its own
// engine in place of the base fixture's. The helpers run jobs through a processor, while some
// tests call Start, IsFailed and OnFinish by hand to look at a single step.
class PeerJobsTest : public test::PeerTest {
 protected:
  void SetUp() override {
    PeerTest::SetUp();
    // Comes before entering the mode, so that no wrapper can be made without a clock.
    own.clock = [this] { return now; };
    own.Enter(app::OnlineSession::kModeInternet);
    own.SetInstance(&own);
    AddEngine(own);
  }
  void TearDown() override {
    // Leaving the mode takes the wrapper away before the base fixture tears down what it runs on.
    // The instance then goes back to the base engine, because `own` is about to be destroyed.
    own.Enter(app::OnlineSession::kModeOff);
    engine.SetInstance(&engine);
    PeerTest::TearDown();
  }
  // Asks the engine again at each call, since a change of mode takes the wrapper away and a kept
  // reference would dangle.
  PeerWrapper& Peer() { return *own.GetPeerWrapper(); }
  static gs::LoginInfo Ann(const char16_t* password = u"pw") {
    return {kv::kvString(kAnnMail), kv::kvString(password), kv::kvString(u"Ann"), {}};
  }
  // Polls the processor once per tick, at most `ticks` times; true once it ended.
  bool Run(JobProcessor& processor, int ticks) {
    // Looks before it ticks, so a processor that has already ended costs no tick; the check after
    // the loop catches an end in the last one.
    for (int i = 0; i < ticks; ++i) {
      if (processor.IsFinished()) return true;
      Pump();
    }
    return processor.IsFinished();
  }
  // Runs the job to its end; true when it ended without failing.
  bool Succeeds(gs::Job* job, int ticks = 8) {
    JobProcessor processor(job);
    // A job that is still waiting has not failed either, so running out of ticks must count as no
    // success.
    return Run(processor, ticks) && !processor.IsFailed();
  }
  bool LoggedIn() { return Succeeds(new gs::JobPeerLogin(Ann(), 0)); }
  bool InTitle() {
    // Only a join that was started (1) is waited for; being in the title room already would count
    // as false here.
    if (Peer().JoinTitleRoom() != 1) return false;
    Pump(2);
    return Peer().IsInRoom(kTitle);
  }
  // Lists the staging rooms so that joins and the own room's check find them.
  void ListGames() {
    // gtest's ASSERT returns from the function it stands in, which must be void. A failure here
    // ends this helper, not the test calling it.
    ASSERT_EQ(Peer().StartListingGames(), 1);
    Pump();
  }

  PeerJobsEngine own;
};

// The id is set beforehand so that an unwanted change by the failed login would show.
TEST_F(PeerJobsTest, LoginMakesThePeerNickTheUniqueIdAndAFailedOneDisconnects) {
  own.SetUniqueId(kv::kvString(u"before"));
  JobProcessor wrong(new gs::JobPeerLogin(Ann(u"bad"), 0));
  ASSERT_TRUE(Run(wrong, 8));
  EXPECT_TRUE(wrong.IsFailed());
  EXPECT_FALSE(Peer().IsConnected());
  EXPECT_EQ(own.GetUniqueId(), u"before") << "a failed login leaves the id alone";

  // The second login does not ask to ignore errors. It gets through because the failed job
  // disconnected the peer, which clears the held error.
  ASSERT_TRUE(LoggedIn());
  EXPECT_TRUE(Peer().IsConnected()) << "a login job leaves the peer connected";
  EXPECT_FALSE(Peer().GetNick().empty());
  EXPECT_EQ(own.GetUniqueId(), Peer().GetNick()) << "the id every session request sends";
}

// The join starts with a wrapper and loses it. A failed job does not report itself finished,
// unlike a processor, which ends on failure too. The undo must cope with the missing wrapper and
// not bring a new one to life.
TEST_F(PeerJobsTest, AJobWithoutAWrapperOrWithoutAnEngineFails) {
  gs::JobInetStageJoin join(kv::kvString(u"Carl"), kv::kvString());
  join.Start();
  own.Enter(app::OnlineSession::kModeOff);  // the services go, as at a change of mode
  EXPECT_TRUE(join.IsFailed()) << "a mode change took the wrapper";
  EXPECT_FALSE(join.IsFinished());
  join.OnFinish(false);
  // FindPeerWrapper is used because it does not make a wrapper, as GetPeerWrapper would.
  EXPECT_EQ(own.FindPeerWrapper(), nullptr) << "the undo makes no wrapper";
  own.SetInstance(nullptr);
  gs::JobPeerLogin login(Ann(), 0);
  login.Start();
  EXPECT_TRUE(login.IsFailed());
  own.SetInstance(&own);
}

// The hub lists "room3" (7) and "room4" (8): sorted by name, "room3" comes first.
TEST_F(PeerJobsTest, TheGroupRoomOfTheNameOrTheFirstListedIsJoinedAndAnUnknownNameFailsAtOnce) {
  // An empty name stands for the first room in the sorted listing, so it joins 7, while "room4"
  // joins 8.
  struct Case {
    const char16_t* name;
    bool joins;
    int32_t groupId;
  };
  const Case cases[] = {{u"room4", true, 8}, {u"", true, 7}, {u"room9", false, 0}};
  ASSERT_TRUE(LoggedIn());
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    auto* queue = new gs::JobQueue();
    // The listing comes first in the queue, because the join looks its room up there.
    queue->AddJob(new gs::pvtGetGroupRooms(false))->AddJob(new gs::pvtJoinGroupRoom(kv::kvString(c.name), false));
    JobProcessor processor(queue);
    int polls = 0;
    while (!processor.IsFinished() && polls < 8) {
      Pump();
      ++polls;
    }
    EXPECT_EQ(!processor.IsFailed(), c.joins);
    EXPECT_EQ(Peer().IsInRoom(kGroup), c.joins);
    if (c.joins) {
      EXPECT_EQ(Peer().GetGroupRoomId(), c.groupId);
    }
    // Each case has to start outside a group room, whatever the one before did.
    Peer().LeaveRoom(kGroup);
    Pump();
  }
  // The listing from the cases above is still held, so the unknown name can be refused without a
  // tick.
  gs::pvtJoinGroupRoom unknown(kv::kvString(u"room9"), false);
  unknown.Start();
  EXPECT_TRUE(unknown.IsFailed()) << "the listing is there: the first poll fails";
}

// The join itself succeeds, and its undo is then called as if a later job had failed. Without the
// keep flag the undo leaves the room, with it the peer stays in.
TEST_F(PeerJobsTest, AFailedJoinLeavesTheGroupRoomUnlessKept) {
  ASSERT_TRUE(LoggedIn());
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "kept" : "not kept");
    ASSERT_TRUE(Succeeds(new gs::pvtGetGroupRooms(keep)));
    gs::pvtJoinGroupRoom join(kv::kvString(u"room3"), keep);
    join.Start();
    Pump(2);
    ASSERT_TRUE(join.IsFinished());
    join.OnFinish(false);  // the tree around it failed
    Pump();
    EXPECT_EQ(Peer().IsInRoom(kGroup), keep);
    Peer().LeaveRoom(kGroup);
    Pump();
  }
}

TEST_F(PeerJobsTest, TheGroupRoomBatchFailsWithTheMissingStatisticsProfile) {
  ASSERT_TRUE(LoggedIn());
  JobProcessor batch(new gs::JobInetJoinGroupRoom(kv::kvString(u"room3"), false));
  // The batch has to end within the ticks; one that waited on for the profile would fail here,
  // before its result is looked at.
  ASSERT_TRUE(Run(batch, 8));
  EXPECT_TRUE(batch.IsFailed()) << "no statistics host: the own profile never comes";
  EXPECT_FALSE(Peer().IsInRoom(kGroup));
}

// Creating needs a room to start from, here the title room. Being inside the new staging room is
// not enough for the job to end: it goes on waiting until the room appears in the listing.
TEST_F(PeerJobsTest, StageCreateWaitsForTheOwnListedRoomAndAFailedOneLeavesNoRoom) {
  ASSERT_TRUE(LoggedIn());
  EXPECT_FALSE(Succeeds(new gs::JobInetStageCreate(0, kv::kvString()))) << "in no room: refused";
  EXPECT_EQ(Peer().GetRoomState(kStaging), 0);

  ASSERT_TRUE(InTitle());
  JobProcessor create(new gs::JobInetStageCreate(0, kv::kvString()));
  EXPECT_FALSE(Run(create, 3)) << "in the room, but no listing shows it";
  EXPECT_TRUE(Peer().IsInRoom(kStaging));
  ListGames();
  // The same processor carries on where its first three ticks left it, and the listing now lets it
  // end.
  ASSERT_TRUE(Run(create, 3));
  EXPECT_FALSE(create.IsFailed());
  EXPECT_TRUE(Peer().IsInRoom(kStaging));
}

// Tries a host that is not listed, then a wrong password, then the right one. After the wrong
// password the peer must not be in the staging room.
TEST_F(PeerJobsTest, StageJoinEntersAListedRoomAndAFailedJoinIsLeft) {
  ASSERT_TRUE(LoggedIn());
  ASSERT_TRUE(InTitle());
  Hub().HostStagingRoom(u"Carl", 6000, 1, u"secret");
  ListGames();
  EXPECT_FALSE(Succeeds(new gs::JobInetStageJoin(kv::kvString(u"Dora"), kv::kvString(u"secret"))))
      << "not listed: refused";
  EXPECT_FALSE(Succeeds(new gs::JobInetStageJoin(kv::kvString(u"Carl"), kv::kvString(u"wrong"))));
  EXPECT_FALSE(Peer().IsInRoom(kStaging));
  Peer().Disconnect();
  Pump();
  ASSERT_TRUE(Succeeds(new gs::JobPeerLogin(Ann(), 1))) << "the held error of the join is passed over";
  // The new connection has to enter the title room and list the games again before a staging room
  // can be joined.
  ASSERT_TRUE(InTitle());
  ListGames();
  ASSERT_TRUE(Succeeds(new gs::JobInetStageJoin(kv::kvString(u"Carl"), kv::kvString(u"secret"))));
  EXPECT_TRUE(Peer().IsInRoom(kStaging));
}

TEST_F(PeerJobsTest, StageReadyWaitsUntilTheRoomReportsTheOwnFlag) {
  ASSERT_TRUE(LoggedIn());
  EXPECT_FALSE(Succeeds(new gs::JobInetStageReady(true))) << "in no staging room";
  ASSERT_TRUE(InTitle());
  // Nothing is listed here, so the create job cannot end in its three ticks and Succeeds is false.
  // Being in the room is all this test needs, hence the second condition.
  ASSERT_TRUE(Succeeds(new gs::JobInetStageCreate(0, kv::kvString()), 3) || Peer().IsInRoom(kStaging));
  JobProcessor ready(new gs::JobInetStageReady(true));
  ASSERT_TRUE(Run(ready, 5));
  EXPECT_FALSE(ready.IsFailed());
  // The player pointer belongs to the wrapper, so the lock is held for as long as it is read.
  gs::LocableGuard hold(Peer());
  const gs::PeerPlayer* player = nullptr;
  ASSERT_EQ(Peer().FindPlayer(kStaging, Peer().GetNick().c_str(), &player), 3);
  EXPECT_TRUE(player->ready);
}

// Start hands the entries to the wrapper and the job is finished at once; the hub sees them after
// the next tick. The undo publishes the same keys with empty values.
TEST_F(PeerJobsTest, SetKeysWithOneRoomEntryAndOnePlayerEntryPublishesOneRoomKeyAndOnePlayerKey) {
  ASSERT_TRUE(LoggedIn());
  ASSERT_TRUE(InTitle());
  const kv::kvString nick = Peer().GetNick();
  gs::JobInetSetKeys job;
  job.AddRoomKey(kTitle, u"map", u"Ardennes");
  job.AddPlayerKey(kTitle, nick.c_str(), u"side", u"ger");
  job.Start();
  EXPECT_TRUE(job.IsFinished());
  EXPECT_FALSE(job.IsFailed());
  Pump();
  const auto sets = Hub().KeySets();
  ASSERT_EQ(sets.size(), 2u) << "one room key, one player key";
  // An empty nick marks a set of room keys; the player's set carries the nick.
  EXPECT_EQ(sets[0].nick, u"");
  EXPECT_EQ(sets[0].keys, (platform::gamespy::PeerKeyValues{{u"b_map", u"Ardennes"}}));
  EXPECT_EQ(sets[1].nick, nick);
  EXPECT_EQ(sets[1].keys, (platform::gamespy::PeerKeyValues{{u"b_side", u"ger"}}));

  job.OnFinish(false);
  Pump();
  const auto undone = Hub().KeySets();
  ASSERT_EQ(undone.size(), 4u) << "the undo empties what it published";
  EXPECT_EQ(undone[2].keys, (platform::gamespy::PeerKeyValues{{u"b_map", u""}}));
  EXPECT_EQ(undone[3].nick, nick);
  EXPECT_EQ(undone[3].keys, (platform::gamespy::PeerKeyValues{{u"b_side", u""}}));
  // The undo also forgets the entries.
  EXPECT_TRUE(job.GetKeys().empty());
}

}  // namespace
