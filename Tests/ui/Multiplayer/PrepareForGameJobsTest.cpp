// The match-start queues on three copies of the program in one process (host Hal, clients Ann
// and Bob, each an engine on the service hub's peer and statistics faces, the sessions over the
// "udp" loopback): both queues to success, and every way a failure or cancellation on one machine
// ends the others, each machine sending "PRF" at most once.
#include <gtest/gtest.h>

#include <memory>

#include "online/Online/gsEngine.h"
#include "tests/ui/Multiplayer/PreMatchFixture.h"
#include "ui/Multiplayer/PrepareFailureRelay.h"
#include "ui/Multiplayer/PrepareForGameJobs.h"

namespace {

using gs::JobProcessor;
using platform::gamespy::PeerHub;
using test::Machine;

// Three connected machines share one staging room, and each then gets its own queue. The tests
// move the queues forward in steps, so that a failure can be placed at a chosen moment, and then
// read the error texts and the commands sent.
class PrepareForGame : public test::PreMatchTest {
 protected:
  void SetUp() override {
    PreMatchTest::SetUp();
    host = &AddMachine(u"Hal", 5);
    ann = &AddMachine(u"Ann", 11);
    bob = &AddMachine(u"Bob", 22);
    for (Machine* machine : {host, ann, bob}) ASSERT_TRUE(Connect(*machine)) << machine->nick.ToUtf8();
    ASSERT_TRUE(HostStagingRoom(*host));
    ASSERT_TRUE(JoinStagingRoom(*ann, *host));
    ASSERT_TRUE(JoinStagingRoom(*bob, *host));
    // The hub and the host's wrapper learn of a member at different moments, so the test waits
    // until both show three. A queue built earlier could start with too few players.
    ASSERT_TRUE(PumpUntil([&] { return Hub().Members(PeerHub::Staging(u"Hal")).size() == 3 && RoomSize(*host) == 3; }));
  }
  void TearDown() override {
    // The queues point to engines and event queues of the machines, so they end before the base
    // class tears those down.
    runs.clear();
    PreMatchTest::TearDown();
  }
  size_t RoomSize(Machine& machine) {
    gs::PeerWrapper& peer = Peer(machine);
    // The list belongs to the wrapper, so the lock is held until its size has been read. With a
    // result other than 3 the pointer is not followed and the size counts as 0.
    gs::LocableGuard hold(peer);
    const std::vector<gs::PeerPlayer>* players = nullptr;
    return peer.GetRoomPlayers(gs::PeerWrapper::kStagingRoom, &players) == 3 ? players->size() : 0;
  }
  // The host's queue first, as the game start reaches the clients after the host pressed start.
  void BuildQueues(const char16_t* clientScheme = u"udp") {
    // The process has one current engine and one current players list, so a machine is made
    // current before its queue is constructed.
    Activate(*host);
    runs.push_back({host, std::make_unique<JobProcessor>(new JobHostPrepareForGame(false, 0, host->queue))});
    for (Machine* client : {ann, bob}) {
      Activate(*client);
      // Only Ann's scheme can be changed. Bob always gets a working address, so a failure caused
      // this way is hers alone.
      const TransportURI address(client == ann ? clientScheme : u"udp", u"", u"127.0.0.1", nullptr);
      runs.push_back({client, std::make_unique<JobProcessor>(new JobClientPrepareForGame(address, client->queue))});
    }
  }
  // Needs BuildQueues to have run. The failure for an unknown machine is a non-fatal one because a
  // function that returns a reference cannot use the ASSERT macros.
  JobProcessor& RunOf(Machine* machine) {
    for (Run& run : runs) {
      if (run.machine == machine) return *run.processor;
    }
    ADD_FAILURE() << "no queue";
    return *runs.front().processor;
  }
  // Gives null when the processor's root job is not a prepare queue, so the tests check the result
  // before they use it.
  PrepareForGameQueue* QueueOf(Machine* machine) {
    return dynamic_cast<PrepareForGameQueue*>(RunOf(machine).GetRoot());
  }
  // Each machine polls its queue once, in the order built.
  bool PollAll() {
    bool ended = true;
    // Poll stands on the left of && on purpose. The other way round, the first unfinished queue
    // would keep the later machines from being polled in that round.
    for (Run& run : runs) ended = Poll(*run.machine, *run.processor) && ended;
    return ended;
  }
  bool RunAll() { return PumpUntil([&] { return PollAll(); }); }
  void Cancel(Machine* machine) {
    // Abort acts for the current copy, so the machine that cancels must be the active one.
    // Otherwise its failure could be sent in another machine's name.
    Activate(*machine);
    RunOf(machine).Abort();
  }
  int32_t CombatStatus(Machine& machine) { return machine.engine.GetStatService().GetCombatStatus(); }
  kv::kvString Ids(Machine& machine) {
    kv::kvString ids;
    for (const auto& player : machine.players.list) ids += player.UniqueId + kv::kvString::Format(u":%d ", player.ProfileID);
    return ids;
  }
  // Other commands also pass through the hub during a start, so only the failure commands are
  // kept, in the order sent.
  std::vector<PeerHub::Sent> Failures(const Machine& machine) {
    std::vector<PeerHub::Sent> sent;
    for (const PeerHub::Sent& command : CommandsOf(machine)) {
      if (command.name == kFailureCommand) sent.push_back(command);
    }
    return sent;
  }

