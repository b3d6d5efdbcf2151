#pragma once
// crv::AnimationSequenceTypeInfo: one named sequence of an animation track (its start and end on
// the track), filled by the track's SetAnimationSequenceInfo and copied by the track's sequence
// list and the scene's animation code.
// Rules: plain value: a copy owns its own name, never one shared with the source; archive work on
// one thread at a time.
#include <optional>
#include <string>

namespace kv {
class Archive;
}

namespace crv {

struct AnimationSequenceTypeInfo {
  static constexpr const char* kTypeName = "struct crv::AnimationSequenceTypeInfo";

  // Archived: defined, start, end, length, flag, then the name as a counted wide text whose count
  // includes the terminator (0 for no name). A loaded name ends at its first zero.
  void serialize(kv::Archive& ar);

  // Set once SetAnimationSequenceInfo has filled the sequence.
  bool defined = false;
  // Seconds on the track.
  float start = 0.0f;
  float end = 0.0f;
  // end - start, never below 0.
  float length = 0.0f;
  // The flag SetAnimationSequenceInfo was given.
  bool flag = false;
  // None until a non-empty name is given; an empty name is kept apart from none.
  std::optional<std::u16string> name;

  friend bool operator==(const AnimationSequenceTypeInfo&, const AnimationSequenceTypeInfo&) = default;
};

}  // namespace crv
