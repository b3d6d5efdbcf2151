// Lock-step authorisation: what each client may send the game server, one row per rule with its
// outcome and the refusal records the server writes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Transport/TransportPacket.h"
#include "app/Version/AppVersion.h"
#include "logic/Game/ReplayMacro.h"
#include "logic/Lockstep/CRCCommands.h"
#include "logic/Lockstep/ControlCommands.h"
#include "logic/Lockstep/Handshake.h"
#include "logic/Lockstep/HandshakeCommands.h"
#include "logic/Lockstep/ProtocolPacket.h"
#include "logic/Lockstep/StateCommands.h"
#include "logic/Lockstep/TimeCommands.h"
#include "logic/Orders/WinLoseCmd.h"
#include "tests/Support/LogCapture.h"
#include "tests/logic/Lockstep/ServerTestSupport.h"

namespace {

using logic::GameServer;
using test::ClientConnector;
namespace protocol = logic::cmd::protocol;
using ServerCommand = std::unique_ptr<logic::cmd::Command<protocol::ServerParam>>;

// Expected: dropped as the game expects of that sender, noted as a message, not an error.
enum class Outcome { Applied, Relayed, Dropped, Expected, Closed };

// Encodes a command into the byte block that a GameControlRequest carries. The tests use it both
// for the block they send and for the block they expect back, so equal vectors mean the server
// passed the order on byte for byte. A failed encoding is recorded by EXPECT_TRUE, and the block
// is returned in whatever state it then has.
std::vector<uint8_t> Block(std::unique_ptr<logic::cmd::control::ControlBase> command) {
  std::vector<uint8_t> block;
  EXPECT_TRUE(protocol::EncodeControl(command, protocol::kControlSimpleArchive, block));
  return block;
}

// The combatant number decides who may send the order: in the rows below 1 belongs to the host's
// slot, 2 is the guest's own and 3 is the computer combatant that shares the guest's slot.
std::vector<uint8_t> TestOrder(int32_t combatant) { return Block(std::make_unique<test::TestControl>(combatant)); }

// The three flags are independent, so the rows can tell a plain surrender (false, true) from one
// that is also counted for the statistics (false, true, true), which has a different outcome.
std::vector<uint8_t> WinLose(int32_t combatant, bool victory, bool surrender, bool statistics = false) {
  auto command = std::make_unique<logic::cmd::control::WinLoseCmd>();
  command->m_combatantID = combatant;
  command->m_isVictory = victory;
  command->m_isSurrender = surrender;
  command->m_isStatistic = statistics;
  return Block(std::move(command));
}

// A macro of a few bytes: it carries any orders, so only the host's passes.
std::vector<uint8_t> Macro() {
  auto command = std::make_unique<logic::cmd::control::GameControlCmd_LoadReplayMacro>();
  command->m_data = {1, 2, 3};
  return Block(std::move(command));
}

// Runs each test against a "duel" server whose two slots are already bound: the host in the first
// slot with client id 0, the guest in the last with client id 1.
class Authorisation : public test::GameServerTest {
 protected:
  // A fatal assertion here makes gtest skip the test body, so no test runs on a server that did
  // not start.
  void SetUp() override {
    ASSERT_TRUE(test::TestControlRegistered());
    ASSERT_NE(StartServer(u"duel"), nullptr);
    JoinBoth();
  }
  // The blocks of the orders queued for the host's client.
  std::vector<std::vector<uint8_t>> Relayed() {
    // Reads the queue itself, so it sees an order only between Process, which queues it, and the
    // next tick, which sends the queue out. Commands of other classes are skipped by the cast.
    std::vector<std::vector<uint8_t>> blocks;
    const auto& queue = m_server->m_clients.front().m_Cmds;
    for (size_t i = 0; i < queue.Count(); ++i)
      if (const auto* order = dynamic_cast<const protocol::GameControl*>(&queue.At(i))) blocks.push_back(order->m_block);
    return blocks;
  }
};

// Sends one command per row from a bound slot and checks three things: the records written, the
// state or queue the command changed, and that the session stays open whatever the outcome.
TEST_F(Authorisation, EachRuleHasItsOutcomeAndItsRecord) {
  struct Row {
    const char* rule;
    bool fromHost;
    // A factory rather than a command: the initializer list copies its rows, and a unique_ptr
    // inside a row could not be copied.
    std::function<ServerCommand()> make;
    Outcome outcome;
    std::vector<uint8_t> relayed;  // the block for Relayed rows
    // Reads the slot bit the command would set. Applied rows expect true and Dropped rows expect
    // false; it is null where the host's queue alone tells the outcome.
    std::function<bool(GameServer&)> applied;
  };
  // Slot 0 is the host's, any other number the guest's. The inner lambda captures by value because
  // it outlives the call that made it.
  auto bit = [](int slot, uint32_t mask) {
    return [slot, mask](GameServer& server) {
      const auto& s = slot == 0 ? server.m_clients.front() : server.m_clients.back();
      return (s.m_State & mask) != 0;
    };
  };
  // The reports name a client id, the orders a combatant, and both are held against the sender's
  // slot. For example ClientTimeAdjusted(1) from the guest is applied, while ClientTimeAdjusted(0)
  // from the same guest is dropped and must leave the host's bit clear.
  const std::vector<Row> rows = {
      {"acknowledgement of its own slot", false, [] { return std::make_unique<protocol::ClientTimeAdjusted>(1); },
       Outcome::Applied, {}, bit(1, GameServer::kSlotAcknowledged)},
      {"acknowledgement for another client", false, [] { return std::make_unique<protocol::ClientTimeAdjusted>(0); },
       Outcome::Dropped, {}, bit(0, GameServer::kSlotAcknowledged)},
      {"phase for another client", false, [] { return std::make_unique<protocol::ClientStateUpdated>(2, 0); },
       Outcome::Dropped, {}, bit(0, GameServer::kSlotLoaded)},
      {"checksum for another client", false, [] { return std::make_unique<protocol::ClientCRCCalculated>(0, 5); },
       Outcome::Dropped, {}, bit(0, GameServer::kSlotChecksum)},
      {"order for its own combatant", false, [] { return std::make_unique<protocol::GameControlRequest>(TestOrder(2)); },
       Outcome::Relayed, TestOrder(2), nullptr},
      {"order for the computer combatant of its slot", false,
       [] { return std::make_unique<protocol::GameControlRequest>(TestOrder(3)); }, Outcome::Dropped, {}, nullptr},
      {"order for another slot's combatant", false,
       [] { return std::make_unique<protocol::GameControlRequest>(TestOrder(1)); }, Outcome::Dropped, {}, nullptr},
      {"test order of the host for the guest's combatant", true,
       [] { return std::make_unique<protocol::GameControlRequest>(TestOrder(2)); }, Outcome::Dropped, {}, nullptr},
      {"order that does not decode", false,
       [] { return std::make_unique<protocol::GameControlRequest>(std::vector<uint8_t>{1, 2, 3}); }, Outcome::Dropped,
       {}, nullptr},
      {"surrender of its own combatant", false,
       [] { return std::make_unique<protocol::GameControlRequest>(WinLose(2, false, true)); }, Outcome::Relayed,
       WinLose(2, false, true), nullptr},
      {"surrender of another slot's combatant", false,
       [] { return std::make_unique<protocol::GameControlRequest>(WinLose(1, false, true)); }, Outcome::Dropped, {},
       nullptr},
      {"victory from a client", false,
       [] { return std::make_unique<protocol::GameControlRequest>(WinLose(2, true, false)); }, Outcome::Expected, {},
       nullptr},
      {"victory for the statistics from a client", false,
       [] { return std::make_unique<protocol::GameControlRequest>(WinLose(2, true, false, true)); }, Outcome::Expected,
       {}, nullptr},
      {"a script's defeat from a client", false,
       [] { return std::make_unique<protocol::GameControlRequest>(WinLose(2, false, false, true)); }, Outcome::Expected,
       {}, nullptr},
      {"surrender counted for the statistics from a client", false,
       [] { return std::make_unique<protocol::GameControlRequest>(WinLose(2, false, true, true)); }, Outcome::Expected,
       {}, nullptr},
      {"victory from the host", true,
       [] { return std::make_unique<protocol::GameControlRequest>(WinLose(1, true, false)); }, Outcome::Relayed,
       WinLose(1, true, false), nullptr},
      {"a script's victory for the statistics from the host", true,
       [] { return std::make_unique<protocol::GameControlRequest>(WinLose(1, true, false, true)); }, Outcome::Relayed,
       WinLose(1, true, false, true), nullptr},
      {"skip from a client", false, [] { return std::make_unique<protocol::SkipMOB>(9000); }, Outcome::Dropped, {},
       nullptr},
      {"replay macro from a client", false, [] { return std::make_unique<protocol::GameControlRequest>(Macro()); },
       Outcome::Dropped, {}, nullptr},
      {"replay macro from the host", true, [] { return std::make_unique<protocol::GameControlRequest>(Macro()); },
       Outcome::Relayed, Macro(), nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.rule);
    // The rows share one server. Without this reset a bit set or an order queued by an earlier row
    // would count as the result of the next one.
    for (auto& slot : m_server->m_clients) {
      slot.m_State = 0;
      slot.m_Cmds.Clear();
    }
    ClientConnector& sender = row.fromHost ? m_host : m_guest;
    // Created inside the loop, after the reset and before the send, so the records counted below
    // belong to this row.
    test::LogCapture refusals(201);
    std::vector<ServerCommand> commands;
    commands.push_back(row.make());
    // SendAll wraps the command in a container, the form in which a bound client's commands are
    // accepted here.
    ASSERT_TRUE(sender.SendAll(std::move(commands)));
    Process();
    // Dropping a command costs the sender that command and not its connection.
    EXPECT_FALSE(sender.closed);
    const std::vector<std::u16string> records = refusals.Lines();
    if (row.outcome == Outcome::Dropped) {
      ASSERT_EQ(records.size(), 1u);
      // rfind with position 0 is a test for a prefix: the record has to begin with the error mark.
      EXPECT_EQ(records[0].rfind(u"ERROR: GameServer::", 0), 0u);
      // Order rows have no check, and calling an empty std::function would throw.
      if (row.applied) {
        EXPECT_FALSE(row.applied(*m_server));
      }
      EXPECT_TRUE(Relayed().empty());
    } else if (row.outcome == Outcome::Expected) {
      ASSERT_EQ(records.size(), 1u);
      // The prefix has no "ERROR: " in front, which is what separates this outcome from a drop.
      // The Expected rows come from the guest, hence client 1.
      EXPECT_EQ(records[0].rfind(u"GameServer::BroadcastControl: client 1 declared its own side's outcome", 0), 0u)
          << "no error";
      EXPECT_TRUE(Relayed().empty());
    } else {
      // Applied and relayed commands leave no record, so a needless warning fails the row as well.
      EXPECT_TRUE(records.empty());
    }
    if (row.outcome == Outcome::Applied) {
      EXPECT_TRUE(row.applied(*m_server));
    }
    if (row.outcome == Outcome::Relayed) {
      // The expected value is a list with one block, so an order that was relayed twice or altered
      // on the way fails here.
      EXPECT_EQ(Relayed(), std::vector<std::vector<uint8_t>>{row.relayed});
    }
  }
}

// Compares the whole list of records, so a second record for the same refusal would fail too.
// Combatant 1 is the host's and the sender is the guest; the text has to name the sender's client
// id, not the combatant.
TEST_F(Authorisation, ARefusedOrderIsLoggedWithItsClassAndClient) {
  test::LogCapture refusals(201);
  m_guest.Send(std::make_unique<protocol::GameControlRequest>(TestOrder(1)));
  Process();
  EXPECT_EQ(refusals.Lines(), std::vector<std::u16string>{
                                  u"ERROR: GameServer::BroadcastControl: a class test::TestControl order of client 1 "
                                  u"was refused"});
}

TEST_F(Authorisation, ASessionWithoutASlotMayOnlyAskAHandshakeQuestion) {
  // Sessions without a slot exist only while the server waits for its clients.
  m_host.DisconnectAll(0, nullptr);
  // Both sessions are closed and their disconnects delivered before the server goes, so that the
  // next server starts with no slot bound and still accepts a session that has not joined.
  m_guest.DisconnectAll(0, nullptr);
  Process();
  m_server->Destroy();
  ASSERT_NE(StartServer(u"duel"), nullptr);
  ClientConnector stranger(m_queue, u"Stranger");
  ASSERT_TRUE(stranger.Open(u"direct://game_v1"));
  kv::kvDataStorage lobby;
  lobby.Set(u"_cmd", u"lobby_info");
  // Sent on its own, not in a container: this is the one form the server answers for a session
  // without a slot, even though the answer is a refusal.
  ASSERT_TRUE(stranger.Send(std::make_unique<protocol::ServerHandshake>(lobby)));
  Process();
  ASSERT_EQ(stranger.answers.size(), 1u) << "a top-level handshake request is answered";
  EXPECT_EQ(stranger.answers[0].GetInt(u"_code", 0), logic::protocol::Handshake::kCodeRefused)
      << "the lobby only to a slot";
  // Get returns its default for a key that is not there, so "none" shows that the answer holds no
  // such entry.
  EXPECT_EQ(stranger.answers[0].Get(u"combatant3", u"none"), u"none") << "no uid to a stranger";
  EXPECT_FALSE(stranger.closed);

  test::LogCapture refusals(201);
  // The same question again, now wrapped in a container. The content is unchanged, so the wrapping
  // alone makes the difference between an answer and a closed session.
  std::vector<ServerCommand> commands;
  commands.push_back(std::make_unique<protocol::ServerHandshake>(lobby));
  ASSERT_TRUE(stranger.SendAll(std::move(commands)));
  Process();
  EXPECT_TRUE(stranger.closed) << "a container from a session without a slot closes it";
  // Still the one answer from before: the container was not opened and answered first.
  EXPECT_EQ(stranger.answers.size(), 1u);
  ASSERT_EQ(refusals.Lines().size(), 1u);
  EXPECT_NE(refusals.Lines()[0].find(u"GameServer::ReceivePacket"), std::u16string::npos);
}

TEST_F(Authorisation, OnlyTheHostSkipsTheScene) {
  // The skip asks for 4000 ms, but a skip runs in chunks of at most 1900 ms, so one tick reaches
  // 1900. An ordinary first step would have reached 15.
  m_host.Send(std::make_unique<protocol::SkipMOB>(4000));
  Process();
  // A skip does not lift the conditions for a step: each slot has to have loaded and acknowledged
  // first.
  AllReady();
  TickOnce();
  EXPECT_EQ(m_server->GetGameTime(), 1900) << "the first chunk of the host's skip";
}

}  // namespace

