#pragma once
// FallEvalutor: the animation of a felled tree, owned by the renderer instance that falls and
// carried by its placement record when the forest exports or saves it. Keyframes of the tilt
// angle over the time since the fall began: the tree leans in, falls past the ground line to
// 100°, springs back to 85° and comes to rest at 90°, all within 1.3 to 1.7 s. A burning tree
// darkens linearly from the start down to a minimum brightness.
// Rules: main thread. Evaluation reads only the time it is given, so drawing an instance several
// times in a frame gives the same rotation and brightness. The random draws of a new fall are
// cosmetic (crv::CosmeticRandom), never the battle's.
#include <cstdint>
#include <vector>

namespace kv {
class Archive;
}  // namespace kv

class FallEvalutor {
 public:
  static constexpr const char* kTypeName = "class FallEvalutor";

  struct EvalutorValue {
    float fValue = 0.0f;  // tilt angle, radians
    float fTime = 0.0f;   // seconds after the start
    void Serialize(kv::Archive& ar);
  };

  // Loading: no keyframes.
  FallEvalutor() = default;
  // A fall towards `direction` (horizontal, unit length for a pure rotation) of a tree turned by
  // `rotation` about the up axis, starting at `startTime` (the engine's game time). Draws four
  // random numbers for the keyframes and, when burning, a fifth for the darkening time.
  FallEvalutor(const float direction[3], float rotation, bool burn, float startTime);
  // The same starting at the engine's game time now.
  FallEvalutor(const float direction[3], float rotation, bool burn);

  // The tree's 3 × 3 rotation (rows) at game time `now`; a burning tree's brightness is written.
  // False once `now` is at or after the last keyframe (the rotation is then the last one's).
  bool Evaluate(float now, float rotation[9], float& brightness) const;
  // The same at the engine's game time.
  bool Evaluate(float rotation[9], float& brightness) const;

  const std::vector<EvalutorValue>& Keyframes() const { return m_vValues; }
  float StartTime() const { return m_fStartTime; }
  float InvDarkenTime() const { return m_fInvDarkenTime; }
  float MinBrightness() const { return m_fMinBrightness; }
  // The tilt angle at `now` and whether the animation still runs.
  bool Angle(float now, float& angle) const;

  // "m_vValues", the base rotation (36 raw bytes), the axis (12 raw bytes), "m_fStartTime",
  // "m_fInvDarkenTime", "m_fMinBrightness". A load with more keyframes than a fall has, or with
  // times that do not increase, fails the archive.
  void Serialize(kv::Archive& ar);

 private:
  std::vector<EvalutorValue> m_vValues;
  float m_baseRotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  float m_axis[3] = {0, 0, 0};
  float m_fStartTime = 0.0f;
  float m_fInvDarkenTime = 0.0f;
  float m_fMinBrightness = 0.0f;
};
