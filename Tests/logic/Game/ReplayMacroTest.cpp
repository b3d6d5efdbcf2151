// Replay macros: the listener's copies in time order, the macro file written and read back, and
// the command's schedule: the first order 1 ms after the command, each later one at its recorded
// distance; a record that does not read ends the macro, and bytes that are no replay play nothing.
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/EvaluationQueue.h"
#include "logic/Core/LogicConsoleVariables.h"
#include "logic/Core/Executer.h"
#include "logic/Game/ReplayMacro.h"
#include "logic/Game/ReplayManager.h"
#include "logic/Lockstep/ControlCommands.h"
#include "logic/Orders/BattleCommands.h"
#include "tests/Support/LogCapture.h"
#include "zorez/Stream/kvMemStream.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace {

using logic::cmd::control::DestroyCompanies;
using logic::cmd::control::GameControlCmd_LoadReplayMacro;

class ReplayMacroTest : public testing::Test {
 protected:
  void SetUp() override {
    manager = new logic::ReplayManager();
    kv::SubsystemRegistry::RegisterSubsystem(manager);
  }
  void TearDown() override { kv::SubsystemRegistry::ShutdownSubsystem(manager); }

  // An order record: the destruction of the one company, recorded at the time.
  static logic::ReplayData Order(int32_t time, int32_t company) {
    std::unique_ptr<logic::cmd::control::ControlBase> command = std::make_unique<DestroyCompanies>();
    static_cast<DestroyCompanies&>(*command).m_companies = {company};
    logic::ReplayData record;
    record.channel = logic::ReplayManager::kChannelOrders;
    record.time = time;
    EXPECT_TRUE(logic::cmd::protocol::EncodeControl(command, logic::cmd::protocol::kControlBinaryArchive, record.data));
    return record;
  }
  // The macro file of the listener's records.
  std::vector<uint8_t> File(const logic::ReplayListener& listener) {
    kv::kvMemStream stream;
    EXPECT_TRUE(manager->WriteRecords(stream, listener.GetRecords()));
    return stream.ToBytes();
  }
  // The macro played at game time now: the scheduled orders as (time, company).
  static std::vector<std::pair<int32_t, int32_t>> Play(std::vector<uint8_t> bytes, int32_t now) {
    logic::CombatState state;
    state.m_evaluationQueue->RunUntil(now);
    GameControlCmd_LoadReplayMacro macro;
    macro.m_data = std::move(bytes);
    macro.Apply(state);
    std::vector<std::pair<int32_t, int32_t>> scheduled;
    for (const auto& evaluation : state.m_evaluationQueue->GetOnce()) {
      const auto* run = dynamic_cast<const logic::eval::Executer<logic::cmd::control::ControlBase>*>(evaluation.get());
      const auto* order = run != nullptr ? dynamic_cast<const DestroyCompanies*>(run->GetRunnable()) : nullptr;
      scheduled.emplace_back(evaluation->GetTime(), order != nullptr ? order->m_companies.at(0) : -1);
    }
    return scheduled;
  }

  logic::ReplayManager* manager = nullptr;
};

TEST_F(ReplayMacroTest, TheOrdersKeepTheirDistancesFromTheFirstAndEqualTimesTheirOrder) {
  logic::ReplayListener listener;
  EXPECT_TRUE(listener.OnAttach(logic::ReplayManager::kChannelOrders));
  for (const logic::ReplayData& record : {Order(12000, 4), Order(10000, 1), Order(10500, 2), Order(10500, 3)})
    listener.OnRecord(record);
  const std::vector<uint8_t> file = File(listener);

  kv::kvMemStream stream(const_cast<uint8_t*>(file.data()), static_cast<uint32_t>(file.size()), false);
  std::vector<logic::ReplayData> read;
  ASSERT_TRUE(manager->ReadRecords(stream, read));
  ASSERT_EQ(read.size(), 4u);
  EXPECT_EQ(read[0].time, 10000) << "written by ascending time";

  EXPECT_EQ(Play(file, 50000),
            (std::vector<std::pair<int32_t, int32_t>>{{50001, 1}, {50501, 2}, {50501, 3}, {52001, 4}}));
}

