#pragma once
// The procedural animations a node's crv::NodeAnimator1 runs (engine/Scene/NodeAnimator1.h):
// crv::RotateAnimationInstance (spin about an axis, or turn toward a heading) and its
// crv::TiltAnimationInstance (swing about an axis and settle back), crv::TranslateAnimationInstance
// (slide to a point) and its crv::ShiftAnimationInstance (recoil along the forward axis). Each is
// asked for a transformation at the current engine time every frame; the result is valid until
// the next call. Times are seconds of engine time, angles degrees unless a name says otherwise.
// Rules: main thread; the node is not owned (the animator that holds the instance belongs to it).
#include <cstdint>

#include "engine/Math/crvMatrix.h"
#include "engine/Math/crvVec.h"
#include "engine/Scene/AnimationInstanceParams.h"

namespace kv {
class Archive;
}

namespace crv {

class Node1;

// The kinds of instances, which say which slot of an animator takes them.
inline constexpr int32_t kAnimationKindRotating = 0x10000;
inline constexpr int32_t kAnimationKindRotatingInstance = 0x10800;
inline constexpr int32_t kAnimationKindTranslating = 0x10400;

class AnimationInstance1 {
 public:
  static constexpr const char* kTypeName = "class crv::AnimationInstance1";
  using ClassFactoryBase = AnimationInstance1;

  AnimationInstance1() = default;
  virtual ~AnimationInstance1() = default;
  AnimationInstance1(const AnimationInstance1&) = delete;
  AnimationInstance1& operator=(const AnimationInstance1&) = delete;

  // The transformations at `time`, or null: the base class moves nothing.
  virtual const crvMat34* getTranslatingTransformation(float /*time*/) { return nullptr; }
  virtual const crvMat34* getScalingTransformation(float /*time*/) { return nullptr; }
  virtual const crvMat34* getRotatingTransformation(float /*time*/) { return nullptr; }
  // Not a frame-based animation: logs and gives null.
  virtual const crvMat34* getWorldFrameValue();
  // Ignored by every instance.
  virtual void setFrameValue(float /*first*/, float /*second*/) {}
  // Takes the request's times and orientation; the classes below take their own.
  virtual void InitializeAnimation(Node1* node, const AnimationInstanceParams& params, float time);

  // The clock the animator starts when it is given the instance.
  void startClock(float time) {
    m_elapsed = 0.0f;
    m_currentTime = time;
  }
  void setOrientType(int32_t orientType) { m_orientType = orientType; }
  void setRate(float rate) { m_rate = rate; }
  int32_t getTag() const { return m_tag; }
  int32_t kind() const { return m_kind; }
  int32_t orientType() const { return m_orientType; }
  float currentTime() const { return m_currentTime; }
  float beginTime() const { return m_beginTime; }
  float endTime() const { return m_endTime; }

  // Places the transformation on the ground after orientType: 0 upright keeping its heading, 1
  // aligned with the ground normal, 2 as it is. Null or another type is logged and changes nothing.
  void ApplyOrientType(crvMat34* transformation) const;

  // Archived: the reserved integer, the kind (uint32), the tag, the orient type as an enum, the
  // clock (elapsed, current time, rate) as one crv::r_TimingDesc value, the begin and end times.
  virtual void serialize(kv::Archive& ar);

 protected:
  // The request's times when it is not earlier than the running ones: false when an earlier one
  // is to be ignored.
  bool acceptsBegin(const AnimationInstanceParams& params) const { return !(m_beginTime > params.beginTime); }
  // Whether a timed request ends after it begins; logs when it does not.
  static bool hasValidSpan(const AnimationInstanceParams& params);
  // Takes a timed request: a running instance goes on from now, a finished one starts again.
  void takeTimes(const AnimationInstanceParams& params, float time);

  int32_t m_tag = 16;
  int32_t m_kind = 0;
  int32_t m_reserved = 0;
  int32_t m_orientType = 2;
  float m_elapsed = 0.0f;
  float m_currentTime = 0.0f;
  float m_rate = 1.0f;
  float m_beginTime = 0.0f;
  float m_endTime = 0.0f;
};

class RotateAnimationInstance : public AnimationInstance1 {
 public:
  static constexpr const char* kTypeName = "class crv::RotateAnimationInstance";

