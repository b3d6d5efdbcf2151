#pragma once
// Air and ground trajectories as the aircraft trackers read them, and the trajectory manager's
// cache of them by name.
// - dsp::FormationBase: the offsets of the members of one group around the point that follows the
//   path (x across the motion, y up, z along it).
// - dsp::TrajectoryPointBase / dsp::TrajectoryPointAir: a key point with its free key/value
//   parameters ("weapons" for aircraft), its position and an optional owned formation.
// - dsp::TrajectoryBase and dsp::Trajectory<P>: the key points in path order, the pivot key point
//   and the path's own origin. The formation in force at key point i is the one of the nearest key
//   point at or before i that holds one.
// - dsp::TrajectoryManager: the process-wide cache; GetTrajectory answers the trajectory of a name
//   or null. Trajectory files are not read in this build: the cache holds only what was added
//   with AddTrajectory, so an air strike whose trajectory is not cached does not fly.
// Rules: a trajectory is read-only once cached and belongs to the cache; others keep plain
// pointers. The cache is guarded by one re-entrant lock.
#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/Trajectories/TrajectoryMath.h"
#include "zorez/Text/kvDataStorage.h"
#include "zorez/Text/kvString.h"

namespace dsp {

class FormationBase {
 public:
  FormationBase() = default;
  FormationBase(const FormationBase&) = default;
  FormationBase& operator=(const FormationBase&) = default;
  virtual ~FormationBase() = default;

  std::vector<Vec3> m_LocalPosition;  // element i: the offset of member i
};

class TrajectoryPointBase {
 public:
  TrajectoryPointBase() = default;
  // Copies deep: the copy owns a formation of its own.
  TrajectoryPointBase(const TrajectoryPointBase& other);
  TrajectoryPointBase& operator=(const TrajectoryPointBase& other);
  TrajectoryPointBase(TrajectoryPointBase&&) noexcept = default;
  TrajectoryPointBase& operator=(TrajectoryPointBase&&) noexcept = default;
  virtual ~TrajectoryPointBase() = default;

  kv::kvDataStorage m_Parameters;               // free key/value text of the point
  Vec3 m_T;                                     // position, relative to the path's origin
  float m_fTime = 0.0f;                         // key time, seconds; negative: none
  std::unique_ptr<FormationBase> m_formation;   // the members at this point; may be none
};

class TrajectoryPointAir : public TrajectoryPointBase {
 public:
  float m_scaleH = 1.0f;
  float m_scaleV = 1.0f;
  int32_t m_MoveType = 0;
};

class TrajectoryBase {
 public:
  TrajectoryBase() = default;
  TrajectoryBase(const TrajectoryBase&) = delete;
  TrajectoryBase& operator=(const TrajectoryBase&) = delete;
  virtual ~TrajectoryBase() = default;

  virtual int32_t GetPointCount() const { return 0; }
  // The key point at the index; null outside [0, GetPointCount()).
  virtual const TrajectoryPointBase* GetPoint(int32_t) const { return nullptr; }
  // The formation in force at key point i (walking back to key point 0); null when none or when
  // the key point does not exist.
  const FormationBase* GetFormation(int32_t i) const;

  int32_t m_Pivot = -1;  // the key point the trackers place on their target; -1 none
  Mat34 m_Origin;        // the path's authored origin; its translation is the reference point
};

template <class P>
class Trajectory : public TrajectoryBase {
 public:
  int32_t GetPointCount() const override { return static_cast<int32_t>(m_points.size()); }
  const TrajectoryPointBase* GetPoint(int32_t i) const override {
    return i >= 0 && i < GetPointCount() ? &m_points[static_cast<size_t>(i)] : nullptr;
  }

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
  // Caches the trajectory under the name, replacing and deleting one cached before; null is
  // ignored. Answers the cached trajectory.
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