namespace {

// A peer on another layer whose connect request names "local://" is not the host: the route, not
// the URI it sends, decides.
TEST_F(Authorisation, APeerClaimingALocalURIOverTheNetworkIsNotTheHost) {
  m_host.DisconnectAll(0, nullptr);
  m_guest.DisconnectAll(0, nullptr);
  Process();
  m_server->Destroy();
  ASSERT_NE(StartServer(u"duel"), nullptr);
  ASSERT_TRUE(m_guest.Open(u"direct://game_v1"));
  ASSERT_TRUE(m_guest.Join(u"guest"));
  Process();

  test::FakeLayer& layer = AddFakeLayer();
  constexpr int32_t kConnection = 10;
  constexpr int32_t kPeerSession = 500;
  // The packet is addressed to session 0 because the server has not yet given this peer a session
  // id.
  ASSERT_TRUE(layer.Deliver(kConnection, test::PeerPacket(0, TransportPacket::BuildConnectRequest(kPeerSession, u"local://game_v1"))));
  ASSERT_FALSE(layer.sent.empty());
  int32_t serverSession = -1;
  // Finds the id the server chose by building the accept packet for one candidate after another
  // and comparing it with the last one sent. If none matches, the id stays -1 and the assertion
  // below stops the test.
  for (int32_t id = 1; id < 10000 && serverSession == -1; ++id)
    if (layer.sent.back().Payload() == TransportPacket::BuildAccept(kPeerSession, id)) serverSession = id;
  ASSERT_NE(serverSession, -1) << "accepted";
  Process();

  // An assertion that fails in this lambda leaves the lambda and not the test; the checks after
  // the call then fail on their own.
  auto deliver = [&](ServerCommand command) {
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(protocol::EncodeCommand(command, bytes));
    ASSERT_TRUE(layer.Deliver(kConnection, test::PeerPacket(serverSession, bytes)));
    Process();
  };
  kv::kvDataStorage join;
  join.Set(u"_cmd", u"join");
  // Uid and game version are those the real host would send, so the route is the one thing left to
  // refuse it for.
  join.Set(u"client_uid", u"host");
  join.Set(u"game_version", GetAppVersionString().c_str());
  {
    // A scope of its own, so this capture has ended before the next one starts counting.
    test::LogCapture refusals(201);
    deliver(std::make_unique<protocol::ServerHandshake>(join));
    EXPECT_EQ(refusals.Lines(), std::vector<std::u16string>{
                                    u"ERROR: GameServer::OnHandshake: session " + kv::kvString::Format(u"%d", serverSession) +
                                    u" is not on the local route and asked for the host's slot; refused"});
  }
  EXPECT_EQ(m_server->m_clients.front().m_session, -1) << "the host's slot waits for the host";

  test::LogCapture refusals(201);
  // The target is well past the first chunk, so a skip that got through would show below as a game
  // time of 1900.
  auto skip = std::make_unique<protocol::ServerCmdContainer>();
  skip->Add(std::make_unique<protocol::SkipMOB>(9000));
  deliver(std::move(skip));
  EXPECT_EQ(refusals.Lines().size(), 1u) << "a session without a slot: closed";
  EXPECT_EQ(m_server->m_clients.front().m_Cmds.Count(), 0u) << "nothing relayed";

  // Drops the answers from the join in SetUp, so that the one counted below belongs to this join.
  m_host.answers.clear();
  // Works only if the refused peer left the first slot unbound; otherwise every slot would be
  // taken and the server would turn the host away.
  ASSERT_TRUE(m_host.Open(u"local://game_v1"));
  ASSERT_TRUE(m_host.Join(u"host"));
  Process();
  ASSERT_EQ(m_host.answers.size(), 1u);
  EXPECT_EQ(m_host.answers[0].GetInt(u"client_id", -1), 0) << "the real host takes its slot";
  AllReady();
  TickOnce();
  EXPECT_NE(m_server->GetGameTime(), 1900) << "no skip";
}

}  // namespace
