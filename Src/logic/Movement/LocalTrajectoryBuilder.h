#pragma once
// logic::LocalTrajectoryBuilder: predicts how one unit gets from its pose to a nearby goal pose
// within its state's turn rate, acceleration and top speed, as a list of timed samples. Each unit
// prototype owns one builder of its kind (tracks, infantry, towed guns, wheels); builders hold no
// data, so one serves every unit of its prototype.
// Rules: logic thread only; the unit id must name a live unit of the current combat state (else
// the list holds nothing and the result is 0). All
// maths in float through engine/Math/FloatMath.h, the same on every client.
#include <cstdint>

#include "logic/Core/CombatStateAccessor.h"
#include "logic/Core/Position.h"
#include "logic/Units/DirectMoveData.h"

namespace logic {

class Unit;
class UnitStateInfo;

class LocalTrajectoryBuilder : public CombatStateAccessor {
 public:
  virtual ~LocalTrajectoryBuilder() = default;

  // The pose after t seconds of the trajectory toward goal built with a time step of 0.25,
  // interpolated between samples; past the end the last sample's pose.
  virtual Position predictPositionAt(int32_t unitID, const Position& goal, float speedLimit, bool backward,
                                     float t) const;
  // Clears samples, appends the unit's pose (time dt), then one sample per step toward goal. 0 when
  // the goal was reached or the step budget ran out, -1 when a step changed nothing.
  virtual int32_t getPositionsListByFrequency(int32_t unitID, const Position& goal, float speedLimit, bool backward,
                                              float dt, MoveSampleList& samples) const = 0;
  // The pose after driving dt seconds straight along pose's heading (backward: rear first) from
  // the speed |velocity|, sped up by the unit's acceleration within speedLimit and its top speed.
  virtual Position extrapolatePosition(int32_t unitID, const Position& pose, bool backward, float speedLimit, float dt,
                                       const float velocity[2]) const;

  // How one kind's step model differs from the others'.
  struct StepRules {
    bool backwardAllowed;         // the backward flag reverses the unit (tracks, guns)
    bool checksAngle;             // logs angleError for a turn beyond pi (tracks)
    bool restartsAfterSharpTurn;  // a velocity more than 60 degrees off the goal restarts from rest (tracks)
    bool scalesTimeAlways;        // the last step's time is shortened whether or not the unit moves
    const char* angleError;       // logged by checksAngle
  };
  using StepFunction = MoveSample (*)(const UnitStateInfo& state, const MoveSample& cur, const Position& goal,
                                      const float velocity[2], float speedLimit, bool backward, float dt);

 protected:
  // One step of the step model from cur toward goal under rules.
  static MoveSample StepToward(const StepRules& rules, const UnitStateInfo& state, const MoveSample& cur,
                               const Position& goal, const float velocity[2], float speedLimit, bool backward,
                               float dt);
  // The list of the step-by-step kinds: steps of step until the goal, budget samples or no change.
  int32_t BuildStepwise(int32_t unitID, const Position& goal, float speedLimit, bool backward, float dt, int32_t budget,
                        StepFunction step, MoveSampleList& samples) const;
  // The unit of the current combat state; for an id of no live unit (a caller's fault) logs
  // "<caller> unit ID=%d does not exist" and gives null, and the caller builds nothing.
  static const Unit* FindUnit(int32_t unitID, const char* caller);
  // The unit's current state record.
  static const UnitStateInfo& CurrentState(const Unit& unit);
};

}  // namespace logic
