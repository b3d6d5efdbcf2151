// The game server: slots and connections, queues and flushes, stepping, skips, checksum rounds,
// pauses, replay playback and its saved state, driven by client connectors over the loopback
// transport and a fake clock.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/GameTweakables.h"
#include "dsp/Commands/SceneSkipCommands.h"
#include "logic/Game/LGameBase.h"
#include "logic/Game/ReplayManager.h"
#include "logic/Lockstep/CRCCommands.h"
#include "logic/Lockstep/ControlCommands.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Lockstep/GamePauseRequest.h"
#include "logic/Lockstep/HandshakeCommands.h"
#include "logic/Lockstep/StateCommands.h"
#include "logic/Lockstep/TimeCommands.h"
#include "platform/System/NamedEvent.h"
#include "tests/Support/LogCapture.h"
#include "tests/logic/Lockstep/ServerTestSupport.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Stream/kvMemStream.h"

namespace {

using logic::GameServer;
using Lines = std::vector<std::string>;
namespace protocol = logic::cmd::protocol;

// A game mode that records its errors instead of ending a battle.
class TestMode : public logic::LGameBase {
 public:
  // The features go straight into m_ruleFlags, so a test chooses what the server may do by passing
  // a number instead of building a real game mode.
  explicit TestMode(hrxLogicEntry* parent, uint32_t features) : LGameBase(parent, u"TestMode") { m_ruleFlags = features; }
  bool FillSaveInfo(logic::GAME_INFO&) override { return false; }
  // Appends rather than overwrites, so a test can tell an error reported once from one reported at
  // each tick.
  void OnError(const kv::kvString& text) override { errors.push_back(text); }
  std::vector<kv::kvString> errors;
};

// The tweakables a test changes, restored afterwards.
class TweakGuard {
 public:
  // Copies the whole set, so a test may change any member without naming it here. It must be made
  // before the first change, and the destructor also runs when a fatal assertion leaves the test
  // early.
  TweakGuard() : m_saved(dsp::GetGameTweakables()) {}
  ~TweakGuard() { dsp::GetGameTweakables() = m_saved; }

