#pragma once
// logic::WheelTrajectoryBuilder: the local trajectory builder of wheeled vehicles (traj_builder
// "Wheel"). A wheeled vehicle cannot turn in place: it drives an arc on a turning circle (radius 3)
// at its start pose, a straight run along a tangent, and an arc on a turning circle at its goal.
// Rules: as logic::LocalTrajectoryBuilder.
#include <vector>

#include "logic/Movement/LocalTrajectoryBuilder.h"

namespace logic {

class WheelTrajectoryBuilder : public LocalTrajectoryBuilder {
 public:
  // A plane vector (a point or an offset).
  struct Vec {
    float x = 0.0f;
    float y = 0.0f;
  };
  // One manoeuvre: the first circle's centre and the offset from it to where the straight run
  // leaves it, the second circle's centre and the offset from it to where the run meets it.
  struct WheelManeuver {
    Vec p, offP, q, offQ;
  };
  // An arc to drive: the circle's centre, the offset of the present point and of the end point.
  struct Arc {
    Vec centre, from, to;
  };

  // Always 0; backward is not used (a straight run whose target lies behind is driven in reverse).
  int32_t getPositionsListByFrequency(int32_t unitID, const Position& goal, float speedLimit, bool backward, float dt,
                                      MoveSampleList& samples) const override;
  // Appends the candidates from the turning circles of start to those of goal, in their binding
  // order: left-left and right-right outer, then left-right and right-left inner when those centres
  // are more than sqrt(35.975) apart.
  static void collectManeuvers(const MoveSample& start, const Position& goal, std::vector<WheelManeuver>& candidates);
  // Appends the two candidates joining circle p to circle q (radius r): outer (same turning
  // direction) or inner (opposite); nothing when the centres are closer than 0.025.
  static void addTangents(Vec p, Vec q, float r, bool inner, std::vector<WheelManeuver>& candidates);
  // The cheapest candidate (straight length plus 1.2 r times the two arc angles); an earlier one
  // wins unless a later one is cheaper by 0.025. Null when none costs below 100000.
  static const WheelManeuver* chooseManeuver(Vec start, Vec goal, const std::vector<WheelManeuver>& candidates);
  // Appends the samples of the arc (none when it is under 20 degrees), at most speedLimit, ending
  // at the last sample before the arc's end; velocity is read and updated.
  void sampleArc(const Unit& unit, float speedLimit, float dt, Arc arc, float velocity[2],
                 MoveSampleList& samples) const;
  // Appends the samples of the straight run from the last sample toward target (reversing, at most
  // 4.5, when target lies more than 90 degrees off the heading), ending at the last sample before
  // target; velocity is read and updated.
  void sampleStraight(const Unit& unit, Vec target, float speedLimit, float dt, float velocity[2],
                      MoveSampleList& samples) const;
};

}  // namespace logic
