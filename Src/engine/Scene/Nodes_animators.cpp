// crv::Node1's animators: the keyframe pair a track gives the node, the procedural animator the
// start operations make, and the animation operations over a subtree.
#include <memory>
#include <string>

#include "engine/Core/LogOutput.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Renderer/AnimationTrack.h"
#include "engine/Renderer/AnimsCollectsContainer.h"
#include "engine/Scene/KeyframeAnimator.h"
#include "engine/Scene/NodeAnimator1.h"
#include "engine/Scene/Nodes.h"
#include "zorez/Text/CodePage.h"

namespace crv {
namespace {

// Track names are widened up to this many characters.
constexpr size_t kTrackNameChars = 260;

}  // namespace

// Stores the name before the lookup, so m_animationTrack keeps it even when no track is found and
// no animator is made.
void Node1::lua_setAnimationTrack(const char* track) {
  if (track == nullptr) return;
  m_animationTrack = track;
  std::u16string name = kv::NarrowToWide(track);
  // A 300-character name is cut to its first 260 before the lookup, while the log below prints the
  // full text.
  if (name.size() > kTrackNameChars) name.resize(kTrackNameChars);
  Renderer* renderer = Renderer::instance();
  AnimationTrack* found = renderer != nullptr ? renderer->getAnimationTrack(name.c_str()) : nullptr;
  if (found == nullptr) {
    crvLogOutputF(u"no animationTrack with name %S", track);
    crvLogOutput(u"tr && \"No animationTrack\"");
    return;
  }
  // The lookup takes two steps: the track's file name picks the collection, then the track's own
  // name picks the clips in it.
  AnimTracksCollection* collection = renderer->animsCollects().GetDefaultCollectionTracks(found->getFileName().c_str());
  if (collection == nullptr) return;
  AnimationClips* clips = collection->findClips(found->getName());
  if (clips == nullptr) return;
  // Both animators share one clips object, and one that already exists is kept with the clips it
  // was made with. Neither becomes active here; selectClip does that.
  if (!m_keyframeAnimator) m_keyframeAnimator = std::make_unique<KeyframeAnimator>(this, clips);
  if (!m_secondaryKeyframeAnimator) m_secondaryKeyframeAnimator = std::make_unique<KeyframeAnimator>(this, clips);
}

void Node1::removeAnimationClipWithTrack(AnimationTrack* track, const char16_t* sequence) {
  if (!m_keyframeAnimator || track == nullptr) {
    crvLogOutput(u"removeAnimationClipWithTrack no animator or animationTrack== 0");
    return;
  }
  m_keyframeAnimator->removeAnimationClipWithTrack(track, sequence);
  if (m_secondaryKeyframeAnimator) m_secondaryKeyframeAnimator->removeAnimationClipWithTrack(track, sequence);
}

// A node without a keyframe animator, or whose animator has no clips, counts as 0.
size_t Node1::clipCount() const {
  return m_keyframeAnimator && m_keyframeAnimator->clips() != nullptr ? m_keyframeAnimator->clips()->size() : 0;
}

void Node1::deleteProceduralAnimator() {
  // m_activeAnimator is a plain pointer into one of the owned animators, so it must let go before
  // the reset or it would dangle. Going through setActiveAnimator also keeps the frame-work counts
  // up the parent chain right.
  if (m_activeAnimator == m_proceduralAnimator.get()) setActiveAnimator(nullptr);
  m_proceduralAnimator.reset();
}

// On return m_activeAnimator is never null, which the start operations rely on when they
// dereference it. An active primary keyframe animator is only deactivated, not destroyed; any
// other active animator stays.
void Node1::ensureProceduralAnimator() {
  if (m_activeAnimator != nullptr && m_activeAnimator == m_keyframeAnimator.get()) setActiveAnimator(nullptr);
  if (m_activeAnimator == nullptr) {
    if (!m_proceduralAnimator) m_proceduralAnimator = std::make_unique<NodeAnimator1>(this);
    setActiveAnimator(m_proceduralAnimator.get());
  }
}

void Node1::selectClip(uint32_t clip, float time) {
  if (m_keyframeAnimator) {
    // The primary keyframe animator takes over from the procedural one, whose running animations
    // are lost. The secondary plays the same clip but is not made active.
    deleteProceduralAnimator();
    setActiveAnimator(m_keyframeAnimator.get());
    m_keyframeAnimator->playAnimation(clip, time);
    if (m_secondaryKeyframeAnimator) m_secondaryKeyframeAnimator->playAnimation(clip, time);
  }
  // A node without a keyframe animator keeps its active animator and still passes the clip on to
  // its children.
  for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->selectClip(clip, time);
}

void Node1::setClipSpeed(float speed) {
  if (m_keyframeAnimator) {
    m_keyframeAnimator->setSpeed(speed);
    if (m_secondaryKeyframeAnimator) m_secondaryKeyframeAnimator->setSpeed(speed);
  }
  for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->setClipSpeed(speed);
}

// Every node visited gets its keyframe animator deactivated, but only those that carry the
// function code get the rotation.
void Node1::startRotateAnimations(uint32_t code, const crvVec3& axis, float speed, float time) {
  ensureProceduralAnimator();
  if (hasFunction(code)) {
    // Earlier animations stop first, so a new speed replaces the old spin instead of adding to it,
    // and a speed of 0 just stops the node.
    m_activeAnimator->stopAnimations();
    if (speed != 0.0f) {
      AnimationInstanceParams spin;
      spin.x = axis.x;
      spin.y = axis.y;
      spin.z = axis.z;
      spin.value = speed;
      spin.turnMode = false;
      spin.orientType = 2;
      std::unique_ptr<AnimationInstance1> instance = std::make_unique<RotateAnimationInstance>();
      instance->InitializeAnimation(this, spin, time);
      m_activeAnimator->addAnimation(instance, 0.0f);
    }
  }
  for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->startRotateAnimations(code, axis, speed, time);
}

void Node1::startRotateInstances(uint32_t code, const AnimationInstanceParams& params, float time) {
  ensureProceduralAnimator();
  // Unlike startRotateAnimations, this does not call stopAnimations first and has no special case
  // for a zero value.
  if (hasFunction(code)) m_activeAnimator->startRotateAnimation(this, params, time);
  for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->startRotateInstances(code, params, time);
}

void Node1::startTranslateInstances(uint32_t code, const AnimationInstanceParams& params, float time) {
  ensureProceduralAnimator();
  if (hasFunction(code)) m_activeAnimator->startTranslateAnimation(this, params, time);
  for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->startTranslateInstances(code, params, time);
}

void Node1::dropProceduralAnimators() {
  deleteProceduralAnimator();
  // Also deactivates a keyframe animator, which stays owned, so a later selectClip can activate it
  // again.
  setActiveAnimator(nullptr);
  for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->dropProceduralAnimators();
}

// Works from the leaves up and, beyond what dropProceduralAnimators does, sets the geometry
// animation time back to 0.
void Node1::resetAnimators() {
  for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->resetAnimators();
  deleteProceduralAnimator();
  setActiveAnimator(nullptr);
  setGeometryAnimationTime(0.0f);
}

}  // namespace crv