 private:
  dsp::GameTweakables m_saved;
};

// The AdjustTime lines among a client's lines.
Lines Adjustments(const test::RecordingClient& client) {
  // Keeps the order of arrival and drops other lines, such as "ScheduleCRC" or "SetState", so step
  // times can be compared without listing what else the server sent.
  Lines out;
  for (const std::string& line : client.lines)
    if (line.rfind("AdjustTime", 0) == 0) out.push_back(line);
  return out;
}

using GameServerSlots = test::GameServerTest;
using test::ClientConnector;

// Follows the server from waiting to running. The state is 0x11 while a slot is unbound and 0x01
// once both are bound, so the bit 0x10 stands for waiting and new connections are judged by it.
TEST_F(GameServerSlots, TheFilterDelaysTheHostBindsByJoinAndRefusesOnceEverySlotIsBound) {
  test::LogCapture log;
  ASSERT_NE(StartServer(u"duel"), nullptr);
  EXPECT_EQ(log.Lines(), std::vector<std::u16string>{u"GameServer for 2 client(s) ready. Waiting for connect..."});
  EXPECT_EQ(m_server->GetState(), 0x11u);
  EXPECT_EQ(m_server->m_clients.front().m_uid, u"host");
  EXPECT_EQ(m_server->m_clients.back().m_ClientID, 1);

  kv::kvString reason;
  // Asks the filter directly for its reason; the connector's Open two lines down shows the same
  // refusal as a client meets it.
  EXPECT_FALSE(m_server->AcceptConnection(u"local://game_v1", 99, reason));
  EXPECT_EQ(reason, u"Local client delayed");
  EXPECT_FALSE(m_host.Open(u"local://game_v1")) << "the host connects last";

  ASSERT_TRUE(m_guest.Open(u"direct://game_v1"));
  ASSERT_TRUE(m_guest.Join(u"guest"));
  Process();
  ASSERT_EQ(m_guest.answers.size(), 1u);
  EXPECT_EQ(m_guest.answers[0].GetInt(u"client_id", -1), 1);
  // One of two slots is bound, so the server keeps waiting. From here on the local client is let
  // in.
  EXPECT_EQ(m_server->GetState(), 0x11u);

  ASSERT_TRUE(m_host.Open(u"local://game_v1"));
  ASSERT_TRUE(m_host.Join(u"host"));
  Process();
  EXPECT_EQ(m_server->GetState(), 0x01u);
  EXPECT_EQ(m_server->CountConnectedClients(), 2);
  // The server no longer waits, so even the kind of URI that was accepted before is refused, and
  // the reason quotes the state 1 checked above.
  EXPECT_FALSE(m_server->AcceptConnection(u"direct://game_v1", 99, reason));
  EXPECT_EQ(reason, u"My state is    1. I hate you.");
}

// With no slots there is nobody whose join could end the waiting, so the local client stays
// delayed and the timeout is the one way out.
TEST_F(GameServerSlots, ZeroSlotsWaitForeverAndTimeOutAfterTwentyFiveSeconds) {
  // Has to exist before the timeout, since the server reports the error through the game mode.
  auto* mode = new TestMode(m_root, 0x2532);
  test::LogCapture log;
  ASSERT_NE(StartServer(u"empty"), nullptr);
  EXPECT_EQ(log.Lines(), std::vector<std::u16string>{u"GameServer for 0 client(s) ready. Waiting for connect..."});
  EXPECT_EQ(m_server->GetState(), 0x11u);
  kv::kvString reason;
  EXPECT_FALSE(m_server->AcceptConnection(u"local://game_v1", 99, reason));
  EXPECT_EQ(reason, u"Local client delayed");

  // Moves the real clock and leaves the step clock alone: the waiting time is measured on the real
  // one. The comparison is strict, so 25.0 s pass and 25.01 s do not.
  m_clock.real += 25.0;
  TickOnce();
  EXPECT_TRUE(mode->errors.empty()) << "25 s exactly are not more than 25 s";
  m_clock.real += 0.01;
  TickOnce();
  EXPECT_EQ(mode->errors, std::vector<kv::kvString>{u"$MSG_ERROR_CLIENTS_WAITING_TIMEOUT"});
  TickOnce();
  EXPECT_EQ(mode->errors.size(), 1u) << "reported once";
  m_server->Destroy();
  // A failed start must leave nothing behind, which is why the current server is checked for null
  // as well.
  EXPECT_EQ(StartServer(u"bare"), nullptr) << "a scenario without a server description";
  EXPECT_EQ(logic::GetCurrentGameServer(), nullptr);
}

// Commands queued before a client exists must survive the ticks in between, in their order, or a
// late joiner would miss the beginning.
TEST_F(GameServerSlots, AnUnboundSlotKeepsItsQueueUntilItIsBoundThenGetsItInOnePacket) {
  ASSERT_NE(StartServer(u"duel"), nullptr);
  m_server->QueueForAllClients(std::make_unique<protocol::AdjustClientTime>(5));
  m_server->QueueForAllClients(std::make_unique<protocol::AdjustClientTime>(6));
  // A flush with both slots unbound: it must neither drop the two commands nor fail.
  TickOnce();
  JoinBoth();
  // Counted after the join, because the answer to the join is traffic too. Two queued commands
  // then raise the count by one, which shows that a flush sends a queue as a single packet.
  const int32_t before = m_guest.packets;
  TickOnce();
  EXPECT_EQ(m_guest.packets, before + 1);
  EXPECT_EQ(Adjustments(m_guest.client), (Lines{"AdjustTime 5", "AdjustTime 6"}));
  EXPECT_EQ(Adjustments(m_host.client), (Lines{"AdjustTime 5", "AdjustTime 6"}));
  TickOnce();
  EXPECT_EQ(m_guest.packets, before + 1) << "an empty queue is not sent";
}

TEST_F(GameServerSlots, ALostSessionOfABoundSlotAbortsTheGameForEveryClient) {
  ASSERT_NE(StartServer(u"duel"), nullptr);
  ClientConnector stranger(m_queue, u"Stranger");
  // Opened before the others join, since the server accepts no more sessions once both slots are
  // bound.
  ASSERT_TRUE(stranger.Open(u"direct://game_v1")) << "accepted while waiting, never joined";
  JoinBoth();
  stranger.DisconnectAll(0, nullptr);
  TickOnce();
  EXPECT_TRUE(m_host.client.lines.empty()) << "a session that no slot holds changes nothing";

  m_guest.DisconnectAll(0, nullptr);
  // Process delivers the disconnect without a tick, so the abort is still in the host's queue and
  // can be looked at before it is sent.
  Process();
  EXPECT_EQ(m_server->m_clients.back().m_session, -1);
  ASSERT_EQ(m_server->m_clients.front().m_Cmds.Count(), 1u);
  // A cast to a reference throws if the queued command is of another class, so a wrong command
  // fails the test instead of being read as an abort.
  const auto& abort = dynamic_cast<const protocol::AbortGame&>(m_server->m_clients.front().m_Cmds.At(0));
  // Reason 1 goes with a lost session and the uid names who left; clients whose checksums differ
  // get reason 0.
  EXPECT_EQ(abort.m_reason, 1);
  EXPECT_EQ(abort.m_uid, u"guest");
  TickOnce();
  EXPECT_EQ(m_host.client.lines, Lines{"OnAbort 1"});
}

// A copy that quit: until its disconnect is delivered every send to it fails. That is expected and
// noted once, as a warning, not as an error at every flush; the host's client still gets its
// commands, and the disconnect then unbinds the slot as before.
TEST_F(GameServerSlots, ACopyThatQuitIsNotedOnceUntilItsDisconnectUnbindsTheSlot) {
  ASSERT_NE(StartServer(u"duel"), nullptr);
  JoinBoth();
  TickOnce();
  // Taken after one tick, so the three commands below are counted on top of whatever the host has
  // already received.
  const size_t before = Adjustments(m_host.client).size();
  m_guest.DisconnectAll(0, nullptr);  // its close has arrived; the disconnect waits in the queue
  ASSERT_NE(m_server->m_clients.back().m_session, -1);
  test::LogCapture log;
  for (int32_t i = 0; i < 3; ++i) {
    m_server->QueueForAllClients(std::make_unique<protocol::AdjustClientTime>(5 + i));
    // Tick alone, not TickOnce: TickOnce would also deliver the waiting disconnect and unbind the
    // slot after the first round, and there would be no repeated failure to test.
    m_server->Tick();
  }
  const std::vector<std::u16string> lines = log.Lines();
  ASSERT_EQ(lines.size(), 1u) << kv::kvString(log.Text()).ToUtf8();
  EXPECT_EQ(lines[0].rfind(u"GameServer::FlushClientQueues: client ", 0), 0u) << "a warning, no error";
  EXPECT_NE(lines[0].find(u" has left (session "), std::u16string::npos) << kv::kvString(lines[0]).ToUtf8();
  // Delivers the disconnect and the host's packets together, so the slot is unbound and the host's
  // three commands arrive at the same point.
  Process();
  EXPECT_EQ(Adjustments(m_host.client).size(), before + 3) << "the host's client still gets everything";
  EXPECT_EQ(m_server->m_clients.back().m_session, -1) << "the disconnect unbound the slot";
  TickOnce();
  EXPECT_EQ(log.Lines().size(), 1u) << "nothing more once the slot is unbound";
}

TEST_F(GameServerSlots, APacketThatDoesNotDecodeClosesItsSessionAndLosesTheSlot) {
  ASSERT_NE(StartServer(u"duel"), nullptr);
  JoinBoth();
  const uint8_t garbage[] = {1, 2, 3};
  test::LogCapture log;
  // Goes past the connector straight to the transport, because the connector would encode a proper
  // command.
  ASSERT_TRUE(hrxTransport::Instance()->Send(m_guest.session, garbage, sizeof garbage));
  Process();
  EXPECT_TRUE(m_guest.closed);
  EXPECT_EQ(m_server->m_clients.back().m_session, -1);
  TickOnce();
  // The server closed this session itself, yet the host sees the same abort as when a client
  // leaves of its own accord.
  EXPECT_EQ(m_host.client.lines, Lines{"OnAbort 1"});
  // One record for the refused packet: who sent it and why, not one per layer that saw it fail.
  size_t refusals = 0;
  for (const std::u16string& line : log.Lines()) {
    // Adds a bool, so a line that holds both words still counts as one record.
    refusals += line.find(u"decode") != std::u16string::npos || line.find(u"dropped") != std::u16string::npos;
  }
  EXPECT_EQ(refusals, 1u) << kv::kvString(log.Text()).ToUtf8();
  EXPECT_NE(log.Text().find(u"GameServer::ReceivePacket: session "), std::u16string::npos);
  EXPECT_NE(log.Text().find(u"sent a packet that does not decode ("), std::u16string::npos);
}

// Starts with both slots bound and the game time at 0. No step has been taken yet, so the first
// Step of a test is the one that sets the time base.
class GameServerSteps : public test::GameServerTest {
 protected:
  void SetUp() override {
    ASSERT_NE(StartServer(u"duel"), nullptr);
    JoinBoth();
  }
  // Every slot acknowledges and has loaded, then one tick.
  void Step() {
    // Needed before each tick that is meant to step, because a step clears the acknowledgements it
    // used.
    AllReady();
    TickOnce();
  }
};

// A step is at least 15 ms and at most 2000 ms long. The server sleeps what is missing from 15: 15
// - 0 = 15 for the first step and 15 - 5 = 10 for the second, which gives the game times 15 and
// 30.
TEST_F(GameServerSteps, TicksFiveMillisecondsApartSleepTheRestOfFifteenAndStallsStepTwoSecondsOnce) {
  Step();
  EXPECT_EQ(m_server->GetGameTime(), 15) << "the first step sets the time base, then sleeps 15";
  m_clock.Advance(5);
  Step();
  EXPECT_EQ(m_clock.sleeps, (std::vector<uint32_t>{15, 10}));
  EXPECT_EQ(m_server->GetGameTime(), 30);

  // A stall of 5000 ms is cut to 2000, so the time goes from 30 to 2030. Being longer than 15 ms
  // it needs no sleep, and the other 3000 ms must not turn up in the next step, which adds its own
  // 20 and no more.
  m_clock.Advance(5000);
  Step();
  EXPECT_EQ(m_server->GetGameTime(), 2030) << "one step of at most 2000 ms";
  EXPECT_EQ(m_clock.sleeps.size(), 2u);
  m_clock.Advance(20);
  Step();
  EXPECT_EQ(m_server->GetGameTime(), 2050) << "the rest of the stall was dropped";
  EXPECT_EQ(Adjustments(m_host.client), (Lines{"AdjustTime 15", "AdjustTime 30", "AdjustTime 2030", "AdjustTime 2050"}));
}

// Takes away one condition at a time and expects the time to stand still, then restores them all
// to show that the server had not stopped for another reason.
TEST_F(GameServerSteps, NoStepWithoutEveryAcknowledgementOrLoadOrWhileDisabled) {
  TweakGuard tweaks;
  Step();
  const int32_t time = m_server->GetGameTime();
  m_clock.Advance(100);
  TickOnce();
  EXPECT_EQ(m_server->GetGameTime(), time) << "acknowledgements were cleared by the last step";
  // Sets one slot's bit directly instead of sending a report, so exactly one of the two
  // acknowledgements is there.
  m_server->m_clients.front().m_State |= GameServer::kSlotAcknowledged;
  TickOnce();
  EXPECT_EQ(m_server->GetGameTime(), time) << "one slot has not acknowledged";
  // Assigns instead of adding with |=, which clears the loaded bit along with the rest.
  for (auto& slot : m_server->m_clients) slot.m_State = GameServer::kSlotAcknowledged;
  TickOnce();
  EXPECT_EQ(m_server->GetGameTime(), time) << "not loaded";
  dsp::GetGameTweakables().disable_gameserver_time_adjustment = true;
  Step();
  EXPECT_EQ(m_server->GetGameTime(), time);
  dsp::GetGameTweakables().disable_gameserver_time_adjustment = false;
  Step();
  // The refused ticks did not move the time base, so the 100 ms from above are still owed and
  // arrive in one step.
  EXPECT_EQ(m_server->GetGameTime(), time + 100);
}

TEST_F(GameServerSteps, AStepClockThatGoesBackNeverTakesGameTimeBack) {
  Step();
  m_clock.Advance(500);
  Step();
  const int32_t time = m_server->GetGameTime();
  // Taken at face value this would be an elapsed time of minus 10 s: a step backwards, or a sleep
  // of more than ten seconds. It counts as a fresh start instead, with a step of 15 ms.
  m_clock.step -= 10.0;
  Step();
  EXPECT_EQ(m_server->GetGameTime(), time + 15) << "a new time base and the shortest step";
  EXPECT_EQ(m_clock.sleeps.back(), 15u) << "the sleep is at most 15 ms";
}

// A held server (a loaded battle whose loading screen still shows) lets the step clock run
// without taking a step, still sends what it queued, and once let go starts a new time base: the
// battle goes on from the held time instead of catching up the seconds it was held.
TEST_F(GameServerSteps, AHeldServerTakesNoStepUntilItsEventIsSetAndThenCatchesNothingUp) {
  Step();
  const int32_t held = m_server->GetGameTime();
  platform::EventHandle shown = platform::CreateNamedEvent(u"Local\\GameServerTest_Shown");
  // The first Step above came before the hold, so the server already has a time base that would
  // become stale while it is held.
  m_server->HoldStepsUntil(shown);
  m_host.client.lines.clear();
  // Each round is fully ready and the step clock moves 1500 ms, so the hold is the one thing that
  // keeps the server from stepping.
  for (int i = 0; i < 3; ++i) {
    m_clock.Advance(1500);
    Step();
  }
  EXPECT_EQ(m_server->GetGameTime(), held) << "4.5 s of the step clock, no step";
  EXPECT_TRUE(Adjustments(m_host.client).empty());
  // Queued by hand, since a held server sends no time adjustments of its own; this shows that the
  // flush does not depend on a step.
  m_server->QueueForAllClients(std::make_unique<protocol::AdjustClientTime>(held));
  Step();
  EXPECT_EQ(Adjustments(m_host.client), (Lines{"AdjustTime " + std::to_string(held)})) << "the queues still go out";
  EXPECT_TRUE(m_server->IsHoldingSteps());

  shown->Set();
  // Makes 1500 ms more pass between the event and the tick. The tick that finds the event set both
  // ends the hold and steps, and neither these nor the earlier seconds may enter that step.
  m_clock.Advance(1500);
  Step();
  EXPECT_FALSE(m_server->IsHoldingSteps());
  EXPECT_EQ(m_server->GetGameTime(), held + 15) << "a new time base: the shortest step, not the held seconds";
  m_clock.Advance(40);
  Step();
  EXPECT_EQ(m_server->GetGameTime(), held + 55) << "then the step clock as before";
}

// A hold whose event never comes (no loading screen took it, or it is never hidden) ends once the
// real clock has run past the limit, whatever the step clock did (a display that stands stops it
// too): one warning, and the battle goes on from the held time as after a set event.
TEST_F(GameServerSteps, AHoldWhoseEventNeverComesEndsAfterTheRealClocksLimitWithOneWarning) {
  Step();
  const int32_t held = m_server->GetGameTime();
  platform::EventHandle never = platform::CreateNamedEvent(u"Local\\GameServerTest_Never");
  m_server->HoldStepsUntil(never);
  test::LogCapture log;
  // Counts the lines captured so far whenever it is called, so the same lambda serves for none
  // before the limit and one after it.
  const auto warnings = [&log] {
    int32_t count = 0;
    for (const std::u16string& line : log.Lines()) count += line.rfind(u"GameServer::Tick: the steps were held", 0) == 0;
    return count;
  };
  // Adds up to 9.9 s on the real clock while the step clock stands still, as the hold has to be
  // timed without it.
  for (const double real : {4.0, 4.0, 1.9}) {
    m_clock.real += real;
    Step();
  }
  EXPECT_TRUE(m_server->IsHoldingSteps()) << "9.9 s of the real clock are within the limit";
  EXPECT_EQ(m_server->GetGameTime(), held);
  EXPECT_EQ(warnings(), 0);
  // Adding the whole limit to the 9.9 s already passed goes beyond it, whatever the constant is.
  m_clock.real += GameServer::kStepHoldLimitSeconds;
  // Gives the step clock something to catch up: a kept time base would show as a step of 1500 ms
  // instead of 15.
  m_clock.step += 1.5;
  Step();
  EXPECT_FALSE(m_server->IsHoldingSteps());
  // The event is still unset, so the limit alone ended the hold.
  EXPECT_FALSE(never->IsSet());
  EXPECT_EQ(m_server->GetGameTime(), held + 15) << "a new time base: the shortest step, not the held seconds";
  m_clock.Advance(40);
  Step();
  EXPECT_EQ(m_server->GetGameTime(), held + 55);
  EXPECT_EQ(warnings(), 1);
}

// Takes both clients from "client_ready" through phases 1 to 3 by real messages, where the other
// step tests use AllReady.
TEST_F(GameServerSteps, PhasesAdvanceByOneMillisecondAndStartTheCombatOnceEveryClientIsReady) {
  for (ClientConnector* client : {&m_host, &m_guest}) {
    const uint32_t id = client == &m_host ? 0 : 1;
    kv::kvDataStorage ready;
    ready.Set(u"_cmd", u"client_ready");
    ready.SetInt(u"client_id", static_cast<int32_t>(id));
    // Has to come before the phase reports: a phase 1 that arrives ahead of "client_ready" is
    // refused.
    client->Send(std::make_unique<protocol::ServerHandshake>(ready));
    std::vector<std::unique_ptr<logic::cmd::Command<protocol::ServerParam>>> commands;
    commands.push_back(std::make_unique<protocol::ClientStateUpdated>(1, id));
    // Phases 1 and 2 travel in one container and rely on being handled in the order they were
    // added.
    commands.push_back(std::make_unique<protocol::ClientStateUpdated>(2, id));
    client->SendAll(std::move(commands));
  }
  TickOnce();
  EXPECT_EQ(Adjustments(m_host.client), Lines{"AdjustTime 1"});
  // One client in phase 3 is not enough. The guest's lines are checked rather than the host's, to
  // show that nothing went out to the other side either.
  m_host.Send(std::make_unique<protocol::ClientStateUpdated>(3, 0));
  TickOnce();
  EXPECT_EQ(m_guest.client.lines, (Lines{"AdjustTime 1"})) << "not every client is ready";
  m_guest.Send(std::make_unique<protocol::ClientStateUpdated>(3, 1));
  TickOnce();
  EXPECT_EQ(m_guest.client.lines, (Lines{"AdjustTime 1", "SetState 4"}));
  // The mask 0x1C0 covers the bits 0x100, 0x80 and 0x40. The value 0x140 means that 0x100 and 0x40
  // are set and 0x80 has been cleared.
  EXPECT_EQ(m_server->m_clients.back().m_State & 0x1C0u, 0x140u) << "started and ready, no longer loaded";
}

TEST_F(GameServerSteps, APhaseReportOnlyCountsAsItsSlotsNextOneAndOnlyOnce) {
  // The guest reports its phases in turn and out of it; each row: the report, whether it counts.
  struct Row {
    uint32_t phase;
    bool counts;
  };
  // The rows build on each other, so their order matters. Counting reports are 1, 2 and 3, once
  // each: the second 1 is a repeat, the 3 right after it leaves out phase 2, and 4 and 5 are no
  // reports a client may make.
  const Row rows[] = {{1, false} /* before "client_ready" */, {0, false}, {2, false}, {1, true}, {1, false},
                      {3, false}, {2, true},  {2, false},  {3, true},  {3, false}, {4, false}, {5, false}};
  kv::kvDataStorage ready;
  ready.Set(u"_cmd", u"client_ready");
  ready.SetInt(u"client_id", 1);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.phase);
    // True for a single row, the first phase 1 that counts, so "client_ready" is sent just once
    // and right before it.
    if (row.phase == 1 && row.counts) {
      m_guest.Send(std::make_unique<protocol::ServerHandshake>(ready));
      Process();
    }
    // Read after "client_ready" has been handled, because that message changes the state too and
    // would otherwise be taken for the effect of the report.
    const uint32_t before = m_server->m_clients.back().m_State;
    test::LogCapture refusals(201);
    m_guest.Send(std::make_unique<protocol::ClientStateUpdated>(row.phase, 1));
    Process();
    EXPECT_FALSE(m_guest.closed);
    // Compares the whole state, so a refused report may not touch any bit of the slot, not just
    // the one for its phase.
    EXPECT_EQ(m_server->m_clients.back().m_State != before, row.counts);
    EXPECT_EQ(refusals.Lines().size(), row.counts ? 0u : 1u);
  }
  test::LogCapture refusals(201);
  m_guest.Send(std::make_unique<protocol::ServerHandshake>(ready));
  Process();
  ASSERT_FALSE(m_guest.answers.empty());
  EXPECT_EQ(m_guest.answers.back().Get(u"_responce"), u"Client already ready");
  // Of the mask 0x1E0 the bits 0x100, 0x40 and 0x20 remain set, which is the progress made above;
  // starting over would have cleared some of them.
  EXPECT_EQ(m_server->m_clients.back().m_State & 0x1E0u, 0x160u) << "a late ready resets nothing";
  EXPECT_EQ(refusals.Lines().size(), 1u);
}

