/*
 * Moves a node procedurally from two owned slots, one for rotation and one for translation. The
 * add and start calls fill a slot, the frame call asks each filled slot for its transformation at
 * the given time and writes it to the node, and the stop calls empty slots. The node moved is the
 * one held in m_node; the start calls hand their node argument to the instance alone and leave
 * m_node as it is.
 */
#include "engine/Scene/NodeAnimator1.h"

#include "engine/Core/EngineServices.h"
#include "engine/Core/LogOutput.h"
#include "engine/Physics/PhysicsManager.h"
#include "engine/Scene/Nodes.h"

namespace crv {

void NodeAnimator1::release() {
  m_translation.reset();
  m_rotation.reset();
  m_node = nullptr;
}

void NodeAnimator1::addAnimation(std::unique_ptr<AnimationInstance1>& instance, float time) {
  if (!instance) return;
  // The clock starts before the kind is looked at, so an instance left with the caller has been
  // started too.
  instance->startClock(time);
  const int32_t kind = instance->kind();
  if (kind == kAnimationKindRotating || kind == kAnimationKindRotatingInstance) {
    m_rotation = std::move(instance);
  } else if (kind == kAnimationKindTranslating) {
    m_translation = std::move(instance);
  }
}

void NodeAnimator1::stopAnimations() {
  m_translation.reset();
  m_rotation.reset();
}

void NodeAnimator1::stopAnimation(int32_t kind) {
  if (kind == kAnimationKindTranslating) m_translation.reset();
  if (kind == kAnimationKindRotatingInstance) m_rotation.reset();
}

bool NodeAnimator1::movesNode() const {
  if (m_node == nullptr) return false;
  if (!m_node->hasPhysicsBinding()) return true;
  PhysicsManager* physics =
      crv::EngineServices::callHeld<&crv::EngineServices::getPhysicsManager>(u"getPhysicsManager()");
  // Without a physics manager nothing can be driving the bound node, so it may be moved.
  return physics == nullptr || !physics->drivesBinding(m_node->getPhysicsBinding());
}

void NodeAnimator1::onFrameMove(float time) {
  if (!movesNode()) return;
  if (m_rotation) {
    // A null result leaves the node's rotation as it was for this frame.
    if (const crvMat34* rotation = m_rotation->getRotatingTransformation(time))
      m_node->setLocalRotation(RotationOf(*rotation));
  }
  if (m_translation) {
    if (const crvMat34* transformation = m_translation->getTranslatingTransformation(time))
      m_node->setLocalTransform(*transformation);
  }
}

void NodeAnimator1::onFrameMove_Ex(float time, uint32_t /*frame*/) { onFrameMove(time); }

void NodeAnimator1::onFrameMove_Ex_InRoot(float /*time*/, uint32_t /*frame*/) {
  crvLogOutput(u"NodeAnimator1::onFrameMove_Ex_InRoot -> not implemented, because could slowdown the app");
}

template <class Instance>
void NodeAnimator1::start(std::unique_ptr<AnimationInstance1>& slot, Node1* node,
                          const AnimationInstanceParams& params, float time) {
  if (!slot) slot = std::make_unique<Instance>();
  slot->InitializeAnimation(node, params, time);
}

void NodeAnimator1::startTranslateAnimation(Node1* node, const AnimationInstanceParams& params, float time) {
  start<TranslateAnimationInstance>(m_translation, node, params, time);
}

void NodeAnimator1::startShiftAnimation(Node1* node, const AnimationInstanceParams& params, float time) {
  // Shift and translate share one slot, so a node never runs both at once.
  start<ShiftAnimationInstance>(m_translation, node, params, time);
}

void NodeAnimator1::startRotateAnimation(Node1* node, const AnimationInstanceParams& params, float time) {
  start<RotateAnimationInstance>(m_rotation, node, params, time);
}

void NodeAnimator1::startTiltAnimation(Node1* node, const AnimationInstanceParams& params, float time) {
  start<TiltAnimationInstance>(m_rotation, node, params, time);
}

}  // namespace crv
