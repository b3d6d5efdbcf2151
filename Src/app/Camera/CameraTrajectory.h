#pragma once
// app::AbstractTrajectory and app::CameraTrajectory: a camera path through key poses, sampled by
// time. The keys' positions, view directions and up directions are three sequences, each smoothed
// by one cubic segment per pair of neighbouring keys (crv::crvCubicSpline<crvVec3>); a sample
// walks the position segments by arc length (path length over duration times time) and takes
// the view and up directions at the same place, made orthonormal. The keys keep their own
// orientation, look at one point, or look along the path. The cinematic camera's flights build
// their paths from these and blend poses with BlendTransforms.
// Rules: main thread; plain objects, built on first use after a change of keys.
#include <cstdint>
#include <deque>

#include "engine/Math/crvCubicSpline.h"
#include "engine/Math/crvMatrix.h"
#include "engine/Math/crvQuat.h"
#include "engine/Math/crvVec.h"

namespace app {

class AbstractTrajectory {
 public:
  explicit AbstractTrajectory(float duration) : m_fDuration(duration) {}
  virtual ~AbstractTrajectory() = default;

  // The pose at the time (seconds from the path's start).
  virtual void GetTransform(float time, crvMat34& out) = 0;
  // A key pose as the new first (atFront) or last key.
  virtual void AddKey(const crvMat34& key, bool atFront) = 0;
  virtual void RemoveKey(bool atFront) = 0;
  virtual void Clear() = 0;
  virtual bool IsBuilt() const { return m_bBuilt; }
  virtual void SetDuration(float seconds) { m_fDuration = seconds; }
  virtual float GetDuration() const { return m_fDuration; }

 protected:
  bool m_bBuilt = false;
  float m_fDuration;
};

class CameraTrajectory : public AbstractTrajectory {
 public:
  // How the keys are turned when the path is built.
  enum Orientation : int32_t { kOwnOrientation = 0, kLookAtPoint = 1, kAlongPath = 2 };
  // Below this a length counts as none (no scaling, no normalising, no look-at).
  static constexpr float kTiny = 0.025f;

  struct Key {
    crvVec3 value;
    // The segment from this key to the next (none for the last key).
    crv::crvCubicSpline<crvVec3> segment;
    float length = 0.0f;
  };

  CameraTrajectory(float duration, bool closed, float roll, int32_t mode);
  // Every key looks at the point.
  CameraTrajectory(float duration, bool closed, float roll, const crvVec3& lookAt);

  // The fixed pose when one is set; else the sampled path; the live camera (or the fixed pose)
  // while the path cannot be built.
  void GetTransform(float time, crvMat34& out) override;
  // The key's translation, view row (2) and up row (1); its right row is not kept.
  void AddKey(const crvMat34& key, bool atFront) override;
  // Drops the first or last key of the three sequences; the segments stay until a rebuild.
  void RemoveKey(bool atFront) override;
  void Clear() override;

  // Builds the segments once; false while the sequences differ in size or hold fewer than two
  // keys (the path then stays unbuilt).
  bool Build();
  // The path length (after building).
  float GetTotalLength();
  // The duration that flies the path at the speed (units per second); a speed of 0 or below
  // leaves the duration as it is.
  void SetSpeed(float speed);
  // A pose that GetTransform answers from now on, whatever the keys.
  void SetFixedTransform(const crvMat34& transform);
  void GetFixedOrCameraTransform(crvMat34& out) const;

  const std::deque<Key>& GetPositions() const { return m_positions; }
  const std::deque<Key>& GetForwards() const { return m_forwards; }
  const std::deque<Key>& GetUps() const { return m_ups; }
  int32_t GetMode() const { return m_nMode; }
  bool IsClosed() const { return m_bClosed; }

  // The rows of a pose at the translation that look at the target, turned about the view by the
  // roll (radians); false, rows untouched, when the target lies within kTiny of the translation.
  static bool LookAt(crvMat34& transform, const crvVec3& target, float roll);

 private:
  // The segments of one sequence; the sum of their lengths.
  static float BuildSegments(std::deque<Key>& keys);
  // The key's view and up turned to look at the target.
  void TurnKey(size_t i, const crvVec3& target);

  std::deque<Key> m_positions;
  std::deque<Key> m_forwards;
  std::deque<Key> m_ups;
  crvMat34 m_fixed;
  bool m_bFixed = false;
  float m_fPositionTotal = 0.0f;
  float m_fForwardTotal = 0.0f;
  float m_fUpTotal = 0.0f;
  crvVec3 m_lookAt;
  float m_fRoll = 0.0f;
  int32_t m_nMode = kOwnOrientation;
  bool m_bClosed = false;
};

// Replaces `to` by the pose t of the way from `from` to `to` (t clamped to 0..1): the position
// along the straight line, the rotation along the shorter great arc. t at or below 0 gives
// `from` itself, t at or above 1 leaves `to`; two equal (or opposite) rotations keep `from`'s.
void BlendTransforms(float t, const crvMat34& from, crvMat34& to);

// The unit quaternion of a pose's rotation rows (none for rows that collapsed).
crvQuat RotationQuaternion(const crvMat34& m);
// The rotation rows of a unit quaternion; the translation is kept.
void SetRotation(crvMat34& m, const crvQuat& q);
// The shorter-arc spherical blend of two unit quaternions by h; false, out untouched, when the
// two are equal or opposite (no arc to follow).
bool BlendRotations(const crvQuat& from, const crvQuat& to, float h, crvQuat& out);

}  // namespace app
