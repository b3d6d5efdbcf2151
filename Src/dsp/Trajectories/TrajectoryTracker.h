#pragma once
// The trajectory trackers: a tracker follows one cached trajectory over time for a whole formation,
// with its own clock (seconds, moved only by Advance) and an origin transform that places the path
// in the world.
// - dsp::TrajectoryTrackerBase: places the path, and answers for each formation member (its
//   formation id) where it is and how it is turned now, at the first and last key point or at any
//   key point, which key points (with their tags and animations) it passed in the last advance,
//   and whether the path is over. Members behind the leader (negative formation z) follow its path
//   late by their distance; before the first and after the last key point members move on in a
//   straight line at the path's boundary velocity.
// - dsp::TrajectoryAirTracker: an aircraft formation's tracker. Init places the path's pivot key
//   point on a target, turned to an approach direction, reached after a delay, and lets the
//   formation fly on until it is one map size beyond the map. It adds the banked member
//   transform, the movement kind of the current segment, the strike sector ahead of a member and
//   the plan of a member's fall.
// Transforms are the engine's crvMat34: its x, y and z rows are the rotation's rows, a point p of
// the path lands at x·p.x + y·p.y + z·p.z + translation (crvMat34::transform), and the third row
// is a member's forward direction.
// Created by class name through kv::PatternFactory<dsp::TrajectoryTrackerBase>
// ("dsp::TrajectoryTrackerBase", "class dsp::TrajectoryTrackerBase", "dsp::TrajectoryAirTracker")
// when a saved state is loaded; a tracker saves its trajectory as a reference to the object the
// trajectory cache linked earlier in the same save.
// Rules: no lock; a tracker is used by one thread (the logic's air trackers by the logic thread,
// scene units and cameras by the main thread). It reads the shared trajectory and never changes
// it. The battle evaluates air trackers on every client: float maths with the battle's own
// functions (engine/Math/FloatMath.h).
#include <cstdint>
#include <vector>

#include "engine/Math/crvMatrix.h"
#include "engine/Math/crvQuat.h"
#include "engine/Math/crvVec.h"
#include "zorez/Archive/Archive.h"
#include "zorez/Factory/PatternFactory.h"
#include "zorez/Text/kvString.h"

namespace dsp {

class AircraftFallData;
class FormationBase;
class TrajectoryBase;

class TrajectoryTrackerBase : public kv::UsingClassFactory<TrajectoryTrackerBase> {
 public:
  static constexpr const char* kTypeName = "class dsp::TrajectoryTrackerBase";

  TrajectoryTrackerBase() = default;
  explicit TrajectoryTrackerBase(const TrajectoryBase* trajectory) : m_pTrajectory(trajectory) {}
  TrajectoryTrackerBase(const TrajectoryTrackerBase&) = delete;
  TrajectoryTrackerBase& operator=(const TrajectoryTrackerBase&) = delete;
  virtual ~TrajectoryTrackerBase() = default;

  // The member's world transform at m_fTime: its place on the path (with its formation offset,
  // turned by the path's orientation there), through the origin; on the terrain when the path
  // moves on it. False, out untouched, for a member the formation lacks.
  virtual bool GetMemberTransform(int32_t formationID, crvMat34& out) const;
  // True without a trajectory, without segments, or once m_fTime is past the last segment's end.
  virtual bool IsFinished() const;
  // Copies the transform into the origin as it is.
  virtual void SetOriginTransform(const crvMat34& transform) { m_Transformation = transform; }
  virtual crvMat34 GetOrigin() const { return m_Transformation; }
  // SetOrigin with the rotation [cos, 0, -sin; 0, 1, 0; sin, 0, cos] of yaw at
  // (x, terrain height at (x, z), z).
  virtual void SetOriginOnGround(float x, float z, float yaw);
  // Places the path so that its reference point (the translation of its m_Origin) lands on the
  // transform's translation, turned about it by the transform's rotation.
  virtual void SetOrigin(const crvMat34& transform);
  // The member at key point k: the point's orientation, its position (less the pivot's when there
  // is one) plus the member's entry of the formation held by k, else by key point 0, through the
  // origin. False without key point k, without such a formation or for an id outside it.
  virtual bool GetPointTransform(int32_t formationID, int32_t keyPoint, crvMat34& out) const;
  // GetPointTransform at key point 0, for a member the formation has.
  virtual bool GetMemberStartTransform(int32_t formationID, crvMat34& out) const;
  // GetMemberTransform at the last segment's end time.
  virtual bool GetMemberEndTransform(int32_t formationID, crvMat34& out) const;
  // m_fPrevTime = m_fTime, then m_fTime += seconds.
  virtual void Advance(float seconds);
  // The "tag", respectively "animation", parameter of each passed key point (empty when it has
  // none), in the order of GetPassedPoints.
  virtual std::vector<kv::kvString> GetPassedTags(int32_t formationID) const;
  virtual std::vector<kv::kvString> GetPassedAnimations(int32_t formationID) const;
  // The key points the member reached during the last advance, each delayed by the member's lag:
  // those whose time lies in [previous time, time), in path order.
  virtual std::vector<int32_t> GetPassedPoints(int32_t formationID) const;
  // The trajectory (an unnamed reference to the object the trajectory cache linked in the same
  // save; none allowed), "m_fTime", "m_fPrevTime", "m_Transformation".
  virtual void Serialize(kv::Archive& ar);
  // The earlier time at which the path point lay `distance` units of arc length behind its place
  // at time; distance keeps what the path could not supply (0 once used up).
  virtual float GetDelayedTime(float time, float& distance) const;
  // The member's entry of the formation in force at the pivot key point, turned by the origin's
  // rotation; false without a pivot key point, a formation there or the member in it.
  virtual bool GetMemberPivotOffset(int32_t formationID, crvVec3& out) const;

