/*
 * Collects copies of recorded orders and plays a recorded run back as new orders. The listener
 * gathers records while a recording is written; the command carries a macro file's bytes, and its
 * Apply has the replay manager split them into records, decodes each into a control command and
 * queues it at a game time shifted from the recorded one. Playback stops at the first bad record,
 * but orders queued before it stay queued.
 */
#include "logic/Game/ReplayMacro.h"

#include <utility>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/EvaluationQueue.h"
#include "logic/Core/Executer.h"
#include "logic/Core/LogicConsoleVariables.h"
#include "logic/Game/ReplayManager.h"
#include "logic/Lockstep/ControlCommands.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Stream/kvMemStream.h"

namespace logic {

// The manager's record is a local that dies after this call, so its bytes are copied. The multimap
// puts equal times in order of arrival, which keeps the order of orders given in the same
// millisecond.
void ReplayListener::OnRecord(const ReplayData& record) {
  auto copy = std::make_unique<ReplayData>();
  copy->channel = record.channel;
  copy->time = record.time;
  copy->data = record.data;
  m_records.emplace(record.time, std::move(copy));
}

}  // namespace logic

namespace logic::cmd::control {

void GameControlCmd_LoadReplayMacro::Serialize(kv::Archive& ar) {
  ar.Unnamed(m_data).BaseClass<ControlBase>(*this);
}

void GameControlCmd_LoadReplayMacro::Apply(CombatState& state) {
  constexpr const char* kWhere = "GameControlCmd_LoadReplayMacro::Apply";
  ReplayManager* replay = ReplayManager::Instance();
  if (replay == nullptr) {
    kv::kvLog::Error(u"%S: no replay manager; the macro plays nothing", kWhere);
    return;
  }
  kv::kvMemStream stream(m_data.data(), static_cast<uint32_t>(m_data.size()), false);
  std::vector<ReplayData> records;
  if (!replay->ReadRecords(stream, records)) {
    kv::kvLog::Error(u"%S: the macro (%d bytes) is no replay of version %S; it plays nothing", kWhere,
                     static_cast<int32_t>(m_data.size()), ReplayManager::kFileVersion);
    return;
  }
  // Times are the file's, so they are taken in 64 bits: an order before the macro's first one, or
  // one the game's clock cannot reach, ends the macro as a record that does not read.
  const int64_t now = state.GetTime();
  int64_t first = 0;
  for (size_t i = 0; i < records.size(); ++i) {
    const int64_t recorded = records[i].time;
    if (i == 0) first = recorded;
    // Keeps the recorded spacing: with now 5000 and records at 1200, 1200 and 1450, the orders run
    // at 5001, 5001 and 5251.
    const int64_t at = now + (recorded - first) + kFirstDelay;
    if (recorded < first || at >= kTimeNever) {
      kv::kvLog::Error(u"%S: record %d of the macro lies outside the game's clock; the rest is not played", kWhere,
                       static_cast<int32_t>(i + 1));
      return;
    }
    std::unique_ptr<ControlBase> command =
        protocol::DecodeControl(records[i].data, protocol::kControlBinaryArchive, kWhere);
    if (!command) {
      kv::kvLog::Error(u"%S: record %d of the macro is no control command; the rest is not played", kWhere,
                       static_cast<int32_t>(i + 1));
      return;
    }
    auto run = std::make_unique<eval::Executer<ControlBase>>(std::move(command));
    // The narrowing cast relies on the check above having kept the time below kTimeNever.
    run->Init(static_cast<int32_t>(at), 0, -1);
    state.m_evaluationQueue->ScheduleOnce(std::move(run));
  }
}

// A negative cap refuses every macro; it is tested before the cast, which would turn it into a
// huge size. A cap of 0 admits only an empty one.
bool GameControlCmd_LoadReplayMacro::IsAdmittedFrom(const ControlSender& sender) const {
  const int32_t cap = GetLogicConsoleVariables().max_replay_macro_bytes.Get();
  return sender.host && cap >= 0 && m_data.size() <= static_cast<size_t>(cap);
}

}  // namespace logic::cmd::control
