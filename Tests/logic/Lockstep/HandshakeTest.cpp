// The handshake: the record's operations, the server's answers over the slots, and the client's
// four requests exchanged with a game server over the loopback transport.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Version/AppVersion.h"
#include "logic/Game/CommunicationStream.h"
#include "logic/Lockstep/ClientJoin.h"
#include "logic/Lockstep/GameServer.h"
#include "logic/Lockstep/HandshakeAnswers.h"
#include "logic/Lockstep/HandshakeCommands.h"
#include "logic/Lockstep/ProtocolPacket.h"
#include "logic/Lockstep/TimeCommands.h"
#include "tests/Support/LogCapture.h"
#include "tests/app/Transport/TransportTestSupport.h"

namespace {

using logic::protocol::Handshake;
using logic::protocol::HandshakeSync;
using logic::cmd::protocol::ServerParam;

// Two failure codes, in hex 0x80020000 and 0x80010000. The first goes with a wrong version, a
// missing uid, a wrong client id or a repeated ready report. The second goes with a join that
// finds no slot, and GetCode also returns it for a record that holds no code.
constexpr int32_t kRefused = -2147352576;
constexpr int32_t kNoSlot = -2147418112;

TEST(Handshake, RecordsNameTheirRequestAndCarryTheirCode) {
  Handshake record;
  record.MakeRequest(u"join");
  EXPECT_EQ(record.GetKind(), Handshake::kRequest);
  EXPECT_TRUE(record.IsCommand(u"join"));
  EXPECT_FALSE(record.IsCommand(u"JOIN"));
  // Turning the request into a response clears it first, so the old command name is gone and
  // IsCommand then compares against the placeholder ">Empty<". Comparison is case-sensitive, as
  // the "JOIN" check above shows.
  record.MakeResponse(1);
  EXPECT_EQ(record.GetKind(), Handshake::kResponse);
  EXPECT_FALSE(record.IsCommand(u"join")) << "emptied first";
  EXPECT_TRUE(record.IsCommand(u">Empty<"));
  EXPECT_EQ(record.GetCode(), 1);
  // A response made without a text stores no "_responce" key, so the caller's default comes back.
  EXPECT_EQ(record.Get(u"_responce", u"none"), u"none");
  record.MakeResponse(kRefused, u"why");
  EXPECT_EQ(record.Get(u"_responce"), u"why");
  EXPECT_FALSE(Handshake().Send(1)) << "an empty record is not sent";
  Handshake none;
  EXPECT_EQ(none.GetCode(), kNoSlot) << "a record without _code";
}

// Two slots: #0 "A" with combatants 1 and 4, #1 "B" with none; scenario "Bridge" at 1234 ms.
class HandshakeAnswersTest : public testing::Test {
 protected:
  HandshakeAnswersTest() {
    logic::GameClientInfo& a = m_slots.emplace_back();
    a.m_ClientID = 0;
    a.m_uid = u"A";
    // The ids 1 and 4 leave a gap on purpose of the checks below: answer keys are built from the
    // id, as in "combatant4_race", and a key built from the list position would not match.
    for (auto [id, mode, race, difficulty] : {std::tuple{1, u"human", u"germans", 2}, std::tuple{4, u"ai", u"allies", -1}}) {
      logic::GameCombatantInfo& combatant = a.m_Combataints.emplace_back();
      combatant.m_combatantID = id;
      combatant.m_mode = mode;
      combatant.m_race = race;
      combatant.m_difficulty = difficulty;
    }
    logic::GameClientInfo& b = m_slots.emplace_back();
    b.m_ClientID = 1;
    b.m_uid = u"B";
    m_game.m_sScenarioName = u"Bridge";
    m_game.m_Time = 1234;
  }

