#pragma once
// The trajectory trackers: a tracker follows one cached trajectory over time for a whole formation,
// with its own clock (seconds, moved only by Advance) and an origin transform that places the path
// in the world.
// - dsp::TrajectoryTrackerBase: the clock, the origin, the member's offset at the pivot key point
//   and the key points a member passed in the last advance.
// - dsp::TrajectoryAirTracker: an aircraft formation's tracker. Init places the path's pivot on a
//   target point, turned to an approach direction, so that the pivot is reached after a delay; it
//   adds the banked member transform, the strike sector ahead of a member and the plan of a
//   member's fall.
// The evaluation of a member's place along the path (the timed spline segments) is not part of
// this build: the base trackers answer no member transform and no passed key point, and an air tracker is
// finished once its clock has advanced past its pivot time. Classes derived from the air tracker
// supply those answers.
// Created by class name through kv::PatternFactory<dsp::TrajectoryTrackerBase>
// ("dsp::TrajectoryTrackerBase", "dsp::TrajectoryAirTracker") when a saved state is loaded; a
// tracker is archived with the name under which its trajectory is cached and finds it again there.
// Rules: a tracker held by the logic is used on the logic thread only; it reads the shared
// trajectory and never changes it.
#include <cstdint>
#include <vector>

#include "engine/Math/crvMatrix.h"
#include "engine/Math/crvVec.h"
#include "zorez/Archive/Archive.h"
#include "zorez/Factory/PatternFactory.h"

namespace dsp {

class AircraftFallData;
class TrajectoryBase;

class TrajectoryTrackerBase : public kv::UsingClassFactory<TrajectoryTrackerBase> {
 public:
  static constexpr const char* kTypeName = "class dsp::TrajectoryTrackerBase";

  TrajectoryTrackerBase() = default;
  explicit TrajectoryTrackerBase(const TrajectoryBase* trajectory) : m_pTrajectory(trajectory) {}
  TrajectoryTrackerBase(const TrajectoryTrackerBase&) = delete;
  TrajectoryTrackerBase& operator=(const TrajectoryTrackerBase&) = delete;
  virtual ~TrajectoryTrackerBase() = default;

  // True without a trajectory; the evaluation along the path decides otherwise.
  virtual bool IsFinished() const { return m_pTrajectory == nullptr; }
  // m_fPrevTime = m_fTime, then m_fTime += seconds.
  virtual void Advance(float seconds);
  // The indices of the key points the member passed between m_fPrevTime and m_fTime, in path
  // order. None here: it needs the timed path.
  virtual std::vector<int32_t> GetPassedPoints(int32_t formationID) const;
  // The trajectory's cache name ("m_trajectoryName"), "m_fTime", "m_fPrevTime", "m_Transformation".
  virtual void Serialize(kv::Archive& ar);
  // The member's offset in the formation in force at the pivot key point, turned by the origin's
  // rotation; false without a pivot key point, without a formation there or for an id outside it.
  virtual bool GetMemberPivotOffset(int32_t formationID, crvVec3& out) const;

  // ----- placing the path and reading a member's pose -----
  // Places the path so that its reference point (the translation of its m_Origin) lands on the
  // transform's translation, turned about it by the transform's rotation. Without a trajectory the
  // reference point is (0, 0, 0).
  virtual void SetOrigin(const crvMat34& transform);
  // SetOrigin with the rotation by yaw about the up axis, [cos, 0, -sin; 0, 1, 0; sin, 0, cos],
  // at (x, terrain height at (x, z), z).
  virtual void SetOriginOnGround(float x, float z, float yaw);
  // The world transform of formation member formationID at the current time, and at the path's
  // last key point. False, out untouched, when the member has no place on the path; always so
  // here, without the timed path.
  virtual bool GetMemberTransform(int32_t formationID, crvMat34& out) const;
  virtual bool GetMemberEndTransform(int32_t formationID, crvMat34& out) const;

  const TrajectoryBase* GetTrajectory() const { return m_pTrajectory; }

  const TrajectoryBase* m_pTrajectory = nullptr;  // owned by the trajectory cache; may be none
  float m_fTime = 0.0f;
  float m_fPrevTime = 0.0f;
  crvMat34 m_Transformation;  // origin: a path point p lies at R·p + T
};

// Where a member may come down: a sector of the ground ahead of it.
struct StrikeSector {
  float nearDistance = 0.0f;
  float farDistance = 0.0f;
  float heading = 0.0f;  // the sector's middle direction on the ground, radians
  float width = 0.0f;    // angular width, radians
  float x = 0.0f;        // the member's ground point
  float z = 0.0f;
};

class TrajectoryAirTracker : public TrajectoryTrackerBase {
 public:
  static constexpr const char* kTypeName = "class dsp::TrajectoryAirTracker";

  TrajectoryAirTracker() = default;

  // Binds the tracker: the path's pivot is placed on target and turned toward (dirX, dirZ)
  // (scaled to unit length), and the clock is set so that the pivot key point is reached after
  // delay seconds; the end time follows from the path and the map (width along x, depth along z).
  virtual void Init(const TrajectoryBase* trajectory, const crvVec3& target, float dirX, float dirZ, float delay,
                    float mapWidth, float mapDepth);
  // True without a trajectory or once the clock is past m_fEndTime.
  bool IsFinished() const override;
  // The base part, then "m_fEndTime", "m_fHeelAngle", "m_fSpeed", "m_vTarget".
  void Serialize(kv::Archive& ar) override;
  // The member's transform at the current time, banked in turns; also updates m_fSpeed and
  // m_fHeelAngle. False (out untouched) when the member has no place on the path now; always so
  // here, without the timed path.
  virtual bool GetBankedMemberTransform(int32_t formationID, crvMat34& out);

  // The ground sector ahead of the member where it would come down now.
  StrikeSector GetStrikeSector(int32_t formationID);
  // Plans the member's fall to the ground point (x, z) at its terrain height: writes the end
  // velocity of the fall curve to fall and answers the fall's duration in seconds (0 when the
  // member has no speed).
  float PlanFall(int32_t formationID, float x, float z, AircraftFallData& fall);

  float m_fEndTime = 0.0f;    // the tracker is finished once its clock passes this
  float m_fHeelAngle = 0.0f;  // bank angle, radians, within [-pi/2, pi/2]
  float m_fSpeed = 0.0f;      // speed at the last banked evaluation, per second
  crvVec3 m_vTarget;            // the point the pivot was placed on
};

}  // namespace dsp
