// The game client's side of the protocol: time steps, stamped orders, checksum requests, aborts
// and the state dump.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <utility>

#include "dsp/Commands/GameTweakables.h"
#include "logic/Combat/Combat.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/EvaluationQueue.h"
#include "logic/Core/Executer.h"
#include "logic/Game/LGameBase.h"
#include "logic/Lockstep/CalcCRC.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Lockstep/StateCommands.h"
#include "logic/Lockstep/TimeCommands.h"
#include "logic/Orders/CompanyOrderCommands.h"
#include "logic/Orders/ControlBase.h"
#include "logic/Scenario/GameStatistics.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Stream/kvFileStream_FS.h"

namespace logic {

namespace {

CombatState* StateOf(Combat* battle) { return battle != nullptr ? battle->GetCombatState() : nullptr; }

// Schedules the one-shot evaluation at the time; a time before the battle's runs now, with an
// error line: the battle's clock never goes back.
void ScheduleAt(CombatState& state, std::unique_ptr<Evaluation> evaluation, int32_t time, const char16_t* what) {
  const int32_t now = state.m_evaluationQueue->GetCurrentTime();
  if (time < now) {
    kv::kvLog::Error(u"GameClient::%s: stamped at %d, before the battle's time %d; runs now", what, time, now);
    time = now;
  }
  evaluation->Init(time, 0, -1);
  state.m_evaluationQueue->ScheduleOnce(std::move(evaluation));
}

}  // namespace

void GameClient::AdjustTime(int32_t time) {
  if (CombatState* state = StateOf(m_pCombat)) {
    const int64_t ahead = static_cast<int64_t>(time) - state->GetTime();
    if (ahead > kMaxTimeStepMs) {
      kv::kvLog::Error(u"GameClient::AdjustTime: the server allowed game time %d, %lld ms beyond the battle's %d "
                       u"(at most %d); the session is ended",
                       time, static_cast<long long>(ahead), state->GetTime(), kMaxTimeStepMs);
      OnAbort(cmd::protocol::AbortGame::kConnectionLost);
      return;
    }
  }
  AllowTimeUpTo(time);
}

void GameClient::AllowTimeUpTo(int32_t time) {
  QueueOutgoing(std::make_unique<cmd::protocol::ClientTimeAdjusted>(static_cast<uint32_t>(m_clientID)));
  if (CombatState* state = StateOf(m_pCombat)) {
    // A time behind the battle's runs nothing; the lag then is negative, and never overflows.
    const int64_t lag = static_cast<int64_t>(time) - state->GetTime();
    m_lag = static_cast<int32_t>(std::clamp<int64_t>(lag, INT32_MIN, INT32_MAX));
    m_pCombat->SetTargetTime(time);
  }
}

void GameClient::ScheduleControl(std::unique_ptr<cmd::control::ControlBase> command, int32_t time) {
  if (command) {
    // A company order names its companies after the time, so that a log shows whose order it was;
    // a move adds its layout's reference point and facing, an attack its enemies, both their two
    // flags (the order tools set them from the Control and Alt keys), and every company order
    // whether it queues behind the group's others (from the Shift key).
    kv::kvString line = kv::kvString::Format(u"GameClient: order %s at game time %d",
                                             cmd::control::ControlClassName(*command).c_str(), time);
    if (const auto* orders = dynamic_cast<const cmd::control::CompanyCommand*>(command.get())) {
      line += u"; companies";
      for (const int32_t id : orders->m_companies) line += kv::kvString::Format(u" %d", id);
      if (const auto* move = dynamic_cast<const cmd::control::MoveCompaniesToPoint*>(orders)) {
        line += kv::kvString::Format(u"; layout at %.2f,%.2f facing %.3f; ignore enemies %d; ignore common speed %d",
                                     static_cast<double>(move->m_layout.getX()), static_cast<double>(move->m_layout.getY()),
                                     static_cast<double>(move->m_layout.getAngle()), move->m_bIgnoreEnemies ? 1 : 0,
                                     move->m_bIgnoreCommonSpeed ? 1 : 0);
      } else if (const auto* attack = dynamic_cast<const cmd::control::AttackEnemy*>(orders)) {
        line += u"; enemies";
        for (const int32_t id : attack->m_enemies) line += kv::kvString::Format(u" %d", id);
        line += kv::kvString::Format(u"; ignore enemies %d; ignore common speed %d", attack->m_bIgnoreEnemies ? 1 : 0,
                                     attack->m_bIgnoreCommonSpeed ? 1 : 0);
      }
      line += kv::kvString::Format(u"; prolonged %d", orders->IsProlonged() ? 1 : 0);
    }
    kv::kvLog::Message(u"%s", line.c_str());
  }
  CombatState* state = StateOf(m_pCombat);
  if (state == nullptr) {
    // A battle made later starts with its own queue, so nothing would ever run an order kept here.
    kv::kvLog::Error(u"GameClient::ScheduleControl: no battle; the order at game time %d is dropped", time);
    return;
  }
  ScheduleAt(*state, std::make_unique<eval::Executer<cmd::control::ControlBase>>(std::move(command)), time,
             u"ScheduleControl");
}

void GameClient::ScheduleCRC(int32_t time, int32_t flags) {
  CombatState* state = StateOf(m_pCombat);
  if (state == nullptr) return;
  ScheduleAt(*state, std::make_unique<eval::Executer<CalcCRC>>(std::make_unique<CalcCRC>(static_cast<uint32_t>(flags))),
             time, u"ScheduleCRC");
}

void GameClient::OnAbort(int32_t reason) {
  kv::kvString text = u"$MSG_GAME_ABORTED_UNKNOWN_ERROR";
  if (reason == 0) {
    if (CombatState* state = StateOf(m_pCombat)) {
      if (dsp::GetGameTweakables().dump_on_crc_fail <= 1) {
        if (state->m_GameStatistics) state->m_GameStatistics->setCRCFail();
        return;
      }
      ScheduleCRC(state->m_targetTime, 2);
    }
    text = u"$MSG_GAME_CHECKSUM_IS_DIFFERENT";
  } else if (reason == 1) {
    text = u"$MSG_CONNECTION_LOST";
  } else if (reason == 2) {
    text = kv::kvString();
  }
  if (LGameBase* game = GetCurrentGame()) game->OnError(text);
}

void GameClient::DumpState(const kv::kvString& fileName) {
  if (dsp::GetGameTweakables().dump_on_crc_fail == 0) return;
  CombatState* state = StateOf(m_pCombat);
  if (state == nullptr) return;
  kv::kvString name = fileName;
  if (name.empty()) {
    name = kv::kvString::Format(u"replay/client_%d_%06d.bin", m_clientID, state->GetTime());
  } else {
    std::error_code ignored;
    std::filesystem::remove(std::filesystem::path(std::u16string(name)), ignored);
  }
  kv::kvFileStream_FS file;
  // Created afresh: a dump written over an older, longer one must not keep its tail.
  if (!file.Open(name.c_str(), kv::kvOpenWrite | kv::kvOpenCreate)) return;
  state->WriteToStream(&file);
  file.Close();
}

ScenarioTracker* GameClient::GetScenarioTracker() {
  CombatState* state = StateOf(m_pCombat);
  return state != nullptr ? state->m_scenarioTracker.get() : nullptr;
}

uint32_t GameClient::GetGameFeatures() const {
  CurrentGameLock hold;
  const LGameBase* game = GetCurrentGame();
  return game != nullptr ? game->m_ruleFlags : 0;
}

}  // namespace logic