TEST_F(ReplayMacroTest, ARecordThatDoesNotReadEndsTheMacroAndOtherBytesPlayNothing) {
  logic::ReplayListener listener;
  listener.OnRecord(Order(100, 1));
  logic::ReplayData junk = Order(200, 2);
  junk.data = {1, 2, 3};
  listener.OnRecord(junk);
  listener.OnRecord(Order(300, 3));
  {
    test::LogCapture log;
    EXPECT_EQ(Play(File(listener), 1000), (std::vector<std::pair<int32_t, int32_t>>{{1001, 1}}));
    EXPECT_FALSE(log.Lines().empty());
  }

  logic::ReplayListener whole;
  whole.OnRecord(Order(100, 1));
  whole.OnRecord(Order(300, 3));
  std::vector<uint8_t> cut = File(whole);
  cut.resize(cut.size() - 3);
  EXPECT_EQ(Play(cut, 0), (std::vector<std::pair<int32_t, int32_t>>{{1, 1}})) << "a file cut in its last record";

  test::LogCapture log;
  EXPECT_TRUE(Play({9, 9, 9, 9}, 0).empty());
  EXPECT_TRUE(Play({}, 0).empty());
  EXPECT_FALSE(log.Lines().empty());
}

// A file's times are outside bytes: written out of order (the map's keys are not the records'
// times here) or spread beyond the clock, the macro plays up to the first record it cannot place.
TEST_F(ReplayMacroTest, ARecordBeforeTheFirstOrBeyondTheClockEndsTheMacro) {
  struct Case {
    const char* what;
    std::vector<int32_t> times;
    int32_t now;
    std::vector<std::pair<int32_t, int32_t>> scheduled;
  };
  const Case cases[] = {
      {"a record earlier than the first", {5000, 6000, 4999, 7000}, 100, {{101, 1}, {1101, 2}}},
      {"a distance beyond 32 bits", {INT32_MIN, INT32_MAX}, 0, {{1, 1}}},
      {"a time the clock never reaches", {0, 10, 2147483000}, 1000, {{1001, 1}, {1011, 2}}},
      {"the last millisecond before never", {0, 2147483644}, 1, {{2, 1}, {2147483646, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::multimap<int32_t, std::unique_ptr<logic::ReplayData>> records;
    for (size_t i = 0; i < c.times.size(); ++i) {
      auto record = std::make_unique<logic::ReplayData>(Order(c.times[i], static_cast<int32_t>(i + 1)));
      records.emplace(static_cast<int32_t>(i), std::move(record));
    }
    kv::kvMemStream stream;
    ASSERT_TRUE(manager->WriteRecords(stream, records));
    test::LogCapture log;
    EXPECT_EQ(Play(stream.ToBytes(), c.now), c.scheduled);
    EXPECT_EQ(log.Lines().size(), c.scheduled.size() < c.times.size() ? 1u : 0u);
  }
}

// A macro runs whatever orders it holds on every client: the game server relays it from the host
// alone, and only within the setting's bytes.
TEST_F(ReplayMacroTest, OnlyTheHostMaySendAMacroWithinTheSettingsBytes) {
  logic::cmd::control::ControlSender host;
  host.host = true;
  host.combatants = {1};
  logic::cmd::control::ControlSender guest;
  guest.combatants = {2};
  GameControlCmd_LoadReplayMacro macro;
  macro.m_data = {1, 2, 3};
  EXPECT_TRUE(macro.IsAdmittedFrom(host));
  EXPECT_FALSE(macro.IsAdmittedFrom(guest));
  macro.m_data.assign(static_cast<size_t>(logic::GetLogicConsoleVariables().max_replay_macro_bytes.Get()), 0);
  EXPECT_TRUE(macro.IsAdmittedFrom(host)) << "at the cap";
  macro.m_data.push_back(0);
  EXPECT_FALSE(macro.IsAdmittedFrom(host)) << "beyond the cap";
}

// The command travels: its bytes come back whole through its saved form.
TEST_F(ReplayMacroTest, TheCommandCarriesTheMacroThroughTheLockstep) {
  std::unique_ptr<logic::cmd::control::ControlBase> command = std::make_unique<GameControlCmd_LoadReplayMacro>();
  static_cast<GameControlCmd_LoadReplayMacro&>(*command).m_data = {5, 6, 7};
  std::vector<uint8_t> block;
  ASSERT_TRUE(logic::cmd::protocol::EncodeControl(command, logic::cmd::protocol::kControlBinaryArchive, block));
  std::unique_ptr<logic::cmd::control::ControlBase> back =
      logic::cmd::protocol::DecodeControl(block, logic::cmd::protocol::kControlBinaryArchive);
  auto* macro = dynamic_cast<GameControlCmd_LoadReplayMacro*>(back.get());
  ASSERT_NE(macro, nullptr);
  EXPECT_EQ(macro->m_data, (std::vector<uint8_t>{5, 6, 7}));
}

}  // namespace
