// A modified guest client in a lock-step battle: what it sends over its real session that the
// rules refuse (unpaid companies, a victory, phase reports out of turn, a second "client_ready")
// changes neither battle, both clients go on computing the same one, and ids asked for stay
// within the combat state's bound on every client. A pause names the slot that asked for it. A
// server packet that does not decode ends the client's battle as a lost server does.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/Transport/hrxTransport.h"
#include "logic/Combat/CombatState.h"
#include "logic/Lockstep/CommandContainer.h"
#include "logic/Lockstep/ControlCommands.h"
#include "logic/Lockstep/GamePauseRequest.h"
#include "logic/Lockstep/HandshakeCommands.h"
#include "logic/Lockstep/ProtocolPacket.h"
#include "logic/Lockstep/StateCommands.h"
#include "logic/Orders/CompanyCreation.h"
#include "logic/Orders/DeferredCommands.h"
#include "logic/Orders/Shape.h"
#include "logic/Orders/WinLoseCmd.h"
#include "logic/Scenario/ScEvent.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "tests/Support/LogCapture.h"
#include "tests/logic/Game/TwoClientBattle.h"

namespace {

namespace protocol = logic::cmd::protocol;
using logic::cmd::control::ControlBase;
using test::RecordedClient;
using ServerCommand = std::unique_ptr<logic::cmd::Command<protocol::ServerParam>>;

// Builds an order for a company at a fixed spot with the id the caller asks for. The combatant is
// a parameter too, so a test can send it in the name of either side.
std::unique_ptr<logic::cmd::control::CreateCompany> Creation(int32_t combatant, int32_t companyID) {
  auto command = std::make_unique<logic::cmd::control::CreateCompany>();
  command->m_combatantID = combatant;
  command->m_companyID = companyID;
  command->m_nFlags = logic::cmd::control::CreateCompany::kPlaceExactly | logic::cmd::control::CreateCompany::kNoDisplay;
  command->m_pShape = std::make_unique<logic::Shape>();
  command->m_pShape->setPosition(50.0f, 50.0f, 0.0f);
  return command;
}

// Wraps a control command as the request a client sends to the server. The encoding is checked
// with EXPECT because ASSERT returns without a value and cannot be used in a function that returns
// one.
ServerCommand Request(std::unique_ptr<ControlBase> command) {
  std::vector<uint8_t> block;
  EXPECT_TRUE(protocol::EncodeControl(command, protocol::kControlSimpleArchive, block));
  return std::make_unique<protocol::GameControlRequest>(std::move(block));
}

class HostilePeer : public test::TwoClientBattleTest {
 protected:
  void SetUp() override {
    TwoClientBattleTest::SetUp();
    // Set before any battle starts, so the whole battle runs with this checksum interval and a few
    // turns are enough to gather the rounds that ExpectTheSameBattle waits for.
    dsp::GetGameTweakables().MP_CALCULATE_CRC_TIME = 400;
  }
  // Sends the command over the guest's own session, as a modified client would: in a container,
  // or (handshake requests) on its own.
  void SendFromGuest(ServerCommand command, bool alone = false) {
    // The container takes over the command and is then moved into the same variable, so the
    // encoding below is one path for both forms.
    if (!alone) {
      auto container = std::make_unique<protocol::ServerCmdContainer>();
      container->Add(std::move(command));
      command = std::move(container);
    }
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(protocol::EncodeCommand(command, bytes));
    // The bytes go straight to the transport and not through the guest client's own queue, so the
    // client's own code gets no chance to hold back or change what is sent.
    ASSERT_TRUE(hrxTransport::Instance()->Send(m_guest->GetEndpoint(), bytes.data(), static_cast<uint32_t>(bytes.size())));
  }
  // Plays until both clients have `rounds` more checksum reports; each round the same on both.
  void ExpectTheSameBattle(size_t rounds) {
    // Counted from the client that is ahead: with 3 reports on the host, 2 on the guest and one
    // round asked for, both must reach 4.
    const size_t wanted = std::max(m_host->reports.size(), m_guest->reports.size()) + rounds;
    // The limit of 200 turns makes a battle that no longer reports fail at the check below and not
    // loop for ever.
    for (int32_t i = 0; i < 200 && (m_host->reports.size() < wanted || m_guest->reports.size() < wanted); ++i) Turn();
    const size_t common = std::min(m_host->reports.size(), m_guest->reports.size());
    ASSERT_GE(common, wanted);
    // Compares from the very first report and not just the new ones, so a difference that arose
    // earlier is found as well.
    for (size_t i = 0; i < common; ++i) {
      EXPECT_EQ(m_host->reports[i].time, m_guest->reports[i].time) << i;
      EXPECT_EQ(m_host->reports[i].crc, m_guest->reports[i].crc) << i;
    }
  }
};

// Each forged request goes into the same running battle, so a row also shows that the refusals
// before it did no damage. The checksum comparison at the start proves that the two were in step
// to begin with.
TEST_F(HostilePeer, WhatTheRulesRefuseChangesNeitherBattleAndBothComputeTheSameOne) {
  ASSERT_TRUE(StartBattle());
  ASSERT_TRUE(RunUntilBothPlay(300));
  ExpectTheSameBattle(1);
  struct Row {
    const char* what;
    // A function and not a finished command, because a command has a single owner and cannot be
    // copied out of the table. It is built when its row is sent.
    std::function<ServerCommand()> make;
    bool alone;
  };
  const Row rows[] = {
      {"an unpaid company for its own combatant", [] { return Request(Creation(1, -1)); }, false},
      {"companies of a scripted scene", [] {
         auto scene = std::make_unique<logic::cmd::control::CreateCompaniesFromFL>();
         scene->m_combatantID = 1;
         scene->m_pShape = std::make_unique<logic::Shape>();
         scene->m_flUnits = {1, 2};
         return Request(std::move(scene));
       }, false},
      {"the delayed hand-over of a scripted scene for its own combatant", [] {
         auto delayed = std::make_unique<logic::cmd::control::DelayedCreateCompaniesFromFL>();
         delayed->m_pCmd = std::make_unique<logic::cmd::control::CreateCompaniesFromFL>();
         delayed->m_pCmd->m_combatantID = 1;
         // An id close to the largest 32-bit value, far above the bound on requested ids. The
         // refusal has to keep it away from the company table altogether.
         delayed->m_pCmd->m_companyID = 2147483000;
         delayed->m_pCmd->m_pShape = std::make_unique<logic::Shape>();
         delayed->m_pCmd->m_flUnits = {-10};
         delayed->m_TimeGoToLogic = 0;
         return Request(std::move(delayed));
       }, false},
      {"its own victory for the statistics", [] {
         auto victory = std::make_unique<logic::cmd::control::WinLoseCmd>();
         victory->m_combatantID = 1;
         victory->m_isVictory = true;
         victory->m_isStatistic = true;
         return Request(std::move(victory));
       }, false},
      {"a second phase 3", [] { return std::make_unique<protocol::ClientStateUpdated>(3, 1); }, false},
      {"\"client_ready\" mid-game", [] {
         kv::kvDataStorage ready;
         ready.Set(u"_cmd", u"client_ready");
         ready.SetInt(u"client_id", 1);
         return ServerCommand(std::make_unique<protocol::ServerHandshake>(ready));
       }, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const int32_t companies = BattleOf(*m_host).m_companies.Count();
    const int32_t time = BattleOf(*m_host).GetTime();
    // Opened just before sending, so the single record demanded below can only come from this row.
    test::LogCapture refusals(201);
    SendFromGuest(row.make(), row.alone);
    // Gives the request time to reach the server and anything it might let through time to reach
    // both clients. Checking at once would pass even if the request were about to take effect.
    for (int32_t i = 0; i < 5; ++i) Turn();
    ASSERT_EQ(refusals.Lines().size(), 1u) << "refused with one record";
    // Its own side's outcome, which its copy's mission script declares, is refused as expected
    // (a message); everything else is an error.
    const bool expected = std::string_view(row.what) == "its own victory for the statistics";
    // Searching at position 0 only makes this a test of how the record begins; the rest of the
    // text may vary.
    EXPECT_EQ(refusals.Lines()[0].rfind(expected ? u"GameServer::BroadcastControl: client 1 declared its own side's outcome"
                                                 : u"ERROR: GameServer::",
                                        0),
              0u)
        << kv::kvString(refusals.Lines()[0]).ToUtf8();
    for (RecordedClient* client : {m_host, m_guest}) {
      // Both clients are held against the count taken from the host, since two battles in step
      // must own the same number of companies.
      EXPECT_EQ(BattleOf(*client).m_companies.Count(), companies) << client->GetClientID();
      EXPECT_FALSE(BattleOf(*client).m_isEndGame) << client->GetClientID();
      EXPECT_EQ(client->GetPhase(), logic::ClientPhase::Running) << client->GetClientID();
    }
    EXPECT_GT(BattleOf(*m_host).GetTime(), time) << "the clock runs on";
    EXPECT_TRUE(m_game->errors.empty());
  }
  // Counts and phases would miss a small difference in state, so after all the rows two more
  // checksum rounds have to agree.
  ExpectTheSameBattle(2);
}

// The host may create companies, so these orders are carried out. What is tested is the id they
// end up with: 2000000000 is replaced by the next free one, while the bound minus one is still
// granted as asked.
TEST_F(HostilePeer, ACompanyIdAskedForBeyondTheBoundTakesTheNextFreeIdOnEveryClient) {
  ASSERT_TRUE(StartBattle());
  ASSERT_TRUE(RunUntilBothPlay(300));
  // Read before the orders are sent, because carrying them out moves it on.
  const int32_t next = BattleOf(*m_host).m_nextCompanyID;
  m_host->SendControl(Creation(0, 2000000000));
  m_host->SendControl(Creation(0, logic::CombatState::kRequestedIDBound - 1));
  for (int32_t i = 0; i < 5; ++i) Turn();
  for (RecordedClient* client : {m_host, m_guest}) {
    const logic::CombatState& battle = BattleOf(*client);
    EXPECT_NE(battle.GetCompany(next), nullptr) << client->GetClientID();
    EXPECT_NE(battle.GetCompany(logic::CombatState::kRequestedIDBound - 1), nullptr) << "an id below the bound";
    // Without the replacement, an id of two thousand million could make the table grow to match
    // it. The capacity is checked on both clients because each one carries out the orders for
    // itself.
    EXPECT_LE(battle.m_companies.Capacity(), logic::CombatState::kRequestedIDBound) << "the table stays bounded";
  }
}

TEST_F(HostilePeer, APauseNamesTheSlotThatAskedSoOnlyItsBattleHearsOfItsLimit) {
  ASSERT_TRUE(StartBattle());
  ASSERT_TRUE(RunUntilBothPlay(300));
  // This one goes through the guest's own queue, as an ordinary client sends it, and names slot 1
  // as the one asking.
  m_guest->QueueOutgoing(std::make_unique<protocol::GamePauseRequest>(1, true));
  for (int32_t i = 0; i < 3; ++i) Turn();
  // Gives the event's text only if the tracker holds exactly one event and it is of type 11. No
  // event, a second one or another type all give "none", so the checks below also prove that
  // nothing else was reported.
  auto eventOf = [](RecordedClient& client) {
    logic::ScEventCursor cursor;
    const auto first = cursor.next(*BattleOf(client).m_scenarioTracker);
    const bool alone = cursor.next(*BattleOf(client).m_scenarioTracker) == nullptr;
    const auto* named = alone ? dynamic_cast<const logic::ScEvent<11>*>(first.get()) : nullptr;
    return named != nullptr ? named->text : kv::kvString(u"none");
  };
  // The same pause gives two different events: the battle of the slot that asked hears of the
  // limit, the other one only of the reset.
  EXPECT_EQ(eventOf(*m_guest), u"GAME_NET_SET_PAUSE_LIMIT");
  EXPECT_EQ(eventOf(*m_host), u"GAME_NET_RESET_PAUSE");
}

TEST_F(HostilePeer, AServerPacketThatDoesNotDecodeEndsTheClientsBattleAsALostServer) {
  ASSERT_TRUE(StartBattle());
  ASSERT_TRUE(RunUntilBothPlay(300));
  // The server's end of the guest's connection, taken from the last entry in its client list.
  // Sending on it makes the bytes reach the guest as if the server had sent them.
  const int32_t guestSession = m_server->m_clients.back().m_session;
  ASSERT_NE(guestSession, -1);
  // Three bytes that do not form a command, so decoding fails before anything can be carried out.
  const uint8_t garbage[] = {9, 9, 9};
  ASSERT_TRUE(hrxTransport::Instance()->Send(guestSession, garbage, sizeof garbage));
  for (int32_t i = 0; i < 3; ++i) Turn();
  EXPECT_EQ(m_guest->GetPhase(), logic::ClientPhase::Error);
  // The guest does not merely change phase: it also gives up its connection, and -1 stands for
  // none.
  EXPECT_EQ(m_guest->GetEndpoint(), -1);
  ASSERT_FALSE(m_game->errors.empty());
  // The error names client 1, the guest, and carries the connection lost text, so the player sees
  // what a vanished server would give and no separate decoding message.
  EXPECT_EQ(m_game->errors[0].clientID, 1);
  EXPECT_EQ(m_game->errors[0].text, u"$MSG_CONNECTION_LOST");
}

}  // namespace