  // The processor is owned here. The machine belongs to the fixture and must outlive the run.
  struct Run {
    Machine* machine;
    std::unique_ptr<JobProcessor> processor;
  };
  Machine* host = nullptr;
  Machine* ann = nullptr;
  Machine* bob = nullptr;
  std::vector<Run> runs;
};

TEST_F(PrepareForGame, BothQueuesSucceedWithOnePlayersListAndOneEnteredCombatEverywhere) {
  BuildQueues();
  ASSERT_TRUE(RunAll());
  for (Machine* machine : {host, ann, bob}) {
    EXPECT_FALSE(RunOf(machine).IsFailed()) << machine->nick.ToUtf8() << ": " << kv::kvString(ErrorOf(*machine)).ToUtf8();
    EXPECT_EQ(Ids(*machine), u"Hal:5 Ann:11 Bob:22 ") << "the host's session order, the same list on every copy";
    EXPECT_EQ(CombatStatus(*machine), 4) << "entered";
    // Equal ids would also hold if all of them were empty, so the check after the loop rules that
    // out on the host.
    EXPECT_EQ(machine->engine.GetStatService().GetCombatId(), host->engine.GetStatService().GetCombatId());
    EXPECT_TRUE(Failures(*machine).empty()) << "a successful start sends no failure";
  }
  EXPECT_FALSE(host->engine.GetStatService().GetCombatId().empty());
  // Only the host creates the combat, with the profile ids in the order of the list. Then each of
  // the three machines enters it once.
  EXPECT_EQ(Services().StatRequests("/action/create_combat"), 1);
  EXPECT_EQ(Services().LastStatForm("/action/create_combat")["players"], "5,11,22");
  EXPECT_EQ(Services().StatRequests("/action/enter_combat"), 3);
}

// Bob's command goes to Hal, who fails, shows Bob's name and sends one command to the room. Ann
// fails on that one and sends nothing further, which keeps the relay from running in circles.
TEST_F(PrepareForGame, ACancelOnOneClientEndsAllThreeWithItsNameShownToTheOthers) {
  BuildQueues();
  // One pump and one poll start all three queues, so the cancel hits a start that is under way and
  // not finished.
  Pump();
  PollAll();
  Cancel(bob);
  ASSERT_TRUE(RunAll());
  for (Machine* machine : {host, ann, bob}) {
    EXPECT_TRUE(RunOf(machine).IsFailed()) << machine->nick.ToUtf8();
    EXPECT_TRUE(machine->players.list.empty()) << machine->nick.ToUtf8();
  }
  EXPECT_EQ(ErrorOf(*host), u"Bob cancelled the start");
  EXPECT_EQ(ErrorOf(*ann), u"Bob cancelled the start");
  EXPECT_EQ(ErrorOf(*bob), u"") << "the own end is the page's to show";
  const auto bobs = Failures(*bob);
  ASSERT_EQ(bobs.size(), 1u);
  EXPECT_EQ(bobs[0].roomType, -1) << "to the host only";
  EXPECT_EQ(bobs[0].to, u"Hal");
  EXPECT_EQ(ParseFailureParams(bobs[0].text).reason, kFailureReasonCanceled);
  const auto hals = Failures(*host);
  ASSERT_EQ(hals.size(), 1u);
  EXPECT_EQ(hals[0].roomType, 2) << "passed on to the room";
  // The command is Hal's, but the id in it stays Bob's. That is how Ann can show who cancelled.
  EXPECT_EQ(ParseFailureParams(hals[0].text).uniqueId, u"Bob");
  EXPECT_TRUE(Failures(*ann).empty());
}

TEST_F(PrepareForGame, AClientWhoseSessionCannotOpenFailsEverybodyOnceWithItsName) {
  // No layer has this scheme, so Ann's session cannot be opened.
  BuildQueues(u"nowhere");
  ASSERT_TRUE(RunAll());
  for (Machine* machine : {host, ann, bob}) EXPECT_TRUE(RunOf(machine).IsFailed()) << machine->nick.ToUtf8();
  EXPECT_EQ(ErrorOf(*host), u"Ann could not start");
  // Bob has no contact with Ann's failure itself. He learns her name from the host's command to
  // the room.
  EXPECT_EQ(ErrorOf(*bob), u"Ann could not start");
  ASSERT_EQ(Failures(*ann).size(), 1u);
  EXPECT_EQ(ParseFailureParams(Failures(*ann)[0].text).reason, kFailureReasonFailed);
  EXPECT_EQ(Failures(*host).size(), 1u);
  EXPECT_TRUE(Failures(*bob).empty()) << "nobody sends a second one";
}

// The host's own failure goes to the room directly. A client that fails because of it does not
// report back, so the host's command remains the only one.
TEST_F(PrepareForGame, TheHostsCancelReachesEveryClient) {
  BuildQueues();
  Pump();
  PollAll();
  Cancel(host);
  ASSERT_TRUE(RunAll());
  EXPECT_EQ(ErrorOf(*ann), u"Hal cancelled the start");
  EXPECT_EQ(ErrorOf(*bob), u"Hal cancelled the start");
  EXPECT_EQ(Failures(*host).size(), 1u);
  EXPECT_TRUE(Failures(*ann).empty());
  EXPECT_TRUE(Failures(*bob).empty());
  EXPECT_TRUE(host->players.list.empty());
}

TEST_F(PrepareForGame, TwoFailuresAtOnceSendOneEachAndTheLaterArrivalsAreIgnored) {
  BuildQueues();
  Pump();
  PollAll();
  Cancel(host);
  // There is no pump between the two cancels, so each machine fails on its own account before it
  // can hear of the other. Hal has then already sent his one command and does not pass Bob's on.
  Cancel(bob);
  ASSERT_TRUE(RunAll());
  EXPECT_EQ(Failures(*host).size(), 1u);
  EXPECT_EQ(Failures(*bob).size(), 1u);
  EXPECT_TRUE(Failures(*ann).empty());
  EXPECT_EQ(ErrorOf(*host), u"") << "its own failure came first";
  EXPECT_EQ(ErrorOf(*ann), u"Hal cancelled the start") << "the first arrival only";
  for (Machine* machine : {host, ann, bob}) EXPECT_TRUE(RunOf(machine).IsFailed());
}

TEST_F(PrepareForGame, AFailureNamingTheReceiverShowsNothingThereAndIsPassedOnLikeItsOwn) {
  BuildQueues();
  Pump();
  PollAll();
  // Hal tells Ann that she herself failed. She treats it as her own failure: no text on her page,
  // and one command to the host, who shows her name and informs the room.
  Hub().Command(u"Hal", u"Ann", kFailureCommand, MakeFailureParams(kFailureReasonFailed, u"Ann"));
  ASSERT_TRUE(RunAll());
  EXPECT_EQ(ErrorOf(*ann), u"");
  ASSERT_EQ(Failures(*ann).size(), 1u) << "to the host";
  EXPECT_EQ(Failures(*ann)[0].to, u"Hal");
  EXPECT_EQ(ErrorOf(*host), u"Ann could not start");
  EXPECT_EQ(ErrorOf(*bob), u"Ann could not start");
  for (Machine* machine : {host, ann, bob}) EXPECT_TRUE(RunOf(machine).IsFailed());
}

TEST_F(PrepareForGame, OnlyAFailureCommandWithASenderFromTheOwnWrapperCounts) {
  BuildQueues();
  Pump();
  PollAll();
  gs::PeerWrapper& peer = Peer(*ann);
  // The parameters are valid and name another player, so each post below can only be ignored for
  // its sender or its command.
  const kv::kvString params = MakeFailureParams(kFailureReasonFailed, u"Hal");
  // Posts the event directly to the event manager, past the hub, so the sender's eventer id and
  // each payload field can be chosen freely.
  auto post = [&](int32_t sender, const char16_t* from, const char16_t* command) {
    kv::kvDataStorage payload;
    payload.Set(u"sender", from);
    payload.Set(u"cmd", command);
    payload.Set(u"params", params.c_str());
    Events().PostEvent(peer.GetEvent(gs::PeerWrapper::kCommand), sender, payload.Data(), payload.ByteSize());
  };
  post(peer.GetEventerId(), u"", kFailureCommand);
  post(peer.GetEventerId(), u"Hal", u"CntPl");
  // The name matches the wrapper's but the eventer id does not, so the listener has to go by the
  // id.
  kv::kvEventer stranger;  // an eventer of the same name that is no engine's wrapper
  stranger.SetName(&stranger, gs::PeerWrapper::kEventerName);
  post(stranger.GetEventerId(), u"Hal", kFailureCommand);
  // This one comes through the hub from a real member and differs only in letter case, so the
  // command's name is compared exactly.
  Hub().Command(u"Hal", u"Ann", u"prf", params);
  Pump(2);
  for (Machine* machine : {host, ann, bob}) {
    ASSERT_NE(QueueOf(machine), nullptr);
    EXPECT_FALSE(QueueOf(machine)->HasPreparationFailed()) << machine->nick.ToUtf8();
  }
  EXPECT_EQ(ErrorOf(*ann), u"");
  // The control: with the right eventer, sender and command the same parameters do count, so the
  // silence above was not due to a broken payload.
  post(peer.GetEventerId(), u"Hal", kFailureCommand);
  Pump();
  EXPECT_TRUE(QueueOf(ann)->HasPreparationFailed()) << "the same command from Ann's own wrapper counts";
  EXPECT_EQ(ErrorOf(*ann), u"Hal could not start");
}

TEST_F(PrepareForGame, OnlyTheHostNamesAnotherPlayerAndStrangersAreNotHeard) {
  BuildQueues();
  Pump();
  PollAll();
  Hub().Command(u"Zed", u"Hal", kFailureCommand, MakeFailureParams(kFailureReasonFailed, u"Ann"));
  Pump(2);
  ASSERT_NE(QueueOf(host), nullptr);
  EXPECT_FALSE(QueueOf(host)->HasPreparationFailed()) << "Zed is not in the room";
  // Bob names Ann, but the host puts the sender's id in place of the named one. The reason is
  // kept, so everybody reads that Bob cancelled, and the command passed on names Bob too.
  Hub().Command(u"Bob", u"Hal", kFailureCommand, MakeFailureParams(kFailureReasonCanceled, u"Ann"));
  ASSERT_TRUE(RunAll());
  EXPECT_EQ(ErrorOf(*host), u"Bob cancelled the start") << "a client speaks for itself only";
  EXPECT_EQ(ErrorOf(*ann), u"Bob cancelled the start");
  ASSERT_EQ(Failures(*host).size(), 1u);
  EXPECT_EQ(ParseFailureParams(Failures(*host)[0].text).uniqueId, u"Bob");
}

TEST_F(PrepareForGame, AParameterTextTooLongToDecodeFailsTheReceiverWithoutAText) {
  BuildQueues();
  Pump();
  PollAll();
  // 683 characters are one more than the decoder accepts, so the reason is unknown and the id
  // empty. The command alone is enough to fail Ann's queue, but without an id there is no name to
  // show.
  Hub().Command(u"Hal", u"Ann", kFailureCommand, std::u16string(683, u'A'));
  Pump();
  ASSERT_NE(QueueOf(ann), nullptr);
  EXPECT_TRUE(QueueOf(ann)->HasPreparationFailed());
  EXPECT_EQ(ErrorOf(*ann), u"");
  EXPECT_TRUE(Failures(*ann).empty()) << "nobody's id: nothing to pass on";
}

}  // namespace
