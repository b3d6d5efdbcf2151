#pragma once
// A battle on an open 100 x 100 map whose scenario tracker the save tests drive: the tracker's
// repeater started as the set-up starts it, and the battle saved and loaded as a game is.
#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/EvaluationQueue.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "tests/logic/Combat/HandMadeMap.h"
#include "tests/logic/Combat/SavedBattle.h"
#include "tests/logic/Orders/ArchiveRoundTrip.h"

namespace scenario_test {

struct TrackerBattle {
  TrackerBattle() {
    combat_test::FillMap(map, 100, 100, [](uint32_t, uint32_t) { return combat_test::CellValue{0, 10}; });
    cs = std::make_unique<logic::CombatState>();
    cs->m_pMap = &map;
  }
  ~TrackerBattle() {
    if (cs) cs->m_pMap = nullptr;
  }
  logic::ScenarioTracker& Tracker() { return *cs->m_scenarioTracker; }
  // The tracker's repeater, due at once and then every 100 ms.
  void StartTicking() {
    auto repeater = std::make_unique<logic::eval::Repeater<logic::ScenarioTracker>>(&Tracker());
    repeater->Init(-1, 0, -1);
    cs->m_evaluationQueue->Add(std::move(repeater));
  }
  order_test::Bytes Save() {
    combat_test::SavedBattle game{*cs};
    return order_test::Save(game);
  }
  bool Load(const order_test::Bytes& bytes) {
    combat_test::SavedBattle game{*cs};
    return order_test::Load(bytes, game);
  }

  Map map;
  std::unique_ptr<logic::CombatState> cs;
};

}  // namespace scenario_test
