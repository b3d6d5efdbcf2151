/*
 * Makes the manager's loaders and notification object on first request, and takes physics down in
 * a fixed order: height maps, debris, then the SDK. The destructor and shutdown() both follow that
 * order.
 */
#include "engine/Physics/PhysicsManager.h"

#include "engine/Physics/ColladaLoader.h"
#include "engine/Physics/PhysicsCaches.h"
#include "engine/Physics/PhysicsForcedDisable.h"
#include "engine/Physics/ScytheLoader.h"
#include "engine/Physics/UserNotify.h"
#include "platform/PhysX/NxuStream.h"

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

// The flag is read at this moment; setting it later does not by itself change m_enabled.
PhysicsManager::PhysicsManager() : m_enabled(!isForcedDisable()) {}

PhysicsManager::~PhysicsManager() {
  installHeightMap(nullptr);
  setHeightMap_Ext(nullptr);
  // Debris goes before the SDK because clearing it releases the actors through the scene.
  m_debrisRenderer.clear();
  releaseSDK();
}

void PhysicsManager::shutdown() {
  installHeightMap(nullptr);
  setHeightMap_Ext(nullptr);
  m_debrisRenderer.clear();
  releaseSDK();
}

}  // namespace crv
