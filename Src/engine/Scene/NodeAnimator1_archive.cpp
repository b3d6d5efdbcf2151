// The saved form of crv::NodeAnimator1: its node and its two instance slots.
#include "engine/Archive/EngineArchive.h"
#include "engine/Scene/NodeAnimator1.h"
#include "engine/Scene/Nodes.h"

namespace crv {
namespace {

// An owned slot through the value kind's raw pointer: a load deletes what the slot held before.
void ownedSlot(kv::Archive& ar, std::unique_ptr<AnimationInstance1>& slot) {
  AnimationInstance1* instance = slot.release();
  archive::owned(ar, instance);
  slot.reset(instance);
}

}  // namespace

void NodeAnimator1::serialize(kv::Archive& ar) {
  archive::reference(ar, m_node);
  ownedSlot(ar, m_translation);
  ownedSlot(ar, m_rotation);
}

}  // namespace crv
