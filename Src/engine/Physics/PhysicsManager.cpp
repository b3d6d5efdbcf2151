#include "engine/Physics/PhysicsManager.h"

#include "engine/Physics/ColladaLoader.h"
#include "engine/Physics/PhysicsCaches.h"
#include "engine/Physics/PhysicsForcedDisable.h"
#include "engine/Physics/ScytheLoader.h"
#include "engine/Physics/UserNotify.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/Nodes.h"
#include "platform/PhysX/NxuStream.h"
#include "platform/PhysX/PhysX.h"

namespace crv {

PhysicsCollection::~PhysicsCollection() {
  if (collada != nullptr) NXU::releaseCollection(collada);
}

scytheLoader& PhysicsManager::getScytheLoader() {
  if (!m_scytheLoader) m_scytheLoader = std::make_unique<scytheLoader>(*this);
  return *m_scytheLoader;
}

colladaLoader& PhysicsManager::getColladaLoader() {
  if (!m_colladaLoader) m_colladaLoader = std::make_unique<colladaLoader>(*this);
  return *m_colladaLoader;
}

UserNotify& PhysicsManager::getUserNotify() {
  if (!m_userNotify) m_userNotify = std::make_unique<UserNotify>(*this);
  return *m_userNotify;
}

PhysicsManager::PhysicsManager() : m_enabled(!isForcedDisable()) {}

PhysicsManager::~PhysicsManager() {
  installHeightMap(nullptr);
  setHeightMap_Ext(nullptr);
  m_debrisRenderer.releaseAll();
  releaseSDK();
}

void PhysicsManager::shutdown() {
  installHeightMap(nullptr);
  setHeightMap_Ext(nullptr);
  m_debrisRenderer.releaseAll();
  releaseSDK();
  m_items.clear();
}

void PhysicsManager::releaseNodeBinding(Node1& node) {
  auto* actor = static_cast<NxActor*>(node.getPhysicsBinding());
  if (actor == nullptr) return;
  node.setPhysicsBinding(nullptr);
  m_followedNodes.erase(&node);
  if (m_scene != nullptr) {
    actor->userData = nullptr;
    m_scene->releaseActor(*actor);
  }
}

bool PhysicsManager::drivesBinding(const void* binding) const {
  if (binding == nullptr || m_scene == nullptr) return false;
  const auto* actor = static_cast<const NxActor*>(binding);
  return actor->isDynamic() && !actor->readBodyFlag(NX_BF_KINEMATIC);
}

void PhysicsManager::rebuildItemPhysics(Item& item, const std::string& source, uint32_t options, int32_t kind) {
  item.setPhysicsSourceName(source.c_str());
  item.setPhysicsOptions(options);
  ++m_rebuilds;
  m_lastRebuildKind = kind;
}

}  // namespace crv