  // True for a member of key point 0's formation; logs the reason otherwise (none without a
  // trajectory or key points).
  bool checkFormationID(int32_t formationID) const;
  // The member's formation offset and the horizontal and vertical scales at time, blended between
  // the segment's two key points (extrapolated outside it); false when a formation is missing,
  // logged when the member lies outside one.
  bool GetFormationInfo(int32_t formationID, float time, crvVec3* offset, float* scaleH, float* scaleV) const;
  // The member's place on the path at time: position, orientation, velocity and formation offset
  // (scaled, with the lag used up), each optional; false when GetFormationInfo fails or there are
  // no segments.
  bool Evaluate(float time, int32_t formationID, crvVec3* position, crvQuat* orientation, crvVec3* velocity,
                crvVec3* offset) const;

  const TrajectoryBase* GetTrajectory() const { return m_pTrajectory; }

  const TrajectoryBase* m_pTrajectory = nullptr;  // owned by the trajectory cache; may be none
  float m_fTime = 0.0f;
  float m_fPrevTime = 0.0f;
  crvMat34 m_Transformation;  // origin: a path point p lies at m_Transformation.transform(p)

 protected:
  // The time at which a member's lag has it where the leader was at time.
  float DelayedForMember(int32_t formationID, float time) const;
  // The cache name of the trajectory for records, or "not found".
  kv::kvString TrajectoryName() const;
  // Out = rotation and translation through the origin, then onto the terrain when the path moves
  // on it.
  void PlaceThroughOrigin(const crvMat34& local, crvMat34& out) const;
  // Forgets what the caches below hold (the trajectory may be another one at the same address).
  void ForgetCaches() const;

 private:
  // The trajectory a cached answer was computed on (with its segment storage, in case another
  // trajectory takes the same address) and the exact bits of the time it was asked for.
  struct CacheKey {
    const TrajectoryBase* trajectory = nullptr;
    const void* segments = nullptr;
    size_t count = 0;
    uint32_t time = 0;
    bool valid = false;
  };
  // What GetFormationInfo finds for every member at one time: the segment (FindSegment's answer),
  // the formations in force at its two key points, the blend and the scales; found is false where
  // GetFormationInfo fails whatever the member. The formation tracks every member at the same
  // time, so one lookup serves them all.
  struct TimeFacts {
    CacheKey key;
    int32_t segment = -1;
    const FormationBase* from = nullptr;
    const FormationBase* to = nullptr;
    float lambda = 0.0f;
    float scaleH = 1.0f;
    float scaleV = 1.0f;
    bool found = false;
    bool hasCovered = false;
    float covered = 0.0f;  // the segment's GetDistanceAt(time), once a walk back asked for it
    size_t members = 0;    // the ids both formations have, once found
    // The members checkFormationID accepts (the first key point's formation size), 0 where it
    // accepts none: ids below it pass without the check's own look-ups.
    int32_t accepted = 0;
  };
  // The path point at one (delayed) time as Evaluate finds it: the segment and time after the
  // path's ends are accounted for, the position with the straight line beyond them, the distance
  // fraction, and the orientation once asked for. Members side by side ask for the same time.
  struct PathPoint {
    CacheKey key;
    size_t segment = 0;
    float time = 0.0f;
    crvVec3 position;
    float lambda = 0.0f;
    bool hasOrientation = false;
    crvQuat orientation;
  };
  // The member transforms' rotation at one orientation through one origin (by their exact bits):
  // the orientation's own, and composed with the origin. Members at the same orientation, often a
  // whole stretch of a path, share it.
  struct Placed {
    bool valid = false;
    crvQuat orientation;
    crvMat34 origin;
    crvMat34 local;
    crvMat34 placed;
  };
  // The last walk back of the base's GetDelayedTime, by the exact bits of its time and distance:
  // the members of one formation row lag by the same distance and are asked for one after the
  // other.
  struct LastWalk {
    CacheKey key;
    uint32_t distance = 0;
    float delayed = 0.0f;
    float left = 0.0f;
  };
  // Constants of the trajectory's segments, each found once: GetDistanceAt of each segment at the
  // next one's start time, which every walk back crossing it subtracts, and whether both its
  // easings rise (its walk back has a closed form).
  struct SegmentCovered {
    CacheKey key;  // its time bits unused
    std::vector<float> covered;
    std::vector<uint8_t> known;   // bit 0: covered, bit 1: rising, bit 2: rising known,
                                  // bit 3: steady known, bit 4: steady
    // A segment's orientation where its blend is steady: the blend answers its first key point's
    // orientation whatever the fraction (the two key points' orientations equal, or opposite).
    std::vector<crvQuat> steady;
    // Whether the segments' end times never fall (none NaN), once known: FindSegment's answer
    // can then be checked against a neighbour of an earlier one. -1 unknown.
    int8_t endsRise = -1;
  };

