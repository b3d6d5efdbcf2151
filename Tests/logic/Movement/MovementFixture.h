#pragma once
// A battle's state with unit prototypes of each movement kind and helpers that place units.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <memory>

#include "logic/Combat/CombatState.h"
#include "logic/Movement/LocalTrajectoryBuilderFactory.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/Unit.h"
#include "tests/logic/Movement/SquadSetup.h"

namespace movement_test {

class MovementTest : public testing::Test {
 protected:
  // A prototype of movement class unitClass with one state; kept by the fixture.
  logic::UnitPrototype& Prototype(uint32_t unitClass, const char16_t* trajBuilder, float velocity = 8.0f,
                                  float angular = 1.0f, float acceleration = 4.0f, float radius = 1.0f,
                                  float width = 2.0f, float height = 4.0f) {
    logic::UnitPrototype& p = m_prototypes.emplace_back();
    p.unit_class = unitClass;
    p.radius = radius;
    p.width = width;
    p.height = height;
    logic::UnitStateInfo& state = p.m_states.emplace_back();
    state.velocity = velocity;
    state.angular_velocity = angular;
    state.acceleration = acceleration;
    p.traj_builder = trajBuilder;
    p.m_pTrajBuilder = logic::CreateLocalTrajectoryBuilder(p.traj_builder);
    return p;
  }
  // A unit of the prototype at the pose with the velocity, taking part in traffic.
  int32_t AddUnit(const logic::UnitPrototype& prototype, float x, float y, float heading, float vx = 0.0f,
                  float vy = 0.0f, int32_t companyID = -1) {
    return AddMovingUnit(cs, prototype, {x, y, heading}, vx, vy, companyID);
  }
  logic::Unit& U(int32_t id) { return *cs.GetUnit(id); }

  std::deque<logic::UnitPrototype> m_prototypes;  // stable addresses
  logic::CombatState cs;
};

}  // namespace movement_test
