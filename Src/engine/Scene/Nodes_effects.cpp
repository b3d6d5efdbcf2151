// The effect stages' single-node animations (tilt and shift act on one node of an item's list,
// not on a subtree).
#include "engine/Scene/NodeAnimator1.h"
#include "engine/Scene/Nodes.h"

namespace crv {

void Node1::startTiltInstance(const AnimationInstanceParams& params, float time) {
  ensureProceduralAnimator();
  m_activeAnimator->startTiltAnimation(this, params, time);
}

void Node1::startShiftInstance(const AnimationInstanceParams& params, float time) {
  ensureProceduralAnimator();
  m_activeAnimator->startShiftAnimation(this, params, time);
}

}  // namespace crv
