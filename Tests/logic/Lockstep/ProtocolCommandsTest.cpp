// The lock-step protocol commands: their registration, the exact bytes of a packet, each Apply
// reaching its receiver, and malformed packets dropped whole.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "logic/Game/ReplayManager.h"
#include "logic/Lockstep/CRCCommands.h"
#include "logic/Lockstep/CommandContainer.h"
#include "logic/Lockstep/ControlCommands.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Lockstep/GamePauseRequest.h"
#include "logic/Lockstep/HandshakeCommands.h"
#include "logic/Lockstep/ProtocolPacket.h"
#include "logic/Lockstep/StateCommands.h"
#include "logic/Lockstep/TimeCommands.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempHome.h"
#include "tests/logic/Lockstep/ProtocolTestSupport.h"
#include "zorez/Factory/PatternFactory.h"
#include "zorez/Text/StringId.h"

namespace {

using namespace logic::cmd::protocol;
using logic::cmd::Command;
using logic::cmd::CommandBase;
using logic::cmd::CommandContainer;
using Bytes = std::vector<uint8_t>;
using Lines = std::vector<std::string>;

void PutU32(Bytes& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A packet as the transport delivers it: the header {1, session}, then the payload.
Bytes Packet(const Bytes& payload, int32_t session = 7) {
  Bytes packet;
  PutU32(packet, 1);
  PutU32(packet, static_cast<uint32_t>(session));
  packet.insert(packet.end(), payload.begin(), payload.end());
  return packet;
}

template <class P>
Bytes Encode(std::unique_ptr<CommandContainer<P>> container) {
  std::unique_ptr<Command<P>> command = std::move(container);
  Bytes bytes;
  EXPECT_TRUE(EncodeCommand(command, bytes));
  return bytes;
}

Bytes ControlBlock(int32_t value, int32_t kind) {
  EXPECT_TRUE(test::TestControlRegistered());
  std::unique_ptr<logic::cmd::control::ControlBase> control = std::make_unique<test::TestControl>(value);
  Bytes block;
  EXPECT_TRUE(EncodeControl(control, kind, block));
  return block;
}

TEST(ProtocolCommands, SixteenClassesRegisterUnderTheCrcOfTheirNamesInTheirFamily) {
  struct Row {
    const char* name;
    bool toServer;
  };
  const Row rows[] = {
      {"ClientCmdContainer", false}, {"ServerCmdContainer", true}, {"ServerHandshake", true},
      {"ClientHandshake", false},    {"AdjustClientTime", false},  {"ClientTimeAdjusted", true},
      {"GameControlRequest", true},  {"GameControl", false},       {"ClientStateUpdated", true},
      {"StartCombat", false},        {"GamePauseRequest", true},   {"DoGamePause", false},
      {"CalculateClientCRC", false}, {"ClientCRCCalculated", true}, {"AbortGame", false},
      {"SkipMOB", true},
  };
  auto& factory = kv::PatternFactory<CommandBase>::getInstance();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const auto* record = factory.GetFactoryInfo(row.name);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetName(), row.name);
    EXPECT_EQ(*record->GetId(), StringId::Of(row.name));
    std::unique_ptr<CommandBase> object(factory.CreateById(StringId::Of(row.name)));
    EXPECT_EQ(dynamic_cast<Command<ServerParam>*>(object.get()) != nullptr, row.toServer);
    EXPECT_EQ(dynamic_cast<Command<ClientParam>*>(object.get()) != nullptr, !row.toServer);
  }
  EXPECT_EQ(StringId::Of("ClientCmdContainer"), 0xde8e89b9u) << "the standard CRC-32";
}

