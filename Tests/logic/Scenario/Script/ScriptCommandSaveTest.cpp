// A mission script command still waiting in the evaluation queue is saved with the battle, inside
// its one-shot evaluation, and the loaded battle applies it at its stamp, as the battle never
// saved does.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/EvaluationQueue.h"
#include "logic/Core/Executer.h"
#include "logic/Scenario/Script/MissionCommands.h"
#include "tests/logic/Scenario/ScenarioTrackerFixture.h"
#include "tests/logic/Tactics/SavedBattle.h"

namespace {

namespace control = logic::cmd::control;

// Adds nothing to the tracker fixture but a suite name; the battle cs and the Tracker() helper
// come from the base.
class ScriptCommandSave : public scenario_test::TrackerTest {};

// Dereferences the objective unchecked, so objective 2 must exist in the battle, in the loaded one
// too.
int32_t TimerOf(const logic::CombatState& battle) { return battle.m_scenarioTracker->getObjective(2)->timer; }

TEST_F(ScriptCommandSave, ASetTimerWaitingInTheQueueAppliesAtItsStampAfterALoad) {
  constexpr int32_t kStamp = 1000;
  Tracker().insertObjective(2);
  auto timer = std::make_unique<control::SetTimer>();
  timer->m_objectiveID = 2;
  timer->m_seconds = 3.5f;
  timer->m_function = u"OnTimeout";
  auto waiting = std::make_unique<logic::eval::Executer<control::ControlBase>>(std::move(timer));
  waiting->Init(kStamp, 0, -1);
  cs.m_evaluationQueue->ScheduleOnce(std::move(waiting));
  // Running to 400 moves the queue on but stops short of the stamp 1000, so the command is still
  // pending when the battle is saved.
  cs.m_evaluationQueue->RunUntil(400);
  const std::vector<uint8_t> saved = tactics_test::SaveBattle({cs, {}, {}});

  logic::CombatState loaded;
  ASSERT_TRUE(tactics_test::LoadBattle(saved, {loaded, {}, {}}));
  // Saving the loaded battle again must give identical bytes, which compares the whole saved state
  // and not just the timer.
  EXPECT_EQ(tactics_test::SaveBattle({loaded, {}, {}}), saved);
  for (logic::CombatState* battle : {&loaded, &cs}) {
    // Each battle is made the current one before its own queue runs.
    logic::SetCurrentCombatState(battle);
    battle->m_evaluationQueue->RunUntil(kStamp - 1);
    EXPECT_EQ(TimerOf(*battle), logic::MissionObjectiveInfo::kNoTimer) << "not before its stamp";
    battle->m_evaluationQueue->RunUntil(kStamp);
    // The script gives seconds and the objective holds thousandths: 3.5 becomes 3500.
    EXPECT_EQ(TimerOf(*battle), 3500);
    EXPECT_EQ(battle->m_scenarioTracker->getObjective(2)->timerLuaFunction, u"OnTimeout");
  }
  EXPECT_EQ(tactics_test::SaveBattle({loaded, {}, {}}), tactics_test::SaveBattle({cs, {}, {}}));
}

}  // namespace
