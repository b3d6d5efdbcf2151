#pragma once
// crv::AnimationInstanceParams: the parameter record of the procedural animations (spin, turn,
// tilt, slide), also carried by the effects an item controller queues. The animations and the
// effect stages that read it give its fields their meaning; here it has its layout, defaults and
// archive form.
// Rules: plain data; archive work on one thread at a time.
#include <cstdint>

namespace kv {
class Archive;
}

namespace crv {

struct AnimationInstanceParams {
  // The name saved archives describe the record by.
  static constexpr const char* kTypeName = "struct crv::r_EffectDescEx";

  // Archived: the flag, x, y and z as one vector value, value, beginTime, endTime, turnMode, then
  // orientType as an enumeration (a load that delivers nothing leaves -1).
  void serialize(kv::Archive& ar);

  // Not read by the animations; set when an item controller queues an effect with parameters.
  bool reserved = false;
  // The axis, or the target position of a slide.
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  // Speed, heading, amplitude or distance, after the kind of animation.
  float value = 0.0f;
  // Seconds of engine time.
  float beginTime = 0.0f;
  float endTime = 0.0f;
  // Rotation only: false spins, true turns toward the heading.
  bool turnMode = false;
  // 0 upright on the ground, 1 aligned with the ground, 2 free.
  int32_t orientType = 2;

  friend bool operator==(const AnimationInstanceParams&, const AnimationInstanceParams&) = default;
};

}  // namespace crv
