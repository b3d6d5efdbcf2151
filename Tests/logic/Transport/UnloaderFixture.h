#pragma once
// The transport battle of TransportFixture.h with unloader squads made as the unloading task
// force makes them: a destination formation of world slots, one place per vehicle at its stop,
// the passenger company's units, then (when added to the task force) Prepare and a step every
// 500 ms.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "logic/Tactics/StateController.h"
#include "logic/Transport/TransportUnloaders.h"
#include "tests/logic/Transport/TransportFixture.h"

namespace transport_test {

class UnloaderTest : public TransportTest {
 protected:
  // The destination formation: one slot per world point, facing heading, anchored at the first.
  static std::unique_ptr<logic::Shape> Slots(const std::vector<common::PointT<float>>& points, float heading = 0.0f) {
    return Formation({points.front().x, points.front().y, heading}, points);
  }
  // An unloader over the passenger company with a place for each vehicle at its present pose,
  // bound to the battle; set up further by setup, then added to the task force unless only made.
  template <class Squad>
  Squad& Unload(const std::vector<common::PointT<float>>& slots, const std::vector<int32_t>& vehicles,
            const std::function<void(Squad&)>& setup = {}, bool add = true) {
    auto squad = std::make_unique<Squad>(Slots(slots));
    squad->BindBattle(&cs);
    std::vector<logic::Position> stops;
    for (int32_t v : vehicles) stops.push_back(cs.GetUnit(v) ? U(v).m_position : logic::Position{});
    squad->setTransports(vehicles, stops);
    squad->setUnitsOfCompany(passengers);
    if (setup) setup(*squad);
    if (!add) {
      made.push_back(std::move(squad));
      return static_cast<Squad&>(*made.back());
    }
    return static_cast<Squad&>(*force->addSquad(std::move(squad)));
  }
  // Every vehicle the squad hands back now, until -1.
  static std::vector<int32_t> HandedBack(logic::squad::TransportUnloaderBase& squad) {
    std::vector<int32_t> ids;
    for (int32_t id = squad.PopUnnecessaryUnit(); id != -1; id = squad.PopUnnecessaryUnit()) ids.push_back(id);
    return ids;
  }
  // Runs the battle to time, then the step of a squad that is not in the task force.
  void StepAt(logic::squad::SquadBase& squad, int32_t time) {
    Run(time);
    ASSERT_EQ(cs.GetTime(), time);
    squad.Step(cs);
  }
  // The state the squads last required of the unit, and its flags.
  logic::StateController::StateInfo Required(int32_t id) const {
    const logic::StateController::StateInfo* info = cs.m_stateController->getRequiredState(id);
    EXPECT_NE(info, nullptr) << "no state required of unit " << id;
    return info != nullptr ? *info : logic::StateController::StateInfo{};
  }
  static common::PointT<float> XY(const logic::Position& p) { return {p.x, p.y}; }

  std::vector<std::unique_ptr<logic::squad::TransportUnloaderBase>> made;  // squads not in the task force
};

}  // namespace transport_test