TEST(ProtocolCommands, AClientContainerHasItsExactBytes) {
  auto container = std::make_unique<ClientCmdContainer>();
  container->Add(std::make_unique<GameControl>(500, Bytes{0xAA, 0xBB}, 1));
  container->Add(std::make_unique<AdjustClientTime>(1000, false));
  const Bytes bytes = Encode(std::move(container));

  // An owned pointer: node word (kind 11, ordinal, class version 1), object number, class id.
  Bytes expected;
  PutU32(expected, 0x0001010B);
  PutU32(expected, 1);
  PutU32(expected, 0xde8e89b9);  // "ClientCmdContainer"
  PutU32(expected, 2);           // count
  PutU32(expected, 0x0001010B);
  PutU32(expected, 2);
  PutU32(expected, 0x20fcd04b);  // "GameControl"
  PutU32(expected, 500);
  PutU32(expected, 2);
  expected.push_back(0xAA);
  expected.push_back(0xBB);
  PutU32(expected, 1);           // simple archive
  PutU32(expected, 0x0001020B);
  PutU32(expected, 3);
  PutU32(expected, 0x494f326d);  // "AdjustClientTime"
  PutU32(expected, 1000);
  expected.push_back(0);         // spare flag, one byte
  EXPECT_EQ(bytes, expected);
}

TEST(ProtocolCommands, AClientContainerAppliesItsCommandsInOrder) {
  auto container = std::make_unique<ClientCmdContainer>();
  container->Add(std::make_unique<AdjustClientTime>(1000));
  container->Add(std::make_unique<GameControl>(1200, ControlBlock(42, kControlSimpleArchive)));
  container->Add(std::make_unique<CalculateClientCRC>(7000, 0));
  container->Add(std::make_unique<CalculateClientCRC>(8000, 5));
  container->Add(std::make_unique<StartCombat>());
  container->Add(std::make_unique<AbortGame>(1, kv::kvString(u"uid-2")));
  container->Add(std::make_unique<ClientHandshake>());
  const Bytes packet = Packet(Encode(std::move(container)), 9);

  test::RecordingClient client;
  ClientParam context{&client};
  test::LogCapture log;
  ASSERT_TRUE(ApplyPacket(packet.data(), packet.size(), context));
  EXPECT_EQ(client.lines, (Lines{"AdjustTime 1000", "ScheduleControl 42 1200", "ScheduleCRC 7000 3", "ScheduleCRC 8000 5",
                                 "SetState 4", "OnAbort 1"}));
  EXPECT_EQ(context.header, 1);
  EXPECT_EQ(context.session, 9);
  EXPECT_EQ(log.Lines(), std::vector<std::u16string>{u"Done:"});
}

// A client without a battle (before its scenario is loaded) applies what a packet brings:
// the time step is acknowledged, the start moves its phase, and an order, which no battle could
// ever run, is logged and dropped, not kept.
TEST(ProtocolCommands, AGameClientWithoutABattleAcknowledgesStartsAndDropsOrders) {
  auto container = std::make_unique<ClientCmdContainer>();
  container->Add(std::make_unique<AdjustClientTime>(300));
  container->Add(std::make_unique<GameControl>(400, ControlBlock(9, kControlSimpleArchive)));
  container->Add(std::make_unique<StartCombat>());
  container->Add(std::make_unique<CalculateClientCRC>(500, 1));
  container->Add(std::make_unique<AbortGame>());
  const Bytes packet = Packet(Encode(std::move(container)));
  logic::GameClient client;
  ClientParam context{&client};
  test::LogCapture log;
  ASSERT_TRUE(ApplyPacket(packet.data(), packet.size(), context));
  EXPECT_EQ(client.GetPhase(), logic::ClientPhase::Started);
  ASSERT_EQ(client.GetOutgoing().size(), 1u) << "the time step's acknowledgement only";
  EXPECT_NE(dynamic_cast<const ClientTimeAdjusted*>(client.GetOutgoing()[0].get()), nullptr);
  const std::vector<std::u16string> lines = log.Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].rfind(u"GameClient: order ", 0), 0u);
  EXPECT_EQ(lines[1], u"ERROR: GameClient::ScheduleControl: no battle; the order at game time 400 is dropped");
  EXPECT_EQ(lines[2], u"Done:");
}