  RotateAnimationInstance();
  // Spin: the angle grows with the time since the clock started. Turn: the forward axis turns
  // about the up axis toward the heading, arriving at endTime.
  const crvMat34* getRotatingTransformation(float time) override;
  void InitializeAnimation(Node1* node, const AnimationInstanceParams& params, float time) override;

  Node1* node() const { return m_node; }
  const crvVec3& axis() const { return m_axis; }
  float value() const { return m_value; }
  bool turnMode() const { return m_turnMode; }

  // Archived: the instance part, the node (a reference), the value, the axis, the transform, the
  // turn mode, then the current rotation, which this class computes from the clock and saves as 0.
  void serialize(kv::Archive& ar) override;

 protected:
  const crvMat34* spin(float time);
  const crvMat34* turn(float time);

  Node1* m_node = nullptr;
  float m_value = 0.0f;
  crvVec3 m_axis{1.0f, 0.0f, 0.0f};
  crvMat34 m_result;
  bool m_turnMode = false;
};

class TiltAnimationInstance : public RotateAnimationInstance {
 public:
  static constexpr const char* kTypeName = "class crv::TiltAnimationInstance";

  // A swing of amplitude x p x sin(2 pi p) radians, p the fraction left at the previous update,
  // on top of the rest pose; the rest pose again from endTime on.
  const crvMat34* getRotatingTransformation(float time) override;
  void InitializeAnimation(Node1* node, const AnimationInstanceParams& params, float time) override;

  const crvMat34& rest() const { return m_rest; }
  float amplitude() const { return m_amplitude; }

  // Archived: the rotate part, the rest pose, the amplitude.
  void serialize(kv::Archive& ar) override;

 private:
  crvMat34 m_rest;
  float m_amplitude = 1.0f;
};

class TranslateAnimationInstance : public AnimationInstance1 {
 public:
  static constexpr const char* kTypeName = "class crv::TranslateAnimationInstance";

  TranslateAnimationInstance();
  // Moves from wherever the node stands toward the target so that it arrives at endTime.
  const crvMat34* getTranslatingTransformation(float time) override;
  void InitializeAnimation(Node1* node, const AnimationInstanceParams& params, float time) override;

  Node1* node() const { return m_node; }
  const crvVec3& target() const { return m_target; }

  // Archived: the instance part, the transform, the node (a reference), the target.
  void serialize(kv::Archive& ar) override;

 protected:
  crvMat34 m_result;
  Node1* m_node = nullptr;
  crvVec3 m_target;
};

class ShiftAnimationInstance : public TranslateAnimationInstance {
 public:
  static constexpr const char* kTypeName = "class crv::ShiftAnimationInstance";

  // Back along the rest pose's forward axis by amplitude x sin(pi sqrt(progress)), progress taken
  // at the previous update; the rest position again from endTime on.
  const crvMat34* getTranslatingTransformation(float time) override;
  void InitializeAnimation(Node1* node, const AnimationInstanceParams& params, float time) override;

  const crvMat34& rest() const { return m_rest; }
  float amplitude() const { return m_amplitude; }

  // Archived: the translate part, the rest pose, the amplitude.
  void serialize(kv::Archive& ar) override;

 private:
  crvMat34 m_rest;
  float m_amplitude = 1.0f;
};

// The rotation of `angle` radians about the axis (normalised; the identity for a zero axis).
crvMat33 AxisAngleRotation(const crvVec3& axis, float angle);
// a x b of two 3x3 parts.
crvMat33 Multiply(const crvMat33& a, const crvMat33& b);
inline crvMat33 RotationOf(const crvMat34& m) { return {m.x, m.y, m.z}; }
inline void SetRotation(crvMat34& m, const crvMat33& r) {
  m.x = r.x;
  m.y = r.y;
  m.z = r.z;
}

}  // namespace crv
