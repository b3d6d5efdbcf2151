/*
 * Turns engine time into a frame of a clip's track: getFrame advances the caller's playback
 * record, and the frame it returns is meant for the transformation accessors.
 */
#include "engine/Renderer/AnimationClips.h"

#include <cmath>

namespace crv {

const AnimationSequenceTypeInfo* r_AnimationDescription::sequence() const {
  if (!m_track) return nullptr;
  const std::vector<AnimationSequenceTypeInfo>& infos = m_track->sequenceInfos();
  return m_sequence < infos.size() ? &infos[m_sequence] : nullptr;
}

uint32_t r_AnimationDescription::getFrame(float time, ClipPlayback& playback) const {
  // Advanced even without a sequence, so the next call adds only the time since this one.
  playback.clipTime += (time - playback.lastTime) * playback.speed;
  playback.lastTime = time;
  const AnimationSequenceTypeInfo* info = sequence();
  if (info == nullptr) return 0;
  float position = info->start;
  if (info->end >= info->start + kShortestSequence && playback.clipTime != 0.0f && info->length != 0.0f) {
    // With start 2, end 6, length 4 and clipTime 5, a flagged sequence wraps to 2 + 4 * 0.25 = 3,
    // frame 90 at 30 frames per second; an unflagged one holds at 6.
    if (!info->flag && playback.clipTime >= info->length) {
      position = info->end;
    } else {
      const float q = playback.clipTime / info->length;
      position = info->start + info->length * (q - std::trunc(q));
    }
  }
  const float frame = m_track->getFramesPerSecond() * position;
  // Before the timeline (or no number at all) is its first frame; the track refuses frames past it.
  if (!(frame >= 0.0f)) return 0;
  // Converting a float of 2^32 or more to uint32_t is undefined, hence the cap.
  return frame < 4294967296.0f ? static_cast<uint32_t>(frame) : UINT32_MAX;
}

const crvMat34* r_AnimationDescription::getLocalTransformation(uint32_t frame) const {
  return m_track ? m_track->getLocalTransformation(frame) : nullptr;
}

const crvMat34* r_AnimationDescription::getWorldTransformation(uint32_t frame) const {
  return m_track ? m_track->getWorldTransformation(frame) : nullptr;
}

AnimationClips::AnimationClips(const AnimationClips& other)
    : Object(), std::vector<r_AnimationDescription>(other) {
  setName(other.getName());
  setFlags(other.getFlags());
}

}  // namespace crv