// The skip of 5000 ms is split as 1900 + 1900 + 1200. A new chunk waits for two things: the local
// client has to have simulated the one before, and the step clock has to have reached its end. The
// ticks below withhold first the one and then the other.
TEST_F(GameServerSteps, AFiveSecondSkipRunsInGatedChunksOf1900And1900And1200) {
  logic::GameClient local;
  // The queue is shared by the whole process, so graphics left by another test would spoil the
  // count of three.
  dsp::CmdQueue::getInstance()->Clear();
  Step();
  const int32_t start = m_server->GetGameTime();
  m_host.Send(std::make_unique<protocol::SkipMOB>(start + 5000));
  Process();
  // The first chunk starts at this clock value, from which the end times of the graphics are
  // worked out further down.
  const double skipStartClock = m_clock.step;
  std::vector<int32_t> steps;
  int32_t last = start;
  auto tick = [&] {
    Step();
    // Records just the ticks that moved the game time, so a tick stopped by a gate leaves the list
    // as it was.
    if (m_server->GetGameTime() != last) steps.push_back(m_server->GetGameTime() - last);
    last = m_server->GetGameTime();
  };
  tick();
  tick();
  // Past the 1.9 s deadline, so the clock gate is open and the missing simulation alone holds the
  // second chunk back.
  m_clock.Advance(1901);
  tick();
  EXPECT_EQ(steps, (std::vector<int32_t>{1900})) << "the local client has not simulated the chunk";
  local.SetSimulatedTime(1900);
  tick();
  // The reverse case: the client reports its chunk as done, but 1000 of 1900 ms have passed. The
  // 900 ms added below complete them.
  m_clock.Advance(1000);
  local.SetSimulatedTime(3800);
  tick();
  EXPECT_EQ(steps, (std::vector<int32_t>{1900, 1900})) << "the step clock has not reached the deadline";
  m_clock.Advance(900);
  tick();
  m_clock.Advance(1200);
  local.SetSimulatedTime(5000);
  tick();
  // The final 15 is an ordinary step: after the last chunk the server starts a new time base and
  // does not count the skipped time again.
  EXPECT_EQ(steps, (std::vector<int32_t>{1900, 1900, 1200, 15}));
  EXPECT_EQ(dsp::CmdQueue::getInstance()->GetCount(), 3u) << "one skip graphic per chunk";
  // Each chunk's end on the step clock: the first chunk's clock plus 1.9 s, then 1.9 s and
  // 1.2 s more; every one a fast-forward step.
  uint32_t count = 0;
  std::vector<float> ends;
  // TakeAll hands over a linked list that this loop has to free, so the next pointer is read
  // before the command is deleted.
  for (dsp::CmdBase* command = dsp::CmdQueue::getInstance()->TakeAll(count); command != nullptr;) {
    dsp::CmdBase* next = command->m_pNext;
    auto* graphic = dynamic_cast<dsp::cmd::MOBSkipGraphic*>(command);
    EXPECT_NE(graphic, nullptr);
    // A command of another class is reported but still deleted, and the walk goes on to free the
    // rest.
    if (graphic != nullptr) {
      EXPECT_TRUE(graphic->m_bFastForward);
      ends.push_back(graphic->m_fEndTime);
    }
    delete command;
    command = next;
  }
  // Fatal, because the lines below index the list.
  ASSERT_EQ(ends.size(), 3u);
  EXPECT_NEAR(ends[0], static_cast<float>(skipStartClock + 1.9), 1e-3);
  EXPECT_NEAR(ends[1] - ends[0], 1.9f, 1e-3);
  EXPECT_NEAR(ends[2] - ends[1], 1.2f, 1e-3);

  m_host.Send(std::make_unique<protocol::SkipMOB>(m_server->GetGameTime()));
  // The smallest value is an edge case of its own: subtracting the game time from it does not fit
  // into 32 bits.
  m_host.Send(std::make_unique<protocol::SkipMOB>(INT32_MIN));
  Process();
  m_clock.Advance(20);
  tick();
  EXPECT_EQ(steps.back(), 20) << "a target not after the game time is ignored";
}