TEST(ProtocolCommands, AServerContainerReachesTheServersOperations) {
  auto container = std::make_unique<ServerCmdContainer>();
  container->Add(std::make_unique<ClientTimeAdjusted>(2));
  container->Add(std::make_unique<ClientStateUpdated>(5, 2));
  container->Add(std::make_unique<ClientCRCCalculated>(1, 0xABCD));
  container->Add(std::make_unique<GameControlRequest>(Bytes{1, 2, 3}));
  container->Add(std::make_unique<GamePauseRequest>(3, false));
  container->Add(std::make_unique<GamePauseRequest>());
  container->Add(std::make_unique<SkipMOB>(9000));
  const Bytes packet = Packet(Encode(std::move(container)));

  test::RecordingServer server;
  ServerParam context{&server};
  ASSERT_TRUE(ApplyPacket(packet.data(), packet.size(), context));
  EXPECT_EQ(server.lines,
            (Lines{"OnClientState 2 0 1", "OnClientState 2 2 5", "OnClientState 1 1 43981", "BroadcastControl 3",
                   "OnPauseRequest 3 0", "OnPauseRequest 0 1", "SetSkipTarget 9000"}));
}

TEST(ProtocolCommands, AnEmptyContainerAppliesNothing) {
  const Bytes packet = Packet(Encode(std::make_unique<ServerCmdContainer>()));
  test::RecordingServer server;
  ServerParam context{&server};
  EXPECT_TRUE(ApplyPacket(packet.data(), packet.size(), context));
  EXPECT_TRUE(server.lines.empty());
}

TEST(ProtocolCommands, DefaultsAndThePauseValueAsOneByte) {
  EXPECT_EQ(CalculateClientCRC().m_flags, 3);
  EXPECT_EQ(CalculateClientCRC(100, 0).m_flags, 3);
  const GameControl control;
  EXPECT_EQ(control.m_time, 2147483647);
  EXPECT_EQ(control.m_kind, 1);
  const GamePauseRequest pause;
  EXPECT_EQ(pause.m_kind, 0u);
  EXPECT_TRUE(pause.m_value);

  std::unique_ptr<Command<ServerParam>> request = std::make_unique<GamePauseRequest>(2, true);
  Bytes bytes;
  ASSERT_TRUE(EncodeCommand(request, bytes));
  ASSERT_EQ(bytes.size(), 12u + 4u + 1u);
  EXPECT_EQ(bytes.back(), 1);
}

TEST(ProtocolCommands, OrdersDecodeWithTheArchiveOfTheirKindAndABadBlockIsSkipped) {
  Bytes truncated = ControlBlock(5, kControlSimpleArchive);
  truncated.pop_back();
  auto container = std::make_unique<ClientCmdContainer>();
  container->Add(std::make_unique<GameControl>(700, ControlBlock(42, kControlBinaryArchive), kControlBinaryArchive));
  container->Add(std::make_unique<GameControl>(800, truncated));
  container->Add(std::make_unique<GameControl>(900, ControlBlock(7, kControlBinaryArchive), kControlSimpleArchive));
  container->Add(std::make_unique<GameControl>(950, ControlBlock(8, kControlSimpleArchive), 2));
  container->Add(std::make_unique<AdjustClientTime>(1000));
  const Bytes packet = Packet(Encode(std::move(container)));

  test::RecordingClient client;
  ClientParam context{&client};
  test::LogCapture log;
  ASSERT_TRUE(ApplyPacket(packet.data(), packet.size(), context));
  EXPECT_EQ(client.lines, (Lines{"ScheduleControl 42 700", "AdjustTime 1000"}));
  size_t discarded = 0;
  for (const auto& line : log.Lines()) discarded += line.find(u"GameControl::Apply") != std::u16string::npos;
  EXPECT_EQ(discarded, 3u) << "one record per discarded order";
}

