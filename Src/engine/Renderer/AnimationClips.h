#pragma once
// The clips of a model: crv::r_AnimationDescription names one sequence of one animation track and
// turns a playback position into a frame of it; crv::AnimationClips is the list of them that a
// node's keyframe animators play from (one list per track, one clip per sequence, owned by the
// track file's collection, engine/Scene/AnimsCollectsContainer.h).
// Rules: main thread. A clip holds a counted reference to its track and finds its sequence by
// index, so a sequence list that grows later never leaves a clip pointing at a freed record.
#include <cstdint>
#include <vector>

#include "engine/Core/Object.h"
#include "engine/Core/Pointer.h"
#include "engine/Math/crvMatrix.h"
#include "engine/Renderer/AnimationTrack.h"

namespace crv {

// An animator's playback position: seconds into the clip, the engine time it was last advanced
// to, and the speed factor.
struct ClipPlayback {
  float clipTime = 0.0f;
  float lastTime = 0.0f;
  float speed = 1.0f;
};

class r_AnimationDescription {
 public:
  static constexpr const char* kTypeName = "class crv::r_AnimationDescription";
  // Sequences shorter than this always show their first frame.
  static constexpr float kShortestSequence = 0.033333335f;

  r_AnimationDescription() = default;
  r_AnimationDescription(AnimationTrack* track, uint32_t sequence) : m_track(track), m_sequence(sequence) {}
  virtual ~r_AnimationDescription() = default;
  r_AnimationDescription(const r_AnimationDescription&) = default;
  r_AnimationDescription& operator=(const r_AnimationDescription&) = default;

  // Advances the playback to `time` and gives the frame of the track it shows (0 without a
  // sequence).
  uint32_t getFrame(float time, ClipPlayback& playback) const;
  // The track's frame accessors (null, logged by the track, outside it or without a track).
  const crvMat34* getLocalTransformation(uint32_t frame) const;
  const crvMat34* getWorldTransformation(uint32_t frame) const;

  AnimationTrack* track() const { return m_track.get(); }
  uint32_t sequenceIndex() const { return m_sequence; }
  // The sequence record in the track, or null when the track has no such record.
  const AnimationSequenceTypeInfo* sequence() const;

  // Archived: the track (a crv::Pointer), then the sequence index (uint32): the clip names its
  // sequence by position in the track, as it holds it.
  virtual void serialize(kv::Archive& ar);

 private:
  Pointer<AnimationTrack> m_track;
  uint32_t m_sequence = 0;
};

struct AnimationClips : public Object, public std::vector<r_AnimationDescription> {
  static constexpr const char* kTypeName = "struct crv::AnimationClips";

  AnimationClips() = default;
  // A copy of the name, the flags and every clip (each adds a reference to its track).
  AnimationClips(const AnimationClips& other);
  AnimationClips& operator=(const AnimationClips&) = delete;

  // Archived: the crv::Object part, then the clips as one vector value.
  void serialize(kv::Archive& ar) override;
};

}  // namespace crv