  // The answer to a request of `session` with the pairs after "_cmd".
  const Handshake& Ask(int32_t session, const char16_t* name,
                       std::initializer_list<std::pair<const char16_t*, std::u16string>> pairs = {}) {
    kv::kvDataStorage request;
    request.Set(u"_cmd", name);
    for (const auto& [key, value] : pairs) request.Set(key, value.c_str());
    m_refusal = logic::protocol::AnswerHandshake(request, session, m_localRoute, m_slots, m_game, m_answer);
    return m_answer;
  }
  // Sends the running program's own version, so that only the uid, the session and the route
  // decide the outcome.
  const Handshake& Join(int32_t session, const char16_t* uid) {
    return Ask(session, u"join", {{u"client_uid", uid}, {u"game_version", GetAppVersionString()}});
  }
  static void ExpectRefusal(const Handshake& answer, int32_t code, const char16_t* text) {
    EXPECT_EQ(answer.GetCode(), code);
    EXPECT_EQ(answer.Get(u"_responce"), text);
  }
  // Any index other than 0 yields the last slot, which is right only while the fixture holds two.
  logic::GameClientInfo& Slot(int32_t index) { return index == 0 ? m_slots.front() : m_slots.back(); }

  logic::protocol::ClientSlots m_slots;
  logic::GameInfo m_game;
  Handshake m_answer;
  bool m_localRoute = true;  // whether the requests come over the local route
  kv::kvString m_refusal;    // the record the last request left for the server
};

TEST_F(HandshakeAnswersTest, JoinBindsTheFirstFreeSlotOfTheUidToTheSession) {
  // A version that differs and a version left out get the same refusal, even though the uid "A"
  // matches a free slot.
  ExpectRefusal(Ask(5, u"join", {{u"client_uid", u"A"}, {u"game_version", u"0.99:1.0.0.0"}}), kRefused,
                u"Wrong Game version");
  ExpectRefusal(Ask(5, u"join", {{u"client_uid", u"A"}}), kRefused, u"Wrong Game version");
  ExpectRefusal(Join(5, u""), kRefused, u"Client UID required");
  // A uid that no slot carries gets the same code and text as a uid whose slot is taken.
  ExpectRefusal(Join(5, u"C"), kNoSlot, u"No free client slots more");
  // A session of -1 marks an unbound slot; none of the refused joins above may have bound it.
  EXPECT_EQ(Slot(0).m_session, -1);

  const Handshake& joined = Join(5, u"A");
  EXPECT_EQ(joined.GetCode(), 1);
  // The default is -1 because 0 is a real slot id: with a default of 0, a missing key would pass
  // for slot 0.
  EXPECT_EQ(joined.GetInt(u"client_id", -1), 0);
  EXPECT_EQ(Slot(0).m_session, 5);
  EXPECT_FALSE(logic::protocol::AllSlotsBound(m_slots));

  // Slot 0 already belongs to session 5, so a second session with the same uid is turned away and
  // does not take it over.
  ExpectRefusal(Join(6, u"A"), kNoSlot, u"No free client slots more");
  ExpectRefusal(Join(5, u"B"), kNoSlot, u"No free client slots more");  // one slot per session
  EXPECT_EQ(Slot(1).m_session, -1);
  EXPECT_EQ(Join(6, u"B").GetInt(u"client_id", -1), 1);
  EXPECT_TRUE(logic::protocol::AllSlotsBound(m_slots));
}

TEST_F(HandshakeAnswersTest, GetScenarioAnswersTheRequestersOwnSlotOnly) {
  Join(5, u"A");
  Join(6, u"B");
  // The client id must be present and must name the slot bound to the asking session. The three
  // requests leave it out, name session 6's slot, and come from session 7, which never joined.
  ExpectRefusal(Ask(5, u"get_scenario"), kRefused, u"Invalid ClientID");
  ExpectRefusal(Ask(5, u"get_scenario", {{u"client_id", u"1"}}), kRefused, u"Invalid ClientID");
  ExpectRefusal(Ask(7, u"get_scenario", {{u"client_id", u"0"}}), kRefused, u"Invalid ClientID");

  const Handshake& a = Ask(5, u"get_scenario", {{u"client_id", u"0"}});
  EXPECT_EQ(a.GetCode(), 1);
  EXPECT_EQ(a.Get(u"scenario_name"), u"Bridge");
  EXPECT_EQ(a.GetInt(u"game_time"), 1234);
  // Each id is appended with a comma before it, so ids 1 and 4 give ",1,4" with a leading comma
  // that a reader of the list has to skip. The default "missing" tells an absent key from a
  // present one.
  EXPECT_EQ(a.Get(u"own_combatants", u"missing"), u",1,4");
  EXPECT_EQ(a.Get(u"combatant1_mode"), u"human");
  EXPECT_EQ(a.Get(u"combatant4_race"), u"allies");
  EXPECT_EQ(a.GetInt(u"combatant1_difficulty"), 2);
  // A negative difficulty passes through as a signed number.
  EXPECT_EQ(a.GetInt(u"combatant4_difficulty"), -1);
  EXPECT_EQ(Ask(6, u"get_scenario", {{u"client_id", u"1"}}).Get(u"own_combatants", u"missing"), u"");
}

TEST_F(HandshakeAnswersTest, ClientReadyMarksTheRequestersSlotAndLobbyInfoNamesTheOwners) {
  Join(5, u"A");
  // Session 5 holds slot 0 but names slot 1, then session 6 names slot 0 without holding any;
  // neither report may change a state word.
  ExpectRefusal(Ask(5, u"client_ready", {{u"client_id", u"1"}}), kRefused, u"Invalid ClientID");
  ExpectRefusal(Ask(6, u"client_ready", {{u"client_id", u"0"}}), kRefused, u"Invalid ClientID");
  EXPECT_EQ(Slot(0).m_State, 0u);
  // The capture starts after the refused reports, so its lines come from the accepted report
  // alone.
  test::LogCapture log;
  EXPECT_EQ(Ask(5, u"client_ready", {{u"client_id", u"0"}}).GetCode(), 1);
  EXPECT_EQ(Slot(0).m_State, 0x20u);
  EXPECT_EQ(log.Lines(), std::vector<std::u16string>{u"GameServer:: client #0 ready"});

  EXPECT_TRUE(m_refusal.empty());
  ExpectRefusal(Ask(5, u"client_ready", {{u"client_id", u"0"}}), kRefused, u"Client already ready");
  EXPECT_EQ(m_refusal, u"client 0 reported ready again; refused");
  // The word now holds 0x40 without 0x20, and the report is still refused. The check therefore
  // covers more than the value a first report sets, and the answer must not put 0x20 back over a
  // state that has moved on.
  Slot(0).m_State = 0x40;
  ExpectRefusal(Ask(5, u"client_ready", {{u"client_id", u"0"}}), kRefused, u"Client already ready");
  EXPECT_EQ(Slot(0).m_State, 0x40u) << "a late report leaves the state word alone";

  // The names come from the slot bound to the session: the uid sent here matches no slot, yet the
  // answer lists combatants 1 and 4 under "A".
  const Handshake& lobby = Ask(5, u"lobby_info", {{u"client_uid", u"ignored"}});
  EXPECT_EQ(lobby.GetCode(), 1);
  EXPECT_EQ(lobby.Get(u"combatant1"), u"A");
  EXPECT_EQ(lobby.Get(u"combatant4"), u"A");
  // Command names match by exact case, so "JOIN" falls through to the answer for unknown commands.
  ExpectRefusal(Ask(5, u"JOIN"), kRefused, u"I hate you");
}

TEST_F(HandshakeAnswersTest, TheLobbyNamesOnlyTheRequestersOwnUidAndOnlyToASlot) {
  // Naming a valid uid does not help a session without a slot, and the refusal carries no
  // combatant keys.
  ExpectRefusal(Ask(9, u"lobby_info", {{u"client_uid", u"A"}}), kRefused, u"Invalid ClientID");
  EXPECT_EQ(m_answer.Get(u"combatant1", u"none"), u"none");
  EXPECT_EQ(m_refusal, u"session 9 holds no client slot and asked for the lobby; refused");
  Join(5, u"A");
  Join(6, u"B");
  const Handshake& lobby = Ask(6, u"lobby_info", {{u"client_uid", u"B"}});
  EXPECT_EQ(lobby.GetCode(), 1);
  EXPECT_EQ(lobby.Get(u"combatant1", u"none"), u"none") << "A's combatant, not named with A's uid";
  EXPECT_EQ(lobby.Get(u"combatant4", u"none"), u"none");
  EXPECT_TRUE(m_refusal.empty());
}

TEST_F(HandshakeAnswersTest, TheHostsSlotBindsOnlyASessionOnTheLocalRoute) {
  m_localRoute = false;
  // The client sees the same code and text as for a taken slot; the real reason appears only in
  // the record left for the server.
  ExpectRefusal(Join(5, u"A"), kNoSlot, u"No free client slots more");
  EXPECT_EQ(m_refusal, u"session 5 is not on the local route and asked for the host's slot; refused");
  EXPECT_EQ(Slot(0).m_session, -1);
  EXPECT_EQ(Join(6, u"B").GetCode(), 1) << "another slot binds any route";
  EXPECT_TRUE(m_refusal.empty());
  m_localRoute = true;
  // The same uid binds once the route is local, so the earlier refusal left the slot free.
  EXPECT_EQ(Join(7, u"A").GetCode(), 1);
  EXPECT_EQ(Slot(0).m_session, 7);
}

// A game server behind the "game_v1" endpoint that applies every packet it receives, or answers
// with a record of its own.
class ServerConnector : public hrxTransportConnector {
 public:
  ServerConnector(int32_t queue, logic::GameServer& server) : m_queue(queue), m_server(server) {
    SetName(this, u"TestGameServer");
  }
  int32_t GetEventQueue() const override { return m_queue; }
  void OnConnect() override {}
  void OnDisconnect() override {}
  // Without a prepared reply the packet is decoded and applied to the game server, and a packet
  // that fails closes its session. With one, the packet is only decoded, and the reply goes back
  // instead of the server's answer. The reply is not used up: it answers each later packet until a
  // test replaces it.
  void OnReceive() override {
    const auto* event = kv::kvEventManager::Instance()->GetCurrentEvent(m_queue);
    const auto* bytes = static_cast<const uint8_t*>(event->payload);
    ServerParam context{&m_server};
    if (!m_reply) {
      if (!logic::cmd::protocol::ApplyPacket(bytes, event->size, context)) Disconnect(context.session, 0, nullptr);
      return;
    }
    // Decoded for its side effect: it fills in context.session, which the Send below needs as its
    // destination. The command itself is dropped.
    logic::cmd::protocol::DecodePacket(bytes, event->size, context);
    std::vector<uint8_t> answer;
    ASSERT_TRUE(logic::cmd::protocol::EncodeCommand(m_reply, answer));
    hrxTransport::Instance()->Send(context.session, answer.data(), static_cast<uint32_t>(answer.size()));
  }
  // The next answer, instead of the game server's.
  std::unique_ptr<logic::cmd::Command<logic::cmd::protocol::ClientParam>> m_reply;

