// crv::Item's side of the scene manager: entering and leaving the scene, the frame's update,
// the bounds the pick tests, and the physics hand-over.
#include "engine/Core/LogOutput.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/SceneManager.h"

namespace crv {

void Item::insertIntoScene(SceneManager* manager) {
  if (m_inScene || manager == nullptr) return;
  for (const Pointer<Node1>& root : roots()) manager->insertNode(root.get());
  m_inScene = true;
}

void Item::update(float /*now*/) {
  if (!m_inScene) {
    m_updateRequested = false;
    if (SceneManager* manager = SceneManager::instance()) manager->queueItemRefresh(this);
  }
}

void Item::removeFromScene(SceneManager* manager, bool /*keepGeometry*/) {
  adoptPhysicsPose();
  if (manager == nullptr) return;
  // The roots are copied first: leaving the scene may change the item's lists.
  const std::vector<Pointer<Node1>> trees = roots();
  for (const Pointer<Node1>& root : trees) {
    root->notifyFunctionFlags(nullptr);
    if (m_inScene) {
      manager->queueNodeRemoval(root.get());
    } else {
      manager->removeNode(root.get());
    }
  }
  m_inScene = false;
}

void Item::playAnimation(int32_t state, float /*speed*/, float /*start*/, int32_t /*mode*/) { m_stateIndex = state; }

void Item::getBoundingBox(crvVec3& first, crvVec3& second, bool raw) const {
  if (raw) {
    if (m_collector) {
      const BoundVolume& local = m_collector->localVolume();
      first = local.minimum;
      second = local.maximum;
    } else {
      first = {};
      second = {};
    }
    return;
  }
  // The sphere placed as BoundVolume::setTransformed places it (centre moved, radius kept),
  // without a volume of its own: the pick asks this of every item.
  if (m_collector) {
    const BoundVolume& local = m_collector->localVolume();
    first = m_transform.transform(local.centre);
    second.x = local.radius;
  } else {
    first = m_transform.translation;
    second.x = 0.0f;
  }
}

void Item::adoptPhysicsPose() {
  if (!m_physicsDriven) return;
  m_physicsDriven = false;
  for (const Pointer<Node1>& root : roots()) root->freezePose();
}

}  // namespace crv
