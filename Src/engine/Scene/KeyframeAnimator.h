#pragma once
// crv::KeyframeAnimator: plays one clip at a time out of a node's clip list
// (engine/Scene/AnimationClips.h), turning engine time into a frame of the clip's sequence and
// showing that frame's ready transformation on the node. A node given a track builds two, primary
// and secondary, over the same list; both hear the same play and speed calls.
// Rules: main thread; owned by its node; the clip list belongs to the track file's collection.
#include <cstdint>

#include "engine/Renderer/AnimationClips.h"
#include "engine/Scene/NodeAnimator1.h"

namespace crv {

class KeyframeAnimator : public NodeAnimator1 {
 public:
  static constexpr const char* kTypeName = "class crv::KeyframeAnimator";

  KeyframeAnimator() = default;
  explicit KeyframeAnimator(AnimationClips* clips) : m_clips(clips) {}
  KeyframeAnimator(Node1* node, AnimationClips* clips) : NodeAnimator1(node), m_clips(clips) {}
  ~KeyframeAnimator() override { m_currentClip = 0; }

  // Only rewinds to the first clip.
  void release() override { m_currentClip = 0; }
  // Refused with a log record: clips are played with playAnimation.
  void addAnimation(std::unique_ptr<AnimationInstance1>& instance, float time) override;
  void stopAnimations() override {}
  void stopAnimation(int32_t /*kind*/) override {}
  // Shows the current clip's frame at that time (advancing the playback).
  void onFrameMove(float time) override;
  // Show the given frame: the local transformation, or the world one placed in the root.
  void onFrameMove_Ex(float time, uint32_t frame) override;
  void onFrameMove_Ex_InRoot(float time, uint32_t frame) override;

  // Plays clip `index` from `startTime` at speed 1; an index outside the list changes nothing.
  void playAnimation(uint32_t index, float startTime);
  // Playback goes on from where it stands at the new speed.
  void setSpeed(float speed) { m_playback.speed = speed; }
  // Advances the playback to the time and gives the current clip's frame (0 without one).
  uint32_t getCurrentFrame(float time);
  // The current clip's frame becomes the node's local transformation (nothing outside the track).
  void applyClipFrame(uint32_t frame);
  // Stores a baked world transformation into the current clip's track.
  void storeClipWorldFrame(uint32_t frame, const crvMat34& world);
  // Drops the first clip of that track and sequence name: at position 0 every clip goes, elsewhere
  // the last clip takes its place. Nothing when no clip matches.
  void removeAnimationClipWithTrack(const AnimationTrack* track, const char16_t* sequence);

  AnimationClips* clips() const { return m_clips; }
  // Where the clip list pointer is kept: a walk showing clip frames on many nodes asks for this
  // memory ahead (the clip list itself is the track file's, shared and seldom cold).
  const void* clipsField() const { return &m_clips; }
  uint32_t currentClip() const { return m_currentClip; }
  const ClipPlayback& playback() const { return m_playback; }

  // Archived: the animator part, the clip set (a reference), the playback as a timing record
  // (clip time, last time, speed), the current clip's index.
  void serialize(kv::Archive& ar) override;

 private:
  const r_AnimationDescription* current() const;
  // Shows frame `frame` of the first clip's track on the node; false when the track has none.
  bool showFrame(uint32_t frame, bool world);

  AnimationClips* m_clips = nullptr;
  ClipPlayback m_playback;
  uint32_t m_currentClip = 0;
};

}  // namespace crv