  // Whether key was kept for time on the trajectory followed now, and keeping it. Compared and
  // written field by field: a key built whole on the stack and copied costs a stalled load.
  bool Holds(const CacheKey& key, float time) const;
  void Keep(CacheKey& key, float time) const;
  const TimeFacts& FactsAt(float time) const;
  PathPoint& PointAt(float time, bool withOrientation) const;
  // Evaluate's first half: the time on the path the member is at (delayed by its lag) and its
  // offset; false where Evaluate fails.
  bool MemberTime(float time, int32_t formationID, float& t, crvVec3& offset) const;
  // GetMemberTransform's placing of the member at the path point (with its orientation) by offset.
  void PlaceMember(const PathPoint& point, const crvVec3& offset, crvMat34& out) const;
  SegmentCovered& SegmentConstants() const;
  float CoveredBefore(SegmentCovered& constants, size_t segment) const;
  bool EasingsRise(SegmentCovered& constants, size_t segment) const;
  // OrientationIn of a segment at lambda, the steady ones kept.
  crvQuat OrientationOf(SegmentCovered& constants, size_t segment, float lambda) const;
  // FindSegment(t), checked first against the segment hint where the end times rise.
  size_t SegmentOf(float t, size_t hint) const;
  // The segment Evaluate reads at t, with t moved onto the path and extra set to the straight line
  // beyond its ends.
  size_t OntoPath(float& t, crvVec3& extra) const;

  // Only copies of computed answers; the trajectory is read-only while tracked.
  mutable TimeFacts m_timeFacts;
  mutable PathPoint m_pathPoint;
  mutable Placed m_placed;
  mutable LastWalk m_lastWalk;
  mutable SegmentCovered m_segmentCovered;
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

  // Binds the tracker: the path's reference point is placed on target turned toward (dirX, dirZ)
  // (scaled to unit length), the clock starts delay seconds before the segment that begins at the
  // pivot key point, and the end time lets the formation fly on along its final direction until it
  // is the larger map size beyond the map (width along x, depth along z).
  virtual void Init(const TrajectoryBase* trajectory, const crvVec3& target, float dirX, float dirZ, float delay,
                    float mapWidth, float mapDepth);
  // True without a trajectory or once the clock is past m_fEndTime.
  bool IsFinished() const override;
  // The base part, then "m_fEndTime", "m_fHeelAngle", "m_fSpeed", "m_vTarget".
  void Serialize(kv::Archive& ar) override;
  // Members trail the leader by their distance at the path's start speed: time - distance / that
  // speed, distance then 0.
  float GetDelayedTime(float time, float& distance) const override;
  // The member's transform at m_fTime along its flight direction, banked into turns by the heel
  // angle (updated, as m_fSpeed is); key point orientations and the terrain play no part. False,
  // out and the fields untouched, when the member has no place or no speed now.
  virtual bool GetBankedMemberTransform(int32_t formationID, crvMat34& out);

  // The movement kind of the air key point that begins the current segment; 0 when none.
  int32_t GetMoveType() const;
  // The ground sector ahead of the member where it would come down now.
  StrikeSector GetStrikeSector(int32_t formationID);
  // Plans the member's fall to the ground point (x, z) at its terrain height: writes the end
  // velocity of the fall curve to fall and answers the fall's duration in seconds; 0 with a zero
  // end velocity while the member has no speed.
  float PlanFall(int32_t formationID, float x, float z, AircraftFallData& fall);

  float m_fEndTime = 0.0f;    // the tracker is finished once its clock passes this
  float m_fHeelAngle = 0.0f;  // bank angle, radians, within [-pi/2, pi/2]
  float m_fSpeed = 0.0f;      // speed at the last banked evaluation, per second
  crvVec3 m_vTarget;          // the point the pivot was placed on
};

}  // namespace dsp