// The order of the answers matters: the host's arrives first and completes nothing, the guest's
// completes the round, and so the abort carries the guest's uid even though neither value is known
// to be the right one.
TEST_F(GameServerSteps, DifferentChecksumsAbortWithTheSecondAnswerersUidAndStopTheChecks) {
  test::LogCapture log;
  m_host.Send(std::make_unique<protocol::ClientCRCCalculated>(0, 0x1234));
  m_guest.Send(std::make_unique<protocol::ClientCRCCalculated>(1, 0x1235));
  Process();
  EXPECT_EQ(log.Lines(), std::vector<std::u16string>{u"ERROR: GameServer::CheckCRCResults: checksum round 1 at 0 ms: "
                                                      u"the clients disagree (client 0 00001234, client 1 00001235)"});
  // Process without a tick leaves the queue unsent. Its single entry is the abort, so no further
  // checksum was scheduled beside it.
  ASSERT_EQ(m_server->m_clients.front().m_Cmds.Count(), 1u) << "no new check";
  const auto& abort = dynamic_cast<const protocol::AbortGame&>(m_server->m_clients.front().m_Cmds.At(0));
  EXPECT_EQ(abort.m_reason, 0);
  EXPECT_EQ(abort.m_uid, u"guest");
  TickOnce();
  EXPECT_EQ(m_host.client.lines, Lines{"OnAbort 0"});
}

