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
// - dsp::TrajectoryManager: the process-wide cache; GetTrajectory answers the trajectory of a name,
//   reading its trajectory file (a binary archive signed "TRAJECTORY_v1" holding one owned
//   dsp::TrajectoryBase) through the resource manager on a miss, or null.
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
class FormationBase : public kv::UsingClassFactory<FormationBase> {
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

  // The stored form of a key point in trajectory files; the corner flag is stored twice, the
  // second copy being the one kept.
  virtual void Serialize(kv::Archive& ar);
  // Whether every number of the point is finite and within its range (see kMaxTrajectory...).
  virtual bool ValuesInRange() const;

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

  // The base point, then the scales and the movement kind; a negative kind reads as 0.
  void Serialize(kv::Archive& ar) override;
  // The base point's, and scales in [0, kMaxTrajectoryScale].
  bool ValuesInRange() const override;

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

  // The stored form shared by both point kinds: tag, start speed, pivot, stored segments, the
  // terrain flag, the origin and the two authoring kinds.
  virtual void Serialize(kv::Archive& ar);

  virtual int32_t GetPointCount() const { return 0; }
  // The key point at the index; null outside [0, GetPointCount()).
  virtual const TrajectoryPointBase* GetPoint(int32_t) const { return nullptr; }
  // Rebuilds m_splines from the key points; the bare base has none and does nothing.
  virtual void BuildSegments() {}
  // The formation in force at key point i (walking back to key point 0); null when none or when
  // the key point does not exist.
  virtual const FormationBase* GetFormation(int32_t i) const;
  // The index of the segment that holds time t: the first whose end time lies after t (a time on
  // a boundary belongs to the later segment), else the last; -1 without segments.
  int32_t FindSegment(float t) const;
  // Whether every number of the file is finite and within its range: the origin, the start
  // speed and each key point. A file that fails is refused as a whole by the loader.
  virtual bool ValuesInRange() const;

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
  // The base's walk back, over the points themselves.
  const FormationBase* GetFormation(int32_t i) const override {
    if (i >= GetPointCount()) return nullptr;
    for (; i >= 0; --i)
      if (const auto& formation = m_points[static_cast<size_t>(i)].m_formation) return formation.get();
    return nullptr;
  }

  // The base part, the key points (each of the point class P, no class name per point), then
  // the bank angle's look-ahead and factor.
  void Serialize(kv::Archive& ar) override {
    ar.BaseClass<TrajectoryBase>(*this)
        .Member("m_points", m_points)
        .Member("m_fHeelPreviewTime", m_fHeelPreviewTime)
        .Member("m_fHeelK", m_fHeelK);
  }

  bool ValuesInRange() const override;

  std::vector<P> m_points;
  float m_fHeelPreviewTime = 0.0f;  // seconds of look-ahead for the bank angle
  float m_fHeelK = 0.0f;            // bank angle per radian of heading change
};

// The ranges of a trajectory file's numbers. Positions (key points, formation offsets, the
// origin) lie within kMaxTrajectoryCoordinate of the origin, far beyond any map; key times and
// the bank's look-ahead within kMaxTrajectoryTime seconds (a negative key time is none); easing
// slopes, bank factor, speeds and scales within their own bounds; an orientation is a unit
// quaternion (its squared length within 10 %), the origin's axes no longer than a few units.
inline constexpr float kMaxTrajectoryCoordinate = 100000.0f;
inline constexpr float kMaxTrajectoryTime = 1000000.0f;
inline constexpr float kMaxTrajectoryEasing = 100.0f;
inline constexpr float kMaxTrajectoryScale = 100.0f;
inline constexpr float kMaxTrajectorySpeed = 100000.0f;
inline constexpr float kMaxTrajectoryAxis = 16.0f;

// Whether the value is finite and within [-bound, bound].
bool TrajectoryValueInRange(float value, float bound);

template <class P>
bool Trajectory<P>::ValuesInRange() const {
  if (!TrajectoryBase::ValuesInRange()) return false;
  if (!TrajectoryValueInRange(m_fHeelPreviewTime, kMaxTrajectoryTime) ||
      !TrajectoryValueInRange(m_fHeelK, kMaxTrajectoryEasing)) {
    return false;
  }
  for (const P& point : m_points)
    if (!point.ValuesInRange()) return false;
  return true;
}

using TrajectoryAir = Trajectory<TrajectoryPointAir>;
using TrajectoryGround = Trajectory<TrajectoryPointBase>;

// All state is process-wide; an instance exists only so that the display state can save and
// restore the cache as one member, and is created by the factory as "dsp::TrajectoryManager".
class TrajectoryManager : public kv::UsingClassFactory<TrajectoryManager> {
 public:
  static constexpr const char* kTypeName = "class dsp::TrajectoryManager";
  // Open flags of a trajectory file on the resource manager: read, existing file.
  static constexpr uint32_t kOpenFlags = 0x41;
  // The signature text of trajectory files.
  static constexpr const char* kSignature = "TRAJECTORY_v1";

  TrajectoryManager() = default;
  virtual ~TrajectoryManager() = default;

  // The cached trajectory of the name (compared exactly), loading it on a miss; null when the
  // file cannot be loaded (not remembered: the next request tries again).
  static const TrajectoryBase* GetTrajectory(const kv::kvString& name);
  // Reads the trajectory file of the resource path, builds its segments and caches it; null
  // (with an error record for a missing or malformed file, silently for a null root). A name
  // already cached answers the cached trajectory.
  static const TrajectoryBase* LoadFromFile(const kv::kvString& name);
  // GetTrajectory with the result dropped: loads the name now so a later request finds it.
  static void Prefetch(const kv::kvString& name);
  // The name under which the trajectory is cached, or "not found".
  static kv::kvString FindName(const TrajectoryBase* trajectory);
  // Deletes every cached trajectory.
  static void Clear();
  // The names of the cached trajectories, in name order.
  static std::vector<kv::kvString> CachedNames();

  // Saving: the entry count, then per entry in name order its name and the trajectory as a
  // linked object (no content: saved games keep names, never trajectories). Loading: empties the
  // cache, loads each name again from its file and binds the reloaded trajectory (null when it
  // no longer loads) to the link, so that pointers saved in the same pass reach it.
  void Serialize(kv::Archive& ar);
};

}  // namespace dsp
