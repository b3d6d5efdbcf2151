// crv::Item's animation operations: the queue's requests on the engine clocks, the choice of the
// item's animation states, and rebinding after the clips change.
#include "engine/Core/Timer.h"
#include "engine/Renderer/AnimationClips.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/KeyframeAnimator.h"
#include "engine/Scene/SceneGraph.h"

namespace crv {

void Item::playAnimation(int32_t state, float speed, float blendTime, bool immediate) {
  m_stateIndex = state;
  m_animator.enqueue(state, speed, blendTime, immediate, crv::getEngineTimer()->getGameTime());
  if (!m_updateRequested) requestUpdate(true);
}

void Item::stopAnimation() { m_animator.stop(crv::getEngineTimer()->getGameTime()); }

void Item::clearAnimation() { m_animator.clear(); }

void Item::setAnimationSpeed(float speed) { m_animator.setSpeed(speed, crv::getEngineTimer()->getRealTotalTime()); }

void Item::setupAnimationStates() {
  AnimationClips* table = nullptr;
  size_t entries = 0;
  // Skeleton-root nodes take every node's pose from baked frames: each node must have clips of its
  // own, or be the root of its tree.
  bool eligible = true;
  for (uint32_t fn = FN_NONE; fn < FN_TOTAL; ++fn) {
    for (const Pointer<Node1>& node : m_functionNodes[fn]) {
      KeyframeAnimator* keyframes = node->keyframeAnimator();
      AnimationClips* clips = keyframes != nullptr ? keyframes->clips() : nullptr;
      if (clips != nullptr) {
        if (table == nullptr || clips->size() > entries) {
          table = clips;
          entries = clips->size();
        }
      } else if (node->skeletonRoot() != node.get()) {
        eligible = false;
      }
    }
  }
  if (table != nullptr) {
    m_animator.setClipTable(table);
  } else {
    eligible = false;
  }
  if (entries > 1) {
    m_multiState = true;
    for (const Pointer<Node1>& root : m_roots) root->enableSecondaryTransforms();
  }
  if (!eligible) return;
  SceneGraph* graph = SceneGraph::instance();
  if (graph == nullptr) return;
  for (const Pointer<Node1>& root : m_roots) {
    if (root->getType() == CRV_NODE1) graph->queueSkeletonConversion(root.get());
  }
}

void Item::rebindAnimations() {
  if (!m_animator.empty()) clearAnimation();
  setupAnimationStates();
  for (const Pointer<Node1>& root : m_roots) root->bakeSkeleton();
}

void Item::removeAnimationClipWithTrack(AnimationTrack* track, const char16_t* sequence) {
  for (const Pointer<Node1>& root : m_roots) root->removeAnimationClipWithTrack(track, sequence);
  rebindAnimations();
}

}  // namespace crv