TEST_F(GameServerSteps, EqualChecksumsScheduleTheNextCheckAtLeastOneMillisecondAhead) {
  TweakGuard tweaks;
  struct Case {
    int interval;
    const char* next;
  };
  // Both cases run on the same server, so the second is round 2 and its record carries the 20000
  // ms scheduled by the first. The interval 0 is raised to 1, as a check due at the current time
  // would not lie ahead.
  const struct {
    int interval;
    const char* next;
    const char16_t* logged;
  } cases[] = {{20000, "ScheduleCRC 20000 3", u"GameServer: checksum round 1 at 0 ms: 2 clients agree"},
               {0, "ScheduleCRC 1 3", u"GameServer: checksum round 2 at 20000 ms: 2 clients agree"}};
  for (const auto& c : cases) {
    // Set before the answers are sent, because the next check is scheduled when the round
    // completes.
    dsp::GetGameTweakables().MP_CALCULATE_CRC_TIME = c.interval;
    m_host.client.lines.clear();
    test::LogCapture log;
    m_host.Send(std::make_unique<protocol::ClientCRCCalculated>(0, 77));
    m_guest.Send(std::make_unique<protocol::ClientCRCCalculated>(1, 77));
    TickOnce();
    EXPECT_EQ(m_host.client.lines, Lines{c.next});
    EXPECT_EQ(log.Lines(), std::vector<std::u16string>{c.logged});
    // The bits have to be cleared on agreement, or the next round would look answered before a
    // client had sent its value.
    for (const auto& slot : m_server->m_clients) EXPECT_EQ(slot.m_State & GameServer::kSlotChecksum, 0u);
  }
}