 private:
  int32_t m_queue;
  logic::GameServer& m_server;
};

bool AcceptAll(HRX_SESSION*, int32_t*, kv::kvString*) { return true; }

class HandshakeExchangeTest : public test::TransportTest {
 protected:
  // The endpoint must be registered before the stream opens, or there is nothing to connect to.
  // The game has a single slot, so one join fills it.
  void SetUp() override {
    ASSERT_EQ(m_transport->RegisterEndpoint(u"game_v1", AcceptAll), 0);
    logic::GameClientInfo& slot = m_server.m_clients.emplace_back();
    slot.m_ClientID = 0;
    slot.m_uid = u"host";
    slot.m_Combataints.emplace_back().m_combatantID = 2;
    m_server.m_gameInfo.m_sScenarioName = u"Bridge";
    ASSERT_TRUE(m_stream.Open(u"local://game_v1"));
    // The server's end of the connection has the session number after the client's, and the
    // connector attaches to that end to receive the client's packets.
    ASSERT_TRUE(m_connector.Attach(m_stream.GetSession() + 1));
  }

  // The connector keeps a reference to the server, so the server is declared first and destroyed
  // after it.
  logic::GameServer m_server;
  ServerConnector m_connector{m_queue, m_server};
  logic::CommunicationStream m_stream{m_queue};
};

TEST_F(HandshakeExchangeTest, TheClientsFourRequestsSucceedInOrder) {
  HandshakeSync record;
  record.MakeRequest(u"join");
  record.Set(u"client_uid", u"host");
  record.Set(u"game_version", GetAppVersionString().c_str());
  ASSERT_TRUE(record.Exchange(m_stream));
  // Exchange leaves the answer in the same record, and the next MakeRequest empties it. The id has
  // to be copied out now, as two later requests send it.
  const int32_t id = record.GetInt(u"client_id", -1);
  EXPECT_EQ(id, 0);
  EXPECT_FALSE(m_server.IsWaitingForClients()) << "every slot is bound";

  record.MakeRequest(u"get_scenario");
  record.SetInt(u"client_id", id);
  ASSERT_TRUE(record.Exchange(m_stream));
  EXPECT_EQ(record.Get(u"scenario_name"), u"Bridge");
  EXPECT_EQ(record.Get(u"own_combatants"), u",2");

  record.MakeRequest(u"lobby_info");
  record.Set(u"client_uid", u"host");
  ASSERT_TRUE(record.Exchange(m_stream));
  EXPECT_EQ(record.Get(u"combatant2"), u"host");

  record.MakeRequest(u"client_ready");
  record.SetInt(u"client_id", id);
  ASSERT_TRUE(record.Exchange(m_stream));
  EXPECT_EQ(m_server.m_clients.front().m_State, 0x20u);
}

TEST_F(HandshakeExchangeTest, ARefusalOrAnAnswerWithoutCodeOrOfAnotherKindFailsTheStep) {
  HandshakeSync record;
  // No game version is set, so the server refuses the join. Exchange reports false for that, while
  // IsDone tells a refusal that arrived from no answer at all.
  record.MakeRequest(u"join");
  record.Set(u"client_uid", u"host");
  EXPECT_FALSE(record.Exchange(m_stream));
  EXPECT_TRUE(record.IsDone()) << "an answer arrived";
  EXPECT_EQ(record.Get(u"_responce"), u"Wrong Game version");

  // Without "_code" the record reads as the no-slot code and not as 1, so the step fails although
  // its text says "fine". The text stays readable afterwards.
  kv::kvDataStorage noCode;
  noCode.Set(u"_responce", u"fine");
  m_connector.m_reply = std::make_unique<logic::cmd::protocol::ClientHandshake>(noCode);
  record.MakeRequest(u"lobby_info");
  EXPECT_FALSE(record.Exchange(m_stream));
  EXPECT_EQ(record.Get(u"_responce"), u"fine");

  // A valid client command that is not a handshake record; it must not count as the answer to the
  // request.
  m_connector.m_reply = std::make_unique<logic::cmd::protocol::AdjustClientTime>(5);
  record.MakeRequest(u"lobby_info");
  test::LogCapture log;
  EXPECT_FALSE(record.Exchange(m_stream));
}

TEST_F(HandshakeExchangeTest, JoinServerRunsTheFourStepsAndKeepsTheAnswers) {
  logic::protocol::JoinAnswers answers;
  ASSERT_TRUE(logic::protocol::JoinServer(m_stream, u"host", answers));
  // The scenario and lobby answers are kept in separate records, so the later steps do not
  // overwrite the earlier ones.
  EXPECT_EQ(answers.clientID, 0);
  EXPECT_EQ(answers.scenario.Get(u"scenario_name"), u"Bridge");
  EXPECT_EQ(answers.lobby.Get(u"combatant2"), u"host");
  EXPECT_EQ(m_server.m_clients.front().m_State, 0x20u);
}

TEST_F(HandshakeExchangeTest, JoinServerLogsTheRefusalOfTheFailedStep) {
  logic::protocol::JoinAnswers answers;
  {
    test::LogCapture log;
    // The loading screen shows it too.
    test::LogCapture status(kv::kLogChannelStatus, u"test://status");
    // The uid matches no slot, so the first step fails, and its refusal text is quoted in the log
    // line.
    EXPECT_FALSE(logic::protocol::JoinServer(m_stream, u"stranger", answers));
    EXPECT_EQ(log.Lines(), std::vector<std::u16string>{u"ERROR: join to server refused. 'No free client slots more'"});
    EXPECT_EQ(status.Lines(), log.Lines());
  }
  // An empty record has neither a code nor a text, so the log line falls back to 'join failed'.
  // The block above ends its captures first, and this part starts with an empty log.
  m_connector.m_reply = std::make_unique<logic::cmd::protocol::ClientHandshake>(kv::kvDataStorage());
  test::LogCapture log;
  EXPECT_FALSE(logic::protocol::JoinServer(m_stream, u"host", answers));
  EXPECT_EQ(log.Lines(), std::vector<std::u16string>{u"ERROR: join to server refused. 'join failed'"});
}

class ServerStreamTest : public test::TransportTest {
 protected:
  // Stands in for the real pause, so the test records the waits instead of spending sixteen
  // seconds on them. It is static because it is passed as a plain function pointer, and the list
  // it fills must then be static too, which is why each run clears it first.
  static void CountWait(uint32_t ms) { s_waited.push_back(ms); }
  static inline std::vector<uint32_t> s_waited;
};

TEST_F(ServerStreamTest, OpeningRetriesSixteenTimesASecondApartThenGivesUp) {
  s_waited.clear();
  logic::CommunicationStream stream(m_queue);
  // Status lines for the loading screen; the failure also goes to the log file.
  test::LogCapture log(kv::kLogChannelStatus, u"test://status");
  test::LogCapture file;
  // No endpoint is registered yet, so each attempt fails.
  EXPECT_FALSE(logic::protocol::OpenServerStream(stream, u"local://game_v1", &CountWait));
  EXPECT_EQ(file.Lines(), std::vector<std::u16string>{u"ERROR: can't connect to 'local://game_v1'"});
  // One wait of 1000 ms per attempt, the last one included: sixteen "Connecting..." lines go with
  // sixteen waits.
  EXPECT_EQ(s_waited, std::vector<uint32_t>(16, 1000));
  size_t connecting = 0;
  for (const auto& line : log.Lines()) connecting += line == u"Connecting...";
  EXPECT_EQ(connecting, 16u);
  ASSERT_FALSE(log.Lines().empty());
  EXPECT_EQ(log.Lines().back(), u"ERROR: can't connect to 'local://game_v1'");

  // The same stream object opens after its failed run, and a first attempt that succeeds waits for
  // nothing.
  ASSERT_EQ(m_transport->RegisterEndpoint(u"game_v1", AcceptAll), 0);
  s_waited.clear();
  EXPECT_TRUE(logic::protocol::OpenServerStream(stream, u"local://game_v1", &CountWait));
  EXPECT_TRUE(s_waited.empty());
}

}  // namespace