// An order applied while a replay is recorded lands on the order channel at its stamp, in the
// replay's binary form, which decodes as a block of kind 0.
class RecordedOrderTest : public test::TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    m_previous = std::filesystem::current_path();
    std::filesystem::current_path(Home());
    std::filesystem::create_directory("replay");
    m_replay.SetInstance(&m_replay);
  }
  void TearDown() override {
    m_replay.Clear();
    m_replay.SetInstance(nullptr);
    std::filesystem::current_path(m_previous);
    TempHomeTest::TearDown();
  }
  logic::ReplayManager m_replay;
  std::filesystem::path m_previous;
};

TEST_F(RecordedOrderTest, GoesToChannel200AtItsStamp) {
  ASSERT_TRUE(m_replay.StartRecording());
  test::RecordingClient client;
  ClientParam context{&client};
  GameControl(1200, ControlBlock(42, kControlSimpleArchive)).Apply(context);
  GameControl(1300, Bytes{1}).Apply(context);  // discarded: not recorded either
  EXPECT_EQ(client.lines, Lines{"ScheduleControl 42 1200"});
  m_replay.Clear();

  ASSERT_TRUE(m_replay.LoadByName(u"last_replay"));
  logic::ReplayCursor cursor;
  ASSERT_TRUE(m_replay.OpenCursor(logic::ReplayManager::kChannelOrders, 0, 5000, cursor));
  int32_t size = 0;
  const uint8_t* bytes = m_replay.ReadNext(cursor, size);
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(cursor.last, 1200);
  const auto control = DecodeControl(Bytes(bytes, bytes + size), kControlBinaryArchive);
  ASSERT_NE(dynamic_cast<test::TestControl*>(control.get()), nullptr);
  EXPECT_EQ(static_cast<test::TestControl*>(control.get())->m_value, 42);
  EXPECT_EQ(m_replay.ReadNext(cursor, size), nullptr);
  m_replay.CloseCursor(cursor);
}

// A valid server packet of two commands, and ways to spoil it.
class MalformedPacketTest : public testing::Test {
 protected:
  static Bytes Valid() {
    auto container = std::make_unique<ServerCmdContainer>();
    container->Add(std::make_unique<SkipMOB>(1));
    container->Add(std::make_unique<GameControlRequest>(Bytes{1, 2, 3, 4}));
    return Packet(Encode(std::move(container)));
  }
  static void Patch(Bytes& packet, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) packet[offset + i] = static_cast<uint8_t>(value >> (8 * i));
  }
};

TEST_F(MalformedPacketTest, IsDroppedWholeWithOneRecordAndNothingApplied) {
  // Offsets after the 8-byte header: container 0..11, count 12, SkipMOB 16..27 + 4, request 32..43,
  // its block size 44.
  const Bytes valid = Valid();
  ASSERT_EQ(valid.size(), 8u + 16u + 16u + 12u + 8u);
  struct Case {
    const char* what;
    Bytes packet;
  };
  std::vector<Case> cases;
  cases.push_back({"shorter than the header", Bytes(valid.begin(), valid.begin() + 7)});
  cases.push_back({"the header alone", Bytes(valid.begin(), valid.begin() + 8)});
  cases.push_back({"cut in the last field", Bytes(valid.begin(), valid.end() - 1)});
  Bytes unknown = valid;
  Patch(unknown, 8 + 24, StringId::Of("NoSuchCommand"));
  cases.push_back({"an unregistered class id", unknown});
  Bytes otherFamily = valid;
  Patch(otherFamily, 8 + 24, StringId::Of("AdjustClientTime"));
  cases.push_back({"a class of the other family", otherFamily});
  Bytes otherContainer = valid;
  Patch(otherContainer, 8 + 8, StringId::Of("ClientCmdContainer"));
  cases.push_back({"the other family's container", otherContainer});
  Bytes count = valid;
  Patch(count, 8 + 12, 0x7FFFFFFF);
  cases.push_back({"a count beyond the bytes left", count});
  Bytes block = valid;
  Patch(block, 8 + 44, 0x40000000);
  cases.push_back({"a block size beyond the bytes left", block});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::RecordingServer server;
    ServerParam context{&server};
    test::LogCapture log;
    EXPECT_FALSE(ApplyPacket(c.packet.data(), c.packet.size(), context));
    EXPECT_TRUE(server.lines.empty());
    bool named = false;
    for (const auto& line : log.Lines()) named = named || line.find(u"DecodePacket") != std::u16string::npos;
    EXPECT_TRUE(named);
  }
  test::RecordingServer server;
  ServerParam context{&server};
  EXPECT_TRUE(ApplyPacket(valid.data(), valid.size(), context)) << "the unspoilt packet";
  EXPECT_EQ(server.lines, (Lines{"SetSkipTarget 1", "BroadcastControl 4"}));
}

