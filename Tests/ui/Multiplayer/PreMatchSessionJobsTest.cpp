// The session exchanges of a match start, one side played by the test: the host Hal's player
// information and combat-id services with raw clients Ann and Bob (players of the hub in his
// staging room), and a client's jobs against a host job of the test's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "platform/GameSpy/GameSpy.h"
#include "tests/Support/LogCapture.h"
#include "tests/online/Online/AddressedLoopback.h"
#include "tests/ui/Multiplayer/PreMatchFixture.h"
#include "ui/Multiplayer/PreMatchSessionJobs.h"

namespace {

using gs::JobProcessor;
using test::Machine;
using test::RawClient;
using test::SeededHost;

// Joins the players in list order as "id:profile " with a trailing space, so one string comparison
// checks content, count and order together. An empty list gives "".
kv::kvString Listed(const std::vector<MatchPlayers::Player>& players) {
  kv::kvString text;
  for (const auto& player : players) text += player.UniqueId + kv::kvString::Format(u":%d ", player.ProfileID);
  return text;
}

// Each record becomes "id:profile/clients ", for example "Bob:22/3 ", in the order received, so
// the comparison also covers the order of sending.
kv::kvString Records(const std::vector<kv::kvDataStorage>& records) {
  kv::kvString text;
  for (const auto& record : records) {
    text += record.Get(u"UniqueId") + u":" + record.Get(u"ProfileID") + u"/" + record.Get(u"ClientsNum") + u" ";
  }
  return text;
}

// The lines of the job that the capture holds, without their time stamps.
std::vector<std::u16string> LinesOf(const test::LogCapture& log, const std::u16string& job) {
  std::vector<std::u16string> lines;
  for (const std::u16string& line : log.Lines()) {
    // "] " and ": " add four characters to the job's name, so at + job.size() + 4 is the first
    // character of the message: "[...] JobX: Done" gives "Done". Lines without a leading time
    // stamp are skipped, as are lines of other jobs.
    const size_t at = line.find(u"] " + job + u": ");
    if (line.rfind(u"[", 0) == 0 && at != std::u16string::npos) lines.push_back(line.substr(at + job.size() + 4));
  }
  return lines;
}

// Hal is connected and hosts an empty staging room before each test. The tests seat the players
// themselves, because the services take their expected players from that room.
class HostSessions : public test::PreMatchTest {
 protected:
  void SetUp() override {
    // The base set-up comes first: the machines, the connections and rawQueue all depend on it.
    PreMatchTest::SetUp();
    hal = &AddMachine(u"Hal", 5);
    ASSERT_TRUE(Connect(*hal));
    ASSERT_TRUE(HostStagingRoom(*hal));
    annClient = std::make_unique<RawClient>(rawQueue);
    bobClient = std::make_unique<RawClient>(rawQueue);
  }
  void TearDown() override {
    // The raw clients are connectors on the fixture's transport, so they go before the base class
    // takes the fixture down. After a failed set-up they may still be null, which reset accepts.
    annClient.reset();
    bobClient.reset();
    PreMatchTest::TearDown();
  }
  Machine* hal = nullptr;
  std::unique_ptr<RawClient> annClient;
  std::unique_ptr<RawClient> bobClient;
};

// Shows that the host waits for one record per session rather than for a number of messages, and
// that the list follows the order of the sessions and not the order in which the records came.
TEST_F(HostSessions, RecordsGoOutInSessionOrderUnderTheAdmittedIdsOnceEverySessionSentOne) {
  RawClient& ann = *annClient;
  RawClient& bob = *bobClient;
  ASSERT_TRUE(SeatActors(*hal, {u"Ann", u"Bob"}));
  test::LogCapture log;
  Activate(*hal);
  // The batch runs Hal's service together with his own client job, which reaches the service over
  // "local". The host therefore counts as a session like the others, and three records are
  // expected. The service accepts connections as soon as the job is constructed, so the raw
  // clients can connect before the first poll.
  JobProcessor run((new gs::JobBatch())
                       ->AddJob(new JobGetSendPlayerInfo(hal->queue))
                       ->AddJob(new JobSendRetrieveInfo(TransportURI(u"local", u"", nullptr, nullptr), hal->queue)));
  // Bob's session is made first, then Ann's, then the host's own at the batch's start.
  ASSERT_TRUE(bob.Connect(prematch::kPlayerInfoService, u"Bob"));
  ASSERT_TRUE(ann.Connect(prematch::kPlayerInfoService, u"Ann"));
  Pump();
  ASSERT_TRUE(ann.connected && bob.connected);
  EXPECT_FALSE(Poll(*hal, run));
  Pump();
  ann.Send(u"ProfileID=10\nUniqueId=Ann\n");
  // With Hal's own record this makes three messages, but from two sessions only, so the poll below
  // must not end the exchange.
  ann.Send(u"ProfileID=11\nUniqueId=Ann\n");
  Pump();
  EXPECT_FALSE(Poll(*hal, run)) << "Bob has sent nothing yet";
  Pump();
  // Nothing goes out in parts: Ann gets no record while Bob's is outstanding.
  EXPECT_TRUE(ann.received.empty());
  bob.Send(u"ProfileID=22\nUniqueId=Ann\n");  // Ann's id on Bob's profile
  ASSERT_TRUE(PumpUntil([&] { return Poll(*hal, run); }));
  EXPECT_FALSE(run.IsFailed());
  // Bob's session came first, and his profile 22 is filed under the id he was admitted with, not
  // the "Ann" he wrote. Ann follows with 11 from her second message, then Hal with 5. Each record
  // carries the count 3.
  const kv::kvString expected = u"Bob:22/3 Ann:11/3 Hal:5/3 ";
  EXPECT_EQ(Records(ann.received), expected) << "Ann's second record replaced her first; Bob's goes under his id";
  EXPECT_EQ(Records(bob.received), expected) << "the same order to everybody";
  EXPECT_EQ(Listed(hal->players.list), u"Bob:22 Ann:11 Hal:5 ");
  EXPECT_EQ(LinesOf(log, u"JobGetSendPlayerInfo").front(), u"Started");
  const auto hostLines = LinesOf(log, u"JobGetSendPlayerInfo");
  // Two messages from Ann, one from Bob and one from Hal's own session make four, so the replaced
  // record is logged too.
  EXPECT_EQ(std::count(hostLines.begin(), hostLines.end(), u"onNetSessionReceive"), 4) << "every message";
  EXPECT_EQ(std::count(hostLines.begin(), hostLines.end(), u"Done"), 1);
  EXPECT_EQ(hostLines.back(), u"Finished(success)");
}

// The service runs without the host's own client job here. An id that is not in the room is
// refused at connection, and a session that closes after its admission ends the job as failed.
TEST_F(HostSessions, ARecordFromASessionNobodyWasAdmittedOnIsDroppedAndALostPlayerFailsTheHost) {
  RawClient& ann = *annClient;
  RawClient& bob = *bobClient;
  ASSERT_TRUE(SeatActors(*hal, {u"Ann"}));
  Activate(*hal);
  JobProcessor run(new JobGetSendPlayerInfo(hal->queue));
  ASSERT_TRUE(ann.Connect(prematch::kPlayerInfoService, u"Zed"));
  Pump();
  EXPECT_EQ(ann.refusal, u"-1 $MSG_UNEXPECTED_CLIENT");
  // Bob's client can take Ann's id because both come over "udp", whose address is the one the hub
  // reports for each seated player.
  ASSERT_TRUE(bob.Connect(prematch::kPlayerInfoService, u"Ann"));
  Pump();
  EXPECT_FALSE(Poll(*hal, run));
  bob.Close();
  Pump();
  EXPECT_TRUE(Poll(*hal, run));
  EXPECT_TRUE(run.IsFailed());
}

// An id in the room is not enough for admission: the connection's address must also match the one
// the hub reports for that player. A refused attempt must not use up the player's place.
TEST_F(HostSessions, AnIdClaimedFromAnotherPlayersAddressIsRefusedAndThatPlayerStillGetsIn) {
  RawClient& ann = *annClient;
  RawClient& bob = *bobClient;
  // The layer "udp" is number 1, so the next one registered gets 2. It stands for a machine at an
  // address other than 127.0.0.1.
  RawClient spoof(rawQueue);
  // Bob plays from another machine; what the room's server saw of his connection says so.
  ASSERT_EQ((new test::AddressedLoopback(u"far", u"10.0.0.9:44497"))->Register(), 2);
  uint32_t far = 0;
  ASSERT_TRUE(platform::gamespy::StringToAddress("10.0.0.9", &far, nullptr));
  Hub().SetPlayerInfo(u"Bob", far, 22);
  ASSERT_TRUE(SeatActors(*hal, {u"Ann", u"Bob"}));
  Activate(*hal);
  test::LogCapture log;
  JobProcessor run((new gs::JobBatch())
                       ->AddJob(new JobGetSendPlayerInfo(hal->queue))
                       ->AddJob(new JobSendRetrieveInfo(TransportURI(u"local", u"", nullptr, nullptr), hal->queue)));
  ASSERT_TRUE(spoof.Connect(prematch::kPlayerInfoService, u"Bob"));
  Pump();
  EXPECT_EQ(spoof.refusal, u"-1 $MSG_UNEXPECTED_CLIENT") << "Ann's machine claims Bob";
  const std::vector<std::u16string> lines = log.Lines();
  const auto errors = std::count_if(lines.begin(), lines.end(), [](const std::u16string& line) {
    return line.find(u"claims the id 'Bob', which its connection does not back") != std::u16string::npos;
  });
  EXPECT_EQ(errors, 1);
  // The same id is accepted over "far", since that layer's address is the one the hub has for Bob.
  ASSERT_TRUE(bob.Connect(prematch::kPlayerInfoService, u"Bob", u"far"));
  ASSERT_TRUE(ann.Connect(prematch::kPlayerInfoService, u"Ann"));
  Pump();
  EXPECT_TRUE(bob.connected) << "the spoof blocked nobody";
  EXPECT_TRUE(ann.connected);
  EXPECT_FALSE(Poll(*hal, run));
  Pump();
  ann.Send(u"ProfileID=10\nUniqueId=Ann\n");
  bob.Send(u"ProfileID=22\nUniqueId=Bob\n");
  ASSERT_TRUE(PumpUntil([&] { return Poll(*hal, run); }));
  EXPECT_FALSE(run.IsFailed());
  // Bob connected before Ann and so stands first. The refused session left no entry in the order.
  EXPECT_EQ(Listed(hal->players.list), u"Bob:22 Ann:10 Hal:5 ");
}

// Nobody is seated, so there is no remote player to wait for, and the first poll starts, completes
// and ends the job.
TEST_F(HostSessions, WithOnlyTheHostTheCombatIdGoesToNobodyAtOnce) {
  test::LogCapture log;
  Activate(*hal);
  JobProcessor run(new JobSendCombatID(hal->queue));
  EXPECT_TRUE(Poll(*hal, run));
  EXPECT_FALSE(run.IsFailed());
  EXPECT_EQ(LinesOf(log, u"JobSendCombatID"),
            (std::vector<std::u16string>{u"Started", u"Done", u"Finished(success)"}));
}

TEST_F(HostSessions, TheCombatIdGoesToTheRemotePlayersAndALateRequestIsRefused) {
  RawClient& ann = *annClient;
  RawClient& bob = *bobClient;
  ASSERT_TRUE(SeatActors(*hal, {u"Ann"}));
  // The id and the ranked flag come from the host's statistics service. The flag true appears as
  // isRanked=1 in the message below.
  hal->engine.GetStatService().SetCombatId(u"c42", true);
  Activate(*hal);
  JobProcessor run(new JobSendCombatID(hal->queue));
  EXPECT_FALSE(Poll(*hal, run)) << "Ann is not there yet";
  ASSERT_TRUE(ann.Connect(prematch::kCombatIdService, u"Ann"));
  Pump();
  // Ann was the only remote player expected, so the service is full. The refusal names the count,
  // although Bob is not seated in the room either.
  ASSERT_TRUE(bob.Connect(prematch::kCombatIdService, u"Bob"));
  Pump();
  EXPECT_EQ(bob.refusal, u"-1 $MSG_MAX_COUNT_OF_PLAYERS_REACHED") << "every remote player is connected";
  EXPECT_TRUE(Poll(*hal, run));
  EXPECT_FALSE(run.IsFailed());
  // The job has already ended at this point, and the message it sent still needs a pump to reach
  // Ann.
  Pump();
  ASSERT_EQ(ann.received.size(), 1u);
  EXPECT_EQ(ann.received[0].Text(), u"\nCombatID=c42\nisRanked=1\n");
}

// A lost session and a complete set of players can both be true by the time of one poll. The id is
// then still sent, which logs "Done", but the job ends as failed.
TEST_F(HostSessions, FinishedAndFailedInOnePollEndsWithAFailedFinish) {
  RawClient& ann = *annClient;
  ASSERT_TRUE(SeatActors(*hal, {u"Ann"}));
  test::LogCapture log;
  Activate(*hal);
  JobProcessor run(new JobSendCombatID(hal->queue));
  EXPECT_FALSE(Poll(*hal, run));
  ASSERT_TRUE(ann.Connect(prematch::kCombatIdService, u"Ann"));
  Pump();
  // There must be no poll between this close and the new connection: it would find the lost
  // session alone and end the job before everybody was connected.
  ann.Close();
  Pump();
  RawClient again(rawQueue);
  ASSERT_TRUE(again.Connect(prematch::kCombatIdService, u"Ann"));
  Pump();
  ASSERT_TRUE(again.connected) << "Ann came back";
  EXPECT_TRUE(Poll(*hal, run)) << "everybody connected: sent, and failed for the lost session";
  EXPECT_TRUE(run.IsFailed());
  EXPECT_EQ(LinesOf(log, u"JobSendCombatID"), (std::vector<std::u16string>{u"Started", u"Done", u"Finished(fail)"}));
}

// Ann's own jobs run against a host played by the test. The set-up leaves her logged out, because
// one test depends on that. Tests that need a profile id call Connect themselves.
class ClientSessions : public test::PreMatchTest {
 protected:
  void SetUp() override {
    PreMatchTest::SetUp();
    ann = &AddMachine(u"Ann", 11);
  }
  // Two rounds of poll and pump bring the job to the point where its session is open and its first
  // message, if it sends one, has reached the host. The SeededHost must exist before this call, or
  // the session has nothing to connect to.
  JobProcessor* Start(gs::Job* job) {
    run = std::make_unique<JobProcessor>(job);
    Poll(*ann, *run);
    Pump();
    Poll(*ann, *run);
    Pump();
    return run.get();
  }
  Machine* ann = nullptr;
  std::unique_ptr<JobProcessor> run;
  // One address serves both client jobs, since each job reaches its own service on it.
  const TransportURI host{u"udp", u"", u"127.0.0.1", nullptr};
};

// The cases cover a valid record, a zero profile id, a missing unique id, and a list that refuses
// the change. A bad record fails the job and also clears what was in the list before.
TEST_F(ClientSessions, TheReceivedRecordsDecideTheListAndABadOneEmptiesIt) {
  ASSERT_TRUE(Connect(*ann));
  struct Case {
    const char16_t* relayed;
    bool multiplayer;
    bool success;
    const char16_t* list;
  } cases[] = {
      {u"ProfileID=5\nUniqueId=Hal\nClientsNum=1\n", true, true, u"Hal:5 "},
      {u"ProfileID=0\nUniqueId=Hal\nClientsNum=1\n", true, false, u""},
      {u"ProfileID=5\nClientsNum=1\n", true, false, u""},
      {u"ProfileID=5\nUniqueId=Hal\nClientsNum=1\n", false, false, u"old:1 "},  // another game mode: untouched
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(kv::kvString(c.relayed).ToUtf8());
    // The old entry tells a cleared list (u"") from one that was never touched (u"old:1 ").
    ann->players.list = {{u"old", 1}};
    ann->players.multiplayer = c.multiplayer;
    SeededHost hal(prematch::kPlayerInfoService, rawQueue, {u"Ann"});
    Start(new JobSendRetrieveInfo(host, ann->queue));
    ASSERT_EQ(hal.received.size(), 1u);
    // Profile 11 is the id of Ann's statistics login, which is why this test connects her first.
    EXPECT_EQ(hal.received[0].Text(), u"\nProfileID=11\nUniqueId=Ann\n");
    hal.Send(c.relayed);
    EXPECT_TRUE(PumpUntil([&] { return Poll(*ann, *run); }));
    EXPECT_EQ(run->IsFailed(), !c.success);
    EXPECT_EQ(Listed(ann->players.list), c.list);
    // Ends this case's job while its host still exists. Left to the next Start, the old processor
    // would be destroyed only after the new one had been constructed.
    run.reset();
  }
}

// The host is up and lists Ann, so the missing login is the one reason left for the failure. It
// shows at the host as a session without any message.
TEST_F(ClientSessions, WithoutAProfileIdNothingIsSentAndTheJobFails) {
  SeededHost hal(prematch::kPlayerInfoService, rawQueue, {u"Ann"});
  Start(new JobSendRetrieveInfo(host, ann->queue));
  EXPECT_TRUE(Poll(*ann, *run));
  EXPECT_TRUE(run->IsFailed()) << "not logged in to the statistics service";
  EXPECT_TRUE(hal.received.empty());
}

// Ann is not logged in here: unlike the player information, receiving the combat id needs no
// profile id.
TEST_F(ClientSessions, TheCombatIdWaitsForAMessageWithAnIdAndAnyNonZeroRankIsRanked) {
  SeededHost hal(prematch::kCombatIdService, rawQueue, {u"Ann"});
  Start(new JobGetCombatID(host, ann->queue));
  hal.Send(u"isRanked=1\n");
  Pump();
  EXPECT_FALSE(Poll(*ann, *run)) << "no id yet";
  hal.Send(u"CombatID=c7\nisRanked=2\n");
  // Both messages arrive before the next poll. If the second one counted, the id would be c8 and
  // the zero would turn the ranked flag off.
  hal.Send(u"CombatID=c8\nisRanked=0\n");
  Pump();
  EXPECT_TRUE(Poll(*ann, *run));
  EXPECT_FALSE(run->IsFailed());
  const gs::StatService& service = ann->engine.GetStatService();
  EXPECT_EQ(service.GetCombatId(), u"c7") << "the first id holds";
  EXPECT_TRUE(service.IsRanked());
  EXPECT_EQ(service.GetCombatStatus(), 2) << "created, ready to enter";
}

TEST_F(ClientSessions, AHostThatGoesBeforeTheIdCameFailsTheClient) {
  // The list type is spelled out because make_unique cannot deduce an initializer_list from bare
  // braces.
  auto hal = std::make_unique<SeededHost>(prematch::kCombatIdService, rawQueue, std::initializer_list<const char16_t*>{u"Ann"});
  Start(new JobGetCombatID(host, ann->queue));
  // Destroying the host closes the session under the waiting job, which must then fail instead of
  // waiting on.
  hal.reset();
  Pump();
  EXPECT_TRUE(Poll(*ann, *run));
  EXPECT_TRUE(run->IsFailed());
  EXPECT_TRUE(ann->engine.GetStatService().GetCombatId().empty());
}

}  // namespace
