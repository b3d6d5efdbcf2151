#pragma once
// A company of one side in a battle's state, with helpers that build its formation and hand it to
// a mover the way a task force does: construct, fill from the company, absolute shape, waypoints
// (company centre, the order's points, the shape's anchor), then Prepare.
#include <gtest/gtest.h>

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "app/Random/Random.h"
#include "logic/Combat/Combatant.h"
#include "logic/Combat/Company.h"
#include "logic/Combat/EvaluationQueue.h"
#include "logic/Movement/Grid.h"
#include "logic/Movement/Mover.h"
#include "logic/Movement/TrafficController.h"
#include "tests/logic/Movement/MovementFixture.h"
#include "tests/logic/Movement/SquadSetup.h"

namespace movement_test {

// Opens the protected set-up steps to the tests.
class OpenMover : public logic::squad::Mover {
 public:
  using Mover::placeTemporaryShape;
  using Mover::staggerStartTimes;
  using Mover::unitData;
};

class MoverTest : public MovementTest {
 protected:
  MoverTest() {
    side = cs.AddCombatant(std::make_unique<logic::Combatant>());
    company = cs.AddCompany(std::make_unique<logic::Company>(), side, -1);
    cs.m_grid->init(1000, 1000, 5);
  }
  // Infantry (class 1, "Feet") and tanks (class 2, radius 3).
  logic::UnitPrototype& Infantry(float velocity = 2.0f) { return Prototype(0x78101, u"Feet", velocity, 1.0f, 4.0f, 0.5f, 1.0f, 1.0f); }
  logic::UnitPrototype& Tank(float velocity = 8.0f) { return Prototype(2, u"Tracks", velocity, 1.0f, 4.0f, 3.0f, 3.0f, 6.0f); }
  // A unit of the company at the pose, known to the traffic controller and filed in the grid.
  int32_t Member(const logic::UnitPrototype& prototype, float x, float y, float heading = 0.0f) {
    return AddCompanyMember(cs, prototype, {x, y, heading}, company);
  }
  // A formation at anchor (facing direction) with one slot per world point.
  static std::unique_ptr<logic::Shape> Formation(logic::Position anchor,
                                                 const std::vector<common::PointT<float>>& slots) {
    return movement_test::Formation(anchor, slots);
  }
  // A mover of the company filled as a task force fills it, not yet prepared.
  template <class M = OpenMover>
  std::unique_ptr<M> Make(const logic::Shape& shape, const std::list<common::PointT<float>>& through = {}) {
    auto mover = std::make_unique<M>();
    FillLikeTaskForce(*mover, cs, company, shape, through);
    return mover;
  }
  // An obstacle line of the map with the property bits.
  void Wall(float x1, float y1, float x2, float y2, uint32_t properties) {
    cs.m_grid->addObstacleSegments({::ObstacleSegment{x1, y1, x2, y2, properties}});
  }
  logic::TrafficController::UnitData& Record(int32_t id) { return cs.m_trafficCtrlr->getUnitData(id); }
  // A copy of the battle's generator, to predict its draws.
  app::RandomCongruent Mirror() const { return static_cast<const app::RandomCongruent&>(*cs.m_random); }

  int32_t side = -1;
  int32_t company = -1;
};

}  // namespace movement_test