// DoGamePause: the overlay's request, and the scenario event of a multiplayer game.
TEST(DoGamePause, QueuesThePauseAndNamesTheNetworkEvent) {
  struct Case {
    bool overlayPaused;
    int32_t requester;
    uint32_t features;
    const char16_t* event;  // null: none
  };
  const Case cases[] = {
      {true, 3, 0x1DA85, u"GAME_NET_SET_PAUSE"},
      {false, 0, 0x1DA85, u"GAME_NET_SET_PAUSE_LIMIT"},  // the client's own request
      {false, 3, 0x1DA85, u"GAME_NET_RESET_PAUSE"},
      {false, -1, 0x1DA85, u"GAME_NET_RESET_PAUSE"},
      {true, 0, 0x2532, nullptr},  // no feature bit 0x1: no event
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(kv::kvString(c.event ? c.event : u"none").ToUtf8());
    test::RecordingPauseOverlay overlay;
    overlay.paused = c.overlayPaused;
    test::RecordingClient client;
    client.clientID = 0;
    client.features = c.features;
    ClientParam context{&client};
    DoGamePause(6, true, c.requester, 77).Apply(context);
    EXPECT_EQ(overlay.requests, std::vector<uint32_t>{0x10006});
    logic::ScEventCursor cursor;
    const auto posted = cursor.next(client.tracker);
    if (c.event == nullptr) {
      EXPECT_EQ(posted, nullptr);
      continue;
    }
    EXPECT_EQ(cursor.next(client.tracker), nullptr) << "one event";
    const auto* event = dynamic_cast<const logic::ScEvent<11>*>(posted.get());
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->kind, 11);
    EXPECT_EQ(event->text, c.event);
    EXPECT_EQ(event->combatantId, -2);
    EXPECT_EQ(event->alertType, 0);
    EXPECT_EQ(event->showTime, 10.0f);
    EXPECT_EQ(event->number, 77);
  }
}

TEST(DoGamePause, AResumeQueuesTheKindAloneAndNoOverlayMeansNotPaused) {
  {
    test::RecordingPauseOverlay overlay;
    test::RecordingClient client;
    ClientParam context{&client};
    DoGamePause(6, false, -1).Apply(context);
    EXPECT_EQ(overlay.requests, std::vector<uint32_t>{6});
  }
  test::RecordingClient client;
  client.features = 0x1;
  ClientParam context{&client};
  DoGamePause(6, true, -1).Apply(context);
  logic::ScEventCursor cursor;
  const auto posted = cursor.next(client.tracker);
  ASSERT_NE(dynamic_cast<const logic::ScEvent<11>*>(posted.get()), nullptr);
  EXPECT_EQ(static_cast<const logic::ScEvent<11>*>(posted.get())->text, u"GAME_NET_RESET_PAUSE");
  EXPECT_EQ(cursor.next(client.tracker), nullptr);
}

}  // namespace