TEST_F(GameServerSteps, TheFirstStepAsksForAChecksumOnlyInAModeWithChecksumsAndAboveDumpLevelZero) {
  TweakGuard tweaks;
  struct Case {
    uint32_t features;
    int dump;
    int interval;
    Lines expected;
  };
  // Differ from the first row in one value each: the interval 0 becomes 1 as in later rounds, dump
  // level 0 turns the request off, and so does a mode with the features 0x2532.
  const Case cases[] = {{0x1DA85, 1, 20000, {"ScheduleCRC 20000 3"}},
                        {0x1DA85, 1, 0, {"ScheduleCRC 1 3"}},
                        {0x1DA85, 0, 20000, {}},
                        {0x2532, 1, 20000, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.features + c.dump);
    // Made before the new server, so that the mode with this row's features is there when the
    // server takes its first step.
    auto* mode = new TestMode(m_root, c.features);
    dsp::GetGameTweakables().dump_on_crc_fail = c.dump;
    dsp::GetGameTweakables().MP_CALCULATE_CRC_TIME = c.interval;
    // The request belongs to a server's first step, so each row needs a server of its own in place
    // of the one from SetUp or from the row before.
    m_server->Destroy();
    m_host.DisconnectAll(0, nullptr);
    m_guest.DisconnectAll(0, nullptr);
    Process();
    m_host.client.lines.clear();
    ASSERT_NE(StartServer(u"duel"), nullptr);
    JoinBoth();
    Step();
    // The step also sends its AdjustTime line, so the checksum lines are picked out before
    // comparing.
    Lines checks;
    for (const std::string& line : m_host.client.lines)
      if (line.rfind("ScheduleCRC", 0) == 0) checks.push_back(line);
    EXPECT_EQ(checks, c.expected);
    // Removes this row's mode before the next row makes one with other features.
    mode->Destroy();
  }
}

