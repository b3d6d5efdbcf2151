#pragma once
// A battle's state whose scenario tracker tests drive: records made as the mission set-up makes
// them, ticks at chosen game times, the log.
#include <gtest/gtest.h>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "logic/Combat/EvaluationQueue.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "tests/Support/LogCapture.h"
#include "tests/logic/Combat/CombatStateFixture.h"

namespace scenario_test {

class TrackerTest : public combat_test::CombatStateTest {
 protected:
  logic::ScenarioTracker& Tracker() { return *cs.m_scenarioTracker; }
  // A control point of the given id and owner with its resources, entered as the set-up does.
  logic::ControlPoint& AddPoint(int32_t id, int32_t owner, float maxResource = 0.0f, float x = 0.0f, float y = 0.0f) {
    auto info = std::make_unique<logic::ControlPointInfo>();
    info->id = id;
    info->combatant = owner;
    info->maxResource = maxResource;
    info->point = {x, y};
    logic::ControlPoint* point = Tracker().insertControlPoint(std::move(info));
    EXPECT_NE(point, nullptr);
    return *point;
  }
  // Ticks the tracker at the game time, as its repeater would.
  void TickAt(int32_t time) {
    cs.m_evaluationQueue->RunUntil(time);
    Tracker().tick(cs);
  }
  // The log lines since the capture began.
  std::vector<std::u16string> Lines() const { return log.Lines(); }

  test::LogCapture log;
};

}  // namespace scenario_test
