#pragma once
// Air and ground trajectories as the scene units, the aircraft trackers and the battle's air
// strikes read them, and the trajectory manager's cache of them by name.
// - dsp::FormationBase: the offsets of the members of one group around the point that follows the
//   path (x across the motion, y up, z along it, positive ahead).
// - dsp::TrajectoryPointBase / dsp::TrajectoryPointAir: a key point with its free key/value
//   parameters, position, orientation, key time (negative: derived from the distance), easing
//   factors of time and position on both sides, authoring tangent flags, an optional owned
//   formation and the corner flag; the air point adds its scales and movement kind.
// - dsp::TrajectoryBase and dsp::Trajectory<P>: the key points in path order, the pivot key point,
//   the path's own origin and the timed segments BuildSegments makes of the key points
//   (dsp/Trajectories/TrajectorySegment.h). The formation in force at key point i is the one of
//   the nearest key point at or before i that holds one; FindSegment answers the segment of a time.
// - dsp::TrajectoryManager: the process-wide cache; GetTrajectory answers the trajectory of a name
//   or null. Trajectory files are not read in this build: the cache holds only what was added
//   with AddTrajectory, so an air strike whose trajectory is not cached does not fly.
// Rules: a trajectory is read-only once cached and belongs to the cache; others keep plain
// pointers. The cache is guarded by one re-entrant lock. The battle evaluates cached trajectories
// on every client: their maths is float only, with the battle's float functions.
#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/Trajectories/TrajectorySegment.h"
#include "engine/Math/crvMatrix.h"
#include "engine/Math/crvQuat.h"
#include "engine/Math/crvVec.h"
#include "zorez/Archive/Archive.h"
#include "zorez/Factory/PatternFactory.h"
#include "zorez/Text/kvDataStorage.h"
#include "zorez/Text/kvString.h"

namespace dsp {

// Created by class name through kv::PatternFactory<dsp::FormationBase> ("dsp::FormationBase").
class FormationBase {
 public:
  static constexpr const char* kTypeName = "class dsp::FormationBase";

  FormationBase() = default;
  FormationBase(const FormationBase&) = default;
  FormationBase& operator=(const FormationBase&) = default;
  virtual ~FormationBase() = default;

  // "m_LocalPosition": the whole sequence, in the archive's container form.
  virtual void Serialize(kv::Archive& ar);

  std::vector<crvVec3> m_LocalPosition;  // element i: the offset of member i
};

// Points and trajectories are created by class name through kv::PatternFactory of
// dsp::TrajectoryPointBase ("dsp::TrajectoryPointBase", "dsp::TrajectoryPointAir") and of
// dsp::TrajectoryBase ("dsp::TrajectoryBase", "dsp::TrajectoryGround", "dsp::TrajectoryAir"),
// each also under its type name.
class TrajectoryPointBase : public kv::UsingClassFactory<TrajectoryPointBase> {
 public:
  static constexpr const char* kTypeName = "class dsp::TrajectoryPointBase";
  static constexpr const char* kTrajectoryTypeName = "class dsp::Trajectory<class dsp::TrajectoryPointBase>";

  TrajectoryPointBase() = default;
  // Copies deep: the copy owns a formation of its own.
  TrajectoryPointBase(const TrajectoryPointBase& other);
  TrajectoryPointBase& operator=(const TrajectoryPointBase& other);
  TrajectoryPointBase(TrajectoryPointBase&&) noexcept = default;
  TrajectoryPointBase& operator=(TrajectoryPointBase&&) noexcept = default;
  virtual ~TrajectoryPointBase() = default;

  kv::kvDataStorage m_Parameters;              // free key/value text of the point
  crvVec3 m_T;                                 // position, relative to the path's origin
  crvQuat m_orientation;                       // identity by default
  float m_fTime = 0.0f;                        // key time, seconds; negative: none
  float m_fTimeTangentLeft = 1.0f;             // time easing slope where the segment before arrives
  float m_fTimeTangentRight = 1.0f;            // time easing slope where the segment after leaves
  float m_fPosTangentLeft = 1.0f;              // position easing slope, arriving
  float m_fPosTangentRight = 1.0f;             // position easing slope, leaving
  int32_t m_nTangentFlags = -1;                // authoring flags, kept, not interpreted
  std::unique_ptr<FormationBase> m_formation;  // the members at this point; may be none
  bool m_bSplineBreak = false;                 // a corner: one-sided tangents meet here
};

class TrajectoryPointAir : public TrajectoryPointBase {
 public:
  static constexpr const char* kTypeName = "class dsp::TrajectoryPointAir";
  static constexpr const char* kTrajectoryTypeName = "class dsp::Trajectory<class dsp::TrajectoryPointAir>";