TEST_F(GameServerSteps, PauseKindsThreeAndFivePassOnlyInModesThatRelayEveryKind) {
  struct Case {
    uint32_t features;
    bool localClient;
    uint32_t kind;
    bool relayed;
  };
  // Kinds 3 and 5 depend on the mode's features while kind 2 passes with both values. The last row
  // repeats the first without a local client and is refused, so the features alone are not enough.
  const Case cases[] = {{0x2532, true, 3, true},   {0x2532, true, 5, true},   {0x2532, true, 2, true},
                        {0x1DA85, true, 3, false}, {0x1DA85, true, 5, false}, {0x1DA85, true, 2, true},
                        {0x2532, false, 3, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.features) + " kind " + std::to_string(c.kind));
    auto* mode = new TestMode(m_root, c.features);
    // Existing is all this client has to do; it lives until the end of the row, beyond the Process
    // that handles the request.
    std::unique_ptr<logic::GameClient> local = c.localClient ? std::make_unique<logic::GameClient>() : nullptr;
    // No tick runs in this loop, so a pause relayed by the previous row would still be in the
    // queue.
    m_server->m_clients.front().m_Cmds.Clear();
    m_guest.Send(std::make_unique<protocol::GamePauseRequest>(c.kind, true));
    Process();
    ASSERT_EQ(m_server->m_clients.front().m_Cmds.Count(), c.relayed ? 1u : 0u);
    if (c.relayed) {
      const auto& pause = dynamic_cast<const protocol::DoGamePause&>(m_server->m_clients.front().m_Cmds.At(0));
      EXPECT_EQ(pause.m_kind, c.kind);
      EXPECT_TRUE(pause.m_value);
      EXPECT_EQ(pause.m_requester, 1) << "the guest's slot asked";
      EXPECT_EQ(pause.m_extra, 0);
    }
    mode->Destroy();
  }
}

