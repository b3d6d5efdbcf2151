/*
 * Turns engine time into a frame number and puts that frame's stored transformation on the
 * animator's node. playAnimation picks a clip and resets the playback, getCurrentFrame advances
 * it, and showFrame does the placing for the three frame-move methods. The clip list is shared and
 * not owned, so its length can change from outside and the current index is checked before use.
 * The frame number comes from the current clip, while showFrame reads the transformation from the
 * first clip.
 */
#include "engine/Scene/KeyframeAnimator.h"

#include "engine/Core/LogOutput.h"
#include "engine/Scene/Nodes.h"

namespace crv {
namespace {

// Gives the log calls a string even for a missing node or name, as a null must not reach %s.
const char16_t* NodeName(const Node1* node) {
  return node != nullptr && node->getName() != nullptr ? node->getName() : u"";
}

}  // namespace

void KeyframeAnimator::addAnimation(std::unique_ptr<AnimationInstance1>& /*instance*/, float /*time*/) {
  crvLogOutput(u"KeyframeAnimator::addAnimation->removed! Use <playAnimation> instead!");
}

// Null without a list or with an index past its end, which can happen when the list was shortened
// elsewhere.
const r_AnimationDescription* KeyframeAnimator::current() const {
  if (m_clips == nullptr || m_currentClip >= m_clips->size()) return nullptr;
  return &(*m_clips)[m_currentClip];
}

void KeyframeAnimator::playAnimation(uint32_t index, float startTime) {
  if (m_clips == nullptr || index >= m_clips->size()) return;
  m_currentClip = index;
  // The whole playback is overwritten, so setSpeed has to come after playAnimation to have an
  // effect.
  m_playback = {0.0f, startTime, 1.0f};
}

uint32_t KeyframeAnimator::getCurrentFrame(float time) {
  const r_AnimationDescription* clip = current();
  return clip != nullptr ? clip->getFrame(time, m_playback) : 0;
}

// Needs a non-empty clip list, since front() is called untested; the callers check this first.
bool KeyframeAnimator::showFrame(uint32_t frame, bool world) {
  // Clips made from one track's sequences share it: the first clip's track holds the frames.
  const r_AnimationDescription& first = m_clips->front();
  const crvMat34* transformation = world ? first.getWorldTransformation(frame) : first.getLocalTransformation(frame);
  if (transformation == nullptr) return false;
  if (world) {
    getNode()->setWorldTransformation2(*transformation, *transformation);
  } else {
    getNode()->setLocalTransform(*transformation);
  }
  return true;
}

void KeyframeAnimator::onFrameMove(float time) {
  if (!movesNode() || m_clips == nullptr || m_clips->empty()) return;
  const uint32_t frame = getCurrentFrame(time);
  if (!showFrame(frame, false))
    crvLogOutputF(u" Node <%s> has Animator with NULL=LocalTransformation!", NodeName(getNode()));
}

// Unlike onFrameMove, the frame is given by the caller and the playback does not advance.
void KeyframeAnimator::onFrameMove_Ex(float /*time*/, uint32_t frame) {
  if (!movesNode() || m_clips == nullptr || m_clips->empty()) return;
  if (!showFrame(frame, false))
    crvLogOutputF(u" Node <%s> has Animator with NULL=RootOffsetTransformation!", NodeName(getNode()));
}

void KeyframeAnimator::onFrameMove_Ex_InRoot(float /*time*/, uint32_t frame) {
  if (!movesNode() || m_clips == nullptr || m_clips->empty()) return;
  if (!showFrame(frame, true))
    crvLogOutputF(u" Node <%s> has Animator with NULL=RootOffsetTransformation!", NodeName(getNode()));
}

// Reads from the current clip, not the first as showFrame does, and stays silent when the frame
// has no transformation.
void KeyframeAnimator::applyClipFrame(uint32_t frame) {
  const r_AnimationDescription* clip = current();
  if (clip == nullptr || getNode() == nullptr) return;
  if (const crvMat34* transformation = clip->getLocalTransformation(frame)) getNode()->setLocalTransform(*transformation);
}

void KeyframeAnimator::storeClipWorldFrame(uint32_t frame, const crvMat34& world) {
  const r_AnimationDescription* clip = current();
  if (clip != nullptr && clip->track() != nullptr) clip->track()->storeWorldTransformation(frame, world);
}

void KeyframeAnimator::removeAnimationClipWithTrack(const AnimationTrack* track, const char16_t* sequence) {
  if (m_clips == nullptr) return;
  const std::u16string wanted = sequence != nullptr ? sequence : u"";
  for (size_t i = 0; i < m_clips->size(); ++i) {
    const r_AnimationDescription& clip = (*m_clips)[i];
    const AnimationSequenceTypeInfo* info = clip.sequence();
    if (clip.track() != track || info == nullptr || info->name.value_or(std::u16string()) != wanted) continue;
    if (i == 0) {
      // showFrame takes its frames from the clip at position 0, so no other clip may move there.
      m_clips->clear();
    } else {
      (*m_clips)[i] = m_clips->back();
      // From A, B, C, D without B the list becomes A, D, C; a current index of 3 is then outside
      // and goes back to 0.
      m_clips->pop_back();
    }
    // Both animators of a node share the list: the current clip stays inside it.
    if (m_currentClip >= m_clips->size()) m_currentClip = 0;
    return;
  }
}

}  // namespace crv
