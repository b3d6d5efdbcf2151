// The game server as the battle's clock: stepping, skipping, checksum rounds and replay playback.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/GameTweakables.h"
#include "dsp/Commands/SceneSkipCommands.h"
#include "logic/Core/RuleFlags.h"
#include "logic/Game/LGameBase.h"
#include "logic/Game/ReplayManager.h"
#include "logic/Lockstep/CRCCommands.h"
#include "logic/Lockstep/ControlCommands.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Lockstep/GameServer.h"
#include "logic/Lockstep/ServerClock.h"
#include "logic/Lockstep/TimeCommands.h"
#include "logic/Orders/ControlBase.h"
#include "zorez/Log/kvLog.h"

namespace logic {

namespace {

int32_t ClampTime(int64_t time) {
  return static_cast<int32_t>(std::clamp<int64_t>(time, INT32_MIN, INT32_MAX));
}

// The game time the local game client has simulated, 0 without one.
int32_t LocalClientTime() {
  const GameClient* client = GetCurrentGameClient();
  return client != nullptr ? client->GetSimulatedTime() : 0;
}

// Whole milliseconds of seconds, truncated (a hair above the product, so that a time stored as
// seconds comes back as the milliseconds it was made of).
int64_t WholeMs(double seconds) { return static_cast<int64_t>(std::floor(seconds * 1000.0 + 1e-6)); }

}  // namespace

int32_t GameServer::StepClockMs() { return ClampTime(WholeMs(GetServerClock().StepSeconds())); }

void GameServer::Tick() {
  hrxLogicEntry::Tick();
  if ((m_state & kStateWaiting) != 0) {
    if (m_timedOut) return;
    if (GetServerClock().RealSeconds() - m_waitStart > kWaitTimeoutSeconds) {
      m_timedOut = true;
      // The game mode ends the battle: this server may be gone when OnError returns.
      if (LGameBase* game = GetCurrentGame()) game->OnError(u"$MSG_ERROR_CLIENTS_WAITING_TIMEOUT");
      else kv::kvLog::Error(u"GameServer::Tick: $MSG_ERROR_CLIENTS_WAITING_TIMEOUT");
      return;
    }
  }
  if (m_stepGate != nullptr) {
    if (!m_stepGate->IsSet()) {
      const double held = GetServerClock().RealSeconds() - m_stepGateSince;
      if (held <= kStepHoldLimitSeconds) {
        FlushClientQueues();
        return;
      }
      kv::kvLog::Warning(u"GameServer::Tick: the steps were held %.1f s without their event; the battle runs on",
                         held);
    }
    m_stepGate.reset();
    // The time base is taken at the first step from here: the held time is not caught up.
    m_timeBase = kNoTimeBase;
  }
  int32_t clock = StepClockMs();
  if (CanAdvance()) {
    if (m_firstStepPending) {
      m_firstStepPending = false;
      const LGameBase* game = GetCurrentGame();
      if (game != nullptr && (game->m_ruleFlags & kRuleChecksums) != 0 && dsp::GetGameTweakables().dump_on_crc_fail > 0)
        ScheduleChecksum();
    }
    if (m_timeBase == kNoTimeBase) m_timeBase = ClampTime(static_cast<int64_t>(clock) - m_gameInfo.m_Time);
    if (m_skipDeadline != 0.0 &&
        (clock < WholeMs(m_skipDeadline) || LocalClientTime() < m_skipClientTarget)) {
      FlushClientQueues();
      return;
    }
    if (m_skipRemaining != 0) {
      const int32_t step = std::min(m_skipRemaining, kSkipChunkMs);
      m_skipRemaining -= step;
      if (m_skipDeadline != 0.0) {
        m_skipDeadline += step * 0.001;
        m_skipClientTarget += step;
      } else {
        m_skipDeadline = clock * 0.001 + step * 0.001;
        m_skipClientTarget = LocalClientTime() + step;
      }
      AdvanceBy(step);
      dsp::CmdQueue::getInstance()->PushLocked(new dsp::cmd::MOBSkipGraphic(true, static_cast<float>(m_skipDeadline)));
    } else {
      m_skipDeadline = 0.0;
      // Game time never goes back: a step clock behind the game time starts a new time base.
      auto elapsed = [&] {
        int64_t e = static_cast<int64_t>(clock) - m_timeBase - m_gameInfo.m_Time;
        if (e < 0) {
          m_timeBase = ClampTime(static_cast<int64_t>(clock) - m_gameInfo.m_Time);
          e = 0;
        }
        return e;
      };
      int64_t step = elapsed();
      if (m_handshakeRestored) {
        m_handshakeRestored = false;
        step = 0;
      } else if (step < kMinStepMs) {
        GetServerClock().Sleep(static_cast<uint32_t>(kMinStepMs - step));
        clock = StepClockMs();
        step = elapsed();
      }
      AdvanceBy(static_cast<int32_t>(std::min<int64_t>(step, kMaxStepMs)));
      // Step-clock time beyond the longest step is dropped.
      m_timeBase = ClampTime(static_cast<int64_t>(clock) - m_gameInfo.m_Time);
    }
    for (GameClientInfo& slot : m_clients) slot.m_State &= ~kSlotAcknowledged;
    PlayReplayCommands();
  }
  FlushClientQueues();
}

void GameServer::HoldStepsUntil(platform::EventHandle event) {
  m_stepGate = std::move(event);
  m_stepGateSince = GetServerClock().RealSeconds();
}

bool GameServer::CanAdvance() const {
  if (dsp::GetGameTweakables().disable_gameserver_time_adjustment) return false;
  return std::all_of(m_clients.begin(), m_clients.end(), [](const GameClientInfo& slot) {
    return (slot.m_State & kSlotAcknowledged) != 0 && (slot.m_State & (kSlotLoaded | kSlotReady)) != 0;
  });
}

void GameServer::AdvanceBy(int32_t step) {
  m_gameInfo.m_Time = ClampTime(static_cast<int64_t>(m_gameInfo.m_Time) + std::max(step, 0));
  QueueForAllClients(std::make_unique<cmd::protocol::AdjustClientTime>(m_gameInfo.m_Time));
}

void GameServer::ScheduleChecksum() {
  // At least 1 ms ahead, so that the check lies in the future for every client.
  const int32_t interval = std::max<int32_t>(dsp::GetGameTweakables().MP_CALCULATE_CRC_TIME, 1);
  m_checksumRoundTime = ClampTime(static_cast<int64_t>(m_gameInfo.m_Time) + interval);
  QueueForAllClients(std::make_unique<cmd::protocol::CalculateClientCRC>(
      m_checksumRoundTime, cmd::protocol::CalculateClientCRC::kDefaultFlags));
}

bool GameServer::CheckCRCResults() {
  if (m_clients.empty()) return true;
  for (const GameClientInfo& slot : m_clients)
    if ((slot.m_State & kSlotChecksum) == 0) return true;
  ++m_checksumRounds;
  const uint32_t first = m_clients.front().m_checksum;
  const bool agree = std::all_of(m_clients.begin(), m_clients.end(),
                                 [first](const GameClientInfo& slot) { return slot.m_checksum == first; });
  if (!agree) {
    kv::kvString answers;
    for (const GameClientInfo& slot : m_clients) {
      if (!answers.empty()) answers += u", ";
      answers += kv::kvString::Format(u"client %d %08X", slot.m_ClientID, slot.m_checksum);
    }
    kv::kvLog::Error(u"%S: checksum round %d at %d ms: the clients disagree (%s)", "GameServer::CheckCRCResults",
                     m_checksumRounds, m_checksumRoundTime, answers.c_str());
    return false;
  }
  kv::kvLog::Message(u"GameServer: checksum round %d at %d ms: %d clients agree", m_checksumRounds,
                     m_checksumRoundTime, static_cast<int32_t>(m_clients.size()));
  ScheduleChecksum();
  for (GameClientInfo& slot : m_clients) slot.m_State &= ~kSlotChecksum;
  return true;
}

void GameServer::PlayReplayCommands() {
  constexpr const char* kWhere = "logic::GameServer::PlayReplayCommands";
  ReplayManager* replay = ReplayManager::Instance();
  if (replay == nullptr || !replay->Playback().flag) return;
  const int32_t time = m_gameInfo.m_Time;
  replay->ReportEnd(time);
  if (static_cast<int64_t>(m_replayFrom) > static_cast<int64_t>(time) + kReplayLeadMs) return;
  // Windows are closed at both ends: the next one starts just after this one's end, so that a
  // record stamped at an end plays once.
  const int32_t end = ClampTime(static_cast<int64_t>(std::max(time, m_replayFrom)) + kReplayWindowMs);
  ReplayCursor cursor;
  if (replay->OpenCursor(ReplayManager::kChannelOrders, m_replayFrom, end, cursor)) {
    int32_t size = 0;
    while (const uint8_t* bytes = replay->ReadNext(cursor, size)) {
      std::vector<uint8_t> block(bytes, bytes + std::max(size, 0));
      // Every client drops an order that does not decode and plays on: the user learns which
      // recorded order the replay lacks.
      if (!cmd::protocol::DecodeControl(block, cmd::protocol::kControlBinaryArchive, kWhere))
        kv::kvLog::ErrorOn(kv::kLogChannelFile | kv::kLogChannelConsole,
                           u"%S: the order recorded at game time %d on channel %d does not decode (damaged, or of an "
                           u"unknown class) and plays no part",
                           kWhere, cursor.last, ReplayManager::kChannelOrders);
      QueueForAllClients(std::make_unique<cmd::protocol::GameControl>(cursor.last, std::move(block),
                                                                       cmd::protocol::kControlBinaryArchive));
    }
    replay->CloseCursor(cursor);
  }
  m_replayFrom = ClampTime(static_cast<int64_t>(end) + 1);
}

}  // namespace logic