// The server reads a replay ahead in windows. The records at 4000 and 4001 lie on the two sides of
// a window border: windows that overlap would queue one of them twice, and windows with a gap
// would lose one.
TEST_F(GameServerSteps, ReplayWindowsMeetWithoutOverlapSoARecordAtAWindowEndPlaysOnce) {
  namespace fs = std::filesystem;
  const fs::path previous = fs::current_path();
  // The clock count keeps the directory name distinct from that of an earlier run.
  const fs::path home = fs::path(testing::TempDir()) / ("fieldrun_server_replay_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
  fs::create_directories(home / "replay");
  fs::current_path(home);
  {
    logic::ReplayManager replay;
    // The server finds the replay through this instance and not through a parameter, so it has to
    // be set before the first PlayReplayCommands and taken back before the manager goes out of
    // scope.
    replay.SetInstance(&replay);
    ASSERT_TRUE(replay.StartRecording());
    // The payload is derived from the time stamp, which ties a block to its record: 4000 % 251 is
    // 235 and 4001 % 251 is 236, so blocks swapped between neighbours would be noticed.
    for (int32_t time : {0, 4000, 4001, 5000, 9001})
      ASSERT_TRUE(replay.AppendRecord(logic::ReplayManager::kChannelOrders, time, {static_cast<uint8_t>(time % 251), 7}));
    replay.Clear();
    m_server->PlayReplayCommands();
    EXPECT_EQ(m_server->m_clients.front().m_Cmds.Count(), 0u) << "nothing plays back";
    ASSERT_TRUE(replay.LoadByName(u"last_replay"));

    std::vector<int32_t> stamps;
    // The game time is set by hand instead of by steps. The repeated 0 asks again for a window
    // that has been read already and must add nothing.
    for (int32_t gameTime : {0, 0, 2001, 6002}) {
      m_server->m_gameInfo.m_Time = gameTime;
      m_server->PlayReplayCommands();
    }
    const auto& queue = m_server->m_clients.front().m_Cmds;
    for (size_t i = 0; i < queue.Count(); ++i) {
      const auto& order = dynamic_cast<const protocol::GameControl&>(queue.At(i));
      EXPECT_EQ(order.m_kind, 0);
      EXPECT_EQ(order.m_block, (std::vector<uint8_t>{static_cast<uint8_t>(order.m_time % 251), 7}));
      stamps.push_back(order.m_time);
    }
    EXPECT_EQ(stamps, (std::vector<int32_t>{0, 4000, 4001, 5000, 9001}));
    // 12003 is 3 * 4001, which matches three windows (0 to 4000, 4001 to 8001, 8002 to 12002) over
    // the four calls.
    EXPECT_EQ(m_server->GetReplayPosition(), 12003);
    replay.Clear();
    replay.SetInstance(nullptr);
  }
  // Leave the directory before deleting it, since Windows does not remove the current directory of
  // a running process.
  fs::current_path(previous);
  fs::remove_all(home);
}

// Saves a running server, destroys it and loads the save into an empty one. Game time, scenario,
// slots and queued commands come back; the connections do not.
TEST_F(GameServerSteps, ASavedServerLoadsRestoredAndAdmitsOnlyTheLocalClientIntoTheFirstSlot) {
  Step();
  // Queued after the tick, so it is still unsent when the server is saved and shows that the
  // queues are part of the save.
  m_server->QueueForAllClients(std::make_unique<protocol::AdjustClientTime>(77));
  ArchiveHolder holder;
  kv::Archive& ar = *holder.CreateBinary();
  kv::kvMemStream saved;
  ASSERT_TRUE(kv::SaveRoot(ar, saved, *m_server));
  const int32_t time = m_server->GetGameTime();
  const int32_t scenario = m_server->GetScenarioNodeId();
  m_server->Destroy();
  m_host.DisconnectAll(0, nullptr);
  m_guest.DisconnectAll(0, nullptr);
  Process();

  // A server without a scenario starts in state 0 and waits for nobody; its slots come from the
  // save.
  m_server = new GameServer(m_root, GameServer::kNoScenario);
  ASSERT_TRUE(m_server->Start());
  EXPECT_EQ(m_server->GetState(), 0u);
  std::vector<uint8_t> bytes = saved.ToBytes();
  kv::kvMemStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
  ASSERT_TRUE(kv::LoadRoot(ar, in, *m_server));
  // 0x21 is 0x20 with 0x01. The waiting bit 0x10 is not set, yet the local client can still
  // connect below.
  EXPECT_EQ(m_server->GetState(), 0x21u);
  EXPECT_EQ(m_server->GetGameTime(), time);
  EXPECT_EQ(m_server->GetScenarioNodeId(), scenario);
  ASSERT_EQ(m_server->m_clients.size(), 2u);
  EXPECT_EQ(m_server->m_clients.back().m_ClientID, 1);
  // Combatants 2 and 3, the guest's own and the computer's, belong to this slot.
  EXPECT_EQ(m_server->m_clients.back().m_Combataints.size(), 2u);
  EXPECT_EQ(m_server->m_clients.front().m_Cmds.Count(), 1u);
  EXPECT_EQ(m_server->m_clients.front().m_session, -1);

  m_host.client.lines.clear();
  test::LogCapture log(201);
  // The guest's slot exists in the loaded server, but a remote client is refused all the same and
  // the refusal is logged.
  EXPECT_FALSE(m_guest.Open(u"direct://game_v1")) << "saves are single-player";
  EXPECT_FALSE(log.Lines().empty());
  ASSERT_TRUE(m_host.Open(u"local://game_v1"));
  // No join is sent here, unlike with a fresh server: the connection itself binds the first slot.
  EXPECT_NE(m_server->m_clients.front().m_session, -1) << "bound on connection";
  ClientConnector second(m_queue, u"Second");
  EXPECT_FALSE(second.Open(u"local://game_v1")) << "the first slot is taken";
  AllReady();
  const int32_t before = m_server->GetGameTime();
  // These 40 ms would show up in the game time if the first step after the load counted them.
  m_clock.Advance(40);
  TickOnce();
  // A new time base, no jump: the first step after the load is one of 0 ms, which tells the
  // client the saved game time again, whatever became of the acknowledgement before the save.
  EXPECT_EQ(m_server->GetGameTime(), before);
  // The saved command goes out ahead of the new time message, so the client receives its commands
  // in the order they were queued across the save.
  EXPECT_EQ(Adjustments(m_host.client), (Lines{"AdjustTime 77", "AdjustTime " + std::to_string(before)}));
}

}  // namespace