  float m_scaleH = 1.0f;
  float m_scaleV = 1.0f;
  int32_t m_MoveType = 0;
};

class TrajectoryBase : public kv::UsingClassFactory<TrajectoryBase> {
 public:
  static constexpr const char* kTypeName = "class dsp::TrajectoryBase";

  TrajectoryBase() = default;
  TrajectoryBase(const TrajectoryBase&) = delete;
  TrajectoryBase& operator=(const TrajectoryBase&) = delete;
  virtual ~TrajectoryBase() = default;

  virtual int32_t GetPointCount() const { return 0; }
  // The key point at the index; null outside [0, GetPointCount()).
  virtual const TrajectoryPointBase* GetPoint(int32_t) const { return nullptr; }
  // Rebuilds m_splines from the key points; the bare base has none and does nothing.
  virtual void BuildSegments() {}
  // The formation in force at key point i (walking back to key point 0); null when none or when
  // the key point does not exist.
  const FormationBase* GetFormation(int32_t i) const;
  // The index of the segment that holds time t: the first whose end time lies after t (a time on
  // a boundary belongs to the later segment), else the last; -1 without segments.
  int32_t FindSegment(float t) const;

  bool m_bMoveOnTerrain = true;           // positions follow the terrain height
  int32_t m_editorType = 0;               // authoring kind, kept
  kv::kvString m_Tag;                     // authoring tag, kept
  float m_fStartVelocity = 0.0f;          // authored start speed, kept; the build derives its own
  int32_t m_Pivot = -1;                   // the key point the trackers place on their target; -1 none
  crvMat34 m_Origin;                      // the path's authored origin; its translation is the reference point
  std::vector<TrajectorySegment> m_splines;  // one per pair of consecutive key points
  int32_t m_originType = 0;               // authoring kind of the origin, kept

 protected:
  // The one segment build of both point kinds, over GetPoint: a Hermite curve per pair of key
  // points with central-difference tangents (one-sided at the ends and at corners), the key
  // times where they are given, times derived from the mean speed over the stretch up to the
  // next key time where they are not, then the easing cubics and the sample tables.
  void BuildSegmentsFromPoints();
};

template <class P>
class Trajectory : public TrajectoryBase {
 public:
  static constexpr const char* kTypeName = P::kTrajectoryTypeName;

  int32_t GetPointCount() const override { return static_cast<int32_t>(m_points.size()); }
  const TrajectoryPointBase* GetPoint(int32_t i) const override {
    return i >= 0 && i < GetPointCount() ? &m_points[static_cast<size_t>(i)] : nullptr;
  }
  void BuildSegments() override { BuildSegmentsFromPoints(); }

  std::vector<P> m_points;
  float m_fHeelPreviewTime = 0.0f;  // seconds of look-ahead for the bank angle
  float m_fHeelK = 0.0f;            // bank angle per radian of heading change
};

using TrajectoryAir = Trajectory<TrajectoryPointAir>;
using TrajectoryGround = Trajectory<TrajectoryPointBase>;

class TrajectoryManager {
 public:
  // The cached trajectory of the name (compared exactly), or null.
  static const TrajectoryBase* GetTrajectory(const kv::kvString& name);
  // Builds the trajectory's segments and caches it under the name, replacing and deleting one
  // cached before; null is ignored. Answers the cached trajectory.
  static const TrajectoryBase* AddTrajectory(const kv::kvString& name, std::unique_ptr<TrajectoryBase> trajectory);
  // The name under which the trajectory is cached, or "not found".
  static kv::kvString FindName(const TrajectoryBase* trajectory);
  // Deletes every cached trajectory.
  static void Clear();
  // The names of the cached trajectories, in name order (what a saved game keeps of the cache).
  static std::vector<kv::kvString> CachedNames();

  // Loads the trajectory of the name into the cache now, under the cache's lock, so that a later
  // GetTrajectory finds it at once; whether the cache holds it.
  static bool PrefetchTrajectory(const kv::kvString& name);
};

}  // namespace dsp
